#pragma once

#include <osp/Graphics.h>

// What the image export asks of the graph paper: its whole picture painted anew onto a canvas.
class iGraphPicture
{
public:
    virtual ~iGraphPicture() = default;
    // Paints the paper's background, grid, labels, axes and curves onto Picture, a canvas of the
    // paper's size, without presenting anything on the screen.
    virtual void Paint_GraphPicture(Osp::Graphics::Canvas& Picture) = 0;
};
