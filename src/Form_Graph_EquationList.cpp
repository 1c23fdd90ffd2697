/*
 * Keeps a list of equations, one panel per row, in which the row's display owns a private engine
 * holding that equation. A row's index ties everything together: it is written into the panel's
 * name, it gives the label, and it selects the slot of ColorOfGraphLine and GraphsToBeDrawn that
 * belongs to the row. Rows therefore have to stay numbered from 0 without gaps, with
 * EquationIndex_ToBeAdded as both their count and the next free index. Pressing a row's button
 * remembers its index and opens one shared options popup, whose actions work on that remembered
 * index. Changes made by the user end in a request to the application to keep the graph state. The
 * two plot buttons hand over to the graph paper form, which is created next to this one in the
 * same frame.
 */
#include "Form_Graph_EquationList.h"

#include "ApplicationRequests.h"
#include "CalculatorLED.h"
#include "Form_Graph_Paper.h"
#include "SpeedUP_Functions.h"
#include "iCalculatorHost.h"
#include "iHeader.h"

#include <osp/App.h>
#include <osp/UiControlsInput.h>

#include <memory>

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace
{

// The header bar of the equation list.
iHeader* pH = nullptr;

const char* const RESOURCE_ID = "IDF_FORM_Graph_EquationList";
const char* const PICTURES = "/Res/480x800/Form_GraphEquationList/";
// Followed by the row index, this is the panel's name, and rows are looked up by that name.
// Select_Row also reads the index back from its end.
const char* const PANEL_PREFIX = "PanelIndex-";

constexpr int HEADER_HEIGHT = 43;
constexpr int ROW_X = 5;
constexpr int ROW_GAP = 5;
constexpr int ROW_WIDTH = 470;
constexpr int ROW_HEIGHT = 100;
// Relative to the row panel, as is the display position: the button spans x 10 to 85 and the
// display 90 to 460, inside a row 470 wide.
const Rectangle ROW_BUTTON_BOUNDS(10, 10, 75, 80);
const Point ROW_LED_POSITION(90, 10);
constexpr int ROW_LED_WIDTH = 370;
constexpr int ROW_BUTTON_TEXT_SIZE = 24;
const Rectangle BOTTOM_BUTTONS_BOUNDS(0, 700, 480, 100);
// Three of these fill the 480 of the strip exactly, so a fourth button would need a new width.
constexpr int BOTTOM_BUTTON_WIDTH = 160;
constexpr int BOTTOM_BUTTON_HEIGHT = 100;

const Dimension POPUP_SIZE(450, 630);
constexpr int POPUP_LIST_ROW_HEIGHT = 90;

// The bottom buttons from left to right, with their pictures.
struct BottomButton
{
    int id;
    const char* picture;
};
// The order here is the order on screen, because Create_BottomButtons moves x on by one button
// width per entry.
const BottomButton BOTTOM_BUTTONS[] = {
    {Form_Graph_EquationList::ID_BUTTON_BACK, "btn_Back_"},
    {Form_Graph_EquationList::ID_BUTTON_POLAR, "btn_Polar_"},
    {Form_Graph_EquationList::ID_BUTTON_CARTESIAN, "btn_Cartesian_"},
};

String RowName(int index)
{
    String name(PANEL_PREFIX);
    name.Append(index);
    return name;
}

// Takes the number shown to the user, which is the row index plus one: row 0 reads "Y1 =".
String RowLabel(int number)
{
    String label("Y");
    label.Append(number);
    label.Append(" =");
    return label;
}

String Picture(const char* name, const char* state)
{
    String path(PICTURES);
    path.Append(name);
    path.Append(state);
    return path;
}

// Black or white, whichever reads better on the colour.
Color TextColorOn(const Color& face)
{
    // Weighted brightness with weights that add up to 1000, so the limit stands for 140 on the 0
    // to 255 scale. Pure blue gives 114 * 255 = 29070 and gets white text; yellow gives 886 * 255
    // = 225930 and gets black.
    int luminance = 299 * face.GetRed() + 587 * face.GetGreen() + 114 * face.GetBlue();
    return luminance > 140000 ? Color(0, 0, 0) : Color(255, 255, 255);
}

void PaintRowButton(Button& button, const Color& color)
{
    // Both button states get the same colour, so the button keeps showing the graph line's colour
    // while it is held down.
    button.SetColor(BUTTON_STATUS_NORMAL, color);
    button.SetColor(BUTTON_STATUS_PRESSED, color);
    button.SetTextColor(TextColorOn(color));
    button.SetPressedTextColor(TextColorOn(color));
    button.RequestRedraw();
}

// Uses the application's shared loader when the application is a host that has one, otherwise a
// temporary loader. The caller owns the returned bitmap and has to delete it.
Bitmap* LoadPictureN(const String& path)
{
    auto* host = dynamic_cast<iCalculatorHost*>(Osp::App::Application::GetInstance());
    if (Orvane::SpeedUP_Functions* loader = host ? host->Get_BitmapLoader() : nullptr)
        return loader->Get_BitmapN(path);
    Orvane::SpeedUP_Functions loader;
    return loader.Get_BitmapN(path);
}

// A modal message box; its own helper, so that nothing of the form is touched when the form is
// deleted while the box waits.
int Ask(const String& title, const String& text, MessageBoxStyle style, unsigned long timeout)
{
    Miscellaneous box;
    return box.ShowMessageBox(title, text, style, true, timeout);
}

// Posts the request as a user event without arguments; it does nothing when there is no
// application instance.
void SendToApplication(ApplicationRequests::RequestID request)
{
    if (Osp::App::Application* app = Osp::App::Application::GetInstance())
        app->SendUserEvent(request, nullptr);
}

// Asks the application to keep the changed equations on disk.
void Keep_State()
{
    if (auto* host = dynamic_cast<iCalculatorHost*>(Osp::App::Application::GetInstance()))
        host->Keep_GraphState();
}

} // namespace

// Alive is a flag on the heap that outlives the form when someone else holds a copy.
// Delete_Equation holds one while its question box waits, and the destructor sets the flag to
// false.
Form_Graph_EquationList::Form_Graph_EquationList()
    : pForm_Graph_Paper(nullptr), EditEquation(false), r(E_SUCCESS), pBackground(nullptr),
      EquationIndex_ToBeAdded(0), LED_Height(80), pPopup(nullptr), pCalculator(nullptr),
      pButtonArray(nullptr), IndexOfSelectedEquationIn_EquationList(0), Alive(std::make_shared<bool>(true))
{
    // Slots get their defaults whether or not a row exists for them, so a drawn flag alone does
    // not mean there is an equation.
    for (int i = 0; i < MAX_EQUATIONS; ++i)
    {
        ColorOfGraphLine[i] = Color::COLOR_BLUE;
        GraphsToBeDrawn[i] = true;
    }
}

Form_Graph_EquationList::~Form_Graph_EquationList()
{
    *Alive = false;
    // Both pointers are null if OnTerminating ran before, which makes these deletes harmless then.
    delete pPopup;
    delete pBackground;
}

bool Form_Graph_EquationList::Initialize()
{
    r = Construct(String(RESOURCE_ID));
    if (!IsFailed(r))
        SetName(String(RESOURCE_ID));
    return !IsFailed(r);
}

// ---- creation -----------------------------------------------------------------------------------

result Form_Graph_EquationList::OnInitializing()
{
    // Fails only when the header or the popup cannot be created. The background, the bottom
    // buttons and the graph paper report nothing here, and the code that uses the background and
    // the paper checks for null.
    auto header = std::make_unique<iHeader>();
    r = header->Create(HEADER_HEIGHT, String("Graph Equation List"));
    if (IsFailed(r))
    {
        AppLogException("iHeader::Create %s", GetErrorMessage(r));
        return r;
    }
    // The form takes the header over as a child control; pH stays as a plain pointer from which
    // NextRowY finds where the rows begin.
    pH = header.release();
    AddControl(*pH);
    r = Create_Popup();
    if (IsFailed(r))
        return r;
    Create_Background();
    Create_BottomButtons();
    Create_GraphPaper();
    return E_SUCCESS;
}

// Builds the options popup once and leaves it hidden. The steps that can fail are chained through
// r, each running only if the one before succeeded, and pPopup is set only at the very end.
result Form_Graph_EquationList::Create_Popup()
{
    auto popup = std::make_unique<Popup>();
    r = popup->Construct(true, POPUP_SIZE);
    if (!IsFailed(r))
        r = popup->SetTitleText(String("Option"));
    // A raw pointer until the popup takes it over, so the failure branch below has to delete it by
    // hand.
    auto* list = new List;
    if (!IsFailed(r))
        r = list->Construct(Rectangle(0, 0, POPUP_SIZE.width, 270), LIST_STYLE_NORMAL, LIST_ITEM_SINGLE_TEXT,
                            POPUP_LIST_ROW_HEIGHT, 0, POPUP_SIZE.width, 0);
    if (IsFailed(r))
    {
        delete list;
        AppLogException("Create_Popup %s", GetErrorMessage(r));
        return r;
    }
    const std::pair<const char*, int> items[] = {{"Set Colour", ID_ITEM_SET_COLOUR},
                                                 {"Modify Equation", ID_ITEM_MODIFY_EQUATION},
                                                 {"Delete Equation", ID_ITEM_DELETE_EQUATION}};
    for (const auto& [text, id] : items)
    {
        String itemText(text);
        list->AddItem(&itemText, nullptr, nullptr, nullptr, id);
    }
    list->AddItemEventListener(*this);
    popup->AddControl(*list);

    // The remaining controls are stacked from the list's bounds. The list is 270 high, three rows
    // of 90, so the check button starts at 290 and the two push buttons at 290 + 100 + 20 = 410.
    Rectangle listBounds = list->GetBounds();
    auto* draw = new CheckButton;
    draw->Construct(Rectangle(listBounds.x, listBounds.y + listBounds.height + 20, listBounds.width, 100),
                    CHECK_BUTTON_STYLE_ONOFF, BACKGROUND_STYLE_DEFAULT, false, String("Draw"),
                    GROUP_STYLE_SINGLE);
    // Select_Row and the OK action find the check button by this name, so it has to change in all
    // three places together.
    draw->SetName(String("ckb_draw"));
    draw->SetSelected(true);
    popup->AddControl(*draw);

    int buttonsY = draw->GetY() + draw->GetHeight() + 20;
    const std::pair<const char*, int> buttons[] = {{"Close", ID_BUTTON_POPUP_CLOSE},
                                                   {"OK", ID_BUTTON_POPUP_OK}};
    int x = 50;
    for (const auto& [text, id] : buttons)
    {
        auto* button = new Button;
        button->Construct(Rectangle(x, buttonsY, 150, 120), String(text));
        button->SetActionId(id);
        button->AddActionEventListener(*this);
        popup->AddControl(*button);
        // Places the second button at 450 - 200 = 250. With a width of 150 it ends at 400, leaving
        // the same margin of 50 as on the left. A third entry would land on the same spot.
        x = POPUP_SIZE.width - 200;
    }
    popup->SetShowState(false);
    pPopup = popup.release();
    return E_SUCCESS;
}

void Form_Graph_EquationList::Create_Background()
{
    // Frees an earlier picture first, so a repeated call does not leak it.
    delete pBackground;
    pBackground = LoadPictureN(String(PICTURES) + String("Background.png"));
}

void Form_Graph_EquationList::Create_BottomButtons()
{
    pButtonArray = new Orvane::ButtonArray;
    pButtonArray->Create(BOTTOM_BUTTONS_BOUNDS, this);
    AddControl(*pButtonArray);
    int x = 0;
    for (const BottomButton& button : BOTTOM_BUTTONS)
    {
        // The texts stay empty because the pictures set next carry the caption. The x position is
        // relative to the strip: 0, 160 and 320.
        pButtonArray->Add_Button(Rectangle(x, 0, BOTTOM_BUTTON_WIDTH, BOTTOM_BUTTON_HEIGHT), button.id,
                                 String(), String(), false, -1);
        pButtonArray->Set_Bitmap(button.id, Picture(button.picture, "Normal.png"),
                                 Picture(button.picture, "Pressed.png"), nullptr);
        x += BOTTOM_BUTTON_WIDTH;
    }
}

// Needs the form to be inside a Frame already, since the paper becomes its sibling there. On each
// early return pForm_Graph_Paper stays null, the unique_ptr deletes a paper that was not added,
// and Open_GraphPaper later does nothing.
void Form_Graph_EquationList::Create_GraphPaper()
{
    Frame* frame = dynamic_cast<Frame*>(GetParent());
    if (!frame)
        return;
    auto paper = std::make_unique<Form_Graph_Paper>();
    if (!paper->Initialize())
        return;
    if (IsFailed(frame->AddControl(*paper)))
        return;
    pForm_Graph_Paper = paper.release();
    // Adding the paper must not leave it in front, so the list is made the current form again.
    frame->SetCurrentForm(*this);
}

// Releases what the form holds outside its control tree and nulls the pointers, because the
// destructor deletes them too. The header is a child control, so pH is only cleared and not
// deleted.
result Form_Graph_EquationList::OnTerminating()
{
    M.HideAndDelete_Popup();
    delete pPopup;
    pPopup = nullptr;
    delete pBackground;
    pBackground = nullptr;
    pH = nullptr;
    return E_SUCCESS;
}

result Form_Graph_EquationList::OnDraw()
{
    if (!pBackground)
        return E_SUCCESS;
    // The canvas belongs to the caller, and the unique_ptr frees it after drawing.
    std::unique_ptr<Canvas> canvas(GetCanvasN());
    if (canvas)
        canvas->DrawBitmap(Point(0, 0), *pBackground);
    return E_SUCCESS;
}

void Form_Graph_EquationList::OnDump(DumpEntry& entry) const
{
    Form::OnDump(entry);
    entry.Set("equations", EquationIndex_ToBeAdded);
    entry.Set("edit", EditEquation);
    DumpEntry slots = entry.SetArray("slots");
    // Writes one entry per slot and not per row, so slots without an equation appear with whatever
    // colour and flag they hold.
    for (int i = 0; i < MAX_EQUATIONS; ++i)
    {
        DumpEntry slot = slots.AppendObject();
        DumpEntry color = slot.SetArray("color");
        color.Append(static_cast<int>(ColorOfGraphLine[i].GetRed()));
        color.Append(static_cast<int>(ColorOfGraphLine[i].GetGreen()));
        color.Append(static_cast<int>(ColorOfGraphLine[i].GetBlue()));
        color.Append(static_cast<int>(ColorOfGraphLine[i].GetAlpha()));
        slot.Set("draw", GraphsToBeDrawn[i]);
    }
}

// ---- rows ---------------------------------------------------------------------------------------

Panel* Form_Graph_EquationList::Get_PanelFromIndex(int index) const
{
    // Gives null both when no control has that name and when it is not a panel. The lookups of
    // button, display and engine build on this and pass the null on.
    return dynamic_cast<Panel*>(GetControl(RowName(index)));
}

Button* Form_Graph_EquationList::Get_ButtonFromIndex(int index) const
{
    Panel* panel = Get_PanelFromIndex(index);
    return panel ? dynamic_cast<Button*>(panel->GetControl(String("Button"))) : nullptr;
}

CalculatorLED* Form_Graph_EquationList::Get_LEDFromIndex(int index) const
{
    Panel* panel = Get_PanelFromIndex(index);
    return panel ? dynamic_cast<CalculatorLED*>(panel->GetControl(String("LED"))) : nullptr;
}

Calc* Form_Graph_EquationList::Get_CalculatorFromIndex(int index) const
{
    CalculatorLED* led = Get_LEDFromIndex(index);
    return led ? led->Get_CalculatorInstance() : nullptr;
}

// Places a row directly below its predecessor. Row 0 looks for index -1, finds no panel and starts
// below the header: with the header ending at 43 it gets y = 48, and row 1 gets 48 + 100 + 5 =
// 153.
int Form_Graph_EquationList::NextRowY(int index) const
{
    if (Panel* previous = Get_PanelFromIndex(index - 1))
        return previous->GetY() + previous->GetHeight() + ROW_GAP;
    return (pH ? pH->GetY() + pH->GetHeight() : HEADER_HEIGHT) + ROW_GAP;
}

// ---- adding -------------------------------------------------------------------------------------

bool Form_Graph_EquationList::Add_Equation(Calc* pCalc)
{
    if (!pCalc)
        return false;
    // Kept beyond this call: Modify_Equation writes a row's equation back into this engine, so it
    // has to stay alive as long as the list can be used.
    pCalculator = pCalc;
    if (EditEquation)
    {
        // An edit started by Modify_Equation ends here. The flag is cleared before the row is
        // looked up, so if the row is gone the equation is added as a new one below. When the row
        // exists only its engine data changes, and its index, colour and drawn flag stay.
        EditEquation = false;
        if (CalculatorLED* led = Get_LEDFromIndex(IndexOfSelectedEquationIn_EquationList))
        {
            led->Get_CalculatorInstance()->Set_DataForGraphCalculator(
                pCalculator->Get_DataForGraphCalculator());
            led->Draw_All_Regions(true);
            Keep_State();
            return true;
        }
    }
    if (EquationIndex_ToBeAdded >= MAX_EQUATIONS)
    {
        String message("Max ");
        message.Append(MAX_EQUATIONS);
        message.Append(" Equations Accepted..");
        Ask(String(), message, MSGBOX_STYLE_NONE, 3000);
        return false;
    }
    M.Show_Popup_Only(String(), String("Please Wait..."));
    bool added = Add_Row(EquationIndex_ToBeAdded, pCalculator->Get_DataForGraphCalculator());
    // Hidden before the result is looked at, so that the waiting message also disappears when the
    // row could not be added.
    M.HideAndDelete_Popup();
    if (!added)
        return false;
    // Counted only after the row exists; a failed attempt leaves the index free for the next one.
    ++EquationIndex_ToBeAdded;
    Keep_State();
    return true;
}

// Adds a row like Add_Equation but without messages, without the edit case and without asking the
// application to keep the state.
bool Form_Graph_EquationList::Restore_Equation(const Calc::Data& Equation)
{
    if (EquationIndex_ToBeAdded >= MAX_EQUATIONS || !Add_Row(EquationIndex_ToBeAdded, Equation))
        return false;
    ++EquationIndex_ToBeAdded;
    return true;
}

// Builds the panel, display and button for one index and leaves the count to the caller. The row
// above must already exist, because its position decides this one's.
bool Form_Graph_EquationList::Add_Row(int index, const Calc::Data& Equation)
{
    auto* engine = new Calc;
    engine->Set_DataForGraphCalculator(Equation);
    // The display owns the engine from here on.
    auto led = std::make_unique<CalculatorLED>(engine, true, false);
    auto panel = std::make_unique<Panel>();
    r = led->Construct(Rectangle(ROW_LED_POSITION.x, ROW_LED_POSITION.y, ROW_LED_WIDTH, LED_Height));
    if (!IsFailed(r))
        r = panel->Construct(Rectangle(ROW_X, NextRowY(index), ROW_WIDTH, ROW_HEIGHT), GROUP_STYLE_SINGLE);
    if (IsFailed(r))
    {
        AppLogException("Add_Equation %s", GetErrorMessage(r));
        return false;
    }
    led->SetName(String("LED"));
    // The name has to be set for the row to be found again; the children's names "LED" and
    // "Button" repeat in each row and are looked up inside its panel.
    panel->SetName(RowName(index));
    Panel* row = panel.release();
    AddControl(*row);
    // The display stays with its unique_ptr until the panel has accepted it. If that fails the
    // empty panel is taken off the form again and the unique_ptr deletes the display.
    r = row->AddControl(*led);
    if (IsFailed(r))
    {
        AppLogException("Add_Equation %s", GetErrorMessage(r));
        RemoveControl(*row);
        return false;
    }
    led.release();

    auto* button = new Button;
    button->Construct(ROW_BUTTON_BOUNDS, RowLabel(index + 1));
    button->SetTextSize(ROW_BUTTON_TEXT_SIZE);
    button->SetName(String("Button"));
    // The row buttons share this one action id; Select_Row tells them apart by the panel the
    // pressed button sits in.
    button->SetActionId(ID_BUTTON_EQUATION);
    button->AddActionEventListener(*this);
    PaintRowButton(*button, ColorOfGraphLine[index]);
    row->AddControl(*button);
    return true;
}

// ---- actions ------------------------------------------------------------------------------------

void Form_Graph_EquationList::OnActionPerformed(const Control& source, int actionId)
{
    // Receives the actions of the bottom strip, the row buttons, the options popup and the colour
    // picker. The popup and picker cases act on the row that Select_Row remembered last.
    switch (actionId)
    {
    case ID_BUTTON_BACK:
        SendToApplication(ApplicationRequests::RD_Show_FormMain);
        break;
    case ID_BUTTON_CARTESIAN:
        Open_GraphPaper(false);
        break;
    case ID_BUTTON_POLAR:
        Open_GraphPaper(true);
        break;
    case ID_BUTTON_POPUP_CLOSE:
        Hide_Popup();
        break;
    case ID_BUTTON_POPUP_OK:
        // The drawn flag is taken over only on OK, so Close drops a changed check mark.
        if (auto* draw = dynamic_cast<CheckButton*>(pPopup->GetControl(String("ckb_draw"))))
            GraphsToBeDrawn[IndexOfSelectedEquationIn_EquationList] = draw->IsSelected();
        Hide_Popup();
        Keep_State();
        break;
    case ID_BUTTON_EQUATION:
        Select_Row(source);
        break;
    case ID_COLORPICKER_SAVE:
        Save_Colour();
        break;
    case ID_COLORPICKER_CANCEL:
        M.HideAndDelete_Popup();
        Hide_Popup();
        RequestRedraw();
        break;
    default:
        break;
    }
}

void Form_Graph_EquationList::Select_Row(const Control& source)
{
    const Container* row = source.GetParent();
    if (!row)
        return;
    // Row names end in their index, one digit.
    String name = row->GetName();
    String digit;
    int index = -1;
    // Takes the last character, so "PanelIndex-3" gives 3, and then checks that this index leads
    // back to the very same panel. With more than ten rows, row 12 would read as 2, fail that
    // comparison and be ignored, so raising the limit past 10 needs another way to read the index.
    if (name.GetLength() < 1 || IsFailed(name.SubString(name.GetLength() - 1, digit)) ||
        IsFailed(Integer::Parse(digit, index)) || index < 0 || index >= EquationIndex_ToBeAdded ||
        Get_PanelFromIndex(index) != row)
        return;
    IndexOfSelectedEquationIn_EquationList = index;
    // The popup is shared by the rows, so the check mark has to be loaded from the chosen slot
    // each time before it is shown.
    if (auto* draw = dynamic_cast<CheckButton*>(pPopup->GetControl(String("ckb_draw"))))
        draw->SetSelected(GraphsToBeDrawn[index]);
    pPopup->SetShowState(true);
    pPopup->Show();
}

// Only hides the popup, which is reused for the next row, and repaints the list.
void Form_Graph_EquationList::Hide_Popup()
{
    pPopup->SetShowState(false);
    RequestRedraw();
}

void Form_Graph_EquationList::Open_GraphPaper(bool Polar)
{
    // The limit applies to the polar plot alone and counts equations marked to be drawn, so the
    // user can get below it by clearing "Draw" on some rows without deleting them.
    if (Polar && Count_DrawnEquations() > MAX_POLAR_EQUATIONS)
    {
        String message("Max ");
        message.Append(MAX_POLAR_EQUATIONS);
        message.Append(" Equations can be drawn!");
        Ask(String(), message, MSGBOX_STYLE_NONE, 3000);
        return;
    }
    Frame* frame = dynamic_cast<Frame*>(GetParent());
    if (!pForm_Graph_Paper || !frame)
        return;
    // The paper is told its coordinate system before it becomes the current form and is asked to
    // repaint.
    pForm_Graph_Paper->OnFormForeground(Polar ? Form_Graph_Paper::CoordinateSystem_Polar
                                              : Form_Graph_Paper::CoordinateSystem_Cartesian);
    frame->SetCurrentForm(*pForm_Graph_Paper);
    pForm_Graph_Paper->SetShowState(true);
    pForm_Graph_Paper->RequestRedraw();
}

int Form_Graph_EquationList::Count_DrawnEquations() const
{
    int count = 0;
    // The check for a row is needed because slots without one start with the drawn flag set.
    for (int i = 0; i < MAX_EQUATIONS; ++i)
        if (Get_LEDFromIndex(i) && GraphsToBeDrawn[i])
            ++count;
    return count;
}

// ---- options ------------------------------------------------------------------------------------

void Form_Graph_EquationList::OnItemStateChanged(const Control&, int, int itemId, ItemStatus)
{
    switch (itemId)
    {
    case ID_ITEM_SET_COLOUR:
        // Preset to the row's present colour, because Save_Colour copies whatever this member
        // holds. The options popup is not hidden here; the save and cancel actions close the
        // picker first and then the popup.
        M.CurrentColor = ColorOfGraphLine[IndexOfSelectedEquationIn_EquationList];
        M.Show_Popup_With_ColorPicker(String("Select Graph Line Colour"),
                                      ColorOfGraphLine[IndexOfSelectedEquationIn_EquationList], *this,
                                      ID_COLORPICKER_SAVE, ID_COLORPICKER_CANCEL);
        break;
    case ID_ITEM_MODIFY_EQUATION:
        Modify_Equation();
        break;
    case ID_ITEM_DELETE_EQUATION:
        Delete_Equation();
        break;
    default:
        break;
    }
}

void Form_Graph_EquationList::Save_Colour()
{
    int index = IndexOfSelectedEquationIn_EquationList;
    ColorOfGraphLine[index] = M.CurrentColor;
    if (Button* button = Get_ButtonFromIndex(index))
        PaintRowButton(*button, ColorOfGraphLine[index]);
    M.HideAndDelete_Popup();
    Hide_Popup();
    RequestRedraw();
    Keep_State();
}

// Starts an edit that Add_Equation completes: the equation is copied into the engine last given to
// Add_Equation, and the next equation handed in replaces the row still selected. The row itself
// stays unchanged until then.
void Form_Graph_EquationList::Modify_Equation()
{
    Hide_Popup();
    Calc* engine = Get_CalculatorFromIndex(IndexOfSelectedEquationIn_EquationList);
    if (!engine || !pCalculator)
        return;
    EditEquation = true;
    pCalculator->Set_DataForGraphCalculator(engine->Get_DataForGraphCalculator());
    // Sent after the data was copied, and in this order: first the main form is requested, then a
    // refresh of its display.
    SendToApplication(ApplicationRequests::RD_Show_FormMain);
    SendToApplication(ApplicationRequests::RD_Refresh_CalculatorLED);
}

// Removes a row and closes the gap, moving positions, labels, names, colours and drawn flags up by
// one. With rows 0 to 3 and row 1 deleted, old row 2 becomes row 1 and reads "Y2 =", and old row 3
// becomes row 2 and reads "Y3 =".
void Form_Graph_EquationList::Delete_Equation()
{
    Hide_Popup();
    // A copy of the shared pointer keeps the flag readable even if the form is deleted while the
    // question waits. It has to be tested before any member is touched.
    std::shared_ptr<bool> alive = Alive;
    int answer = Ask(String("Delete The Equation"), String("Are You Sure?"), MSGBOX_STYLE_YESNO, 8000);
    // The answer may come after the application removed this form.
    if (!*alive || answer != MSGBOX_RESULT_YES)
        return;
    int k = IndexOfSelectedEquationIn_EquationList;
    Panel* deleted = Get_PanelFromIndex(k);
    if (!deleted)
        return;
    Point place = deleted->GetPosition();
    RemoveControl(*deleted);
    // Lowered before the loop, whose slot copying compares against the new count; this also keeps
    // i + 1 inside the arrays when the list was full.
    --EquationIndex_ToBeAdded;
    // The first pass, i = k, has no row to move and only pulls slot k + 1 down. Each later pass
    // moves row i into the place of the one before it, and the loop ends at the first index
    // without a panel.
    for (int i = k;; ++i)
    {
        if (i > k)
        {
            Panel* row = Get_PanelFromIndex(i);
            if (!row)
                break;
            Point old = row->GetPosition();
            row->SetPosition(place);
            // The button has to be fetched before the panel is renamed, since it is found through
            // the old index. Its new index is i - 1, which is shown as i, and slot i - 1 already
            // holds its colour from the previous pass.
            if (Button* button = Get_ButtonFromIndex(i))
            {
                button->SetText(RowLabel(i));
                PaintRowButton(*button, ColorOfGraphLine[i - 1]);
            }
            // Going upwards means the name i - 1 is free by now: its former holder was deleted or
            // renamed in the pass before.
            row->SetName(RowName(i - 1));
            row->RequestRedraw();
            place = old;
        }
        if (EquationIndex_ToBeAdded >= i + 1)
        {
            GraphsToBeDrawn[i] = GraphsToBeDrawn[i + 1];
            ColorOfGraphLine[i] = ColorOfGraphLine[i + 1];
        }
    }
    RequestRedraw();
    Keep_State();
}
