/*
 * Turns doubles into display texts and offers splitting and searching of strings.
 * Get_ValueInViewFormat filters out special values and picks a notation; the notation methods
 * scale the number and let Fixed format it, and Fixed passes its text through Val to trim it.
 * NormalText falls back to ScientificText when the plain form does not fit.
 */
#include "iString.h"

#include <algorithm>
#include <cmath>

using namespace Osp::Base;
using Osp::Base::Collection::ArrayListT;
using Osp::Locales::NumberFormatter;

namespace
{

constexpr double kLargestNormalMagnitude = 1e15 - 1;
constexpr double kSmallestNormalMagnitude = 1e-10;
constexpr double kSmallestShownMagnitude = 1e-308;
constexpr int kMostNormalFractionDigits = 12;
constexpr int kLongestNormalText = 15;

// A negative exponent brings its own minus sign, so only the others get a plus: "E-4", "E+3",
// "E+0".
String ExponentSuffix(int exponent)
{
    String suffix(exponent < 0 ? "E" : "E+");
    suffix.Append(exponent);
    return suffix;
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
    if (std::isnan(Value))
        return String("NaN");
    // Infinity has to be answered here, because dividing it down in the notation methods would
    // never end.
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

// Formats with exactly FractionDigits digits, after which Val drops the trailing zeros: 2.5 with
// three digits ends as "2.5". A null formatter or a failed format gives an empty text.
String iString::Fixed(NumberFormatter* pN, double Value, int FractionDigits) const
{
    String text;
    if (pN == nullptr)
        return text;
    pN->SetMaxFractionDigits(FractionDigits);
    pN->SetMinFractionDigits(FractionDigits);
    pN->SetGroupingUsed(false);
    if (IsFailed(pN->Format(Value, text)))
        text.Clear();
    return Val(text);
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
        // The length is measured after trimming and includes sign and point. With two digits
        // 1234567890123.25 takes 16 characters, so it is shown as "1.23E+12" instead.
        if (plain.GetLength() <= kLongestNormalText)
            return plain;
    }
    return ScientificText(pN, Value, n);
}

// Brings the mantissa into [1, 10) and counts the steps: 0.00025 is multiplied four times and
// becomes "2.5E-4". Negative values and zero have to leave first, since multiplying them by 10
// never reaches 1.
String iString::ScientificText(NumberFormatter* pN, double Value, int Digits) const
{
    if (Value < 0)
        return String("-") + ScientificText(pN, -Value, Digits);
    if (Value == 0)
        return String("0E+0");
    if (Value == 1)
        return String("1E+0");
    double mantissa = Value;
    int exponent = 0;
    if (Value < 1)
    {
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

// Scales in steps of 1000, so exponents are multiples of 3: 12345 with three digits gives
// "12.345E+3" and 0.005 gives "5E-3". Values from 1 to below 1000 carry no exponent.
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
    // Zeros are cut only after a decimal point, so "100" stays whole, and not when there is an
    // exponent, where "1.5E+10" would lose a digit of it.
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

// Empty parts are kept: "a,,b" gives "a", "", "b", and "a," ends with an empty part. An empty text
// gives an empty list. The caller owns the returned list.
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
    // An empty separator is found at every position without moving start forward, so the search
    // would never end.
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
    // The rest after the last separator is added even when empty, so an empty text gives one empty
    // part here, unlike the overload for a single character.
    parts->Add(String(text.substr(start)));
    return parts;
}

bool iString::ContainsInVariable(const String& StringInWhichToSearch, const String& StringToBeSearched) const
{
    if (StringInWhichToSearch.IsEmpty() || StringToBeSearched.IsEmpty())
        return false;
    return StringInWhichToSearch.Contains(StringToBeSearched);
}

// Compares whole elements, not parts of them. NoOfElementsInArray must not exceed the array's real
// size; zero or less gives false.
bool iString::ContainsInArray(const String StringInWhichToSearch[], const String& StringToBeSearched,
                              int NoOfElementsInArray) const
{
    if (StringInWhichToSearch == nullptr)
        return false;
    for (int i = 0; i < NoOfElementsInArray; ++i)
        if (StringInWhichToSearch[i] == StringToBeSearched)
            return true;
    return false;
}
