/*
 * Stores an expression as four parallel lists and edits them together, so that an index names the
 * same element in each. Operations that change the lists first note the lowest index they touch in
 * a ring of recent changes, which lets a reader redo its work from that index on instead of from
 * the start. They then refuse to run while the caller's Error still holds text; a failure puts its
 * own text there, so a chain of calls stops at its first error until the caller empties the
 * string. The kind and detail of an element decide whether its untyped operand pointer is a double
 * to be copied or freed, which makes the order of releasing and relabelling important.
 */
#include "CalculatorDataHolder.h"

#include "ElementCodes.h"

#include <algorithm>
#include <climits>

using namespace Osp::Base;

namespace
{

constexpr int kInitialCapacity = 10;
// Print indexes this by element kind, so the order has to follow the kind codes, with an entry for
// each code up to Element_Type_NO_Element.
const char* const kShortNames[] = {"Ond", "UO", "BO", "UONO", "NOUO", "(", ")", "", "X"};

// Decides what the untyped pointer may be used for: just these two details make it a double that
// can be read or deleted. Matrix operands and pointers on operators are left alone by the release
// code.
bool IsDoubleOperand(int ElementType, int ElementTypeDetails)
{
    return ElementType == ElementCodes::Element_Type_Operand &&
           (ElementTypeDetails == ElementCodes::OperandType_NUMBER ||
            ElementTypeDetails == ElementCodes::OperandType_VariableX);
}

// Frees an operand handed over with an element that never made it into the store.
void DropHandedOver(int ElementType, int ElementTypeDetails, void* Operand)
{
    // The cast is needed because deleting through a void pointer is undefined; a null operand is
    // harmless here.
    if (IsDoubleOperand(ElementType, ElementTypeDetails))
        delete static_cast<double*>(Operand);
}

// Leaves Error as it is, so the text of the first failure survives the calls that follow it.
bool Blocked(const String& Error, const char* function, int line)
{
    if (Error.IsEmpty())
        return false;
    Log::Write(Log::LEVEL_INFO, function, line, "Error........ blocked by a pending error: %s",
               Error.ToUtf8().c_str());
    return true;
}

} // namespace

CalculatorDataHolder::~CalculatorDataHolder()
{
    // A fresh string is empty, so ClearAll cannot be blocked and the owned doubles are freed.
    String error;
    ClearAll(error);
}

result CalculatorDataHolder::Construct(String& Error)
{
    // The change is noted before the check, here and in the other editing methods: a refused call
    // costs a reader some repeated work but cannot hide a change.
    NoteChange(0);
    if (Blocked(Error, __PRETTY_FUNCTION__, __LINE__))
        return E_INVALID_STATE;
    // The first list that fails stops the chain, and r carries its code to Fails, which turns it
    // into text.
    r = ar_ElementType.Construct(kInitialCapacity);
    if (!IsFailed(r))
        r = ar_ElementTypeDetails.Construct(kInitialCapacity);
    if (!IsFailed(r))
        r = ar_Operand.Construct(kInitialCapacity);
    if (!IsFailed(r))
        r = ar_Constant.Construct(kInitialCapacity);
    Fails(r, Error, __PRETTY_FUNCTION__, __LINE__);
    return r;
}

// Records the code in r for success as well as failure, but touches Error just for a failure.
bool CalculatorDataHolder::Fails(result code, String& Error, const char* function, int line)
{
    r = code;
    if (!IsFailed(code))
        return false;
    Error = GetErrorMessage(code);
    Log::Write(Log::LEVEL_INFO, function, line, "Error........ the list operation failed: %s",
               Error.ToUtf8().c_str());
    return true;
}

// Returns true in every case so that it can stand behind && in a condition, reporting as a side
// effect of a failed index test. Being const, it leaves r unchanged.
bool CalculatorDataHolder::ReportOutOfRange(String& Error, const char* function, int line) const
{
    Error = GetErrorMessage(E_OUT_OF_RANGE);
    Log::Write(Log::LEVEL_INFO, function, line, "Error........ index out of range for %d elements: %s",
               Count(), Error.ToUtf8().c_str());
    return true;
}

// Reads the lists unchecked, so the index has to be valid already.
bool CalculatorDataHolder::HoldsDouble(int Index) const
{
    return IsDoubleOperand(ar_ElementType.Items()[Index], ar_ElementTypeDetails.Items()[Index]);
}

void CalculatorDataHolder::NoteChange(int Index)
{
    ++revision_;
    // The log is a ring of 64: revision 65 goes to slot 1 and overwrites revision 1. A negative
    // index counts as 0, the widest possible change.
    changeLog_[revision_ % changeLog_.size()] = std::max(Index, 0);
}

int CalculatorDataHolder::Get_LowestChangeSince(unsigned long long Revision) const
{
    // The first test also keeps the unsigned subtraction from wrapping. At revision 70, asking
    // since 6 needs entries 7 to 70, which the ring still holds; asking since 5 would need one
    // already overwritten, so the answer is 0.
    if (Revision > revision_ || revision_ - Revision > changeLog_.size())
        return 0;
    int lowest = INT_MAX;
    for (unsigned long long r = Revision + 1; r <= revision_; ++r)
        lowest = std::min(lowest, changeLog_[r % changeLog_.size()]);
    return lowest;
}

// Judges by the stored kind and detail, so it has to run before either is changed. The freed
// pointer stays in the list until the caller overwrites or removes the entry.
void CalculatorDataHolder::ReleaseOperand(int Index)
{
    if (HoldsDouble(Index))
        delete static_cast<double*>(ar_Operand.Items()[Index]);
}

void CalculatorDataHolder::Add(int ElementType, int ElementTypeDetails, void* Operand, int Constant,
                               String& Error)
{
    Insert(Count(), ElementType, ElementTypeDetails, Operand, Constant, Error);
}

void CalculatorDataHolder::Insert(int Index, int ElementType, int ElementTypeDetails, void* Operand,
                                  int Constant, String& Error)
{
    NoteChange(Index);
    if (Blocked(Error, __PRETTY_FUNCTION__, __LINE__) ||
        ((Index < 0 || Index > Count()) && ReportOutOfRange(Error, __PRETTY_FUNCTION__, __LINE__)))
    {
        DropHandedOver(ElementType, ElementTypeDetails, Operand);
        return;
    }
    // Each nesting level undoes its own insertion when a later one fails. If the operand cannot be
    // inserted, the detail and then the kind come out again, so the lists stay equally long. The
    // removals do not assign r, which keeps the code of the failed insertion for Fails.
    r = ar_ElementType.InsertAt(ElementType, Index);
    if (!IsFailed(r))
    {
        r = ar_ElementTypeDetails.InsertAt(ElementTypeDetails, Index);
        if (!IsFailed(r))
        {
            r = ar_Operand.InsertAt(Operand, Index);
            if (!IsFailed(r))
            {
                r = ar_Constant.InsertAt(Constant, Index);
                if (!IsFailed(r))
                    return;
                ar_Operand.RemoveAt(Index);
            }
            ar_ElementTypeDetails.RemoveAt(Index);
        }
        ar_ElementType.RemoveAt(Index);
    }
    DropHandedOver(ElementType, ElementTypeDetails, Operand);
    Fails(r, Error, __PRETTY_FUNCTION__, __LINE__);
}

void CalculatorDataHolder::Remove(int IndexToBeRemoved, bool DeleteOperand, String& Error)
{
    Remove(IndexToBeRemoved, 1, DeleteOperand, Error);
}

void CalculatorDataHolder::Remove(int IndexToBeRemoved, int count, bool DeleteDataAddress, String& Error)
{
    NoteChange(IndexToBeRemoved);
    if (Blocked(Error, __PRETTY_FUNCTION__, __LINE__))
        return;
    // Comparing with Count() - IndexToBeRemoved avoids overflow in index plus count. With 5
    // elements and index 3, a count of 2 passes and 3 is refused; a count of 0 at a valid index
    // removes nothing.
    if (count < 0 || !IsIndexValid(IndexToBeRemoved) || count > Count() - IndexToBeRemoved)
    {
        ReportOutOfRange(Error, __PRETTY_FUNCTION__, __LINE__);
        return;
    }
    // Releasing comes before the lists shrink, since it needs kind, detail and pointer together.
    // Without the flag the doubles stay alive for whoever holds their pointers.
    if (DeleteDataAddress)
        for (int i = IndexToBeRemoved; i < IndexToBeRemoved + count; ++i)
            ReleaseOperand(i);
    ar_ElementType.RemoveItems(IndexToBeRemoved, count);
    ar_ElementTypeDetails.RemoveItems(IndexToBeRemoved, count);
    ar_Operand.RemoveItems(IndexToBeRemoved, count);
    ar_Constant.RemoveItems(IndexToBeRemoved, count);
    r = E_SUCCESS;
}

void CalculatorDataHolder::Set_ElementType(int Index, int ElementType, String& Error)
{
    NoteChange(Index);
    if (Blocked(Error, __PRETTY_FUNCTION__, __LINE__))
        return;
    // SetAt's result serves as the index check. The operand is not touched, although its treatment
    // as a double depends on kind and detail, so a new kind has to suit the stored pointer.
    Fails(ar_ElementType.SetAt(ElementType, Index), Error, __PRETTY_FUNCTION__, __LINE__);
}

void CalculatorDataHolder::Set_ElementTypeDetails(int Index, int ElementTypeDetails, String& Error)
{
    NoteChange(Index);
    if (Blocked(Error, __PRETTY_FUNCTION__, __LINE__))
        return;
    Fails(ar_ElementTypeDetails.SetAt(ElementTypeDetails, Index), Error, __PRETTY_FUNCTION__, __LINE__);
}

void CalculatorDataHolder::Set_Operand(int Index, void* Operand, int Constant, bool ShouldDeleteStoredOperand,
                                       String& Error)
{
    NoteChange(Index);
    if (Blocked(Error, __PRETTY_FUNCTION__, __LINE__))
        return;
    if (!IsIndexValid(Index))
    {
        ReportOutOfRange(Error, __PRETTY_FUNCTION__, __LINE__);
        return;
    }
    // Passing the stored pointer again must not free it, or the entry would end up pointing at
    // released memory.
    if (ShouldDeleteStoredOperand && ar_Operand.Items()[Index] != Operand)
        ReleaseOperand(Index);
    ar_Operand.SetAt(Operand, Index);
    ar_Constant.SetAt(Constant, Index);
    r = E_SUCCESS;
}

void CalculatorDataHolder::Set_AllData(int Index, int ElementType, int ElementTypeDetails, void* Operand,
                                       bool ShouldDeleteStoredOperand, int Constant, String& Error)
{
    NoteChange(Index);
    if (Blocked(Error, __PRETTY_FUNCTION__, __LINE__) ||
        (!IsIndexValid(Index) && ReportOutOfRange(Error, __PRETTY_FUNCTION__, __LINE__)))
    {
        DropHandedOver(ElementType, ElementTypeDetails, Operand);
        return;
    }
    // The operand goes first because releasing the old one depends on the old kind and detail. If
    // a number became an operator before this step, its double would no longer be recognised and
    // would leak. The three setters note the change too, so one call uses four entries of the log.
    Set_Operand(Index, Operand, Constant, ShouldDeleteStoredOperand, Error);
    Set_ElementType(Index, ElementType, Error);
    Set_ElementTypeDetails(Index, ElementTypeDetails, Error);
}

void CalculatorDataHolder::ClearAll(String& Error)
{
    NoteChange(0);
    if (Blocked(Error, __PRETTY_FUNCTION__, __LINE__))
        return;
    for (int i = 0; i < Count(); ++i)
        ReleaseOperand(i);
    ar_ElementType.RemoveAll();
    ar_ElementTypeDetails.RemoveAll();
    ar_Operand.RemoveAll();
    ar_Constant.RemoveAll();
    r = E_SUCCESS;
}

int CalculatorDataHolder::Get_ElementType(int Index, String& Error) const
{
    if (Blocked(Error, __PRETTY_FUNCTION__, __LINE__))
        return ElementCodes::Element_Type_NO_Element;
    // A negative index means "before the first element" and gives no error text, which lets a
    // caller ask for the left neighbour of element 0. An index past the end does report.
    if (Index < 0)
        return ElementCodes::Element_Type_NO_Element;
    if (Index >= Count() && ReportOutOfRange(Error, __PRETTY_FUNCTION__, __LINE__))
        return ElementCodes::Element_Type_NO_Element;
    return ar_ElementType.Items()[Index];
}

int CalculatorDataHolder::Get_ElementTypeDetails(int Index, String& Error) const
{
    if (Blocked(Error, __PRETTY_FUNCTION__, __LINE__))
        return ElementCodes::Element_Type_NO_Element;
    // Below zero the answer is -1 without error text; past the end it is the no-element code with
    // the text.
    if (Index < 0)
        return -1;
    if (Index >= Count() && ReportOutOfRange(Error, __PRETTY_FUNCTION__, __LINE__))
        return ElementCodes::Element_Type_NO_Element;
    return ar_ElementTypeDetails.Items()[Index];
}

void* CalculatorDataHolder::Get_Operand(int Index, String& Error) const
{
    if (Blocked(Error, __PRETTY_FUNCTION__, __LINE__) ||
        (!IsIndexValid(Index) && ReportOutOfRange(Error, __PRETTY_FUNCTION__, __LINE__)))
        return nullptr;
    return ar_Operand.Items()[Index];
}

// Gives null for matrices and operators as well as on failure. The store keeps ownership of the
// double.
double* CalculatorDataHolder::Get_OperandDecimal(int Index, String& Error) const
{
    if (Blocked(Error, __PRETTY_FUNCTION__, __LINE__) ||
        (!IsIndexValid(Index) && ReportOutOfRange(Error, __PRETTY_FUNCTION__, __LINE__)))
        return nullptr;
    return HoldsDouble(Index) ? static_cast<double*>(ar_Operand.Items()[Index]) : nullptr;
}

int CalculatorDataHolder::Get_Constant(int Index, String& Error) const
{
    if (Blocked(Error, __PRETTY_FUNCTION__, __LINE__) ||
        (!IsIndexValid(Index) && ReportOutOfRange(Error, __PRETTY_FUNCTION__, __LINE__)))
        return ElementCodes::Constant_NO_CONSTANT;
    return ar_Constant.Items()[Index];
}

int CalculatorDataHolder::GetCount(String& Error) const
{
    // -1 tells a refused call apart from an empty store, which gives 0.
    if (Blocked(Error, __PRETTY_FUNCTION__, __LINE__))
        return -1;
    return Count();
}

void CalculatorDataHolder::AppendCopyOf(const CalculatorDataHolder& Source, int Index)
{
    int kind = Source.ar_ElementType.Items()[Index];
    int detail = Source.ar_ElementTypeDetails.Items()[Index];
    int constant = Source.ar_Constant.Items()[Index];
    String error;
    // Doubles are duplicated so that both stores can free their own; a stored number must not be
    // null here. Operators are copied without their pointer, and other operands are left out, so
    // the copy can be shorter than the range.
    if (IsDoubleOperand(kind, detail))
        Add(kind, detail, new double(*static_cast<const double*>(Source.ar_Operand.Items()[Index])), constant,
            error);
    else if (kind != ElementCodes::Element_Type_Operand)
        Add(kind, detail, nullptr, constant, error);
}

void CalculatorDataHolder::CopyFrom(const CalculatorDataHolder& CDH_Source)
{
    // For an empty source the end index is -1, so the destination is just cleared.
    CDH_Source.CopyTo(0, CDH_Source.Count() - 1, *this);
}

void CalculatorDataHolder::CopyTo(int StartIndex, int EndIndex, CalculatorDataHolder& CDH_Destination) const
{
    // Clearing the destination would erase the source when both are the same store, so the range
    // goes through a temporary one.
    if (&CDH_Destination == this)
    {
        CalculatorDataHolder part;
        CopyTo(StartIndex, EndIndex, part);
        part.CopyTo(0, part.Count() - 1, CDH_Destination);
        return;
    }
    String error;
    CDH_Destination.ClearAll(error);
    // Both ends are inclusive and clamped: -2 to 9 over 4 elements copies 0 to 3. A reversed range
    // copies nothing, but the destination has been cleared.
    int first = std::max(StartIndex, 0);
    int last = std::min(EndIndex, Count() - 1);
    for (int i = first; i <= last; ++i)
        CDH_Destination.AppendCopyOf(*this, i);
}

// Describes the operand for Print; the pointer is followed only for the two details that hold
// doubles.
String CalculatorDataHolder::ValueText(int Index) const
{
    int kind = ar_ElementType.Items()[Index];
    int detail = ar_ElementTypeDetails.Items()[Index];
    const void* operand = ar_Operand.Items()[Index];
    if (kind != ElementCodes::Element_Type_Operand)
        return String(operand != nullptr ? "NNNNNNNNNNNNNN" : "NULLOP");
    switch (detail)
    {
    case ElementCodes::OperandType_NUMBER:
        return Double::ToString(*static_cast<const double*>(operand));
    case ElementCodes::OperandType_VariableX:
        return Double::ToString(*static_cast<const double*>(operand)) + "x";
    case ElementCodes::OperandType_MATRIX:
        return String("Matrix");
    default:
        return String("00000000000000000");
    }
}

void CalculatorDataHolder::Print(const String& X) const
{
    if (Count() == 0)
    {
        AppLog("-----XXXXXX-----");
        return;
    }
    AppLog("********[  %S  ]*****  count = %d******", X.GetPointer(), Count());
    for (int i = 0; i < Count(); ++i)
    {
        int kind = ar_ElementType.Items()[i];
        // A kind outside the table prints as an empty name instead of reading beyond the array.
        String line(kind >= 0 && kind <= ElementCodes::Element_Type_NO_Element ? kShortNames[kind] : "");
        line += " ";
        line.Append(ar_ElementTypeDetails.Items()[i]);
        line += " ";
        line += ValueText(i);
        AppLog("--->\t%S", line.GetPointer());
    }
    AppLog("xxxxxxxxxxxxxxxxxxx");
}
