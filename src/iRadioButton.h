#pragma once

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

// A radio mark with a labelled button beside it, each reporting its own action.
class iRadioButton : public Osp::Ui::Controls::Panel
{
public:
    enum MARK_STYLE
    {
        MARK_STYLE_CIRCLE = 0,
        MARK_STYLE_BOX = 1,
        MARK_STYLE_RIGHT = 2
    };

    iRadioButton() = default;
    iRadioButton(const iRadioButton&) = delete;
    iRadioButton& operator=(const iRadioButton&) = delete;

    // Makes the panel at rect_RadioPart's place, as high as it and width_ButtonPart wider: the
    // radio part at its left (rect_RadioPart's size, no text), the button part with ButtonText to
    // its right. MS is not used.
    result Create(const Osp::Graphics::Rectangle rect_RadioPart, const int width_ButtonPart,
                  Osp::Base::String ButtonText, MARK_STYLE MS);
    // Registers Listener and sets the action ID on each part whose ID is not 0.
    void Add_ActionListener_And_ActionID(const Osp::Ui::IActionEventListener& Listener,
                                         const int ID_RadioPart, const int ID_ButtonPart);

    Osp::Graphics::Canvas* pCanvas = nullptr;
    Osp::Graphics::Canvas* pCanvasBuffer = nullptr;
    result r = E_SUCCESS;
    Osp::Ui::Controls::Button* pButton_Part = nullptr;
    Osp::Ui::Controls::Button* pRadio_Part = nullptr;

private:
    Osp::Ui::Controls::Button* AddPartN(const Osp::Graphics::Rectangle& Bounds,
                                        const Osp::Base::String& Text);
};
