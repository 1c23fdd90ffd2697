#pragma once

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

#include <vector>

// The graph paper's information panel: shows the scale, or the traced point, painted into a canvas of
// its own and copied to the screen.
class iPanel : public Osp::Ui::Controls::Panel
{
public:
    iPanel() = default;
    ~iPanel() override;
    iPanel(const iPanel&) = delete;
    iPanel& operator=(const iPanel&) = delete;

    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    // Adds the texts the panel shows, top to bottom.
    void OnDump(Osp::Ui::DumpEntry& entry) const override;

    Osp::Graphics::Canvas* Get_Canvas();

    // The texts painted last, top to bottom; the painter keeps them for the dump.
    std::vector<Osp::Base::String> Lines;
    result r = E_SUCCESS;
    Osp::Graphics::Canvas* pCanvas = nullptr;
};
