#pragma once

#include "GraphViewport.h"

#include <osp/Graphics.h>

// What the image export asks of the graph paper: its whole picture painted anew onto a canvas.
class iGraphPicture
{
public:
    virtual ~iGraphPicture() = default;
    // Paints the paper's background, grid, labels, axes and curves as View shows them onto Picture, a
    // canvas of the view's size, and changes nothing else.
    virtual void Paint_GraphPicture(Osp::Graphics::Canvas& Picture, const GraphViewport& View) const = 0;
};
