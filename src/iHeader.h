/*
 * Declares the title bar as a panel that is its own listener, for touches on its label and for the
 * buttons and list of its menu. Create must succeed before the bar can react, since the touch
 * handlers do nothing without the label. The popup exists only while the menu is in use, whereas
 * label, colours and pictures last between openings.
 */
#pragma once

#include "Miscellaneous.h"
#include "iTouchHandler.h"

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

// The title bar of a screen whose right-hand end opens the application menu.
class iHeader : public Osp::Ui::Controls::Panel,
                public Osp::Ui::IActionEventListener,
                public Osp::Ui::IItemEventListener,
                public iTouchHandler
{
public:
    // Menu actions and list items.
    enum MenuID
    {
        // Numbering runs on to 104 for Cancel. These ids arrive in OnActionPerformed, the 200s in
        // OnItemStateChanged.
        ID_MENU_ABOUT = 101,
        ID_MENU_HELP,
        ID_MENU_EXIT,
        ID_MENU_CANCEL,
        ID_ITEM_SETTINGS = 200,
        ID_ITEM_SCIENTIFIC_CALCULATOR = 201,
        ID_ITEM_GRAPH_CALCULATOR = 204
    };
    // Width of the bar's right-hand end that acts as the menu button.
    static constexpr int MENU_AREA_WIDTH = 140;

    iHeader();
    ~iHeader() override;
    iHeader(const iHeader&) = delete;
    iHeader& operator=(const iHeader&) = delete;

    result Create(int Height, Osp::Base::String Text);
    void Set_Text(Osp::Base::String Text);
    void Set_BackGroungImage(Osp::Base::String NormalImagePath, Osp::Base::String PressedImagePath);
    void Set_BackGroungColor(Osp::Graphics::Color NormalColor, Osp::Graphics::Color PressedColor);
    result SetDimension(Osp::Graphics::Dimension D);
    void OpenMenu();
    void CloseMenu();

    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;
    void OnItemStateChanged(const Osp::Ui::Control& source, int index, int itemId,
                            Osp::Ui::ItemStatus status) override;
    void OnTouchPressed(const TouchSource&, const TouchPosition&, const TouchInfo&) override;
    void OnTouchReleased(const TouchSource&, const TouchPosition&, const TouchInfo&) override;
    void OnTouchMoved(const TouchSource&, const TouchPosition&, const TouchInfo&) override;

    // Shared by Create, SetDimension and the menu building, so it holds just the latest of their
    // results.
    result r = E_SUCCESS;
    Miscellaneous M;
    // Owned; null while no menu exists.
    Osp::Ui::Controls::Popup* pPopup = nullptr;
    // Null until Create succeeds, then a child of this panel, so it is not deleted separately.
    Osp::Ui::Controls::Label* plbl = nullptr;
    Osp::Graphics::Color NormalColor_OfBackground;
    Osp::Graphics::Color PressedColor_OfBackground;
    Osp::Graphics::Color NormalColor_OfText;
    Osp::Graphics::Color PressedColor_OfText;
    // Both pictures are owned, and either can be null, in which case the colours above are used.
    Osp::Graphics::Bitmap* pNormalBitmap = nullptr;
    Osp::Graphics::Bitmap* pPressedBitmap = nullptr;

private:
    // Both looks use plbl unchecked, so callers test it first.
    void Show_IdleLook();
    void Show_PressedLook();
    void Delete_Bitmaps();
    void Delete_Menu();
    void Open_About();
    void Open_Help();
    void Ask_Exit();
    Osp::Ui::Controls::Form* Get_ParentForm() const;
    bool Is_OnCalculatorScreen() const;
    Osp::Ui::Controls::List* Create_MenuListN();
};
