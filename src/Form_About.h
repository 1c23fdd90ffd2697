#pragma once

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

// Shows the about picture until Close returns to the form that opened it.
class Form_About : public Osp::Ui::Controls::Form, public Osp::Ui::IActionEventListener
{
public:
    static constexpr int ID_BUTTON_CLOSE = 100;

    Form_About() = default;
    ~Form_About() override;
    Form_About(const Form_About&) = delete;
    Form_About& operator=(const Form_About&) = delete;

    // Builds the form from its resource; false when the resource cannot be read.
    bool Initialize(Osp::Ui::Controls::Form* pFormToShowOnClose);

    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    // Adds the picture the form draws, empty when it could not be loaded.
    void OnDump(Osp::Ui::DumpEntry& entry) const override;
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;

    result r = E_SUCCESS;
    Osp::Ui::Controls::Button* pbtn_Close = nullptr;
    Osp::Ui::Controls::Form* pFormToShowOnClose = nullptr;
    Osp::Graphics::Bitmap* pBitmap = nullptr;
};
