/*
 * Checks which keys the engine accepts while an expression is typed, and what text, stored value
 * and element list they leave. Most tests are tables: a helper builds a new Calc for each row,
 * sets its DAL and sometimes its type, types the keys, and compares either the typed text or the
 * Shape string. The DAL setting decides where functions go: after their operand when off, in front
 * of it when on, except for postfix ones such as the square. Other tests call the acceptance and
 * Add methods directly, to reach errors and codes that typing does not produce.
 */
#include "Calc.h"
#include "Calc_keys_test.h"

#include <gtest/gtest.h>
#include <string>

using calc_keys::Keys;
using calc_keys::Shape;
using Osp::Base::String;

namespace
{

struct TextCase
{
    const char* keys;
    const char* text;
};

void ExpectTexts(const TextCase* cases, size_t count, int dal)
{
    for (size_t k = 0; k < count; ++k)
    {
        // Each row gets its own engine, so neither typed text nor an error carries over from the
        // row before.
        Calc calc;
        calc.current_DAL = static_cast<byte>(dal);
        Keys(calc, cases[k].keys);
        EXPECT_EQ(cases[k].text, calc.Get_IncompletedNumber().ToUtf8()) << "keys: " << cases[k].keys;
    }
}

struct ShapeCase
{
    const char* keys;
    const char* shape;
};

void ExpectShapes(const ShapeCase* cases, size_t count, int dal,
                  int type = Calc::CalculatorType_ScientificCalculator)
{
    for (size_t k = 0; k < count; ++k)
    {
        Calc calc;
        calc.current_DAL = static_cast<byte>(dal);
        // The type is written straight to the field, before any key, so that every key is judged
        // under it.
        calc.current_CalculatorType = static_cast<byte>(type);
        Keys(calc, cases[k].keys);
        EXPECT_EQ(cases[k].shape, Shape(calc.CDH)) << "keys: " << cases[k].keys;
    }
}

// What the display reads from an engine it does not change.
std::string TypedText(const Calc& calc)
{
    // The engine is taken by const reference, so this compiles only while both getters are const.
    return std::to_string(calc.Get_CWI()) + " " + calc.Get_IncompletedNumber().ToUtf8();
}

TEST(CalcEntry, ConstructionState)
{
    Calc calc;
    String error;
    EXPECT_TRUE(calc.Get_LastError().IsEmpty());
    // -1 means that there is no element to work on yet; the selection index below uses the same
    // mark.
    EXPECT_EQ(-1, calc.Get_CWI());
    EXPECT_EQ(0, calc.CDH.GetCount(error));
    EXPECT_EQ("", calc.Get_IncompletedNumber().ToUtf8());
    EXPECT_FALSE(calc.Get_EditExpression_Status());
    EXPECT_EQ(-1, calc.cwi_InEditExpression);
    EXPECT_NE(nullptr, calc.pN);
    // NaN stands for "no value" in the constant table's empty slot, as it does in the unused
    // memory below.
    EXPECT_TRUE(std::isnan(calc.ConstantValues[Calc::Constant_NO_CONSTANT]));
    EXPECT_EQ(Osp::Base::Utility::Math::GetPi(), calc.ConstantValues[Calc::Constant_PI]);
    EXPECT_TRUE(std::isnan(calc.MemoryDouble_InSceientific));
}

TEST(CalcEntry, WorkingIndexAndTypedTextFollowTheSelection)
{
    Calc calc;
    Keys(calc, "1 2 + 3 .");
    // The index is that of the last element: 12 is 0, the plus is 1 and the open number is 2.
    EXPECT_EQ("2 3.", TypedText(calc));
    ASSERT_TRUE(calc.Set_EditExpression(true, false));
    EXPECT_EQ("0 12", TypedText(calc)) << "editing works on the selected number";
    calc.Error__ = "pending";
    EXPECT_EQ(0, calc.Get_CWI()) << "the working index while editing is the selection";
    ASSERT_TRUE(calc.Set_EditExpression(false, false));
    // -2 differs from the -1 of an empty expression, so a caller can tell an error from nothing
    // typed.
    EXPECT_EQ(-2, calc.Get_CWI()) << "a pending engine error hides every element";
}

TEST(CalcEntry, NumberTexts)
{
    // Keys that would break the number are dropped silently: a second point, a second E, or a
    // point inside the exponent. Once an E is typed, neg changes the exponent's sign. E is refused
    // on an empty or zero number and trims trailing zeros, so 12.50 becomes 12.5E+0. The text
    // holds at most 17 digits, and an exponent digit that would make 3089 is ignored, since a
    // double ends near 1.8E+308. A digit typed on a constant replaces it.
    const TextCase cases[] = {
        // digits and points
        {"0 0 5", "5"},
        {"0 . 0 5", "0.05"},
        {".", "0."},
        {"1 . 2 .", "1.2"},
        // sign
        {"neg", ""},
        {"1 2 neg", "-12"},
        {"1 2 neg neg", "12"},
        // exponent
        {"1 E", "1E+0"},
        {"1 E 5", "1E+5"},
        {"1 E 5 neg", "1E-5"},
        {"1 E 5 neg . E", "1E-5"},
        {"E", ""},
        {"0 . 0 0 E", "0.00"},
        {"1 2 . 5 0 E", "12.5E+0"},
        {"1 E 0", "1E+0"},
        {"1 E 0 7", "1E+7"},
        // limits
        {"12345678901234567", "12345678901234567"},
        {"123456789012345678", "12345678901234567"},
        {"1 E 3 0 8 9", "1E+308"},
        // a constant
        {"pi", "3.14159265359"},
        {"pi 3", "3"},
        {"pi .", "0."},
        {"2 + 3", "3"},
        {"2 +", ""},
    };
    ExpectTexts(cases, std::size(cases), Calc::DAL_OFF);
}

TEST(CalcEntry, StoredValueFollowsTheText)
{
    Calc calc;
    String error;
    Keys(calc, "1 2 . 5 E 2 neg");
    ASSERT_EQ(1, calc.CDH.GetCount(error));
    // 12.5E-2 is 0.125, which a double holds exactly, so an exact comparison is right.
    EXPECT_EQ(0.125, *calc.CDH.Get_OperandDecimal(0, error));
    Keys(calc, "+ pi neg");
    // The sign changes the value but keeps the constant's tag, whereas the digit typed next
    // replaces both the value and the tag.
    EXPECT_EQ(-Osp::Base::Utility::Math::GetPi(), *calc.CDH.Get_OperandDecimal(2, error));
    EXPECT_EQ(Calc::Constant_PI, calc.CDH.Get_Constant(2, error));
    Keys(calc, "4");
    EXPECT_EQ(4.0, *calc.CDH.Get_OperandDecimal(2, error));
    EXPECT_EQ(Calc::Constant_NO_CONSTANT, calc.CDH.Get_Constant(2, error));
}

TEST(CalcEntry, ElementsInChainModeWithDalOff)
{
    // An opening bracket after a number brings in a multiplication (2:2), and a second operator
    // replaces the first. A closing bracket needs an unmatched opening one, so the extra one in "(
    // 2 ) )" is dropped. After a postfix function only operators may follow, which is why the 3 in
    // "2 sq 3" is lost.
    const ShapeCase cases[] = {
        {"2 (", "0:0 2:2 5:-1"},
        {"2 + *", "0:0 2:2"},
        {"+", ""},
        {")", ""},
        {"( 2 ) )", "5:-1 0:0 6:-1"},
        {"2 )", "0:0"},
        {"9 sqrt + 1 6 sqrt", "0:0 1:2 2:0 0:0 1:2"},
        {"sqrt", ""},
        {"2 sq sq", "0:0 1:0 1:0"},
        {"2 sq 3", "0:0 1:0"},
        {"( ( 2", "5:-1 5:-1 0:0"},
        {"2 + ( 3", "0:0 2:0 5:-1 0:0"},
    };
    ExpectShapes(cases, std::size(cases), Calc::DAL_OFF);
}

TEST(CalcEntry, ElementsWithDalOn)
{
    // Prefix functions are kind 3 and postfix ones kind 4, in place of the single kind 1 used with
    // DAL off. A prefix function cannot follow a number, so "5 sqrt" keeps only the 5, and a
    // postfix one needs an operand before it.
    const ShapeCase cases[] = {
        {"sqrt 9 + 1 6 sq", "3:0 0:0 2:0 0:0 4:0"},
        {"sin cos 0", "3:7 3:8 0:0"},
        {"%", ""},
        {"5 sqrt", "0:0"},
        {"2 ! ! +", "0:0 4:2 4:2 2:0"},
        {"( sqrt 4 ) sq", "5:-1 3:0 0:0 6:-1 4:0"},
        {"2 (", "0:0 2:2 5:-1"},
    };
    ExpectShapes(cases, std::size(cases), Calc::DAL_ON);
}

TEST(CalcEntry, DalNoneRefusesEverything)
{
    const ShapeCase cases[] = {{"5", ""}, {"( sqrt", ""}};
    ExpectShapes(cases, std::size(cases), Calc::DAL_NONE);
    Calc calc;
    String error;
    calc.current_DAL = Calc::DAL_NONE;
    EXPECT_FALSE(
        calc.Is_ElementType_BinaryOperator_Accepted(Calc::CURRENT_WORKING_INDEX, Calc::BO_PLUS, error));
    EXPECT_FALSE(calc.Is_ElementType_UONO_Accepted(Calc::CURRENT_WORKING_INDEX, Calc::UONO_SIN, error));
    EXPECT_FALSE(calc.Is_ElementType_ClosingBracket_Accepted(Calc::CURRENT_WORKING_INDEX, error));
}

TEST(CalcEntry, GraphVariable)
{
    // A number and x merge into one element, 0:1, with the number as coefficient. A zero or a text
    // ending in a point cannot become a coefficient, so the x is refused there, and digits after x
    // are refused too.
    const ShapeCase cases[] = {
        {"x", "0:1"},   {"2 x", "0:1"},   {"0 x", "0:0"},           {"5 . x", "0:0"},
        {"x 3", "0:1"}, {"x neg", "0:1"}, {"x + x", "0:1 2:0 0:1"},
    };
    ExpectShapes(cases, std::size(cases), Calc::DAL_OFF, Calc::CalculatorType_GraphCalculator);
    Calc calc;
    calc.current_CalculatorType = Calc::CalculatorType_GraphCalculator;
    String error;
    Keys(calc, "2 x neg");
    // The coefficient is kept in the element's decimal value, so neg on 2x gives -2.
    EXPECT_EQ(-2.0, *calc.CDH.Get_OperandDecimal(0, error));
}

TEST(CalcEntry, OtherTypesRefuseOperands)
{
    Calc calc;
    String error;
    calc.current_CalculatorType = Calc::CalculatorType_MatrixCalculator;
    EXPECT_FALSE(calc.Is_ElementType_Operand_Accepted(Calc::CURRENT_WORKING_INDEX, Calc::OperandType_NUMBER,
                                                      0, error));
}

TEST(CalcEntry, PendingErrorRefusesAndAddsNothing)
{
    Calc calc;
    String error("earlier failure");
    EXPECT_FALSE(calc.Is_ElementType_Operand_Accepted(Calc::CURRENT_WORKING_INDEX, Calc::OperandType_NUMBER,
                                                      0, error));
    EXPECT_FALSE(calc.Is_ElementType_OpeningBracket_Accepted(Calc::CURRENT_WORKING_INDEX, error));
    calc.Add_OperandType_Decimal_intoCDH(String("5"), false, Calc::Constant_NO_CONSTANT, error);
    calc.Add_ElementType_Bracket_intoCDH(true, error);
    // With an error pending the count is -1, which cannot be mistaken for a real count of 0.
    EXPECT_EQ(-1, calc.GetOpeningBracketCount(0, error));
    // An empty string is used for this count so that the pending error cannot affect it.
    String fresh;
    EXPECT_EQ(0, calc.CDH.GetCount(fresh));
}

TEST(CalcEntry, UnknownCodesAddNothing)
{
    Calc calc;
    String error;
    Keys(calc, "5");
    // These calls must leave the 5 as it is and must not report an error.
    calc.Add_ElementType_BinaryOperator_intoCDH(14, error);
    calc.Add_ElementType_UnaryOperator_intoCDH(-1, error);
    calc.Add_ElementType_NOUOOperator_intoCDH(5, error);
    calc.Add_OperandType_Decimal_intoCDH(String(""), false, 3, error);
    EXPECT_EQ("0:0", Shape(calc.CDH));
    EXPECT_TRUE(error.IsEmpty());
}

TEST(CalcEntry, WholeNumberIsChecked)
{
    Calc calc;
    String error;
    // With true the text is taken as a complete number and checked as a whole, instead of being
    // appended like a typed key.
    calc.Add_OperandType_Decimal_intoCDH(String("1.2.3"), true, Calc::Constant_NO_CONSTANT, error);
    EXPECT_EQ("More than One Point Found.", error.ToUtf8());
    EXPECT_EQ("", Shape(calc.CDH));
    // A new string is needed because the error just reported would make the next call refuse.
    String fresh;
    calc.Add_OperandType_Decimal_intoCDH(String("-2.5E+3"), true, Calc::Constant_NO_CONSTANT, fresh);
    EXPECT_EQ(-2500.0, *calc.CDH.Get_OperandDecimal(0, fresh));
    EXPECT_EQ("-2.5E+3", calc.Get_IncompletedNumber().ToUtf8());
}

TEST(CalcEntry, BracketCounts)
{
    Calc calc;
    String error;
    Keys(calc, "( ( 2 ) + ( 3");
    // The elements are ( ( 2 ) + ( 3 at indexes 0 to 6. Index 0 asks about the whole expression,
    // while 3 sees only the two opening brackets before it. A negative index gives 0, and one past
    // the end counts everything.
    EXPECT_EQ(3, calc.GetOpeningBracketCount(0, error));
    EXPECT_EQ(1, calc.GetClosingBracketCount(0, error));
    EXPECT_EQ(2, calc.GetOpeningBracketCount(3, error));
    EXPECT_EQ(0, calc.GetClosingBracketCount(2, error));
    EXPECT_EQ(0, calc.GetOpeningBracketCount(-1, error));
    EXPECT_EQ(3, calc.GetOpeningBracketCount(50, error));
    EXPECT_TRUE(error.IsEmpty());
}

TEST(CalcEntry, RpnIgnoresNumbersAndOverwritesWithOperators)
{
    Calc calc;
    String error;
    Keys(calc, "5 +");
    calc.current_CalculatorMode = Calc::CALCULATOR_MODE_RPN;
    Keys(calc, "7");
    EXPECT_EQ("0:0 2:0", Shape(calc.CDH));
    // The last element is already a plus, so the minus takes its place and the element count stays
    // at 2.
    calc.Add_ElementType_BinaryOperator_intoCDH(Calc::BO_MINUS, error);
    EXPECT_EQ("0:0 2:1", Shape(calc.CDH));
}

} // namespace
