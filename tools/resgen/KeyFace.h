#pragma once

#include "Drawing.h"

#include <string>

namespace resgen
{

// Colours of one group of keys.
struct KeyTheme
{
    Rgba top;
    Rgba bottom;
    Rgba text;
};

// How a key face is drawn: its look, its symbol and an optional small caption under it.
struct KeyFace
{
    KeyTheme theme;
    Label symbol;
    std::string caption;
    double symbolSize;
};

enum class KeyState
{
    Normal,
    Pressed,
    Lit,  // a toggle that is switched on
    Unlit // a toggle that is switched off
};

// Draws a whole key face filling the picture, with the given gap around the key body.
void DrawKeyFace(Picture& picture, const KeyFace& face, KeyState state, double gap);

// The dim face shown for a disabled key.
void DrawDisabledFace(Picture& picture, double gap);

extern const Rgba kKeypadBase;
extern const Rgba kAccent;

} // namespace resgen
