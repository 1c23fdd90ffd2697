/*
 * Formats doubles for the calculator's display and offers small helpers to split and search texts.
 * Get_ValueInViewFormat sorts out the values that have no digits to show, then picks one of three
 * layouts. Each layout scales the value as it needs and passes it to Fixed, where PlainDecimal
 * makes the digits and Val trims them. Rounding is done on decimal digit strings rather than on
 * the binary value, so a tie is judged by the 15 digits and not by the binary remainder. The class
 * keeps no state between calls.
 */
#include "iString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

using namespace Osp::Base;
using Osp::Base::Collection::ArrayListT;
using Osp::Locales::NumberFormatter;

namespace
{

constexpr double kLargestNormalMagnitude = 1e15 - 1;
constexpr double kSmallestNormalMagnitude = 1e-10;
constexpr double kSmallestShownMagnitude = 1e-308;
constexpr int kMostNormalFractionDigits = 12;
// Counts every character, the sign and the decimal point included, after trailing zeros have been
// trimmed.
constexpr int kLongestNormalText = 15;
constexpr int kSignificantDigits = 15;

String ExponentSuffix(int exponent)
{
    // A negative exponent brings its own minus sign, so only the others need the plus: -5 gives
    // "E-5" and 0 gives "E+0".
    String suffix(exponent < 0 ? "E" : "E+");
    suffix.Append(exponent);
    return suffix;
}

// The digits of |value| rounded to 15 significant digits (ties to even), and the power of ten of the
// first digit.
std::string SignificantDigits(double value, int& exponent)
{
    char buffer[32];
    // At most 21 characters are written, as in "d.dddddddddddddde-308", and no terminator, so the
    // end has to be taken from written.ptr.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, kSignificantDigits - 1);
    const std::string text(buffer, written.ptr);
    const size_t e = text.find('e');
    exponent = std::stoi(text.substr(e + 1));
    // Drops the point after the first digit: 1234.5 is written as "1.23450000000000e+03" and
    // yields "123450000000000" with exponent 3.
    return text.substr(0, 1) + text.substr(2, e - 2);
}

// Adds one unit in the last place of a digit string; a carry out of the first digit puts a 1 in front.
void AddOneInTheLastPlace(std::string& digits)
{
    // Trailing nines turn to zeros until a digit can take the carry: "199" becomes "200" and "999"
    // becomes "1000", one digit longer. An empty string becomes "1", which RoundedDigits relies on
    // when it keeps no digits.
    auto digit = digits.rbegin();
    for (; digit != digits.rend() && *digit == '9'; ++digit)
        *digit = '0';
    if (digit == digits.rend())
        digits.insert(digits.begin(), '1');
    else
        ++*digit;
}

// The first keep digits of a digit string, rounded half to even by the digits after them.
std::string RoundedDigits(const std::string& digits, int keep)
{
    // A negative count means that even the first digit lies at least two places below the last one
    // shown, so the value rounds to zero.
    if (keep < 0)
        return "0";
    const size_t kept = static_cast<size_t>(keep);
    if (kept >= digits.size())
        return digits + std::string(kept - digits.size(), '0');
    std::string rounded = digits.substr(0, kept);
    const char next = digits[kept];
    // A 5 is above half only if a non-zero digit follows it; otherwise it is an exact tie and the
    // last kept digit decides. Keeping two digits, "125" gives "12" and "375" gives "38".
    const bool aboveHalf =
        next > '5' || (next == '5' && digits.find_first_not_of('0', kept + 1) != std::string::npos);
    const bool lastIsOdd = !rounded.empty() && (rounded.back() - '0') % 2 == 1;
    if (aboveHalf || (next == '5' && lastIsOdd))
        AddOneInTheLastPlace(rounded);
    // Nothing is left when no digit was kept and the rest did not round up, as for 0.5 without
    // fraction digits.
    return rounded.empty() ? "0" : rounded;
}

// value in plain decimal with FractionDigits digits after the point, generated from its
// 15-significant-digit decimal form and rounded half to even; "-" only before a non-zero text.
std::string PlainDecimal(double value, int FractionDigits)
{
    int exponent = 0;
    const std::string digits = SignificantDigits(value, exponent);
    // Holds the value as a whole number of units in the last shown place; the point is put in
    // below. For 0.05 with three fraction digits the exponent is -2, so two digits are kept: "50".
    std::string whole = RoundedDigits(digits, exponent + 1 + FractionDigits);
    // Pads so that at least one digit stands before the point: "50" with three fraction digits
    // becomes "0050" and then "0.050".
    if (whole.size() <= static_cast<size_t>(FractionDigits))
        whole.insert(0, static_cast<size_t>(FractionDigits) + 1 - whole.size(), '0');
    const bool negative = value < 0 && whole.find_first_not_of('0') != std::string::npos;
    if (FractionDigits > 0)
        whole.insert(whole.size() - static_cast<size_t>(FractionDigits), 1, '.');
    return negative ? "-" + whole : whole;
}

ArrayListT<String>* NewTextList()
{
    auto* list = new ArrayListT<String>();
    list->Construct(10);
    return list;
}

} // namespace

String iString::Get_ValueInViewFormat(NumberFormatter* pN, double Value, int NoOfDecimalDigits, int VF) const
{
    // NaN and infinity have to be caught before any layout runs: their texts hold no exponent for
    // SignificantDigits to read, and dividing infinity never brings it below the limit of the
    // scaling loops.
    if (std::isnan(Value))
        return String("NaN");
    if (std::isinf(Value))
        return String("Infinity");
    if (Value != 0 && std::fabs(Value) < kSmallestShownMagnitude)
        return String("Out of range!");
    int digits = std::max(NoOfDecimalDigits, 0);
    switch (VF)
    {
    case ViewFormat_NORMAL:
        return NormalText(pN, Value, digits);
    case ViewFormat_SCIENTIFIC:
        return ScientificText(pN, Value, digits);
    case ViewFormat_ENGINEERING:
        return EngineeringText(pN, Value, digits);
    default:
        return String();
    }
}

// Passes the plain decimal through Val, so FractionDigits is an upper limit: 2.5 with three digits
// comes out as "2.5". Without a formatter the text is empty.
String iString::Fixed(NumberFormatter* pN, double Value, int FractionDigits) const
{
    if (pN == nullptr)
        return String();
    return Val(String(PlainDecimal(Value, FractionDigits).c_str()));
}

String iString::NormalText(NumberFormatter* pN, double Value, int Digits) const
{
    if (Value == 0)
        return String("0");
    int n = std::min(Digits, kMostNormalFractionDigits);
    bool inPlainRange = Value > -kLargestNormalMagnitude && Value < kLargestNormalMagnitude &&
                        std::fabs(Value) > kSmallestNormalMagnitude;
    if (inPlainRange)
    {
        String plain = Fixed(pN, Value, n);
        // A plain text that is too long falls back to scientific: 1234567.89012345 needs 16
        // characters with 12 fraction digits allowed and becomes "1.234567890123E+6".
        if (plain.GetLength() <= kLongestNormalText)
            return plain;
    }
    return ScientificText(pN, Value, n);
}

String iString::ScientificText(NumberFormatter* pN, double Value, int Digits) const
{
    if (Value < 0)
        return String("-") + ScientificText(pN, -Value, Digits);
    // Zero must leave here, because multiplying it by ten would never end the loop below.
    if (Value == 0)
        return String("0E+0");
    if (Value == 1)
        return String("1E+0");
    double mantissa = Value;
    int exponent = 0;
    if (Value < 1)
    {
        // Each step moves the point one place and the exponent makes up for it: 0.00042 becomes
        // 4.2 with exponent -4.
        while (mantissa < 1)
        {
            mantissa *= 10;
            --exponent;
        }
    }
    else
    {
        while (mantissa >= 10)
        {
            mantissa /= 10;
            ++exponent;
        }
    }
    return Fixed(pN, mantissa, Digits) + ExponentSuffix(exponent);
}

// Scales by thousands so that the exponent is a multiple of three. With two digits 1234567 gives
// "1.23E+6" and 0.00042 gives "420E-6", while values from 1 to below 1000 get no exponent.
String iString::EngineeringText(NumberFormatter* pN, double Value, int Digits) const
{
    if (Value < 0)
        return String("-") + EngineeringText(pN, -Value, Digits);
    if (Value == 0)
        return String("0");
    double mantissa = Value;
    int groups = 0;
    if (Value >= 1)
    {
        while (mantissa >= 1000)
        {
            mantissa /= 1000;
            ++groups;
        }
        String text = Fixed(pN, mantissa, Digits);
        if (groups > 0)
            text += ExponentSuffix(3 * groups);
        return text;
    }
    while (mantissa < 1)
    {
        mantissa *= 1000;
        ++groups;
    }
    return Fixed(pN, mantissa, Digits) + ExponentSuffix(-3 * groups);
}

String iString::Val(const String& Value) const
{
    String r = Value;
    r.ToUpper();
    bool hasExponent = r.Contains(String("E"));
    // Zeros are cut only behind a point, since those of "100" carry value, and never from a text
    // with an exponent, where "1.5E+10" would lose its last digit. "3.000" shrinks to "3." and
    // then to "3".
    if (r.Contains(String(".")) && !hasExponent)
    {
        while (r.EndsWith(String("0")))
            r.SetLength(r.GetLength() - 1);
        if (r.EndsWith(String(".")))
            r.SetLength(r.GetLength() - 1);
    }
    if (hasExponent)
        r.Replace(String("E"), String(" E"));
    return r;
}

ArrayListT<String>* iString::SplitsN(const String& StringInWhichToSearch, mchar CharToBeSearched) const
{
    ArrayListT<String>* parts = NewTextList();
    const std::u16string& text = StringInWhichToSearch.GetStdString();
    String part;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == CharToBeSearched)
        {
            parts->Add(part);
            part.Clear();
        }
        else
            part += text[i];
        // The last part is added inside the loop, so an empty text gives an empty list, while
        // "a,b," split at the comma gives "a", "b" and an empty part.
        if (i + 1 == text.size())
            parts->Add(part);
    }
    return parts;
}

ArrayListT<String>* iString::SplitsN(const String& StringInWhichToSearch,
                                     const String& StringToBeSearched) const
{
    ArrayListT<String>* parts = NewTextList();
    const std::u16string& text = StringInWhichToSearch.GetStdString();
    const std::u16string& separator = StringToBeSearched.GetStdString();
    // An empty separator would be found at the same place over and over, so the text is returned
    // whole as a single part.
    if (separator.empty())
    {
        parts->Add(StringInWhichToSearch);
        return parts;
    }
    size_t start = 0;
    for (size_t found = text.find(separator); found != std::u16string::npos;
         found = text.find(separator, start))
    {
        parts->Add(String(text.substr(start, found - start)));
        start = found + separator.size();
    }
    // Runs even if nothing was found, so an empty text gives one empty part here, unlike in the
    // overload for a single character.
    parts->Add(String(text.substr(start)));
    return parts;
}

bool iString::ContainsInVariable(const String& StringInWhichToSearch, const String& StringToBeSearched) const
{
    // An empty text counts as not contained, whatever Contains would answer for it.
    if (StringInWhichToSearch.IsEmpty() || StringToBeSearched.IsEmpty())
        return false;
    return StringInWhichToSearch.Contains(StringToBeSearched);
}

bool iString::ContainsInArray(const String StringInWhichToSearch[], const String& StringToBeSearched,
                              int NoOfElementsInArray) const
{
    if (StringInWhichToSearch == nullptr)
        return false;
    // Compares whole elements, not parts of them; a count of zero or less finds nothing.
    for (int i = 0; i < NoOfElementsInArray; ++i)
        if (StringInWhichToSearch[i] == StringToBeSearched)
            return true;
    return false;
}
