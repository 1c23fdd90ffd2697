#pragma once

#include <osp/Base.h>

#include <array>

// Holds the typed expression as four parallel lists: kind, detail, operand and constant of each element.
class CalculatorDataHolder
{
public:
    CalculatorDataHolder() = default;
    virtual ~CalculatorDataHolder();
    CalculatorDataHolder(const CalculatorDataHolder&) = delete;
    CalculatorDataHolder& operator=(const CalculatorDataHolder&) = delete;

    result Construct(Osp::Base::String& Error);

    // The store owns the doubles of number and variable operands: Add, Insert and Set_AllData take over
    // the double they are given, also when they fail; removal with release, ClearAll and the destructor
    // free it. An index out of range puts the failure's text into Error and changes nothing.
    void Add(int ElementType, int ElementTypeDetails, void* Operand, int Constant, Osp::Base::String& Error);
    void Insert(int Index, int ElementType, int ElementTypeDetails, void* Operand, int Constant,
                Osp::Base::String& Error);
    void Remove(int IndexToBeRemoved, bool DeleteOperand, Osp::Base::String& Error);
    void Remove(int IndexToBeRemoved, int count, bool DeleteDataAddress, Osp::Base::String& Error);
    void Set_ElementType(int Index, int ElementType, Osp::Base::String& Error);
    void Set_ElementTypeDetails(int Index, int ElementTypeDetails, Osp::Base::String& Error);
    // On failure the caller keeps the operand it passed.
    void Set_Operand(int Index, void* Operand, int Constant, bool ShouldDeleteStoredOperand,
                     Osp::Base::String& Error);
    void Set_AllData(int Index, int ElementType, int ElementTypeDetails, void* Operand,
                     bool ShouldDeleteStoredOperand, int Constant, Osp::Base::String& Error);
    void ClearAll(Osp::Base::String& Error);

    int Get_ElementType(int Index, Osp::Base::String& Error) const;
    int Get_ElementTypeDetails(int Index, Osp::Base::String& Error) const;
    void* Get_Operand(int Index, Osp::Base::String& Error) const;
    double* Get_OperandDecimal(int Index, Osp::Base::String& Error) const;
    int Get_Constant(int Index, Osp::Base::String& Error) const;
    int GetCount(Osp::Base::String& Error) const;

    const Osp::Base::Collection::ArrayListT<int>& Get_ElementType_List() const { return ar_ElementType; }
    const Osp::Base::Collection::ArrayListT<int>& Get_ElementTypeDetails_List() const
    {
        return ar_ElementTypeDetails;
    }
    const Osp::Base::Collection::ArrayListT<void*>& Get_Operand_List() const { return ar_Operand; }
    const Osp::Base::Collection::ArrayListT<int>& Get_Constant_List() const { return ar_Constant; }

    // Counts the changes; the lowest index any change since a count touched (INT_MAX when none
    // did, 0 when the changes since then are too many to tell).
    unsigned long long Get_Revision() const { return revision_; }
    int Get_LowestChangeSince(unsigned long long Revision) const;

    void CopyFrom(const CalculatorDataHolder& CDH_Source);
    void CopyTo(int StartIndex, int EndIndex, CalculatorDataHolder& CDH_Destination) const;
    void Print(const Osp::Base::String& X) const;

    // Entry i of each list belongs to element i; every operation keeps the four of equal length.
    Osp::Base::Collection::ArrayListT<int> ar_ElementType;
    Osp::Base::Collection::ArrayListT<int> ar_ElementTypeDetails;
    Osp::Base::Collection::ArrayListT<void*> ar_Operand;
    Osp::Base::Collection::ArrayListT<int> ar_Constant;

private:
    int Count() const { return ar_ElementType.GetCount(); }
    bool IsIndexValid(int Index) const { return Index >= 0 && Index < Count(); }
    bool HoldsDouble(int Index) const;
    bool Fails(result r, Osp::Base::String& Error, const char* function, int line);
    bool ReportOutOfRange(Osp::Base::String& Error, const char* function, int line) const;
    void ReleaseOperand(int Index);
    void NoteChange(int Index);
    void AppendCopyOf(const CalculatorDataHolder& Source, int Index);
    Osp::Base::String ValueText(int Index) const;

    result r = E_SUCCESS;
    unsigned long long revision_ = 0;
    // The index each of the latest changes touched, by revision modulo the size.
    std::array<int, 64> changeLog_{};
};
