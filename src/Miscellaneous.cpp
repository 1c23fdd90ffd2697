/*
 * Fills the single popup held in pPopup with a message, a list, a colour picker or a number pad.
 * The first three go through Create_Popup, which discards a held popup, while the number pad loads
 * a resource and reuses a popup already held. A pad key travels through OnActionPerformed to a
 * handler that works out the new text; except after a deletion, that text must pass the range
 * check before AcceptOnNumberPad shows it. Typed characters become presses of the same buttons and
 * so take the same path. The file functions need no popup and share UseFile.
 */
#include "Miscellaneous.h"

#include <osp/Io.h>

#include <memory>
#include <string>

using namespace Osp::Base;
using namespace Osp::Base::Collection;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace
{

// Number pad keys: the digits are 0 to 9.
constexpr int ID_NUMBERPAD_POINT = 10;
// The ids from 10 up follow the digits, so OnActionPerformed can recognise a digit by the range 0
// to 9 alone.
constexpr int ID_NUMBERPAD_SIGN = 11;
constexpr int ID_NUMBERPAD_E = 12;
constexpr int ID_NUMBERPAD_CLEAR = 13;

// A control of the number pad resource and the action it reports.
struct NumberPadKey
{
    const char* name;
    int actionId;
};

// Save and Cancel are left out because they report to the caller's listener under the caller's
// ids; the keys listed here report to this object.
constexpr NumberPadKey NUMBERPAD_KEYS[] = {
    {"IDC_BUTTON_0", 0},
    {"IDC_BUTTON_1", 1},
    {"IDC_BUTTON_2", 2},
    {"IDC_BUTTON_3", 3},
    {"IDC_BUTTON_4", 4},
    {"IDC_BUTTON_5", 5},
    {"IDC_BUTTON_6", 6},
    {"IDC_BUTTON_7", 7},
    {"IDC_BUTTON_8", 8},
    {"IDC_BUTTON_9", 9},
    {"IDC_BUTTON_Point", ID_NUMBERPAD_POINT},
    {"IDC_BUTTON_Sign", ID_NUMBERPAD_SIGN},
    {"IDC_BUTTON_E", ID_NUMBERPAD_E},
    {"IDC_BUTTON_Clear", ID_NUMBERPAD_CLEAR},
};

// A keyboard character and the number pad key it presses.
struct NumberPadCharacter
{
    mchar character;
    const char* name;
};

// Comma and point press the same key, and either line-end character presses Save. Digits are
// missing because OnCharacterTyped builds their button names itself.
constexpr NumberPadCharacter NUMBERPAD_CHARACTERS[] = {
    {u'.', "IDC_BUTTON_Point"}, {u',', "IDC_BUTTON_Point"}, {u'-', "IDC_BUTTON_Sign"},
    {u'e', "IDC_BUTTON_E"},     {u'E', "IDC_BUTTON_E"},     {u'\b', "IDC_BUTTON_Clear"},
    {u'\n', "IDC_BUTTON_Save"}, {u'\r', "IDC_BUTTON_Save"},
};

const char* const NUMBERPAD_RESOURCE = "IDP_POPUP_With_NumberPad";
const char* const NUMBERPAD_DISPLAY = "IDC_LABEL1";
const char* const NUMBERPAD_SAVE = "IDC_BUTTON_Save";
const char* const NUMBERPAD_CANCEL = "IDC_BUTTON_Cancel";

// The list takes the popup's height less 200 and the buttons start one gap below it: in a popup
// 800 high the list ends at 600 and the buttons span 620 to 710.
constexpr int LIST_ROW_HEIGHT = 90;
constexpr int LIST_BUTTON_HEIGHT = 90;
constexpr int LIST_BUTTON_GAP = 20;

// Gives null both for a name the container lacks and for a control that is not a button, so
// callers test the result before using it.
Button* ButtonNamed(const Container& container, const char* name)
{
    return dynamic_cast<Button*>(container.GetControl(name));
}

// Replaces the first occurrence of one text by another.
String ReplacedOnce(const String& S, const String& Original, const String& Replacement)
{
    // A failed search means the text does not occur, and S then comes back unchanged.
    int index = -1;
    if (IsFailed(S.IndexOf(Original, 0, index)))
        return S;
    String out(S);
    out.Remove(index, Original.GetLength());
    out.Insert(Replacement, index);
    return out;
}

// The text must hold at least count characters; the callers make sure of it by testing the ending
// or for emptiness first.
String WithoutLast(const String& S, int count)
{
    String out(S);
    out.Remove(out.GetLength() - count, count);
    return out;
}

// Hands r back unchanged, so a caller can log and return in one statement.
result LogFailure(result r, const String& FilePath)
{
    if (IsFailed(r))
        AppLogException("%s: %s", FilePath.ToUtf8().c_str(), GetErrorMessage(r));
    return r;
}

// Opens the file in the mode, hands it to use and closes it; the first failure (a written file
// that cannot be put in place included) is logged and returned.
template <typename Use> result UseFile(const String& FilePath, const String& Mode, Use use)
{
    Osp::Io::File file;
    result status = file.Construct(FilePath, Mode);
    if (!IsFailed(status))
        status = use(file);
    // Close runs even if opening or use failed, but its result counts only when both succeeded. A
    // write that goes well and then fails on closing is therefore still reported as a failure.
    result closed = file.Close();
    return LogFailure(IsFailed(status) ? status : closed, FilePath);
}

} // namespace

Miscellaneous::Miscellaneous() = default;

Miscellaneous::~Miscellaneous()
{
    DeleteContextMenu();
}

// ---- popups ---------------------------------------------------------------------------------------

String Miscellaneous::Create_Popup(Dimension D, String PopupTitle)
{
    if (pPopup)
        HideAndDelete_Popup();
    // The new popup stays in the unique_ptr until its title is set, so a failure on the way frees
    // it and leaves pPopup null.
    auto popup = std::make_unique<Popup>();
    r = popup->Construct(!PopupTitle.IsEmpty(), D);
    if (!IsFailed(r))
        r = popup->SetTitleText(PopupTitle);
    if (IsFailed(r))
    {
        AppLogException("%s", GetErrorMessage(r));
        return GetErrorMessage(r);
    }
    pPopup = popup.release();
    return "";
}

void Miscellaneous::Show_Popup_Only(String PopupTitleText, String Message)
{
    if (!Create_Popup(Dimension(400, 100), PopupTitleText).IsEmpty())
        return;
    // With no message the popup is shown without a label.
    if (!Message.IsEmpty())
    {
        auto* label = new Label;
        label->Construct(Rectangle(0, 0, 400, 100), Message);
        label->SetTextVerticalAlignment(ALIGNMENT_MIDDLE);
        pPopup->AddControl(*label);
    }
    pPopup->SetShowState(true);
    pPopup->Show();
}

void Miscellaneous::HideOnly()
{
    if (!pPopup)
        return;
    pPopup->SetShowState(false);
    pPopup->Show();
}

void Miscellaneous::HideAndDelete_Popup()
{
    // Without a popup this does nothing, so it may be called repeatedly. Clearing the pointer
    // afterwards is what lets the other methods see that no popup is left.
    if (!pPopup)
        return;
    HideOnly();
    delete pPopup;
    pPopup = nullptr;
}

// Needs a popup in pPopup, so callers first check that Create_Popup succeeded.
Button* Miscellaneous::AddPopupButton(const Rectangle& R, const String& Text, int ActionID,
                                      const IActionEventListener& Listener)
{
    auto* button = new Button;
    button->Construct(R, Text);
    button->SetActionId(ActionID);
    button->AddActionEventListener(Listener);
    pPopup->AddControl(*button);
    return button;
}

// ---- message box and context menu -----------------------------------------------------------------

int Miscellaneous::ShowMessageBox(const String& TitleText, const String& MessageDetails, MessageBoxStyle MS,
                                  bool, unsigned long TimeOut)
{
    MessageBox box;
    // Stays 0 if the box cannot be constructed. The unnamed flag in the signature has no effect:
    // the call waits either way.
    int modalResult = 0;
    r = box.Construct(TitleText, MessageDetails, MS, TimeOut);
    if (!IsFailed(r))
        r = box.ShowAndWait(modalResult);
    if (IsFailed(r))
        AppLogException("%s", GetErrorMessage(r));
    return modalResult;
}

// Used by the destructor, before a new menu is built and after a failed construction; it does
// nothing when no menu is held.
void Miscellaneous::DeleteContextMenu()
{
    if (!pContextMenu)
        return;
    pContextMenu->RemoveAllItems();
    delete pContextMenu;
    pContextMenu = nullptr;
}

void Miscellaneous::Show_ContextMenu(Point P, String* ArrayOfText, int* ArrayOfID, int NoOfItems,
                                     ContextMenuStyle Style, IActionEventListener& L)
{
    DeleteContextMenu();
    pContextMenu = new ContextMenu;
    r = pContextMenu->Construct(P, Style);
    if (IsFailed(r))
    {
        AppLogException("%s", GetErrorMessage(r));
        DeleteContextMenu();
        return;
    }
    // The two arrays run in parallel and must each hold NoOfItems entries. If either is null the
    // menu gets no items.
    if (ArrayOfText && ArrayOfID)
        for (int i = 0; i < NoOfItems && !IsFailed(r); ++i)
            r = pContextMenu->AddItem(ArrayOfText[i], ArrayOfID[i]);
    // A failed item ends the loop and is logged, but the menu is still shown with the items added
    // before it.
    if (IsFailed(r))
        AppLogException("%s", GetErrorMessage(r));
    pContextMenu->AddActionEventListener(L);
    pContextMenu->SetShowState(true);
    pContextMenu->Show();
}

// ---- colour picker --------------------------------------------------------------------------------

void Miscellaneous::Show_Popup_With_ColorPicker(String PopupTitleText, Color ColorToSet,
                                                IActionEventListener& Listener, int ID_Save, int ID_Cancel)
{
    if (!Create_Popup(Dimension(480, 600), PopupTitleText).IsEmpty())
        return;
    auto* sample = new Label;
    sample->Construct(Rectangle(0, 30, pPopup->GetWidth(), 50), "");
    // OnColorChanged finds the sample label by this name, so the two must stay the same.
    sample->SetName("L1");
    sample->SetBackgroundColor(ColorToSet);
    pPopup->AddControl(*sample);

    auto* picker = new ColorPicker;
    picker->Construct(Point(0, 100));
    picker->SetName("CP1");
    picker->AddColorChangeEventListener(*this);
    // An all-zero colour is not passed on and the picker keeps its own starting colour, though the
    // sample label above is still painted with it.
    if (ColorToSet != Color(0, 0, 0, 0))
        picker->SetColor(ColorToSet);
    pPopup->AddControl(*picker);

    // The picker is given only a position, so the button row is placed from its resulting height:
    // one 300 high at y 100 puts the buttons at 410.
    int buttonsTop = picker->GetY() + picker->GetHeight() + 10;
    AddPopupButton(Rectangle(270, buttonsTop, 200, 100), "Save", ID_Save, Listener);
    AddPopupButton(Rectangle(0, buttonsTop, 200, 100), "Cancel", ID_Cancel, Listener);
    pPopup->SetShowState(true);
    pPopup->Show();
}

void Miscellaneous::OnColorChanged(const Control& source, const Color& color)
{
    // The colour is recorded before the popup test, so it is kept even when the source is not
    // inside the held popup.
    CurrentColor = color;
    if (!pPopup || !pPopup->IsAncestorOf(source))
        return;
    if (Control* sample = pPopup->GetControl("L1"))
    {
        sample->SetBackgroundColor(color);
        sample->RequestRedraw();
    }
}

// ---- list popups ----------------------------------------------------------------------------------

List* Miscellaneous::AddPopupList(Dimension D, ListStyle Style, ArrayListT<String>* ListItemText,
                                  ArrayListT<int>* ListItemID, int ScrollToIndex)
{
    auto* list = new List;
    list->Construct(Rectangle(0, 0, D.width, D.height - 200), Style, LIST_ITEM_SINGLE_TEXT, LIST_ROW_HEIGHT,
                    0, D.width, -1);
    // The id list alone decides how many rows there are: a null one gives an empty list, while a
    // null text list gives rows with empty text.
    int count = ListItemID ? ListItemID->GetCount() : 0;
    for (int i = 0; i < count; ++i)
    {
        int itemID = 0;
        String text;
        ListItemID->GetAt(i, itemID);
        if (ListItemText)
            ListItemText->GetAt(i, text);
        list->AddItem(&text, nullptr, nullptr, nullptr, itemID);
    }
    pPopup->AddControl(*list);
    // An index outside the rows, such as -1, leaves the list unscrolled.
    if (ScrollToIndex >= 0 && ScrollToIndex < list->GetItemCount())
        list->ScrollToTop(ScrollToIndex);
    return list;
}

void Miscellaneous::Show_PopUp_With_List(Dimension D, String TextTitle, ArrayListT<String>* ListItemText,
                                         ArrayListT<int>* ListItemID, const IItemEventListener& Listener,
                                         int ScrollToIndex)
{
    if (!Create_Popup(D, TextTitle).IsEmpty())
        return;
    List* list = AddPopupList(D, LIST_STYLE_NORMAL, ListItemText, ListItemID, ScrollToIndex);
    list->AddItemEventListener(Listener);
    int buttonsTop = list->GetY() + list->GetHeight() + LIST_BUTTON_GAP;
    // Cancel reports to this object, whose OnActionPerformed deletes the popup; Listener hears
    // only of the list's item events.
    AddPopupButton(Rectangle(D.width / 2 - 100, buttonsTop, 200, LIST_BUTTON_HEIGHT), "Cancel",
                   ID_LIST_POPUP_CANCEL, *this);
    pPopup->SetShowState(true);
    pPopup->Show();
}

void Miscellaneous::Show_PopUp_With_ListOfTypeChecked(Dimension D, String TextTitle,
                                                      ArrayListT<String>* ListItemText,
                                                      ArrayListT<int>* ListItemID,
                                                      const IActionEventListener& Listener, int ScrollToIndex,
                                                      const int ID_Button_Save)
{
    if (!Create_Popup(D, TextTitle).IsEmpty())
        return;
    List* list = AddPopupList(D, LIST_STYLE_MARK, ListItemText, ListItemID, ScrollToIndex);
    // Get_CheckedIndicesN looks the list up by this name.
    list->SetName("List");
    int buttonsTop = list->GetY() + list->GetHeight() + LIST_BUTTON_GAP;
    AddPopupButton(Rectangle(D.width / 2 - 180, buttonsTop, 150, LIST_BUTTON_HEIGHT), "Cancel",
                   ID_LIST_POPUP_CANCEL, *this);
    // Only OK reaches the caller's listener. The popup stays open at that point, so the listener
    // can still read the checked rows before deleting it.
    AddPopupButton(Rectangle(D.width / 2 - 20, buttonsTop, 150, LIST_BUTTON_HEIGHT), "OK", ID_Button_Save,
                   Listener);
    pPopup->SetShowState(true);
    pPopup->Show();
}

// Returns row positions, not item ids: with rows 0 and 2 checked the list holds 0 and 2. It must
// be called while the popup still exists.
ArrayListT<int>* Miscellaneous::Get_CheckedIndicesN()
{
    auto* list = pPopup ? dynamic_cast<List*>(pPopup->GetControl("List")) : nullptr;
    if (!list)
        return nullptr;
    auto indices = std::make_unique<ArrayListT<int>>();
    indices->Construct();
    for (int i = 0; i < list->GetItemCount(); ++i)
        if (list->IsItemChecked(i))
            indices->Add(i);
    if (indices->GetCount() == 0)
        return nullptr;
    return indices.release();
}

// ---- number pad -----------------------------------------------------------------------------------

void Miscellaneous::Show_Popup_With_NumberPad(const String TitleText, const String ValueToSet,
                                              const int SaveButtonID, const int CancelButtonID,
                                              const IActionEventListener& L, double MinNumber,
                                              double MaxNumber, bool IsDecimal)
{
    // Loading the resource and registering this object on the keys happen only when no popup is
    // held, so showing a hidden pad again does not register them twice.
    if (!pPopup)
    {
        auto popup = std::make_unique<Popup>();
        r = popup->Construct(String(NUMBERPAD_RESOURCE));
        if (IsFailed(r))
        {
            AppLogException("%s: %s", NUMBERPAD_RESOURCE, GetErrorMessage(r));
            return;
        }
        pPopup = popup.release();
        pPopup->AddCharacterEventListener(*this);
        if (Label* display = NumberPadDisplay())
            display->SetTextHorizontalAlignment(ALIGNMENT_RIGHT);
        for (const NumberPadKey& key : NUMBERPAD_KEYS)
            if (Button* button = ButtonNamed(*pPopup, key.name))
            {
                button->SetActionId(key.actionId);
                button->AddActionEventListener(*this);
            }
    }
    // Cancel and Save are set up on each showing, since the ids and the listener can differ from
    // call to call.
    if (Button* cancel = ButtonNamed(*pPopup, NUMBERPAD_CANCEL))
    {
        cancel->SetActionId(CancelButtonID);
        cancel->AddActionEventListener(L);
    }
    if (Button* save = ButtonNamed(*pPopup, NUMBERPAD_SAVE))
    {
        save->SetActionId(SaveButtonID);
        save->AddActionEventListener(L);
    }
    if (Label* display = NumberPadDisplay())
    {
        // The starting value is shown without a range check, and NumberOnNumberPad is read back
        // from the label so that both agree.
        display->SetText(ValueToSet);
        NumberOnNumberPad = display->GetText();
    }
    MaxAcceptedNumber_InNumberPad = MaxNumber;
    MinAcceptedNumber_InNumberPad = MinNumber;
    IsDecimal_InNumberPad = IsDecimal;
    pPopup->SetTitleText(TitleText);
    pPopup->SetShowState(true);
    pPopup->RequestRedraw();
    pPopup->Show();
}

// Takes L off Cancel and Save, the two buttons Show_Popup_With_NumberPad registers it on; the
// pad's other keys keep reporting to this object.
void Miscellaneous::RemoveNumberpadActioneventListener(const IActionEventListener& L)
{
    if (!pPopup)
        return;
    for (const char* name : {NUMBERPAD_CANCEL, NUMBERPAD_SAVE})
        if (Button* button = ButtonNamed(*pPopup, name))
            button->RemoveActionEventListener(L);
}

// Null when no popup is held or it has no such label; the key handlers then do nothing.
Label* Miscellaneous::NumberPadDisplay() const
{
    return pPopup ? dynamic_cast<Label*>(pPopup->GetControl(NUMBERPAD_DISPLAY)) : nullptr;
}

// A text that is not a number is never in range, so the pad only ever shows numbers.
bool Miscellaneous::IsInNumberPadRange(const String& S) const
{
    // An empty display is allowed, whatever the limits.
    if (S.IsEmpty())
        return true;
    double value = 0;
    if (IsFailed(Double::Parse(S, value)))
        return false;
    // The comparisons are negated so that a NaN limit means no limit, as comparing with NaN is
    // false. With a minimum of NaN and a maximum of 100, -5 passes and 150 does not.
    return !(value > MaxAcceptedNumber_InNumberPad) && !(value < MinAcceptedNumber_InNumberPad);
}

// KeepNumber changes the display but leaves NumberOnNumberPad as it was; the exponent key uses it,
// because appending E+0 does not alter the value.
void Miscellaneous::AcceptOnNumberPad(Label& Display, const String& S, bool KeepNumber)
{
    Display.SetText(S);
    Display.RequestRedraw();
    if (!KeepNumber)
        NumberOnNumberPad = Display.GetText();
}

void Miscellaneous::OnNumberPadDigit(const Control& source)
{
    Label* display = NumberPadDisplay();
    const auto* key = dynamic_cast<const Button*>(&source);
    if (!display || !key)
        return;
    String S = display->GetText();
    // A lone zero after a sign is a placeholder that the digit replaces: 5E+0 followed by 3
    // becomes 5E+3, and -0 followed by 7 becomes -7.
    if (S.EndsWith("+0") || S.EndsWith("-0"))
        S = WithoutLast(S, 1);
    if (S == "0")
        S.Clear();
    // The digit comes from the button's label, not its action id. If the result is out of range
    // the display keeps its text: with a maximum of 100, typing 5 after 10 leaves 10.
    S.Append(key->GetText());
    if (IsInNumberPadRange(S))
        AcceptOnNumberPad(*display, S, false);
}

void Miscellaneous::OnNumberPadPoint()
{
    Label* display = NumberPadDisplay();
    if (!display || !IsDecimal_InNumberPad)
        return;
    String S = display->GetText();
    // A second point is refused, as is one in the exponent. On an empty display the key gives "0."
    // instead of a bare point.
    if (S.Contains(".") || S.Contains("E"))
        return;
    S = S.IsEmpty() ? String("0.") : S + ".";
    if (IsInNumberPadRange(S))
        AcceptOnNumberPad(*display, S, false);
}

void Miscellaneous::OnNumberPadExponent()
{
    Label* display = NumberPadDisplay();
    if (!display)
        return;
    String S = display->GetText();
    double value = 0;
    // An exponent needs a number other than zero in front of it, and only one is allowed.
    if (S.IsEmpty() || S.Contains("E") || IsFailed(Double::Parse(S, value)) || value == 0)
        return;
    S.Append("E+0");
    if (IsInNumberPadRange(S))
        AcceptOnNumberPad(*display, S, true);
}

void Miscellaneous::OnNumberPadSign()
{
    Label* display = NumberPadDisplay();
    if (!display)
        return;
    String S = display->GetText();
    if (S.IsEmpty())
        return;
    // The exponent is tested first, so once there is one the key flips its sign and not the
    // number's: -5E+3 becomes -5E-3. Without an exponent, 5 and -5 alternate.
    if (S.Contains("E+"))
        S = ReplacedOnce(S, "E+", "E-");
    else if (S.Contains("E-"))
        S = ReplacedOnce(S, "E-", "E+");
    else if (S.StartsWith("-", 0))
        S.Remove(0, 1);
    else
        S.Insert(String("-"), 0);
    if (IsInNumberPadRange(S))
        AcceptOnNumberPad(*display, S, false);
}

void Miscellaneous::OnNumberPadDelete()
{
    Label* display = NumberPadDisplay();
    if (!display)
        return;
    String S = display->GetText();
    if (S.IsEmpty())
        return;
    // The word is removed whole, since part of it would not be a number.
    if (S == "Infinity")
        S.Clear();
    else if (S.EndsWith("E+0") || S.EndsWith("E-0"))
        S = WithoutLast(S, 3);
    else
    {
        // An exponent that loses its last digit gets a zero back, so 5E+3 shrinks to 5E+0 and the
        // next deletion leaves 5. A minus sign left alone is cleared too.
        S = WithoutLast(S, 1);
        if (S.EndsWith("E+") || S.EndsWith("E-"))
            S.Append("0");
        else if (S == "-")
            S.Clear();
    }
    // An emptied display falls back to 0 when there is a minimum and stays empty when the minimum
    // is NaN. The result is shown without a range check.
    if (S.IsEmpty() && !Double::IsNaN(MinAcceptedNumber_InNumberPad))
        S = "0";
    AcceptOnNumberPad(*display, S, false);
}

// Serves both the number pad and the Cancel button of the list popups, so their ids must not
// overlap. Other ids are ignored.
void Miscellaneous::OnActionPerformed(const Control& source, int actionId)
{
    if (actionId >= 0 && actionId <= 9)
        OnNumberPadDigit(source);
    else if (actionId == ID_NUMBERPAD_POINT)
        OnNumberPadPoint();
    else if (actionId == ID_NUMBERPAD_SIGN)
        OnNumberPadSign();
    else if (actionId == ID_NUMBERPAD_E)
        OnNumberPadExponent();
    else if (actionId == ID_NUMBERPAD_CLEAR)
        OnNumberPadDelete();
    else if (actionId == ID_LIST_POPUP_CANCEL)
        HideAndDelete_Popup();
}

void Miscellaneous::OnCharacterTyped(const Control&, mchar character)
{
    // The name stays empty for a character without a key, and then no button is looked up.
    std::string name;
    if (character >= u'0' && character <= u'9')
        name = "IDC_BUTTON_" + std::string(1, static_cast<char>(character));
    for (const NumberPadCharacter& key : NUMBERPAD_CHARACTERS)
        if (key.character == character)
            name = key.name;
    Button* button = pPopup && !name.empty() ? ButtonNamed(*pPopup, name.c_str()) : nullptr;
    if (!button || !button->IsVisible())
        return;
    // Pressing the button on the screen instead of calling a handler also reaches the caller's
    // listener on Save. The centre is worked out beforehand, so the button is not touched again
    // after the press, which may lead to the popup being deleted.
    Rectangle onScreen = GetScreenBoundsOf(*button);
    Point centre(onScreen.x + onScreen.width / 2, onScreen.y + onScreen.height / 2);
    PressScreenAt(centre);
    ReleaseScreenAt(centre);
}

// ---- text and files -------------------------------------------------------------------------------

Dimension Miscellaneous::Get_TextDimensionInPixel(String Text, Font* F)
{
    // Without a font the size is 0 by 0 and r keeps its earlier value.
    Dimension D(0, 0);
    if (F)
        r = F->GetTextExtent(Text, Text.GetLength(), D);
    return D;
}

result Miscellaneous::Get_DataFromFile_1(String FilePath, ByteBuffer& cc)
{
    return UseFile(FilePath, "r+", [&](Osp::Io::File& file) { return file.Read(cc); });
}

result Miscellaneous::Get_DataFromFile_2(String FilePath, String* Data)
{
    // A null target is logged and refused before the file is opened.
    if (!Data)
        return LogFailure(E_INVALID_ARG, FilePath);
    return UseFile(FilePath, "r", [&](Osp::Io::File& file) { return file.Read(*Data); });
}

result Miscellaneous::Set_DataIntoFile_1(String FilePath, ByteBuffer* bb, String FileOpeningMode)
{
    if (!bb)
        return LogFailure(E_INVALID_ARG, FilePath);
    return UseFile(FilePath, FileOpeningMode, [&](Osp::Io::File& file) { return file.Write(*bb); });
}

result Miscellaneous::Set_DataIntoFile_2(String FilePath, String* Data, String FileOpeningMode)
{
    if (!Data)
        return LogFailure(E_INVALID_ARG, FilePath);
    return UseFile(FilePath, FileOpeningMode, [&](Osp::Io::File& file) { return file.Write(*Data); });
}
