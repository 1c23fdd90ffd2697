/*
 * Lays a web control over the whole form and a close button on top of it, then loads the help page
 * from the application's resources. The button's action id leads back to OnActionPerformed, which
 * makes the frame's last control current if it is a form and then takes this form out of the
 * frame.
 */
#include "Form_Help.h"

#include "SpeedUP_Functions.h"

#include <osp/App.h>

#include <memory>

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace
{

const char* const HELP_RESOURCE = "IDF_FORM_HELP";
const char* const HELP_PAGE = "/Res/480x800/Help/Tallix-Help_v1.1.0.htm";
const char* const CLOSE_IMAGE = "/Res/480x800/Help/Button_FormHelp_Close.png";
constexpr int CLOSE_BUTTON_WIDTH = 64;
constexpr int CLOSE_BUTTON_HEIGHT = 56;

} // namespace

Form_Help::~Form_Help() = default;

bool Form_Help::Initialize()
{
    return !IsFailed(Construct(String(HELP_RESOURCE)));
}

result Form_Help::OnInitializing()
{
    auto web = std::make_unique<Osp::Web::Controls::Web>();
    result r = web->Construct(Rectangle(0, 0, GetWidth(), GetHeight()));
    if (IsFailed(r))
        return r;
    web->SetName("Web");
    pWeb = web.release();
    AddControl(*pWeb);

    Orvane::SpeedUP_Functions loader;
    std::unique_ptr<Bitmap> image(loader.Get_BitmapN(CLOSE_IMAGE));
    auto button = std::make_unique<Button>();
    // Flush with the right edge: on a form 480 wide the button starts at 480 - 64 = 416.
    r = button->Construct(
        Rectangle(GetWidth() - CLOSE_BUTTON_WIDTH, 0, CLOSE_BUTTON_WIDTH, CLOSE_BUTTON_HEIGHT), "");
    if (IsFailed(r))
        return r;
    button->SetName("Close");
    // Without the picture the button has neither image nor text, but it still closes the form.
    if (image)
    {
        button->SetNormalBackgroundBitmap(*image);
        button->SetPressedBitmap(Point(0, 0), *image);
    }
    button->SetActionId(ID_BUTTON_CLOSE);
    button->AddActionEventListener(*this);
    AddControl(*button.release());

    pWeb->LoadUrl(HELP_PAGE);
    return E_SUCCESS;
}

result Form_Help::OnTerminating()
{
    return E_SUCCESS;
}

void Form_Help::OnActionPerformed(const Control&, int actionId)
{
    if (actionId != ID_BUTTON_CLOSE)
        return;
    Frame* pFrame = GetParent() ? dynamic_cast<Frame*>(GetParent()) : nullptr;
    if (!pFrame)
        return;
    if (auto* pLast = dynamic_cast<Form*>(pFrame->GetControl(pFrame->GetControlCount() - 1)))
    {
        pFrame->SetCurrentForm(*pLast);
        pLast->RequestRedraw();
    }
    // Must stay last, because removal can end the life of this object and nothing may touch it
    // afterwards.
    pFrame->RemoveControl(*this);
}
