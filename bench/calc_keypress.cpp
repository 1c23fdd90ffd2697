// One key press in continuous execution on a long expression: the sign key on the last number,
// which rewrites it, copies the expression and evaluates the copy again. And "=" after 5,000 and
// 20,000 keys of "1+2*3-" in both modes, and of "(1+2)*3-".

#include "Calc.h"

#include <benchmark/benchmark.h>

#include <string>

using Osp::Base::String;

namespace
{

// Must be even: TypeLongExpression starts from 2 elements and adds 2 per turn, and KeyPress later
// demands exactly this count, 2 + 99 * 2 = 200.
constexpr int kElements = 200;

// 1 x² + 2 − 3 × 4 ÷ 5 + … : one unary operator, 100 numbers and 99 binary operators.
void TypeLongExpression(Calc& calc)
{
    const int operators[] = {Calc::BO_PLUS, Calc::BO_MINUS, Calc::BO_MULTIPLY, Calc::BO_DIVISION};
    String error;
    calc.Add_OperandType_Decimal_intoCDH(String("1"), false, Calc::Constant_NO_CONSTANT, error);
    calc.Add_ElementType_UnaryOperator_intoCDH(Calc::UO_SQUERE, error);
    // n runs from 2 to 100. n = 2 adds a multiplication by 3, n = 3 a division by 4, n = 4 plus 5.
    // The digit n % 9 + 1 stays within 1 to 9, so no division by zero arises.
    for (int n = 2; calc.CDH.GetCount(error) < kElements; ++n)
    {
        calc.Add_ElementType_BinaryOperator_intoCDH(operators[n % 4], error);
        calc.Add_OperandType_Decimal_intoCDH(String(std::to_string(n % 9 + 1).c_str()), false,
                                             Calc::Constant_NO_CONSTANT, error);
    }
}

void KeyPress(benchmark::State& state, int mode)
{
    Calc calc;
    calc.current_CalculatorMode = static_cast<byte>(mode);
    TypeLongExpression(calc);
    // Set after the typing, so that continuous execution is chosen for the timed presses and not
    // for building the expression.
    calc.current_ExecutionType = Calc::EXECUTION_TYPE_CONTINUOUS;
    String error;
    // The sign key rewrites the last number instead of appending one, so the expression keeps its
    // length and the iterations stay comparable.
    for (auto _ : state)
    {
        if (calc.Is_ElementType_Operand_Accepted(-100, Calc::OperandType_NUMBER, Calc::NUMBER_SPECIAL_SIGN,
                                                 error))
            calc.Add_OperandType_Decimal_intoCDH(String("-"), false, Calc::Constant_NO_CONSTANT, error);
        benchmark::DoNotOptimize(calc.CDH_Copy.GetCount(error));
    }
    // Checked once after the loop: the source must still hold its 200 elements, and the evaluated
    // copy must have shrunk to the single result.
    if (!error.IsEmpty() || calc.CDH.GetCount(error) != kElements || calc.CDH_Copy.GetCount(error) != 1)
        state.SkipWithError("the key press did not evaluate the expression");
}

void BM_KeyPressChain(benchmark::State& state)
{
    KeyPress(state, Calc::CALCULATOR_MODE_CHAIN);
}

void BM_KeyPressAlgebraic(benchmark::State& state)
{
    KeyPress(state, Calc::CALCULATOR_MODE_ALGEBRAIC);
}

// The keys typed one by one: digits, + - * and brackets.
void TypeKeys(Calc& calc, const std::string& keys)
{
    String error;
    for (char key : keys)
    {
        // -1 marks a key that is no binary operator and sends it on to the bracket and digit
        // branches.
        int bo = key == '+'   ? Calc::BO_PLUS
                 : key == '-' ? Calc::BO_MINUS
                 : key == '*' ? Calc::BO_MULTIPLY
                              : -1;
        if (bo >= 0)
        {
            // As with brackets and digits below, the calculator is asked first, and a key it
            // refuses is dropped without an error.
            if (calc.Is_ElementType_BinaryOperator_Accepted(-100, bo, error))
                calc.Add_ElementType_BinaryOperator_intoCDH(bo, error);
        }
        else if (key == '(' || key == ')')
        {
            bool opening = key == '(';
            if (opening ? calc.Is_ElementType_OpeningBracket_Accepted(-100, error)
                        : calc.Is_ElementType_ClosingBracket_Accepted(-100, error))
                calc.Add_ElementType_Bracket_intoCDH(opening, error);
        }
        else if (calc.Is_ElementType_Operand_Accepted(-100, Calc::OperandType_NUMBER,
                                                      Calc::NUMBER_SPECIAL_NOTHING, error))
            calc.Add_OperandType_Decimal_intoCDH(String(std::string(1, key).c_str()), false,
                                                 Calc::Constant_NO_CONSTANT, error);
    }
}

void Equals(benchmark::State& state, int mode, const std::string& unit)
{
    Calc calc;
    calc.current_CalculatorMode = static_cast<byte>(mode);
    std::string keys;
    while (keys.size() < static_cast<size_t>(state.range(0)))
        keys += unit;
    // Whole units overshoot, so the text is cut to the exact key count. 5,000 keys of "1+2*3-" are
    // 833 units and "1+"; 5,000 of "(1+2)*3-" are 625 units ending in "-". The added "1" gives
    // that last operator its right operand.
    TypeKeys(calc, keys.substr(0, static_cast<size_t>(state.range(0))) + "1");
    String error;
    for (auto _ : state)
    {
        calc.StartExecutionOfExpression(error);
        benchmark::DoNotOptimize(calc.CDH_Copy.GetCount(error));
    }
    // A finished evaluation leaves one element in the copy; more would mean that the timing
    // covered an incomplete calculation.
    if (!error.IsEmpty() || calc.CDH_Copy.GetCount(error) != 1)
        state.SkipWithError("= did not evaluate the expression");
}

void BM_EqualsChain(benchmark::State& state)
{
    Equals(state, Calc::CALCULATOR_MODE_CHAIN, "1+2*3-");
}

void BM_EqualsAlgebraic(benchmark::State& state)
{
    Equals(state, Calc::CALCULATOR_MODE_ALGEBRAIC, "1+2*3-");
}

void BM_EqualsOfBracketsAlgebraic(benchmark::State& state)
{
    Equals(state, Calc::CALCULATOR_MODE_ALGEBRAIC, "(1+2)*3-");
}

} // namespace

// The two sizes are a factor of four apart, so a cost linear in the number of keys shows up as
// about four times the time.
BENCHMARK(BM_EqualsChain)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EqualsAlgebraic)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EqualsOfBracketsAlgebraic)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyPressChain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyPressAlgebraic)->Unit(benchmark::kMicrosecond);
