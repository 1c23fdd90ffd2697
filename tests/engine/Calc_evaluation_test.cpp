/*
 * Types key sequences into the Calc engine and checks the value, the error text or the number of
 * elements that evaluation leaves. Most tests are tables of cases handed to ExpectResults, which
 * gives each case a new engine, sets mode, DAL and angle unit, and adds the "=" key. The typed
 * elements stay in CDH while evaluation works on CDH_Copy, where a finished expression shrinks to
 * one element. The later tests use these two directly to check when evaluation runs, when it holds
 * back and how it copes with malformed input.
 */
#include "Calc.h"
#include "Calc_keys_test.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using calc_keys::Keys;
using calc_keys::Result;
using Osp::Base::String;

namespace
{

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

struct EvalCase
{
    const char* keys;
    double expected;         // NaN: no value expected
    const char* resultError; // the reason text left by the evaluation
    double tolerance = 0;    // relative; 0 means exact
};

// NaN never equals itself, so two NaNs are matched by hand. Infinities go through ==, because Inf
// - Inf is NaN and would fail the relative test. The tolerance scales with the expected value, so
// an expected 0 has to be met exactly; == also accepts -0 for it.
bool SameValue(double expected, double observed, double tolerance)
{
    if (std::isnan(expected) || std::isnan(observed))
        return std::isnan(expected) && std::isnan(observed);
    if (tolerance == 0 || std::isinf(expected))
        return expected == observed;
    return std::fabs(observed - expected) <= tolerance * std::fabs(expected);
}

// Types each case followed by "=" into a fresh engine with the given mode, DAL and angle unit.
void ExpectResults(const EvalCase* cases, size_t count, int mode, int dal, int unit = Calc::AngleUnit_DEGREE)
{
    for (size_t k = 0; k < count; ++k)
    {
        const EvalCase& c = cases[k];
        // A new engine for each case keeps keys, results and errors of one case out of the next.
        // The settings go in before the first key, so typing and evaluation both happen under
        // them.
        Calc calc;
        calc.current_CalculatorMode = static_cast<byte>(mode);
        calc.current_DAL = static_cast<byte>(dal);
        calc.current_AngleUnit = static_cast<byte>(unit);
        Keys(calc, std::string(c.keys) + " =");
        double observed = Result(calc);
        EXPECT_TRUE(SameValue(c.expected, observed, c.tolerance))
            << c.keys << ": expected " << testing::PrintToString(c.expected) << ", observed "
            << testing::PrintToString(observed);
        EXPECT_EQ(c.resultError, calc.Get_LastResultError().ToUtf8()) << c.keys;
    }
}

TEST(CalcEvaluation, ChainDalOff)
{
    // Chain mode works strictly left to right: 2 + 3 * 4 is 5 * 4 = 20. Digits are single keys, so
    // "1 0" is ten, and with DAL off functions follow their operand. A number before a bracket
    // multiplies it, -10 mod 3 is 2 rather than -1, and root takes the degree second. Division by
    // zero gives an infinite value and no error text.
    const EvalCase cases[] = {
        {"2 + 3 * 4", 20, ""},
        {"8 / 4 / 2", 1, ""},
        {"( 2 + 3 ) * 4", 20, ""},
        {"( ( 1 + 2 ) * ( 3 + 4 ) )", 21, ""},
        {"2 ( 3 + 4 )", 14, ""},
        {"9 sqrt + 1 6 sqrt", 7, ""},
        {"5", 5, ""},
        {"1 0 neg mod 3", 2, ""},
        {"2 7 root 3", 3, "", 1e-15},
        {"2 ^ 1 0", 1024, ""},
        {"5 nCr 2", 10, ""},
        {"5 nPr 2", 20, ""},
        {"1 / 0", Inf, ""},
        {"0 ln", -Inf, ""},
        {"0 1/x", Inf, ""},
        {"2 cube", 8, ""},
        {"1 0 0 log", 2, ""},
        {"2 e^", std::exp(2.0), ""},
        {"3 10^", 1000, ""},
    };
    ExpectResults(cases, std::size(cases), Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_OFF);
}

TEST(CalcEvaluation, ChainModFollowsLeftToRight)
{
    // 7 - 10 = -3, then -3 mod 4 = 1.
    const EvalCase cases[] = {{"7 - 1 0 mod 4", 1, ""}};
    ExpectResults(cases, std::size(cases), Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_OFF);
}

TEST(CalcEvaluation, Algebraic)
{
    // Powers bind before products and products before sums, while equal operators go left to
    // right: 2 ^ 3 ^ 2 is 8 ^ 2 = 64, not 2 ^ 9. mod ranks with the products, so 7 - 10 mod 4 is 7
    // - 2 = 5.
    const EvalCase cases[] = {
        {"2 + 3 * 4", 14, ""},        {"2 ^ 3 ^ 2", 64, ""}, {"2 * 3 ^ 2", 18, ""},
        {"7 - 1 0 mod 4", 5, ""},     {"8 / 4 / 2", 1, ""},  {"( 2 + 3 ) * 4", 20, ""},
        {"1 + 2 * 3 - 4 / 2", 5, ""},
    };
    ExpectResults(cases, std::size(cases), Calc::CALCULATOR_MODE_ALGEBRAIC, Calc::DAL_OFF);
}

TEST(CalcEvaluation, DalOn)
{
    // With DAL on, sqrt and the trigonometric functions come before their operand, while sq and !
    // still follow it: sqrt 9 + 16 sq is 3 + 256. Stacked prefix functions apply from the inside
    // out, so sin cos 0 is the sine of 1 degree.
    const EvalCase cases[] = {
        {"sqrt 9 + 1 6 sq", 259, ""},
        {"sin cos 0", std::sin(1.0 * 3.141592653589793 / 180), "", 1e-15},
        {"sqrt ( 1 6 ) + 3 !", 10, ""},
        {"2 sq sq", 16, ""},
    };
    ExpectResults(cases, std::size(cases), Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_ON);
    // 3 + 2 * 16 = 35; chain mode would give 5 * 16 = 80.
    const EvalCase algebraic[] = {{"sqrt 9 + 2 * 4 sq", 35, ""}};
    ExpectResults(algebraic, std::size(algebraic), Calc::CALCULATOR_MODE_ALGEBRAIC, Calc::DAL_ON);
}

TEST(CalcEvaluation, Percentages)
{
    // After + or - a percentage is taken of the value so far: 100 + 50 + 10 % is 150 + 15 = 165.
    // After * or alone it is a plain fraction, so 200 * 10 % is 20. Inside brackets the base is
    // the value within them: 200 + 20 = 220, then 5 * 220 = 1100.
    const EvalCase cases[] = {
        {"2 0 0 + 1 0 %", 220, ""}, {"2 0 0 - 1 0 %", 180, ""},          {"2 0 0 * 1 0 %", 20, ""},
        {"5 0 %", 0.5, ""},         {"5 * ( 2 0 0 + 1 0 % )", 1100, ""}, {"1 0 0 + 5 0 + 1 0 %", 165, ""},
    };
    ExpectResults(cases, std::size(cases), Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_OFF);
    ExpectResults(cases, std::size(cases), Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_ON);
}

TEST(CalcEvaluation, PercentageAfterNestedPrefixFunctions)
{
    // The base is only needed after + or -; nothing else is evaluated for it.
    const EvalCase cases[] = {{"( sqrt sqrt 1 6 * 5 0 % )", 1, ""}};
    ExpectResults(cases, std::size(cases), Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_ON);
}

std::string Repeated(const std::string& keys, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += keys + " ";
    return all;
}

// Thousands of elements, each case's value worked out by hand: the precedence, the brackets and the
// functions of long expressions.
TEST(CalcEvaluation, LongExpressions)
{
    const int k = 834;
    const struct
    {
        // A std::string, unlike EvalCase::keys, because Repeated returns a temporary that a bare
        // pointer would outlive.
        std::string keys;
        int mode;
        int dal;
        // Whole numbers, so they are compared exactly. In the first case the opening group gives
        // 7, each of the other 833 adds 5 and the last key takes 1: 7 + 4165 - 1 = 4171, which is
        // 5 * 834 + 1.
        double expected;
    } cases[] = {
        // 1 + 2 × 3 − 1 + 2 × 3 − … − 1: 5,005 keys
        {Repeated("1 + 2 * 3 -", k) + "1", Calc::CALCULATOR_MODE_ALGEBRAIC, Calc::DAL_OFF, 5.0 * k + 1},
        // left to right, 5 × 3 − 10 is 5 again
        {"5 " + Repeated("* 3 - 1 0", k), Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_OFF, 5},
        // (1 + 2) × 3 − (1 + 2) × 3 − … − 1
        {Repeated("( 1 + 2 ) * 3 -", k) + "1", Calc::CALCULATOR_MODE_ALGEBRAIC, Calc::DAL_OFF,
         9.0 * (2 - k) - 1},
        // 1 + (1 + (1 + … (1) …)), nested k deep
        {Repeated("( 1 +", k) + "1 " + Repeated(")", k), Calc::CALCULATOR_MODE_ALGEBRAIC, Calc::DAL_OFF,
         k + 1.0},
        // 10000 − 2² − 2² − … and 1 + √4 + √4 + … with the functions before and after their operands
        {"1 0 0 0 0 " + Repeated("- 2 sq", k), Calc::CALCULATOR_MODE_ALGEBRAIC, Calc::DAL_ON,
         10000.0 - 4 * k},
        {"1 " + Repeated("+ sqrt 4", k), Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_ON, 1.0 + 2 * k},
        {"1 " + Repeated("+ 4 sqrt * 2", k), Calc::CALCULATOR_MODE_ALGEBRAIC, Calc::DAL_OFF, 1.0 + 4 * k},
    };
    for (const auto& c : cases)
    {
        Calc calc;
        calc.current_CalculatorMode = static_cast<byte>(c.mode);
        calc.current_DAL = static_cast<byte>(c.dal);
        Keys(calc, c.keys + " =");
        EXPECT_EQ(Result(calc), c.expected) << c.keys.substr(0, 40) << "…";
        EXPECT_EQ(calc.Get_LastResultError().ToUtf8(), "") << c.keys.substr(0, 40) << "…";
    }
}

TEST(CalcEvaluation, TrigonometryInDegrees)
{
    // Sine and cosine must be exactly 0 at their zeros, where a plain sin of the double nearest to
    // pi gives about 1.2e-16. The tangent of 90 degrees leaves no value but a reason, unlike 1 /
    // 0, and that reason survives the rest of the expression.
    const EvalCase cases[] = {
        {"3 0 sin", 0.49999999999999994, ""},
        {"1 8 0 sin", 0, ""},
        {"1 8 0 neg sin", 0, ""},
        {"9 0 cos", 0, ""},
        {"9 0 neg cos", 0, ""},
        {"9 0 neg tan", NaN, "Infinity!"},
        {"9 0 tan", NaN, "Infinity!"},
        {"2 7 0 tan", NaN, "Infinity!"},
        {"4 5 tan", 0.9999999999999999, "", 1e-15},
        {"1 asin", 90, ""},
        {"9 0 tan + 3 !", NaN, "Infinity!"},
    };
    ExpectResults(cases, std::size(cases), Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_OFF);
}

// Degrees and grads lose their whole turns exactly before the conversion, so large angles keep their
// digits and the multiples of a half turn stay exact zeros at any size; odd multiples of a quarter
// turn are caught on both sides of zero.
TEST(CalcEvaluation, TrigonometryOfLargeAndNegativeAngles)
{
    // 1E10, 1E15 and 1E20 degrees all leave 280 after whole turns, so their results are those of
    // 280 degrees. 18E20 is a multiple of 180 and gives 0.
    const EvalCase degrees[] = {
        {"1 0 0 0 0 0 0 0 0 0 0 sin", -0.984807753012208, "", 1e-15},
        {"1 E 1 5 sin", -0.984807753012208, "", 1e-15},
        {"1 E 2 0 cos", 0.17364817766693033, "", 1e-14},
        {"( 0 - 1 E 1 5 ) tan", 5.671281819617709, "", 1e-14},
        {"1 8 E 2 0 sin", 0, ""},
        {"( 0 - 1 8 E 2 0 ) tan", 0, ""},
        {"1 E 3 0 0 sin", 0, ""},
        {"2 7 0 neg cos", 0, ""},
        {"4 5 0 neg cos", 0, ""},
        {"2 7 0 neg tan", NaN, "Infinity!"},
        {"3 6 0 sin", 0, ""},
    };
    ExpectResults(degrees, std::size(degrees), Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_OFF);
    // A whole turn is 400 grads: 1E10 + 50 leaves 50, which is 45 degrees.
    const EvalCase grads[] = {
        {"( 1 E 1 0 + 5 0 ) sin", 0.7071067811865475, "", 1e-15},
        {"2 0 0 sin", 0, ""},
        {"2 E 2 0 sin", 0, ""},
        {"1 0 0 neg cos", 0, ""},
        {"3 0 0 neg cos", 0, ""},
        {"1 0 0 neg tan", NaN, "Infinity!"},
        {"1 0 0 tan", NaN, "Infinity!"},
    };
    ExpectResults(grads, std::size(grads), Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_OFF, Calc::AngleUnit_GRAD);
    // Pi has no exact double, yet typed multiples of pi / 2 must still give exact zeros and the
    // tangent error. Chain mode reads 0 - 3 * pi / 2 as (0 - 3) * pi / 2, the same value.
    const EvalCase radians[] = {
        {"1 E 2 2 sin", -0.8522008497671888, "", 1e-15},
        {"1 E 1 6 tan", -1.2451734357184064, "", 1e-15},
        {"pi sin", 0, ""},
        {"( 0 - pi ) sin", 0, ""},
        {"( 0 - pi / 2 ) cos", 0, ""},
        {"( 0 - pi / 2 ) tan", NaN, "Infinity!"},
        {"( 3 * pi / 2 ) cos", 0, ""},
        {"( 0 - 3 * pi / 2 ) cos", 0, ""},
    };
    ExpectResults(radians, std::size(radians), Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_OFF,
                  Calc::AngleUnit_RADIAN);
}

// Odd roots of negative numbers are real; even roots of them stay invalid.
TEST(CalcEvaluation, RootsOfNegativeNumbers)
{
    // A power with exponent 1 / n will not do here: pow gives NaN for a negative base, and 64 to
    // the 1 / 3 comes out just below 4. Degree -5 gives the reciprocal, 1 / -2 = -0.5. A
    // fractional degree such as 1.5 is refused for a negative number.
    const EvalCase cases[] = {
        {"8 neg cbrt", -2, ""},
        {"2 7 cbrt", 3, ""},
        {"6 4 cbrt", 4, ""},
        {"1 0 0 0 neg cbrt", -10, ""},
        {"0 cbrt", 0, ""},
        {"3 2 neg root 5", -2, ""},
        {"2 7 neg root 3", -3, ""},
        {"3 2 neg root 5 neg", -0.5, ""},
        {"3 2 root 5", 2, ""},
        {"1 6 neg root 4", NaN, "Invalid Input"},
        {"8 neg root 2", NaN, "Invalid Input"},
        {"8 neg root 1 . 5", NaN, "Invalid Input"},
        {"8 neg root 1", -8, ""},
    };
    ExpectResults(cases, std::size(cases), Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_OFF);
    const EvalCase dalOn[] = {{"cbrt 8 neg", -2, ""}, {"cbrt 2 7 + 1", 4, ""}};
    ExpectResults(dalOn, std::size(dalOn), Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_ON);
}

// result texts, formatted as the display formats them
TEST(CalcEvaluation, ResultsAsShown)
{
    const struct
    {
        const char* keys;
        // Twelve decimals hide the rounding of doubles: 0.1 + 0.2 is 0.30000000000000004 inside
        // but shows as 0.3.
        const char* shown;
    } cases[] = {
        {"3 0 sin", "0.5"},          {"1 / 0", "Infinity"},
        {"1 / 3", "0.333333333333"}, {"0 . 1 + 0 . 2", "0.3"},
        {"8 1 9 2 . 3", "8192.3"},   {"9 9 9 9 9 . 9 9 9 9 9", "99999.99999"},
        {"9 9 nCr 9 7", "4851"},     {"1 0 0 0 0 0 0 0 0 0 0 sin", "-0.984807753012"},
        {"9 0 neg cos", "0"},        {"1 0 0 0 !", "Infinity"},
        {"1 7 2 nCr 2", "14706"},    {"8 neg cbrt", "-2"},
        {"3 2 neg root 5", "-2"},
    };
    for (const auto& c : cases)
    {
        Calc calc;
        Keys(calc, std::string(c.keys) + " =");
        String shown = calc.iStr.Get_ValueInViewFormat(
            calc.pN, Result(calc), calc.MaxDecimalDigits_For_CalculatorLED, iString::ViewFormat_NORMAL);
        EXPECT_EQ(c.shown, shown.ToUtf8()) << "keys: " << c.keys;
    }
}

TEST(CalcEvaluation, InvalidInput)
{
    // 0 / 0 has no value, while 1 / 0 is infinite and no error. The case with + 1 checks that the
    // error outlasts further operators.
    const EvalCase cases[] = {
        {"4 neg sqrt", NaN, "Invalid Input"},     {"1 neg ln", NaN, "Invalid Input"},
        {"1 neg !", NaN, "Invalid Input"},        {"0 / 0", NaN, "Invalid Input"},
        {"2 nCr 5", NaN, "Invalid Input"},        {"1 6 neg root 2", NaN, "Invalid Input"},
        {"4 neg sqrt + 1", NaN, "Invalid Input"}, {"1 E 3 0 0 nCr 2", NaN, "Invalid Input"},
    };
    ExpectResults(cases, std::size(cases), Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_OFF);
}

TEST(CalcEvaluation, Factorials)
{
    // 170! is the largest whole factorial a double holds; 171! is about 1.2e309 and becomes
    // infinity without an error. 171 nCr 1 must still give 171, so dividing full factorials would
    // not work. 0.5! follows the gamma function: half the square root of pi, about 0.886.
    const EvalCase cases[] = {
        {"0 !", 1, ""},
        {"5 !", 120, "", 1e-15},
        {"1 7 0 !", 7.257415615308e306, "", 1e-12},
        {"1 7 1 !", Inf, ""},
        {"7 0 9 !", Inf, ""},
        {"1 0 0 0 !", Inf, ""},
        {"0 . 5 !", std::sqrt(3.141592653589793) / 2, "", 1e-14},
        {"1 7 1 nCr 1", 171, ""},
        {"1 0 0 0 nCr 2", 499500, ""},
        {"1 0 0 0 nPr 1", 1000, ""},
        {"1 0 0 0 nPr 9 9 9", Inf, ""},
    };
    ExpectResults(cases, std::size(cases), Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_OFF);
}

TEST(CalcEvaluation, IncompleteExpressionIsNotReduced)
{
    const char* incomplete[] = {"2 +", "( 2 + 3"};
    for (const char* keys : incomplete)
    {
        Calc calc;
        String error;
        Keys(calc, keys);
        EXPECT_FALSE(calc.IsExpressionReadyForExecution()) << keys;
        calc.StartExecutionOfExpression(error);
        // One element would mean a finished result. An incomplete expression is left unreduced and
        // sets no error, since the user may still be typing.
        EXPECT_NE(1, calc.CDH_Copy.GetCount(error)) << keys;
        EXPECT_TRUE(error.IsEmpty()) << keys;
    }
    Calc calc;
    calc.current_DAL = Calc::DAL_ON;
    Keys(calc, "sqrt");
    EXPECT_FALSE(calc.IsExpressionReadyForExecution());
}

TEST(CalcEvaluation, ContinuousExecutionFollowsEveryKey)
{
    Calc calc;
    calc.current_ExecutionType = Calc::EXECUTION_TYPE_CONTINUOUS;
    Keys(calc, "2 + 3");
    EXPECT_EQ(5, Result(calc));
    Keys(calc, "*");
    // The trailing * makes the expression incomplete, so the earlier 5 is no longer offered as a
    // result.
    EXPECT_TRUE(std::isnan(Result(calc)));
    Keys(calc, "4");
    EXPECT_EQ(20, Result(calc));
    String error;
    // Five elements, 2 + 3 * 4, are still in CDH: evaluation does not consume what was typed.
    EXPECT_EQ(3, calc.CDH.GetCount(error) - 2);
}

TEST(CalcEvaluation, LateExecutionClearsTheResultOnTheNextKey)
{
    Calc calc;
    String error;
    Keys(calc, "2 + 3 =");
    EXPECT_EQ(5, Result(calc));
    Keys(calc, "1");
    // The first key after "=" empties the working copy, so the old 5 can't pass for the result of
    // the new input.
    EXPECT_EQ(0, calc.CDH_Copy.GetCount(error));
}

TEST(CalcEvaluation, OnlyScientificTypesAreReduced)
{
    Calc calc;
    String error;
    Keys(calc, "2 + 3");
    calc.current_CalculatorType = Calc::CalculatorType_GraphCalculator;
    calc.StartExecutionOfExpression(error);
    // The three elements 2, + and 3 are still there; an evaluated sum would have left one.
    EXPECT_EQ(3, calc.CDH_Copy.GetCount(error));
    calc.current_CalculatorType = Calc::CalculatorType_ComplexNumberCalculator;
    calc.StartExecutionOfExpression(error);
    EXPECT_EQ(3, calc.CDH_Copy.GetCount(error));
    EXPECT_TRUE(error.IsEmpty());
}

TEST(CalcEvaluation, MalformedExpressionsReportWithoutCrashing)
{
    // Built behind the acceptance questions' back, as a damaged history file could.
    const int shapes[][4] = {
        {Calc::Element_Type_CLOSING_BRACKET, Calc::Element_Type_OPENNING_BRACKET, -1, -1},
        {Calc::Element_Type_BINARY_OPERATOR, Calc::Element_Type_Operand, -1, -1},
        {Calc::Element_Type_Operand, Calc::Element_Type_Operand, Calc::Element_Type_UONO,
         Calc::Element_Type_Operand},
        {Calc::Element_Type_OPENNING_BRACKET, Calc::Element_Type_CLOSING_BRACKET, Calc::Element_Type_Operand,
         -1},
        {Calc::Element_Type_UNARY_OPERATOR, Calc::Element_Type_NOUO, Calc::Element_Type_Operand, -1},
    };
    for (const auto& shape : shapes)
        for (int mode : {Calc::CALCULATOR_MODE_CHAIN, Calc::CALCULATOR_MODE_ALGEBRAIC})
            for (int dal : {Calc::DAL_ON, Calc::DAL_OFF})
            {
                Calc calc;
                calc.current_CalculatorMode = static_cast<byte>(mode);
                calc.current_DAL = static_cast<byte>(dal);
                String error;
                // Elements go straight into CDH, past the checks made on keys. The -1 entries only
                // fill a shape up to four and add nothing. An operand carries a number on the
                // heap; the other kinds carry no value, and brackets take -1 as their second
                // argument.
                for (int kind : shape)
                    if (kind == Calc::Element_Type_Operand)
                        calc.CDH.Add(kind, Calc::OperandType_NUMBER, new double(2), 0, error);
                    else if (kind >= 0)
                        calc.CDH.Add(kind, kind >= Calc::Element_Type_OPENNING_BRACKET ? -1 : 0, nullptr, 0,
                                     error);
                calc.StartExecutionOfExpression(error);
                // At most four elements went in, so evaluation may shrink the copy or leave it,
                // but not grow it. The error text is left open.
                EXPECT_LE(calc.CDH_Copy.GetCount(error), 4);
            }
}

} // namespace
