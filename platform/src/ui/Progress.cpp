/*
 * Keeps an integer value within a range and paints it as a bar with its percentage. RangeControl
 * holds the numbers and checks changes to them; Progress derives the bar length and the percentage
 * from them on each call and stores neither.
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

result RangeControl::InitRange(int minValue, int maxValue)
{
    // Equal limits are refused too, as Progress divides by max_ - min_.
    if (minValue >= maxValue)
        return E_INVALID_ARG;
    min_ = minValue;
    max_ = maxValue;
    value_ = minValue;
    return E_SUCCESS;
}

result RangeControl::SetRange(int minValue, int maxValue)
{
    if (minValue >= maxValue)
        return E_INVALID_ARG;
    min_ = minValue;
    max_ = maxValue;
    // A value outside the new range moves to the nearest limit: 80 becomes 50 when the range turns
    // into 0 to 50.
    value_ = std::clamp(value_, min_, max_);
    RequestRedraw();
    return E_SUCCESS;
}

void RangeControl::GetRange(int& minValue, int& maxValue) const
{
    minValue = min_;
    maxValue = max_;
}

result RangeControl::SetValue(int value)
{
    // Unlike SetRange, this refuses a value outside the range and keeps the old one.
    if (value < min_ || value > max_)
        return E_OUT_OF_RANGE;
    value_ = value;
    RequestRedraw();
    return E_SUCCESS;
}

result Progress::Construct(const Rectangle& rect, int minValue, int maxValue)
{
    // The range comes first, so a bad one leaves the control unconstructed.
    result r = InitRange(minValue, maxValue);
    return r == E_SUCCESS ? ConstructControl(rect) : r;
}

int Progress::GetPercentComplete() const
{
    // Widened because the span of two ints, and the product with 100, may not fit an int. The
    // division drops fractions: 2 in a range of 0 to 3 gives 66.
    long long span = static_cast<long long>(max_) - min_;
    return static_cast<int>((static_cast<long long>(value_) - min_) * 100 / span);
}

void Progress::DrawLook(Canvas& canvas)
{
    Rectangle all(0, 0, GetWidth(), GetHeight());
    long long span = static_cast<long long>(max_) - min_;
    int filled = static_cast<int>((static_cast<long long>(value_) - min_) * GetWidth() / span);
    Dimension arc(12, 12);
    canvas.FillRoundRectangle(Color(200, 200, 205), all, arc);
    if (filled > 0)
        canvas.FillRoundRectangle(IsEnabled() ? Color(32, 122, 204) : Color(150, 170, 190),
                                  Rectangle(0, 0, filled, GetHeight()), arc);
    Base::String percent;
    percent.Append(GetPercentComplete());
    percent.Append("%");
    // The text takes three fifths of the height, so 40 gives 24, held between 10 and 30.
    TextBox text(percent, Graphics::FONT_STYLE_BOLD, std::clamp(GetHeight() * 3 / 5, 10, 30));
    text.Draw(canvas, all, ALIGNMENT_CENTER, ALIGNMENT_MIDDLE, Color(20, 20, 20));
}

void Progress::OnDump(DumpEntry& entry) const
{
    entry.Set("value", value_);
    entry.Set("min", min_);
    entry.Set("max", max_);
    entry.Set("percent", GetPercentComplete());
}

} // namespace Controls
} // namespace Ui
} // namespace Osp
