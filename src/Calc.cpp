/*
 * Holds a calculator expression as a list of typed elements, takes keystrokes into it and works it
 * out. Entry methods change CDH and the text of the number being typed; StartExecutionOfExpression
 * copies CDH to a tape, reduces brackets and then operators, and leaves the outcome in CDH_Copy,
 * so the typed expression survives. The Is_..._Accepted questions tell beforehand whether an
 * element may follow another. Error strings travel in and out: entry and evaluation stop while one
 * is set, and ClearCalculator empties it. Editing, memory, angle units and byte snapshots work on
 * the same list.
 */
#include "Calc.h"

#include "OperatorValues.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>

using namespace Osp::Base;
using Osp::Base::Collection::ArrayListT;
using Osp::Locales::NumberFormatter;

namespace
{

// Besides a failed calculation this marks an empty memory and a number text that does not parse.
// Test for it with std::isnan, since it compares unequal even to itself.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Fills the value field of snapshot records that hold no operand; ReadSnapshot reads the field and
// drops it.
constexpr std::uint64_t kNonOperandValueBits = 0x7FF8000000000000ULL;
// Compared with the digits present before the new one is added: with 16 digits one more is taken,
// with 17 the key is refused.
constexpr int kMostMantissaDigitsBeforeKey = 16;
constexpr int kEditableDigits = 15;
// The header is five 4-byte integers. A record is three integers and an 8-byte double, 3 * 4 + 8 =
// 20. Both sizes must follow any change to To_ByteBufferN and ReadSnapshot.
constexpr int kHeaderBytes = 20;
constexpr int kRecordBytes = 20;
constexpr int kNoFunction = -1;
const char* const kCodingError = "Coding Error!";
const char* const kInvalidInput = "Invalid Input";

bool IsOneOf(int Kind, std::initializer_list<int> Kinds)
{
    return std::find(Kinds.begin(), Kinds.end(), Kind) != Kinds.end();
}

int CountOf(const CalculatorDataHolder& List)
{
    return List.Get_ElementType_List().GetCount();
}

int KindAt(const CalculatorDataHolder& List, int i)
{
    // An index outside the list, such as -1 for an empty expression, gives a kind of its own
    // instead of failing, so callers can ask about the element before the first one.
    return i >= 0 && i < CountOf(List) ? List.Get_ElementType_List().Items()[i]
                                       : Calc::Element_Type_NO_Element;
}

int DetailAt(const CalculatorDataHolder& List, int i)
{
    return i >= 0 && i < CountOf(List) ? List.Get_ElementTypeDetails_List().Items()[i] : -1;
}

int ConstantAt(const CalculatorDataHolder& List, int i)
{
    return i >= 0 && i < CountOf(List) ? List.Get_Constant_List().Items()[i] : Calc::Constant_NO_CONSTANT;
}

// The double of a number or variable operand at i; null for anything else.
double* ValueAt(const CalculatorDataHolder& List, int i)
{
    String error;
    return i >= 0 && i < CountOf(List) ? List.Get_OperandDecimal(i, error) : nullptr;
}

bool IsPlainNumberAt(const CalculatorDataHolder& List, int i)
{
    return KindAt(List, i) == Calc::Element_Type_Operand && DetailAt(List, i) == Calc::OperandType_NUMBER;
}

bool IsVariableAt(const CalculatorDataHolder& List, int i)
{
    return KindAt(List, i) == Calc::Element_Type_Operand && DetailAt(List, i) == Calc::OperandType_VariableX;
}

bool IsHexDigit(mchar ch)
{
    // Letters count in upper case only.
    return (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'F');
}

bool IsDigit(mchar ch)
{
    return ch >= u'0' && ch <= u'9';
}

bool HasDigitOtherThanZero(const String& Text)
{
    // Zeros, signs and points do not count: "0.00" gives false and "0.05" true.
    for (mchar ch : Text.GetStdString())
        if (ch >= u'1' && ch <= u'9')
            return true;
    return false;
}

// Whether Code names an operator of the given element kind.
bool IsKnownCode(int Kind, int Code)
{
    switch (Kind)
    {
    // The checks are ranges, so the enumerators of each group must stay contiguous, with the named
    // first and last ones at the ends.
    case Calc::Element_Type_UNARY_OPERATOR:
        return Code >= Calc::UO_SQUERE && Code <= Calc::UO_Matrix_Inverse;
    case Calc::Element_Type_BINARY_OPERATOR:
        return Code >= Calc::BO_PLUS && Code <= Calc::BO_Boolean_NAND;
    case Calc::Element_Type_UONO:
        return Code >= Calc::UONO_SQUERE_ROOT && Code <= Calc::UONO_Matrix_Inverse;
    case Calc::Element_Type_NOUO:
        return Code >= Calc::NOUO_SQUERE && Code <= Calc::NOUO_BooleanNOT;
    case Calc::Element_Type_OPENNING_BRACKET:
    // Brackets carry no operator code, and -1 stands in the detail field instead.
    case Calc::Element_Type_CLOSING_BRACKET:
        return Code == -1;
    default:
        return false;
    }
}

bool IsKnownConstant(int C)
{
    return C >= Calc::Constant_NO_CONSTANT && C <= Calc::Constant_e;
}

// A snapshot record describes an element the engine can hold.
bool IsValidRecord(int Kind, int Detail, int Constant)
{
    // Only operands may carry a constant. For the other kinds the constant field must say that
    // there is none.
    if (Kind == Calc::Element_Type_Operand)
        return (Detail == Calc::OperandType_NUMBER || Detail == Calc::OperandType_VariableX) &&
               IsKnownConstant(Constant);
    return IsKnownCode(Kind, Detail) && Constant == Calc::Constant_NO_CONSTANT;
}

// The UnaryOperators code of the function an element of the given kind computes, or kNoFunction.
int FunctionOf(int Kind, int Code)
{
    int function = Calc::Get_UnaryTwin(Kind, Code);
    // The three ways of writing a function are mapped to one code, so a function is computed in
    // one place. Codes outside this range have no function on plain numbers.
    return function >= Calc::UO_SQUERE && function <= Calc::UO_ATANH ? function : kNoFunction;
}

bool IsUnaryElement(int Kind, int)
{
    return Kind == Calc::Element_Type_UNARY_OPERATOR;
}

bool IsPostfixElement(int Kind, int)
{
    return Kind == Calc::Element_Type_NOUO;
}

bool IsBinaryElement(int Kind, int)
{
    return Kind == Calc::Element_Type_BINARY_OPERATOR;
}

bool IsPowerRank(int Kind, int Detail)
{
    // Operators of one rank are reduced together from left to right, so with BO_POW 2, 3 and 2
    // give (2 to the 3) to the 2, which is 64.
    return Kind == Calc::Element_Type_BINARY_OPERATOR &&
           IsOneOf(Detail, {Calc::BO_POW, Calc::BO_ROOT, Calc::BO_nCr, Calc::BO_nPr});
}

bool IsProductRank(int Kind, int Detail)
{
    return Kind == Calc::Element_Type_BINARY_OPERATOR &&
           IsOneOf(Detail, {Calc::BO_MULTIPLY, Calc::BO_DIVISION, Calc::BO_MOD});
}

bool IsSumRank(int Kind, int Detail)
{
    return Kind == Calc::Element_Type_BINARY_OPERATOR && IsOneOf(Detail, {Calc::BO_PLUS, Calc::BO_MINUS});
}

bool IsBooleanRank(int Kind, int Detail)
{
    // The Boolean operators share a single rank, so they are worked out in the order written. The
    // range needs them to stay contiguous.
    return Kind == Calc::Element_Type_BINARY_OPERATOR && Detail >= Calc::BO_Boolean_AND &&
           Detail <= Calc::BO_Boolean_NAND;
}

bool FitsInInt(double Value)
{
    // True when the value, cut to a whole number, fits in an int: 2147483647.9 passes and
    // 2147483648 does not. NaN fails both comparisons and is refused as well.
    return Value > -2147483649.0 && Value < 2147483648.0;
}

} // namespace

// ---- construction ----------------------------------------------------------------------------

Calc::Calc()
{
    // The table is indexed by the constant's code, which is why entry methods test IsKnownConstant
    // before they use it.
    ConstantValues[Constant_NO_CONSTANT] = kNaN;
    ConstantValues[Constant_PI] = Utility::Math::GetPi();
    ConstantValues[Constant_e] = Utility::Math::GetE();
    pN = NumberFormatter::CreateNumberFormatterN();
    if (pN == nullptr)
    {
        // Without the formatter no number could be turned into text, so construction ends with the
        // reason left in Error__.
        Error__ = GetErrorMessage(GetLastResult());
        return;
    }
    IncompletedNumber = "";
    IncompletedNumber_WhenEdittingExpression = "";
    MemoryDouble_InSceientific = kNaN;
    MemoryDouble_InBoolean = kNaN;
    MemoryDouble_InComplex = kNaN;
    Memory_InComplex = nullptr;
    CDH.Construct(Error__);
    CDH_Copy.Construct(Error__);
    if (!Error__.IsEmpty())
        return;
    Set_DefaultValues();
    RPN_ENTER_CLICKED = false;
    X_Count = 0;
    X_Values = nullptr;
    IsComplexNumberInputStarted = false;
    IsComplexNumberInputStarted_InEditExpession = false;
    Error__ = "";
    ResultError = "";
    // This must be null before the next call: leaving edit mode without saving loads the backup
    // and deletes it when the pointer is set.
    pCalcBackup = nullptr;
    Set_EditExpression(false, false);
    cwi_InEditExpression = -1;
}

Calc::~Calc()
{
    // The formatter was created in the constructor and the backup by StartEditing; both belong to
    // this object.
    delete pN;
    delete pCalcBackup;
}

// ---- working index and incomplete number ---------------------------------------------------------

int Calc::Get_CWI() const
{
    // While editing, the working element is the selected one. Otherwise it is the last one, which
    // gives -1 for an empty list.
    if (EditExpression)
        return cwi_InEditExpression;
    // The count is asked with a copy of Error__, because this method is const and must not change
    // the shared error.
    String error = Error__;
    return CDH.GetCount(error) - 1;
}

bool Calc::IsWorkingOnLastElement() const
{
    String error = Error__;
    // Also true for an empty list outside editing, where 0 equals -1 + 1.
    return CDH.GetCount(error) == Get_CWI() + 1;
}

String& Calc::NumberInUse()
{
    // Two texts are kept, so editing a number in the middle does not destroy the text of the last
    // one, which typing continues after the edit.
    return IsWorkingOnLastElement() ? IncompletedNumber : IncompletedNumber_WhenEdittingExpression;
}

void Calc::Set_IncompletedNumber(const String& S)
{
    NumberInUse() = S;
}

String Calc::Get_IncompletedNumber() const
{
    return IsWorkingOnLastElement() ? IncompletedNumber : IncompletedNumber_WhenEdittingExpression;
}

int Calc::IndexInQuestion(int Index)
{
    return Index == CURRENT_WORKING_INDEX ? Get_CWI() : Index;
}

int Calc::SelectionForInsert()
{
    // Removing elements while editing can bring the selection down to -1, which is no place to
    // insert at.
    cwi_InEditExpression = std::max(cwi_InEditExpression, 0);
    return cwi_InEditExpression;
}

double Calc::ValueOfText(const String& Text) const
{
    double value = kNaN;
    if (IsFailed(Double::Parse(Text, value)))
        return kNaN;
    return value;
}

String Calc::EditableText(double Value)
{
    // Gives a stored value the form in which typing or deleting can go on from it.
    return iStr.Get_ValueInViewFormat(pN, Value, kEditableDigits, iString::ViewFormat_NORMAL);
}

bool Calc::HasConstantAt(int i) const
{
    return ConstantAt(CDH, i) != Constant_NO_CONSTANT;
}

// ---- acceptance questions ------------------------------------------------------------------------

bool Calc::IsOperandAcceptedByTable(int i, int ET) const
{
    // While editing, any order is allowed for the moment; it is checked as a whole when the edit
    // is saved.
    if (EditExpression || current_CalculatorMode == CALCULATOR_MODE_RPN)
        return true;
    switch (current_DAL)
    {
    case DAL_ON:
        // An operand may follow an operand because a further key extends the number already there
        // instead of adding a second one.
        return i <= 0 || IsOneOf(ET, {Element_Type_Operand, Element_Type_UONO, Element_Type_BINARY_OPERATOR,
                                      Element_Type_OPENNING_BRACKET});
    case DAL_OFF:
        return i < 0 || IsOneOf(ET, {Element_Type_Operand, Element_Type_BINARY_OPERATOR,
                                     Element_Type_OPENNING_BRACKET});
    default:
        return false;
    }
}

bool Calc::IsRefusedInGraph(int i, int OT, int NS)
{
    // Once the working element is a variable, its coefficient takes no more digits; only the sign
    // key still works.
    if (IsVariableAt(CDH, i) && NS != NUMBER_SPECIAL_SIGN)
        return true;
    if (OT != OperandType_VariableX)
        return false;
    // Turning a typed number into a variable makes it the coefficient. "3" becomes 3 times the
    // variable, while an unfinished "3." or a zero is refused.
    String number = Get_IncompletedNumber();
    return number.EndsWith(String(".")) || iStr.Val(number) == "0";
}

bool Calc::Is_ElementType_Operand_Accepted(int Index, int OT, int NS, String& Error)
{
    if (!Error.IsEmpty())
        return false;
    // The index names the element that the new one would follow, not the place where it would
    // stand. The other acceptance questions read it the same way.
    int i = IndexInQuestion(Index);
    int ET = KindAt(CDH, i);
    switch (current_CalculatorType)
    {
    case CalculatorType_ScientificCalculator:
        return IsOperandAcceptedByTable(i, ET);
    case CalculatorType_GraphCalculator:
        return !IsRefusedInGraph(i, OT, NS) && IsOperandAcceptedByTable(i, ET);
    default:
        return false;
    }
}

int Calc::OperandsInCopy() const
{
    const std::vector<int>& kinds = CDH_Copy.Get_ElementType_List().Items();
    return static_cast<int>(std::count(kinds.begin(), kinds.end(), Element_Type_Operand));
}

bool Calc::IsAcceptedInRpn(int OperandsNeeded) const
{
    // In RPN the operands are counted in CDH_Copy, not in the typed list: a binary operator needs
    // two there and a unary one needs one.
    return CountOf(CDH) > 0 && OperandsInCopy() >= OperandsNeeded;
}

bool Calc::Is_ElementType_BinaryOperator_Accepted(int Index, int, String& Error)
{
    if (!Error.IsEmpty())
        return false;
    int i = IndexInQuestion(Index);
    int ET = KindAt(CDH, i);
    if (EditExpression)
        return true;
    if (current_CalculatorMode == CALCULATOR_MODE_RPN)
        return IsAcceptedInRpn(2);
    switch (current_DAL)
    {
    case DAL_ON:
        // A binary operator may follow another because it replaces it: plus and then minus leaves
        // minus.
        return IsOneOf(ET, {Element_Type_Operand, Element_Type_NOUO, Element_Type_BINARY_OPERATOR,
                            Element_Type_CLOSING_BRACKET});
    case DAL_OFF:
        return IsOneOf(ET, {Element_Type_Operand, Element_Type_UNARY_OPERATOR, Element_Type_BINARY_OPERATOR,
                            Element_Type_CLOSING_BRACKET});
    default:
        return false;
    }
}

bool Calc::Is_ElementType_UnaryOperator_Accepted(int Index, int, String& Error)
{
    if (!Error.IsEmpty())
        return false;
    int ET = KindAt(CDH, IndexInQuestion(Index));
    if (EditExpression)
        return true;
    if (current_CalculatorMode == CALCULATOR_MODE_RPN)
        return IsAcceptedInRpn(1);
    // With DAL off, functions are written after their operand, so something with a value has to
    // stand before this one.
    return current_DAL == DAL_OFF &&
           IsOneOf(ET, {Element_Type_Operand, Element_Type_UNARY_OPERATOR, Element_Type_CLOSING_BRACKET});
}

bool Calc::Is_ElementType_UONO_Accepted(int Index, int, String& Error)
{
    if (!Error.IsEmpty())
        return false;
    int i = IndexInQuestion(Index);
    int ET = KindAt(CDH, i);
    if (EditExpression)
        return true;
    // With DAL on, these functions come before their operand, so they may open the expression or
    // follow whatever still waits for a value.
    return current_DAL == DAL_ON && (i < 0 || IsOneOf(ET, {Element_Type_UONO, Element_Type_BINARY_OPERATOR,
                                                           Element_Type_OPENNING_BRACKET}));
}

bool Calc::Is_ElementType_NOUO_Accepted(int Index, int, String& Error)
{
    if (!Error.IsEmpty())
        return false;
    int ET = KindAt(CDH, IndexInQuestion(Index));
    if (EditExpression)
        return true;
    // The counterpart with DAL on that follows its operand, as a value already stands to its left.
    return current_DAL == DAL_ON &&
           IsOneOf(ET, {Element_Type_Operand, Element_Type_NOUO, Element_Type_CLOSING_BRACKET});
}

bool Calc::Is_ElementType_OpeningBracket_Accepted(int Index, String& Error)
{
    if (!Error.IsEmpty())
        return false;
    int i = IndexInQuestion(Index);
    int ET = KindAt(CDH, i);
    if (EditExpression)
        return true;
    if (current_CalculatorMode == CALCULATOR_MODE_RPN)
        return false;
    switch (current_DAL)
    {
    case DAL_ON:
        // An opening bracket is accepted after an operand as well, because AddOpeningBracket puts
        // a multiplication between them.
        return i <= 0 || IsOneOf(ET, {Element_Type_Operand, Element_Type_UONO, Element_Type_BINARY_OPERATOR,
                                      Element_Type_OPENNING_BRACKET});
    case DAL_OFF:
        return i <= 0 || IsOneOf(ET, {Element_Type_Operand, Element_Type_BINARY_OPERATOR,
                                      Element_Type_OPENNING_BRACKET});
    default:
        return false;
    }
}

bool Calc::Is_ElementType_ClosingBracket_Accepted(int Index, String& Error)
{
    if (!Error.IsEmpty())
        return false;
    int i = IndexInQuestion(Index);
    int ET = KindAt(CDH, i);
    if (EditExpression)
        return true;
    if (current_CalculatorMode == CALCULATOR_MODE_RPN)
        return false;
    // A closing bracket needs an open one to match: after "(2" the counts are 1 and 0, so it is
    // accepted, and after "(2)" they are equal.
    bool unbalanced = GetOpeningBracketCount(i, Error) != GetClosingBracketCount(i, Error);
    switch (current_DAL)
    {
    case DAL_ON:
        return unbalanced &&
               IsOneOf(ET, {Element_Type_Operand, Element_Type_NOUO, Element_Type_CLOSING_BRACKET});
    case DAL_OFF:
        return unbalanced &&
               IsOneOf(ET, {Element_Type_Operand, Element_Type_UNARY_OPERATOR, Element_Type_CLOSING_BRACKET});
    default:
        return false;
    }
}

// ---- number entry ----------------------------------------------------------------------------------

void Calc::Add_OperandType_Decimal_intoCDH(const String& Value_ToAdd, bool ConsiderAsWholeNumber, int C,
                                           String& Error)
{
    // The constant's code indexes ConstantValues further down, so an unknown one must be stopped
    // here.
    if (!Error.IsEmpty() || !IsKnownConstant(C))
        return;
    int i = Get_CWI();
    int ET = KindAt(CDH, i);
    if (!EditExpression)
    {
        if (current_CalculatorMode == CALCULATOR_MODE_RPN)
            return;
        // After an operator, an opening bracket or a prefix function, a key begins a new number.
        // After an operand it changes that number, and after anything else it is ignored.
        if (i == -1 ||
            IsOneOf(ET, {Element_Type_BINARY_OPERATOR, Element_Type_OPENNING_BRACKET, Element_Type_UONO}))
            CheckAndGenerate_DecimalNumber(true, Value_ToAdd, ConsiderAsWholeNumber, C, Error);
        else if (ET == Element_Type_Operand)
            CheckAndGenerate_DecimalNumber(false, Value_ToAdd, ConsiderAsWholeNumber, C, Error);
        else
            return;
        RunAfterEntryStep(Error);
        return;
    }
    if (ET != Element_Type_Operand)
    {
        // With something other than an operand selected, the number goes in at the selection as a
        // new element. A constant takes its value from the table, because its text need not be
        // parseable.
        Set_IncompletedNumber(Value_ToAdd);
        double value = C != Constant_NO_CONSTANT ? ConstantValues[C] : ValueOfText(Value_ToAdd);
        CDH.Insert(SelectionForInsert(), Element_Type_Operand, OperandType_NUMBER, new double(value), C,
                   Error);
        return;
    }
    CheckAndGenerate_DecimalNumber(false, Value_ToAdd, ConsiderAsWholeNumber, C, Error);
    RunAfterEntryStep(Error);
}

void Calc::CheckAndGenerate_DecimalNumber(bool AddToCDH, const String& Value_ToAdd,
                                          bool ConsiderAsWholeNumber, int C, String& Error)
{
    if (!Error.IsEmpty() || !IsKnownConstant(C))
        return;
    bool isBoolean = current_CalculatorType == CalculatorType_BooleanCalculator;
    if (ConsiderAsWholeNumber)
    {
        // "Whole" means the complete text of a number rather than a single key; it may have a
        // fraction. It replaces what was typed so far.
        if (!isBoolean && !iM.IsDecimalNumber(Value_ToAdd, Error))
            return;
        StoreNumber(AddToCDH, Value_ToAdd, Error);
        return;
    }
    if (C != Constant_NO_CONSTANT)
    {
        StoreConstant(AddToCDH, C, Error);
        return;
    }
    if (Value_ToAdd.IsEmpty())
        return;
    // From here on the value is a single key, and its first character decides. N is a copy of the
    // typed text and is written back by StoreNumber only when the key was accepted.
    int i = Get_CWI();
    String N = Get_IncompletedNumber();
    mchar key = Value_ToAdd[0];
    if (key == u'.')
    {
        // A constant cannot be continued by typing, so the point starts a new number over it, as a
        // digit does below.
        if (HasConstantAt(i))
            N = "";
        // A second point is ignored, and so is a point in the exponent.
        if (N.Contains(String(".")) || N.Contains(String("E")))
            return;
        N = N.IsEmpty() ? String("0.") : N + ".";
    }
    else if (key == u'-')
    {
        if (!isBoolean && !FlipSign(i, N, Error))
            return;
    }
    else if (key == u'E' && !isBoolean)
    {
        // An exponent needs a number other than zero in front of it, and there can be only one. In
        // the Boolean type E is a hexadecimal digit, which the condition above lets through to a
        // later branch.
        if (!HasDigitOtherThanZero(N) || N.Contains(String("E")))
            return;
        // The exponent starts as "E+0", so the text can be parsed before its first digit is typed.
        N = iStr.Val(N) + "E+0";
    }
    else if (IsDigit(key) && !isBoolean)
    {
        if (HasConstantAt(i))
            N = "";
        if (!ApplyDigit(key, N))
            return;
    }
    else if (isBoolean && IsHexDigit(key))
        N += key;
    else
        return;
    StoreNumber(AddToCDH, N, Error);
}

void Calc::StoreConstant(bool AddToCDH, int C, String& Error)
{
    // The element keeps both the value and the constant's code, so it can still be told from a
    // typed number with the same digits.
    double value = ConstantValues[C];
    if (AddToCDH)
        CDH.Add(Element_Type_Operand, OperandType_NUMBER, new double(value), C, Error);
    else
        CDH.Set_AllData(Get_CWI(), Element_Type_Operand, OperandType_NUMBER, new double(value), true, C,
                        Error);
    // The text follows the list only if the list took the value; otherwise the two would disagree.
    if (Error.IsEmpty())
        Set_IncompletedNumber(EditableText(value));
}

bool Calc::FlipSign(int i, String& N, String& Error)
{
    // Returns whether N changed and still has to be stored. With no text there is nothing to turn
    // around, so a minus cannot start a number.
    if (N.IsEmpty())
        return false;
    int exponentAt = -1;
    // With an exponent the key turns the sign of the exponent, not of the number: "1.5E+3" becomes
    // "1.5E-3".
    if (!IsFailed(N.IndexOf(u'E', 0, exponentAt)))
    {
        if (exponentAt + 1 < N.GetLength())
        {
            mchar sign = N[exponentAt + 1];
            if (sign == u'+' || sign == u'-')
                N.SetCharAt(sign == u'+' ? u'-' : u'+', exponentAt + 1);
        }
        return true;
    }
    // A constant is negated as a value and keeps its code, so it remains a constant. False tells
    // the caller not to store the text, which would make it a plain number.
    if (HasConstantAt(i))
    {
        double* value = CDH.Get_OperandDecimal(i, Error);
        if (value != nullptr)
        {
            *value = -*value;
            CDH.Set_Operand(i, value, ConstantAt(CDH, i), false, Error);
        }
        return false;
    }
    if (N.StartsWith(String("-"), 0))
        N.Remove(0, 1);
    else
        N.Insert(u'-', 0);
    return true;
}

bool Calc::ApplyDigit(mchar Digit, String& N)
{
    // The digit goes to the exponent if there is one, else to the number itself. For "1.5E+3",
    // head is "1.5", the sign is '+' and part is "3"; adding 2 puts them together again as
    // "1.5E+32".
    std::unique_ptr<ArrayListT<String>> parts(iStr.SplitsN(N, u'E'));
    bool hasExponent = parts->GetCount() >= 2;
    String head;
    String part = N;
    mchar exponentSign = u'+';
    if (hasExponent)
    {
        parts->GetAt(0, head);
        parts->GetAt(1, part);
        if (part.IsEmpty())
            return false;
        exponentSign = part[0];
        part.Remove(0, 1);
    }
    else
    {
        // Only digits count towards the limit, so the sign and the point are taken off the length.
        int digits =
            part.GetLength() - (part.Contains(String("-")) ? 1 : 0) - (part.Contains(String(".")) ? 1 : 0);
        if (digits > kMostMantissaDigitsBeforeKey)
            return false;
    }
    bool partIsZero = iStr.Val(part) == "0";
    // Without a point, more zeros after a zero change nothing, while "0.0" has to be able to grow
    // to "0.00".
    if (partIsZero && !N.Contains(String(".")) && Digit == u'0')
        return false;
    // A lone zero is replaced rather than extended: "0" and 5 give "5", and "2E+0" and 3 give
    // "2E+3".
    if (!part.Contains(String(".")) && partIsZero)
        part = String(Digit);
    else
        part += Digit;
    String candidate = part;
    if (hasExponent)
    {
        candidate = head + "E";
        candidate += exponentSign;
        candidate += part;
    }
    double value = 0;
    // If the longer text does not parse as a double, N keeps its old form, and the caller stores
    // that form again.
    if (!IsFailed(Double::Parse(candidate, value)))
        N = candidate;
    return true;
}

void Calc::StoreNumber(bool AddToCDH, const String& N, String& Error)
{
    // In the Boolean type the digits live in the text alone, since a double is no place for them,
    // and the element carries NaN.
    double value = current_CalculatorType == CalculatorType_BooleanCalculator ? kNaN : ValueOfText(N);
    if (AddToCDH)
        CDH.Add(Element_Type_Operand, OperandType_NUMBER, new double(value), Constant_NO_CONSTANT, Error);
    else
    {
        int i = Get_CWI();
        // The detail is kept as it was, so a new sign on a variable's coefficient leaves it a
        // variable.
        CDH.Set_AllData(i, Element_Type_Operand, DetailAt(CDH, i), new double(value), true,
                        Constant_NO_CONSTANT, Error);
    }
    if (Error.IsEmpty())
        Set_IncompletedNumber(N);
}

void Calc::Add_OperandType_VariableX_intoCDH(String& Error)
{
    if (!Error.IsEmpty())
        return;
    int i = Get_CWI();
    int ET = KindAt(CDH, i);
    // Where a new operand may begin, the variable is added with the coefficient 1. After a number
    // it takes that number as its coefficient: typing 5 and then the variable changes the kind of
    // the 5 and adds no element.
    if (i == -1 ||
        IsOneOf(ET, {Element_Type_BINARY_OPERATOR, Element_Type_OPENNING_BRACKET, Element_Type_UONO}))
    {
        CDH.Add(Element_Type_Operand, OperandType_VariableX, new double(1.0), Constant_NO_CONSTANT, Error);
        if (Error.IsEmpty())
            IncompletedNumber = "1";
    }
    else if (ET == Element_Type_Operand)
        CDH.Set_ElementTypeDetails(i, OperandType_VariableX, Error);
}

// ---- operators and brackets ------------------------------------------------------------------------

void Calc::RunAfterEntryStep(String& Error)
{
    if (current_CalculatorMode == CALCULATOR_MODE_RPN)
        return;
    // With continuous execution the result is brought up to date after each entry. Otherwise the
    // old result is thrown away, because it no longer belongs to the expression.
    if (current_ExecutionType == EXECUTION_TYPE_CONTINUOUS && !EditExpression)
        StartExecutionOfExpression(Error);
    else
        CDH_Copy.ClearAll(Error);
}

void Calc::OverwriteInRpn(int ElementType, int Code, String& Error)
{
    // Right after enter the operator becomes a new element; otherwise it takes the place of the
    // working one. Either way the enter has been used up.
    if (RPN_ENTER_CLICKED)
        CDH.Add(ElementType, Code, nullptr, Constant_NO_CONSTANT, Error);
    else
        CDH.Set_AllData(Get_CWI(), ElementType, Code, nullptr, true, Constant_NO_CONSTANT, Error);
    RPN_ENTER_CLICKED = false;
}

void Calc::InsertBeforeSelection(int ElementType, int Code, String& Error)
{
    CDH.Insert(SelectionForInsert(), ElementType, Code, nullptr, Constant_NO_CONSTANT, Error);
}

void Calc::Add_ElementType_BinaryOperator_intoCDH(int BO, String& Error)
{
    if (!Error.IsEmpty() || !IsKnownCode(Element_Type_BINARY_OPERATOR, BO))
        return;
    if (current_CalculatorMode == CALCULATOR_MODE_RPN)
        OverwriteInRpn(Element_Type_BINARY_OPERATOR, BO, Error);
    else if (EditExpression)
    {
        // A selected binary operator is exchanged rather than joined by a second one, since two in
        // a row would be refused when the edit is saved.
        if (KindAt(CDH, cwi_InEditExpression) == Element_Type_BINARY_OPERATOR)
            CDH.Set_ElementTypeDetails(cwi_InEditExpression, BO, Error);
        else
            InsertBeforeSelection(Element_Type_BINARY_OPERATOR, BO, Error);
        // Returning here leaves IncompletedNumber alone: it belongs to the last element, which the
        // edit has not retyped.
        return;
    }
    else
    {
        int i = Get_CWI();
        int ET = KindAt(CDH, i);
        if (ET == Element_Type_BINARY_OPERATOR)
            CDH.Set_ElementTypeDetails(i, BO, Error);
        else if (IsOneOf(ET, {Element_Type_Operand, Element_Type_UNARY_OPERATOR, Element_Type_CLOSING_BRACKET,
                              Element_Type_NOUO}))
            CDH.Add(Element_Type_BINARY_OPERATOR, BO, nullptr, Constant_NO_CONSTANT, Error);
        RunAfterEntryStep(Error);
    }
    // The number before the operator is finished, so the next digit must start from an empty text.
    IncompletedNumber = "";
}

void Calc::Add_ElementType_UnaryOperator_intoCDH(int UO, String& Error)
{
    if (!Error.IsEmpty() || !IsKnownCode(Element_Type_UNARY_OPERATOR, UO))
        return;
    if (current_CalculatorMode == CALCULATOR_MODE_RPN)
        OverwriteInRpn(Element_Type_UNARY_OPERATOR, UO, Error);
    else if (EditExpression)
    {
        InsertBeforeSelection(Element_Type_UNARY_OPERATOR, UO, Error);
        return;
    }
    else
    {
        // Placed after its operand, where the unary pass of Evaluate looks for it.
        CDH.Add(Element_Type_UNARY_OPERATOR, UO, nullptr, Constant_NO_CONSTANT, Error);
        RunAfterEntryStep(Error);
    }
    IncompletedNumber = "";
}

void Calc::AddFunction(int ElementType, int Code, String& Error)
{
    if (!Error.IsEmpty() || !IsKnownCode(ElementType, Code))
        return;
    if (EditExpression)
    {
        InsertBeforeSelection(ElementType, Code, Error);
        return;
    }
    // Both prefix and postfix functions go to the end of the list; the difference shows when they
    // are reduced, either with the element after or the one before.
    CDH.Add(ElementType, Code, nullptr, Constant_NO_CONSTANT, Error);
    IncompletedNumber = "";
    FinishBracketOrFunction(Error);
}

void Calc::FinishBracketOrFunction(String& Error)
{
    // In RPN nothing is evaluated here; the element only ends the state that enter had left.
    if (current_CalculatorMode == CALCULATOR_MODE_RPN)
        RPN_ENTER_CLICKED = false;
    else
        RunAfterEntryStep(Error);
}

void Calc::Add_ElementType_UONOOperator_intoCDH(int uono, String& Error)
{
    AddFunction(Element_Type_UONO, uono, Error);
}

void Calc::Add_ElementType_NOUOOperator_intoCDH(int nouo, String& Error)
{
    AddFunction(Element_Type_NOUO, nouo, Error);
}

void Calc::Add_ElementType_Bracket_intoCDH(bool IsOpeningBracket, String& Error)
{
    if (!Error.IsEmpty())
        return;
    int kind = IsOpeningBracket ? Element_Type_OPENNING_BRACKET : Element_Type_CLOSING_BRACKET;
    if (EditExpression)
    {
        InsertBeforeSelection(kind, -1, Error);
        return;
    }
    if (IsOpeningBracket)
        AddOpeningBracket(Error);
    else
        CDH.Add(kind, -1, nullptr, Constant_NO_CONSTANT, Error);
    FinishBracketOrFunction(Error);
    IncompletedNumber = "";
}

void Calc::AddOpeningBracket(String& Error)
{
    int i = Get_CWI();
    int ET = KindAt(CDH, i);
    if (i == -1 ||
        IsOneOf(ET, {Element_Type_BINARY_OPERATOR, Element_Type_OPENNING_BRACKET, Element_Type_UONO}))
        CDH.Add(Element_Type_OPENNING_BRACKET, -1, nullptr, Constant_NO_CONSTANT, Error);
    else if (ET == Element_Type_Operand)
    {
        // A bracket right after a number means multiplication: 5 and then "(" gives 5, multiply,
        // "(". If the operator is not accepted, the bracket takes the number's place instead.
        if (Is_ElementType_BinaryOperator_Accepted(CURRENT_WORKING_INDEX, BO_MULTIPLY, Error))
        {
            Add_ElementType_BinaryOperator_intoCDH(BO_MULTIPLY, Error);
            CDH.Add(Element_Type_OPENNING_BRACKET, -1, nullptr, Constant_NO_CONSTANT, Error);
        }
        else
            CDH.Set_AllData(i, Element_Type_OPENNING_BRACKET, -1, nullptr, true, Constant_NO_CONSTANT, Error);
    }
}

int Calc::CountBrackets(int Kind, int IndexUpto, String& Error) const
{
    if (!Error.IsEmpty())
        return -1;
    if (IndexUpto < 0)
        return 0;
    int count = CountOf(CDH);
    // The index is inclusive, but 0 stands for the whole list and a negative index for no
    // elements. Callers that want the total therefore pass 0.
    int last = IndexUpto == 0 ? count - 1 : std::min(IndexUpto, count - 1);
    const std::vector<int>& kinds = CDH.Get_ElementType_List().Items();
    return static_cast<int>(std::count(kinds.begin(), kinds.begin() + (last + 1), Kind));
}

int Calc::GetOpeningBracketCount(int IndexUpto, String& Error) const
{
    return CountBrackets(Element_Type_OPENNING_BRACKET, IndexUpto, Error);
}

int Calc::GetClosingBracketCount(int IndexUpto, String& Error) const
{
    return CountBrackets(Element_Type_CLOSING_BRACKET, IndexUpto, Error);
}

// ---- evaluation ------------------------------------------------------------------------------------

bool Calc::IsExpressionReadyForExecution() const
{
    int count = CountOf(CDH);
    if (count == 0)
        return false;
    String error;
    // Only the counts are compared here; EliminateBrackets finds out whether the brackets match in
    // order.
    if (GetOpeningBracketCount(0, error) != GetClosingBracketCount(0, error))
        return false;
    int last = KindAt(CDH, count - 1);
    // "2 +" still waits for an operand, as does a prefix function at the end, so neither is
    // evaluated while it is being typed.
    if (last == Element_Type_BINARY_OPERATOR)
        return false;
    return !(current_DAL == DAL_ON && last == Element_Type_UONO);
}

// The evaluation works on a plain copy of the elements: each pass compacts it once, left to right
// (right to left for prefix functions), and a bracket is evaluated as soon as the scan from the
// right reaches it, so the whole expression costs a few passes over its elements. Every step
// sees the elements before it (after it for prefix functions) as the one-reduction-at-a-time
// evaluation of the list would, so results, errors and what is left on an error stay the same.

namespace
{

bool HasValue(const Calc::Item& Item)
{
    return Item.kind == Calc::Element_Type_Operand &&
           (Item.detail == Calc::OperandType_NUMBER || Item.detail == Calc::OperandType_VariableX);
}

// The value of the element at i; null for anything else and outside the tape.
const double* ValueOn(const Calc::Tape& Tape, int i)
{
    return i >= 0 && i < static_cast<int>(Tape.size()) && HasValue(Tape[i]) ? &Tape[i].value : nullptr;
}

int KindOn(const Calc::Tape& Tape, int i)
{
    return i >= 0 && i < static_cast<int>(Tape.size()) ? Tape[i].kind : Calc::Element_Type_NO_Element;
}

bool IsPlainNumberOn(const Calc::Tape& Tape, int i)
{
    return KindOn(Tape, i) == Calc::Element_Type_Operand && Tape[i].detail == Calc::OperandType_NUMBER;
}

Calc::Item NumberItem(double Value)
{
    return Calc::Item{Calc::Element_Type_Operand, Calc::OperandType_NUMBER, Calc::Constant_NO_CONSTANT,
                      Value};
}

// The elements up to Last as CopyTo copies them: operands without a value are left out.
Calc::Tape TapeOf(const CalculatorDataHolder& List, int Last)
{
    Calc::Tape tape;
    int last = std::min(Last, CountOf(List) - 1);
    tape.reserve(static_cast<size_t>(std::max(last + 1, 0)));
    for (int i = 0; i <= last; ++i)
    {
        const double* value = ValueAt(List, i);
        int kind = KindAt(List, i);
        // An operand without a value could not be reduced and is dropped. Elements that are no
        // operands get NaN as a filler, which HasValue keeps from being used.
        if (kind != Calc::Element_Type_Operand || value != nullptr)
            tape.push_back(Calc::Item{kind, DetailAt(List, i), ConstantAt(List, i), value ? *value : kNaN});
    }
    return tape;
}

void WriteBack(const Calc::Tape& Tape, CalculatorDataHolder& List)
{
    String error;
    // Each operand gets a fresh double, so CDH_Copy shares no value with CDH or the tape.
    List.ClearAll(error);
    for (const Calc::Item& item : Tape)
        List.Add(item.kind, item.detail, HasValue(item) ? new double(item.value) : nullptr, item.constant,
                 error);
}

// Whether the last opening bracket has a closing bracket after it.
bool IsLastBracketClosed(const Calc::Tape& Tape)
{
    // The search runs from the end, so it stops at the last opening bracket, and the part it
    // passed is what stands after that bracket.
    auto opening =
        std::find_if(Tape.rbegin(), Tape.rend(),
                     [](const Calc::Item& item) { return item.kind == Calc::Element_Type_OPENNING_BRACKET; });
    return opening != Tape.rend() && std::any_of(Tape.rbegin(), opening,
                                                 [](const Calc::Item& item)
                                                 { return item.kind == Calc::Element_Type_CLOSING_BRACKET; });
}

} // namespace

void Calc::StartExecutionOfExpression(String& Error)
{
    if (!Error.IsEmpty())
        return;
    ResultError = "";
    // The edit has to be saved first. If the edited expression is refused, the result stays as it
    // was and editing goes on.
    if (EditExpression && !Set_EditExpression(false, true))
        return;
    CDH_Copy.ClearAll(Error);
    if (!Error.IsEmpty())
        return;
    // The tape ends at the working element, which is the last one now that editing is over.
    Tape tape = TapeOf(CDH, Get_CWI());
    if (IsEvaluated())
    {
        // Brackets go first, so the final Evaluate sees a flat row of operands and operators.
        EliminateBrackets(tape, Error);
        if (Error.IsEmpty())
            Evaluate(tape, 0, static_cast<int>(tape.size()) - 1, Error);
    }
    // This also runs after an error, so CDH_Copy then shows how far the reduction came.
    WriteBack(tape, CDH_Copy);
}

// Whether "=" works the copy of the expression out; otherwise the copy stays as typed.
bool Calc::IsEvaluated() const
{
    return (current_CalculatorMode == CALCULATOR_MODE_CHAIN ||
            current_CalculatorMode == CALCULATOR_MODE_ALGEBRAIC) &&
           IsExpressionReadyForExecution() &&
           IsOneOf(current_CalculatorType,
                   {CalculatorType_ScientificCalculator, CalculatorType_BooleanCalculator,
                    CalculatorType_ComplexNumberCalculator});
}

// Replaces each bracketed part by its value, the last opening bracket first, once for every
// opening bracket of the expression.
void Calc::EliminateBrackets(Tape& Elements, String& Error)
{
    // The pairs are counted in the typed list, from which the tape was just made.
    int pairs = GetOpeningBracketCount(0, Error);
    if (!IsReducingType())
    {
        // Nothing is reduced, so every round looks at the same brackets.
        if (pairs > 0 && Error.IsEmpty() && !IsLastBracketClosed(Elements))
            Error = kCodingError;
        return;
    }
    // The elements after the next one to look at, reduced, last one first.
    Tape rest;
    // For 2 * (3 + 4), the elements after the bracket move to rest in reverse, and the group
    // becomes "(", 3, +, 4, ")". It reduces to 7, which goes to rest, and the tape is put together
    // as 2, *, 7. An outer bracket then finds 7 as an ordinary number.
    int next = static_cast<int>(Elements.size()) - 1;
    Tape group;
    for (int round = 0; round < pairs && Error.IsEmpty(); ++round)
    {
        while (next >= 0 && Elements[next].kind != Element_Type_OPENNING_BRACKET)
            rest.push_back(Elements[next--]);
        // The end of rest is the element right after the opening bracket, so searching backwards
        // from there finds the nearest closing bracket.
        auto closing =
            std::find_if(rest.rbegin(), rest.rend(),
                         [](const Item& item) { return item.kind == Element_Type_CLOSING_BRACKET; });
        if (next < 0 || closing == rest.rend())
        {
            Error = kCodingError;
            break;
        }
        group.assign(1, Elements[next]);
        group.insert(group.end(), rest.rbegin(), closing + 1);
        // The group holds the opening bracket as well, which was never in rest, so one element
        // less is taken off.
        rest.resize(rest.size() - group.size() + 1);
        // The range leaves out both brackets: a group of five elements is evaluated from 1 to 3.
        Evaluate(group, 1, static_cast<int>(group.size()) - 2, Error);
        if (!Error.IsEmpty())
            break;
        const double* content = ValueOn(group, 1);
        // A properly reduced group is an opening bracket, one value and a closing bracket. An
        // empty pair fails here, because its second element is the closing bracket.
        if (content == nullptr || KindOn(group, 2) != Element_Type_CLOSING_BRACKET)
        {
            Error = kCodingError;
            break;
        }
        rest.push_back(NumberItem(*content));
        group.clear();
        --next;
    }
    // After an error the group may still hold the opening bracket at next, which then must not
    // stay in Elements too. With an empty group, the element at next has not been taken and is
    // kept.
    Elements.resize(static_cast<size_t>(next + (group.empty() ? 1 : 0)));
    Elements.insert(Elements.end(), group.begin(), group.end());
    Elements.insert(Elements.end(), rest.rbegin(), rest.rend());
}

bool Calc::IsReducingType() const
{
    return current_CalculatorType == CalculatorType_ScientificCalculator ||
           current_CalculatorType == CalculatorType_BooleanCalculator;
}

void Calc::Evaluate(Tape& Elements, int StartingIndex, int EndingIndex, String& Error)
{
    int start = std::max(StartingIndex, 0);
    int end = std::min(EndingIndex, static_cast<int>(Elements.size()) - 1);
    // A single element is already its own result. The bounds are fitted to the tape first, so a
    // range past its end does no harm.
    if (!Error.IsEmpty() || start >= end || !IsReducingType())
        return;
    bool isChain = current_CalculatorMode == CALCULATOR_MODE_CHAIN;
    if (!isChain && current_CalculatorMode != CALCULATOR_MODE_ALGEBRAIC)
        return;
    // Functions are reduced before the binary operators, so these find finished operands. Each
    // pass shortens the tape and moves end with it, which is why end is passed by reference.
    if (current_DAL == DAL_ON)
    {
        RunPass(Elements, start, end, Error, IsPostfixElement);
        RunPrefixPass(Elements, start, end, Error);
    }
    else
        RunPass(Elements, start, end, Error, IsUnaryElement);
    // Chain works strictly from left to right, so 2 + 3 * 4 gives 20. The algebraic ranks below
    // take the product first and give 14.
    if (isChain)
    {
        RunPass(Elements, start, end, Error, IsBinaryElement);
        return;
    }
    for (auto rank : {IsPowerRank, IsProductRank, IsSumRank, IsBooleanRank})
        RunPass(Elements, start, end, Error, rank);
}

// Reduces every matching operator, left to right, with the operand before it (and the one after
// it for a binary operator). The elements before `kept` are the reduced ones, those from `next` on
// are still to be read.
void Calc::RunPass(Tape& Elements, int StartingIndex, int& EndingIndex, String& Error,
                   bool (*Matches)(int Kind, int Detail))
{
    // With 2, +, 3, *, 4 in a chain pass, the 2 is kept. The plus turns it into 5 and moves next
    // to the multiplication, which turns it into 20. Kept stays 1 and next ends at 5, so four
    // elements are erased.
    int kept = StartingIndex;
    int next = StartingIndex;
    while (next <= EndingIndex && Error.IsEmpty())
    {
        const Item item = Elements[next];
        if (!Matches(item.kind, item.detail))
        {
            Elements[kept++] = item;
            ++next;
            continue;
        }
        bool binary = item.kind == Element_Type_BINARY_OPERATOR;
        // The left operand is the last reduced element, so it already includes the operators
        // before it. At the start of a bracket this is the bracket itself, which has no value.
        const double* left = ValueOn(Elements, kept - 1);
        const double* right = binary ? ValueOn(Elements, next + 1) : nullptr;
        if (left == nullptr || (binary && right == nullptr))
        {
            Error = kCodingError;
            break;
        }
        double result = binary ? OperationResult(item, *left, *right, kept, Elements, Error)
                               : OperationResult(item, *left, -1, kept, Elements, Error);
        if (!Error.IsEmpty())
            break;
        Elements[kept - 1] = NumberItem(result);
        next += binary ? 2 : 1;
    }
    // This runs after an error too: the gap between reduced and unread elements closes, and the
    // failing operator remains with what follows it.
    Elements.erase(Elements.begin() + kept, Elements.begin() + next);
    EndingIndex -= next - kept;
}

// Reduces every prefix function, right to left, with the operand after it. The elements after
// `kept` are the reduced ones, those up to `next` are still to be read.
void Calc::RunPrefixPass(Tape& Elements, int StartingIndex, int& EndingIndex, String& Error)
{
    // Going from the right lets functions nest: with f, g, 4 the value of g is written over the 4,
    // and f then takes that value as its operand.
    int kept = EndingIndex;
    int next = EndingIndex;
    while (next >= StartingIndex && Error.IsEmpty())
    {
        const Item item = Elements[next];
        if (item.kind != Element_Type_UONO)
        {
            Elements[kept--] = item;
            --next;
            continue;
        }
        const double* operand = ValueOn(Elements, kept + 1);
        if (operand == nullptr)
        {
            Error = kCodingError;
            break;
        }
        double result = OperationResult(item, *operand, kNaN, next, Elements, Error);
        if (!Error.IsEmpty())
            break;
        Elements[kept + 1] = NumberItem(result);
        --next;
    }
    Elements.erase(Elements.begin() + next + 1, Elements.begin() + kept + 1);
    // The reduced elements move left by the number erased, and the end of the range has to follow.
    EndingIndex -= kept - next;
}

// The value of the operator on its operands; Elements holds, before Index, what precedes the
// operator in the expression being reduced.
double Calc::OperationResult(const Item& Operator, double OP_Value_1, double OP_Value_2, int Index,
                             const Tape& Elements, String& Error)
{
    // Error means that the expression is malformed and stops the passes. ResultError means that a
    // value could not be computed; the passes go on, but further results are NaN, so the first
    // message stays.
    if (!Error.IsEmpty() || !ResultError.IsEmpty())
        return kNaN;
    double result = 0;
    if (Operator.kind == Element_Type_BINARY_OPERATOR)
    {
        // The statistics type computes no binary operators here and leaves the result at 0.
        if (current_CalculatorType != CalculatorType_StatisticsCalculator)
            result = BinaryResult(OP_Value_1, OP_Value_2, Operator.detail);
    }
    else if (IsOneOf(Operator.kind, {Element_Type_UNARY_OPERATOR, Element_Type_UONO, Element_Type_NOUO}))
        result =
            FunctionResult(FunctionOf(Operator.kind, Operator.detail), OP_Value_1, Index, Elements, Error);
    // NaN is the common sign of failure from the functions below, and here it becomes a message
    // for the user.
    if (std::isnan(result))
        ResultError = kInvalidInput;
    return ResultError.IsEmpty() ? result : kNaN;
}

double Calc::BinaryResult(double x, double y, int BO)
{
    // These two can fail with a message of their own and need whole numbers, so they do not go
    // through the general operators.
    if (BO == BO_nCr || BO == BO_nPr)
        return ArrangementResult(x, y, BO);
    return OperatorValues::VisitBinary(iM, BO, [&](auto op) { return op(x, y); });
}

double Calc::ArrangementResult(double x, double y, int BO)
{
    if (!FitsInInt(x) || !FitsInInt(y))
        return kNaN;
    // Fractions are cut off towards zero, so 5.7 and 2.2 are taken as 5 and 2, and nCr gives 10.
    // The range check above has to come first, because converting a double that does not fit is
    // undefined.
    int n = static_cast<int>(std::trunc(x));
    int r = static_cast<int>(std::trunc(y));
    double result = kNaN;
    ResultError = BO == BO_nCr ? iM.Get_nCr(n, r, result) : iM.Get_nPr(n, r, result);
    if (ResultError.IsEmpty())
        return result;
    ResultError = "Invalid Input!";
    return kNaN;
}

double Calc::FunctionResult(int Function, double v, int IndexOf_Operator, const Tape& Elements, String& Error)
{
    // A percentage depends on what stands before it, so it needs the tape and not just its
    // operand.
    if (Function == UO_PERCENTAGE)
        return PercentageResult(IndexOf_Operator, v, Elements, Error);
    double result = OperatorValues::VisitFunction(*this, Function, Error, [&](auto f) { return f(v); });
    // The factorial reports its failure through iM.Msg. An infinite tangent sets a message too,
    // and OperationResult then gives NaN in place of the infinity.
    if (Function == UO_FACTORIAL)
        ResultError = iM.Msg;
    else if (Function == UO_TAN && std::isinf(result))
        ResultError = "Infinity!";
    return result;
}

// The base of a percentage is what stands before the operator preceding its operand, back to the
// nearest opening bracket; it only matters after a plus or a minus.
double Calc::PercentageResult(int IndexOf_Operator, double v, const Tape& Elements, String& Error)
{
    if (current_CalculatorMode == CALCULATOR_MODE_RPN)
        return v / 100;
    // In a postfix pass p is one past the operand, so p - 1 is the operand, p - 2 the operator
    // before it, and the base ends further left. For 200 + 10 %, p is 3, the base is 200 and the
    // result 20, so the sum becomes 220.
    int p = IndexOf_Operator;
    int startIndex = 0;
    int endIndex = p - 3;
    bool endIndexFound = false;
    int nearestOperator = BO_MULTIPLY;
    for (int i = p - 2; i >= 0; --i)
    {
        if (KindOn(Elements, i) == Element_Type_OPENNING_BRACKET)
        {
            startIndex = i + 1;
            break;
        }
        if (!endIndexFound && IsPlainNumberOn(Elements, i))
        {
            endIndex = i;
            // The operator after the nearest number decides: with none found, or with a
            // multiplication, the percentage is simply a hundredth of its operand.
            nearestOperator = i + 1 < static_cast<int>(Elements.size()) ? Elements[i + 1].detail : -1;
            endIndexFound = true;
        }
    }
    if (nearestOperator != BO_PLUS && nearestOperator != BO_MINUS)
        return v / 100;
    double base = kNaN;
    if (endIndex == startIndex)
    {
        const double* value = ValueOn(Elements, startIndex);
        base = value != nullptr ? *value : kNaN;
    }
    else if (endIndex > startIndex)
    {
        int last = std::min(endIndex, static_cast<int>(Elements.size()) - 1);
        // The binary operators before the percentage are not reduced yet, so the base is worked
        // out on a copy. For 100 + 50 - 10 %, the copy gives 150 and the percentage 15, while the
        // tape itself stays unchanged.
        Tape before(Elements.begin() + startIndex, Elements.begin() + std::max(last + 1, startIndex));
        Evaluate(before, 0, static_cast<int>(before.size()) - 1, Error);
        const double* value = ValueOn(before, 0);
        base = value != nullptr ? *value : kNaN;
    }
    return v * base / 100;
}

// ---- settings and angle units ------------------------------------------------------------------------

void Calc::Set_DefaultValues()
{
    current_CalculatorType = CalculatorType_ScientificCalculator;
    current_CalculatorMode = CALCULATOR_MODE_CHAIN;
    current_DAL = DAL_OFF;
    CurrentBase = BASE_DEC;
    CurrentBaseWordSize = BaseWordSize_NONE;
    // A new engine starts in degrees, whereas Change_CalculatorType sets radians when it switches
    // to the scientific type.
    current_AngleUnit = AngleUnit_DEGREE;
    current_ExecutionType = EXECUTION_TYPE_LATE;
    MaxDecimalDigits_For_CalculatorLED = 12;
}

void Calc::Change_CalculatorType(int New_CalculatorType, String& Error)
{
    if (!Error.IsEmpty() || New_CalculatorType == current_CalculatorType ||
        New_CalculatorType < CalculatorType_ScientificCalculator || New_CalculatorType > CalculatorType_NONE)
        return;
    // The expression is cleared while the old type and its settings still hold; the new settings
    // follow below.
    ClearCalculator(true, Error);
    Set_EditExpression(false, false);
    current_CalculatorType = static_cast<byte>(New_CalculatorType);
    switch (New_CalculatorType)
    {
    case CalculatorType_ScientificCalculator:
    case CalculatorType_GraphCalculator:
    case CalculatorType_ComplexNumberCalculator:
        current_CalculatorMode = CALCULATOR_MODE_CHAIN;
        current_DAL = DAL_OFF;
        CurrentBase = BASE_DEC;
        current_AngleUnit = AngleUnit_RADIAN;
        current_ExecutionType = EXECUTION_TYPE_LATE;
        IsComplexNumberInputStarted = false;
        IsComplexNumberInputStarted_InEditExpession = false;
        break;
    case CalculatorType_BooleanCalculator:
        // The algebraic mode gives the Boolean operators the rank below the sums.
        current_CalculatorMode = CALCULATOR_MODE_ALGEBRAIC;
        current_DAL = DAL_ON;
        CurrentBase = BASE_BIN;
        CurrentBaseWordSize = BaseWordSize_32;
        current_AngleUnit = AngleUnit_DEGREE;
        current_ExecutionType = EXECUTION_TYPE_CONTINUOUS;
        break;
    case CalculatorType_MatrixCalculator:
        current_CalculatorMode = CALCULATOR_MODE_CHAIN;
        current_DAL = DAL_ON;
        CurrentBase = BASE_DEC;
        current_ExecutionType = EXECUTION_TYPE_LATE;
        break;
    // The remaining types keep the mode, base and angle unit in force before the change.
    default:
        break;
    }
}

void Calc::Change_CalculatorMode(int NewCalculatorMode, String& Error)
{
    if (!Error.IsEmpty() || NewCalculatorMode == current_CalculatorMode ||
        NewCalculatorMode < CALCULATOR_MODE_CHAIN || NewCalculatorMode > CALCULATOR_MODE_NONE)
        return;
    auto isInfix = [](int mode)
    { return mode == CALCULATOR_MODE_CHAIN || mode == CALCULATOR_MODE_ALGEBRAIC; };
    // Chain and algebraic mode read the same expression and differ only in order, so switching
    // between them keeps it and works it out again. Any other change clears it.
    if (!isInfix(current_CalculatorMode) || !isInfix(NewCalculatorMode))
        ClearCalculator(true, Error);
    current_CalculatorMode = static_cast<byte>(NewCalculatorMode);
    StartExecutionOfExpression(Error);
}

void Calc::Change_DALStatus(int NewDALStatus, String& Error)
{
    if (!Error.IsEmpty())
        return;
    if (current_CalculatorMode == CALCULATOR_MODE_RPN)
    {
        Error = "DAL is not accepted in RPN MODE";
        return;
    }
    if (NewDALStatus == current_DAL || NewDALStatus < DAL_ON || NewDALStatus > DAL_NONE)
        return;
    // DAL decides whether functions come before or after their operand, so an expression typed
    // under one setting cannot be read under the other.
    ClearCalculator(true, Error);
    current_DAL = static_cast<byte>(NewDALStatus);
}

double Calc::Get_RadianFromCurrentAngleUnit(double InputAngleValue, String& Error) const
{
    if (!Error.IsEmpty())
        return kNaN;
    switch (current_AngleUnit)
    {
    case AngleUnit_DEGREE:
        return iM.Do_DegreeToRadian(InputAngleValue);
    case AngleUnit_RADIAN:
        return InputAngleValue;
    case AngleUnit_GRAD:
        // Grads go by way of degrees: 200 grads are 180 degrees, which are pi.
        return iM.Do_DegreeToRadian(iM.Do_GradeToDegree(InputAngleValue));
    default:
        return 0;
    }
}

double Calc::Get_TrigonometricRadian(double InputAngleValue, String& Error) const
{
    if (!Error.IsEmpty())
        return kNaN;
    switch (current_AngleUnit)
    {
    case AngleUnit_DEGREE:
        // Whole turns are taken off before the conversion, while the remainder is still exact:
        // 720030 degrees become 30. A negative angle keeps its sign, so -450 becomes -90.
        return iM.Do_DegreeToRadian(std::fmod(InputAngleValue, 360.0));
    case AngleUnit_RADIAN:
        return InputAngleValue;
    case AngleUnit_GRAD:
        // A full turn is 400 grads, so the same reduction uses that number.
        return iM.Do_DegreeToRadian(iM.Do_GradeToDegree(std::fmod(InputAngleValue, 400.0)));
    default:
        return 0;
    }
}

double Calc::Get_CurrentAngleUnitFromRadian(double InputAngleValue, String& Error) const
{
    if (!Error.IsEmpty())
        return kNaN;
    switch (current_AngleUnit)
    {
    case AngleUnit_DEGREE:
        // Radians reach degrees by way of grads: pi gives 200 grads and then 180 degrees.
        return iM.Do_GradeToDegree(iM.Do_RadianToGrade(InputAngleValue));
    case AngleUnit_RADIAN:
        return InputAngleValue;
    case AngleUnit_GRAD:
        return iM.Do_RadianToGrade(InputAngleValue);
    default:
        return 0;
    }
}

double Calc::Get_CurrentAngleUnitFromDegree(double InputAngleValue) const
{
    switch (current_AngleUnit)
    {
    case AngleUnit_DEGREE:
        return InputAngleValue;
    case AngleUnit_RADIAN:
        return iM.Do_DegreeToRadian(InputAngleValue);
    case AngleUnit_GRAD:
        return iM.Do_RadianToGrade(iM.Do_DegreeToRadian(InputAngleValue));
    default:
        return 0;
    }
}

bool Calc::IsEnterableAsWholeNumber(const String& Text) const
{
    // The reason for a refusal goes to a local string, so merely asking does not put an error into
    // the engine.
    String rejection;
    return iM.IsDecimalNumber(Text, rejection);
}

void Calc::ConvertAngleFromCurrentAngleUnit(String& Error)
{
    if (!Error.IsEmpty() || current_CalculatorType != CalculatorType_ScientificCalculator)
        return;
    int last = CountOf(CDH) - 1;
    // The last number is converted along with the unit, so it keeps naming the same angle. A
    // constant such as pi is left alone, because a converted value would no longer be that
    // constant.
    if (IsPlainNumberAt(CDH, last) && !HasConstantAt(last) && current_AngleUnit != AngleUnit_NONE)
        ConvertNumberToNextAngleUnit(last, Error);
    // The units go round in a circle: degrees, radians, grads and back to degrees. This comes
    // after the conversion, which needs to know the old unit.
    switch (current_AngleUnit)
    {
    case AngleUnit_DEGREE:
        current_AngleUnit = AngleUnit_RADIAN;
        break;
    case AngleUnit_RADIAN:
        current_AngleUnit = AngleUnit_GRAD;
        break;
    case AngleUnit_GRAD:
        current_AngleUnit = AngleUnit_DEGREE;
        break;
    default:
        break;
    }
    StartExecutionOfExpression(Error);
}

void Calc::ConvertNumberToNextAngleUnit(int Index, String& Error)
{
    // The caller has made sure that a number stands at this index; without a value the pointer
    // would be null.
    double value = *ValueAt(CDH, Index);
    double converted = current_AngleUnit == AngleUnit_DEGREE   ? iM.Do_DegreeToRadian(value)
                       : current_AngleUnit == AngleUnit_RADIAN ? iM.Do_RadianToGrade(value)
                                                               : iM.Do_GradeToDegree(value);
    String text = EditableText(converted);
    // This is tested before the number is removed, so one that cannot be entered again stays where
    // it is.
    if (std::isinf(converted) || !IsEnterableAsWholeNumber(text))
        return;
    // With the old number gone, the entry method adds the converted one as a new element and sets
    // the typed text to match.
    CDH.Remove(Index, true, Error);
    if (Is_ElementType_Operand_Accepted(Get_CWI(), OperandType_NUMBER, NUMBER_SPECIAL_NOTHING, Error))
        Add_OperandType_Decimal_intoCDH(text, true, Constant_NO_CONSTANT, Error);
}

// ---- memory ------------------------------------------------------------------------------------------

double Calc::MemoryOfCurrentType() const
{
    if (current_CalculatorType == CalculatorType_ScientificCalculator)
        return MemoryDouble_InSceientific;
    if (current_CalculatorType == CalculatorType_BooleanCalculator)
        return MemoryDouble_InBoolean;
    return kNaN;
}

bool Calc::CurrentResult(double& Value) const
{
    // A result is a copy that came down to one value. Anything longer is an expression that was
    // not worked out or stopped at an error.
    const double* result = CountOf(CDH_Copy) == 1 ? ValueAt(CDH_Copy, 0) : nullptr;
    if (result == nullptr)
        return false;
    Value = *result;
    return true;
}

bool Calc::LastOperand(double& Value)
{
    // Walks back from the working element, so "7 +" still gives 7. Variables are passed over,
    // since their value is a coefficient.
    for (int i = Get_CWI(); i >= 0; --i)
        if (IsPlainNumberAt(CDH, i))
        {
            Value = *ValueAt(CDH, i);
            return true;
        }
    return false;
}

void Calc::Do_MC()
{
    if (!EditExpression && current_CalculatorType == CalculatorType_ScientificCalculator)
        MemoryDouble_InSceientific = kNaN;
}

void Calc::Do_MS(bool IsStoreOperand_InContinuousExecution)
{
    if (EditExpression || current_CalculatorType != CalculatorType_ScientificCalculator)
        return;
    double value = kNaN;
    bool found = false;
    // With late execution the result wins. Entries outside RPN clear it, so between two presses of
    // "=" the last typed number is taken. With continuous execution the caller chooses between the
    // two.
    if (current_ExecutionType == EXECUTION_TYPE_CONTINUOUS)
        found = IsStoreOperand_InContinuousExecution ? LastOperand(value) : CurrentResult(value);
    else
        found = CurrentResult(value) || LastOperand(value);
    if (found)
        MemoryDouble_InSceientific = value;
}

void Calc::Do_MR()
{
    bool recallsHere = current_CalculatorType == CalculatorType_ScientificCalculator ||
                       current_CalculatorType == CalculatorType_BooleanCalculator;
    if (EditExpression || !recallsHere || current_CalculatorMode == CALCULATOR_MODE_RPN)
        return;
    double memory = MemoryOfCurrentType();
    if (std::isnan(memory) || !Is_ElementType_Operand_Accepted(CURRENT_WORKING_INDEX, OperandType_NUMBER,
                                                               NUMBER_SPECIAL_NOTHING, Error__))
        return;
    bool isBoolean = current_CalculatorType == CalculatorType_BooleanCalculator;
    String text = isBoolean ? String() : EditableText(memory);
    if (!isBoolean && !IsEnterableAsWholeNumber(text))
        return;
    int i = Get_CWI();
    // The recalled value replaces the number being typed. The checks come before the removal, so a
    // refused recall does not lose that number.
    if (IsPlainNumberAt(CDH, i))
        CDH.Remove(i, true, Error__);
    Add_OperandType_Decimal_intoCDH(text, true, Constant_NO_CONSTANT, Error__);
}

void Calc::CombineMemory(bool IsPlus)
{
    if (EditExpression || current_CalculatorType != CalculatorType_ScientificCalculator)
        return;
    // Do_MS leaves the memory alone when it finds nothing, so the memory is emptied first: NaN
    // afterwards then means that there was no number to add.
    double old = MemoryDouble_InSceientific;
    Do_MC();
    Do_MS(false);
    double added = MemoryDouble_InSceientific;
    // Without a new number the old memory comes back. With 5 in memory and 3 as the number, plus
    // leaves 8 and minus 2; an empty memory takes the number as it is.
    if (std::isnan(added))
        MemoryDouble_InSceientific = old;
    else if (!std::isnan(old))
        MemoryDouble_InSceientific = IsPlus ? old + added : old - added;
    ClearCalculator(true, Error__);
}

void Calc::Do_M_Plus()
{
    CombineMemory(true);
}

void Calc::Do_M_Minus()
{
    CombineMemory(false);
}

void Calc::Print_IncompletedNumber() const
{
    AppLog("IncompletedNumber = %S", IncompletedNumber.GetPointer());
    AppLog("IncompletedNumber_WhenEdittingExpression = %S",
           IncompletedNumber_WhenEdittingExpression.GetPointer());
}

// ---- snapshots ---------------------------------------------------------------------------------------

namespace
{

long long SnapshotBytes(int Count, int Length)
{
    // Three elements and the text "12" take 20 + 60 + 4 = 84 bytes. The sum is 64 bits wide, so a
    // huge count cannot overflow before it is compared with the int limit.
    return kHeaderBytes + kRecordBytes * static_cast<long long>(Count) + 2LL * Length;
}

} // namespace

bool Calc::HasSnapshot() const
{
    // These are the conditions under which To_ByteBufferN refuses, so they have to be changed
    // together.
    return current_CalculatorType != CalculatorType_ComplexNumberCalculator &&
           SnapshotBytes(CountOf(CDH), IncompletedNumber.GetLength()) <= std::numeric_limits<int>::max();
}

bool Calc::IsSnapshotRecord(int Kind, int Detail, int Constant)
{
    return IsValidRecord(Kind, Detail, Constant);
}

ByteBuffer* Calc::To_ByteBufferN(const CalculatorDataHolder& List)
{
    long long count = CountOf(List);
    long long length = IncompletedNumber.GetLength();
    long long total = SnapshotBytes(static_cast<int>(count), static_cast<int>(length));
    if (current_CalculatorType == CalculatorType_ComplexNumberCalculator ||
        total > std::numeric_limits<int>::max())
    {
        AppLog("Error........ no snapshot of %lld elements in calculator type %d", count,
               current_CalculatorType);
        return nullptr;
    }
    // The caller takes over the returned buffer and has to delete it; until the release at the
    // end, an early return frees it.
    std::unique_ptr<ByteBuffer> bb(new (std::nothrow) ByteBuffer());
    if (bb == nullptr || IsFailed(bb->Construct(static_cast<int>(total))))
    {
        AppLog("Error........ no buffer of %lld bytes for the snapshot", total);
        return nullptr;
    }
    result r = E_SUCCESS;
    // The first failure is remembered and later writes are skipped, so one check at the end covers
    // the whole sequence.
    auto putInt = [&](int value) { r = IsFailed(r) ? r : bb->SetInt(value); };
    putInt(static_cast<int>(total));
    putInt(current_CalculatorType);
    putInt(static_cast<int>(count));
    putInt(static_cast<int>(length));
    putInt(IsComplexNumberInputStarted ? 1 : 0);
    for (int i = 0; i < count; ++i)
    {
        // The order of the fields is the format: kind, detail, value, constant. ReadSnapshot reads
        // them in the same order.
        const double* value = ValueAt(List, i);
        putInt(KindAt(List, i));
        putInt(DetailAt(List, i));
        r = IsFailed(r)
                ? r
                : bb->SetDouble(value != nullptr ? *value : std::bit_cast<double>(kNonOperandValueBits));
        putInt(ConstantAt(List, i));
    }
    for (mchar ch : IncompletedNumber.GetStdString())
        r = IsFailed(r) ? r : bb->SetMchar(ch);
    if (IsFailed(r))
    {
        AppLog("Error........ writing the snapshot: %s", GetErrorMessage(r));
        return nullptr;
    }
    return bb.release();
}

bool Calc::Load_FromByteBuffer(ByteBuffer& bb)
{
    // Flip makes the bytes written so far readable from the start, so the buffer is expected as
    // To_ByteBufferN left it.
    bb.Flip();
    CalculatorDataHolder elements;
    String number;
    bool complexFlag = false;
    // The snapshot is read into local objects first; if it turns out to be unusable, the engine
    // keeps its present expression.
    if (!ReadSnapshot(bb, elements, number, complexFlag))
        return false;
    CDH.CopyFrom(elements);
    IncompletedNumber = number;
    IsComplexNumberInputStarted = complexFlag;
    return true;
}

bool Calc::Load_FromByteBuffer(ByteBuffer* pbb)
{
    return pbb != nullptr && Load_FromByteBuffer(*pbb);
}

// Reads a whole snapshot into Elements and Number; false when it is cut short or names an element
// the engine cannot hold. Counts are checked against the bytes left before anything is read.
bool Calc::ReadSnapshot(ByteBuffer& bb, CalculatorDataHolder& Elements, String& Number, bool& ComplexFlag)
{
    int totalSize = 0;
    int type = 0;
    int count = 0;
    int length = 0;
    int complexFlag = 0;
    if (IsFailed(bb.GetInt(totalSize)) || IsFailed(bb.GetInt(type)) || IsFailed(bb.GetInt(count)) ||
        IsFailed(bb.GetInt(length)) || IsFailed(bb.GetInt(complexFlag)))
        return false;
    // The product is 64 bits wide, so large counts cannot wrap around and pass the check. Negative
    // counts are refused on their own, because they would lower the sum.
    long long needed = static_cast<long long>(kRecordBytes) * count + 2LL * length;
    if (count < 0 || length < 0 || needed > bb.GetRemaining())
        return false;
    String error;
    for (int k = 0; k < count; ++k)
    {
        int kind = 0;
        int detail = 0;
        double value = 0;
        int constant = 0;
        if (IsFailed(bb.GetInt(kind)) || IsFailed(bb.GetInt(detail)) || IsFailed(bb.GetDouble(value)) ||
            IsFailed(bb.GetInt(constant)) || !IsValidRecord(kind, detail, constant))
            return false;
        // A double is created for operands alone; for the other kinds the stored value is only a
        // filler.
        Elements.Add(kind, detail, kind == Element_Type_Operand ? new double(value) : nullptr, constant,
                     error);
    }
    std::u16string text;
    for (int k = 0; k < length; ++k)
    {
        mchar ch = 0;
        if (IsFailed(bb.GetMchar(ch)))
            return false;
        text.push_back(ch);
    }
    Number = String(text);
    ComplexFlag = complexFlag == 1;
    // Failures to add an element gather in error, and one of them makes the whole snapshot count
    // as unread.
    return error.IsEmpty();
}

// ---- clearing and editing ------------------------------------------------------------------------------

void Calc::ClearCalculator(bool IsAllClear, String& Error)
{
    // Clearing is the way out of an error, so an old message does not stop it as it stops the
    // other methods.
    Error = "";
    CDH_Copy.ClearAll(Error);
    if (!Error.IsEmpty())
        return;
    if (IsAllClear)
    {
        CDH.ClearAll(Error);
        if (!Error.IsEmpty())
            return;
        IncompletedNumber = "";
        // With the list now empty, the checks for saving find nothing to refuse, so this ends
        // editing in any case.
        Set_EditExpression(false, true);
        RPN_ENTER_CLICKED = false;
        if (current_ExecutionType == EXECUTION_TYPE_CONTINUOUS)
            StartExecutionOfExpression(Error);
        return;
    }
    // Right after enter, the first clear takes back only the enter; the next one removes
    // something.
    if (current_CalculatorMode == CALCULATOR_MODE_RPN && RPN_ENTER_CLICKED)
    {
        RPN_ENTER_CLICKED = false;
        return;
    }
    // From here on a single step is undone at the working element, which is the selected one while
    // editing.
    int i = Get_CWI();
    bool isGraph = current_CalculatorType == CalculatorType_GraphCalculator;
    if (isGraph && IsVariableAt(CDH, i))
        ClearVariable(i, Error);
    else if ((isGraph || current_CalculatorType == CalculatorType_ScientificCalculator) && i >= 0)
        ClearLastOrNumberCharacter(i, Error);
    if (current_ExecutionType != EXECUTION_TYPE_CONTINUOUS || EditExpression)
        return;
    StartExecutionOfExpression(Error);
}

void Calc::ClearVariable(int i, String& Error)
{
    // Deleting takes off the variable and leaves its coefficient as a number: 5 times the variable
    // becomes 5. A coefficient of 1 is what a bare variable carries, so then the whole element
    // goes.
    double coefficient = *ValueAt(CDH, i);
    CDH.Set_ElementTypeDetails(i, OperandType_NUMBER, Error);
    if (coefficient != 1)
    {
        IncompletedNumber = EditableText(coefficient);
        return;
    }
    IncompletedNumber = "";
    CDH.Remove(i, true, Error);
}

void Calc::ClearLastOrNumberCharacter(int i, String& Error)
{
    // Operators, brackets and constants have no characters to take off one by one and disappear
    // whole.
    if (KindAt(CDH, i) != Element_Type_Operand || HasConstantAt(i))
    {
        RemoveAndSynchronize(i, Error);
        return;
    }
    String text = TextAfterBackspace(Get_IncompletedNumber());
    if (text.IsEmpty())
        RemoveAndSynchronize(i, Error);
    else
        Synchronize_NumberInString_And_CDH(true, text);
}

void Calc::RemoveAndSynchronize(int i, String& Error)
{
    CDH.Remove(i, true, Error);
    if (!Error.IsEmpty())
        return;
    // When the last element was removed, the selection would point past the end, so it moves back
    // by one.
    if (EditExpression && CountOf(CDH) - 1 < cwi_InEditExpression)
        --cwi_InEditExpression;
    // The working element is now another one. If it is a number, its text is rebuilt from the
    // value, so that typing and deleting can go on there.
    Synchronize_NumberInString_And_CDH(false, String());
}

String Calc::TextAfterBackspace(const String& T) const
{
    // The word stands for a single value, and deleting letters from it would leave no number.
    if (T == "Infinity")
        return String();
    String text = T;
    // An exponent of zero disappears with its E and sign, so "1.5E+0" becomes "1.5".
    if (text.EndsWith(String("E+0")) || text.EndsWith(String("E-0")))
    {
        text.SetLength(text.GetLength() - 3);
        return text;
    }
    if (!text.IsEmpty())
        text.SetLength(text.GetLength() - 1);
    // Deleting the last exponent digit leaves a zero, so the text stays a number: "1.5E+3" becomes
    // "1.5E+" and then "1.5E+0".
    if (text.EndsWith(String("E+")) || text.EndsWith(String("E-")))
        text += "0";
    // A sign alone is no number. The empty text makes the caller remove the element.
    if (text == "-")
        return String();
    return text;
}

void Calc::Synchronize_NumberInString_And_CDH(bool Save_NumberInString_To_CDH, String NumberInString)
{
    int i = Get_CWI();
    if (KindAt(CDH, i) != Element_Type_Operand)
    {
        Set_IncompletedNumber(NumberInString);
        return;
    }
    if (current_CalculatorType != CalculatorType_ScientificCalculator &&
        current_CalculatorType != CalculatorType_GraphCalculator)
        return;
    // The flag gives the direction: true writes the text into the list, false renews the text from
    // the list.
    if (Save_NumberInString_To_CDH)
    {
        if (!Error__.IsEmpty())
            return;
        CDH.Set_Operand(i, new double(ValueOfText(NumberInString)), Constant_NO_CONSTANT, true, Error__);
    }
    else
    {
        const double* value = ValueAt(CDH, i);
        NumberInString = EditableText(value != nullptr ? *value : kNaN);
    }
    Set_IncompletedNumber(NumberInString);
}

bool Calc::Set_EditExpression(bool Edit_ON, bool SaveExpression_When_EditOFF)
{
    if (Edit_ON)
        return StartEditing();
    if (SaveExpression_When_EditOFF)
    {
        // A refused expression leaves edit mode on and changes nothing, so the user can go on
        // correcting it.
        if (!AreNeighboursValid() || !IsEveryElementAccepted())
            return false;
    }
    else if (pCalcBackup != nullptr)
    {
        // Leaving without saving brings back the elements and the typed text from the time editing
        // began.
        Load_FromByteBuffer(*pCalcBackup);
        delete pCalcBackup;
        pCalcBackup = nullptr;
    }
    IncompletedNumber_WhenEdittingExpression = "";
    EditExpression = false;
    return true;
}

bool Calc::StartEditing()
{
    // An empty expression has nothing to select, so it cannot be edited either.
    bool refused = (current_CalculatorType == CalculatorType_ScientificCalculator &&
                    current_CalculatorMode == CALCULATOR_MODE_RPN) ||
                   current_CalculatorType == CalculatorType_GraphCalculator ||
                   current_CalculatorType == CalculatorType_MatrixCalculator || CountOf(CDH) == 0;
    if (refused)
        return false;
    cwi_InEditExpression = 0;
    // Editing starts at the first element, so the edit text has to show that number. The Boolean
    // type is left out because its elements carry no usable double.
    if (IsPlainNumberAt(CDH, 0) && current_CalculatorType != CalculatorType_BooleanCalculator)
        IncompletedNumber_WhenEdittingExpression = EditableText(*ValueAt(CDH, 0));
    // An earlier backup is freed before the pointer is overwritten. The new one is taken before
    // the first change.
    delete pCalcBackup;
    pCalcBackup = To_ByteBufferN(CDH);
    EditExpression = true;
    return true;
}

bool Calc::AreNeighboursValid() const
{
    // The acceptance questions allow some pairs because a key would extend or replace the element
    // before it. In a finished expression these pairs are two separate elements and have to be
    // caught here.
    for (int j = 1; j < CountOf(CDH); ++j)
    {
        int before = KindAt(CDH, j - 1);
        int kind = KindAt(CDH, j);
        bool emptyBrackets = before == Element_Type_OPENNING_BRACKET && kind == Element_Type_CLOSING_BRACKET;
        bool touchingBrackets =
            before == Element_Type_CLOSING_BRACKET && kind == Element_Type_OPENNING_BRACKET;
        bool twoOperands = before == Element_Type_Operand && kind == Element_Type_Operand;
        bool twoOperators = before == Element_Type_BINARY_OPERATOR && kind == Element_Type_BINARY_OPERATOR;
        if (emptyBrackets || touchingBrackets || twoOperands || twoOperators)
            return false;
    }
    return true;
}

bool Calc::IsEveryElementAccepted()
{
    // While editing, the acceptance questions say yes to everything. The flag is taken down so
    // that the real rules apply, and put back whatever the answer is.
    bool wasEditing = EditExpression;
    EditExpression = false;
    bool accepted = true;
    for (int j = 0; j < CountOf(CDH) && accepted; ++j)
        accepted = IsElementAcceptedAfterPrevious(j);
    EditExpression = wasEditing;
    return accepted;
}

bool Calc::IsElementAcceptedAfterPrevious(int j)
{
    // The questions get a local error, so checking leaves the engine's own error untouched. Index
    // j - 1 asks whether element j may stand after the one before it.
    String error;
    int detail = DetailAt(CDH, j);
    switch (KindAt(CDH, j))
    {
    case Element_Type_Operand:
        return Is_ElementType_Operand_Accepted(j - 1, detail, NUMBER_SPECIAL_NOTHING, error);
    case Element_Type_BINARY_OPERATOR:
        return Is_ElementType_BinaryOperator_Accepted(j - 1, detail, error);
    case Element_Type_UNARY_OPERATOR:
        return Is_ElementType_UnaryOperator_Accepted(j - 1, detail, error);
    case Element_Type_NOUO:
        return Is_ElementType_NOUO_Accepted(j - 1, detail, error);
    case Element_Type_UONO:
        return Is_ElementType_UONO_Accepted(j - 1, detail, error);
    case Element_Type_OPENNING_BRACKET:
        return Is_ElementType_OpeningBracket_Accepted(j - 1, error);
    case Element_Type_CLOSING_BRACKET:
        return Is_ElementType_ClosingBracket_Accepted(j - 1, error);
    default:
        return false;
    }
}
// ---- equation transfer (sampling is in SampledEquation.cpp) ---------------------------------------------

Calc::Data Calc::Get_DataForGraphCalculator()
{
    // The list is passed by pointer, not copied, so the data is good only while this engine exists
    // and its list is unchanged.
    return Data{&CDH, IncompletedNumber, current_CalculatorMode, current_DAL, current_AngleUnit};
}

void Calc::Set_DataForGraphCalculator(const Data& data)
{
    // The type change does nothing when the engine is already a graph calculator, so the clearing
    // is asked for separately. Since that empties this list, the data must come from another
    // engine.
    Change_CalculatorType(CalculatorType_GraphCalculator, Error__);
    ClearCalculator(true, Error__);
    int count = data.CDH->GetCount(Error__);
    for (int i = 0; i < count && Error__.IsEmpty(); ++i)
    {
        int kind = data.CDH->Get_ElementType(i, Error__);
        int detail = data.CDH->Get_ElementTypeDetails(i, Error__);
        int constant = data.CDH->Get_Constant(i, Error__);
        // The value is copied into a new double, so the two engines do not share operands.
        double* value = data.CDH->Get_OperandDecimal(i, Error__);
        CDH.Add(kind, detail, value ? new double(*value) : nullptr, constant, Error__);
    }
    IncompletedNumber = data.IncompletedNumber;
    // The settings come last, because the type change above has put in its own.
    current_CalculatorMode = data.CM;
    current_DAL = data.D;
    current_AngleUnit = data.Ang;
}
