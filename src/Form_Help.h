#pragma once

#include <osp/Base.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>
#include <osp/Web.h>

// Shows the help page with a close button in its top right corner.
class Form_Help : public Osp::Ui::Controls::Form, public Osp::Ui::IActionEventListener
{
public:
    static constexpr int ID_BUTTON_CLOSE = 100;

    Form_Help() = default;
    ~Form_Help() override;
    Form_Help(const Form_Help&) = delete;
    Form_Help& operator=(const Form_Help&) = delete;

    // Builds the form from its resource; false when the resource cannot be read.
    bool Initialize();

    result OnInitializing() override;
    result OnTerminating() override;
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;

    Osp::Web::Controls::Web* pWeb = nullptr;
};
