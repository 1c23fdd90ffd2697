#pragma once

#include "Output.h"

namespace resgen
{

// Draws the keypad faces (normal, pressed, alternates, disabled) into ButtonArray/.
void GenerateKeypad(Output& out);

// Draws the operator strip faces, released and pressed (lit for INV and HYP), into SpecialOperators/.
void GenerateOperatorStrip(Output& out);

} // namespace resgen
