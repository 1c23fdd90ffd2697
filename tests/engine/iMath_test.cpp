/*
 * Checks the iMath engine mostly through tables of cases: a loop calls one method for each row and
 * compares the outcome with the expected double, text or message. ExpectValue and SameValue do the
 * comparing of doubles, exactly unless a row or call gives a relative tolerance. Methods that
 * report errors are checked on the returned message and, for factorials, combinations and
 * permutations, on the Msg member too, while out parameters start with marker values that show
 * whether a call wrote to them. RecordingProgress stands in for the progress display of the long
 * factorial, and LoggedBy captures what a call writes to the log.
 */
#include "iMath.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using Osp::Base::String;

namespace
{

// Many rows use this double with tolerance 0, so their expected values depend on its exact bits
// and not on the mathematical pi.
const double Pi = Osp::Base::Utility::Math::GetPi();
const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Same value: exact when tolerance is 0, else within a relative tolerance; NaN matches NaN.
bool SameValue(double expected, double observed, double relativeTolerance)
{
    // NaN compares unequal even to itself, so it is settled before the other comparisons; NaN on
    // one side only is a mismatch.
    if (std::isnan(expected) || std::isnan(observed))
        return std::isnan(expected) && std::isnan(observed);
    // An infinite expectation has to be compared with ==, because infinity minus infinity is NaN
    // and the tolerance test below would then fail for equal values. Zero and negative zero count
    // as equal here.
    if (relativeTolerance == 0.0 || std::isinf(expected))
        return expected == observed;
    // The allowed difference grows with the expected value: 2.63e35 with tolerance 1e-14 may be
    // off by about 2.6e21. With an expected value of 0 the allowance is 0 whatever the tolerance.
    return std::fabs(observed - expected) <= relativeTolerance * std::fabs(expected);
}

// Uses a non-fatal expectation, so a failing row does not stop the loop and the remaining rows are
// still checked. The text in what is the only thing that tells which row failed.
void ExpectValue(const std::string& what, double expected, double observed, double relativeTolerance = 0.0)
{
    EXPECT_TRUE(SameValue(expected, observed, relativeTolerance))
        << what << ": expected " << testing::PrintToString(expected) << ", observed "
        << testing::PrintToString(observed);
}

// Records what the long factorial reports about its progress.
class RecordingProgress : public iMath::ProgressIndicator
{
public:
    void SetRange(int minValue, int maxValue) override
    {
        // Keeps only the latest range, so a second call would overwrite the first.
        rangeMin = minValue;
        rangeMax = maxValue;
    }
    // Keeps every value in call order, which lets a test compare the whole sequence and also prove
    // that nothing was reported.
    void SetValue(int value) override { values.push_back(value); }
    void Redraw() override { ++redraws; }

    // Starts at 0 while the progress test expects 1, so a SetRange that is never called is
    // noticed.
    int rangeMin = 0;
    int rangeMax = 0;
    std::vector<int> values;
    int redraws = 0;
};

} // namespace

// factorial
TEST(iMathTest, FactorialValues)
{
    struct Case
    {
        double num;
        double expected;
        double tolerance;
    };
    // 20! still fits a double exactly, and 0.5! is Gamma(1.5), which is sqrt(pi)/2 or about 0.886.
    // 170! at about 7.26e306 is the last whole factorial below the largest double, about 1.8e308;
    // 171! would be about 1.24e309 and so must come out as infinity, with no error message.
    const Case cases[] = {
        {0, 1, 0},
        {1, 1, 0},
        {5, 120, 0},
        {10, 3628800, 0},
        {20, 2432902008176640000.0, 0},
        {0.5, std::sqrt(Pi) / 2, 1e-15},
        {32, 2.631308369336935e35, 1e-14},
        {33, 8.683317618811886e36, 1e-13},
        {100, 9.332621544394415e157, 1e-13},
        {170, 7.257415615308e306, 1e-12},
        {171, Inf, 0},
        {708, Inf, 0},
        // e^x overflows in Stirling's formula from 709.78 on: the factorial stays +infinity
        {709, Inf, 0},
        {1000, Inf, 0},
        {1e6, Inf, 0},
        {1e300, Inf, 0},
        {Inf, Inf, 0},
    };
    for (const Case& c : cases)
    {
        // A new engine for each row keeps the message of one row from reaching the next.
        iMath iM;
        // No row expects -7, so a result that was never written shows up as a failure.
        double result = -7;
        const String message = iM.Get_Factorial(c.num, result);
        const std::string what = testing::PrintToString(c.num) + "!";
        EXPECT_EQ(String(""), message) << what;
        EXPECT_EQ(String(""), iM.Msg) << what;
        ExpectValue(what, c.expected, result, c.tolerance);
    }
}

TEST(iMathTest, FactorialOfNegativeIsInvalidAndLeavesResult)
{
    // Every negative number is refused, even -0.5, for which the gamma function would have a
    // finite value, sqrt(pi).
    for (double num : {-1.0, -0.5, -1e300, -Inf})
    {
        iMath iM;
        double result = 42;
        EXPECT_EQ(String("Invalid Input!"), iM.Get_Factorial(num, result)) << num;
        EXPECT_EQ(String("Invalid Input!"), iM.Msg) << num;
        EXPECT_EQ(42, result) << num;
    }
}

TEST(iMathTest, FactorialClearsAnEarlierMessage)
{
    iMath iM;
    double result = 0;
    // Leaves "Invalid Input!" in Msg, which the valid call that follows must replace with an empty
    // message.
    iM.Get_Factorial(-1, result);
    EXPECT_EQ(String(""), iM.Get_Factorial(3, result));
    EXPECT_EQ(String(""), iM.Msg);
    EXPECT_EQ(6, result);
}

// gamma
TEST(iMathTest, GammaValuesAndReducedArgument)
{
    struct Case
    {
        double x;
        double expected;
        double tolerance;
        // Gamma takes its argument by reference and may change it; this is the value expected to
        // be left in the caller's variable.
        double reducedX;
    };
    // Small arguments are brought down or up by the recurrence: Gamma(5.5) is 4.5 * 3.5 * 2.5 *
    // 1.5 * 0.5 * sqrt(pi), about 52.34, and leaves 0.5 behind, as does -2.5 from the other side.
    // Arguments such as 34, -34 and -40.5 stay as they were. At the poles 0 gives plus infinity,
    // -1 and -34 give minus infinity and -1e300 gives NaN, while at -1000.5 the true value is too
    // small for a double and becomes 0.
    const Case cases[] = {
        {4, 6, 0, 2},
        {5.5, 52.34277778455352, 1e-15, 0.5},
        {0.5, std::sqrt(Pi), 1e-15, 0.5},
        {-2.5, -0.9453087204829417, 1e-15, 0.5},
        {2.5, 1.329340388179137, 1e-15, 0.5},
        {-40.5, -6.0316608221785065e-49, 1e-12, -40.5},
        {34, 8.683317618811886e36, 1e-13, 34},
        {0, Inf, 0, 0},
        {-1, -Inf, 0, 0},
        {-34, -Inf, 0, -34},
        {-1e300, NaN, 0, -1e300},
        {172, Inf, 0, 172},
        {1000, Inf, 0, 1000},
        {-1000.5, 0, 0, -1000.5},
        {NaN, NaN, 0, NaN},
    };
    for (const Case& c : cases)
    {
        const iMath iM;
        // A changeable copy is needed because the row is const and Gamma writes to its argument.
        double x = c.x;
        const std::string what = "Gamma(" + testing::PrintToString(c.x) + ")";
        ExpectValue(what, c.expected, iM.Gamma(x), c.tolerance);
        // Reads x in a statement of its own, after the call above has finished changing it.
        ExpectValue(what + " reduced argument", c.reducedX, x);
    }
}

// combinations and permutations
TEST(iMathTest, CombinationsAndPermutations)
{
    // The two results overflow independently: 1000 over 998 is 1000 * 999 / 2 = 499500, while the
    // permutation 1000!/2! is infinite. The limit for nCr lies between the rows 1029, 514 at about
    // 1.43e308 and 1030, 515, which is twice that and exceeds the largest double. With n =
    // 2147483647 and r = 2 the product n * (n - 1) is about 4.6e18, so it cannot be formed in
    // 32-bit integers.
    struct Case
    {
        int n;
        int r;
        double nCr;
        double nPr;
    };
    // the doubles nearest to the exact values
    const Case cases[] = {
        {5, 2, 10, 20},
        {5, 0, 1, 1},
        {5, 5, 1, 120},
        {0, 0, 1, 1},
        {10, 3, 120, 720},
        {52, 5, 2598960, 311875200},
        {20, 20, 1, 2432902008176640000.0},
        {60, 30, 1.1826458156486142e+17, 3.1370018474571624e+49},
        {100, 50, 1.008913445455642e+29, 3.068518756254966e+93},
        {170, 85, 9.144841845131556e+49, 2.5761971587279526e+178},
        {170, 170, 1, 7.257415615307999e+306},
        // beyond 170! the factorials overflow, the quotients do not
        {171, 1, 171, 171},
        {172, 1, 172, 172},
        {171, 171, 1, Inf},
        {1000, 2, 499500, 999000},
        {1000, 998, 499500, Inf},
        {1000, 500, 2.7028824094543655e+299, Inf},
        {1029, 514, 1.429820686498904e+308, Inf},
        {1030, 515, Inf, Inf},
        {2147483647, 2, 2.3058430059924685e+18, 4.611686011984937e+18},
        {2147483647, 2147483646, 2147483647, Inf},
        {2147483647, 1073741823, Inf, Inf},
    };
    for (const Case& c : cases)
    {
        iMath iM;
        // Both calls write to this variable, so the nCr value must be checked before nPr replaces
        // it.
        double result = -7;
        const std::string what = std::to_string(c.n) + ", " + std::to_string(c.r);
        EXPECT_EQ(String(""), iM.Get_nCr(c.n, c.r, result)) << what;
        ExpectValue("nCr " + what, c.nCr, result);
        EXPECT_EQ(String(""), iM.Get_nPr(c.n, c.r, result)) << what;
        ExpectValue("nPr " + what, c.nPr, result);
    }
}

TEST(iMathTest, InvalidCombinationsLeaveResult)
{
    // Covers r above n, a negative n and a negative r. In the last pair both are negative but r is
    // below n, so a check of r > n alone would let it through.
    const int cases[][2] = {{2, 5}, {-1, 0}, {3, -1}, {-3, -5}};
    for (const auto& c : cases)
    {
        iMath iM;
        double result = 42;
        EXPECT_EQ(String("Invalid Input!"), iM.Get_nCr(c[0], c[1], result)) << c[0] << " C " << c[1];
        EXPECT_EQ(String("Invalid Input!"), iM.Msg);
        EXPECT_EQ(String("Invalid Input!"), iM.Get_nPr(c[0], c[1], result)) << c[0] << " P " << c[1];
        EXPECT_EQ(String("Invalid Input!"), iM.Msg);
        // Checked once after both calls, since neither of them may write to the result when it
        // refuses the input.
        EXPECT_EQ(42, result);
    }
}

// angle conversions
TEST(iMathTest, AngleConversions)
{
    // No tolerance is passed, so each conversion must hit the expected double exactly. A half turn
    // is 180 degrees, pi radians or 200 grads.
    const iMath iM;
    ExpectValue("180 deg in rad", Pi, iM.Do_DegreeToRadian(180));
    ExpectValue("-90 deg in rad", -Pi / 2, iM.Do_DegreeToRadian(-90));
    ExpectValue("pi rad in grad", 200, iM.Do_RadianToGrade(Pi));
    ExpectValue("200 grad in deg", 180, iM.Do_GradeToDegree(200));
    ExpectValue("100 grad in deg", 90, iM.Do_GradeToDegree(100));
}

// trigonometry in degrees, converted as the engine does
TEST(iMathTest, TrigonometryOfDegrees)
{
    struct Case
    {
        const char* function;
        double degrees;
        double expected;
    };
    // Multiples of 90 degrees must give exact zeros, ones and infinities, although pi as a double
    // is slightly off and the library's sine of it is about 1.2e-16. Other angles are not tidied
    // up: sin 30 stays 0.49999999999999994 and tan 45 stays 0.9999999999999999. The tangent's
    // poles are plus infinity on both sides, at -90 as well as at 90.
    const Case cases[] = {
        {"sin", 30, 0.49999999999999994},
        {"sin", 90, 1},
        {"sin", 180, 0},
        {"sin", -180, 0},
        {"sin", 360, 0},
        {"sin", 0, 0},
        {"cos", 90, 0},
        {"cos", 270, 0},
        {"cos", -90, 0},
        {"cos", -270, 0},
        {"cos", -450, 0},
        {"cos", 0, 1},
        {"cos", 180, -1},
        {"tan", 90, Inf},
        {"tan", 270, Inf},
        {"tan", 450, Inf},
        {"tan", 180, 0},
        {"tan", -180, 0},
        {"tan", 45, 0.9999999999999999},
        {"tan", -90, Inf},
        {"tan", -270, Inf},
    };
    const iMath iM;
    for (const Case& c : cases)
    {
        const double radians = iM.Do_DegreeToRadian(c.degrees);
        // Made a std::string so that the == below compares characters and not pointers.
        const std::string function = c.function;
        // Any name other than sin and cos falls through to the tangent, so a mistyped name in the
        // table would test the wrong function.
        const double observed = function == "sin"   ? iM.Get_SIN(radians)
                                : function == "cos" ? iM.Get_COS(radians)
                                                    : iM.Get_TAN(radians);
        ExpectValue(function + " " + testing::PrintToString(c.degrees) + " deg", c.expected, observed);
    }
}

// trigonometry of radians
TEST(iMathTest, TrigonometryOfRadians)
{
    const iMath iM;
    ExpectValue("sin pi", 0, iM.Get_SIN(Pi));
    ExpectValue("sin -pi", 0, iM.Get_SIN(-Pi));
    // An argument that is no multiple of pi/2 must pass through with exactly the library's value.
    ExpectValue("sin 1", std::sin(1.0), iM.Get_SIN(1));
    ExpectValue("cos pi/2", 0, iM.Get_COS(Pi / 2));
    ExpectValue("cos -pi/2", 0, iM.Get_COS(-Pi / 2));
    // The pole has no sign of its own: minus and plus pi/2 both give plus infinity.
    ExpectValue("tan -pi/2", Inf, iM.Get_TAN(-Pi / 2));
    ExpectValue("tan pi/2", Inf, iM.Get_TAN(Pi / 2));
    ExpectValue("tan pi", 0, iM.Get_TAN(Pi));
    // NaN and infinite arguments must end as NaN and must not be mistaken for a multiple of pi.
    ExpectValue("sin NaN", NaN, iM.Get_SIN(NaN));
    ExpectValue("cos inf", NaN, iM.Get_COS(Inf));
    ExpectValue("tan inf", NaN, iM.Get_TAN(Inf));
}

// Multiples of pi typed by a user keep their exact zeros while the remainder by pi can tell them;
// beyond that every argument gets the library's value (the remainder of a huge double is always 0).
TEST(iMathTest, TrigonometryOfLargeRadians)
{
    struct Case
    {
        const char* function;
        double radians;
        double expected;
        double tolerance;
    };
    const double twoTo30 = 1073741824.0;
    // The rows (2^30 - 1) * Pi and 2^30 * Pi sit on either side of the switch from exact zeros to
    // library values. In the last row the product is exact, being a multiplication by a power of
    // two, so the double's error against pi, about 1.22e-16, is simply scaled by 2^32 and gives a
    // sine of about -5.26e-07.
    const Case cases[] = {
        // the true values of huge arguments
        {"sin", 1e22, -0.8522008497671888, 1e-15},
        {"sin", 1e15, 0.8582727931702359, 1e-15},
        {"sin", -1e300, 0.8178819121159085, 1e-15},
        {"cos", 1e22, 0.5232147853951389, 1e-15},
        {"tan", 1e22, -1.628778225606898, 1e-15},
        {"tan", 1e300, 1.4214488238747244, 1e-15},
        // multiples of pi below 2^30 half turns are exact zeros, also when negative
        {"sin", 1e6 * Pi, 0, 0},
        {"sin", -123456789 * Pi, 0, 0},
        {"sin", (twoTo30 - 1) * Pi, 0, 0},
        {"tan", 1e9 * Pi, 0, 0},
        {"tan", -1e9 * Pi, 0, 0},
        {"cos", 3 * Pi / 2, 0, 0},
        {"cos", -3 * Pi / 2, 0, 0},
        {"tan", -5 * Pi / 2, Inf, 0},
        // from 2^30 half turns on, the library's sine of the double
        {"sin", twoTo30 * Pi, std::sin(twoTo30 * Pi), 0},
        {"sin", 4 * twoTo30 * Pi, -5.25981795148872e-07, 1e-12},
    };
    const iMath iM;
    for (const Case& c : cases)
    {
        const std::string function = c.function;
        const double observed = function == "sin"   ? iM.Get_SIN(c.radians)
                                : function == "cos" ? iM.Get_COS(c.radians)
                                                    : iM.Get_TAN(c.radians);
        ExpectValue(function + " " + testing::PrintToString(c.radians), c.expected, observed, c.tolerance);
    }
}

// small helpers
TEST(iMathTest, Reminder)
{
    // The remainder takes the sign of the divisor, unlike std::fmod: -1 by 3 gives 2, and 7 by -4
    // gives 7 - (-4) * (-2) = -1. A divisor of 0 gives NaN.
    const double cases[][3] = {
        {-1, 3, 2}, {7, 4, 3}, {7, -4, -1}, {5.5, 2, 1.5}, {-7, -4, -3}, {6, 3, 0}, {1, 0, NaN},
    };
    const iMath iM;
    for (const auto& c : cases)
        ExpectValue("Reminder(" + testing::PrintToString(c[0]) + ", " + testing::PrintToString(c[1]) + ")",
                    c[2], iM.Reminder(c[0], c[1]));
}

TEST(iMathTest, IsDecimal)
{
    const iMath iM;
    EXPECT_TRUE(iM.IsDecimal(2.5));
    EXPECT_TRUE(iM.IsDecimal(-0.1));
    // NaN counts as having a fraction, which agrees with the long factorial answering NaN with
    // "Only Whole Number Accepted!".
    EXPECT_TRUE(iM.IsDecimal(NaN));
    EXPECT_FALSE(iM.IsDecimal(3));
    EXPECT_FALSE(iM.IsDecimal(-3));
    // Doubles this large have no fraction bits left, so they are whole; the check must also work
    // far beyond the range of any integer type.
    EXPECT_FALSE(iM.IsDecimal(1e300));
}

TEST(iMathTest, GcdAndLcm)
{
    struct Case
    {
        std::uint32_t n1;
        std::uint32_t n2;
        std::uint32_t gcd;
        std::uint32_t lcm;
    };
    // A zero operand makes both results 0, so the GCD of 0 and 5 is 0 and not 5. For 4294967295
    // and 3 the product would wrap if it were formed before dividing by the GCD; dividing first
    // gives the right 4294967295. For 65537 and 65539 the LCM itself, 4295229443, is too large,
    // and 262147 is what remains after taking off 2^32.
    const Case cases[] = {
        {12, 18, 6, 36},
        {18, 12, 6, 36},
        {4, 6, 2, 12},
        {17, 5, 1, 85},
        {7, 7, 7, 7},
        {0, 5, 0, 0},
        {5, 0, 0, 0},
        {0, 0, 0, 0},
        {4294967295u, 3, 3, 4294967295u},
        {65537, 65539, 1, 262147}, // the product wraps in 32 bits
    };
    const iMath iM;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.gcd, iM.Get_GCD(c.n1, c.n2)) << "GCD(" << c.n1 << ", " << c.n2 << ")";
        EXPECT_EQ(c.lcm, iM.Get_LCM(c.n1, c.n2)) << "LCM(" << c.n1 << ", " << c.n2 << ")";
    }
}

TEST(iMathTest, HypotMaxMin)
{
    const iMath iM;
    ExpectValue("Hypot(3, 4)", 5, iM.Hypot(3, 4));
    ExpectValue("Hypot(-4, 3)", 5, iM.Hypot(-4, 3));
    ExpectValue("Hypot(0, -2)", 2, iM.Hypot(0, -2));
    ExpectValue("Hypot(0, 0)", 0, iM.Hypot(0, 0));
    // Squaring 1e200 directly would overflow to infinity, so the method has to reach the result
    // without forming the plain squares.
    ExpectValue("Hypot(1e200, 1e200)", std::sqrt(2.0) * 1e200, iM.Hypot(1e200, 1e200), 1e-15);
    ExpectValue("Max(1, 2)", 2, iM.Max(1, 2));
    ExpectValue("Max(2, 1)", 2, iM.Max(2, 1));
    // Comparisons with NaN are false, so the outcome depends on the argument order: Max gives its
    // second argument here, whereas Min keeps its first, be it NaN or 1. Replacing Min by
    // std::fmin would break the NaN, 1 row.
    ExpectValue("Max(NaN, 1)", 1, iM.Max(NaN, 1));
    ExpectValue("Min(1, 2)", 1, iM.Min(1, 2));
    ExpectValue("Min(2, 1)", 1, iM.Min(2, 1));
    ExpectValue("Min(NaN, 1)", NaN, iM.Min(NaN, 1));
    ExpectValue("Min(1, NaN)", 1, iM.Min(1, NaN));
}

// long factorial
TEST(iMathTest, BigFactorialOfFiniteValues)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {{0, "1"}, {5, "120"}, {3, "6"}, {20, "2432902008176640000"}};
    for (const auto& c : cases)
    {
        iMath iM;
        RecordingProgress progress;
        String text;
        EXPECT_EQ(String(""), iM.Get_BigFactorial(c.value, text, progress)) << c.value;
        EXPECT_EQ(String(c.text), text) << c.value;
        // Factorials this small are written as plain digits without any progress being reported.
        EXPECT_TRUE(progress.values.empty());
    }
}

TEST(iMathTest, BigFactorialAsMantissaAndExponent)
{
    // These factorials exceed the largest double, so they come as a mantissa and a power of ten.
    // The prefix is shorter than the 15 fraction digits of the text, which leaves the last digits
    // free to differ by rounding.
    const struct
    {
        double value;
        const char* mantissaPrefix;
        const char* exponent;
    } cases[] = {
        {171, "1.2410180702176", "E+309"},
        {709, "1.0419746964397", "E+1715"},
        {1000, "4.0238726007709", "E+2567"},
        {10000000, "1.2024234005", "E+65657059"},
    };
    for (const auto& c : cases)
    {
        iMath iM;
        RecordingProgress progress;
        String text;
        EXPECT_EQ(String(""), iM.Get_BigFactorial(c.value, text, progress)) << c.value;
        const std::string observed = text.ToUtf8();
        const std::string prefix = c.mantissaPrefix;
        const std::string exponent = c.exponent;
        EXPECT_EQ(prefix, observed.substr(0, prefix.size())) << observed;
        // 17 stands for one digit, the point and 15 fraction digits; for 171! the five characters
        // of E+309 bring the text to 22.
        EXPECT_EQ(17 + exponent.size(), observed.size()) << observed << " (15 fraction digits)";
        // Without std::min a text shorter than the exponent would make the unsigned subtraction
        // wrap and substr throw, ending the test instead of reporting a mismatch.
        EXPECT_EQ(exponent, observed.substr(observed.size() - std::min(observed.size(), exponent.size())))
            << observed;
    }
}

TEST(iMathTest, BigFactorialReportsProgress)
{
    iMath iM;
    RecordingProgress progress;
    String text;
    EXPECT_EQ(String(""), iM.Get_BigFactorial(25000, text, progress));
    EXPECT_EQ(1, progress.rangeMin);
    EXPECT_EQ(25000, progress.rangeMax);
    // Progress comes at each multiple of 10000 and once more at the end, so 25000 yields three
    // values, with one redraw for each.
    EXPECT_EQ((std::vector<int>{10000, 20000, 25000}), progress.values);
    EXPECT_EQ(3, progress.redraws);
}

TEST(iMathTest, BigFactorialRejectsAndKeepsText)
{
    // 10000000 is accepted by the table of mantissas above, which makes 10000001 the first whole
    // number refused. The infinities are judged by sign and size, not as fractions. NaN is neither
    // below zero nor above the limit and ends with the whole-number message.
    const struct
    {
        double value;
        const char* message;
    } cases[] = {
        {10000001, "Out of Range!"},
        {Inf, "Out of Range!"},
        {-1, "Invalid Input!"},
        {-Inf, "Invalid Input!"},
        {200.5, "Only Whole Number Accepted!"},
        {NaN, "Only Whole Number Accepted!"},
    };
    for (const auto& c : cases)
    {
        iMath iM;
        RecordingProgress progress;
        String text("kept");
        EXPECT_EQ(String(c.message), iM.Get_BigFactorial(c.value, text, progress)) << c.value;
        EXPECT_EQ(String("kept"), text) << c.value;
        // A refusal must come before any work starts, so no progress may have been reported.
        EXPECT_TRUE(progress.values.empty()) << c.value;
    }
}

// decimal number texts
TEST(iMathTest, IsDecimalNumber)
{
    // Only a capital E with a sign after it is accepted. Completeness is judged before the sign:
    // 1E5 has a single character after E and is called incomplete, while 1E55 has two and is told
    // that a sign is missing. A lone sign passes, since a text still being typed may end there
    // without an error. The last two rows use characters of two and four UTF-8 bytes, which the
    // message must quote whole.
    const struct
    {
        const char* text;
        bool accepted;
        const char* error;
    } cases[] = {
        {"7", true, ""},
        {"-.5", true, ""},
        {"+12", true, ""},
        {"12.5E-3", true, ""},
        {"1E+5", true, ""},
        {"0.E+12", true, ""},
        {"5.", true, ""},
        {"+", true, ""},
        {"", false, "No Digit Found."},
        {"1.2.3", false, "More than One Point Found."},
        {"-1.2.", false, "More than One Point Found."},
        {"E5", false, "Exponential is Accepted Only after a Digit."},
        {"-E+5", false, "Exponential is Accepted Only after a Digit."},
        {"1E55", false, "+ or - Sign is Accepted After E."},
        {"1E5", false, "Incomplete Exponential Part."},
        {"1E+", false, "Incomplete Exponential Part."},
        {"1E", false, "Incomplete Exponential Part."},
        {"1E+5.0", false, "Point Not Accepted in Exponential Part."},
        {"1E+5E+5", false, "More than One Exponential Found."},
        {"1E+a", false, "Digit Not Found After E+."},
        {"1E--5", false, "Digit Not Found After E-."},
        {"12a", false, "a is Not A Digit."},
        {"1e+5", false, "e is Not A Digit."},
        {"1 E+3", false, "  is Not A Digit."},
        {"--5", false, "- is Not A Digit."},
        {"1E+5x", false, "x is Not A Digit."},
        {"\xC2\xBD", false, "\xC2\xBD is Not A Digit."},
        {"1\xF0\x9F\x98\x80", false, "\xF0\x9F\x98\x80 is Not A Digit."},
    };
    const iMath iM;
    for (const auto& c : cases)
    {
        // A fresh text for each row, so an accepted row also shows that no error was written.
        String error;
        EXPECT_EQ(c.accepted, iM.IsDecimalNumber(String(c.text), error)) << '"' << c.text << '"';
        EXPECT_EQ(String(c.error), error) << '"' << c.text << '"';
    }
}

TEST(iMathTest, IsNumber)
{
    // Stricter than the syntax check alone: 1E999 is well formed but beyond the largest double, so
    // it is not a number here.
    const struct
    {
        const char* text;
        bool number;
    } cases[] = {
        {"12", true},   {"-0.5", true},   {"1.5E-3", true}, {"0.", true},   {"", false},
        {"abc", false}, {"1.2.3", false}, {"1E999", false}, {"12a", false},
    };
    const iMath iM;
    for (const auto& c : cases)
        EXPECT_EQ(c.number, iM.IsNumber(String(c.text))) << '"' << c.text << '"';
}

// What a call writes to the log, read back from the log's file.
std::string LoggedBy(const std::function<void()>& call)
{
    // The process id in the name keeps test processes that run side by side from sharing a log
    // file.
    const std::string path = testing::TempDir() + "iMath_test_log_" + std::to_string(getpid()) + ".txt";
    // Removes any leftover file first, so that only text from this call is read back.
    std::remove(path.c_str());
    Osp::Base::Log::SetFile(path);
    call();
    Osp::Base::Log::SetFile("");
    // When the call logs nothing and no file exists, the stream stays closed and the result is an
    // empty text, which is what the accepted case relies on.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path.c_str());
    return text.str();
}

TEST(iMathTest, IsNumberLogsARejectedText)
{
    const iMath iM;
    const std::string rejected = LoggedBy([&] { iM.IsNumber(String("x")); });
    const std::string accepted = LoggedBy([&] { iM.IsNumber(String("1")); });
    // Looks for the message as a part of the log, so anything else on the same line does not
    // matter.
    EXPECT_NE(std::string::npos, rejected.find("don't count this exception...")) << rejected;
    EXPECT_EQ("", accepted);
}

TEST(iMathTest, IsBooleanNumber)
{
    // Only the characters 0 and 1 may occur. The empty text passes because it holds no other
    // character, whereas IsNumber refuses it.
    const struct
    {
        const char* text;
        bool boolean;
    } cases[] = {
        {"0101", true}, {"1", true},   {"", true},     {"012", false},
        {"1 0", false}, {"-1", false}, {"1.0", false},
    };
    const iMath iM;
    for (const auto& c : cases)
        EXPECT_EQ(c.boolean, iM.IsBooleanNumber(String(c.text))) << '"' << c.text << '"';
}
