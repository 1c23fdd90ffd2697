#pragma once

#include "Output.h"

namespace resgen
{

// The application's icon in the desktop's hicolor sizes and as SVG, under icons/hicolor/.
void GenerateIcon(Output& out);

} // namespace resgen
