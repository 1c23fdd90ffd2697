#pragma once

#include <osp/Base.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

#include <algorithm>

namespace Orvane
{

// The index among the container's children of the first button reporting the action id; -1 for none.
int Get_IndexOfButton(const Osp::Ui::Container& container, int ActionID);

// The lookups of a panel of buttons: by action id, by name and by the index of an action id.
template <typename PanelBase> class ButtonLookup : public PanelBase
{
public:
    // The buttons a panel makes room for when it is created.
    static constexpr int RESERVED_BUTTONS = 10;

    Osp::Ui::Controls::Button* Get_Button(int ButtonID) const
    {
        int i = Get_IndexOfButton(*this, ButtonID);
        return i < 0 ? nullptr : dynamic_cast<Osp::Ui::Controls::Button*>(this->GetControl(i));
    }
    Osp::Ui::Controls::Button* Get_Button(const Osp::Base::String& ButtonName) const
    {
        return dynamic_cast<Osp::Ui::Controls::Button*>(this->GetControl(ButtonName, false));
    }
    // 0 when no button has the id, the same as for the first button.
    int Get_ButtonIndex_From_ClickedEventID(int ClickedEventID) const
    {
        return std::max(Get_IndexOfButton(*this, ClickedEventID), 0);
    }
};

} // namespace Orvane
