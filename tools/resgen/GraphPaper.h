#pragma once

#include "Output.h"

namespace resgen
{

// Draws the graph paper's zoom in, zoom out and option key buttons, normal and pressed.
void GenerateGraphPaper(Output& out);

} // namespace resgen
