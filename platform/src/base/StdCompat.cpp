#include <osp/StdCompat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace Osp
{
namespace Base
{
namespace Compat
{

namespace
{

constexpr int MAX_SIGNIFICANT_DIGITS = 17;

// A decimal value: digits (no leading zero unless the value is zero) times 10^(exponent - count + 1).
struct Decimal
{
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// The value rounded to significant digits, as printf's %e gives it (exactly rounded).
Decimal Rounded(double value, int significant)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", significant - 1, value);
    Decimal decimal;
    const char* p = text;
    if (*p == '-')
    {
        decimal.negative = true;
        ++p;
    }
    for (; *p != 'e'; ++p)
        if (*p != '.')
            decimal.digits += *p;
    decimal.exponent = std::atoi(p + 1);
    return decimal;
}

// The decimal one unit of its last digit further from zero.
Decimal NextUp(Decimal decimal)
{
    int i = static_cast<int>(decimal.digits.size()) - 1;
    while (i >= 0 && decimal.digits[i] == '9')
        decimal.digits[i--] = '0';
    if (i >= 0)
        ++decimal.digits[i];
    else
    {
        decimal.digits.insert(decimal.digits.begin(), '1');
        decimal.digits.pop_back();
        ++decimal.exponent;
    }
    return decimal;
}

std::string Scientific(const Decimal& decimal)
{
    std::string text = decimal.negative ? "-" : "";
    text += decimal.digits[0];
    if (decimal.digits.size() > 1)
        text += '.' + decimal.digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", decimal.exponent < 0 ? '-' : '+',
                  std::abs(decimal.exponent));
    return text + exponent;
}

bool ReadsBack(const Decimal& decimal, double value)
{
    return std::strtod(Scientific(decimal).c_str(), nullptr) == value;
}

// Fewest significant digits that read back as value; of two such candidates the nearer one. More
// digits never read back worse, so the count is found by bisection.
Decimal Shortest(double value)
{
    int low = 1;
    int high = MAX_SIGNIFICANT_DIGITS;
    while (low < high)
    {
        int middle = (low + high) / 2;
        if (ReadsBack(Rounded(value, middle), value))
            high = middle;
        else
            low = middle + 1;
    }
    // Just above a power of two the gap below is half the gap above: with one digit fewer the nearest
    // candidate may fall below the interval that reads back while the next one up lies inside it.
    if (low > 1)
    {
        Decimal nearest = Rounded(value, low - 1);
        if (std::fabs(std::strtod(Scientific(nearest).c_str(), nullptr)) < std::fabs(value))
        {
            Decimal up = NextUp(nearest);
            if (up.digits.size() == nearest.digits.size() && ReadsBack(up, value))
                return up;
        }
    }
    return Rounded(value, low);
}

std::string Fixed(const Decimal& decimal, double value)
{
    int count = static_cast<int>(decimal.digits.size());
    // A whole number is written with all its digits, as printf's %.0f does.
    if (decimal.exponent >= count - 1)
    {
        char text[400];
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    std::string text = decimal.negative ? "-" : "";
    if (decimal.exponent < 0)
        return text + "0." + std::string(-decimal.exponent - 1, '0') + decimal.digits;
    return text + decimal.digits.substr(0, decimal.exponent + 1) + '.' +
           decimal.digits.substr(decimal.exponent + 1);
}

std::to_chars_result Copy(char* first, char* last, const std::string& text)
{
    if (last - first < static_cast<std::ptrdiff_t>(text.size()))
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

std::string NonFinite(double value)
{
    std::string sign = std::signbit(value) ? "-" : "";
    return sign + (std::isnan(value) ? "nan" : "inf");
}

} // namespace

std::to_chars_result ToCharsShortest(char* first, char* last, double value)
{
    if (!std::isfinite(value))
        return Copy(first, last, NonFinite(value));
    Decimal decimal = Shortest(value);
    std::string fixed = Fixed(decimal, value);
    std::string scientific = Scientific(decimal);
    return Copy(first, last, fixed.size() <= scientific.size() ? fixed : scientific);
}

std::to_chars_result ToCharsPrecise(char* first, char* last, double value, std::chars_format format,
                                    int precision)
{
    const char* conversion = format == std::chars_format::fixed        ? "%.*f"
                             : format == std::chars_format::scientific ? "%.*e"
                             : format == std::chars_format::general    ? "%.*g"
                                                                       : nullptr;
    if (conversion == nullptr)
        return {last, std::errc::invalid_argument};
    if (!std::isfinite(value))
        return Copy(first, last, NonFinite(value));
    int size = std::snprintf(nullptr, 0, conversion, precision, value);
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), conversion, precision, value);
    text.pop_back();
    return Copy(first, last, text);
}

} // namespace Compat
} // namespace Base
} // namespace Osp
