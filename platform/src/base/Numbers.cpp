/*
 * Implements the boxed number types: comparison, hashing, and conversion to and from text. Both
 * Parse methods check the characters themselves and write to value only on success, so a caller's
 * default survives a failure. Double::Parse leaves the arithmetic to strtod after its grammar
 * check, while Integer::Parse accumulates the digits itself.
 */
#include <osp/Base.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Osp::Base
{
namespace
{

bool IsDigit(mchar c)
{
    return c >= u'0' && c <= u'9';
}

// [+-]? (digits ["." digits*] | "." digits) [("E"|"e") [+-]? digits]
bool IsDecimalText(const std::u16string& t)
{
    size_t i = 0;
    size_t n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    size_t intDigits = 0;
    while (i < n && IsDigit(t[i]))
        ++i, ++intDigits;
    size_t fracDigits = 0;
    if (i < n && t[i] == u'.')
    {
        ++i;
        while (i < n && IsDigit(t[i]))
            ++i, ++fracDigits;
    }
    if (intDigits + fracDigits == 0)
        return false;
    if (i < n && (t[i] == u'E' || t[i] == u'e'))
    {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        size_t expDigits = 0;
        while (i < n && IsDigit(t[i]))
            ++i, ++expDigits;
        if (expDigits == 0)
            return false;
    }
    return i == n;
}

} // namespace

bool Double::Equals(const Object& obj) const
{
    const auto* other = dynamic_cast<const Double*>(&obj);
    // NaN differs from itself under ==, so the second test is what makes a NaN object equal to
    // itself.
    return other && (other->value_ == value_ || (std::isnan(other->value_) && std::isnan(value_)));
}

int Double::GetHashCode() const
{
    return static_cast<int>(std::hash<double>{}(value_));
}

result Double::Parse(const String& s, double& value)
{
    if (!IsDecimalText(s.GetStdString()))
        return E_NUM_FORMAT;
    std::string text = s.ToUtf8();
    errno = 0;
    char* end = nullptr;
    double parsed = std::strtod(text.c_str(), &end);
    // strtod takes its decimal point from the C locale and stops early where that is not a dot.
    if (end != text.c_str() + text.size())
        return E_NUM_FORMAT;
    // The grammar admits no infinity, so one here means the number was too large, as in "1e999".
    if (std::isinf(parsed))
        return E_OVERFLOW;
    value = parsed;
    return E_SUCCESS;
}

// Gives the shortest text that reads back as the same double, such as "0.1". The words for NaN and
// the infinities are not accepted by Parse.
String Double::ToString(double value)
{
    if (std::isnan(value))
        return String("NaN");
    if (std::isinf(value))
        return String(value < 0 ? "-Infinity" : "Infinity");
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return String();
    return String(std::string(buffer, end).c_str());
}

bool Double::IsNaN(double value)
{
    return std::isnan(value);
}

bool Double::IsInfinity(double value)
{
    return std::isinf(value);
}

double Double::GetNaN()
{
    return std::numeric_limits<double>::quiet_NaN();
}

bool Integer::Equals(const Object& obj) const
{
    const auto* other = dynamic_cast<const Integer*>(&obj);
    return other && other->value_ == value_;
}

result Integer::Parse(const String& s, int& value)
{
    const std::u16string& t = s.GetStdString();
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negative = t[i++] == u'-';
    if (i == t.size())
        return E_NUM_FORMAT;
    long long magnitude = 0;
    for (; i < t.size(); ++i)
    {
        if (!IsDigit(t[i]))
            return E_NUM_FORMAT;
        magnitude = magnitude * 10 + (t[i] - u'0');
        // Stopping as soon as the limit is passed keeps magnitude far from overflowing. The limit
        // is one above INT_MAX so that "-2147483648" gets through; an unsigned "2147483648" also
        // leaves the loop and is refused by the check after it. Digits beyond the limit return
        // before later characters are looked at, so "99999999999x" is out of range rather than
        // malformed.
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return E_OUT_OF_RANGE;
    }
    long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX || signedValue < INT_MIN)
        return E_OUT_OF_RANGE;
    value = static_cast<int>(signedValue);
    return E_SUCCESS;
}

String Integer::ToString(int value)
{
    return String(std::to_string(value).c_str());
}

bool Boolean::Equals(const Object& obj) const
{
    const auto* other = dynamic_cast<const Boolean*>(&obj);
    return other && other->value_ == value_;
}

double Utility::Math::GetPi()
{
    return 3.14159265358979323846;
}

double Utility::Math::GetE()
{
    return 2.71828182845904523536;
}

} // namespace Osp::Base
