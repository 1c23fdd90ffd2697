#pragma once

#include "ImagePanel.h"
#include "iTouchHandler.h"

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Media.h>
#include <osp/Runtime.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

// A menu bar at the top of its container that opens, on a press, into a full menu with a panel
// sliding down from above.
class iMenu : public Osp::Ui::Controls::Panel,
              public iTouchHandler,
              public Osp::Base::Runtime::ITimerEventListener
{
public:
    // The sliding panel's travel per step and the time between steps.
    static constexpr int SLIDE_STEP = 35;
    static constexpr int SLIDE_INTERVAL_MS = 10;

    iMenu() = default;
    ~iMenu() override;
    iMenu(const iMenu&) = delete;
    iMenu& operator=(const iMenu&) = delete;

    // Builds the closed menu bar and adds it to Parent, which owns it from then on.
    result CreateAndAdd(Osp::Ui::Container* Parent);
    // Draws the open or the closed picture on the menu's canvas.
    void DrawOnCanvas();

    result OnDraw() override;
    void OnTouchPressed(const TouchSource&, const TouchPosition&, const TouchInfo&) override;
    void OnTimerExpired(Osp::Base::Runtime::Timer& timer) override;

    result r = E_SUCCESS;
    Osp::Ui::Container* Parent = nullptr;
    Osp::Graphics::Canvas* pCanvas = nullptr;
    Osp::Media::Image* pImage = nullptr;
    Osp::Graphics::Bitmap* pBitmap = nullptr;
    Osp::Graphics::Bitmap* pBitmapFull = nullptr;
    Osp::Graphics::Bitmap* pBitmapMove = nullptr;
    ImagePanel MovingPanel;
    int Y = 0;
    Osp::Base::Runtime::Timer* T = nullptr;

private:
    result CreateCanvas(const Osp::Graphics::Rectangle& Bounds);
    Osp::Graphics::Bitmap* DecodeN(const char* ImagePath);
};
