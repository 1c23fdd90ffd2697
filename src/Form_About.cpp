/*
 * Puts a full-screen picture and a Close button on a form built from a resource. Initialize must
 * run first: it remembers the form to return to, OnInitializing then creates the button and loads
 * the picture, and OnDraw paints it. Close makes the remembered form current and takes this one
 * out of the frame.
 */
#include "Form_About.h"

#include "SpeedUP_Functions.h"

#include <osp/App.h>

#include <memory>

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace
{

const char* const ABOUT_RESOURCE = "IDF_FORM_About";
const char* const ABOUT_PICTURE = "/Res/480x800/About.jpg";
const Rectangle CLOSE_BUTTON_BOUNDS(144, 696, 190, 80);

} // namespace

Form_About::~Form_About()
{
    delete pBitmap;
}

bool Form_About::Initialize(Form* pFormToShowOnClose)
{
    this->pFormToShowOnClose = pFormToShowOnClose;
    r = Construct(String(ABOUT_RESOURCE));
    return !IsFailed(r);
}

result Form_About::OnInitializing()
{
    // The button belongs to the smart pointer until it is built, so the early return frees it.
    auto button = std::make_unique<Button>();
    r = button->Construct(CLOSE_BUTTON_BOUNDS, "Close");
    if (IsFailed(r))
        return r;
    button->SetName("Close");
    button->SetActionId(ID_BUTTON_CLOSE);
    button->AddActionEventListener(*this);
    pbtn_Close = button.release();
    r = AddControl(*pbtn_Close);
    Orvane::SpeedUP_Functions loader;
    pBitmap = loader.Get_BitmapN(ABOUT_PICTURE);
    return r;
}

result Form_About::OnTerminating()
{
    // Clearing the pointer keeps the destructor from deleting the bitmap twice and makes a later
    // OnDraw return early.
    delete pBitmap;
    pBitmap = nullptr;
    return E_SUCCESS;
}

result Form_About::OnDraw()
{
    if (!pBitmap)
        return E_SUCCESS;
    std::unique_ptr<Canvas> canvas(GetCanvasN());
    if (canvas)
        canvas->DrawBitmap(Point(0, 0), *pBitmap);
    return E_SUCCESS;
}

void Form_About::OnDump(DumpEntry& entry) const
{
    Form::OnDump(entry);
    entry.Set("picture", pBitmap ? ABOUT_PICTURE : "");
}

void Form_About::OnActionPerformed(const Control&, int actionId)
{
    if (actionId != ID_BUTTON_CLOSE)
        return;
    Frame* pFrame = GetParent() ? dynamic_cast<Frame*>(GetParent()) : nullptr;
    if (!pFrame)
        return;
    // A failed switch drops the pointer, which skips the redraw below.
    if (pFormToShowOnClose && IsFailed(pFrame->SetCurrentForm(*pFormToShowOnClose)))
        pFormToShowOnClose = nullptr;
    if (pFormToShowOnClose)
        pFormToShowOnClose->RequestRedraw();
    // Comes last, as nothing of this form may be needed once it has left the frame.
    pFrame->RemoveControl(*this);
}
