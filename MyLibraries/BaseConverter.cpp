/*
 * Turns digit texts into values and back, and works on their digits as two's-complement words. A
 * text is checked by IsAccepted, split by PartsOf and evaluated by MagnitudeOf, which keeps the
 * whole part and the fraction apart so that neither costs the other precision. Neither helper
 * checks its input, so the acceptance test has to come first. On the way back DigitText joins the
 * digits from WholeDigits and FractionDigits, except for base 10, whose texts come from iString or
 * a plain sign flip. The caller's Error string links the calls: the first failure fills it, and
 * later operations given the same string then stop at once.
 */
#include "BaseConverter.h"

#include "iString.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using Osp::Base::Double;
using Osp::Base::String;
using Osp::Locales::NumberFormatter;

namespace
{

// Word arithmetic keeps whole parts of up to 64 bits exact.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "long double must hold 64-bit integers exactly");

constexpr char16_t DigitAlphabet[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int SmallestBase = 2;
constexpr int LargestBase = 36;
constexpr int LargestWordSize = 64;
constexpr size_t FractionDigitLimit = 16;
constexpr int ScaledFractionDigits = 10;
constexpr int NormalTextDigits = 15;
constexpr char16_t CutOffMarker[] = u"....";
// 2^63 is a power of two and so exact as a double; whole parts up to and including it fit the
// 64-bit integer they are cast to.
const double LargestPlainValue = std::ldexp(1.0, 63);

// Result digits of each operation for the bit pairs 00, 01, 10 and 11, in BooleanOeration order.
constexpr const char* TruthTables[] = {"0001", "0111", "0110", "1000", "1100", "1110"};

const char* const InvalidInput = "Invalid Input";
const char* const NegativeNotAccepted = "Negative value Not Accepted!";
const char* const OutOfRange = "Out of Range!";

bool IsValidBase(int base)
{
    return base >= SmallestBase && base <= LargestBase;
}

bool IsValidWordSize(int wordSize)
{
    return wordSize >= 1 && wordSize <= LargestWordSize;
}

// The full word is a separate case because shifting a 64-bit value by 64 is undefined. A size of 8
// gives 256 - 1 = 255. The size must already have passed IsValidWordSize.
std::uint64_t WordMask(int wordSize)
{
    return wordSize == LargestWordSize ? ~std::uint64_t{0} : (std::uint64_t{1} << wordSize) - 1;
}

// The value of a digit character, or -1 for any other character.
int DigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 10;
    return -1;
}

bool IsSign(char16_t c)
{
    return c == u'-' || c == u'+';
}

// An empty text passes, since all_of holds for an empty range; DoBooleanOperation then pads it to
// a word of zeros. A sign or a point fails.
bool IsBitText(const String& s)
{
    const std::u16string& text = s.GetStdString();
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u'0' || c == u'1'; });
}

String OutOfRangeInBits(int wordSize, const char* tail)
{
    String text("Out Of Range in ");
    text.Append(wordSize);
    text.Append(tail);
    return text;
}

String NotAcceptedInBase(const String& s, int base)
{
    String text(s);
    text.Append(" Not Accepted In Base ");
    text.Append(base);
    return text;
}

// An accepted number text taken apart.
struct NumberText
{
    bool negative = false;
    // May be empty, as for ".5", and then counts as 0.
    std::u16string whole;
    std::u16string fraction;
};

// Expects a text that IsAccepted let through. "-1A.8" gives negative, whole "1A" and fraction "8";
// a leading plus is dropped.
NumberText PartsOf(const String& s)
{
    const std::u16string& text = s.GetStdString();
    NumberText number;
    size_t start = 0;
    if (!text.empty() && IsSign(text[0]))
    {
        number.negative = text[0] == u'-';
        start = 1;
    }
    // Without a point, the end of the text stands in for it, so everything after the sign is the
    // whole part.
    size_t point = text.find(u'.', start);
    if (point == std::u16string::npos)
        point = text.size();
    number.whole = text.substr(start, point - start);
    if (point < text.size())
        number.fraction = text.substr(point + 1);
    return number;
}

// A non-negative value as its whole part and its fraction in [0, 1).
struct Magnitude
{
    long double whole = 0;
    long double fraction = 0;

    long double Value() const { return whole + fraction; }
};

// Whole digits are folded from the left and fraction digits from the right, so no powers of the
// base are needed. In base 2, "101.11" gives (1*2+0)*2+1 = 5 and, from the last digit, (0+1)/2 =
// 0.5, then (0.5+1)/2 = 0.75.
Magnitude MagnitudeOf(const NumberText& number, int base)
{
    Magnitude magnitude;
    for (char16_t c : number.whole)
        magnitude.whole = magnitude.whole * base + DigitValue(c);
    for (auto it = number.fraction.rbegin(); it != number.fraction.rend(); ++it)
        magnitude.fraction = (magnitude.fraction + DigitValue(*it)) / base;
    // A long run of top digits, such as seventy 1s in base 2, can round up to 1; the carry keeps
    // the fraction below 1.
    if (magnitude.fraction >= 1)
    {
        magnitude.whole += 1;
        magnitude.fraction = 0;
    }
    return magnitude;
}

// Whether a signed magnitude lies outside the signed range of a word of wordSize bits: a pattern
// with the top bit set, or a negated magnitude below the word.
bool WrapsRoundWord(bool negative, const Magnitude& magnitude, int wordSize)
{
    // With 8 bits half is 128: the magnitude 128 wraps when positive, while -128 still fits and
    // -128.5 wraps.
    const long double half = std::ldexp(1.0L, wordSize - 1);
    if (negative)
        return magnitude.whole > half || (magnitude.whole == half && magnitude.fraction > 0);
    return magnitude.whole >= half;
}

// The value of a wrapping magnitude, brought into the signed range by one turn round the word.
long double WrappedValue(bool negative, const Magnitude& magnitude, int wordSize)
{
    const long double full = std::ldexp(1.0L, wordSize);
    // The whole parts are subtracted first, which is exact, so a small fraction is not lost
    // against a large word. With 8 bits, 255 becomes -1 and -200 becomes 56.
    return negative ? (full - magnitude.whole) - magnitude.fraction
                    : (magnitude.whole - full) + magnitude.fraction;
}

// The exact whole part and the fraction in [0, 1) that a digit text is written from.
struct DigitValues
{
    std::uint64_t whole = 0;
    double fraction = 0;
};

// A fraction that rounds up to 1 as a double carries into the whole part, within the word mask.
DigitValues Carried(std::uint64_t whole, long double fraction, std::uint64_t mask)
{
    // A double has fewer digits than the long double here, so a fraction just below 1 can become 1
    // in this cast.
    double rounded = static_cast<double>(fraction);
    if (rounded < 1)
        return {whole & mask, rounded};
    // The mask is applied after the addition, so a full word turns over: in 8 bits 255 + 1 gives
    // 0.
    return {(whole + 1) & mask, 0};
}

std::u16string WholeDigits(std::uint64_t whole, int base)
{
    const auto radix = static_cast<std::uint64_t>(base);
    std::u16string digits;
    // Remainders come out lowest digit first, hence the reversal below. The test stands at the end
    // so that 0 still yields "0". In base 16, 26 gives A, then 1, and so "1A".
    do
    {
        digits.push_back(DigitAlphabet[whole % radix]);
        whole /= radix;
    } while (whole > 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// base * fraction rounded to ten fraction digits, so that the noise of binary fractions cannot
// hide a period.
double ScaledFraction(double fraction, int base, const NumberFormatter& formatter)
{
    double scaled = base * fraction;
    String text;
    double rounded = 0;
    // The rounding is done by the trip through text, so it depends on the settings FractionDigits
    // has put on the formatter. If either step fails, the unrounded product is used.
    if (formatter.Format(scaled, text) == E_SUCCESS && Double::Parse(text, rounded) == E_SUCCESS)
        return rounded;
    return scaled;
}

// The digit of a scaled fraction; a fraction that rounded up to a whole gives the top digit.
int FractionDigit(double scaled, int base)
{
    return std::min(static_cast<int>(scaled), base - 1);
}

// Multiplies by the base and takes off the whole part as the next digit. The scaled value alone
// decides all later digits, so meeting one again means a period. For 0.5 in base 3 the scaled
// value is 1.5, leaving 0.5 and then 1.5 again, which gives "1(1)": the period is written once
// plainly and once in parentheses.
std::u16string FractionDigits(double fraction, int base, NumberFormatter& formatter)
{
    // The formatter is the caller's own, and these two settings stay on it after the call.
    formatter.SetMaxFractionDigits(ScaledFractionDigits);
    formatter.SetGroupingUsed(false);
    std::vector<double> seen;
    std::u16string digits;
    while (fraction > 0)
    {
        double scaled = ScaledFraction(fraction, base, formatter);
        // A remainder too small for ten fraction digits rounds to 0 and ends the expansion without
        // a marker.
        if (scaled == 0)
            break;
        // Exact comparison of doubles works here because the values were rounded alike in
        // ScaledFraction.
        auto period = std::find(seen.begin(), seen.end(), scaled);
        if (period != seen.end())
        {
            digits.push_back(u'(');
            for (; period != seen.end(); ++period)
                digits.push_back(DigitAlphabet[FractionDigit(*period, base)]);
            digits.push_back(u')');
            return digits;
        }
        seen.push_back(scaled);
        int digit = FractionDigit(scaled, base);
        digits.push_back(DigitAlphabet[digit]);
        fraction = scaled - digit;
        // This bounds the loop. A fraction that ends exactly at the sixteenth digit gets no
        // marker, and a period that would show only at the next step is cut off.
        if (seen.size() == FractionDigitLimit && fraction > 0)
            return digits + CutOffMarker;
    }
    return digits;
}

String DigitText(bool negative, const DigitValues& values, int base, NumberFormatter& formatter)
{
    std::u16string whole = WholeDigits(values.whole, base);
    std::u16string fraction = FractionDigits(values.fraction, base, formatter);
    // The sign is dropped when no nonzero whole part and no fraction digits remain, so a tiny
    // negative value is written "0" and not "-0".
    std::u16string text = negative && (values.whole > 0 || !fraction.empty()) ? u"-" : u"";
    text += whole;
    if (!fraction.empty())
        text += u'.' + fraction;
    return String(text);
}

String NormalText(double value, NumberFormatter& formatter)
{
    return iString().Get_ValueInViewFormat(&formatter, value, NormalTextDigits, iString::ViewFormat_NORMAL);
}

// The plain digit text of a non-negative magnitude; "Out of Range!" above 2^63.
String PlainText(const Magnitude& magnitude, int base, NumberFormatter& formatter)
{
    if (base == 10)
        return NormalText(static_cast<double>(magnitude.Value()), formatter);
    // The limit itself is allowed, but nothing above it, not even by a fraction. The check must
    // precede the cast to a 64-bit integer below.
    bool inRange = magnitude.whole < LargestPlainValue ||
                   (magnitude.whole == LargestPlainValue && magnitude.fraction == 0);
    // The message is handed back as the result text; Error plays no part here.
    if (!inRange)
        return OutOfRange;
    return DigitText(
        false, Carried(static_cast<std::uint64_t>(magnitude.whole), magnitude.fraction, ~std::uint64_t{0}),
        base, formatter);
}

// The magnitude's digits without leading zeros, and without a fraction that is exactly "0".
NumberText SignificantDigits(NumberText number)
{
    // Leading zeros have to go because each would turn into a top digit: in base 10 "0042" would
    // complement to 9957 instead of 57. For a text of zeros the search gives npos, and the erase
    // empties the whole part.
    number.whole.erase(0, number.whole.find_first_not_of(u'0'));
    if (number.fraction == u"0")
        number.fraction.clear();
    return number;
}

bool IsZero(const NumberText& number)
{
    auto zero = [](char16_t c) { return c == u'0'; };
    return std::all_of(number.whole.begin(), number.whole.end(), zero) &&
           std::all_of(number.fraction.begin(), number.fraction.end(), zero);
}

// Every digit d becomes base - 1 - d.
NumberText DiminishedComplement(NumberText number, int base)
{
    // In base 16 the digit 3 becomes 15 - 3 = 12, written C. Lower-case input comes out in upper
    // case.
    auto complement = [base](char16_t c) { return DigitAlphabet[base - 1 - DigitValue(c)]; };
    std::transform(number.whole.begin(), number.whole.end(), number.whole.begin(), complement);
    std::transform(number.fraction.begin(), number.fraction.end(), number.fraction.begin(), complement);
    return number;
}

// Adds one unit of the last digit's place, carrying to the left.
NumberText WithLastPlaceUnitAdded(const NumberText& number, int base)
{
    // Joining both parts lets a carry cross the point. In base 10, "99.9" becomes "999", then
    // "1000", and is split again into "100" and "0".
    std::u16string digits = number.whole + number.fraction;
    size_t position = digits.size();
    bool carry = true;
    while (carry && position > 0)
    {
        --position;
        int digit = DigitValue(digits[position]) + 1;
        carry = digit == base;
        digits[position] = carry ? u'0' : DigitAlphabet[digit];
    }
    if (carry)
        digits.insert(digits.begin(), u'1');
    NumberText sum = number;
    // The fraction keeps its length, so a digit gained by the carry lengthens the whole part.
    size_t wholeLength = digits.size() - number.fraction.size();
    sum.whole = digits.substr(0, wholeLength);
    sum.fraction = digits.substr(wholeLength);
    return sum;
}

// Works on the text alone, so digits and zeros stay as typed: "+5" gives "-5" and "0" gives "-0".
String FlippedSign(const String& s)
{
    const std::u16string& text = s.GetStdString();
    if (text.empty())
        return "0";
    if (text[0] == u'-')
        return String(text.substr(1));
    if (text[0] == u'+')
        return String(u'-' + text.substr(1));
    return String(u'-' + text);
}

// -S modulo 2^wordSize, written in the base.
String TwosComplement(const String& s, int base, int wordSize, NumberFormatter& formatter, String& Error)
{
    NumberText number = PartsOf(s);
    if (number.negative)
    {
        Error = NegativeNotAccepted;
        return "";
    }
    Magnitude magnitude = MagnitudeOf(number, base);
    // The cast is in range because Get_Nagative has already had the text checked against the word
    // size.
    auto whole = static_cast<std::uint64_t>(magnitude.whole);
    // -(w + f) equals -(w + 1) + (1 - f), and ~w is -(w + 1) in modular arithmetic. In 8 bits 5.5
    // gives 250 and 0.5, written "11111010.1" in base 2; 5 has no fraction and gives 250 + 1 =
    // 251.
    DigitValues negative = magnitude.fraction > 0
                               ? Carried(~whole, 1 - magnitude.fraction, WordMask(wordSize))
                               : Carried(~whole + 1, 0, WordMask(wordSize));
    return DigitText(false, negative, base, formatter);
}

} // namespace

BaseConverter::~BaseConverter() = default;

bool BaseConverter::IsAccepted(const String& S, int base, String& Error)
{
    if (!Error.IsEmpty() || !IsValidBase(base))
        return false;
    const std::u16string& text = S.GetStdString();
    bool pointSeen = false;
    bool digitSeen = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char16_t c = text[i];
        if (i == 0 && IsSign(c))
            continue;
        // A second point falls through to DigitValue, which gives -1, and the text is refused.
        if (c == u'.' && !pointSeen)
        {
            pointSeen = true;
            continue;
        }
        int value = DigitValue(c);
        if (value < 0 || value >= base)
            return false;
        digitSeen = true;
    }
    // Refuses texts with a sign or point but no digit, such as "-" or ".".
    return text.empty() || digitSeen;
}

bool BaseConverter::IsAccepted(const String& S, int base, int WordSize, String& Error)
{
    if (!IsAccepted(S, base, Error))
        return false;
    // Called for its effect on Error; the value is not needed. A text refused for its digits
    // returns earlier with Error still empty, and Get_Nagative relies on that difference.
    To_Base_10(S, base, WordSize, Error);
    return Error.IsEmpty();
}

double BaseConverter::To_Base_10(const String& S, int base, String& Error)
{
    const double nan = Double::GetNaN();
    if (!IsAccepted(S, base, Error))
        return nan;
    if (base == 10)
    {
        double value = 0;
        return Double::Parse(S, value) == E_SUCCESS ? value : nan;
    }
    NumberText number = PartsOf(S);
    auto value = static_cast<double>(MagnitudeOf(number, base).Value());
    // A very long digit text can exceed the largest double; it yields NaN without setting Error.
    if (!std::isfinite(value))
        return nan;
    return number.negative ? -value : value;
}

double BaseConverter::To_Base_10(const String& S, int base, int WordSize, String& Error)
{
    const double nan = Double::GetNaN();
    if (!Error.IsEmpty())
        return nan;
    if (!IsValidWordSize(WordSize))
    {
        Error = InvalidInput;
        return nan;
    }
    if (!IsAccepted(S, base, Error))
        return nan;
    NumberText number = PartsOf(S);
    Magnitude magnitude = MagnitudeOf(number, base);
    // The limit is the unsigned size of the word for both signs: with 8 bits 255 and -255 pass and
    // 256 is refused.
    if (!(magnitude.whole < std::ldexp(1.0L, WordSize)))
    {
        Error = OutOfRangeInBits(WordSize, " Bit");
        return nan;
    }
    // Values inside the signed range need no turn: with 8 bits "7F" in base 16 is 127, while "FF"
    // goes on to become -1.
    if (!WrapsRoundWord(number.negative, magnitude, WordSize))
        return To_Base_10(S, base, Error);
    return static_cast<double>(WrappedValue(number.negative, magnitude, WordSize));
}

String BaseConverter::From_Base_10_To_TergetBase(double value, int base, NumberFormatter* pN, String& Error)
{
    if (!Error.IsEmpty())
        return "";
    if (pN == nullptr || !IsValidBase(base))
    {
        Error = InvalidInput;
        return "";
    }
    if (base == 10)
        return NormalText(value, *pN);
    double magnitude = std::fabs(value);
    // Written as a negated comparison so that NaN, which fails every comparison, also ends here.
    if (!(magnitude <= LargestPlainValue))
        return OutOfRange;
    double whole = std::floor(magnitude);
    return DigitText(value < 0, {static_cast<std::uint64_t>(whole), magnitude - whole}, base, *pN);
}

String BaseConverter::From_Base_10_To_TergetBase(double value, int base, int WordSize, NumberFormatter* pN,
                                                 String& Error)
{
    if (!Error.IsEmpty())
        return "";
    if (pN == nullptr || !IsValidBase(base) || !IsValidWordSize(WordSize))
    {
        Error = InvalidInput;
        return "";
    }
    const double half = std::ldexp(1.0, WordSize - 1);
    // With 8 bits this admits -128 up to but not including 128, so 127.5 passes. The negation
    // refuses NaN as well.
    if (!(value >= -half && value < half))
    {
        Error = OutOfRangeInBits(WordSize, " Bit System");
        return "";
    }
    if (base == 10)
        return NormalText(value, *pN);
    if (value >= 0)
        return From_Base_10_To_TergetBase(value, base, pN, Error);
    // Rounding down keeps the remaining fraction non-negative: -5.5 splits into -6 and 0.5, whose
    // 8-bit pattern is 250 and 0.5.
    double whole = std::floor(value);
    // The step through a signed integer is needed because converting a negative double straight to
    // an unsigned type is undefined.
    auto pattern = static_cast<std::uint64_t>(static_cast<std::int64_t>(whole));
    return DigitText(false, Carried(pattern, value - whole, WordMask(WordSize)), base, *pN);
}

String BaseConverter::DoBooleanOperation(int op, const String& A, const String& B, int WordSize,
                                         String& Error)
{
    if (!Error.IsEmpty())
        return "";
    // op indexes TruthTables further down, so an unknown code must be stopped here.
    bool knownOperation = op >= BO_AND && op <= BO_NAND;
    if (!knownOperation || !IsValidWordSize(WordSize) || !IsBitText(A) || !IsBitText(B))
    {
        Error = InvalidInput;
        return "";
    }
    auto wordBits = [WordSize](const String& s)
    {
        // Zeros are stripped before padding, so a text longer than the word is fine if only
        // leading zeros make it so; a size above WordSize afterwards means too many significant
        // digits.
        std::u16string bits = s.GetStdString();
        bits.erase(0, bits.find_first_not_of(u'0'));
        if (bits.size() < static_cast<size_t>(WordSize))
            bits.insert(0, static_cast<size_t>(WordSize) - bits.size(), u'0');
        return bits;
    };
    std::u16string a = wordBits(A);
    std::u16string b = wordBits(B);
    if (a.size() > static_cast<size_t>(WordSize) || b.size() > static_cast<size_t>(WordSize))
    {
        Error = OutOfRangeInBits(WordSize, " Bit");
        return "";
    }
    std::u16string bits(a.size(), u'0');
    // Bit a counts 2 and bit b counts 1 in the table index: a = 1 and b = 0 read entry 2, which is
    // '1' for BO_XOR. BO_NOT has equal entries for both values of b, so it depends on A alone. The
    // result keeps the full word width.
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<char16_t>(TruthTables[op][(a[i] == u'1' ? 2 : 0) + (b[i] == u'1' ? 1 : 0)]);
    return String(bits);
}

String BaseConverter::Get_Complement(int kind, const String& S, int base, NumberFormatter* pN, String& Error)
{
    if (!Error.IsEmpty())
        return "";
    if (pN == nullptr || (kind != Complement_Rs && kind != Complement_R_MINUS_ONEs))
    {
        Error = InvalidInput;
        return "";
    }
    // Tested separately because IsAccepted lets a leading minus through.
    if (S.StartsWith("-", 0))
    {
        Error = NegativeNotAccepted;
        return "";
    }
    if (!IsAccepted(S, base, Error))
    {
        Error = NotAcceptedInBase(S, base);
        return "";
    }
    NumberText number = SignificantDigits(PartsOf(S));
    // Zero needs its own answer: its top digits plus one unit would carry out and give 1.
    if (kind == Complement_Rs && IsZero(number))
        return "0";
    NumberText complement = DiminishedComplement(number, base);
    if (kind == Complement_Rs)
        complement = WithLastPlaceUnitAdded(complement, base);
    // Evaluating the digits again drops leading zeros: in base 10 "95" becomes "04", then "05",
    // and comes back as 5.
    return PlainText(MagnitudeOf(complement, base), base, *pN);
}

String BaseConverter::Get_Nagative(const String& S, int base, int WordSize, NumberFormatter* pN,
                                   String& Error)
{
    if (!Error.IsEmpty())
        return "";
    if (pN == nullptr)
    {
        Error = InvalidInput;
        return "";
    }
    const String marker(CutOffMarker);
    // A cut-off text would fail IsAccepted because of its extra points, so the marker is taken off
    // for the calculation and put back at the end. A period in parentheses is not removed and is
    // refused.
    bool cutOff = S.EndsWith(marker);
    String digits = S;
    if (cutOff)
        S.SubString(0, S.GetLength() - marker.GetLength(), digits);
    if (!IsAccepted(digits, base, WordSize, Error))
    {
        // An empty Error means the digits or the base were refused; a range or word size message
        // is kept.
        if (Error.IsEmpty())
            Error = NotAcceptedInBase(S, base);
        return "";
    }
    String negative = base == 10 ? FlippedSign(digits) : TwosComplement(digits, base, WordSize, *pN, Error);
    // An empty result means TwosComplement refused the text, and no marker may be added to it.
    if (cutOff && !negative.IsEmpty())
        negative.Append(marker);
    return negative;
}
