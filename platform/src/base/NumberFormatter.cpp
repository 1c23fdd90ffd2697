/*
 * Turns a double into decimal text with bounded fraction digits and optional comma grouping.
 * Format renders with the maximum number of digits, strips zeros down to the minimum, removes a
 * minus sign from a zero, and only then groups the integer part. The two setters keep 0 <= minimum
 * <= maximum <= 340, which the buffer size in FixedText relies on.
 */
#include <osp/Locales.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Osp::Locales
{
namespace
{

constexpr int kMostFractionDigits = 340;
// The largest finite double, about 1.8e308, has 309 digits before the point.
constexpr int kMostIntegerDigits = 309;

// Correctly rounded from the exact binary value, ties to even, like printf's %.*f.
std::string FixedText(double number, int fractionDigits)
{
    char buffer[kMostIntegerDigits + kMostFractionDigits + 3];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, fractionDigits);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

void DropTrailingZeros(std::string& text, int minFractionDigits)
{
    // Without a point the zeros belong to the integer, so "100" stays whole. With a minimum of 1,
    // "2.500" has keep = 3 and becomes "2.5"; with 0, "3.000" shrinks to "3." and then loses the
    // point.
    size_t point = text.find('.');
    if (point == std::string::npos)
        return;
    size_t keep = point + 1 + static_cast<size_t>(minFractionDigits);
    while (text.size() > keep && text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
}

void GroupThousands(std::string& text)
{
    size_t begin = text[0] == '-' ? 1 : 0;
    size_t end = std::min(text.find('.'), text.size());
    // Working from the right leaves the positions still to visit unshifted: "-1234567.5" becomes
    // "-1234,567.5", then "-1,234,567.5". Counting from begin keeps a comma from following the
    // sign in "-123".
    for (size_t pos = end; pos > begin + 3; pos -= 3)
        text.insert(pos - 3, 1, ',');
}

} // namespace

NumberFormatter* NumberFormatter::CreateNumberFormatterN()
{
    // The caller owns the returned object; on null the last result is E_OUT_OF_MEMORY.
    auto* formatter = new (std::nothrow) NumberFormatter();
    SetLastResult(formatter ? E_SUCCESS : E_OUT_OF_MEMORY);
    return formatter;
}

void NumberFormatter::SetMaxFractionDigits(int digits)
{
    maxFractionDigits_ = std::clamp(digits, 0, kMostFractionDigits);
    minFractionDigits_ = std::min(minFractionDigits_, maxFractionDigits_);
}

void NumberFormatter::SetMinFractionDigits(int digits)
{
    minFractionDigits_ = std::clamp(digits, 0, kMostFractionDigits);
    maxFractionDigits_ = std::max(minFractionDigits_, maxFractionDigits_);
}

result NumberFormatter::Format(double number, Osp::Base::String& text) const
{
    if (std::isnan(number))
    {
        text = "NaN";
        return E_SUCCESS;
    }
    if (std::isinf(number))
    {
        text = number < 0 ? "-Infinity" : "Infinity";
        return E_SUCCESS;
    }
    std::string fixed = FixedText(number, maxFractionDigits_);
    if (fixed.empty())
        return E_FAILURE;
    DropTrailingZeros(fixed, minFractionDigits_);
    // With at most two digits, -0.001 is rendered as "-0.00"; no digit other than zero is left, so
    // the sign goes.
    if (fixed[0] == '-' && fixed.find_first_not_of("-0.") == std::string::npos)
        fixed.erase(0, 1);
    if (groupingUsed_)
        GroupThousands(fixed);
    text = fixed.c_str();
    return E_SUCCESS;
}

} // namespace Osp::Locales
