#include "iMath.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

using Osp::Base::Double;
using Osp::Base::String;
using Osp::Base::Utility::Math;

namespace
{

const double EulerGamma = 0.5772156649015329;
const double SqrtTwoPi = 2.5066282746310007;
const double StirlingSplitPoint = 143.01608;
const double BigFactorialLimit = 10000000;
const int BigFactorialProgressStep = 10000;
// Multiples of pi (and odd multiples of pi/2) are recognised up to this many half turns; beyond it
// the remainder by pi is 0 for every double, so the test would say nothing.
const double ExactMultiplesOfPiLimit = 1073741824.0; // 2^30

// Rational approximation of Gamma on [2, 3], numerator and denominator, highest power first.
const double GammaP[] = {1.6011952247675185e-4,
                         1.1913514700658638e-3,
                         1.0421379756176158e-2,
                         4.763678004571372e-2,
                         2.0744822764843598e-1,
                         4.942148268014971e-1,
                         1.0};
const double GammaQ[] = {
    -2.3158187332412014e-5, 5.396055804933034e-4,   -4.456419138517973e-3, 1.1813978522206043e-2,
    3.5823639860549865e-2,  -2.3459179571824335e-1, 7.14304917030273e-2,   1.0};
// Stirling series correction, highest power first.
const double StirlingCoefficients[] = {7.873113957930937e-4, -2.2954996161337813e-4, -2.6813261780578124e-3,
                                       3.4722222160545866e-3, 8.333333333334822e-2};

// Works from the highest power down with one multiplication per step: {1, 2, 3} at x = 2 goes 1,
// 4, 11.
template <std::size_t N> double Horner(const double (&coefficients)[N], double x)
{
    double sum = coefficients[0];
    for (std::size_t i = 1; i < N; ++i)
        sum = sum * x + coefficients[i];
    return sum;
}

// The platform's pi, fetched once for the functions called per sample.
double TrigonometryPi()
{
    static const double pi = Math::GetPi();
    return pi;
}

// Reminder(AngleInRadian, pi) when the angle is small enough for it to mark the multiples of pi
// exactly; NaN otherwise (which equals nothing). Inside that range x / pi fits a 64-bit integer, so
// its floor is the truncation, lowered by one below zero.
double RemainderByPi(double AngleInRadian, double pi)
{
    if (!(std::fabs(AngleInRadian) < ExactMultiplesOfPiLimit * pi))
        return std::numeric_limits<double>::quiet_NaN();
    const double quotient = AngleInRadian / pi;
    double floor = static_cast<double>(static_cast<long long>(quotient));
    if (floor > quotient)
        floor -= 1.0;
    return AngleInRadian - floor * pi;
}

bool IsDigit(mchar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHighSurrogate(mchar c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

// The character at index as text, both halves when it is a surrogate pair.
String CharacterAt(const String& text, int index)
{
    String character(text[index]);
    // A high surrogate can be the last unit of a text, so the index is checked before its partner
    // is read.
    if (IsHighSurrogate(text[index]) && index + 1 < text.GetLength())
        character += text[index + 1];
    return character;
}

// The reason why the exponent starting with the 'E' at index is malformed, "" when it is well formed.
String CheckExponent(const String& number, int index, bool exponentSeen)
{
    if (index == 0)
        return "Exponential is Accepted Only after a Digit.";
    if (exponentSeen)
        return "More than One Exponential Found.";
    // This test has to precede the reads at index + 1 and index + 2. In "1E+" only one character
    // follows the E, so the part is incomplete.
    if (number.GetLength() - index - 1 < 2)
        return "Incomplete Exponential Part.";
    const mchar sign = number[index + 1];
    if (sign != u'+' && sign != u'-')
        return "+ or - Sign is Accepted After E.";
    if (!IsDigit(number[index + 2]))
        return String("Digit Not Found After E") + String(sign) + ".";
    return "";
}

// A double-double: hi + lo with |lo| within half a unit in the last place of hi.
struct DoubleDouble
{
    double hi = 1.0;
    double lo = 0.0;

    void MultiplyBy(double m)
    {
        const double product = hi * m;
        const double error = std::fma(hi, m, -product) + lo * m;
        Normalise(product, error);
    }

    void DivideBy(double d)
    {
        const double quotient = hi / d;
        const double remainder = std::fma(-quotient, d, hi);
        Normalise(quotient, (remainder + lo) / d);
    }

private:
    void Normalise(double value, double error)
    {
        if (std::isinf(value))
        {
            hi = value;
            lo = 0.0;
            return;
        }
        hi = value + error;
        lo = error - (hi - value);
    }
};

// The product of the count factors n - count + 1, ..., n, each divided by its place 1, 2, ... when
// divided is set: C(n, count) or P(n, count). Every partial product is a smaller C or P, so the
// product only grows and stops once it overflows; carried in double-double, it is rounded once.
double ProductOfQuotients(int n, int count, bool divided)
{
    DoubleDouble product;
    for (int i = 1; i <= count && std::isfinite(product.hi); ++i)
    {
        if (divided)
            product.DivideBy(i);
        product.MultiplyBy(n - count + i);
    }
    return product.hi;
}

// The mantissa written with 15 fraction digits, "E+" and the exponent.
String MantissaAndExponentText(double mantissa, long long exponent)
{
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, mantissa, std::chars_format::fixed, 15);
    // to_chars writes no terminating null, so the text is cut at written.ptr.
    return String((std::string(buffer, written.ptr) + "E+" + std::to_string(exponent)).c_str());
}

} // namespace

iMath::iMath() : Msg("") {}

// Applies Gamma(x + 1) = x * Gamma(x) until x lies in [2, 3), collecting the factors in z, and
// evaluates the rational approximation there. For x = 5 the first loop takes z through 4, 12 and
// 24 and leaves x = 2, so 24 is returned directly. The caller's variable changes on this path,
// which is why Get_Factorial passes a local.
double iMath::Gamma(double& x) const
{
    const double pi = Math::GetPi();
    const double q = std::fabs(x);
    if (q > 33.0)
    {
        if (x >= 0.0)
            return GammaStirF(x);
        // Below -33 the reflection formula derives the result from Gamma(q). The sine needs only
        // the distance z to the nearest whole number, which keeps its argument small: q = 33.75
        // gives p = 33 and z = -0.25. The sign of z is dropped by fabs, and the parity of p
        // supplies the sign of the result.
        const double p = std::floor(q);
        double z = q - p;
        if (z > 0.5)
            z = q - (p + 1.0);
        const double s = std::sin(pi * z);
        // The parity of p, tested in doubles: p can be far beyond the range of int.
        const double sign = std::fmod(p, 2.0) != 0.0 ? 1.0 : -1.0;
        return sign * pi / (GammaStirF(q) * std::fabs(s * q));
    }
    double z = 1.0;
    while (x >= 3.0)
    {
        x -= 1.0;
        z *= x;
    }
    while (x < 0.0)
    {
        // This close to the pole at 0, Gamma(x) is taken as 1 / (x * (1 + EulerGamma * x)); z
        // still carries the factors gathered so far.
        if (x > -1e-9)
            return z / ((1.0 + EulerGamma * x) * x);
        z /= x;
        x += 1.0;
    }
    while (x < 2.0)
    {
        if (x < 1e-9)
            return z / ((1.0 + EulerGamma * x) * x);
        z /= x;
        x += 1.0;
    }
    if (x == 2.0)
        return z;
    x -= 2.0;
    return z * Horner(GammaP, x) / Horner(GammaQ, x);
}

double iMath::GammaStirF(double X) const
{
    double w = 1.0 / X;
    w = 1.0 + w * Horner(StirlingCoefficients, w);
    const double y = std::exp(X);
    if (std::isinf(y)) // Gamma(X) is far beyond the double range long before e^X is
        return std::numeric_limits<double>::infinity();
    if (X > StirlingSplitPoint)
    {
        const double v = std::pow(X, 0.5 * X - 0.25);
        return (v / y) * v * SqrtTwoPi * w;
    }
    return (std::pow(X, X - 0.5) / y) * SqrtTwoPi * w;
}

// Accepts fractions too, since num! is Gamma(num + 1): 3 becomes the argument 4 and gives 6. A
// negative num leaves Result untouched. An empty message does not promise a finite Result, because
// 171! already exceeds the double range.
String iMath::Get_Factorial(double num, double& Result)
{
    Msg = "";
    if (num < 0.0)
    {
        Msg = "Invalid Input!";
        return Msg;
    }
    double argument = num + 1.0;
    Result = Gamma(argument);
    return Msg;
}

String iMath::Get_nCr(int n, int r, double& Result)
{
    if (IsArrangementValid(n, r))
        Result = ProductOfQuotients(n, std::min(r, n - r), true);
    return Msg;
}

String iMath::Get_nPr(int n, int r, double& Result)
{
    if (IsArrangementValid(n, r))
        Result = ProductOfQuotients(n, r, false);
    return Msg;
}

bool iMath::IsArrangementValid(int n, int r)
{
    Msg = "";
    if (n < r || n < 0 || r < 0)
    {
        Msg = "Invalid Input!";
        return false;
    }
    return true;
}

// Tries the double result first, so a fraction is accepted while its factorial is finite; the
// whole-number rule guards only the multiplication loop. On failure the text is left as it was.
String iMath::Get_BigFactorial(double value, String& text, ProgressIndicator& progress)
{
    if (value > BigFactorialLimit)
        return "Out of Range!";
    double factorial = 0.0;
    const String message = Get_Factorial(value, factorial);
    if (!message.IsEmpty())
        return message;
    if (std::isfinite(factorial))
    {
        text = Double::ToString(factorial);
        return "";
    }
    // Beyond 170! the double overflows: the mantissa and exponent are worked out factor by factor.
    if (IsDecimal(value))
        return "Only Whole Number Accepted!";
    const int n = static_cast<int>(value);
    progress.SetRange(1, n);
    double mantissa = 1.0;
    long long exponent = 0;
    for (int k = 1; k <= n; ++k)
    {
        // After each factor the mantissa returns to one digit before the point, and the removed
        // power of ten moves to the exponent. At k = 4, 24 becomes 2.4 with exponent 1; at k = 5,
        // 12 becomes 1.2 with exponent 2, which is 120.
        mantissa *= k;
        const double digits = std::floor(std::log10(mantissa));
        mantissa /= std::pow(10.0, digits);
        exponent += static_cast<long long>(digits);
        if (k % BigFactorialProgressStep == 0)
        {
            progress.SetValue(k);
            progress.Redraw();
        }
    }
    // The loop reports only multiples of the step, so the end of the range is shown here.
    progress.SetValue(n);
    progress.Redraw();
    text = MantissaAndExponentText(mantissa, exponent);
    return "";
}

double iMath::Get_CubeRoot(double x) const
{
    if (x == 0.0 || !std::isfinite(x))
        return x;
    // x = m * 2^(3k) with |m| in [0.5, 4): the correction below can neither overflow nor underflow.
    int exponent = 0;
    const double fraction = std::frexp(x, &exponent);
    const int third = (exponent >= 0 ? exponent : exponent - 2) / 3;
    const double m = std::ldexp(fraction, exponent - 3 * third);
    // One Newton step from the library's root, with the residual m - y^3 carried in double-double.
    const double y = std::cbrt(m);
    const double square = y * y;
    const double squareError = std::fma(y, y, -square);
    const double cube = square * y;
    const double cubeError = std::fma(square, y, -cube) + squareError * y;
    const double residual = (m - cube) - cubeError;
    return std::ldexp(y + residual / (3.0 * square), third);
}

double iMath::Get_Root(double a, double b) const
{
    if (a < 0.0 && std::fabs(std::fmod(b, 2.0)) == 1.0)
        return -std::pow(-a, 1.0 / b);
    return std::pow(a, 1.0 / b);
}

double iMath::Do_DegreeToRadian(const double& deg) const
{
    return (Math::GetPi() / 180.0) * deg;
}

double iMath::Do_RadianToGrade(const double& rad) const
{
    return (200.0 / Math::GetPi()) * rad;
}

double iMath::Do_GradeToDegree(const double& grd) const
{
    return grd * 0.9;
}

double iMath::Get_SIN(double AngleInRadian) const
{
    if (RemainderByPi(AngleInRadian, TrigonometryPi()) == 0.0)
        return 0.0;
    return std::sin(AngleInRadian);
}

double iMath::Get_COS(double AngleInRadian) const
{
    const double pi = TrigonometryPi();
    if (RemainderByPi(AngleInRadian, pi) == pi / 2.0)
        return 0.0;
    return std::cos(AngleInRadian);
}

double iMath::Get_TAN(double AngleInRadian) const
{
    const double pi = TrigonometryPi();
    const double remainder = RemainderByPi(AngleInRadian, pi);
    if (remainder == pi / 2.0)
        return std::numeric_limits<double>::infinity();
    if (remainder == 0.0)
        return 0.0;
    return std::tan(AngleInRadian);
}

// NaN counts as having a fraction, since it is unequal to itself; Get_BigFactorial therefore
// rejects it.
bool iMath::IsDecimal(double D) const
{
    return D != std::floor(D);
}

// Euclid's algorithm: 18 and 12 leave 6, then 12 and 6 leave 0, so the result is 6. A zero
// argument gives 0, and Get_LCM relies on that.
std::uint32_t iMath::Get_GCD(std::uint32_t n1, std::uint32_t n2) const
{
    if (n1 == 0 || n2 == 0)
        return 0;
    std::uint32_t a = n1 > n2 ? n1 : n2;
    std::uint32_t b = n1 > n2 ? n2 : n1;
    while (b != 0)
    {
        const std::uint32_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

std::uint32_t iMath::Get_LCM(std::uint32_t n1, std::uint32_t n2) const
{
    const std::uint32_t g = Get_GCD(n1, n2);
    if (g == 0) // a zero argument: no division by zero
        return 0;
    // Dividing by g first avoids the larger product n1 * n2: 12 and 18 give 6 * 2 * 3 = 36.
    return g * (n1 / g) * (n2 / g);
}

// Scales by the larger magnitude so that no large value is squared: 3 and 4 give 4 * sqrt(0.75 *
// 0.75 + 1) = 5.
double iMath::Hypot(double a, double b) const
{
    if (std::fabs(a) > std::fabs(b))
    {
        const double ratio = b / a;
        return std::fabs(a) * std::sqrt(ratio * ratio + 1.0);
    }
    // Here a is no larger than b in magnitude, so both are zero and the division below would be 0
    // / 0.
    if (b == 0.0)
        return 0.0;
    const double ratio = a / b;
    return std::fabs(b) * std::sqrt(ratio * ratio + 1.0);
}

double iMath::Max(double a, double b) const
{
    return a > b ? a : b;
}

double iMath::Min(double a, double b) const
{
    return a > b ? b : a;
}

// Rounding down makes -7 and 3 give -7 + 9 = 2, where std::fmod would give -1.
double iMath::Reminder(double a, double b) const
{
    return a - std::floor(a / b) * b;
}

bool iMath::IsDecimalNumber(const String& ValueToCheck, String& Error) const
{
    if (ValueToCheck.IsEmpty())
    {
        Error = "No Digit Found.";
        return false;
    }
    String number = ValueToCheck;
    if (number[0] == u'+' || number[0] == u'-')
        number.Remove(0, 1);
    if (!number.IsEmpty() && number[0] == u'.')
        number.Insert(u'0', 0);

    bool pointSeen = false;
    bool exponentSeen = false;
    for (int i = 0; i < number.GetLength(); ++i)
    {
        const mchar c = number[i];
        if (c == u'.')
        {
            if (exponentSeen)
                Error = "Point Not Accepted in Exponential Part.";
            else if (pointSeen)
                Error = "More than One Point Found.";
            else
            {
                pointSeen = true;
                continue;
            }
            return false;
        }
        if (c == u'E')
        {
            const String reason = CheckExponent(number, i, exponentSeen);
            if (!reason.IsEmpty())
            {
                Error = reason;
                return false;
            }
            exponentSeen = true;
            // CheckExponent has already verified the sign and the first digit, so both are
            // skipped; further exponent digits go through the loop. Only a capital E is
            // recognised.
            i += 2;
            continue;
        }
        if (!IsDigit(c))
        {
            Error = CharacterAt(number, i) + " is Not A Digit.";
            return false;
        }
    }
    return true;
}

bool iMath::IsNumber(const String& ValueToCheck) const
{
    double value = 0.0;
    if (Double::Parse(ValueToCheck, value) == E_SUCCESS)
        return true;
    AppLogDebug("don't count this exception...");
    return false;
}

// An empty text passes, because there is no character to reject.
bool iMath::IsBooleanNumber(const String& s) const
{
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] != u'0' && s[i] != u'1')
            return false;
    return true;
}
