#pragma once

#include <osp/Base.h>

namespace Orvane
{
class SpeedUP_Functions;
}

// What the calculator screen asks of the application that shows it.
class iCalculatorHost
{
public:
    virtual ~iCalculatorHost() = default;
    // The application's bitmap loader, or null.
    virtual Orvane::SpeedUP_Functions* Get_BitmapLoader() = 0;
    // Keeps the click volume the screen had when it closed, for the registry.
    virtual void Keep_ClickSoundVolume(int Volume) = 0;
    // After a handled key: keeps the expression and the settings on disk, so that a crash loses at
    // most the last few seconds of typing.
    virtual void Keep_Session() = 0;
    // After a change of the graph equations, their colours or draw flags: keeps them on disk as the
    // session is kept.
    virtual void Keep_GraphState() = 0;
    // After a change of a graph's view alone (a pan, a zoom, a turn): keeps it on disk less often, as
    // a view changes many times in a row and is cheap to lose.
    virtual void Keep_GraphView() = 0;
    // The history file this run keeps its own expression in ("" before the first save); the history
    // browser leaves it out, as it holds what the display shows, not a stored expression.
    virtual Osp::Base::String Get_SessionFileName() const = 0;
};
