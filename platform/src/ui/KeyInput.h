// The hosts' way in for keyboard keys: each key goes, named, to the application's key policy.
#pragma once

#include <osp/Ui.h>

namespace Osp
{
namespace Ui
{

// Shift with a letter names the capital ("shift+s" is "S"), and X's other names for the same key
// ("Prior", "Next", "ISO_Left_Tab") become the usual ones. False when no policy took the key.
bool DeliverKeyDown(KeyStroke key);
void DeliverKeyUp(KeyStroke key);
// Whether the policy has an action for the key, asked before the key is queued.
bool KeyPolicyTakes(KeyStroke key);
// Rings a control that Tab gave the focus to, so that the person sees where Space or Enter goes.
void DrawKeyboardFocus(const Control& control, Graphics::Canvas& canvas);

} // namespace Ui
} // namespace Osp
