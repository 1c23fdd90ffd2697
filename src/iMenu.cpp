/*
 * Shows a closed menu bar and, on a press, enlarges it to the full-size picture while a second
 * panel slides into place. CreateAndAdd must succeed first, since it makes the canvas, pictures,
 * panel and timer that the handlers use. DrawOnCanvas paints the picture chosen by DrawFull into
 * pCanvas, and OnDraw only copies that canvas to the screen. After the press the timer moves Y
 * towards 0, one step per expiry.
 */
#include "iMenu.h"

#include <memory>

using namespace Osp::Base;
using namespace Osp::Base::Runtime;
using namespace Osp::Graphics;
using namespace Osp::Media;
using namespace Osp::Ui;

namespace
{

const char* const MENU_IMAGE = "/Res/Images/iMenu.png";
const char* const MENU_FULL_IMAGE = "/Res/Images/iMenu_Full.png";
const char* const MOVING_PANEL_IMAGE = "/Res/Images/MovingPanel.png";

const Rectangle MENU_BOUNDS(0, 0, 480, 438);
const Rectangle MENU_OPEN_BOUNDS(0, 0, 480, 800);
const Rectangle MENU_BAR_CANVAS(0, 0, 480, 38);
const Rectangle MOVING_PANEL_BOUNDS(0, -300, 480, 300);

// Selects the open menu's picture for DrawOnCanvas.
bool DrawFull = false;

} // namespace

iMenu::~iMenu()
{
    // Deleting null does nothing, so a menu whose CreateAndAdd stopped halfway can be destroyed as
    // well.
    delete T;
    delete pCanvas;
    delete pImage;
    delete pBitmap;
    delete pBitmapFull;
    delete pBitmapMove;
}

result iMenu::CreateAndAdd(Container* Parent)
{
    if (!Parent)
        return r = E_INVALID_ARG;
    this->Parent = Parent;
    DrawFull = false;
    r = Construct(MENU_BOUNDS);
    if (!IsFailed(r))
        r = Parent->AddControl(*this);
    if (!IsFailed(r))
        r = CreateCanvas(MENU_BAR_CANVAS);
    if (IsFailed(r))
        return r;
    pImage = new (std::nothrow) Image;
    if (pImage && !IsFailed(pImage->Construct()))
    {
        pBitmap = DecodeN(MENU_IMAGE);
        pBitmapFull = DecodeN(MENU_FULL_IMAGE);
    }
    delete pImage;
    // The decoder is needed only for the two pictures; the null keeps the destructor from deleting
    // it a second time.
    pImage = nullptr;
    DrawOnCanvas();
    r = MovingPanel.Construct(MOVING_PANEL_BOUNDS);
    if (!IsFailed(r))
        r = AddControl(MovingPanel);
    if (IsFailed(r))
        return r;
    MovingPanel.SetShowState(false);
    MovingPanel.SetImage(MOVING_PANEL_IMAGE);
    Y = MOVING_PANEL_BOUNDS.y;
    T = new (std::nothrow) Timer;
    r = T ? T->Construct(*this) : E_OUT_OF_MEMORY;
    if (IsFailed(r))
        return r;
    AddTouchEventListener(*this);
    return r;
}

Bitmap* iMenu::DecodeN(const char* ImagePath)
{
    Bitmap* bitmap = pImage->DecodeN(ImagePath, BITMAP_PIXEL_FORMAT_ARGB8888);
    if (!bitmap)
        AppLog("%s Not Found!", ImagePath);
    return bitmap;
}

// Leaves pCanvas either ready to draw on or null, which is what DrawOnCanvas and OnDraw test for.
// The old canvas goes first with its contents, so the picture has to be drawn again afterwards.
result iMenu::CreateCanvas(const Rectangle& Bounds)
{
    delete pCanvas;
    pCanvas = new (std::nothrow) Canvas;
    if (!pCanvas)
        return E_OUT_OF_MEMORY;
    result made = pCanvas->Construct(Bounds);
    if (IsFailed(made))
    {
        delete pCanvas;
        pCanvas = nullptr;
    }
    return made;
}

void iMenu::DrawOnCanvas()
{
    Bitmap* picture = DrawFull ? pBitmapFull : pBitmap;
    if (!pCanvas || !picture)
        return;
    r = pCanvas->DrawBitmap(Point(0, 0), *picture);
    if (IsFailed(r))
        AppLogException("%s", GetErrorMessage(r));
}

result iMenu::OnDraw()
{
    if (!pCanvas)
        return E_SUCCESS;
    std::unique_ptr<Canvas> pPanelCanvas(GetCanvasN());
    if (!pPanelCanvas)
        return GetLastResult();
    return pPanelCanvas->Copy(Point(0, 0), *pCanvas, pCanvas->GetClipBounds());
}

void iMenu::OnTouchPressed(const Control&, const Point&, const TouchEventInfo&)
{
    SetBounds(MENU_OPEN_BOUNDS);
    // The closed bar's canvas is only 38 high, so the full picture needs a new one.
    r = CreateCanvas(MENU_OPEN_BOUNDS);
    MovingPanel.SetShowState(true);
    DrawFull = true;
    DrawOnCanvas();
    // The slide starts with the press that opens the menu.
    if (T && Y < 0 && !T->IsRunning())
        T->Start(SLIDE_INTERVAL_MS);
    RequestRedraw();
    if (Parent)
        Parent->RequestRedraw();
}

void iMenu::OnTimerExpired(Timer&)
{
    Y += SLIDE_STEP;
    // From -300 in steps of 35, the eighth step reaches -20 and the ninth would give 15; it is cut
    // to 0 and the timer is not started again.
    if (Y > 0)
        Y = 0;
    MovingPanel.SetPosition(0, Y);
    MovingPanel.RequestRedraw();
    if (Y < 0 && T)
        T->Start(SLIDE_INTERVAL_MS);
}
