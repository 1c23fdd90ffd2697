// The lists of listeners that controls, forms and popups keep.
#pragma once

#include <osp/Ui.h>

#include <algorithm>
#include <vector>

namespace Osp
{
namespace Ui
{

// Adds the listener unless the list holds it already.
template <typename T> void AddListener(std::vector<T*>& list, const T& listener)
{
    T* pointer = const_cast<T*>(&listener);
    if (std::find(list.begin(), list.end(), pointer) == list.end())
        list.push_back(pointer);
}

template <typename T> void RemoveListener(std::vector<T*>& list, const T& listener)
{
    list.erase(std::remove(list.begin(), list.end(), &listener), list.end());
}

// Hands each character of the text to the listeners, as typed on source; a stop signal ends a long
// text between two characters. False when there are no listeners.
bool DeliverCharacters(const Control& source, const std::vector<ICharacterEventListener*>& listeners,
                       const Base::String& text);

} // namespace Ui
} // namespace Osp
