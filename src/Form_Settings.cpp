/*
 * Builds a settings screen out of named rows and copies their values to the calculator engine, its
 * display and the keypad sound when Save is tapped. Initialize has to succeed before
 * OnInitializing runs, because the rows read their starting values through the pointers it sets. A
 * changed switch reports to OnUserEventReceivedN, where a refused choice is undone by setting the
 * row again, which brings a second event. Until Save, a choice lives in its row alone, apart from
 * the silent-mode flag and the volume copied to the form's own test sound. Both ways out end in
 * Go_Back, which puts Form1 back on the frame.
 */
#include "Form_Settings.h"

#include "ApplicationRequests.h"
#include "Form1.h"
#include "SettingLimits.h"
#include "iHeader.h"

#include <osp/App.h>

#include <algorithm>
#include <memory>

using namespace Osp::Base;
using namespace Osp::Base::Collection;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace
{

const char* const SETTINGS_RESOURCE = "IDF_FORM_SETTINGS";
// Each of these strings is a row's title, its control name and the key it is looked up by, so
// building and reading a row must use the same constant.
const char* const MODE = "Calculator Mode";
const char* const DAL = "DAL";
const char* const ANGLE_UNIT = "Angle Unit";
const char* const EXECUTION = "Execution";
const char* const OUTPUT_MODE = "Output Mode";
const char* const DECIMAL_DIGITS = "Max Decimal Digits";
const char* const BUTTON_SOUND = "Keypad Button Sound";
const char* const SOUND_IN_SILENT_MODE = "In Silent Mode, Sound is";

const Color BACKGROUND_COLOR(65, 65, 65, 255);

using Row = Form_Settings::SwitchRow;

// The IDs are the engine's own constants, so a chosen segment can be stored without translation.
const Row MODE_ROW = {
    MODE,
    3,
    {"CHN", "ALG", "RPN"},
    {Calc::CALCULATOR_MODE_CHAIN, Calc::CALCULATOR_MODE_ALGEBRAIC, Calc::CALCULATOR_MODE_RPN},
    Calc::CALCULATOR_MODE_CHAIN};
const Row GRAPH_MODE_ROW = {MODE,
                            2,
                            {"ALG", "CHN"},
                            {Calc::CALCULATOR_MODE_ALGEBRAIC, Calc::CALCULATOR_MODE_CHAIN},
                            Calc::CALCULATOR_MODE_CHAIN};
const Row DAL_ROW = {DAL, 2, {"ON", "OFF"}, {Calc::DAL_ON, Calc::DAL_OFF}, Calc::DAL_OFF};
const Row ANGLE_ROW = {ANGLE_UNIT,
                       3,
                       {"DEG", "RAD", "GRAD"},
                       {Calc::AngleUnit_DEGREE, Calc::AngleUnit_RADIAN, Calc::AngleUnit_GRAD},
                       Calc::AngleUnit_DEGREE};
const Row EXECUTION_ROW = {EXECUTION,
                           2,
                           {"Late", "Cont"},
                           {Calc::EXECUTION_TYPE_LATE, Calc::EXECUTION_TYPE_CONTINUOUS},
                           Calc::EXECUTION_TYPE_LATE};
const Row OUTPUT_ROW = {OUTPUT_MODE,
                        3,
                        {"NORM", "SCI", "ENG"},
                        {CalculatorLED::OUTPUT_MODE_NORMAL, CalculatorLED::OUTPUT_MODE_SCIENTIFIC,
                         CalculatorLED::OUTPUT_MODE_ENGINEERING},
                        CalculatorLED::OUTPUT_MODE_NORMAL};
// These IDs belong to the form; SaveAllSetings turns them into the sound's flag.
const Row SILENT_ROW = {SOUND_IN_SILENT_MODE,
                        2,
                        {"ON", "OFF"},
                        {Form_Settings::SOUND_IN_SILENT_MODE_ON, Form_Settings::SOUND_IN_SILENT_MODE_OFF},
                        Form_Settings::SOUND_IN_SILENT_MODE_OFF};

// A choice this edition does not offer, what the user is told, and the choice the row takes instead.
struct Refusal
{
    const char* row;
    int id;
    const char* message;
    // Must not be refused for the same row itself, or putting the row back would bring the next
    // refusal.
    int acceptedID;
};

const Refusal REFUSALS[] = {
    {MODE, Calc::CALCULATOR_MODE_ALGEBRAIC, "Algebraic mode is not supported in this edition.",
     Calc::CALCULATOR_MODE_CHAIN},
    {MODE, Calc::CALCULATOR_MODE_RPN, "RPN mode is not supported in this edition.",
     Calc::CALCULATOR_MODE_CHAIN},
    {DAL, Calc::DAL_ON, "DAL ON is not supported in this edition.", Calc::DAL_OFF},
};

// Row and ID are matched together, since an ID has a meaning only within its own row.
const Refusal* FindRefusal(const String& Row, int ID)
{
    for (const Refusal& refusal : REFUSALS)
        if (Row == refusal.row && ID == refusal.id)
            return &refusal;
    return nullptr;
}

bool HasID(const iSwitch& Switch, int ID)
{
    for (int i = 0; i < Switch.NoOfButtons; ++i)
        if (Switch.ID[i] == ID)
            return true;
    return false;
}

// A null entry or one of another type fails the cast and gives -1, the same "no choice" mark that
// Get_SwitchID tests for.
int IntegerAt(const IList& Args, int Index)
{
    const auto* number = dynamic_cast<const Integer*>(Args.GetAt(Index));
    return number ? number->ToInt() : -1;
}

} // namespace

Form_Settings::Form_Settings()
    : r(E_SUCCESS), Y(0), GAP(5), pCalculator(nullptr), pCalculatorLED(nullptr), pForm1(nullptr),
      pScrollPanel(nullptr), pTestSound(nullptr), pbtn_TestSound(nullptr)
{
}

Form_Settings::~Form_Settings()
{
    // Matters when the form goes without OnTerminating; after it the pointer is null and this does
    // nothing.
    delete pTestSound;
}

result Form_Settings::Initialize(Form1* pForm1)
{
    this->pForm1 = pForm1;
    pCalculatorLED = pForm1 ? pForm1->Get_CalculatorLED_Instance() : nullptr;
    pCalculator = pCalculatorLED ? pCalculatorLED->Get_CalculatorInstance() : nullptr;
    // A null pForm1 has already left pCalculator null, so the test stops before pClickSound is
    // read. The sound is required because Add_SoundRow and SaveAllSetings use it without a check.
    if (!pCalculator || !pForm1->pClickSound)
        return r = E_INVALID_ARG;
    return r = Construct(String(SETTINGS_RESOURCE));
}

// ---- building -----------------------------------------------------------------------------------

result Form_Settings::OnInitializing()
{
    // A sound of the form's own lets Test play at the slider's volume while the keypad keeps its
    // saved one.
    pTestSound = new Orvane::ClickSound;
    pTestSound->CreateSoundWhenFirstPlayed();
    SetSoftkeyActionId(SOFTKEY_0, ID_SAVE);
    AddSoftkeyActionListener(SOFTKEY_0, *this);
    SetSoftkeyActionId(SOFTKEY_1, ID_BACK);
    AddSoftkeyActionListener(SOFTKEY_1, *this);
    SetBackgroundColor(BACKGROUND_COLOR);

    auto* header = new iHeader;
    r = header->Create(HEADER_HEIGHT, String("Settings"));
    AddControl(*header);
    if (IsFailed(r))
        return r;

    Rectangle client = GetClientAreaBounds();
    pScrollPanel = new ScrollPanel;
    r = pScrollPanel->Construct(Rectangle(0, HEADER_HEIGHT, GetWidth(), client.height - HEADER_HEIGHT));
    if (IsFailed(r))
    {
        // The panel has not been added to the form yet, so nothing else would free it. The null
        // makes Get_Switch and Get_Slider answer null.
        delete pScrollPanel;
        pScrollPanel = nullptr;
        return r;
    }
    AddControl(*pScrollPanel);
    // Rows are placed in the panel's coordinates, so they start at 0 and not below the header.
    Y = 0;
    Add_Rows();
    return r;
}

// Rows appear in the order of these calls, as each one moves Y down. A calculator that is neither
// scientific nor graph gets an empty panel.
void Form_Settings::Add_Rows()
{
    const Calc& engine = *pCalculator;
    bool graph = engine.current_CalculatorType == Calc::CalculatorType_GraphCalculator;
    if (!graph && engine.current_CalculatorType != Calc::CalculatorType_ScientificCalculator)
        return;
    Add_Switch(graph ? GRAPH_MODE_ROW : MODE_ROW, engine.current_CalculatorMode);
    Add_Switch(DAL_ROW, engine.current_DAL);
    Add_Switch(ANGLE_ROW, engine.current_AngleUnit);
    if (!graph)
    {
        Add_Switch(EXECUTION_ROW, engine.current_ExecutionType);
        Add_Switch(OUTPUT_ROW, pCalculatorLED->current_OutputMode);
        Add_Slider(DECIMAL_DIGITS, GetWidth(), MAX_DECIMAL_DIGITS, pCalculatorLED->MAX_No_Of_DecimalDigits);
    }
    Add_SoundRow();
    // Starts on OFF and is set to the keypad's real value below, so that the event of that later
    // call can carry the value to pTestSound.
    iSwitch* silent = Add_Switch(SILENT_ROW, SOUND_IN_SILENT_MODE_OFF);
    if (!graph)
        Add_BottomMargin();

    // Rows set again tell this form of their value, which then goes through the same checks as a tap.
    if (silent)
        silent->Set_ID_OfOnSwitch(pForm1->pClickSound->Is_SoundON_InSilentMode ? SOUND_IN_SILENT_MODE_ON
                                                                               : SOUND_IN_SILENT_MODE_OFF);
    if (graph)
    {
        // Sends the live choices through the refusals on opening: a graph calculator standing on
        // DAL ON brings the message and its row moves to OFF, while the engine keeps its value
        // until Save.
        Set_Again(MODE, engine.current_CalculatorMode);
        Set_Again(DAL, engine.current_DAL);
        Set_Again(ANGLE_UNIT, engine.current_AngleUnit);
    }
    // DAL and the execution type mean nothing in RPN mode.
    if (Get_SwitchID(MODE, -1) == Calc::CALCULATOR_MODE_RPN)
    {
        // OnUserEventReceivedN enables both rows again once another mode is accepted.
        Set_Enable(DAL, false);
        Set_Enable(EXECUTION, false);
    }
}

iSwitch* Form_Settings::Add_Switch(const SwitchRow& Row, int InitialID)
{
    // Sized for the largest row; texts past Row.count stay empty, and count must not exceed
    // MAX_BUTTONS.
    String texts[iSwitch::MAX_BUTTONS];
    for (int i = 0; i < Row.count; ++i)
        texts[i] = String(Row.texts[i]);
    const int* last = Row.ids + Row.count;
    // RPN, for example, is no segment of GRAPH_MODE_ROW, so a graph calculator in that mode starts
    // on CHN, the row's fallback.
    int on = std::find(Row.ids, last, InitialID) != last ? InitialID : Row.fallbackID;
    auto* row = new iSwitch(Row.count);
    r = row->Create(Point(0, Y), String(Row.name), texts, Row.ids, on, this);
    if (IsFailed(r))
    {
        delete row;
        return nullptr;
    }
    pScrollPanel->AddControl(*row);
    // With a height of 130 and a gap of 5, the first three switches start at 0, 135 and 270. A row
    // that failed has returned before this, so the next one takes its place.
    Y += SWITCH_HEIGHT + GAP;
    return row;
}

Slider* Form_Settings::Add_Slider(const char* Name, int Width, int MaxValue, int Value)
{
    auto* slider = new Slider;
    r = slider->Construct(Rectangle(0, Y, Width, SLIDER_HEIGHT), BACKGROUND_STYLE_DEFAULT, true, 0, MaxValue,
                          GROUP_STYLE_SINGLE);
    if (IsFailed(r))
    {
        delete slider;
        return nullptr;
    }
    slider->SetName(String(Name));
    slider->SetTitleText(String(Name));
    // A live value outside the range moves to the nearer end, and Save then stores that end.
    // MaxValue must not be negative, as std::clamp needs ordered limits.
    slider->SetValue(std::clamp(Value, 0, MaxValue));
    pScrollPanel->AddControl(*slider);
    Y += SLIDER_HEIGHT + GAP;
    return slider;
}

void Form_Settings::Add_SoundRow()
{
    int width = GetWidth() - TEST_BUTTON_WIDTH;
    // Add_Slider moves Y on, so the top is kept for the button beside it. On a graph calculator
    // with its three switches built, the slider and the button both start at 405 while Y goes on
    // to 530.
    int rowY = Y;
    if (!Add_Slider(BUTTON_SOUND, width, MAX_VOLUME, pForm1->pClickSound->Get_Volume()))
        return;
    pbtn_TestSound = new Button;
    if (IsFailed(pbtn_TestSound->Construct(Rectangle(width, rowY, TEST_BUTTON_WIDTH, SLIDER_HEIGHT),
                                           String("Test"))))
    {
        // The slider stays usable without its button, so this failure costs only the test.
        delete pbtn_TestSound;
        pbtn_TestSound = nullptr;
        return;
    }
    pbtn_TestSound->SetName(String("Test"));
    pbtn_TestSound->SetActionId(ID_TEST_SOUND);
    pbtn_TestSound->AddActionEventListener(*this);
    pScrollPanel->AddControl(*pbtn_TestSound);
}

// An empty label lengthens the scrolled content below the last row. Y is not moved, so this must
// be the last control added.
void Form_Settings::Add_BottomMargin()
{
    auto* margin = new Label;
    if (IsFailed(margin->Construct(Rectangle(0, Y, GetWidth(), BOTTOM_MARGIN_HEIGHT), String())))
    {
        delete margin;
        return;
    }
    pScrollPanel->AddControl(*margin);
}

void Form_Settings::Set_Again(const char* Name, int ID)
{
    if (iSwitch* row = Get_Switch(String(Name)))
        row->Set_ID_OfOnSwitch(ID);
}

void Form_Settings::Set_Enable(const char* Name, bool Enable)
{
    if (iSwitch* row = Get_Switch(String(Name)))
        row->Set_Enable(Enable);
}

result Form_Settings::OnTerminating()
{
    delete pTestSound;
    // Keeps the destructor from deleting the sound a second time; the event and Test handlers
    // check for this null.
    pTestSound = nullptr;
    return E_SUCCESS;
}

iSwitch* Form_Settings::Get_Switch(const String& Name) const
{
    // Null covers a missing panel, a row that was not built and a control of another type, such as
    // the slider named BUTTON_SOUND. Callers take it as "not on this screen".
    return pScrollPanel ? dynamic_cast<iSwitch*>(pScrollPanel->GetControl(Name)) : nullptr;
}

Slider* Form_Settings::Get_Slider(const String& Name) const
{
    return pScrollPanel ? dynamic_cast<Slider*>(pScrollPanel->GetControl(Name)) : nullptr;
}

// ---- switch events ------------------------------------------------------------------------------

void Form_Settings::OnUserEventReceivedN(RequestId requestId, IList* pArgs)
{
    const auto* name = pArgs ? dynamic_cast<const String*>(pArgs->GetAt(iSwitch::ARG_NAME)) : nullptr;
    // The count is checked before the two IDs are read from the list.
    if (requestId == iSwitch::RD_SwitchIndexChanged && name && pArgs->GetCount() >= iSwitch::ARG_COUNT)
    {
        String row = *name;
        int newID = IntegerAt(*pArgs, iSwitch::ARG_ID);
        int previousID = IntegerAt(*pArgs, iSwitch::ARG_PREVIOUS_ID);
        // A refused choice goes no further: its row has already been set again, and the event of
        // the accepted value does the work below.
        if (IsSupportedInGraphEdition(row, newID, previousID))
        {
            if (row == MODE && newID != Calc::CALCULATOR_MODE_RPN)
            {
                Set_Enable(DAL, true);
                Set_Enable(EXECUTION, true);
            }
            // Only the test sound follows at once; the keypad's flag waits for Save.
            if (row == SOUND_IN_SILENT_MODE && pTestSound)
                pTestSound->Is_SoundON_InSilentMode = newID == SOUND_IN_SILENT_MODE_ON;
        }
    }
    if (pArgs)
    {
        // The handler owns the list and its elements, whatever the request. RemoveAll(true)
        // deletes the elements, name among them, which deleting the list alone would not do.
        pArgs->RemoveAll(true);
        delete pArgs;
    }
}

// Asked for each switch event whatever the calculator type, despite the name. False means that the
// choice must not take effect.
bool Form_Settings::IsSupportedInGraphEdition(String name, int newID, int previousID)
{
    const Refusal* refused = FindRefusal(name, newID);
    if (!refused)
        return true;
    Miscellaneous M;
    M.ShowMessageBox(String(), String(refused->message), MSGBOX_STYLE_OK, true, REFUSAL_MESSAGE_MS);
    iSwitch* row = Get_Switch(name);
    if (!row)
        return false;
    // A previous choice that is itself refused (an older registry) would be refused again forever.
    bool previousUsable = !FindRefusal(name, previousID) && HasID(*row, previousID);
    // With DAL going from OFF to ON, the row returns to OFF. With the mode going from RPN to ALG,
    // RPN is refused as well, so the row takes CHN. The event this causes carries an accepted ID
    // and ends the exchange.
    row->Set_ID_OfOnSwitch(previousUsable ? previousID : refused->acceptedID);
    return false;
}

// ---- actions ------------------------------------------------------------------------------------

void Form_Settings::OnActionPerformed(const Control&, int actionId)
{
    switch (actionId)
    {
    case ID_SAVE:
    {
        // Read before SaveAllSetings overwrites them, since the comparison below needs the old
        // values.
        int mode = pCalculator->current_CalculatorMode;
        int dal = pCalculator->current_DAL;
        SaveAllSetings();
        bool rpnBefore = mode == Calc::CALCULATOR_MODE_RPN;
        bool rpnAfter = pCalculator->current_CalculatorMode == Calc::CALCULATOR_MODE_RPN;
        // Entering or leaving RPN, or changing DAL, clears the calculator. A change between CHN
        // and ALG with the same DAL does not, and the expression is started again under the new
        // settings.
        if (rpnBefore != rpnAfter || dal != pCalculator->current_DAL)
            pCalculator->ClearCalculator(true, Error);
        else
            pCalculator->StartExecutionOfExpression(Error);
        pCalculatorLED->Draw_All_Regions(true);
        Go_Back();
        break;
    }
    case ID_BACK:
        Go_Back();
        break;
    case ID_TEST_SOUND:
        if (pTestSound)
        {
            // Uses the slider as it stands, saved or not; without a slider the test sound keeps
            // its own volume.
            pTestSound->Set_Volume(Get_SliderValue(BUTTON_SOUND, pTestSound->Get_Volume()));
            pTestSound->PlaySound();
        }
        break;
    default:
        break;
    }
}

void Form_Settings::Go_Back()
{
    // Stays -1 for a type not listed below; no event is sent then, but the frame still returns to
    // Form1.
    int returnEvent = -1;
    switch (pCalculator->current_CalculatorType)
    {
    case Calc::CalculatorType_ScientificCalculator:
        returnEvent = ApplicationRequests::RD_BackTo_ScientificCalculator;
        break;
    case Calc::CalculatorType_GraphCalculator:
        returnEvent = ApplicationRequests::RD_BackTo_GraphCalculator;
        break;
    case Calc::CalculatorType_BooleanCalculator:
        returnEvent = ApplicationRequests::RD_BackTo_BooleanCalculator;
        break;
    case Calc::CalculatorType_ComplexNumberCalculator:
        returnEvent = ApplicationRequests::RD_BackTo_ComplexCalculator;
        break;
    case Calc::CalculatorType_MatrixCalculator:
        returnEvent = ApplicationRequests::RD_BackTo_MatrixCalculator;
        break;
    case Calc::CalculatorType_StatisticsCalculator:
        returnEvent = ApplicationRequests::RD_BackTo_StatisticsCalculator;
        break;
    default:
        break;
    }
    Osp::App::Application* app = Osp::App::Application::GetInstance();
    if (app && returnEvent >= 0)
        app->SendUserEvent(returnEvent, nullptr);
    auto* frame = dynamic_cast<Frame*>(GetParent());
    if (!frame)
        return;
    // Form1 becomes current before this form is removed, so the frame is not left showing a form
    // that is gone.
    frame->SetCurrentForm(*pForm1);
    pForm1->RequestRedraw();
    // Has to stay last, since removal may destroy this form; OnActionPerformed touches no member
    // after Go_Back.
    frame->RemoveControl(*this);
}

void Form_Settings::SaveAllSetings()
{
    Calc& engine = *pCalculator;
    if (engine.current_CalculatorType != Calc::CalculatorType_ScientificCalculator &&
        engine.current_CalculatorType != Calc::CalculatorType_GraphCalculator)
        return;
    // Each getter falls back to the live value, so a row that was not built leaves its setting
    // alone. On a graph calculator this holds for the execution type, output mode and decimal
    // digits.
    engine.current_CalculatorMode = static_cast<byte>(Get_SwitchID(MODE, engine.current_CalculatorMode));
    engine.current_DAL = static_cast<byte>(Get_SwitchID(DAL, engine.current_DAL));
    engine.current_AngleUnit = static_cast<byte>(Get_SwitchID(ANGLE_UNIT, engine.current_AngleUnit));
    engine.current_ExecutionType = static_cast<byte>(Get_SwitchID(EXECUTION, engine.current_ExecutionType));
    pCalculatorLED->current_OutputMode = static_cast<CalculatorLED::Output_Mode>(
        Get_SwitchID(OUTPUT_MODE, pCalculatorLED->current_OutputMode));
    pCalculatorLED->MAX_No_Of_DecimalDigits =
        Get_SliderValue(DECIMAL_DIGITS, pCalculatorLED->MAX_No_Of_DecimalDigits);
    Orvane::ClickSound& keypadSound = *pForm1->pClickSound;
    keypadSound.Set_Volume(Get_SliderValue(BUTTON_SOUND, keypadSound.Get_Volume()));
    // The flag is turned into a row ID to serve as the fallback: with no row, true becomes 50,
    // matches 50 below and stays true.
    int silent = keypadSound.Is_SoundON_InSilentMode ? SOUND_IN_SILENT_MODE_ON : SOUND_IN_SILENT_MODE_OFF;
    keypadSound.Is_SoundON_InSilentMode =
        Get_SwitchID(SOUND_IN_SILENT_MODE, silent) == SOUND_IN_SILENT_MODE_ON;
}

int Form_Settings::Get_SwitchID(const char* Name, int Current) const
{
    iSwitch* row = Get_Switch(String(Name));
    int id = row ? row->Get_ID_OfOnSwitch() : -1;
    // A negative ID means that no segment is on, and must not reach the engine.
    return id < 0 ? Current : id;
}

int Form_Settings::Get_SliderValue(const char* Name, int Current) const
{
    Slider* slider = Get_Slider(String(Name));
    return slider ? slider->GetValue() : Current;
}
