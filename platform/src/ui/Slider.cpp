/*
 * Lets a touch pick a whole number from a range by its x position and paints the title, bar, thumb
 * and number. BarBounds is the shared geometry: ValueAtX maps a touch to a value through it, and
 * DrawLook maps the value back to a thumb position, so the two must stay inverse to each other.
 * Touch positions and drawing both use the control's own coordinates.
 */
#include "Screen.h"
#include "TextBox.h"

#include <algorithm>

namespace Osp
{
namespace Ui
{
namespace Controls
{

namespace
{

constexpr int MARGIN = 20;
constexpr int TITLE_SIZE = 26;
constexpr int VALUE_WIDTH = 70;
constexpr int BAR_HEIGHT = 10;
constexpr int THUMB_SIZE = 36;

const Color ACCENT(32, 122, 204);

} // namespace

result Slider::Construct(const Rectangle& rect, BackgroundStyle backgroundStyle, bool showTitle, int minValue,
                         int maxValue, GroupStyle groupStyle)
{
    // The range comes first, so a refused one returns before the styles are touched or the control
    // is constructed.
    result r = InitRange(minValue, maxValue);
    if (r != E_SUCCESS)
        return r;
    backgroundStyle_ = backgroundStyle;
    showTitle_ = showTitle;
    groupStyle_ = groupStyle;
    return ConstructControl(rect);
}

void Slider::SetTitleText(const Base::String& title)
{
    title_ = title;
    RequestRedraw();
}

Rectangle Slider::BarBounds() const
{
    int top = showTitle_ ? GetHeight() / 2 : 0;
    // At least 1, because ValueAtX divides by this width. A control 400 wide gets 400 - 40 - 70 -
    // 36 = 254.
    int width = std::max(1, GetWidth() - 2 * MARGIN - VALUE_WIDTH - THUMB_SIZE);
    // The bar starts half a thumb inside the margin, so at the minimum the thumb's left edge meets
    // the margin.
    return Rectangle(MARGIN + THUMB_SIZE / 2, top + (GetHeight() - top - BAR_HEIGHT) / 2, width, BAR_HEIGHT);
}

int Slider::ValueAtX(int x) const
{
    Rectangle bar = BarBounds();
    // Touches beyond either end of the bar count as its end, giving the minimum or maximum.
    long long offset = std::clamp(x - bar.x, 0, bar.width);
    // Widened before subtracting, since the distance between two ints may not fit an int.
    long long span = static_cast<long long>(max_) - min_;
    // Adding half the width rounds to the nearest value: on a bar of 254 with range 0 to 100,
    // offset 129 gives (12900 + 127) / 254 = 51, where plain division would give 50.
    return static_cast<int>(min_ + (offset * span + bar.width / 2) / bar.width);
}

void Slider::OnTouchEvent(const TouchEventInfo& info)
{
    switch (info.GetTouchStatus())
    {
    case TOUCH_PRESSED:
        // A press only arms the drag; the value changes with the first move or the release, so a
        // plain tap still sets it.
        dragging_ = true;
        break;
    case TOUCH_MOVED:
    case TOUCH_RELEASED:
        if (!dragging_)
            return;
        value_ = ValueAtX(info.GetCurrentPosition().x);
        if (info.GetTouchStatus() == TOUCH_RELEASED)
            dragging_ = false;
        RequestRedraw();
        break;
    default:
        break;
    }
}

void Slider::DrawLook(Canvas& canvas)
{
    Rectangle all(0, 0, GetWidth(), GetHeight());
    if (backgroundStyle_ == BACKGROUND_STYLE_DEFAULT)
    {
        if (groupStyle_ == GROUP_STYLE_NONE)
            canvas.FillRectangle(Color(236, 236, 240), all);
        else
            canvas.FillRoundRectangle(Color(236, 236, 240), all, Dimension(16, 16));
    }
    if (showTitle_)
    {
        TextBox title(title_, Graphics::FONT_STYLE_PLAIN, TITLE_SIZE);
        title.Draw(canvas, Rectangle(MARGIN, 0, GetWidth() - 2 * MARGIN, GetHeight() / 2), ALIGNMENT_LEFT,
                   ALIGNMENT_MIDDLE, Color(40, 40, 40));
    }
    Rectangle bar = BarBounds();
    long long span = static_cast<long long>(max_) - min_;
    // The reverse of ValueAtX, rounded down: value 51 of 0 to 100 on a bar of 254 fills 129
    // pixels.
    int filled = static_cast<int>((static_cast<long long>(value_) - min_) * bar.width / span);
    Color accent = IsEnabled() ? ACCENT : Color(150, 170, 190);
    canvas.FillRoundRectangle(Color(180, 180, 185), bar, Dimension(BAR_HEIGHT, BAR_HEIGHT));
    canvas.FillRoundRectangle(accent, Rectangle(bar.x, bar.y, filled, bar.height),
                              Dimension(BAR_HEIGHT, BAR_HEIGHT));
    Rectangle thumb(bar.x + filled - THUMB_SIZE / 2, bar.y + BAR_HEIGHT / 2 - THUMB_SIZE / 2, THUMB_SIZE,
                    THUMB_SIZE);
    canvas.FillEllipse(Color(255, 255, 255), thumb);
    canvas.SetLineWidth(3);
    canvas.SetForegroundColor(accent);
    canvas.DrawEllipse(thumb);
    Base::String value;
    value.Append(value_);
    TextBox number(value, Graphics::FONT_STYLE_BOLD, 28);
    number.Draw(canvas,
                Rectangle(GetWidth() - MARGIN - VALUE_WIDTH, bar.y - 30, VALUE_WIDTH, 60 + BAR_HEIGHT),
                ALIGNMENT_RIGHT, ALIGNMENT_MIDDLE, Color(40, 40, 40));
}

void Slider::OnDump(DumpEntry& entry) const
{
    entry.Set("value", value_);
    entry.Set("min", min_);
    entry.Set("max", max_);
}

} // namespace Controls
} // namespace Ui
} // namespace Osp
