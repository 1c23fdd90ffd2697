// Ownership of the argument lists that travel with queued user events (private to the platform).
#pragma once

#include <osp/Base.h>

#include <utility>

namespace Osp
{
namespace App
{

// Deletes an argument list and the objects in it.
inline void DeleteArgumentList(Base::Collection::IList* list)
{
    if (!list)
        return;
    list->RemoveAll(true);
    delete list;
}

// Owns the argument list of a queued user event until a receiver takes it; a list nobody took
// (the receiver went, or the queue was dropped) is deleted with its objects.
class PendingList
{
public:
    explicit PendingList(const Base::Collection::IList* list)
        : list_(const_cast<Base::Collection::IList*>(list))
    {
    }
    ~PendingList() { DeleteArgumentList(list_); }
    PendingList(const PendingList&) = delete;
    PendingList& operator=(const PendingList&) = delete;
    Base::Collection::IList* Take() { return std::exchange(list_, nullptr); }

private:
    Base::Collection::IList* list_;
};

} // namespace App
} // namespace Osp
