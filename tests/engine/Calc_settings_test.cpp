/*
 * Checks how a Calc reacts to changes of type, mode, DAL and angle unit, and how its memory keys
 * behave. Most tests type an expression with Keys, change a setting or press a memory key, and
 * then look at the fields, the value from Result or the element pattern from Shape. Shape is
 * applied to CDH, the expression as entered, while Result reads the evaluated copy. The memory is
 * one double in which NaN means empty, so emptiness is tested with isnan.
 */
#include "Calc.h"
#include "Calc_keys_test.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using calc_keys::Keys;
using calc_keys::Result;
using calc_keys::Shape;
using Osp::Base::String;

namespace
{

// Taken from the platform's own constant, so the pi entered by key can be compared exactly.
const double Pi = Osp::Base::Utility::Math::GetPi();
const double Inf = std::numeric_limits<double>::infinity();

TEST(CalcSettings, Defaults)
{
    // Other tests lean on these defaults: "2 + 3 * 4" gives 20 because of chain mode, and the
    // first press of the angle key starts from degrees.
    Calc calc;
    EXPECT_EQ(Calc::CalculatorType_ScientificCalculator, calc.current_CalculatorType);
    EXPECT_EQ(Calc::CALCULATOR_MODE_CHAIN, calc.current_CalculatorMode);
    EXPECT_EQ(Calc::DAL_OFF, calc.current_DAL);
    EXPECT_EQ(Calc::BASE_DEC, calc.CurrentBase);
    EXPECT_EQ(Calc::BaseWordSize_NONE, calc.CurrentBaseWordSize);
    EXPECT_EQ(Calc::AngleUnit_DEGREE, calc.current_AngleUnit);
    EXPECT_EQ(Calc::EXECUTION_TYPE_LATE, calc.current_ExecutionType);
    EXPECT_EQ(12, calc.MaxDecimalDigits_For_CalculatorLED);
}

TEST(CalcSettings, TypeSwitchClearsAndPresets)
{
    Calc calc;
    String error;
    calc.Change_CalculatorType(Calc::CalculatorType_GraphCalculator, error);
    Keys(calc, "2 x");
    // Values other than the presets are set first, so the checks prove that the switch wrote them.
    // Switching back to scientific gives radians, although a new Calc starts in degrees.
    calc.current_ExecutionType = Calc::EXECUTION_TYPE_CONTINUOUS;
    calc.current_AngleUnit = Calc::AngleUnit_GRAD;
    calc.Change_CalculatorType(Calc::CalculatorType_ScientificCalculator, error);
    EXPECT_EQ(Calc::AngleUnit_RADIAN, calc.current_AngleUnit);
    EXPECT_EQ(Calc::EXECUTION_TYPE_LATE, calc.current_ExecutionType);
    EXPECT_EQ("", Shape(calc.CDH));
    EXPECT_EQ("", calc.Get_IncompletedNumber().ToUtf8());

    calc.Change_CalculatorType(Calc::CalculatorType_BooleanCalculator, error);
    EXPECT_EQ(Calc::CALCULATOR_MODE_ALGEBRAIC, calc.current_CalculatorMode);
    EXPECT_EQ(Calc::DAL_ON, calc.current_DAL);
    EXPECT_EQ(Calc::BASE_BIN, calc.CurrentBase);
    EXPECT_EQ(Calc::BaseWordSize_32, calc.CurrentBaseWordSize);
    EXPECT_EQ(Calc::EXECUTION_TYPE_CONTINUOUS, calc.current_ExecutionType);
    // An unknown type number is ignored: the boolean calculator stays and no error is set.
    calc.Change_CalculatorType(42, error);
    EXPECT_EQ(Calc::CalculatorType_BooleanCalculator, calc.current_CalculatorType);
    EXPECT_TRUE(error.IsEmpty());
}

TEST(CalcSettings, ModeSwitchBetweenChainAndAlgebraicKeepsTheExpression)
{
    Calc calc;
    String error;
    Keys(calc, "2 + 3 * 4 =");
    EXPECT_EQ(20, Result(calc));
    // No "=" follows, so the mode change itself evaluates again: (2 + 3) * 4 = 20 in chain order
    // becomes 2 + 3 * 4 = 14. The change to RPN clears the expression instead.
    calc.Change_CalculatorMode(Calc::CALCULATOR_MODE_ALGEBRAIC, error);
    EXPECT_EQ(14, Result(calc));
    calc.Change_CalculatorMode(Calc::CALCULATOR_MODE_RPN, error);
    EXPECT_EQ("", Shape(calc.CDH));
    calc.Change_DALStatus(Calc::DAL_ON, error);
    EXPECT_EQ("DAL is not accepted in RPN MODE", error.ToUtf8());
    EXPECT_EQ(Calc::DAL_OFF, calc.current_DAL);
}

TEST(CalcSettings, DalSwitchClears)
{
    Calc calc;
    String error;
    Keys(calc, "9 sqrt");
    calc.Change_DALStatus(Calc::DAL_ON, error);
    EXPECT_EQ(Calc::DAL_ON, calc.current_DAL);
    EXPECT_EQ("", Shape(calc.CDH));
}

TEST(CalcSettings, AngleConversions)
{
    Calc calc;
    String error;
    struct Case
    {
        int unit;
        double fromRadianPi;
        double toRadian90;
        double fromDegree180;
    };
    // Half a turn is 180 degrees, pi radians or 200 grads, so 90 grads are 90 * pi / 200. With no
    // unit, the conversions give 0.
    const Case cases[] = {
        {Calc::AngleUnit_DEGREE, 180, Pi / 2, 180},
        {Calc::AngleUnit_RADIAN, Pi, 90, Pi},
        {Calc::AngleUnit_GRAD, 200, Pi * 90 / 200, 200},
        {Calc::AngleUnit_NONE, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        calc.current_AngleUnit = static_cast<byte>(c.unit);
        EXPECT_NEAR(c.fromRadianPi, calc.Get_CurrentAngleUnitFromRadian(Pi, error), 1e-12)
            << "unit " << c.unit;
        EXPECT_NEAR(c.toRadian90, calc.Get_RadianFromCurrentAngleUnit(90, error), 1e-12) << "unit " << c.unit;
        EXPECT_NEAR(c.fromDegree180, calc.Get_CurrentAngleUnitFromDegree(180), 1e-12) << "unit " << c.unit;
    }
    // The loop leaves the unit at NONE, where the result would be 0, so the NaN comes from the
    // error already pending.
    String pending("earlier failure");
    EXPECT_TRUE(std::isnan(calc.Get_RadianFromCurrentAngleUnit(1, pending)));
}

TEST(CalcSettings, AngleKeyCyclesTheLastNumber)
{
    Calc calc;
    String error;
    Keys(calc, "1 8 0");
    calc.ConvertAngleFromCurrentAngleUnit(error);
    // The text is rounded to 12 digits. Converting that text to grads would give about
    // 200.000000000013, so the exact comparison with 200 below catches the rounding if it reaches
    // the stored number.
    EXPECT_EQ("3.14159265359", calc.Get_IncompletedNumber().ToUtf8());
    EXPECT_EQ(Calc::AngleUnit_RADIAN, calc.current_AngleUnit);
    calc.ConvertAngleFromCurrentAngleUnit(error);
    EXPECT_EQ("2E+2", calc.Get_IncompletedNumber().ToUtf8());
    EXPECT_EQ(200.0, *calc.CDH.Get_OperandDecimal(0, error));
    EXPECT_EQ(Calc::AngleUnit_GRAD, calc.current_AngleUnit);
    calc.ConvertAngleFromCurrentAngleUnit(error);
    EXPECT_EQ("180", calc.Get_IncompletedNumber().ToUtf8());
    EXPECT_EQ(Calc::AngleUnit_DEGREE, calc.current_AngleUnit);
    EXPECT_TRUE(error.IsEmpty());
    // After the full cycle the number is still open for typing, so the 5 is appended to 180.
    Keys(calc, "5");
    EXPECT_EQ("1805", calc.Get_IncompletedNumber().ToUtf8());
}

TEST(CalcSettings, AngleKeyLeavesConstantsAndOperatorsAlone)
{
    Calc calc;
    String error;
    Keys(calc, "2 + pi");
    calc.ConvertAngleFromCurrentAngleUnit(error);
    // The unit moves on with each press even when there is no number to convert: degrees to
    // radians here, then to grads after the trailing +.
    EXPECT_EQ(Pi, *calc.CDH.Get_OperandDecimal(2, error));
    Keys(calc, "+");
    calc.ConvertAngleFromCurrentAngleUnit(error);
    EXPECT_EQ("0:0 2:0 0:0 2:0", Shape(calc.CDH));
    EXPECT_EQ(Calc::AngleUnit_GRAD, calc.current_AngleUnit);
}

TEST(CalcSettings, AngleKeyKeepsANumberWhoseResultCannotBeTyped)
{
    Calc calc;
    String error;
    // "neg" after the exponent changes its sign, giving 1E-308. In radians that would be about
    // 1.7E-310, so the number is left as it was, without an error.
    Keys(calc, "1 E 3 0 8 neg");
    calc.ConvertAngleFromCurrentAngleUnit(error);
    EXPECT_EQ(1e-308, *calc.CDH.Get_OperandDecimal(0, error));
    EXPECT_TRUE(error.IsEmpty());
}

// memory
struct MemoryCase
{
    const char* keys;
    double before; // NaN: empty
    bool plus;
    double after;
};

TEST(CalcMemory, PlusAndMinus)
{
    const double empty = std::numeric_limits<double>::quiet_NaN();
    // M- on an empty memory stores 5, not -5. A trailing operator is left out, so "2 +" adds 2,
    // and with nothing typed the memory keeps its 8.
    const MemoryCase cases[] = {
        {"5", empty, true, 5},    {"5", empty, false, 5},  {"5", 8, false, 3},
        {"2 + 3 =", 8, true, 13}, {"2 +", empty, true, 2}, {"", 8, true, 8},
    };
    for (const MemoryCase& c : cases)
    {
        Calc calc;
        Keys(calc, c.keys);
        calc.MemoryDouble_InSceientific = c.before;
        if (c.plus)
            calc.Do_M_Plus();
        else
            calc.Do_M_Minus();
        EXPECT_EQ(c.after, calc.MemoryDouble_InSceientific) << c.keys << (c.plus ? " M+" : " M-");
        // Both keys also clear the expression, whatever was added.
        EXPECT_EQ("", Shape(calc.CDH)) << c.keys;
    }
    Calc calc;
    calc.Do_M_Plus();
    EXPECT_TRUE(std::isnan(calc.MemoryDouble_InSceientific));
}

TEST(CalcMemory, StoreRecallClear)
{
    Calc calc;
    Keys(calc, "2 + 3 =");
    calc.Do_MS(false);
    EXPECT_EQ(5, calc.MemoryDouble_InSceientific);
    Keys(calc, "* 1 2");
    // Recall replaces the 12 being typed instead of adding an element, so the count stays at five
    // and the last operand becomes 5. With the memory empty, a second recall leaves the expression
    // alone.
    calc.Do_MR();
    EXPECT_EQ("0:0 2:0 0:0 2:2 0:0", Shape(calc.CDH));
    String error;
    EXPECT_EQ(5.0, *calc.CDH.Get_OperandDecimal(4, error));
    EXPECT_EQ("5", calc.Get_IncompletedNumber().ToUtf8());
    calc.Do_MC();
    EXPECT_TRUE(std::isnan(calc.MemoryDouble_InSceientific));
    calc.Do_MR();
    EXPECT_EQ(5, calc.CDH.GetCount(error));
}

TEST(CalcMemory, StoreInContinuousExecutionChoosesOperandOrResult)
{
    Calc calc;
    calc.current_ExecutionType = Calc::EXECUTION_TYPE_CONTINUOUS;
    Keys(calc, "2 + 3");
    // The flag picks the source: true stores the operand being typed, 3, and false the running
    // result, 5. A trailing + does not change that result.
    calc.Do_MS(true);
    EXPECT_EQ(3, calc.MemoryDouble_InSceientific);
    calc.Do_MS(false);
    EXPECT_EQ(5, calc.MemoryDouble_InSceientific);
    Keys(calc, "+");
    calc.Do_MS(false);
    EXPECT_EQ(5, calc.MemoryDouble_InSceientific);
}

TEST(CalcMemory, RecallOfInfinityChangesNothingAndKeepsKeysWorking)
{
    Calc calc;
    Keys(calc, "1 / 0 =");
    calc.Do_MS(false);
    // ASSERT, because the rest means nothing unless infinity is really in the memory. The recall
    // must then leave the 7, the working index and the open number as they were, so that typing 8
    // makes 78.
    ASSERT_EQ(Inf, calc.MemoryDouble_InSceientific);
    Keys(calc, "+ 7");
    calc.Do_MR();
    EXPECT_EQ("0:0 2:3 0:0 2:0 0:0", Shape(calc.CDH));
    EXPECT_TRUE(calc.Get_LastError().IsEmpty());
    EXPECT_EQ(4, calc.Get_CWI());
    Keys(calc, "8");
    EXPECT_EQ("78", calc.Get_IncompletedNumber().ToUtf8());
    calc.Do_MS(true);
    EXPECT_EQ(78, calc.MemoryDouble_InSceientific);
}

TEST(CalcMemory, KeysDoNothingWhileEditing)
{
    Calc calc;
    Keys(calc, "5 + 2");
    // The memory holds a number rather than NaN so that MC would show, and 4 differs from the
    // operand 2 and the sum 7 that a store could write.
    calc.MemoryDouble_InSceientific = 4;
    ASSERT_TRUE(calc.Set_EditExpression(true, false));
    calc.Do_MS(true);
    calc.Do_MR();
    calc.Do_M_Plus();
    calc.Do_MC();
    EXPECT_EQ(4, calc.MemoryDouble_InSceientific);
    EXPECT_EQ("0:0 2:0 0:0", Shape(calc.CDH));
}

} // namespace
