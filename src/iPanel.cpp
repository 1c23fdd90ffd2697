/*
 * Keeps an off-screen canvas for a panel: OnInitializing creates it, painters reach it through
 * Get_Canvas, and OnDraw copies the part that fits the panel to the screen. Before initializing,
 * after terminating or after a failed construction the pointer is null, so users of Get_Canvas
 * have to check it.
 */
#include "iPanel.h"

#include <memory>

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Ui;

namespace
{

// Large enough for the panel in either orientation.
const Rectangle CANVAS_BOUNDS(0, 0, 800, 800);

} // namespace

iPanel::~iPanel()
{
    delete pCanvas;
}

result iPanel::OnInitializing()
{
    // Frees an earlier canvas if initializing runs again.
    delete pCanvas;
    pCanvas = new Canvas;
    r = pCanvas->Construct(CANVAS_BOUNDS);
    if (IsFailed(r))
    {
        AppLogException("%s", GetErrorMessage(r));
        delete pCanvas;
        pCanvas = nullptr;
        return r;
    }
    pCanvas->SetBackgroundColor(Color(0, 0, 0));
    return E_SUCCESS;
}

result iPanel::OnTerminating()
{
    delete pCanvas;
    pCanvas = nullptr;
    return E_SUCCESS;
}

result iPanel::OnDraw()
{
    if (!pCanvas)
        return E_SUCCESS;
    std::unique_ptr<Canvas> canvas(GetCanvasN());
    if (!canvas)
        return GetLastResult();
    r = canvas->Copy(Point(0, 0), *pCanvas, Rectangle(0, 0, GetWidth(), GetHeight()));
    if (IsFailed(r))
        AppLogException("%s", GetErrorMessage(r));
    return r;
}

void iPanel::OnDump(DumpEntry& entry) const
{
    DumpEntry lines = entry.SetArray("lines");
    for (const String& line : Lines)
        lines.Append(line);
}

Canvas* iPanel::Get_Canvas()
{
    return pCanvas;
}
