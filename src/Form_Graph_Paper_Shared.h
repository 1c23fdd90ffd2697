#pragma once

#include "GraphViewport.h"
#include "iString.h"

#include <osp/Base.h>
#include <osp/Graphics.h>

class Calc;

// What the graph paper's source files (drawing, tracing, commands) share.
namespace GraphPaper
{

inline const Osp::Graphics::Color PANEL_COLOR(0, 255, 0, 255);

// The decimal text of a value as labels show it: 15 significant digits, the precision a double
// carries through decimal arithmetic, so 192 x 0.0125 reads 2.4; or fewer.
Osp::Base::String NumberText(const iString& iStr, double value, int SignificantDigits = 15);
Osp::Graphics::Font LabelFont(int size);
// The first row a trace list holds for a column; the no-point marker without a list.
int FirstEntry(const Osp::Base::Collection::ArrayListT<int>* trace, int column);
// The point of the traced polar curve at a whole degree, in form pixels.
PixelPoint PolarPointAt(Calc& Engine, int Degree, const GraphViewport& View);

} // namespace GraphPaper
