// User experience effects: the touch feedback sound.
#pragma once

#include <osp/Base.h>

namespace Osp
{
namespace Uix
{

enum TouchEffectType
{
    TOUCH_EFFECT_SOUND = 1
};

// Gives the short feedback the phone makes for a touch.
class TouchEffect
{
public:
    // Plays the effect through the host's sound output, unless the phone is in silent mode.
    // E_INVALID_ARG for an unknown effect.
    static result Play(TouchEffectType type);
};

} // namespace Uix
} // namespace Osp
