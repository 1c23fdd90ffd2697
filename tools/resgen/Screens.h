#pragma once

#include "Output.h"

namespace resgen
{

// Draws the display overlay, header, menu, switch, list, equation list, sliding menu, about and help
// pictures.
void GenerateScreens(Output& out);

} // namespace resgen
