/*
 * Implements a list of object pointers and its enumerator. The list stores the address of what it
 * is given, not a copy, so an object must live as long as it is listed, and it must come from new
 * if the list is to delete it. Whether a removal deletes is the caller's choice on each call.
 * Methods that return a pointer report failure as null, with the reason in SetLastResult.
 */
#include <osp/Base.h>

namespace Osp::Base::Collection
{
namespace
{

// Walks a snapshot of an ArrayList's items.
class ArrayListEnumerator : public IEnumerator
{
public:
    // The snapshot copies pointers only: later changes to the list don't show, and objects deleted
    // meanwhile must not be used through it.
    explicit ArrayListEnumerator(std::vector<Object*> items) : items_(std::move(items)) {}
    Object* GetCurrent() const override
    {
        if (index_ < 0 || index_ >= static_cast<int>(items_.size()))
        {
            SetLastResult(E_INVALID_STATE);
            return nullptr;
        }
        return items_[static_cast<size_t>(index_)];
    }
    result MoveNext() override
    {
        // At the end the index stays on the last item, so GetCurrent keeps returning it; before
        // the first MoveNext the index is -1 and there is no current item.
        if (index_ + 1 >= static_cast<int>(items_.size()))
            return E_OUT_OF_RANGE;
        ++index_;
        return E_SUCCESS;
    }
    result Reset() override
    {
        index_ = -1;
        return E_SUCCESS;
    }

private:
    std::vector<Object*> items_;
    int index_ = -1;
};

} // namespace

result ArrayList::Construct(int capacity)
{
    if (capacity < 0)
        return E_INVALID_ARG;
    try
    {
        // Capacity only reserves room; the count stays as it is and the list may grow past it.
        items_.reserve(static_cast<size_t>(capacity));
    }
    catch (const std::exception&)
    {
        return E_OUT_OF_MEMORY;
    }
    return E_SUCCESS;
}

result ArrayList::Add(const Object& obj)
{
    return InsertAt(obj, GetCount());
}

const Object* ArrayList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
    {
        SetLastResult(E_OUT_OF_RANGE);
        return nullptr;
    }
    return items_[static_cast<size_t>(index)];
}

Object* ArrayList::GetAt(int index)
{
    return const_cast<Object*>(static_cast<const ArrayList*>(this)->GetAt(index));
}

result ArrayList::InsertAt(const Object& obj, int index)
{
    // index may equal the count, which appends; Add relies on that.
    if (index < 0 || index > GetCount())
        return E_OUT_OF_RANGE;
    try
    {
        items_.insert(items_.begin() + index, const_cast<Object*>(&obj));
    }
    catch (const std::exception&)
    {
        return E_OUT_OF_MEMORY;
    }
    return E_SUCCESS;
}

result ArrayList::RemoveAt(int index, bool deleteObject)
{
    if (index < 0 || index >= GetCount())
        return E_OUT_OF_RANGE;
    Object* obj = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    if (deleteObject)
        delete obj;
    return E_SUCCESS;
}

void ArrayList::RemoveAll(bool deleteObject)
{
    std::vector<Object*> removed;
    // Destructors that look at the list find it empty. With deleteObject set, an object must not
    // be listed twice, as each entry is deleted.
    removed.swap(items_);
    if (deleteObject)
        for (Object* obj : removed)
            delete obj;
}

result ArrayList::SetAt(const Object& obj, int index, bool deleteObject)
{
    if (index < 0 || index >= GetCount())
        return E_OUT_OF_RANGE;
    Object*& slot = items_[static_cast<size_t>(index)];
    Object* old = slot;
    slot = const_cast<Object*>(&obj);
    // Putting the same object back in its place must not delete it.
    if (deleteObject && old != slot)
        delete old;
    return E_SUCCESS;
}

IEnumerator* ArrayList::GetEnumeratorN() const
{
    try
    {
        SetLastResult(E_SUCCESS);
        // The caller owns the enumerator and has to delete it.
        return new ArrayListEnumerator(items_);
    }
    catch (const std::exception&)
    {
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
}

bool ArrayList::Contains(const Object& obj) const
{
    int index = 0;
    return IndexOf(obj, index) == E_SUCCESS;
}

result ArrayList::IndexOf(const Object& obj, int& index) const
{
    // Compares with Equals, not by address, and stops at the first match; index is left alone when
    // there is none.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] && items_[i]->Equals(obj))
        {
            index = static_cast<int>(i);
            return E_SUCCESS;
        }
    return E_OBJ_NOT_FOUND;
}

} // namespace Osp::Base::Collection
