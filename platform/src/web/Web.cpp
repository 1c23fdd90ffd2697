/*
 * Shows one HTML page in a scrollable control. LoadUrl reads and parses the page, or builds an
 * error document in its place, and Relayout has LayOutPage turn it into lines and boxes in page
 * coordinates. Drawing and hit testing work on that result and differ from it only by scroll_,
 * which ScrollTo alone moves once a page is loaded and keeps within the page. Touch input either
 * drags the page or, when the finger stayed still, follows a link to an anchor on the same page.
 */
#include "WebLayout.h"

#include "../ui/Screen.h"

#include <osp/Io.h>

#include <algorithm>
#include <cstdlib>

namespace Osp
{
namespace Web
{
namespace Controls
{

using Graphics::Canvas;
using Graphics::Color;
using Graphics::Font;
using Graphics::Point;
using Graphics::Rectangle;

namespace
{

const Color PAGE_COLOR(255, 255, 255);
const Color INDICATOR_COLOR(90, 96, 110, 180);
const Color ERROR_COLOR(160, 30, 30);

constexpr int INDICATOR_WIDTH = 5;

const char* const RESOURCE_ROOT = "/Res/";

// The page's bytes, or an empty result with the reason set.
bool ReadPage(const Base::String& path, std::string& html, std::string& reason)
{
    if (!path.StartsWith(RESOURCE_ROOT, 0))
    {
        reason = "only pages under /Res/ can be shown";
        return false;
    }
    std::string real;
    if (IsFailed(Io::ToRealPath(path, real)))
    {
        reason = "the path is not allowed";
        return false;
    }
    // The reason stays empty on success; the result code picks the message for each failure.
    result r = Io::ReadRegularFile(real, Io::HELP_PAGE_BYTES_MAX, html);
    if (r == E_FILE_NOT_FOUND)
        reason = "the page was not found";
    else if (r == E_OUT_OF_RANGE)
        reason = "the page is too large";
    else if (IsFailed(r))
        reason = "the page could not be read";
    return !IsFailed(r);
}

TextRun PlainRun(const Base::String& text)
{
    TextRun run;
    run.text = text;
    return run;
}

// The document of the page that stands in for one that cannot be shown.
HtmlDocument ErrorDocument(const Base::String& url, const std::string& reason)
{
    // Made of the same blocks as a parsed page, so layout, scrolling and dumping treat it alike.
    // DrawLook alone tells it apart, by the failed flag, and colours all but the heading.
    HtmlDocument document;
    Block heading;
    heading.kind = BlockKind::Heading2;
    heading.runs.push_back(PlainRun(Base::String("Cannot show the page")));
    Block detail;
    detail.runs.push_back(PlainRun(url));
    TextRun lineBreak;
    lineBreak.lineBreak = true;
    detail.runs.push_back(lineBreak);
    detail.runs.push_back(PlainRun(Base::String((reason + ".").c_str())));
    document.blocks.push_back(heading);
    document.blocks.push_back(detail);
    return document;
}

// Cuts at the first hash sign: "/Res/a.html#top" has it at index 11 and gives the path
// "/Res/a.html" and the anchor "top". Without one the whole url is the path and the anchor is
// cleared.
void Split(const Base::String& url, Base::String& path, Base::String& anchor)
{
    int hash = -1;
    url.IndexOf(u'#', 0, hash);
    if (hash < 0)
    {
        path = url;
        anchor.Clear();
        return;
    }
    url.SubString(0, hash, path);
    url.SubString(hash + 1, anchor);
}

} // namespace

Web::Web() = default;
Web::~Web() = default;

result Web::Construct(const Rectangle& rect)
{
    if (IsConstructed())
        return E_INVALID_STATE;
    return ConstructControl(rect);
}

// Always ends with a page to show. Each failure is logged and replaced by an error document, and
// HasLoadError reports it afterwards.
void Web::LoadUrl(const Base::String& url)
{
    url_ = url;
    Base::String path, anchor;
    Split(url, path, anchor);
    // A new WebPage rather than the old one reused, so neither the failed flag nor any earlier
    // layout carries over.
    page_ = std::make_unique<WebPage>();
    std::string html, reason;
    bool shown = ReadPage(path, html, reason);
    if (shown && !ParseHtml(html, page_->document))
    {
        reason = "the page is nested too deeply";
        shown = false;
    }
    if (!shown)
    {
        AppLogException("Web: cannot show %s: %s", url.ToUtf8().c_str(), reason.c_str());
        page_->failed = true;
        page_->document = ErrorDocument(url, reason);
    }
    // The order matters: the position is reset before Relayout clamps it against the new height,
    // and the anchor is looked up after Relayout, because the layout is what fills in the anchor
    // positions.
    scroll_ = 0;
    Relayout();
    if (!anchor.IsEmpty())
        ScrollToAnchor(anchor);
    // ScrollTo asks for a redraw only when the position changes, and a new page that stays at the
    // top needs painting too.
    RequestRedraw();
}

Base::String Web::GetTitle() const
{
    return page_ ? page_->document.title : Base::String();
}

bool Web::HasLoadError() const
{
    return page_ && page_->failed;
}

int Web::GetContentHeight() const
{
    return page_ ? page_->height : 0;
}

// One notch of the wheel: three lines of text.
constexpr int WHEEL_STEP_PX = 60;

// Returns false when the whole page fits and there is nothing to scroll. On a longer page it
// returns true even at either end, where the position no longer changes.
bool Web::OnWheel(const Graphics::Point&, int steps)
{
    if (GetContentHeight() <= GetHeight())
        return false;
    ScrollTo(scroll_ + steps * WHEEL_STEP_PX);
    return true;
}

// Keeps the position between 0 and the part of the page that doesn't fit: a page 1000 high in a
// control 400 high scrolls to 600 at most, and a shorter page stays at 0.
void Web::ScrollTo(int position)
{
    int most = std::max(0, GetContentHeight() - GetHeight());
    int clamped = std::clamp(position, 0, most);
    if (clamped == scroll_)
        return;
    scroll_ = clamped;
    RequestRedraw();
}

// False, with the position unchanged, when there is no page or no such id. A target near the end
// of the page may come to rest below the top edge, because ScrollTo clamps.
bool Web::ScrollToAnchor(const Base::String& id)
{
    if (!page_)
        return false;
    auto found = page_->anchors.find(id.ToUtf8());
    if (found == page_->anchors.end())
        return false;
    ScrollTo(found->second);
    return true;
}

void Web::Relayout()
{
    if (!page_)
        return;
    LayOutPage(*page_, GetWidth());
    // The new layout may be shorter than the old one, so the old position has to be clamped again.
    ScrollTo(scroll_);
}

// Line breaks depend on the width alone. A change of height needs no new layout, but it does
// change how far the page can scroll.
void Web::OnBoundsChanged()
{
    if (page_ && page_->width != GetWidth())
        Relayout();
    else
        ScrollTo(scroll_);
}

// Boxes are painted before lines so that text lies on top of cell backgrounds. Both are moved up
// by scroll_, and what falls outside the control is skipped.
void Web::DrawLook(Canvas& canvas)
{
    canvas.FillRectangle(PAGE_COLOR, Rectangle(0, 0, GetWidth(), GetHeight()));
    if (!page_)
        return;
    for (const LaidBox& box : page_->boxes)
    {
        Rectangle at(box.bounds.x, box.bounds.y - scroll_, box.bounds.width, box.bounds.height);
        if (at.y + at.height < 0 || at.y > GetHeight())
            continue;
        // The border is the full rectangle in the border colour with the fill laid over it one
        // pixel further in. A box no more than 2 pixels high or wide, such as the rule under a
        // heading, has no inside and stays in the border colour.
        canvas.FillRectangle(box.border, at);
        if (at.width > 2 && at.height > 2)
            canvas.FillRectangle(box.fill, Rectangle(at.x + 1, at.y + 1, at.width - 2, at.height - 2));
    }
    Font font;
    int fontStyle = -1, fontSize = -1;
    for (const LaidLine& line : page_->lines)
    {
        int top = line.top - scroll_;
        if (top + line.height < 0 || top > GetHeight())
            continue;
        const LaidWord* previous = nullptr;
        for (const LaidWord& word : line.words)
        {
            // Neighbouring words mostly share a font, so it is rebuilt only on a change. The
            // starting values of -1 force this for the first word.
            if (word.fontStyle != fontStyle || word.fontSize != fontSize)
            {
                fontStyle = word.fontStyle;
                fontSize = word.fontSize;
                font.Construct(fontStyle, fontSize);
                canvas.SetFont(font);
            }
            Color color = page_->failed && !line.heading ? ERROR_COLOR : word.color;
            canvas.SetForegroundColor(color);
            canvas.DrawText(Point(word.x, top + word.y), word.text);
            if (!word.link.empty())
            {
                // Between two words of the same link the underline starts at the end of the
                // previous word, so that it runs through the blank as well.
                bool joined = previous && previous->link == word.link;
                int from = joined ? previous->x + previous->width : word.x;
                canvas.FillRectangle(
                    color, Rectangle(from, top + word.y + word.height - 2, word.x + word.width - from, 1));
            }
            previous = &word;
        }
    }
    if (dragging_ && GetContentHeight() > GetHeight())
    {
        // The indicator's length is to the control's height as that height is to the page, but at
        // least 30. With a height of 400 and a page of 1600 it is 100 long and has 300 to travel;
        // at scroll 600 of 1200 it stands at 150.
        int length = std::max(30, GetHeight() * GetHeight() / GetContentHeight());
        int travel = GetHeight() - length;
        int most = GetContentHeight() - GetHeight();
        int y = travel * scroll_ / std::max(1, most);
        canvas.FillRoundRectangle(INDICATOR_COLOR,
                                  Rectangle(GetWidth() - INDICATOR_WIDTH - 2, y, INDICATOR_WIDTH, length),
                                  Graphics::Dimension(4, 4));
    }
}

void Web::OnTouchEvent(const Ui::TouchEventInfo& info)
{
    Point start = info.GetStartPosition();
    Point at = info.GetCurrentPosition();
    switch (info.GetTouchStatus())
    {
    case Ui::TOUCH_PRESSED:
        dragging_ = false;
        dragStartScroll_ = scroll_;
        break;
    case Ui::TOUCH_MOVED:
        // Small movements still count as a tap. Once a drag has begun the tolerance no longer
        // applies, so the finger can return to its start without the page sticking.
        if (!dragging_ && std::abs(at.y - start.y) <= Ui::STILL_TOLERANCE_PX &&
            std::abs(at.x - start.x) <= Ui::STILL_TOLERANCE_PX)
            break;
        dragging_ = true;
        // Computed from the position at the press rather than step by step, so clamping at an end
        // adds up no error. Pressed at y 300 with scroll 200, a finger at y 250 gives 250.
        ScrollTo(dragStartScroll_ - (at.y - start.y));
        // Needed even when ScrollTo changed nothing, because the indicator appears with the start
        // of the drag.
        RequestRedraw();
        break;
    case Ui::TOUCH_RELEASED:
        if (dragging_)
        {
            // The indicator is drawn only while dragging_ is set, so it takes a redraw to remove
            // it.
            dragging_ = false;
            RequestRedraw();
        }
        else
            FollowLinkAt(at);
        break;
    default:
        break;
    }
}

// Takes a point in the control and adds scroll_ to compare it with the page's lines. The full
// height of the line counts as a hit, not just the word's own.
void Web::FollowLinkAt(const Point& point)
{
    if (!page_)
        return;
    int y = point.y + scroll_;
    for (const LaidLine& line : page_->lines)
    {
        if (y < line.top || y >= line.top + line.height)
            continue;
        for (const LaidWord& word : line.words)
            if (!word.link.empty() && point.x >= word.x && point.x < word.x + word.width)
            {
                // Only links within the page are followed, with the hash sign cut off to get the
                // id. A tap on any other link, or on a bare hash sign, does nothing.
                if (word.link.size() > 1 && word.link[0] == '#')
                    ScrollToAnchor(Base::String(word.link.substr(1).c_str()));
                return;
            }
    }
}

void Web::OnDump(Ui::DumpEntry& entry) const
{
    entry.Set("url", url_);
    entry.Set("title", GetTitle());
    entry.Set("scroll", scroll_);
    entry.Set("contentHeight", GetContentHeight());
    entry.Set("loadError", HasLoadError());
    Ui::DumpEntry headings = entry.SetArray("headings");
    if (page_)
        for (const Base::String& heading : page_->headings)
            headings.Append(heading);
    // Set ahead of the check for a page, so the entry has its array of lines even when nothing is
    // loaded.
    Ui::DumpEntry lines = entry.SetArray("lines");
    if (!page_)
        return;
    // Lists the lines that are at least partly in view, whereas the headings above come from the
    // whole page.
    for (const LaidLine& line : page_->lines)
        if (line.top + line.height > scroll_ && line.top < scroll_ + GetHeight())
            lines.Append(line.Text());
}

} // namespace Controls
} // namespace Web
} // namespace Osp
