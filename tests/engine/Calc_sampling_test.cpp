/*
 * Types equations into a graph engine key by key and checks the numbers it samples from them. The
 * engine is asked for y values at free x positions or at evenly spaced columns, and the answers
 * are held against hand-worked values, a slower slot-by-slot evaluator built here, and ordinary
 * evaluation of the same operator. Values are compared exactly except in two checks with a
 * tolerance, and NaN counts as equal to NaN. A refused request leaves its message in the engine's
 * Error__ and blocks the next one, so a test clears it before asking again.
 */
#include "Calc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

using Osp::Base::String;

namespace
{

// Types a space-separated equation on a graph engine the way the keypad does: each key is asked
// first and entered only when accepted. Number keys are digits, "." and "neg"; "x" is the
// variable; operators are written as below ("recip" is 1/x); unknown words fail the test.
void Type(Calc& calc, const std::string& keys)
{
    // One Error is shared by all keys and looked at once, after the last of them. FAIL and
    // ASSERT_TRUE return from this function alone, which is why it must return void; the caller
    // goes on with whatever was typed so far.
    String Error;
    std::istringstream in(keys);
    std::string key;
    // The question is asked for the current working index, so one key has to be entered before the
    // next is asked about. A refused key is left out and typing goes on with the following word.
    auto binary = [&](Calc::BinaryOperators bo)
    {
        if (calc.Is_ElementType_BinaryOperator_Accepted(Calc::CURRENT_WORKING_INDEX, bo, Error))
            calc.Add_ElementType_BinaryOperator_intoCDH(bo, Error);
    };
    auto unary = [&](Calc::UnaryOperators uo)
    {
        if (calc.Is_ElementType_UnaryOperator_Accepted(Calc::CURRENT_WORKING_INDEX, uo, Error))
            calc.Add_ElementType_UnaryOperator_intoCDH(uo, Error);
    };
    while (in >> key)
    {
        if (key == "x")
        {
            if (calc.Is_ElementType_Operand_Accepted(Calc::CURRENT_WORKING_INDEX, Calc::OperandType_VariableX,
                                                     Calc::NUMBER_SPECIAL_NOTHING, Error))
                calc.Add_OperandType_VariableX_intoCDH(Error);
        }
        else if (key == "neg")
        {
            // The sign is a number key of its own, entered as the string "-" and asked for as
            // NUMBER_SPECIAL_SIGN. The word "-" further down is the binary minus, so the two need
            // different words.
            if (calc.Is_ElementType_Operand_Accepted(Calc::CURRENT_WORKING_INDEX, Calc::OperandType_NUMBER,
                                                     Calc::NUMBER_SPECIAL_SIGN, Error))
                calc.Add_OperandType_Decimal_intoCDH(String("-"), false, Calc::Constant_NO_CONSTANT, Error);
        }
        else if (std::isdigit(static_cast<unsigned char>(key[0])) || key[0] == '.')
        {
            // A number goes in one character at a time: 3.5 becomes the keys 3, point and 5. Each
            // is asked for separately because the point is a different kind of key from a digit.
            for (char c : key)
            {
                Calc::NUMBER_SPECIAL ns =
                    c == '.' ? Calc::NUMBER_SPECIAL_POINT : Calc::NUMBER_SPECIAL_NOTHING;
                if (calc.Is_ElementType_Operand_Accepted(Calc::CURRENT_WORKING_INDEX,
                                                         Calc::OperandType_NUMBER, ns, Error))
                    calc.Add_OperandType_Decimal_intoCDH(String(std::string(1, c).c_str()), false,
                                                         Calc::Constant_NO_CONSTANT, Error);
            }
        }
        else if (key == "+")
            binary(Calc::BO_PLUS);
        else if (key == "-")
            binary(Calc::BO_MINUS);
        else if (key == "*")
            binary(Calc::BO_MULTIPLY);
        else if (key == "/")
            binary(Calc::BO_DIVISION);
        else if (key == "^")
            binary(Calc::BO_POW);
        else if (key == "root")
            binary(Calc::BO_ROOT);
        else if (key == "mod")
            binary(Calc::BO_MOD);
        else if (key == "sq")
            unary(Calc::UO_SQUERE);
        else if (key == "sqrt")
            unary(Calc::UO_SQUERE_ROOT);
        else if (key == "cbrt")
            unary(Calc::UO_CUBE_ROOT);
        else if (key == "ln")
            unary(Calc::UO_LOG_E);
        else if (key == "!")
            unary(Calc::UO_FACTORIAL);
        else if (key == "recip")
            unary(Calc::UO_RECIPROCAL);
        else if (key == "sin")
            unary(Calc::UO_SIN);
        else if (key == "asin")
            unary(Calc::UO_ASIN);
        else if (key == "(" || key == ")")
        {
            bool open = key == "(";
            bool accepted =
                open ? calc.Is_ElementType_OpeningBracket_Accepted(Calc::CURRENT_WORKING_INDEX, Error)
                     : calc.Is_ElementType_ClosingBracket_Accepted(Calc::CURRENT_WORKING_INDEX, Error);
            if (accepted)
                calc.Add_ElementType_Bracket_intoCDH(open, Error);
        }
        else
            FAIL() << "unknown key " << key;
    }
    ASSERT_TRUE(Error.IsEmpty()) << Error;
}

// Switches to graph mode before the first key, because a new Calc starts in a mode in which
// sampling is refused.
std::unique_ptr<Calc> Equation(const std::string& keys, Calc::AngleUnit unit = Calc::AngleUnit_RADIAN)
{
    auto calc = std::make_unique<Calc>();
    String Error;
    calc->Change_CalculatorType(Calc::CalculatorType_GraphCalculator, Error);
    calc->current_AngleUnit = unit;
    Type(*calc, keys);
    return calc;
}

// Samples a single point. A refusal comes back as -12345, a finite number that no test expects, so
// it cannot pass for the NaN of an undefined value. The unique_ptr takes over the array the engine
// returns.
double ValueAt(Calc& calc, const double x)
{
    std::unique_ptr<double[]> y(calc.Get_Y_ValuesN(&x, 1));
    return y ? y[0] : -12345.0;
}

// NaN is unequal to itself under ==, so two NaNs are matched first. Everything else must be the
// same double, except that 0 and -0 count as equal.
bool SameDouble(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

} // namespace

TEST(SamplingTest, FlattensVariablesIntoThreeSlots)
{
    // The typed equation has three elements: x with its coefficient 2, the plus and the 1. The
    // first takes slots 0 to 2 (coefficient, multiplication, x), the plus slot 3 and the 1 slot 4;
    // ConvertIndex gives the last slot of an element.
    auto calc = Equation("2 x + 1");
    EXPECT_EQ(calc->CDH.GetCount(calc->Error__), 3);
    EXPECT_EQ(calc->ConvertIndex(0), 2);
    EXPECT_EQ(calc->ConvertIndex(2), 4);
    int order[6] = {-1, -1, -1, -1, -1, -1};
    int last = -1;
    // The scheduler appends after last, so -1 means an empty order and 0 means one entry was made.
    // That entry is the plus in slot 3; the product of coefficient and x in slot 1 is not added by
    // this call.
    calc->Set_OperationOrder(order, last, 0, calc->Error__);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(order[0], 3);
    EXPECT_EQ(ValueAt(*calc, 3), 7);
}

TEST(SamplingTest, ValuesOfEquations)
{
    struct Case
    {
        const char* keys;
        Calc::AngleUnit unit;
        double x;
        double expected;
    };
    const double nan = std::nan("");
    // Binary operators run in typed order without precedence, so 1 + 2 * x at 3 is (1 + 2) * 3 =
    // 9, and x + 10 mod 4 at -3 is 7 mod 4 = 3. Since the comparison is exact, degrees must be
    // reduced by whole turns before conversion: 1e10 degrees leaves 280, and 1.8e21 is a multiple
    // of 180 and must give exactly 0. The sign of a zero x must survive too, as it decides which
    // infinity the reciprocal gives.
    const Case cases[] = {
        // chain order, strictly left to right
        {"1 + 2 * x", Calc::AngleUnit_RADIAN, 3, 9},
        {"x sq", Calc::AngleUnit_RADIAN, -4, 16},
        {"2 * ( x + 1 )", Calc::AngleUnit_RADIAN, 1, 4},
        {"( x + 1 ) * ( x - 2 ) / ( x sq + 1 )", Calc::AngleUnit_RADIAN, 3, 0.4},
        {"7", Calc::AngleUnit_RADIAN, 100, 7},
        {"x + 10 mod 4", Calc::AngleUnit_RADIAN, -3, 3},
        {"x ^ 2 root 2", Calc::AngleUnit_RADIAN, 3, 3},
        // domains give NaN and infinities, never errors
        {"x sqrt", Calc::AngleUnit_RADIAN, -1, nan},
        {"x cbrt", Calc::AngleUnit_RADIAN, -8, -2},
        {"x cbrt", Calc::AngleUnit_RADIAN, 27, 3},
        {"x root 5", Calc::AngleUnit_RADIAN, -32, -2},
        {"x root 4", Calc::AngleUnit_RADIAN, -16, nan},
        {"x root 2", Calc::AngleUnit_RADIAN, -4, nan},
        {"x recip", Calc::AngleUnit_RADIAN, 0, INFINITY},
        {"x recip", Calc::AngleUnit_RADIAN, -0.0, -INFINITY},
        {"x !", Calc::AngleUnit_RADIAN, -1, nan},
        {"x ln + 1", Calc::AngleUnit_RADIAN, -1, nan},
        // angle units
        {"x sin", Calc::AngleUnit_DEGREE, 90, 1},
        {"x sin", Calc::AngleUnit_RADIAN, 90, std::sin(90.0)},
        {"x sin", Calc::AngleUnit_DEGREE, 180, 0},
        {"x sin", Calc::AngleUnit_DEGREE, 1.8e21, 0},
        {"x sin", Calc::AngleUnit_DEGREE, 1e10, std::sin(280 * (M_PI / 180))},
        {"x sin", Calc::AngleUnit_GRAD, 200, 0},
        {"x sin", Calc::AngleUnit_RADIAN, 1e22, std::sin(1e22)},
        {"x asin", Calc::AngleUnit_DEGREE, 1, 90},
    };
    for (const Case& c : cases)
    {
        auto calc = Equation(c.keys, c.unit);
        double y = ValueAt(*calc, c.x);
        EXPECT_TRUE(SameDouble(y, c.expected))
            << c.keys << " at x = " << c.x << ": expected " << c.expected << ", got " << y;
    }
    // Factorial extends to fractions through the gamma function: 0.5! is gamma(1.5), half the
    // square root of pi. The result is rounded along the way, hence a tolerance here instead of
    // SameDouble.
    auto factorial = Equation("x !");
    EXPECT_NEAR(ValueAt(*factorial, 0.5), 0.886226925452758, 1e-12);
}

TEST(SamplingTest, ManyValuesInOneRequest)
{
    // At x = 0 the bracket is -4 and its root NaN, while the neighbours -2 and 2 give 0. One
    // undefined sample must not leak into the others of the same request.
    auto calc = Equation("( x sq - 4 ) sqrt");
    std::vector<double> xs = {-3, -2, 0, 2, 3, NAN};
    std::unique_ptr<double[]> ys(calc->Get_Y_ValuesN(xs.data(), static_cast<int>(xs.size())));
    ASSERT_NE(ys, nullptr);
    const double expected[] = {std::sqrt(5.0), 0, NAN, 0, std::sqrt(5.0), NAN};
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_TRUE(SameDouble(ys[i], expected[i])) << "x = " << xs[i] << ": got " << ys[i];
}

TEST(SamplingTest, NaNInTheMiddleMakesTheSearchSkipTheSlot)
{
    // ln x is NaN for x < 0: the + searches past it and takes the code slot of the ×, which
    // then has no operator left and gives NaN; for x > 0 the ordinary value comes out.
    auto calc = Equation("2 + x ln * 3");
    EXPECT_TRUE(std::isnan(ValueAt(*calc, -1)));
    // At e the logarithm is 1 and the chain gives (2 + 1) * 3 = 9. std::exp(1.0) is itself
    // rounded, so a few units in the last place are allowed.
    EXPECT_DOUBLE_EQ(ValueAt(*calc, std::exp(1.0)), (2 + 1.0) * 3);
}

TEST(SamplingTest, RefusesWithoutValuesOrOutsideGraphMode)
{
    auto calc = Equation("2 x + 1");
    double x = 1;
    // A count of zero is refused and leaves its message pending. The request after it has valid
    // arguments and still fails, until Error__ is emptied by hand.
    EXPECT_EQ(calc->Get_Y_ValuesN(&x, 0), nullptr);
    EXPECT_EQ(calc->Get_LastError(), "Values X Not Found!");
    EXPECT_EQ(calc->Get_Y_ValuesN(&x, 1), nullptr) << "the pending error blocks the next request";
    calc->Error__ = "";
    EXPECT_EQ(calc->Get_Y_ValuesN(nullptr, 3), nullptr);
    calc->Error__ = "";
    std::unique_ptr<double[]> y(calc->Get_Y_ValuesN(&x, 1));
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y[0], 3);

    Calc scientific;
    EXPECT_EQ(scientific.Get_Y_ValuesN(&x, 1), nullptr);
    EXPECT_EQ(scientific.Get_LastError(), "Values X Not Found!");

    // An empty equation in graph mode is not a refusal: an array does come back and its value is
    // NaN. Had the engine returned null, ValueAt would have given -12345 and failed the check.
    Calc empty;
    empty.Change_CalculatorType(Calc::CalculatorType_GraphCalculator, empty.Error__);
    EXPECT_TRUE(std::isnan(ValueAt(empty, 1))) << "an empty equation has no value";
}

namespace
{

// What Get_Y_ValuesN gives at the columns, for comparing with Get_Y_ValuesAtColumns.
std::vector<double> ValuesAt(Calc& calc, double step, long long first, int count)
{
    // Each x is the column number times the step, not a running sum, so a column has the same x
    // whichever view it is reached from. Exact comparison between views depends on that. A refused
    // request gives an empty vector.
    std::vector<double> xs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        xs[static_cast<size_t>(i)] = static_cast<double>(first + i) * step;
    std::unique_ptr<double[]> ys(calc.Get_Y_ValuesN(xs.data(), count));
    return ys ? std::vector<double>(ys.get(), ys.get() + count) : std::vector<double>();
}

::testing::AssertionResult SameColumns(Calc& calc, double step, long long first, int count)
{
    // The columns are asked for first, so they may draw on values kept from an earlier view, while
    // ValuesAt passes explicit x values through the other entry point. NaN columns have to match
    // as well.
    std::vector<double> columns(static_cast<size_t>(count));
    if (!calc.Get_Y_ValuesAtColumns(step, first, count, columns.data()))
        return ::testing::AssertionFailure() << "refused: " << calc.Get_LastError();
    std::vector<double> expected = ValuesAt(calc, step, first, count);
    for (int i = 0; i < count; ++i)
        if (!SameDouble(columns[static_cast<size_t>(i)], expected[static_cast<size_t>(i)]))
            return ::testing::AssertionFailure()
                   << "column " << first + i << ": " << columns[static_cast<size_t>(i)] << " instead of "
                   << expected[static_cast<size_t>(i)];
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(SamplingTest, ColumnsKeptAcrossPansAndRedoneForAnotherView)
{
    // This equation is NaN left of 0 and infinite at 0, so the kept columns hold values that are
    // not ordinary numbers and must be carried over like the rest.
    auto calc = Equation("x recip + x sqrt");
    const double step = 0.0125;
    // Panned both ways, by a part and by more than a whole width, then zoomed.
    const std::pair<long long, double> views[] = {{-240, step},  {-224, step}, {-250, step},
                                                  {-1000, step}, {300, step},  {-120, step / 2}};
    // With 480 columns, going from -240 to -224 leaves 464 shared, and from -250 to -1000 none.
    // The last view halves the step, so equal column numbers now stand for other x values and
    // nothing kept may be used.
    for (const auto& [first, viewStep] : views)
        EXPECT_TRUE(SameColumns(*calc, viewStep, first, 480)) << "first column " << first;
    EXPECT_EQ(calc->KeptColumns.first, -120);
    EXPECT_EQ(calc->KeptColumns.step, step / 2);

    // A pan takes the overlap from the kept columns: a marked kept value comes back shifted.
    calc->KeptColumns.values[10] = 42;
    // Kept index 10 is column -120 + 10 = -110. In a view starting at -115 that column has index
    // 5, so 42 can appear there only if the value was copied and not computed.
    std::vector<double> panned(480);
    ASSERT_TRUE(calc->Get_Y_ValuesAtColumns(step / 2, -115, 480, panned.data()));
    EXPECT_EQ(panned[5], 42);

    // Kept columns from a different equation or angle unit are not reused.
    auto sine = Equation("x sin", Calc::AngleUnit_DEGREE);
    // All three requests use the same step, first column and count. Only the angle unit and then
    // the equation differ, so a reuse decided by the view alone would return stale values here.
    EXPECT_TRUE(SameColumns(*sine, 1, -10, 100));
    sine->current_AngleUnit = Calc::AngleUnit_RADIAN;
    EXPECT_TRUE(SameColumns(*sine, 1, -10, 100));
    Type(*sine, "+ 1");
    EXPECT_TRUE(SameColumns(*sine, 1, -10, 100));
}

TEST(SamplingTest, ColumnsRefusedAsSamplesAre)
{
    auto calc = Equation("2 x + 1");
    double y = 0;
    // The column request follows the same rules as the sample request: no columns or no place to
    // write is refused with the same message, and a pending error blocks a valid call. Column 1 at
    // step 1 is x = 1, giving 2 * 1 + 1 = 3.
    EXPECT_FALSE(calc->Get_Y_ValuesAtColumns(1, 0, 0, &y));
    EXPECT_EQ(calc->Get_LastError(), "Values X Not Found!");
    EXPECT_FALSE(calc->Get_Y_ValuesAtColumns(1, 0, 1, &y)) << "the pending error blocks the next request";
    calc->Error__ = "";
    EXPECT_FALSE(calc->Get_Y_ValuesAtColumns(1, 0, 1, nullptr));
    calc->Error__ = "";
    ASSERT_TRUE(calc->Get_Y_ValuesAtColumns(1, 1, 1, &y));
    EXPECT_EQ(y, 3);
}

// The flattened equation is kept between requests and made again when an element, a number in one,
// the mode or the DAL changes.
TEST(SamplingTest, FlattensAgainWhenTheEquationChanges)
{
    auto calc = Equation("2 x + 1");
    EXPECT_EQ(ValueAt(*calc, 3), 7);
    // The second, identical request must give the same value with nothing changed in between, so
    // sampling may not use up the flattened equation.
    EXPECT_EQ(ValueAt(*calc, 3), 7);
    Type(*calc, "* 2");
    // Appending to the chain gives (2 * 3 + 1) * 2 = 14. The coefficient is then overwritten
    // through its pointer, with no entry method called after the write, and the next request must
    // still notice: (10 * 3 + 1) * 2 = 62.
    EXPECT_EQ(ValueAt(*calc, 3), 14);
    *calc->CDH.Get_OperandDecimal(0, calc->Error__) = 10;
    EXPECT_EQ(ValueAt(*calc, 3), 62);
    calc->current_CalculatorMode = Calc::CALCULATOR_MODE_ALGEBRAIC;
    EXPECT_EQ(ValueAt(*calc, 3), 30) << "only the coefficient's product is scheduled";
    calc->current_CalculatorMode = Calc::CALCULATOR_MODE_CHAIN;
    // Turning the DAL on leaves 10 * 3 = 30, as the algebraic mode did, and turning it off
    // restores 62. Each switch is a plain field write, so a request has to compare these settings
    // with those the kept equation was made for.
    calc->current_DAL = Calc::DAL_ON;
    EXPECT_EQ(ValueAt(*calc, 3), 30);
    calc->current_DAL = Calc::DAL_OFF;
    EXPECT_EQ(ValueAt(*calc, 3), 62);
    calc->ClearCalculator(true, calc->Error__);
    Type(*calc, "x sq");
    EXPECT_EQ(ValueAt(*calc, 3), 9);
}

TEST(SamplingTest, TransfersAnEquationBetweenEngines)
{
    auto source = Equation("3 x - 1");
    source->IncompletedNumber = "1";
    Calc target;
    // Both the elements and the half-typed number travel with the data. At x = 2 the equation
    // gives 3 * 2 - 1 = 5; if the numbers were shared, the later change of the source's
    // coefficient to 10 would turn the target's value into 19.
    target.Set_DataForGraphCalculator(source->Get_DataForGraphCalculator());
    EXPECT_EQ(target.current_CalculatorType, Calc::CalculatorType_GraphCalculator);
    EXPECT_EQ(target.IncompletedNumber, "1");
    EXPECT_EQ(ValueAt(target, 2), 5);
    *source->CDH.Get_OperandDecimal(0, source->Error__) = 10;
    EXPECT_EQ(ValueAt(target, 2), 5) << "the copy owns its own numbers";
}

// The operator table for the reference below: the keys the random equations use.
double ReferenceApply(int code, double a, double b)
{
    // Binary operators are coded as 100 plus their enum value and unary ones as 200 plus theirs,
    // the way ReferenceSamples fills its slots. Division by zero is left to IEEE arithmetic and
    // gives an infinity or NaN.
    switch (code)
    {
    case 100:
        return a + b;
    case 101:
        return a - b;
    case 102:
        return a * b;
    case 103:
        return a / b;
    case 105:
        return std::pow(a, b);
    case 106:
        // pow gives NaN for a negative base with a fractional exponent, so odd roots are taken of
        // the positive number and negated: -32 root 5 is -(32 ^ 0.2) = -2. An even root of a
        // negative number falls through to pow and stays NaN.
        return a < 0 && std::fabs(std::fmod(b, 2)) == 1 ? -std::pow(-a, 1 / b) : std::pow(a, 1 / b);
    case 200:
        return a * a;
    case 202:
        // pow(a, 0.5) is not the same as sqrt(a) everywhere: for minus infinity pow gives plus
        // infinity and sqrt gives NaN. Minus infinity is among the sampled x values, so the two
        // cannot be swapped.
        return std::pow(a, 0.5);
    case 205:
        return std::log(a);
    case 209:
        return 1 / a;
    default:
        // Reached with code -1, when the operator's own slot had already turned into NaN.
        return NAN;
    }
}

// The slot-by-slot algorithm, built from the engine's own index conversion, scheduler and
// operand search: every sample copies the slots and searches operands past consumed (NaN) slots.
std::vector<double> ReferenceSamples(Calc& calc, const std::vector<double>& xs)
{
    String Error;
    int last = calc.CDH.GetCount(Error) - 1;
    // ConvertIndex gives the last slot of the last element, so adding one gives the number of
    // slots. Brackets get no slot in the loop below; they affect only the order of operations.
    int count = calc.ConvertIndex(last) + 1;
    std::vector<double> slots;
    std::vector<int> order(static_cast<size_t>(count) + 1, -1);
    int orderIndex = -1;
    std::vector<int> xSlots;
    for (int i = 0; i <= last; ++i)
    {
        int kind = calc.CDH.Get_ElementType(i, Error);
        int detail = calc.CDH.Get_ElementTypeDetails(i, Error);
        if (kind == Calc::Element_Type_Operand)
        {
            slots.push_back(*calc.CDH.Get_OperandDecimal(i, Error));
            // A variable becomes coefficient, multiplication and a placeholder that each sample
            // fills with its x. The product is put in the order here, ahead of all scheduler
            // calls, so every coefficient is multiplied in before any typed operator runs.
            if (detail == Calc::OperandType_VariableX)
            {
                slots.push_back(102);
                order[++orderIndex] = static_cast<int>(slots.size()) - 1;
                xSlots.push_back(static_cast<int>(slots.size()));
                slots.push_back(NAN);
            }
        }
        else if (kind == Calc::Element_Type_UNARY_OPERATOR)
            slots.push_back(200 + detail);
        else if (kind == Calc::Element_Type_BINARY_OPERATOR)
            slots.push_back(100 + detail);
    }
    // Going from right to left reaches an inner opening bracket before the one around it, so inner
    // brackets are scheduled first. The call from element 0 comes last and picks up what lies
    // outside; if element 0 is itself a bracket, both calls are made.
    for (int i = last; i >= 0; --i)
    {
        if (calc.CDH.Get_ElementType(i, Error) == Calc::Element_Type_OPENNING_BRACKET)
            calc.Set_OperationOrder(order.data(), orderIndex, i + 1, Error);
        if (i == 0)
            calc.Set_OperationOrder(order.data(), orderIndex, 0, Error);
    }
    std::vector<double> ys;
    for (double x : xs)
    {
        // Running the operations destroys the slots, so each x starts from a fresh copy. For 2 x +
        // 1 at 3 the slots are 2, 102, 3, 100, 1: slot 1 becomes 6 and slots 0 and 2 NaN, then the
        // plus in slot 3 finds 6 to its left past the NaN and becomes 7.
        std::vector<double> work = slots;
        for (int s : xSlots)
            work[s] = x;
        for (int k = 0; k <= orderIndex; ++k)
        {
            int p = order[k];
            // The NaN test comes before the cast because converting NaN to int is undefined
            // behaviour.
            int code = std::isnan(work[p]) ? -1 : static_cast<int>(work[p]);
            int a = calc.Get_OperandIndex_InGraphCalculator(true, p, work.data(), count);
            bool binary = code >= 100 && code < 200;
            int b = binary ? calc.Get_OperandIndex_InGraphCalculator(false, p, work.data(), count) : -1;
            // The result replaces the operator in its slot, and only then are the operands marked
            // as consumed. Since NaN is the mark, an operand that really is NaN gets passed over
            // by later searches too, which is the behaviour the sampler has to reproduce.
            work[p] = ReferenceApply(code, work[a], b < 0 ? NAN : work[b]);
            work[a] = NAN;
            if (b >= 0)
                work[b] = NAN;
        }
        // The last operation's slot holds the final value. Without any operation the equation is a
        // lone number, still in slot 0.
        ys.push_back(orderIndex < 0 ? work[0] : work[order[orderIndex]]);
    }
    return ys;
}

TEST(SamplingTest, AgreesWithTheSlotSearchOnRandomEquations)
{
    // The generator has a fixed seed and is used with a plain remainder, not a standard
    // distribution, so every platform builds the same equations and a failure can be repeated.
    std::mt19937 random(20261222);
    const char* operands[] = {"x", "2", "0", "3.5", "1"};
    // a power or a root turns NaN into 1 (pow(NaN, 0), pow(1, NaN)), which the blocks watch for
    const char* binaries[] = {"+", "-", "*", "/", "^", "root"};
    const char* functions[] = {"sq", "sqrt", "ln", "recip"};
    // Special values come first: zero, NaN, both infinities and points where the logarithm or root
    // is undefined. The loop adds 150 points from -3 to 2.96, so a request holds 161 values and
    // mixes defined and undefined ones.
    std::vector<double> xs = {-2, -1, -0.5, 0, 0.25, 1, 2, 5, NAN, INFINITY, -INFINITY};
    for (int i = 0; i < 150; ++i)
        xs.push_back(-3 + 0.04 * i);
    for (int round = 0; round < 600; ++round)
    {
        std::string keys;
        int depth = 0;
        int terms = 1 + static_cast<int>(random() % 6);
        for (int t = 0; t < terms; ++t)
        {
            if (t > 0)
                keys += std::string(" ") + binaries[random() % 6];
            if (random() % 4 == 0)
            {
                keys += " (";
                ++depth;
            }
            keys += std::string(" ") + operands[random() % 5];
            if (random() % 3 == 0)
                keys += std::string(" ") + functions[random() % 4];
            // A bracket closes only after an operand and only if one is open, so the string stays
            // well formed. Those still open after the last term are closed below.
            if (depth > 0 && random() % 2 == 0)
            {
                keys += " )";
                --depth;
            }
        }
        for (; depth > 0; --depth)
            keys += " )";
        auto calc = Equation(keys);
        std::vector<double> expected = ReferenceSamples(*calc, xs);
        std::unique_ptr<double[]> ys(calc->Get_Y_ValuesN(xs.data(), static_cast<int>(xs.size())));
        ASSERT_NE(ys, nullptr) << keys;
        for (size_t i = 0; i < xs.size(); ++i)
            ASSERT_TRUE(SameDouble(ys[i], expected[i]))
                << keys << " at x = " << xs[i] << ": expected " << expected[i] << ", got " << ys[i];
    }
}

namespace
{

// What evaluation makes of one operator applied to numbers: its value, or NaN with the reason.
double Evaluated(std::initializer_list<std::pair<int, int>> elements, const std::vector<double>& numbers,
                 int unit, String& reason)
{
    Calc calc;
    calc.current_AngleUnit = static_cast<byte>(unit);
    String Error;
    // Takes the next number for each operand element, so numbers must hold as many values as there
    // are operands. Elements are added straight to CDH, past the acceptance checks that Type goes
    // through.
    size_t next = 0;
    for (const auto& [kind, detail] : elements)
        calc.CDH.Add(kind, detail, kind == Calc::Element_Type_Operand ? new double(numbers[next++]) : nullptr,
                     Calc::Constant_NO_CONSTANT, Error);
    calc.StartExecutionOfExpression(Error);
    reason = calc.ResultError;
    // Evaluation leaves its result in CDH_Copy, which must have shrunk to one operand. Anything
    // else gives -12345, which would not match a sample.
    double* value = calc.CDH_Copy.Get_OperandDecimal(0, Error);
    return calc.CDH_Copy.GetCount(Error) == 1 && value ? *value : -12345.0;
}

// What sampling makes of the same operator with x standing for its last operand.
double Sampled(std::initializer_list<std::pair<int, int>> elements, const std::vector<double>& numbers,
               double x, int unit)
{
    Calc calc;
    String Error;
    calc.Change_CalculatorType(Calc::CalculatorType_GraphCalculator, Error);
    calc.current_AngleUnit = static_cast<byte>(unit);
    size_t next = 0;
    for (const auto& [kind, detail] : elements)
    {
        // The operand met once all numbers are used up becomes x. For {number, op, number} with
        // one number, the first operand is that number and the second is x; with no numbers, the
        // first one is x. Its coefficient 1 leaves the value of x unchanged.
        bool isX = kind == Calc::Element_Type_Operand && next == numbers.size();
        calc.CDH.Add(kind, isX ? Calc::OperandType_VariableX : detail,
                     kind == Calc::Element_Type_Operand ? new double(isX ? 1.0 : numbers[next++]) : nullptr,
                     Calc::Constant_NO_CONSTANT, Error);
    }
    return ValueAt(calc, x);
}

// Covers both zeros, whole and fractional values, right angles in degrees, and magnitudes that
// overflow or underflow when squared. 171 is the smallest whole number whose factorial exceeds the
// range of a double.
const double kOperands[] = {0.0,
                            -0.0,
                            0.5,
                            -0.5,
                            1.0,
                            -1.0,
                            2.0,
                            3.7,
                            -8.0,
                            5.0,
                            30.0,
                            45.0,
                            90.0,
                            -90.0,
                            -270.0,
                            171.0,
                            709.0,
                            1e10,
                            1e22,
                            1e-300,
                            1e300,
                            -1e300,
                            std::numeric_limits<double>::infinity()};

} // namespace

// Evaluation and sampling take every operator's value from one table: where evaluation has a result,
// sampling at the same operand gives the same double; where it reports a reason, the sample is NaN or
// infinite.
TEST(SamplingTest, EvaluationAndSamplingGiveEveryOperatorTheSameValue)
{
    const std::pair<int, int> number{Calc::Element_Type_Operand, Calc::OperandType_NUMBER};
    for (int unit : {Calc::AngleUnit_DEGREE, Calc::AngleUnit_RADIAN, Calc::AngleUnit_GRAD})
        for (double v : kOperands)
        {
            // The loops run over the enum values, so an operator placed between these bounds is
            // tested without further work, while one added after the last bound is not.
            for (int uo = Calc::UO_SQUERE; uo <= Calc::UO_ATANH; ++uo)
            {
                if (uo == Calc::UO_PERCENTAGE)
                    continue;
                String reason;
                double evaluated =
                    Evaluated({number, {Calc::Element_Type_UNARY_OPERATOR, uo}}, {v}, unit, reason);
                double sampled = Sampled({number, {Calc::Element_Type_UNARY_OPERATOR, uo}}, {}, v, unit);
                // An infinite sample is accepted where a unary operator reports a reason, since
                // sampling 1/x at 0 gives infinity. The binary branch below is stricter and
                // demands NaN.
                if (reason.IsEmpty())
                    EXPECT_TRUE(SameDouble(evaluated, sampled))
                        << "UO " << uo << " of " << v << " unit " << unit << ": " << evaluated << " vs "
                        << sampled;
                else
                    EXPECT_FALSE(std::isfinite(sampled))
                        << "UO " << uo << " of " << v << ": " << reason.ToUtf8();
            }
            // The negative left operands reach the odd-root case, such as -32 root 5, and
            // fractional powers of negative numbers.
            for (int bo = Calc::BO_PLUS; bo <= Calc::BO_ROOT; ++bo)
                for (double a : {-32.0, -2.5, 0.0, 3.0, 7.25})
                {
                    String reason;
                    const std::pair<int, int> op{Calc::Element_Type_BINARY_OPERATOR, bo};
                    double evaluated = Evaluated({number, op, number}, {a, v}, unit, reason);
                    double sampled = Sampled({number, op, number}, {a}, v, unit);
                    if (reason.IsEmpty())
                        EXPECT_TRUE(SameDouble(evaluated, sampled))
                            << a << " BO " << bo << " " << v << ": " << evaluated << " vs " << sampled;
                    else
                        EXPECT_TRUE(std::isnan(sampled)) << a << " BO " << bo << " " << v;
                }
        }
}
