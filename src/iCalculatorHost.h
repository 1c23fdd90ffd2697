#pragma once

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
};
