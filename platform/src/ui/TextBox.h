// Text laid out in a rectangle: wrapped at blanks into lines, aligned, clipped to the rectangle.
#pragma once

#include <osp/Graphics.h>
#include <osp/UiControls.h>

#include <vector>

namespace Osp
{
namespace Ui
{

// Breaks a text into lines that fit a width and draws them aligned in a box.
class TextBox
{
public:
    TextBox(const Base::String& text, int fontStyle, int fontSize);
    // Splits at blanks (and line breaks) so that each line fits the width where a word allows.
    void Wrap(int width);
    int GetLineHeight() const { return lineHeight_; }
    int GetHeight() const { return lineHeight_ * static_cast<int>(lines_.size()); }
    int GetWidth() const;
    void Draw(Graphics::Canvas& canvas, const Rectangle& box, Controls::HorizontalAlignment horizontal,
              Controls::VerticalAlignment vertical, const Color& color) const;

private:
    int Measure(const Base::String& text) const;

    Graphics::Font font_;
    std::vector<Base::String> lines_;
    int lineHeight_ = 0;
};

} // namespace Ui
} // namespace Osp
