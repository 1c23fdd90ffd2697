/*
 * Paints a red pointer shape once into an off-screen canvas when the control is initialised, then
 * copies it to the screen at each draw. Get_Canvas lends out the same canvas, which lasts until
 * OnTerminating, a new OnInitializing or the destructor deletes it.
 */
#include "GraphTracingControl.h"

#include <memory>

using namespace Osp::Base;
using namespace Osp::Base::Collection;
using namespace Osp::Graphics;

GraphTracingControl::~GraphTracingControl()
{
    delete pCanvas;
}

result GraphTracingControl::OnInitializing()
{
    delete pCanvas;
    pCanvas = new Canvas;
    r = pCanvas->Construct(Rectangle(0, 0, GetWidth(), GetHeight()));
    if (IsFailed(r))
    {
        AppLogException("%s", GetErrorMessage(r));
        delete pCanvas;
        pCanvas = nullptr;
        return r;
    }
    return Create_Background();
}

result GraphTracingControl::OnTerminating()
{
    delete pCanvas;
    pCanvas = nullptr;
    return E_SUCCESS;
}

result GraphTracingControl::Create_Background()
{
    const int w = GetWidth();
    const int h = GetHeight();
    r = pCanvas->Clear();
    if (IsFailed(r))
    {
        AppLogException("%s", GetErrorMessage(r));
        return r;
    }
    const Point outline[] = {Point(0, 0),          Point(0, h),       Point(w - 1, h - 1),
                             Point(w - 1, h - 70), Point(20, h - 70), Point(0, 0)};
    ArrayList points;
    points.Construct(6);
    for (const Point& p : outline)
        points.Add(p);
    r = pCanvas->FillPolygon(Color::COLOR_RED, points);
    // Hollows the shape out: at 100 by 200 it clears x 1 to 94 and y 23 to 196, leaving a red tip,
    // left line, right edge and base.
    if (!IsFailed(r))
        r = pCanvas->Clear(Rectangle(1, 23, w - 6, h - 26));
    if (IsFailed(r))
        AppLogException("%s", GetErrorMessage(r));
    return r;
}

result GraphTracingControl::OnDraw()
{
    if (!pCanvas || !GetParent())
        return E_SUCCESS;
    Rectangle parent(0, 0, GetParent()->GetWidth(), GetParent()->GetHeight());
    // Limits the copy to the part inside the parent: a control 100 wide at x 450 in a 480 wide
    // parent copies 30 columns.
    Rectangle shown = parent.GetIntersection(GetBounds());
    if (shown.width <= 0 || shown.height <= 0)
        return E_SUCCESS;
    std::unique_ptr<Canvas> canvas(GetCanvasN());
    if (!canvas)
        return GetLastResult();
    r = canvas->Copy(Point(0, 0), *pCanvas, Rectangle(0, 0, shown.width, shown.height));
    if (IsFailed(r))
        AppLogException("%s", GetErrorMessage(r));
    return r;
}

// The control keeps ownership, so callers must not delete the result.
Canvas* GraphTracingControl::Get_Canvas(bool ConsiderShowState)
{
    if (ConsiderShowState && !GetShowState())
        return nullptr;
    return pCanvas;
}
