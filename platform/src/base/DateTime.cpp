/*
 * Holds a calendar date and time of day to the second, and converts it to and from text such as
 * 2024-02-29T10:30:00. Parse reads the digits and then goes through SetValue, so both apply the
 * same range checks. Both leave the target as it was when they fail.
 */
#include <osp/Base.h>

#include <chrono>
#include <cstdio>

namespace Osp
{
namespace Base
{

namespace
{

bool IsValidDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    // ok() knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 doesn't.
    return std::chrono::year_month_day(std::chrono::year(year),
                                       std::chrono::month(static_cast<unsigned>(month)),
                                       std::chrono::day(static_cast<unsigned>(day)))
        .ok();
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The number written by the digits at [start, start + count) of text, or -1 when one is not a digit.
int DigitsAt(const std::u16string& text, size_t start, size_t count)
{
    // The caller makes sure the range lies inside text. A sign or a space is no digit, so a real
    // value can't be negative and -1 stays free for failure.
    int value = 0;
    for (size_t i = start; i < start + count; ++i)
    {
        if (!IsDigit(text[i]))
            return -1;
        value = value * 10 + (text[i] - u'0');
    }
    return value;
}

} // namespace

result DateTime::SetValue(int year, int month, int day, int hour, int minute, int second)
{
    // All fields are checked before the first is set. Second 60 is refused, so leap seconds can't
    // be stored.
    if (!IsValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
        return E_OUT_OF_RANGE;
    year_ = year;
    month_ = month;
    day_ = day;
    hour_ = hour;
    minute_ = minute;
    second_ = second;
    return E_SUCCESS;
}

bool DateTime::operator==(const DateTime& other) const
{
    return year_ == other.year_ && month_ == other.month_ && day_ == other.day_ && hour_ == other.hour_ &&
           minute_ == other.minute_ && second_ == other.second_;
}

bool DateTime::Equals(const Object& obj) const
{
    // An object of another type gives a null pointer here and counts as unequal.
    const auto* other = dynamic_cast<const DateTime*>(&obj);
    return other && *this == *other;
}

int DateTime::GetHashCode() const
{
    return ((((year_ * 13 + month_) * 32 + day_) * 24 + hour_) * 60 + minute_) * 60 + second_;
}

String DateTime::ToString() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year_, month_, day_, hour_, minute_,
                  second_);
    return String(text);
}

result DateTime::Parse(const String& text, DateTime& value)
{
    const std::u16string& s = text.GetStdString();
    // The length is tested first, which makes the fixed indexes below valid. A space in place of T
    // is accepted, though ToString writes T.
    if (s.size() != 19 || s[4] != u'-' || s[7] != u'-' || (s[10] != u'T' && s[10] != u' ') || s[13] != u':' ||
        s[16] != u':')
        return E_INVALID_FORMAT;
    int fields[6] = {DigitsAt(s, 0, 4),  DigitsAt(s, 5, 2),  DigitsAt(s, 8, 2),
                     DigitsAt(s, 11, 2), DigitsAt(s, 14, 2), DigitsAt(s, 17, 2)};
    for (int field : fields)
        if (field < 0)
            return E_INVALID_FORMAT;
    // 2024-02-30T10:00:00 gets this far, as its fields are all digits, and fails in SetValue; the
    // local object keeps value unchanged then.
    DateTime parsed;
    if (IsFailed(parsed.SetValue(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5])))
        return E_INVALID_FORMAT;
    value = parsed;
    return E_SUCCESS;
}

} // namespace Base
} // namespace Osp
