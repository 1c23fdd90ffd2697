/*
 * Holds a text as a list of lines, measured with one font, and draws them aligned in a box. The
 * constructor splits at line breaks only; a caller that wants lines to fit a width calls Wrap
 * before Draw or before asking for the size.
 */
#include "TextBox.h"

#include <algorithm>

namespace Osp
{
namespace Ui
{

TextBox::TextBox(const Base::String& text, int fontStyle, int fontSize)
{
    font_.Construct(fontStyle, std::clamp(fontSize, Graphics::FONT_SIZE_MIN, Graphics::FONT_SIZE_MAX));
    lineHeight_ = font_.GetAscender() + font_.GetDescender();
    Base::String line;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        if (text[i] == u'\n')
        {
            lines_.push_back(line);
            line.Clear();
        }
        else
            line.Append(text[i]);
    }
    // The last line is kept even when empty, so an empty text still has the height of one line.
    lines_.push_back(line);
}

int TextBox::Measure(const Base::String& text) const
{
    Dimension extent;
    font_.GetTextExtent(text, text.GetLength(), extent);
    return extent.width;
}

void TextBox::Wrap(int width)
{
    std::vector<Base::String> wrapped;
    for (const Base::String& paragraph : lines_)
    {
        Base::String line;
        Base::String word;
        // Moves the collected word onto the current line, or starts a new line with it when the
        // joined text is too wide. An empty line takes any word unmeasured, so a word wider than
        // the limit stands alone and is not broken.
        auto flushWord = [&]
        {
            Base::String candidate = line.IsEmpty() ? word : line + " " + word;
            if (!line.IsEmpty() && Measure(candidate) > width)
            {
                wrapped.push_back(line);
                line = word;
            }
            else
                line = candidate;
            word.Clear();
        };
        for (int i = 0; i < paragraph.GetLength(); ++i)
        {
            if (paragraph[i] == u' ')
                flushWord();
            else
                word.Append(paragraph[i]);
        }
        // The paragraph's last word has no blank after it to flush it.
        flushWord();
        wrapped.push_back(line);
    }
    // The wrapped lines replace the originals, so a second Wrap with a larger width does not join
    // them again.
    lines_ = std::move(wrapped);
}

int TextBox::GetWidth() const
{
    int width = 0;
    for (const Base::String& line : lines_)
        width = std::max(width, Measure(line));
    return width;
}

void TextBox::Draw(Graphics::Canvas& canvas, const Rectangle& box, Controls::HorizontalAlignment horizontal,
                   Controls::VerticalAlignment vertical, const Color& color) const
{
    // The caller's clip is narrowed for the text and put back at the end, so drawing stays inside
    // both areas.
    Rectangle clip = canvas.GetClipBounds();
    canvas.SetClipBounds(clip.GetIntersection(box));
    canvas.SetFont(font_);
    canvas.SetForegroundColor(color);
    int y = box.y;
    if (vertical == Controls::ALIGNMENT_MIDDLE)
        y += (box.height - GetHeight()) / 2;
    else if (vertical == Controls::ALIGNMENT_BOTTOM)
        y += box.height - GetHeight();
    for (const Base::String& line : lines_)
    {
        int x = box.x;
        if (horizontal == Controls::ALIGNMENT_CENTER)
            x += (box.width - Measure(line)) / 2;
        else if (horizontal == Controls::ALIGNMENT_RIGHT)
            x += box.width - Measure(line);
        if (!line.IsEmpty())
            canvas.DrawText(Point(x, y), line);
        y += lineHeight_;
    }
    canvas.SetClipBounds(clip);
}

} // namespace Ui
} // namespace Osp
