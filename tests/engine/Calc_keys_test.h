/*
 * Turns key names into calls on a Calc and reads the outcome back as plain values that a test can
 * compare. Keys cuts a line of text at its blanks and hands the pieces to Key, which finds the
 * matching codes in its tables or branches and goes through Operand, Binary, Prefix, Postfix or a
 * direct pair of calls. What the engine remembers between keys lives in the Calc itself, so the
 * order of calls is the order of typing. Result then reads the working copy CDH_Copy, while Shape
 * prints whichever store it is given.
 */
#pragma once

// Drives a Calc the way the key dispatcher does: every key asks its acceptance question at the
// working index and, on a yes, makes the matching entry.

#include "Calc.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <sstream>
#include <string>

namespace calc_keys
{

using Osp::Base::String;

inline void Operand(Calc& calc, const char* text, int special, int constant, String& error)
{
    // A refused key skips the entry and nothing is reported from here, so the sequence simply goes
    // on with the next key.
    if (calc.Is_ElementType_Operand_Accepted(Calc::CURRENT_WORKING_INDEX, Calc::OperandType_NUMBER, special,
                                             error))
        calc.Add_OperandType_Decimal_intoCDH(String(text), false, constant, error);
}

inline void Binary(Calc& calc, int bo, String& error)
{
    if (calc.Is_ElementType_BinaryOperator_Accepted(Calc::CURRENT_WORKING_INDEX, bo, error))
        calc.Add_ElementType_BinaryOperator_intoCDH(bo, error);
}

inline void Unary(Calc& calc, int uo, String& error)
{
    if (calc.Is_ElementType_UnaryOperator_Accepted(Calc::CURRENT_WORKING_INDEX, uo, error))
        calc.Add_ElementType_UnaryOperator_intoCDH(uo, error);
}

inline void Postfix(Calc& calc, int uo, int nouo, String& error)
{
    // With DAL off a postfix key is an ordinary unary operator with its UO code. With another DAL
    // value it needs the NOUO code and the NOUO pair of calls, which is why the caller passes
    // both.
    if (calc.current_DAL == Calc::DAL_OFF)
        Unary(calc, uo, error);
    else if (calc.Is_ElementType_NOUO_Accepted(Calc::CURRENT_WORKING_INDEX, nouo, error))
        calc.Add_ElementType_NOUOOperator_intoCDH(nouo, error);
}

inline void Prefix(Calc& calc, int uo, int uono, String& error)
{
    // Same split as in Postfix, but the second code is from the UONO set. Both codes are plain
    // ints, so the compiler would not notice a swap.
    if (calc.current_DAL == Calc::DAL_OFF)
        Unary(calc, uo, error);
    else if (calc.Is_ElementType_UONO_Accepted(Calc::CURRENT_WORKING_INDEX, uono, error))
        calc.Add_ElementType_UONOOperator_intoCDH(uono, error);
}

// One key by its face: digits, ".", "neg" (sign), "E", "pi", "e", "x", the operators
// + - * / mod ^ root nCr nPr, ( ), the functions sq cube sqrt cbrt ! % log ln 10^ e^ 1/x and the
// trigonometric and hyperbolic names, "=", "C" (clear) and "AC" (all clear). A run of digits and
// points is typed one character at a time.
inline void Key(Calc& calc, const std::string& key, String& error)
{
    // "-" is in this table, so it is the binary minus even at the start of an expression; a sign
    // has to be typed as "neg".
    static const std::map<std::string, int> binaries = {
        {"+", Calc::BO_PLUS},     {"-", Calc::BO_MINUS}, {"*", Calc::BO_MULTIPLY},
        {"/", Calc::BO_DIVISION}, {"mod", Calc::BO_MOD}, {"^", Calc::BO_POW},
        {"root", Calc::BO_ROOT},  {"nCr", Calc::BO_nCr}, {"nPr", Calc::BO_nPr}};
    // The pairs hold the UO code first and the UONO code second, in the order Prefix takes them.
    static const std::map<std::string, std::pair<int, int>> prefixes = {
        {"sqrt", {Calc::UO_SQUERE_ROOT, Calc::UONO_SQUERE_ROOT}},
        {"cbrt", {Calc::UO_CUBE_ROOT, Calc::UONO_CUBE_ROOT}},
        {"log", {Calc::UO_LOG_10, Calc::UONO_LOG_10}},
        {"ln", {Calc::UO_LOG_E, Calc::UONO_LOG_E}},
        {"10^", {Calc::UO_10POW, Calc::UONO_10POW}},
        {"e^", {Calc::UO_ePOW, Calc::UONO_ePOW}},
        {"1/x", {Calc::UO_RECIPROCAL, Calc::UONO_RECIPROCAL}},
        {"sin", {Calc::UO_SIN, Calc::UONO_SIN}},
        {"cos", {Calc::UO_COS, Calc::UONO_COS}},
        {"tan", {Calc::UO_TAN, Calc::UONO_TAN}},
        {"asin", {Calc::UO_ASIN, Calc::UONO_ASIN}},
        {"acos", {Calc::UO_ACOS, Calc::UONO_ACOS}},
        {"atan", {Calc::UO_ATAN, Calc::UONO_ATAN}},
        {"sinh", {Calc::UO_SINH, Calc::UONO_SINH}},
        {"cosh", {Calc::UO_COSH, Calc::UONO_COSH}},
        {"tanh", {Calc::UO_TANH, Calc::UONO_TANH}}};
    static const std::map<std::string, std::pair<int, int>> postfixes = {
        {"sq", {Calc::UO_SQUERE, Calc::NOUO_SQUERE}},
        {"cube", {Calc::UO_CUBE, Calc::NOUO_CUBE}},
        {"!", {Calc::UO_FACTORIAL, Calc::NOUO_FACTORIAL}},
        {"%", {Calc::UO_PERCENTAGE, Calc::NOUO_PERCENTAGE}}};

    // The whole key is looked up, so "e", "e^" and "E" stay three different keys and "10^" is not
    // typed as digits.
    if (auto b = binaries.find(key); b != binaries.end())
        Binary(calc, b->second, error);
    else if (auto p = prefixes.find(key); p != prefixes.end())
        Prefix(calc, p->second.first, p->second.second, error);
    else if (auto q = postfixes.find(key); q != postfixes.end())
        Postfix(calc, q->second.first, q->second.second, error);
    else if (key == "neg")
        Operand(calc, "-", Calc::NUMBER_SPECIAL_SIGN, Calc::Constant_NO_CONSTANT, error);
    else if (key == "E")
        Operand(calc, "E", Calc::NUMBER_SPECIAL_EXP, Calc::Constant_NO_CONSTANT, error);
    else if (key == "pi")
        Operand(calc, "", Calc::NUMBER_SPECIAL_NOTHING, Calc::Constant_PI, error);
    else if (key == "e")
        Operand(calc, "", Calc::NUMBER_SPECIAL_NOTHING, Calc::Constant_e, error);
    else if (key == "x")
    {
        if (calc.Is_ElementType_Operand_Accepted(Calc::CURRENT_WORKING_INDEX, Calc::OperandType_VariableX,
                                                 Calc::NUMBER_SPECIAL_NOTHING, error))
            calc.Add_OperandType_VariableX_intoCDH(error);
    }
    else if (key == "(")
    {
        if (calc.Is_ElementType_OpeningBracket_Accepted(Calc::CURRENT_WORKING_INDEX, error))
            calc.Add_ElementType_Bracket_intoCDH(true, error);
    }
    else if (key == ")")
    {
        if (calc.Is_ElementType_ClosingBracket_Accepted(Calc::CURRENT_WORKING_INDEX, error))
            calc.Add_ElementType_Bracket_intoCDH(false, error);
    }
    else if (key == "=")
    {
        // On an expression that is not ready, "=" starts nothing, and Result then reads whatever
        // the working copy already held.
        if (calc.IsExpressionReadyForExecution())
            calc.StartExecutionOfExpression(error);
    }
    else if (key == "C" || key == "AC")
        calc.ClearCalculator(key == "AC", error);
    else
        for (char ch : key)
        {
            // Keys not matched above end here: "12.5" becomes four entries, 1, 2, the point and 5.
            // A new named key needs its own branch or table row, or its letters would be offered
            // one by one as digits.
            std::string one(1, ch);
            Operand(calc, one.c_str(), ch == '.' ? Calc::NUMBER_SPECIAL_POINT : Calc::NUMBER_SPECIAL_NOTHING,
                    Calc::Constant_NO_CONSTANT, error);
        }
}

// Types a blank-separated key sequence with one error text, as the calculator screen does.
inline void Keys(Calc& calc, const std::string& keys, String& error)
{
    std::istringstream in(keys);
    for (std::string key; in >> key;)
        Key(calc, key, error);
}

inline void Keys(Calc& calc, const std::string& keys)
{
    String error;
    Keys(calc, keys, error);
    // Checked once after the last key, so the message names the sequence and not the single key;
    // EXPECT lets the test go on.
    EXPECT_TRUE(error.IsEmpty()) << "keys \"" << keys << "\" left the error " << error;
}

// The single element left in the working copy, NaN when there is none.
inline double Result(const Calc& calc)
{
    String error;
    // NaN equals nothing, so EXPECT_EQ against a number also fails when the copy is empty or still
    // holds several elements.
    const double* value =
        calc.CDH_Copy.GetCount(error) == 1 ? calc.CDH_Copy.Get_OperandDecimal(0, error) : nullptr;
    return value != nullptr ? *value : std::numeric_limits<double>::quiet_NaN();
}

// The expression as one line of element kinds and details, e.g. "0:0 2:0 0:0".
inline std::string Shape(const CalculatorDataHolder& store)
{
    // Numbers are left out, so 2 + 3 and 5 + 7 have the same shape; an empty store gives an empty
    // string.
    String error;
    std::string shape;
    for (int i = 0; i < store.GetCount(error); ++i)
    {
        if (!shape.empty())
            shape += ' ';
        shape += std::to_string(store.Get_ElementType(i, error)) + ":" +
                 std::to_string(store.Get_ElementTypeDetails(i, error));
    }
    return shape;
}

} // namespace calc_keys
