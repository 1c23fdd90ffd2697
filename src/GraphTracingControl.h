#pragma once

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/UiControls.h>

// The tracing pointer: a red frame hanging below and right of its tip, the control's top-left corner.
class GraphTracingControl : public Osp::Ui::Controls::Panel
{
public:
    GraphTracingControl() = default;
    ~GraphTracingControl() override;
    GraphTracingControl(const GraphTracingControl&) = delete;
    GraphTracingControl& operator=(const GraphTracingControl&) = delete;

    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;

    // The pointer picture; null when ConsiderShowState is set and the pointer is hidden.
    Osp::Graphics::Canvas* Get_Canvas(bool ConsiderShowState);

    Osp::Graphics::Canvas* pCanvas = nullptr;
    result r = E_SUCCESS;

private:
    result Create_Background();
};
