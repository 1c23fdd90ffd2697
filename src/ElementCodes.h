/*
 * Fixes the integer codes for what an expression element can be, and translates between two
 * numberings of the same functions. An element is described by a kind from Element_Type plus a
 * code whose meaning depends on that kind, so a code says nothing without its kind. Functions with
 * one argument appear twice: once in UnaryOperators, and once more as either a prefix code or a
 * postfix code. Get_UnaryTwin leads from the second numbering back to the first through two tables
 * indexed by code. The enums and the tables must therefore change together.
 */
#pragma once

#include <iterator>

// The codes of element kinds, operands, constants and operators, as the element store, the snapshots
// and the display's name tables use them; the engine class exposes them as its own.
struct ElementCodes
{
    // This value selects the enum in which an element's code is read: code 2 is UO_SQUERE_ROOT
    // under the unary kind, UONO_RECIPROCAL under UONO and NOUO_FACTORIAL under NOUO.
    enum Element_Type
    {
        Element_Type_Operand = 0,
        Element_Type_UNARY_OPERATOR = 1,
        Element_Type_BINARY_OPERATOR = 2,
        Element_Type_UONO = 3,
        Element_Type_NOUO = 4,
        Element_Type_OPENNING_BRACKET = 5,
        Element_Type_CLOSING_BRACKET = 6,
        Element_Type_Matrix_Decomposition = 7,
        Element_Type_NO_Element = 8
    };
    // Zero is a real operand type here, so a cleared value reads as a number; the absence of an
    // operand has its own code, 4.
    enum OperandType
    {
        OperandType_NUMBER = 0,
        OperandType_VariableX = 1,
        OperandType_MATRIX = 2,
        OperandType_COMPLEX_Number = 3,
        OperandType_Not_A_Operand = 4
    };
    enum NUMBER_SPECIAL
    {
        NUMBER_SPECIAL_NOTHING = 0,
        NUMBER_SPECIAL_SIGN = 1,
        NUMBER_SPECIAL_POINT = 2,
        NUMBER_SPECIAL_EXP = 3
    };
    // Zero means that no constant is present, unlike the operator enums, where zero is already an
    // operator.
    enum Constant
    {
        Constant_NO_CONSTANT = 0,
        Constant_PI = 1,
        Constant_e = 2
    };
    // The codes run from 0 to 13 without a gap, matching the 14 entries of the display's
    // Binary_Operators array, so a new operator needs an entry there too.
    enum BinaryOperators
    {
        BO_PLUS = 0,
        BO_MINUS = 1,
        BO_MULTIPLY = 2,
        BO_DIVISION = 3,
        BO_MOD = 4,
        BO_POW = 5,
        BO_ROOT = 6,
        BO_nCr = 7,
        BO_nPr = 8,
        BO_Boolean_AND = 9,
        BO_Boolean_OR = 10,
        BO_Boolean_XOR = 11,
        BO_Boolean_NOR = 12,
        BO_Boolean_NAND = 13
    };
    // These 34 codes are the common numbering that the prefix and postfix codes are mapped to.
    // Each one is the twin of exactly one of the 29 UONO or 5 NOUO codes.
    enum UnaryOperators
    {
        UO_SQUERE = 0,
        UO_CUBE = 1,
        UO_SQUERE_ROOT = 2,
        UO_CUBE_ROOT = 3,
        UO_LOG_10 = 4,
        UO_LOG_E = 5,
        UO_10POW = 6,
        UO_ePOW = 7,
        UO_FACTORIAL = 8,
        UO_RECIPROCAL = 9,
        UO_PERCENTAGE = 10,
        UO_SIN = 11,
        UO_COS = 12,
        UO_TAN = 13,
        UO_SINH = 14,
        UO_COSH = 15,
        UO_TANH = 16,
        UO_ASIN = 17,
        UO_ACOS = 18,
        UO_ATAN = 19,
        UO_ASINH = 20,
        UO_ACOSH = 21,
        UO_ATANH = 22,
        UO_Boolean_NOT = 23,
        UO_Complex_ABS = 24,
        UO_Complex_ARG = 25,
        UO_Complex_NORM = 26,
        UO_Complex_CONJ = 27,
        UO_Matrix_Adjoint = 28,
        UO_Matrix_Transpose = 29,
        UO_Matrix_Determinant = 30,
        UO_Matrix_Trace = 31,
        UO_Matrix_Rank = 32,
        UO_Matrix_Inverse = 33
    };
    // The order differs from UnaryOperators, so no fixed offset converts one to the other:
    // UONO_LOG_E and UO_LOG_E are both 5, but UONO_ASIN is 10 and UO_ASIN is 17. The values double
    // as indexes into PrefixTwins.
    enum UONO
    {
        UONO_SQUERE_ROOT = 0,
        UONO_CUBE_ROOT = 1,
        UONO_RECIPROCAL = 2,
        UONO_LOG_10 = 3,
        UONO_10POW = 4,
        UONO_LOG_E = 5,
        UONO_ePOW = 6,
        UONO_SIN = 7,
        UONO_COS = 8,
        UONO_TAN = 9,
        UONO_ASIN = 10,
        UONO_ACOS = 11,
        UONO_ATAN = 12,
        UONO_SINH = 13,
        UONO_COSH = 14,
        UONO_TANH = 15,
        UONO_ASINH = 16,
        UONO_ACOSH = 17,
        UONO_ATANH = 18,
        UONO_Complex_ABS = 19,
        UONO_Complex_ARG = 20,
        UONO_Complex_NORM = 21,
        UONO_Complex_CONJ = 22,
        UONO_Matrix_Adjoint = 23,
        UONO_Matrix_Transpose = 24,
        UONO_Matrix_Determinant = 25,
        UONO_Matrix_Trace = 26,
        UONO_Matrix_Rank = 27,
        UONO_Matrix_Inverse = 28
    };
    // The values double as indexes into PostfixTwins, so a code added here needs its table entry
    // at the same position.
    enum NOUO
    {
        NOUO_SQUERE = 0,
        NOUO_CUBE = 1,
        NOUO_FACTORIAL = 2,
        NOUO_PERCENTAGE = 3,
        NOUO_BooleanNOT = 4
    };

    // The UnaryOperators code of the function a prefix (UONO) or postfix (NOUO) code stands for, a
    // unary operator code itself; -1 for any other kind or an unknown code.
    static constexpr int Get_UnaryTwin(int Kind, int Code)
    {
        // The result is -1 rather than 0 for a missing twin because 0 is the valid code UO_SQUERE.
        switch (Kind)
        {
        case Element_Type_UNARY_OPERATOR:
            // The bounds are the first and last enumerators, so an operator added after
            // UO_Matrix_Inverse is rejected until the upper bound moves.
            return Code >= UO_SQUERE && Code <= UO_Matrix_Inverse ? Code : -1;
        case Element_Type_UONO:
            // The bound comes from the table itself, and the test for negative codes runs before
            // the indexing. Code 13, UONO_SINH, gives 14, UO_SINH; code 29 gives -1.
            return Code >= 0 && Code < static_cast<int>(std::size(PrefixTwins)) ? PrefixTwins[Code] : -1;
        case Element_Type_NOUO:
            // Code 2, NOUO_FACTORIAL, gives 8, UO_FACTORIAL, while code 5 is past the table and
            // gives -1.
            return Code >= 0 && Code < static_cast<int>(std::size(PostfixTwins)) ? PostfixTwins[Code] : -1;
        default:
            return -1;
        }
    }

    // By UONO code.
    static constexpr int PrefixTwins[] = {UO_SQUERE_ROOT,
                                          UO_CUBE_ROOT,
                                          UO_RECIPROCAL,
                                          UO_LOG_10,
                                          UO_10POW,
                                          UO_LOG_E,
                                          UO_ePOW,
                                          UO_SIN,
                                          UO_COS,
                                          UO_TAN,
                                          UO_ASIN,
                                          UO_ACOS,
                                          UO_ATAN,
                                          UO_SINH,
                                          UO_COSH,
                                          UO_TANH,
                                          UO_ASINH,
                                          UO_ACOSH,
                                          UO_ATANH,
                                          UO_Complex_ABS,
                                          UO_Complex_ARG,
                                          UO_Complex_NORM,
                                          UO_Complex_CONJ,
                                          UO_Matrix_Adjoint,
                                          UO_Matrix_Transpose,
                                          UO_Matrix_Determinant,
                                          UO_Matrix_Trace,
                                          UO_Matrix_Rank,
                                          UO_Matrix_Inverse};
    // By NOUO code.
    static constexpr int PostfixTwins[] = {UO_SQUERE, UO_CUBE, UO_FACTORIAL, UO_PERCENTAGE, UO_Boolean_NOT};
};
