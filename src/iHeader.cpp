/*
 * Builds the title bar, gives it touch feedback and runs the popup menu behind its right-hand end.
 * Create makes the panel and its label, which must exist before touches have an effect. A press in
 * the menu area changes the look and sets a flag, a move cancels it, and a release with the flag
 * still set opens the menu. OpenMenu assembles a fresh popup, with an extra list on the calculator
 * screen. Its buttons come back through OnActionPerformed, which opens forms, asks about exit or
 * closes the menu, and its list through OnItemStateChanged, which sends a request to the
 * application.
 */
#include "iHeader.h"

#include "ApplicationRequests.h"
#include "ButtonArray.h"
#include "Form_About.h"
#include "Form_Help.h"
#include "SpeedUP_Functions.h"

#include <osp/App.h>
#include <osp/UiControlsInput.h>

#include <iterator>
#include <memory>

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace
{

const char* const HEADER_NORMAL_IMAGE = "/Res/480x800/HeaderImage/Header_Normal.png";
const char* const HEADER_PRESSED_IMAGE = "/Res/480x800/HeaderImage/Header_Focussed.png";
const char* const MENU_BUTTON_NORMAL_IMAGE = "/Res/480x800/MenuImages/Button2.png";
const char* const MENU_BUTTON_PRESSED_IMAGE = "/Res/480x800/MenuImages/Button3.png";
const char* const MENU_ITEM_NORMAL_IMAGE = "/Res/Bitmap/ItemImage_Normal.png";
const char* const MENU_ITEM_FOCUSED_IMAGE = "/Res/Bitmap/ItemImage_Focused.png";
const char* const CALCULATOR_FORM_NAME = "IDF_FORM1";

constexpr int TITLE_TEXT_SIZE = 35;
constexpr int MENU_WIDTH = 430;
constexpr int MENU_CALCULATOR_HEIGHT = 555;
// The list ends at 134 + 270 = 404, so Cancel sits just below it here; without the list it moves
// up to where the list would start.
constexpr int MENU_CANCEL_Y_ON_CALCULATOR = 420;
constexpr int MENU_CANCEL_Y_ELSEWHERE = 134;
constexpr int MENU_BOTTOM_MARGIN = 50;
// Only x, width and height last: OpenMenu replaces the y of 520 in both layouts.
const Rectangle MENU_CANCEL_BOUNDS(77, 520, 250, 95);
const Rectangle MENU_BUTTONS_BOUNDS(0, 0, MENU_WIDTH, 130);
const Rectangle MENU_LIST_BOUNDS(0, 134, MENU_WIDTH, 270);
constexpr int MENU_BUTTON_SIZE = 121;
constexpr int MENU_LIST_ROW_HEIGHT = 90;

// One of the menu's three big buttons.
struct MenuButton
{
    int x;
    const char* text;
    int actionId;
};

constexpr MenuButton MENU_BUTTONS[] = {
    {14, "About", iHeader::ID_MENU_ABOUT},
    {145, "Help", iHeader::ID_MENU_HELP},
    {275, "Exit", iHeader::ID_MENU_EXIT},
};

// One item of the calculator screen's menu list and the request it sends.
struct MenuItem
{
    const char* text;
    int itemId;
    RequestId request;
};

constexpr MenuItem MENU_ITEMS[] = {
    {"Settings", iHeader::ID_ITEM_SETTINGS, ApplicationRequests::RD_Show_FormSettings},
    {"Scientific Calculator", iHeader::ID_ITEM_SCIENTIFIC_CALCULATOR,
     ApplicationRequests::RD_BackTo_ScientificCalculator},
    {"Graph Calculator", iHeader::ID_ITEM_GRAPH_CALCULATOR, ApplicationRequests::RD_BackTo_GraphCalculator},
};

// Set on a press in the menu area of any header; cleared by any move or release.
bool isButtonDown = false;

Frame* AppFrame()
{
    Osp::App::Application* app = Osp::App::Application::GetInstance();
    return app ? app->GetAppFrame() : nullptr;
}

// Shows a form made for the frame as its current one; a form the frame refuses is deleted.
void ShowInFrame(Form* pForm)
{
    // Without a frame the form has nowhere to go, so it is deleted like a refused one. The caller
    // must not use the pointer afterwards.
    Frame* pFrame = AppFrame();
    if (!pFrame || IsFailed(pFrame->AddControl(*pForm)))
    {
        delete pForm;
        return;
    }
    pFrame->SetCurrentForm(*pForm);
    pForm->RequestRedraw();
}

// A one-pixel picture of a colour, which covers a background picture the label can no longer drop.
std::unique_ptr<Bitmap> ColorBitmapN(const Color& color)
{
    const byte rgba[4] = {color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()};
    auto bitmap = std::make_unique<Bitmap>();
    if (IsFailed(bitmap->Construct(rgba, Dimension(1, 1), BITMAP_PIXEL_FORMAT_ARGB8888)))
        return nullptr;
    return bitmap;
}

} // namespace

iHeader::iHeader()
    : NormalColor_OfBackground(Color::COLOR_BLACK), PressedColor_OfBackground(Color::COLOR_GREEN),
      NormalColor_OfText(Color::COLOR_WHITE), PressedColor_OfText(Color::COLOR_WHITE)
{
}

// The popup and the two bitmaps are held by plain pointers, so they are freed here. The label is
// not, as it was added to this panel as a child.
iHeader::~iHeader()
{
    Delete_Menu();
    Delete_Bitmaps();
}

result iHeader::Create(int Height, String Text)
{
    Frame* pFrame = AppFrame();
    // Without a frame the bar is built with width 0 rather than failing.
    int width = pFrame ? pFrame->GetWidth() : 0;
    r = Construct(Rectangle(0, 0, width, Height), GROUP_STYLE_NONE);
    if (IsFailed(r))
        return r;
    auto label = std::make_unique<Label>();
    r = label->Construct(Rectangle(0, 0, width, Height), Text);
    if (IsFailed(r))
        return r;
    label->SetTextHorizontalAlignment(ALIGNMENT_LEFT);
    label->SetTextVerticalAlignment(ALIGNMENT_MIDDLE);
    label->SetTextConfig(TITLE_TEXT_SIZE, LABEL_TEXT_STYLE_ITALIC);
    label->SetTextColor(NormalColor_OfText);
    label->SetBackgroundColor(NormalColor_OfBackground);
    // From here the label belongs to the panel and plbl is just a way to reach it. A failure above
    // leaves plbl null, which the other methods test for.
    plbl = label.release();
    AddControl(*plbl);
    plbl->AddTouchEventListener(*this);
    // Comes after plbl is set, because the normal picture is put on the label only when there is
    // one.
    Set_BackGroungImage(HEADER_NORMAL_IMAGE, HEADER_PRESSED_IMAGE);
    return r;
}

void iHeader::Set_Text(String Text)
{
    if (!plbl)
        return;
    plbl->SetText(Text);
    plbl->RequestRedraw();
}

void iHeader::Delete_Bitmaps()
{
    delete pNormalBitmap;
    pNormalBitmap = nullptr;
    delete pPressedBitmap;
    pPressedBitmap = nullptr;
}

void iHeader::Set_BackGroungImage(String NormalImagePath, String PressedImagePath)
{
    // Both old pictures go first, so an empty path or a failed load leaves that pointer null and
    // the matching look falls back to its colour.
    Delete_Bitmaps();
    Orvane::SpeedUP_Functions loader;
    if (!NormalImagePath.IsEmpty())
    {
        pNormalBitmap = loader.Get_BitmapN(NormalImagePath);
        if (pNormalBitmap && plbl)
            plbl->SetBackgroundBitmap(*pNormalBitmap);
    }
    if (!PressedImagePath.IsEmpty())
        pPressedBitmap = loader.Get_BitmapN(PressedImagePath);
    // Redraws only once the panel itself has a parent. During Create it normally has none yet, so
    // the pictures are set without drawing.
    if (plbl && plbl->GetParent() && plbl->GetParent()->GetParent())
        plbl->RequestRedraw();
}

void iHeader::Set_BackGroungColor(Color NormalColor, Color PressedColor)
{
    // Stored even before Create, which then builds the label with the normal colour.
    NormalColor_OfBackground = NormalColor;
    PressedColor_OfBackground = PressedColor;
    if (!plbl)
        return;
    plbl->SetBackgroundColor(NormalColor);
    plbl->RequestRedraw();
}

result iHeader::SetDimension(Dimension D)
{
    // The panel is resized even when there is no label; the error then reports that only half the
    // work was done.
    SetSize(D);
    if (!plbl)
        return E_INVALID_STATE;
    r = plbl->SetSize(D);
    plbl->RequestRedraw();
    return r;
}

void iHeader::Show_IdleLook()
{
    if (pNormalBitmap)
        plbl->SetBackgroundBitmap(*pNormalBitmap);
    else
    {
        plbl->SetBackgroundColor(NormalColor_OfBackground);
        // If a pressed picture exists, the label may still be showing it, and a background colour
        // alone would stay hidden behind it. The one-pixel cover takes its place.
        if (pPressedBitmap)
            if (auto cover = ColorBitmapN(NormalColor_OfBackground))
                plbl->SetBackgroundBitmap(*cover);
    }
    plbl->SetTextColor(NormalColor_OfText);
}

void iHeader::Show_PressedLook()
{
    if (pPressedBitmap)
        plbl->SetBackgroundBitmap(*pPressedBitmap);
    else
    {
        plbl->SetBackgroundColor(PressedColor_OfBackground);
        // The mirror case of the idle look: the normal picture may still be on the label and has
        // to be covered by the pressed colour.
        if (pNormalBitmap)
            if (auto cover = ColorBitmapN(PressedColor_OfBackground))
                plbl->SetBackgroundBitmap(*cover);
    }
    plbl->SetTextColor(PressedColor_OfText);
}

// ---- touch ----------------------------------------------------------------------------------------

void iHeader::OnTouchPressed(const Control&, const Point& currentPosition, const TouchEventInfo&)
{
    // On a bar 480 wide the menu area starts at x = 340; presses to the left of it change nothing.
    if (!plbl || currentPosition.x < GetWidth() - MENU_AREA_WIDTH)
        return;
    Show_PressedLook();
    plbl->RequestRedraw();
    isButtonDown = true;
}

void iHeader::OnTouchMoved(const Control&, const Point&, const TouchEventInfo&)
{
    // Any movement cancels the press, so a finger that slides does not open the menu on release.
    isButtonDown = false;
    if (!plbl)
        return;
    Show_IdleLook();
    plbl->RequestRedraw();
    plbl->Show();
}

void iHeader::OnTouchReleased(const Control&, const Point&, const TouchEventInfo&)
{
    // The flag is copied and cleared before the early return, so a release cannot leave it set for
    // the next touch, on this header or another.
    bool wasDown = isButtonDown;
    isButtonDown = false;
    if (!wasDown || !plbl)
        return;
    Show_IdleLook();
    plbl->RequestRedraw();
    plbl->Show();
    OpenMenu();
}

// ---- menu -----------------------------------------------------------------------------------------

Form* iHeader::Get_ParentForm() const
{
    // Gives null when the header has no parent or sits in a container other than a form; callers
    // handle that case.
    return dynamic_cast<Form*>(GetParent());
}

bool iHeader::Is_OnCalculatorScreen() const
{
    Form* pForm = Get_ParentForm();
    return pForm && pForm->GetName() == CALCULATOR_FORM_NAME;
}

List* iHeader::Create_MenuListN()
{
    // Held by a unique_ptr until the end, so a failed Construct frees the list. The caller owns
    // the returned list until a popup takes it.
    auto list = std::make_unique<List>();
    r = list->Construct(MENU_LIST_BOUNDS, LIST_STYLE_NORMAL, LIST_ITEM_SINGLE_TEXT, MENU_LIST_ROW_HEIGHT, 0,
                        MENU_WIDTH, -1);
    if (IsFailed(r))
        return nullptr;
    for (const MenuItem& item : MENU_ITEMS)
    {
        String text(item.text);
        list->AddItem(&text, nullptr, nullptr, nullptr, item.itemId);
    }
    Orvane::SpeedUP_Functions loader;
    std::unique_ptr<Bitmap> normal(loader.Get_BitmapN(MENU_ITEM_NORMAL_IMAGE));
    std::unique_ptr<Bitmap> focused(loader.Get_BitmapN(MENU_ITEM_FOCUSED_IMAGE));
    if (normal)
        list->SetNormalItemBackgroundBitmap(*normal);
    if (focused)
        list->SetFocusedItemBackgroundBitmap(*focused);
    list->AddItemEventListener(*this);
    return list.release();
}

void iHeader::OpenMenu()
{
    Orvane::SpeedUP_Functions loader;
    // One pair of pictures serves Cancel and the three big buttons. Either may be null, and Cancel
    // then keeps its default background.
    Bitmap* pNormal = loader.Get_BitmapN(MENU_BUTTON_NORMAL_IMAGE);
    Bitmap* pPressed = loader.Get_BitmapN(MENU_BUTTON_PRESSED_IMAGE);

    auto cancel = std::make_unique<Button>();
    cancel->Construct(MENU_CANCEL_BOUNDS, "Cancel");
    cancel->SetName("Cancel");
    cancel->SetActionId(ID_MENU_CANCEL);
    cancel->AddActionEventListener(*this);
    if (pNormal)
        cancel->SetNormalBackgroundBitmap(*pNormal);
    if (pPressed)
        cancel->SetPressedBackgroundBitmap(*pPressed);
    cancel->SetTextColor(Color::COLOR_WHITE);

    auto buttons = std::make_unique<Orvane::ButtonArray>();
    buttons->Create(MENU_BUTTONS_BOUNDS, this);
    for (const MenuButton& button : MENU_BUTTONS)
    {
        buttons->Add_Button(Rectangle(button.x, 0, MENU_BUTTON_SIZE, MENU_BUTTON_SIZE), button.actionId,
                            button.text, button.text, false, -1);
        // True for Exit alone, the final call that passes the shared pair. Nothing in this method
        // touches the pictures after it, so Cancel has to be given them before the loop.
        bool last = &button == &MENU_BUTTONS[std::size(MENU_BUTTONS) - 1];
        buttons->Set_Bitmap(button.actionId, pNormal, pPressed, nullptr, last);
        if (Button* pButton = buttons->Get_Button(button.actionId))
            pButton->SetTextColor(Color::COLOR_WHITE);
    }

    // Null away from the calculator screen and also when the list cannot be built; both cases get
    // the shorter popup.
    std::unique_ptr<List> list(Is_OnCalculatorScreen() ? Create_MenuListN() : nullptr);

    // Drops a popup left from an earlier opening, so that pPopup holds one menu at a time.
    Delete_Menu();
    auto popup = std::make_unique<Popup>();
    if (list)
    {
        r = popup->Construct(false, Dimension(MENU_WIDTH, MENU_CALCULATOR_HEIGHT));
        cancel->SetPosition(cancel->GetX(), MENU_CANCEL_Y_ON_CALCULATOR);
    }
    else
    {
        // Cancel is placed first because the popup height is worked out from it: 134 + 95 + 50 =
        // 279.
        cancel->SetPosition(cancel->GetX(), MENU_CANCEL_Y_ELSEWHERE);
        r = popup->Construct(
            false, Dimension(MENU_WIDTH, cancel->GetY() + cancel->GetHeight() + MENU_BOTTOM_MARGIN));
    }
    // On this return the unique_ptrs still own the popup and its intended controls and free them;
    // pPopup stays null.
    if (IsFailed(r))
    {
        AppLogException("%s", GetErrorMessage(r));
        return;
    }
    pPopup = popup.release();
    // Each control is released only as it is added, since the popup owns its children from then
    // on.
    if (list)
        pPopup->AddControl(*list.release());
    pPopup->AddControl(*buttons.release());
    pPopup->AddControl(*cancel.release());
    pPopup->SetShowState(true);
    pPopup->Show();
}

void iHeader::Delete_Menu()
{
    delete pPopup;
    pPopup = nullptr;
}

void iHeader::CloseMenu()
{
    // Makes closing a closed menu harmless, so the Open methods can call it unconditionally.
    if (!pPopup)
        return;
    pPopup->SetShowState(false);
    if (Form* pForm = Get_ParentForm())
        pForm->RequestRedraw();
    pPopup->Show();
    Delete_Menu();
}

void iHeader::Open_About()
{
    // The menu goes first so that it does not stay above the new form. The form is owned here
    // until ShowInFrame takes it over.
    CloseMenu();
    auto* pForm = new Form_About;
    if (pForm->Initialize(Get_ParentForm()))
        ShowInFrame(pForm);
    else
        delete pForm;
}

void iHeader::Open_Help()
{
    CloseMenu();
    auto* pForm = new Form_Help;
    if (pForm->Initialize())
        ShowInFrame(pForm);
    else
        delete pForm;
}

void iHeader::Ask_Exit()
{
    int answer = M.ShowMessageBox("Close The Application", "Are You Sure?", MSGBOX_STYLE_YESNO, true, 10000);
    // Any other answer, or no application instance, leaves everything as it was, including the
    // open menu.
    if (answer == MSGBOX_RESULT_YES)
        if (Osp::App::Application* app = Osp::App::Application::GetInstance())
            app->Terminate();
}

void iHeader::OnActionPerformed(const Control&, int actionId)
{
    switch (actionId)
    {
    case ID_MENU_ABOUT:
        Open_About();
        break;
    case ID_MENU_HELP:
        Open_Help();
        break;
    case ID_MENU_EXIT:
        Ask_Exit();
        break;
    case ID_MENU_CANCEL:
        CloseMenu();
        break;
    default:
        break;
    }
}

void iHeader::OnItemStateChanged(const Control&, int, int itemId, ItemStatus)
{
    // Matched by item id and not by row index, so MENU_ITEMS can be reordered without changing
    // what an item requests. An unknown id does nothing.
    for (const MenuItem& item : MENU_ITEMS)
        if (item.itemId == itemId)
        {
            // The menu is closed before the request is sent, because the request may lead to
            // another screen.
            CloseMenu();
            if (Osp::App::Application* app = Osp::App::Application::GetInstance())
                app->SendUserEvent(item.request, nullptr);
            return;
        }
}
