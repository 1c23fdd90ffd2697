/*
 * Scrolls a panel vertically when its shown children reach below its own height. The offset is
 * kept in scroll_; the client area, the indicator, the dump and the start of a drag read it
 * through GetScrollPosition, which fits it to the content as it is now. The wheel moves it in
 * fixed notches, while a drag counts from the offset held when the finger passed the tolerance.
 */
#include "Screen.h"

#include <algorithm>

namespace Osp
{
namespace Ui
{
namespace Controls
{

namespace
{

constexpr int INDICATOR_WIDTH = 4;
constexpr int INDICATOR_MIN_LENGTH = 20;

} // namespace

int ScrollPanel::GetContentHeight() const
{
    // Starting from the panel's own height keeps ScrollRange from going negative, which the bounds
    // of std::clamp need.
    int bottom = GetHeight();
    for (const Control* child : UiAccess::Children(*this))
        if (UiAccess::IsShownFlag(*child))
            bottom = std::max(bottom, child->GetY() + child->GetHeight());
    return bottom;
}

int ScrollPanel::ScrollRange() const
{
    return GetContentHeight() - GetHeight();
}

int ScrollPanel::GetScrollPosition() const
{
    return std::clamp(scroll_, 0, ScrollRange());
}

// One notch of the wheel.
constexpr int WHEEL_STEP_PX = 40;

bool ScrollPanel::OnWheel(const Point&, int steps)
{
    if (ScrollRange() <= 0)
        return false;
    SetScrollPosition(scroll_ + steps * WHEEL_STEP_PX);
    return true;
}

void ScrollPanel::SetScrollPosition(int position)
{
    int clamped = std::clamp(position, 0, ScrollRange());
    // scroll_ can lie past the range after the content shrank, so the stored value is compared as
    // well and brought back in.
    if (clamped == GetScrollPosition() && clamped == scroll_)
        return;
    scroll_ = clamped;
    RequestRedraw();
}

void ScrollPanel::OnChildAdded(Control&)
{
    RequestRedraw();
}

void ScrollPanel::OnChildRemoved(Control&)
{
    RequestRedraw();
}

Rectangle ScrollPanel::GetClientAreaBounds() const
{
    int scroll = GetScrollPosition();
    return Rectangle(0, -scroll, GetWidth(), GetContentHeight());
}

void ScrollPanel::OnTouchEvent(const TouchEventInfo& info)
{
    switch (info.GetTouchStatus())
    {
    case TOUCH_MOVED:
    {
        int dragged = info.GetStartPosition().y - info.GetCurrentPosition().y;
        if (!dragging_)
        {
            // Until the tolerance is passed nothing moves, and content that fits starts no drag at
            // all.
            if (std::abs(dragged) <= STILL_TOLERANCE_PX || ScrollRange() <= 0)
                return;
            dragging_ = true;
            dragStartScroll_ = GetScrollPosition();
        }
        scroll_ = std::clamp(dragStartScroll_ + dragged, 0, ScrollRange());
        RequestRedraw();
        break;
    }
    case TOUCH_RELEASED:
        if (dragging_)
        {
            dragging_ = false;
            RequestRedraw();
        }
        break;
    default:
        break;
    }
}

void ScrollPanel::DrawIndicator(Canvas& canvas) const
{
    int range = ScrollRange();
    if (!dragging_ || range <= 0)
        return;
    int height = GetHeight();
    // With a height of 400 and content of 800 the bar is 200 long, and at offset 200 of 400 it
    // starts at 100.
    int length = std::max(INDICATOR_MIN_LENGTH, height * height / GetContentHeight());
    int top = (height - length) * GetScrollPosition() / range;
    canvas.FillRoundRectangle(Color(128, 128, 128, 200),
                              Rectangle(GetWidth() - INDICATOR_WIDTH - 2, top, INDICATOR_WIDTH, length),
                              Dimension(INDICATOR_WIDTH, INDICATOR_WIDTH));
}

void ScrollPanel::OnDump(DumpEntry& entry) const
{
    entry.Set("scroll", GetScrollPosition());
    entry.Set("contentHeight", GetContentHeight());
    entry.Set("dragging", dragging_);
}

} // namespace Controls
} // namespace Ui
} // namespace Osp
