/*
 * Builds a panel from two plain buttons, one for the mark and one for the label. Create has to run
 * before Add_ActionListener_And_ActionID, which skips parts that do not exist yet.
 */
#include "iRadioButton.h"

#include <memory>

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

result iRadioButton::Create(const Rectangle rect_RadioPart, const int width_ButtonPart, String ButtonText,
                            MARK_STYLE)
{
    r = Construct(Rectangle(rect_RadioPart.x, rect_RadioPart.y, rect_RadioPart.width + width_ButtonPart,
                            rect_RadioPart.height));
    if (IsFailed(r))
    {
        AppLogException("%s", GetErrorMessage(r));
        return r;
    }
    // Coordinates are relative to the panel: a 40 wide radio part and a 100 wide button part give
    // a 140 wide panel with the button at x = 40. If this part fails, the radio part is not tried,
    // so r keeps the failure.
    pButton_Part =
        AddPartN(Rectangle(rect_RadioPart.width, 0, width_ButtonPart, rect_RadioPart.height), ButtonText);
    if (pButton_Part)
        pRadio_Part = AddPartN(Rectangle(0, 0, rect_RadioPart.width, rect_RadioPart.height), String());
    return r;
}

// A new button added to the panel, or null with the failure logged and kept in r.
Button* iRadioButton::AddPartN(const Rectangle& Bounds, const String& Text)
{
    auto part = std::make_unique<Button>();
    r = part->Construct(Bounds, Text);
    if (!IsFailed(r))
        r = AddControl(*part);
    if (IsFailed(r))
    {
        AppLogException("%s", GetErrorMessage(r));
        return nullptr;
    }
    // The panel holds the button after AddControl, so the unique_ptr gives it up; on failure it
    // deletes the button instead.
    return part.release();
}

void iRadioButton::Add_ActionListener_And_ActionID(const IActionEventListener& Listener,
                                                   const int ID_RadioPart, const int ID_ButtonPart)
{
    if (pRadio_Part && ID_RadioPart != 0)
    {
        pRadio_Part->AddActionEventListener(Listener);
        pRadio_Part->SetActionId(ID_RadioPart);
    }
    if (pButton_Part && ID_ButtonPart != 0)
    {
        pButton_Part->AddActionEventListener(Listener);
        pButton_Part->SetActionId(ID_ButtonPart);
    }
}
