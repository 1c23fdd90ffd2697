/*
 * Types key sequences into a fresh Calc and checks what backspace, all-clear and an edit session
 * do to the expression and to the number being typed. Two views are compared: the typed text from
 * Get_IncompletedNumber, and the Shape string, which gives each element as kind:code, such as 0:0
 * for a number or 2:0 for a plus. An edit is opened with Set_EditExpression(true, false), changed
 * by further keys at the selection, then closed by accepting (false, true) or cancelling (false,
 * false). Some tests set the selection and its text directly, and the two have to match.
 */
#include "Calc.h"
#include "Calc_keys_test.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

using calc_keys::Keys;
using calc_keys::Result;
using calc_keys::Shape;
using Osp::Base::String;

namespace
{

// clearing
struct BackspaceCase
{
    const char* keys;
    const char* text;  // the typed text after one backspace
    const char* shape; // the expression after it
};

TEST(CalcClearing, BackspaceOnTheTypedNumber)
{
    // Backspace works on the typed text first: an exponent of one digit falls back to 0, and an
    // exponent already at 0 goes away with its E. A sign cannot stand alone, so -5 loses its whole
    // element at once, as pi does. Removing an operator or bracket makes the number before it the
    // typed number again, which is why "3 +" gives the text 3.
    const BackspaceCase cases[] = {
        {"1 2 . 5", "12.", "0:0"},
        {"1 2 .", "12", "0:0"},
        {"1 E 5", "1E+0", "0:0"},
        {"1 E 0", "1", "0:0"},
        {"1 E 1 5", "1E+1", "0:0"},
        {"5 neg", "", ""},
        {"7", "", ""},
        {"3 +", "3", "0:0"},
        {"2 + pi", "", "0:0 2:0"},
        {"pi", "", ""},
        {"9 sqrt", "9", "0:0"},
        {"( 5 )", "5", "5:-1 0:0"},
    };
    for (const BackspaceCase& c : cases)
    {
        Calc calc;
        Keys(calc, std::string(c.keys) + " C");
        EXPECT_EQ(c.text, calc.Get_IncompletedNumber().ToUtf8()) << c.keys;
        EXPECT_EQ(c.shape, Shape(calc.CDH)) << c.keys;
    }
}

TEST(CalcClearing, BackspaceKeepsTheStoredValueInStep)
{
    Calc calc;
    String error;
    // Two backspaces take 12.5 through "12." to 12, so the 4 makes 124; the stored double has to
    // change along with the text.
    Keys(calc, "3 + 1 2 . 5 C C 4");
    EXPECT_EQ("124", calc.Get_IncompletedNumber().ToUtf8());
    EXPECT_EQ(124.0, *calc.CDH.Get_OperandDecimal(2, error));
    // Three backspaces use up 124 and the fourth removes the plus. The 3 is then open for typing
    // again, so 6 turns it into 36 at index 0.
    Keys(calc, "C C C C");
    Keys(calc, "6");
    EXPECT_EQ("36", calc.Get_IncompletedNumber().ToUtf8());
    EXPECT_EQ(36.0, *calc.CDH.Get_OperandDecimal(0, error));
}

TEST(CalcClearing, BackspaceAfterPiStartsAFreshNumber)
{
    Calc calc;
    String error;
    Keys(calc, "2 + pi C 5");
    EXPECT_EQ("5", calc.Get_IncompletedNumber().ToUtf8());
    EXPECT_EQ(5.0, *calc.CDH.Get_OperandDecimal(2, error));
}

TEST(CalcClearing, BackspaceOnGraphVariable)
{
    Calc calc;
    String error;
    calc.Change_CalculatorType(Calc::CalculatorType_GraphCalculator, error);
    // The x merges into the 2 as its coefficient, so backspace first strips the variable and
    // leaves the plain number. Without a typed coefficient the whole element goes.
    Keys(calc, "2 x C");
    EXPECT_EQ("0:0", Shape(calc.CDH));
    EXPECT_EQ("2", calc.Get_IncompletedNumber().ToUtf8());
    Keys(calc, "AC x C");
    EXPECT_EQ("", Shape(calc.CDH));
}

TEST(CalcClearing, ClearEmptiesTheCallersError)
{
    Calc calc;
    String error("earlier failure");
    Keys(calc, "5", error);
    // The flag chooses how much goes: true, used below, empties the whole expression. The error
    // has to be emptied here, because a text left in it would make the engine refuse the keys that
    // follow.
    calc.ClearCalculator(false, error);
    EXPECT_TRUE(error.IsEmpty());
    Keys(calc, "5 + 2", error);
    calc.ClearCalculator(true, error);
    EXPECT_EQ("", Shape(calc.CDH));
    EXPECT_EQ("", calc.Get_IncompletedNumber().ToUtf8());
}

TEST(CalcClearing, ContinuousExecutionFollowsTheBackspace)
{
    Calc calc;
    calc.current_ExecutionType = Calc::EXECUTION_TYPE_CONTINUOUS;
    // No "=" is typed. Dropping the 4 turns 34 into 3, and the result must already be 2 + 3 = 5.
    Keys(calc, "2 + 3 4 C");
    EXPECT_EQ(5, Result(calc));
}

// editing
TEST(CalcEditing, StartSelectsTheFirstElement)
{
    Calc calc;
    // An empty expression has no element to select, so the edit cannot start.
    EXPECT_FALSE(calc.Set_EditExpression(true, false));
    Keys(calc, "1 2 . 5 + 3");
    ASSERT_TRUE(calc.Set_EditExpression(true, false));
    EXPECT_TRUE(calc.Get_EditExpression_Status());
    EXPECT_EQ(0, calc.Get_CWI());
    EXPECT_EQ("12.5", calc.Get_IncompletedNumber().ToUtf8());
    // The selected number's text is kept apart from IncompletedNumber, which still holds the 3
    // typed before the edit.
    EXPECT_EQ("3", calc.IncompletedNumber.ToUtf8());
}

TEST(CalcEditing, StartIsRefusedInGraphAndRpn)
{
    Calc calc;
    // With a number present, the two refusals below can only come from the mode and the type, not
    // from an empty expression.
    Keys(calc, "5");
    calc.current_CalculatorMode = Calc::CALCULATOR_MODE_RPN;
    EXPECT_FALSE(calc.Set_EditExpression(true, false));
    calc.current_CalculatorMode = Calc::CALCULATOR_MODE_CHAIN;
    calc.current_CalculatorType = Calc::CalculatorType_GraphCalculator;
    EXPECT_FALSE(calc.Set_EditExpression(true, false));
}

TEST(CalcEditing, KeysInsertBeforeTheSelection)
{
    Calc calc;
    Keys(calc, "5 + 3");
    ASSERT_TRUE(calc.Set_EditExpression(true, false));
    calc.cwi_InEditExpression = 1;
    // The selection now stands on the plus, which has no typed text, so the text that belongs to
    // the selection is emptied to match.
    calc.IncompletedNumber_WhenEdittingExpression = "";
    // An operator key on a selected operator replaces it instead of inserting a second one.
    Keys(calc, "*");
    EXPECT_EQ("0:0 2:2 0:0", Shape(calc.CDH));
    // Each insertion becomes the selection, so the next one goes in front of it.
    Keys(calc, "( 7");
    EXPECT_EQ("0:0 0:0 5:-1 2:2 0:0", Shape(calc.CDH));
    EXPECT_EQ("7", calc.Get_IncompletedNumber().ToUtf8());
    // The 7 is the selected element at index 1, so this digit extends it to 72 rather than adding
    // an element.
    Keys(calc, "2");
    String error;
    EXPECT_EQ(72.0, *calc.CDH.Get_OperandDecimal(1, error));
    // 5 followed by 72 has no operator between, and the bracket is never closed, so accepting
    // fails and the edit stays open.
    EXPECT_FALSE(calc.Set_EditExpression(false, true));
    EXPECT_TRUE(calc.Get_EditExpression_Status());
}

// Lays out an expression element by element, as a finished edit leaves it: numbers, + - * /, sqrt
// (a unary operator) and brackets.
void Build(Calc& calc, const std::string& tokens)
{
    std::istringstream in(tokens);
    String error;
    for (std::string token; in >> token;)
    {
        if (token == "(" || token == ")")
            calc.CDH.Add(token == "(" ? Calc::Element_Type_OPENNING_BRACKET
                                      : Calc::Element_Type_CLOSING_BRACKET,
                         -1, nullptr, Calc::Constant_NO_CONSTANT, error);
        else if (token == "sqrt")
            calc.CDH.Add(Calc::Element_Type_UNARY_OPERATOR, Calc::UO_SQUERE_ROOT, nullptr, 0, error);
        else if (std::string("+-*/").find(token) != std::string::npos)
            calc.CDH.Add(Calc::Element_Type_BINARY_OPERATOR,
                         static_cast<int>(std::string("+-*/").find(token)), nullptr, 0, error);
        else
            calc.CDH.Add(Calc::Element_Type_Operand, Calc::OperandType_NUMBER, new double(std::stod(token)),
                         0, error);
    }
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(error.IsEmpty()) << tokens;
}

struct AcceptCase
{
    const char* expression;
    bool accepted;
};

TEST(CalcEditing, AcceptChecksTheEditedExpression)
{
    // A trailing operator passes, since an accepted expression may still be unfinished.
    // Neighbouring brackets get no implied multiplication here, and sqrt is a unary operator that
    // has to follow its operand, so "9 sqrt" passes and "sqrt 9" does not.
    const AcceptCase cases[] = {
        {"5 * * 3", false},      {"5 * ( )", false}, {"2 * ( 3 )", true}, {"2 3", false},
        {"( 2 ) ( 3 )", false},  {"2 *", true},      {"9 sqrt", true},    {"+ 2", false},
        {"( 2 + 3 ) * 4", true}, {"( 2 ) )", false}, {"sqrt 9", false},
    };
    for (const AcceptCase& c : cases)
    {
        Calc calc;
        Build(calc, c.expression);
        ASSERT_TRUE(calc.Set_EditExpression(true, false)) << c.expression;
        EXPECT_EQ(c.accepted, calc.Set_EditExpression(false, true)) << c.expression;
        EXPECT_EQ(!c.accepted, calc.Get_EditExpression_Status()) << c.expression;
    }
}

TEST(CalcEditing, OperatorInsertedBeforeTheSelectedNumberFailsTheAccept)
{
    Calc calc;
    Keys(calc, "5 * 3");
    ASSERT_TRUE(calc.Set_EditExpression(true, false));
    calc.cwi_InEditExpression = 2;
    calc.IncompletedNumber_WhenEdittingExpression = "3";
    // With a number selected the operator is inserted before it, giving 5 * * 3.
    Keys(calc, "*");
    EXPECT_EQ("0:0 2:2 2:2 0:0", Shape(calc.CDH));
    EXPECT_FALSE(calc.Set_EditExpression(false, true));
    ASSERT_TRUE(calc.Set_EditExpression(false, false));
    EXPECT_EQ("0:0 2:2 0:0", Shape(calc.CDH));
    EXPECT_EQ("3", calc.Get_IncompletedNumber().ToUtf8());
}

TEST(CalcEditing, CancelRestoresTheExpressionAndTypedText)
{
    Calc calc;
    Keys(calc, "2 + 3 .");
    ASSERT_TRUE(calc.Set_EditExpression(true, false));
    Keys(calc, "7 * ( 9");
    calc.cwi_InEditExpression = 3;
    Keys(calc, "C C");
    ASSERT_TRUE(calc.Set_EditExpression(false, false));
    EXPECT_FALSE(calc.Get_EditExpression_Status());
    EXPECT_EQ("0:0 2:0 0:0", Shape(calc.CDH));
    EXPECT_EQ("3.", calc.Get_IncompletedNumber().ToUtf8());
    // The restored "3." is still open for typing, so 5 makes 3.5 and the sum is 5.5.
    Keys(calc, "5 =");
    EXPECT_EQ(5.5, Result(calc));
}

TEST(CalcEditing, EvaluationAcceptsTheEdit)
{
    Calc calc;
    Keys(calc, "2 + 3");
    ASSERT_TRUE(calc.Set_EditExpression(true, false));
    // The first number is selected, so 4 turns 2 into 24, and 24 + 3 is 27.
    Keys(calc, "4");
    String error;
    calc.StartExecutionOfExpression(error);
    EXPECT_FALSE(calc.Get_EditExpression_Status());
    EXPECT_EQ(27, Result(calc));
}

TEST(CalcEditing, AllClearEndsTheEdit)
{
    Calc calc;
    Keys(calc, "2 + 3");
    ASSERT_TRUE(calc.Set_EditExpression(true, false));
    Keys(calc, "AC");
    EXPECT_FALSE(calc.Get_EditExpression_Status());
    EXPECT_EQ("", Shape(calc.CDH));
}

TEST(CalcEditing, BackspaceRemovingTheLastElementMovesTheSelection)
{
    Calc calc;
    Keys(calc, "2 +");
    ASSERT_TRUE(calc.Set_EditExpression(true, false));
    calc.cwi_InEditExpression = 1;
    Keys(calc, "C");
    EXPECT_EQ(0, calc.cwi_InEditExpression);
    // The first key removes the 2; the second meets an empty expression and must do no harm.
    Keys(calc, "C C");
    EXPECT_EQ("", Shape(calc.CDH));
    Keys(calc, "8");
    EXPECT_EQ("0:0", Shape(calc.CDH));
}

TEST(CalcEditing, SelectionPastTheEndChangesNothing)
{
    Calc calc;
    Keys(calc, "5 + 3");
    ASSERT_TRUE(calc.Set_EditExpression(true, false));
    // Only indexes 0 to 2 exist, so no key has an element to act on.
    calc.cwi_InEditExpression = 9;
    for (const char* key : {"7", "*", "(", "sqrt", "C"})
    {
        // A new error string for each key keeps one key's failure from blocking the next.
        String error;
        Keys(calc, key, error);
        EXPECT_EQ("0:0 2:0 0:0", Shape(calc.CDH)) << key;
    }
}

} // namespace
