#pragma once

#include "CalculatorDataHolder.h"
#include "ElementCodes.h"
#include "iArray.h"
#include "iMath.h"
#include "iString.h"

#include <osp/Base.h>
#include <osp/Locales.h>

#include <limits>
#include <memory>
#include <vector>

class SampledEquation;

// The calculator engine: decides which key may come next, builds the typed expression and evaluates it.
class Calc : public ElementCodes
{
public:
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
    // The real bases have their radix as value, so the code itself can serve in radix arithmetic;
    // BASE_NONE is 100 and cannot. Inside this class the name Base means this enum and hides the
    // namespace, so types such as Osp::Base::String need their full path.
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
    // A right angle is 90 in degrees, pi/2 in radians and 100 in grads, so a stored angle means
    // nothing without its unit.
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
    // A memberwise copy would leave two engines holding the same raw pointers, such as pN,
    // pCalcBackup and Memory_InComplex.
    Calc(const Calc&) = delete;
    Calc& operator=(const Calc&) = delete;

    // Number entry and input acceptance. This index in a question stands for the current working index.
    static constexpr int CURRENT_WORKING_INDEX = -100;
    int Get_CWI() const;
    void Set_IncompletedNumber(const Osp::Base::String& S);
    Osp::Base::String Get_IncompletedNumber() const;
    // The marker -100 lies outside the valid indexes, which start at 0, so it cannot be mistaken
    // for a position. It has to be resolved before it reaches a store: the store's type getters
    // answer a negative index with no element and raise no error, so a slip would go unnoticed.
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
    // An element of an expression being evaluated; value is that of a number or variable operand.
    struct Item
    {
        int kind;
        int detail;
        int constant;
        double value;
    };
    using Tape = std::vector<Item>;

    // Settings, angle units and memory. The memory keys use Error__ as their error text.
    void Set_DefaultValues();
    void Change_CalculatorType(int New_CalculatorType, Osp::Base::String& Error);
    void Change_CalculatorMode(int NewCalculatorMode, Osp::Base::String& Error);
    void Change_DALStatus(int NewDALStatus, Osp::Base::String& Error);
    void ConvertAngleFromCurrentAngleUnit(Osp::Base::String& Error);
    double Get_RadianFromCurrentAngleUnit(double InputAngleValue, Osp::Base::String& Error) const;
    // The argument of sin, cos and tan in radians: degrees and grads lose their whole turns first,
    // exactly, so a large angle keeps its precision and its exact zeros.
    double Get_TrigonometricRadian(double InputAngleValue, Osp::Base::String& Error) const;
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
    // Whether To_ByteBufferN writes a snapshot of CDH now.
    bool HasSnapshot() const;
    // Whether a snapshot's element of these codes is read back.
    static bool IsSnapshotRecord(int Kind, int Detail, int Constant);
    bool Load_FromByteBuffer(Osp::Base::ByteBuffer& bb);
    // False for a missing buffer.
    bool Load_FromByteBuffer(Osp::Base::ByteBuffer* pbb);

    // Clearing and expression editing.
    void ClearCalculator(bool IsAllClear, Osp::Base::String& Error);
    // The text is taken by value, so the call keeps its own copy even if the caller passes one of
    // the engine's number texts and that text changes meanwhile.
    void Synchronize_NumberInString_And_CDH(bool Save_NumberInString_To_CDH,
                                            Osp::Base::String NumberInString);
    bool Set_EditExpression(bool Edit_ON, bool SaveExpression_When_EditOFF);
    bool Get_EditExpression_Status() const { return EditExpression; }

    // Equation sampling for the graph type.
    // Moves an equation between engines; borrows the source engine's element store.
    struct Data
    {
        // Dangles once the source engine is destroyed, and holding a Data gives no right to delete
        // it.
        CalculatorDataHolder* CDH;
        Osp::Base::String IncompletedNumber;
        byte CM;
        byte D;
        byte Ang;
    };

    double* Get_Y_ValuesN(const double* X_Values, int X_Count);
    // The values at x = (First + i) * Step for the Count columns i, into Values; false with Error__
    // set when the equation cannot be sampled. The columns are kept: a later request with the same
    // equation, angle unit and step samples only the columns it does not hold.
    bool Get_Y_ValuesAtColumns(double Step, long long First, int Count, double* Values);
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
    // NaN compares unequal to everything, itself included, so a test for this starting value needs
    // isnan; == would be false even then. Arithmetic does not clear it either: NaN + 5 is still
    // NaN, so a first value has to be assigned, not added.
    double MemoryDouble_InSceientific = std::numeric_limits<double>::quiet_NaN();
    double MemoryDouble_InBoolean = std::numeric_limits<double>::quiet_NaN();
    double MemoryDouble_InComplex = std::numeric_limits<double>::quiet_NaN();
    // Deleting through void* is undefined, so the pointer has to be cast back to the type it was
    // created with before it is released.
    void* Memory_InComplex = nullptr;
    CalculatorDataHolder CDH;
    // CopyFrom gives this store its own doubles, so reducing it cannot free or change a value that
    // CDH still owns.
    CalculatorDataHolder CDH_Copy;
    Osp::Base::String IncompletedNumber;
    Osp::Base::String IncompletedNumber_WhenEdittingExpression;
    bool RPN_ENTER_CLICKED = false;
    bool IsComplexNumberInputStarted = false;
    bool IsComplexNumberInputStarted_InEditExpession = false;
    int X_Count = 0;
    const double* X_Values = nullptr;

    // The columns of the last Get_Y_ValuesAtColumns and what they were sampled from.
    struct ColumnSamples
    {
        std::vector<double> equation;
        std::vector<int> order;
        byte angleUnit = 0;
        double step = 0;
        long long first = 0;
        std::vector<double> values;
    };
    ColumnSamples KeptColumns;
    // The flattened, scheduled equation of the last sampling request and the elements it came from.
    std::shared_ptr<SampledEquation> LastSampledEquation;

private:
    // Hands out a reference, so assigning to the result changes the engine's own text; a caller
    // that needs the old value must copy it first.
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

    bool IsEvaluated() const;
    bool IsReducingType() const;
    void EliminateBrackets(Tape& Elements, Osp::Base::String& Error);
    void Evaluate(Tape& Elements, int StartingIndex, int EndingIndex, Osp::Base::String& Error);
    void RunPass(Tape& Elements, int StartingIndex, int& EndingIndex, Osp::Base::String& Error,
                 bool (*Matches)(int Kind, int Detail));
    void RunPrefixPass(Tape& Elements, int StartingIndex, int& EndingIndex, Osp::Base::String& Error);
    double OperationResult(const Item& Operator, double OP_Value_1, double OP_Value_2, int Index,
                           const Tape& Elements, Osp::Base::String& Error);
    double BinaryResult(double x, double y, int BO);
    double ArrangementResult(double x, double y, int BO);
    double FunctionResult(int Function, double v, int IndexOf_Operator, const Tape& Elements,
                          Osp::Base::String& Error);
    double PercentageResult(int IndexOf_Operator, double v, const Tape& Elements, Osp::Base::String& Error);

    void ConvertNumberToNextAngleUnit(int Index, Osp::Base::String& Error);
    double MemoryOfCurrentType() const;
    bool CurrentResult(double& Value) const;
    bool LastOperand(double& Value);
    void CombineMemory(bool IsPlus);

    // Results go to the reference parameters, so a caller can pass locals and replace the engine's
    // state only after true came back.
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
