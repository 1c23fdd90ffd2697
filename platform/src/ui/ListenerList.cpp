#include "ListenerList.h"

#include "../app/EventLoop.h"

namespace Osp
{
namespace Ui
{

bool DeliverCharacters(const Control& source, const std::vector<ICharacterEventListener*>& listeners,
                       const Base::String& text)
{
    if (listeners.empty())
        return false;
    for (int i = 0; i < text.GetLength() && App::StopSignals::Received() == 0; ++i)
    {
        // A listener may remove itself or others while it handles the character.
        std::vector<ICharacterEventListener*> now = listeners;
        for (ICharacterEventListener* listener : now)
            listener->OnCharacterTyped(source, text[i]);
    }
    return true;
}

} // namespace Ui
} // namespace Osp
