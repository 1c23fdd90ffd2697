#pragma once

#include "CalculatorDataHolder.h"
#include "iArray.h"
#include "iMath.h"
#include "iString.h"

#include <osp/Base.h>
#include <osp/Locales.h>

#include <limits>

// The calculator engine: decides which key may come next, builds the typed expression and evaluates it.
class Calc
{
public:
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
    enum Constant
    {
        Constant_NO_CONSTANT = 0,
        Constant_PI = 1,
        Constant_e = 2
    };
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
    enum NOUO
    {
        NOUO_SQUERE = 0,
        NOUO_CUBE = 1,
        NOUO_FACTORIAL = 2,
        NOUO_PERCENTAGE = 3,
        NOUO_BooleanNOT = 4
    };
    enum CalculatorType
    {
        CalculatorType_ScientificCalculator = 0,
        CalculatorType_GraphCalculator = 1,
        CalculatorType_BooleanCalculator = 2,
        CalculatorType_ComplexNumberCalculator = 3,
        CalculatorType_MatrixCalculator = 4,
        CalculatorType_StatisticsCalculator = 5,
        CalculatorType_NONE = 6
    };
    enum CalculatorMode
    {
        CALCULATOR_MODE_CHAIN = 0,
        CALCULATOR_MODE_ALGEBRAIC = 1,
        CALCULATOR_MODE_RPN = 2,
        CALCULATOR_MODE_NONE = 3
    };
    enum DAL
    {
        DAL_ON = 0,
        DAL_OFF = 1,
        DAL_NONE = 2
    };
    enum Base
    {
        BASE_BIN = 2,
        BASE_OCT = 8,
        BASE_DEC = 10,
        BASE_HEX = 16,
        BASE_NONE = 100
    };
    enum BaseWordSize
    {
        BaseWordSize_NONE = 0,
        BaseWordSize_8 = 8,
        BaseWordSize_16 = 16,
        BaseWordSize_32 = 32,
        BaseWordSize_64 = 64
    };
    enum AngleUnit
    {
        AngleUnit_DEGREE = 0,
        AngleUnit_RADIAN = 1,
        AngleUnit_GRAD = 2,
        AngleUnit_NONE = 3
    };
    enum ExecutionType
    {
        EXECUTION_TYPE_CONTINUOUS = 0,
        EXECUTION_TYPE_LATE = 1,
        EXECUTION_TYPE_NONE = 2
    };

    Calc();
    virtual ~Calc();
    Calc(const Calc&) = delete;
    Calc& operator=(const Calc&) = delete;

    // Number entry and input acceptance. Index -100 in a question stands for the current working index.
    int Get_CWI() const;
    void Set_IncompletedNumber(const Osp::Base::String& S);
    Osp::Base::String Get_IncompletedNumber() const;
    bool Is_ElementType_Operand_Accepted(int Index, int OT, int NS, Osp::Base::String& Error);
    bool Is_ElementType_BinaryOperator_Accepted(int Index, int BO, Osp::Base::String& Error);
    bool Is_ElementType_UnaryOperator_Accepted(int Index, int UO, Osp::Base::String& Error);
    bool Is_ElementType_UONO_Accepted(int Index, int uono, Osp::Base::String& Error);
    bool Is_ElementType_NOUO_Accepted(int Index, int nouo, Osp::Base::String& Error);
    bool Is_ElementType_OpeningBracket_Accepted(int Index, Osp::Base::String& Error);
    bool Is_ElementType_ClosingBracket_Accepted(int Index, Osp::Base::String& Error);
    void Add_OperandType_Decimal_intoCDH(const Osp::Base::String& Value_ToAdd, bool ConsiderAsWholeNumber,
                                         int C, Osp::Base::String& Error);
    void Add_OperandType_VariableX_intoCDH(Osp::Base::String& Error);
    void Add_ElementType_BinaryOperator_intoCDH(int BO, Osp::Base::String& Error);
    void Add_ElementType_UnaryOperator_intoCDH(int UO, Osp::Base::String& Error);
    void Add_ElementType_UONOOperator_intoCDH(int uono, Osp::Base::String& Error);
    void Add_ElementType_NOUOOperator_intoCDH(int nouo, Osp::Base::String& Error);
    void Add_ElementType_Bracket_intoCDH(bool IsOpeningBracket, Osp::Base::String& Error);
    int GetOpeningBracketCount(int IndexUpto, Osp::Base::String& Error) const;
    int GetClosingBracketCount(int IndexUpto, Osp::Base::String& Error) const;
    void CheckAndGenerate_DecimalNumber(bool AddToCDH, const Osp::Base::String& Value_ToAdd,
                                        bool ConsiderAsWholeNumber, int C, Osp::Base::String& Error);

    // Evaluation of CDH into CDH_Copy.
    bool IsExpressionReadyForExecution() const;
    void StartExecutionOfExpression(Osp::Base::String& Error);
    void SearchAndEleminate_Brackets(Osp::Base::String& Error);
    int Get_LastIndexOf_OpenningBracket(const CalculatorDataHolder& List, Osp::Base::String& Error) const;
    int Get_FirstIndexOf_ClosingBracket_AfterLastOpeningBracket(const CalculatorDataHolder& List,
                                                                Osp::Base::String& Error) const;
    void ScanExpressionAndCalculateResult(int StartingIndex, int EndingIndex, CalculatorDataHolder& List,
                                          Osp::Base::String& Error);
    void Calculate_UnaryOperator(int IndexOfUO, CalculatorDataHolder& List, Osp::Base::String& Error);
    void Calculate_BinaryOperator(int IndexOfBO, CalculatorDataHolder& List, Osp::Base::String& Error);
    void Calculate_UONO(int IndexOf_UONO, CalculatorDataHolder& List, Osp::Base::String& Error);
    double DoNumberCalculation(int IndexOf_Operator, double OP_Value_1, double OP_Value_2, int BO, int UO,
                               CalculatorDataHolder& List, Osp::Base::String& Error);

    // Settings, angle units and memory. The memory keys use Error__ as their error text.
    void Set_DefaultValues();
    void Change_CalculatorType(int New_CalculatorType, Osp::Base::String& Error);
    void Change_CalculatorMode(int NewCalculatorMode, Osp::Base::String& Error);
    void Change_DALStatus(int NewDALStatus, Osp::Base::String& Error);
    void ConvertAngleFromCurrentAngleUnit(Osp::Base::String& Error);
    double Get_RadianFromCurrentAngleUnit(double InputAngleValue, Osp::Base::String& Error) const;
    double Get_CurrentAngleUnitFromRadian(double InputAngleValue, Osp::Base::String& Error) const;
    double Get_CurrentAngleUnitFromDegree(double InputAngleValue) const;
    void Do_MS(bool IsStoreOperand_InContinuousExecution);
    void Do_MR();
    void Do_MC();
    void Do_M_Plus();
    void Do_M_Minus();
    Osp::Base::String Get_LastError() const { return Error__; }
    Osp::Base::String Get_LastResultError() const { return ResultError; }
    void Print_IncompletedNumber() const;

    // Snapshots of an expression and its typed number.
    Osp::Base::ByteBuffer* To_ByteBufferN(const CalculatorDataHolder& CDH);
    bool Load_FromByteBuffer(Osp::Base::ByteBuffer& bb);
    // False for a missing buffer.
    bool Load_FromByteBuffer(Osp::Base::ByteBuffer* pbb);

    // Clearing and expression editing.
    void ClearCalculator(bool IsAllClear, Osp::Base::String& Error);
    void Synchronize_NumberInString_And_CDH(bool Save_NumberInString_To_CDH,
                                            Osp::Base::String NumberInString);
    bool Set_EditExpression(bool Edit_ON, bool SaveExpression_When_EditOFF);
    bool Get_EditExpression_Status() const { return EditExpression; }

    // Equation sampling for the graph type.
    // Moves an equation between engines; borrows the source engine's element store.
    struct Data
    {
        CalculatorDataHolder* CDH;
        Osp::Base::String IncompletedNumber;
        byte CM;
        byte D;
        byte Ang;
    };

    double* Get_Y_ValuesN(const double* X_Values, int X_Count);
    double* DoGraphCalculationN(Osp::Base::String& Error);
    int ConvertIndex(int IndexInNormalCalculator) const;
    void Set_OperationOrder(int* OperationOrder, int& OrderIndex, int StartIndex, Osp::Base::String& Error);
    int Get_OperandIndex_InGraphCalculator(bool IsMoveLeft, int OperaterIndex, const double* Expression,
                                           int NoOfElementsInExpression) const;
    Data Get_DataForGraphCalculator();
    void Set_DataForGraphCalculator(const Data& data);

    Osp::Base::String Error__;
    Osp::Base::String ResultError;
    iMath iM;
    iString iStr;
    iArray iAr;
    Osp::Locales::NumberFormatter* pN = nullptr;
    bool EditExpression = false;
    Osp::Base::ByteBuffer* pCalcBackup = nullptr;
    int cwi_InEditExpression = -1;
    double ConstantValues[3] = {};
    byte current_CalculatorType = CalculatorType_ScientificCalculator;
    byte current_CalculatorMode = CALCULATOR_MODE_CHAIN;
    byte current_DAL = DAL_OFF;
    byte CurrentBase = BASE_DEC;
    byte CurrentBaseWordSize = BaseWordSize_NONE;
    byte current_AngleUnit = AngleUnit_DEGREE;
    byte current_ExecutionType = EXECUTION_TYPE_LATE;
    int MaxDecimalDigits_For_CalculatorLED = 12;
    int OM_For_CalculatorLED = iString::ViewFormat_NORMAL;
    double MemoryDouble_InSceientific = std::numeric_limits<double>::quiet_NaN();
    double MemoryDouble_InBoolean = std::numeric_limits<double>::quiet_NaN();
    double MemoryDouble_InComplex = std::numeric_limits<double>::quiet_NaN();
    void* Memory_InComplex = nullptr;
    CalculatorDataHolder CDH;
    CalculatorDataHolder CDH_Copy;
    Osp::Base::String IncompletedNumber;
    Osp::Base::String IncompletedNumber_WhenEdittingExpression;
    bool RPN_ENTER_CLICKED = false;
    bool IsComplexNumberInputStarted = false;
    bool IsComplexNumberInputStarted_InEditExpession = false;
    int X_Count = 0;
    const double* X_Values = nullptr;

private:
    Osp::Base::String& NumberInUse();
    bool IsWorkingOnLastElement() const;
    int IndexInQuestion(int Index);
    int SelectionForInsert();
    double ValueOfText(const Osp::Base::String& Text) const;
    Osp::Base::String EditableText(double Value);
    bool HasConstantAt(int i) const;
    bool IsEnterableAsWholeNumber(const Osp::Base::String& Text) const;

    bool IsOperandAcceptedByTable(int i, int ET) const;
    bool IsRefusedInGraph(int i, int OT, int NS);
    int OperandsInCopy() const;
    bool IsAcceptedInRpn(int OperandsNeeded) const;

    void StoreConstant(bool AddToCDH, int C, Osp::Base::String& Error);
    bool FlipSign(int i, Osp::Base::String& N, Osp::Base::String& Error);
    bool ApplyDigit(mchar Digit, Osp::Base::String& N);
    void StoreNumber(bool AddToCDH, const Osp::Base::String& N, Osp::Base::String& Error);
    void RunAfterEntryStep(Osp::Base::String& Error);
    void OverwriteInRpn(int ElementType, int Code, Osp::Base::String& Error);
    void InsertBeforeSelection(int ElementType, int Code, Osp::Base::String& Error);
    void AddFunction(int ElementType, int Code, Osp::Base::String& Error);
    void FinishBracketOrFunction(Osp::Base::String& Error);
    void AddOpeningBracket(Osp::Base::String& Error);
    int CountBrackets(int Kind, int IndexUpto, Osp::Base::String& Error) const;

    bool IsReducingType() const;
    void RunPass(int StartingIndex, int& EndingIndex, CalculatorDataHolder& List, Osp::Base::String& Error,
                 bool (*Matches)(int Kind, int Detail));
    void RunPrefixPass(int StartingIndex, int& EndingIndex, CalculatorDataHolder& List,
                       Osp::Base::String& Error);
    void ReplaceByNumber(CalculatorDataHolder& List, int Index, double Value, Osp::Base::String& Error);
    double BinaryResult(double x, double y, int BO);
    double ArrangementResult(double x, double y, int BO);
    double FunctionResult(int Function, double v, int IndexOf_Operator, CalculatorDataHolder& List,
                          Osp::Base::String& Error);
    double PercentageResult(int IndexOf_Operator, double v, CalculatorDataHolder& List,
                            Osp::Base::String& Error);

    void ConvertNumberToNextAngleUnit(int Index, Osp::Base::String& Error);
    double MemoryOfCurrentType() const;
    bool CurrentResult(double& Value) const;
    bool LastOperand(double& Value);
    void CombineMemory(bool IsPlus);

    bool ReadSnapshot(Osp::Base::ByteBuffer& bb, CalculatorDataHolder& Elements, Osp::Base::String& Number,
                      bool& ComplexFlag);

    void ClearVariable(int i, Osp::Base::String& Error);
    void ClearLastOrNumberCharacter(int i, Osp::Base::String& Error);
    void RemoveAndSynchronize(int i, Osp::Base::String& Error);
    Osp::Base::String TextAfterBackspace(const Osp::Base::String& T) const;
    bool StartEditing();
    bool AreNeighboursValid() const;
    bool IsEveryElementAccepted();
    bool IsElementAcceptedAfterPrevious(int j);
};
