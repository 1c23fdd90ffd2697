#pragma once

#include <osp/Graphics.h>

class Calc;

// What the graph paper reads of the equations it plots: each row's engine, draw flag and line colour.
class iGraphEquations
{
public:
    virtual ~iGraphEquations() = default;
    // The engine of row `index`, or null when there is no such row.
    virtual Calc* Get_CalculatorFromIndex(int index) const = 0;
    virtual bool Is_GraphToBeDrawn(int index) const = 0;
    virtual Osp::Graphics::Color Get_ColorOfGraphLine(int index) const = 0;
};
