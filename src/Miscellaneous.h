/*
 * Declares a helper that holds at most one popup and one context menu at a time and is itself the
 * listener for the controls it can handle alone. Results come back through public fields: a screen
 * passes its own listener and action ids, and when its Save action arrives it reads
 * NumberOnNumberPad or CurrentColor, or calls Get_CheckedIndicesN. It then closes the popup
 * itself, since only the Cancel button of the list popups does so here. The file functions are
 * static and use none of this state.
 */
#pragma once

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>
#include <osp/UiControlsInput.h>
#include <osp/UiControlsMenus.h>

// Shows the screens' popups, message boxes, context menus and number pad, and reads and writes whole files.
class Miscellaneous : public Osp::Ui::IColorChangeEventListener,
                      public Osp::Ui::IActionEventListener,
                      public Osp::Ui::ICharacterEventListener
{
public:
    // Action of the Cancel button of the list popups.
    static constexpr int ID_LIST_POPUP_CANCEL = 200;

    Miscellaneous();
    ~Miscellaneous() override;
    // Copying is ruled out because the class holds raw pointers: the destructor of each copy would
    // delete the same context menu.
    Miscellaneous(const Miscellaneous&) = delete;
    Miscellaneous& operator=(const Miscellaneous&) = delete;

    // Replaces the held popup by an empty one of size D; "" on success, else the platform's error text.
    Osp::Base::String Create_Popup(Osp::Graphics::Dimension D, Osp::Base::String PopupTitle);
    void Show_Popup_Only(Osp::Base::String PopupTitleText, Osp::Base::String Message);
    void HideAndDelete_Popup();
    // Keeps the popup and its contents, so a number pad hidden this way is reused at its next
    // showing.
    void HideOnly();

    // Waits for the answer or the time-out; the modal result, 0 when the box could not be shown.
    int ShowMessageBox(const Osp::Base::String& TitleText, const Osp::Base::String& MessageDetails,
                       Osp::Ui::Controls::MessageBoxStyle MS, bool ShouldWait, unsigned long TimeOut);

    // Replaces the menu shown before; the new one is held until the next call or the destructor.
    void Show_ContextMenu(Osp::Graphics::Point P, Osp::Base::String* ArrayOfText, int* ArrayOfID,
                          int NoOfItems, Osp::Ui::Controls::ContextMenuStyle Style,
                          Osp::Ui::IActionEventListener& L);

    void Show_Popup_With_ColorPicker(Osp::Base::String PopupTitleText, Osp::Graphics::Color ColorToSet,
                                     Osp::Ui::IActionEventListener& Listener, int ID_Save, int ID_Cancel);

    // MinNumber and MaxNumber are inclusive, and NaN for either means no limit on that side.
    // IsDecimal false blocks only the point key.
    void Show_Popup_With_NumberPad(const Osp::Base::String TitleText, const Osp::Base::String ValueToSet,
                                   const int SaveButtonID, const int CancelButtonID,
                                   const Osp::Ui::IActionEventListener& L, double MinNumber, double MaxNumber,
                                   bool IsDecimal);
    // Call it before showing a kept pad again with another listener, because each showing adds one
    // to Save and Cancel.
    void RemoveNumberpadActioneventListener(const Osp::Ui::IActionEventListener& L);

    void Show_PopUp_With_List(Osp::Graphics::Dimension D, Osp::Base::String TextTitle,
                              Osp::Base::Collection::ArrayListT<Osp::Base::String>* ListItemText,
                              Osp::Base::Collection::ArrayListT<int>* ListItemID,
                              const Osp::Ui::IItemEventListener& Listener, int ScrollToIndex);
    void Show_PopUp_With_ListOfTypeChecked(Osp::Graphics::Dimension D, Osp::Base::String TextTitle,
                                           Osp::Base::Collection::ArrayListT<Osp::Base::String>* ListItemText,
                                           Osp::Base::Collection::ArrayListT<int>* ListItemID,
                                           const Osp::Ui::IActionEventListener& Listener, int ScrollToIndex,
                                           const int ID_Button_Save);
    // A new list of the checked rows of the check-mark list popup; null when nothing is checked.
    Osp::Base::Collection::ArrayListT<int>* Get_CheckedIndicesN();

    Osp::Graphics::Dimension Get_TextDimensionInPixel(Osp::Base::String Text, Osp::Graphics::Font* F);

    // The _1 functions carry raw bytes and the _2 functions text. Each logs a failure with the
    // path and also returns it.
    static result Get_DataFromFile_1(Osp::Base::String FilePath, Osp::Base::ByteBuffer& cc);
    static result Get_DataFromFile_2(Osp::Base::String FilePath, Osp::Base::String* Data);
    static result Set_DataIntoFile_1(Osp::Base::String FilePath, Osp::Base::ByteBuffer* bb,
                                     Osp::Base::String FileOpeningMode);
    static result Set_DataIntoFile_2(Osp::Base::String FilePath, Osp::Base::String* Data,
                                     Osp::Base::String FileOpeningMode);

    void OnColorChanged(const Osp::Ui::Control& source, const Osp::Graphics::Color& color) override;
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;
    // The desktop keyboard on the number pad: digits, point or comma, minus, E, Backspace, Enter.
    void OnCharacterTyped(const Osp::Ui::Control& source, mchar character) override;

    // Follows the accepted text of the pad, except that a newly added E+0 appears here only after
    // the next accepted key.
    Osp::Base::String NumberOnNumberPad;
    // Written by each colour change and not by showing the picker, so it can still hold an earlier
    // colour.
    Osp::Graphics::Color CurrentColor;
    // Outcome of the latest platform call that recorded one; the static file functions return
    // theirs instead.
    result r = E_SUCCESS;
    // Null whenever no popup is held, which the methods test before using it.
    Osp::Ui::Controls::Popup* pPopup = nullptr;
    Osp::Ui::Controls::ContextMenu* pContextMenu = nullptr;
    double MaxAcceptedNumber_InNumberPad = 0;
    double MinAcceptedNumber_InNumberPad = 0;
    bool IsDecimal_InNumberPad = false;

private:
    Osp::Ui::Controls::Label* NumberPadDisplay() const;
    bool IsInNumberPadRange(const Osp::Base::String& S) const;
    // Does not check the range; the caller does so first where it matters.
    void AcceptOnNumberPad(Osp::Ui::Controls::Label& Display, const Osp::Base::String& S, bool KeepNumber);
    void OnNumberPadDigit(const Osp::Ui::Control& source);
    void OnNumberPadPoint();
    void OnNumberPadExponent();
    void OnNumberPadSign();
    void OnNumberPadDelete();
    void DeleteContextMenu();
    Osp::Ui::Controls::Button* AddPopupButton(const Osp::Graphics::Rectangle& R,
                                              const Osp::Base::String& Text, int ActionID,
                                              const Osp::Ui::IActionEventListener& Listener);
    Osp::Ui::Controls::List* AddPopupList(Osp::Graphics::Dimension D, Osp::Ui::Controls::ListStyle Style,
                                          Osp::Base::Collection::ArrayListT<Osp::Base::String>* ListItemText,
                                          Osp::Base::Collection::ArrayListT<int>* ListItemID,
                                          int ScrollToIndex);
};
