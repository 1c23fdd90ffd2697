/*
 * Builds the calculator screen around one engine, restores the last settings and expression, and
 * stores them again as they change and at exit. At start the registry values go into the engine
 * and display, the newest history file fills the expression, and the throttled savers are created
 * last. From then on the Keep_ methods queue saves, while user events reach the screen-switching
 * methods through OnUserEventReceivedN. Live settings are spread over engine, display and click
 * sound, so Copy_DisplaySettingsIntoEngine must run before Get_RegistryValues gathers them.
 * SavedSettings, SessionFileBytes and SavedGraphState remember what was last stored, which lets
 * change-driven saves skip needless writes.
 */
#include "Tallix_GraphEdition.h"

#include "Form1.h"
#include "Form_Graph_EquationList.h"
#include "Form_Graph_Paper.h"
#include "Form_Settings.h"
#include "SettingLimits.h"

#include <osp/System.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

using namespace Osp::App;
using namespace Osp::Base;
using namespace Osp::Base::Collection;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace
{

// The order must match the RegistryKey enum and the value list in Get_RegistryValues, because all
// three are joined by index. Renaming an entry makes a value stored under the old name unreadable,
// so its setting falls back to the default.
const char* const REGISTRY_KEY_NAMES[Tallix_GraphEdition::REGISTRY_KEY_COUNT] = {
    "CalculatorType", "CalculatorMode",   "DAL",  "Angle", "Base", "BaseWidth", "ExecutionType",
    "OutputMode",     "MaxDecimalDigits", "Sound"};

// Whether a user-event argument asks for its region: a true Boolean, a non-zero Integer, or any other object.
bool IsRegionRequested(const IList& Args, int Index)
{
    // A list shorter than the index means the region was not asked for, so callers may leave out
    // trailing entries.
    if (Index >= Args.GetCount())
        return false;
    const Object* entry = Args.GetAt(Index);
    if (!entry)
        return false;
    if (const auto* flag = dynamic_cast<const Boolean*>(entry))
        return flag->ToBool();
    if (const auto* number = dynamic_cast<const Integer*>(entry))
        return number->ToInt() != 0;
    return true;
}

} // namespace

Tallix_GraphEdition::Tallix_GraphEdition()
    : Volume_Of_ClickSound(0), pSUF(nullptr), pCalculator(nullptr), pForm1(nullptr), pFormSettings(nullptr),
      FormLoading(true), r(E_SUCCESS)
{
    for (int i = 0; i < REGISTRY_KEY_COUNT; ++i)
        RegistryKeys[i] = String(REGISTRY_KEY_NAMES[i]);
}

Tallix_GraphEdition::~Tallix_GraphEdition()
{
    // Keys is a member of this object, so the platform's pointer to it is withdrawn before the
    // member is destroyed.
    Osp::Ui::SetKeyPolicy(nullptr);
    delete pCalculator;
    delete pSUF;
}

Application* Tallix_GraphEdition::CreateInstance()
{
    return new Tallix_GraphEdition;
}

Orvane::SpeedUP_Functions* Tallix_GraphEdition::Get_BitmapLoader()
{
    return pSUF;
}

void Tallix_GraphEdition::Keep_ClickSoundVolume(int Volume)
{
    Volume_Of_ClickSound = Volume;
}

String Tallix_GraphEdition::Get_SessionFileName() const
{
    return SessionFileName;
}

void Tallix_GraphEdition::Keep_Session()
{
    // Changed settings are written at once, while the expression waits for the throttled save.
    // SessionEdited is set before the request, so that the save it leads to stores even an
    // expression the user has emptied.
    Save_SettingsIfChanged();
    SessionEdited = true;
    if (pHistorySave)
        pHistorySave->Request();
}

void Tallix_GraphEdition::Keep_GraphState()
{
    // The savers are created at the end of OnAppInitializing; a request that comes earlier finds a
    // null pointer and does nothing.
    if (pGraphStateSave)
        pGraphStateSave->Request();
}

void Tallix_GraphEdition::Keep_GraphView()
{
    if (pGraphViewSave)
        pGraphViewSave->Request();
}

void Tallix_GraphEdition::Cancel_GraphStateSaves()
{
    // Both savers run the same Save_GraphState at different intervals, so dropping one alone would
    // leave the other to write later.
    for (iThrottledSave* save : {pGraphStateSave.get(), pGraphViewSave.get()})
        if (save)
            save->Cancel();
}

// ---- start --------------------------------------------------------------------------------------

bool Tallix_GraphEdition::OnAppInitializing(AppRegistry& appRegistry)
{
    // The loader and engine come before the form, because Form1::Initialize receives the engine
    // and this host, and the host hands out pSUF through Get_BitmapLoader.
    pSUF = new Orvane::SpeedUP_Functions;
    pCalculator = new Calc;
    Frame* frame = GetAppFrame();
    pForm1 = new Form1;
    if (!frame || !pForm1->Initialize(pCalculator, this))
    {
        AppLogException("Error........ the calculator screen cannot be built: %s",
                        GetErrorMessage(pForm1->r));
        // The form has not been added to the frame yet, so it is deleted here. The null pointer
        // then tells the event handler and the save methods that there is no screen.
        delete pForm1;
        pForm1 = nullptr;
        return false;
    }
    frame->AddControl(*pForm1);
    Osp::Ui::SetKeyPolicy(&Keys);

    int type = 0;
    // The calculator type entry stands for the whole set, as it does in Save_Settings. Without it
    // the engine and display keep their built-in values and just the special operators have to be
    // made.
    if (IsFailed(appRegistry.Get(RegistryKeys[KEY_CalculatorType], type)))
        pForm1->CreateSpecialOperators();
    else
        Restore_Settings(appRegistry);

    // Leftover temporary files are removed before the history is listed. The expression is loaded
    // after the settings, so its first drawing already uses the restored output mode and number of
    // decimal digits.
    ExpressionHistory::Remove_StaleTemporaries();
    CalculatorLED* display = pForm1->Get_CalculatorLED_Instance();
    if (display)
        Load_Equation_From_EquationHistory(*display, -1, true);
    pForm1->Change_FrontFace_AccordingToCalculatorType();
    // The comparison baseline is taken after the display's values have been copied, since
    // Get_RegistryValues reads the engine's copies. Taken earlier, it could differ from the live
    // settings and cause a registry write at the first key.
    Copy_DisplaySettingsIntoEngine();
    Get_RegistryValues(SavedSettings);
    // Created once everything is restored, so that Keep_ calls made during the start queue
    // nothing. The callbacks capture this object and read the engine when they run, so they store
    // the state of that moment and not that of the request.
    pHistorySave = std::make_unique<iThrottledSave>(
        [this] { Save_EquationIn_EqHistory(pCalculator, pCalculator->CDH); });
    pGraphStateSave = std::make_unique<iThrottledSave>([this] { Save_GraphState(); });
    pGraphViewSave = std::make_unique<iThrottledSave>([this] { Save_GraphState(); }, VIEW_SAVE_INTERVAL_MS);
    return true;
}

int Tallix_GraphEdition::Read_RegistryValue(AppRegistry& appRegistry, int Key, int Default)
{
    // Default is returned for a missing entry as well as for a value out of range, so callers get
    // either a checked stored value or the one they passed in.
    int value = Default;
    if (IsFailed(appRegistry.Get(RegistryKeys[Key], value)))
        return Default;
    if (Is_ValidRegistryValue(Key, value))
        return value;
    AppLogException("the registry value %d of \"%s\" is out of range; %d is used instead", value,
                    RegistryKeys[Key].ToUtf8().c_str(), Default);
    return Default;
}

bool Tallix_GraphEdition::Is_ValidRegistryValue(int Key, int Value)
{
    // Settings whose values are consecutive are checked as a range, the others value by value. A
    // new key needs its own case here: the default branch refuses it, and Read_RegistryValue would
    // then ignore whatever was stored.
    switch (Key)
    {
    case KEY_CalculatorType:
        return Value == Calc::CalculatorType_ScientificCalculator ||
               Value == Calc::CalculatorType_GraphCalculator;
    case KEY_CalculatorMode:
        return Value >= Calc::CALCULATOR_MODE_CHAIN && Value <= Calc::CALCULATOR_MODE_RPN;
    case KEY_DAL:
        return Value == Calc::DAL_ON || Value == Calc::DAL_OFF;
    case KEY_Angle:
        return Value >= Calc::AngleUnit_DEGREE && Value <= Calc::AngleUnit_GRAD;
    case KEY_Base:
        return Value == Calc::BASE_BIN || Value == Calc::BASE_OCT || Value == Calc::BASE_DEC ||
               Value == Calc::BASE_HEX;
    case KEY_BaseWidth:
        return Value == Calc::BaseWordSize_NONE || Value == Calc::BaseWordSize_8 ||
               Value == Calc::BaseWordSize_16 || Value == Calc::BaseWordSize_32 ||
               Value == Calc::BaseWordSize_64;
    case KEY_ExecutionType:
        return Value == Calc::EXECUTION_TYPE_CONTINUOUS || Value == Calc::EXECUTION_TYPE_LATE;
    case KEY_OutputMode:
        return Value >= CalculatorLED::OUTPUT_MODE_NORMAL && Value <= CalculatorLED::OUTPUT_MODE_ENGINEERING;
    case KEY_MaxDecimalDigits:
        return Value >= 0 && Value <= MAX_DECIMAL_DIGITS;
    case KEY_Sound:
        return Value >= 0 && Value <= MAX_VOLUME;
    default:
        return false;
    }
}

void Tallix_GraphEdition::Restore_Settings(AppRegistry& appRegistry)
{
    Calc& engine = *pCalculator;
    CalculatorLED* display = pForm1->Get_CalculatorLED_Instance();
    // Each assignment passes the field's present value as the default, so a missing or refused
    // entry leaves that setting unchanged and the other entries are still read.
    engine.current_CalculatorMode =
        static_cast<byte>(Read_RegistryValue(appRegistry, KEY_CalculatorMode, engine.current_CalculatorMode));
    engine.current_DAL = static_cast<byte>(Read_RegistryValue(appRegistry, KEY_DAL, engine.current_DAL));
    engine.current_AngleUnit =
        static_cast<byte>(Read_RegistryValue(appRegistry, KEY_Angle, engine.current_AngleUnit));
    Read_RegistryValue(appRegistry, KEY_Base, engine.CurrentBase);
    Read_RegistryValue(appRegistry, KEY_BaseWidth, engine.CurrentBaseWordSize);
    engine.current_ExecutionType =
        static_cast<byte>(Read_RegistryValue(appRegistry, KEY_ExecutionType, engine.current_ExecutionType));
    if (display)
    {
        display->current_OutputMode = static_cast<CalculatorLED::Output_Mode>(
            Read_RegistryValue(appRegistry, KEY_OutputMode, display->current_OutputMode));
        display->MAX_No_Of_DecimalDigits =
            Read_RegistryValue(appRegistry, KEY_MaxDecimalDigits, display->MAX_No_Of_DecimalDigits);
    }
    if (pForm1->pClickSound)
        pForm1->pClickSound->Set_Volume(
            Read_RegistryValue(appRegistry, KEY_Sound, pForm1->pClickSound->Get_Volume()));

    // The type is handled last because switching draws the screen, which should already show the
    // restored mode, angle and output settings. A missing or unusable type gives the scientific
    // calculator.
    int type = Read_RegistryValue(appRegistry, KEY_CalculatorType, Calc::CalculatorType_ScientificCalculator);
    if (type == Calc::CalculatorType_GraphCalculator)
        BackTo_GraphCalculator();
    else
    {
        // BackTo_ScientificCalculator returns early when the engine already has that type and then
        // just updates the front face, so the operators and the display are prepared here first.
        pForm1->CreateSpecialOperators();
        if (display)
            display->Draw_All_Regions(true);
        BackTo_ScientificCalculator();
    }
    // Set after the switch, not before: BackTo_GraphCalculator returns at once when the engine
    // already has the graph type, and the equation list would then not be created.
    engine.current_CalculatorType = static_cast<byte>(type);
}

// ---- history ------------------------------------------------------------------------------------

bool Tallix_GraphEdition::Save_EquationIn_EqHistory(Calc* pCalc, CalculatorDataHolder& store)
{
    String error;
    // An empty expression the keys of this run did not leave gets no file of its own; otherwise the
    // session's file holds it, so that the next start finds what the display showed last.
    if (!pCalc || (store.GetCount(error) == 0 && SessionFileName.IsEmpty() && !SessionEdited))
        return true;
    std::unique_ptr<ByteBuffer> snapshot(pCalc->To_ByteBufferN(store));
    if (!snapshot)
    {
        AppLog("Error Creating ByteBuffer...");
        return false;
    }
    // Flip turns the write position into the limit and goes back to the start. After 40 written
    // bytes the position is 40; after the flip it is 0 with 40 remaining, which is the range
    // copied into the vector.
    snapshot->Flip();
    const byte* bytes = snapshot->GetPointer() + snapshot->GetPosition();
    std::vector<byte> written(bytes, bytes + snapshot->GetRemaining());
    // An unchanged snapshot needs no disk write. The name is checked too, because before the first
    // save there is no file that could already hold these bytes.
    if (!SessionFileName.IsEmpty() && written == SessionFileBytes)
        return true;
    if (!ExpressionHistory::Write_Session(*snapshot, SessionFileName))
        return false;
    // The bytes are remembered after a successful write, so a failed one is tried again at the
    // next save even if the expression has not changed.
    SessionFileBytes = std::move(written);
    return true;
}

bool Tallix_GraphEdition::Load_Equation_From_EquationHistory(CalculatorLED& display, int EquationIndex,
                                                             bool DrawAndShow_CalculatorLED)
{
    std::vector<String> names;
    if (!ExpressionHistory::List(names))
        return false;
    long long now = 0;
    Osp::System::SystemTime::GetTicks(now);
    // An index of -1 asks for the newest file as judged against the current time; other values
    // index the list directly. The range check that follows covers both: with three files, 0 to 2
    // are accepted, while 3 or -2 returns false and leaves the expression untouched.
    int index = EquationIndex == -1 ? ExpressionHistory::Get_IndexOfNewest(names, now) : EquationIndex;
    if (index < 0 || index >= static_cast<int>(names.size()))
        return false;
    std::unique_ptr<ByteBuffer> snapshot(ExpressionHistory::ReadN(names[index]));
    if (!snapshot)
        return false;
    if (!pCalculator->Load_FromByteBuffer(*snapshot))
    {
        AppLogException("Error........ loading the history file %s: it is not an expression snapshot",
                        names[index].ToUtf8().c_str());
        // A refused snapshot may have been read in part, so the expression is emptied instead of
        // showing a fragment.
        Clear_Expression();
        return false;
    }
    if (DrawAndShow_CalculatorLED)
        display.Draw_All_Regions(true);
    return true;
}

void Tallix_GraphEdition::Clear_Expression()
{
    // The stored terms, the number still being typed and the complex-number flag belong together;
    // clearing the terms alone would let a half-typed number carry over into the next expression.
    // Modes and angle unit are kept.
    String error;
    pCalculator->CDH.ClearAll(error);
    pCalculator->IncompletedNumber = "";
    pCalculator->IsComplexNumberInputStarted = false;
}

// ---- exit ---------------------------------------------------------------------------------------

bool Tallix_GraphEdition::OnAppTerminating(AppRegistry& appRegistry, bool)
{
    if (!pCalculator)
        return true;
    // Waiting saves are cancelled before the same work is done directly, so that no timer is left
    // to repeat it during shutdown. The graph state below follows the same order.
    if (pHistorySave)
        pHistorySave->Cancel();
    Save_EquationIn_EqHistory(pCalculator, pCalculator->CDH);
    Cancel_GraphStateSaves();
    Save_GraphState();
    Save_Settings(appRegistry);
    return true;
}

void Tallix_GraphEdition::Save_Settings(AppRegistry& appRegistry)
{
    Copy_DisplaySettingsIntoEngine();
    int type = 0;
    // Add creates new entries, so the old ones have to go first. Save_Settings writes the keys as
    // a set, and finding the type entry is therefore enough to know that there are some to remove.
    if (!IsFailed(appRegistry.Get(RegistryKeys[KEY_CalculatorType], type)))
        for (const String& key : RegistryKeys)
            appRegistry.Remove(key);
    Write_Registry(appRegistry);
    r = appRegistry.Save();
    if (IsFailed(r))
        AppLogException("Error........ %s", GetErrorMessage(r));
    // The baseline follows the values handed to the registry whatever Save returned. After a
    // failure the next attempt comes with the next changed setting, when the settings screen
    // returns, or at exit.
    Get_RegistryValues(SavedSettings);
}

// Writes the registry as soon as a setting differs from what was last written or read.
void Tallix_GraphEdition::Save_SettingsIfChanged()
{
    AppRegistry* registry = GetAppRegistry();
    if (!registry || !pCalculator)
        return;
    // This runs after each kept key and each handled user event, so the usual case has to be
    // cheap: ten integers are compared and the registry is left alone when they match.
    Copy_DisplaySettingsIntoEngine();
    int values[REGISTRY_KEY_COUNT];
    Get_RegistryValues(values);
    if (!std::equal(std::begin(values), std::end(values), std::begin(SavedSettings)))
        Save_Settings(*registry);
}

void Tallix_GraphEdition::Copy_DisplaySettingsIntoEngine()
{
    if (!pForm1)
        return;
    // Output mode, digit limit and volume live in the display and the click sound; the copies made
    // here are what gets stored. If either object is missing, its earlier copies stay in force.
    if (CalculatorLED* display = pForm1->Get_CalculatorLED_Instance())
    {
        pCalculator->OM_For_CalculatorLED = display->current_OutputMode;
        pCalculator->MaxDecimalDigits_For_CalculatorLED = display->MAX_No_Of_DecimalDigits;
    }
    if (pForm1->pClickSound)
        Volume_Of_ClickSound = pForm1->pClickSound->Get_Volume();
}

void Tallix_GraphEdition::Get_RegistryValues(int (&Values)[REGISTRY_KEY_COUNT])
{
    const Calc& engine = *pCalculator;
    // The order is that of RegistryKey: the angle unit, for instance, is element 3 and KEY_Angle
    // is 3. Swapping two lines would store each value under the other's name.
    const int values[REGISTRY_KEY_COUNT] = {engine.current_CalculatorType,
                                            engine.current_CalculatorMode,
                                            engine.current_DAL,
                                            engine.current_AngleUnit,
                                            engine.CurrentBase,
                                            engine.CurrentBaseWordSize,
                                            engine.current_ExecutionType,
                                            engine.OM_For_CalculatorLED,
                                            engine.MaxDecimalDigits_For_CalculatorLED,
                                            Volume_Of_ClickSound};
    std::copy(std::begin(values), std::end(values), std::begin(Values));
}

void Tallix_GraphEdition::Write_Registry(AppRegistry& appRegistry)
{
    int values[REGISTRY_KEY_COUNT];
    Get_RegistryValues(values);
    for (int i = 0; i < REGISTRY_KEY_COUNT; ++i)
        appRegistry.Add(RegistryKeys[i], values[i]);
}

// ---- platform callbacks -------------------------------------------------------------------------

void Tallix_GraphEdition::OnForeground()
{
    // From the first time in the foreground on, BackTo_GraphCalculator shows its waiting popup;
    // while the start is still restoring the graph calculator it does not.
    FormLoading = false;
}

void Tallix_GraphEdition::OnBackground() {}

void Tallix_GraphEdition::OnLowMemory() {}

void Tallix_GraphEdition::OnBatteryLevelChanged(Osp::System::BatteryLevel) {}

void Tallix_GraphEdition::OnScreenOn() {}

void Tallix_GraphEdition::OnScreenOff() {}

// ---- user events --------------------------------------------------------------------------------

void Tallix_GraphEdition::OnUserEventReceivedN(RequestId requestId, IList* pArgs)
{
    if (pForm1 && pCalculator)
    {
        // This range test relies on the return requests having consecutive numbers in their enum.
        // It comes before the switch, so the settings just applied are stored before the
        // calculator type changes.
        if (requestId >= RD_BackTo_ScientificCalculator && requestId <= RD_BackTo_StatisticsCalculator)
            Settings_Returned();
        switch (requestId)
        {
        case RD_Show_FormMain:
            Show_FormMain();
            break;
        case RD_Show_FormSettings:
            Show_FormSettings();
            break;
        case RD_Delete_Forms:
            Delete_Forms(pArgs);
            break;
        case RD_Recreate_SpecialOperator:
            pForm1->CreateSpecialOperators();
            break;
        case RD_ClearExpression:
            pCalculator->ClearCalculator(true, Error__);
            Refresh_CalculatorLED(nullptr);
            break;
        case RD_Refresh_CalculatorLED:
            Refresh_CalculatorLED(pArgs);
            break;
        case RD_Close_Application:
            Terminate();
            break;
        case RD_BackTo_ScientificCalculator:
            BackTo_ScientificCalculator();
            break;
        case RD_BackTo_GraphCalculator:
            BackTo_GraphCalculator();
            break;
        case RD_PrintArray:
            Print_Array();
            break;
        default:
            break;
        }
        // Handlers may change settings in the engine or display, so they are compared once here,
        // not in each case.
        Save_SettingsIfChanged();
    }
    // The argument list belongs to this method, and its elements are deleted with it for every
    // request, including unknown ones and those that arrive without a screen. Handlers may read
    // the list but must not keep or delete it.
    if (pArgs)
    {
        pArgs->RemoveAll(true);
        delete pArgs;
    }
}

void Tallix_GraphEdition::Show_FormMain()
{
    GetAppFrame()->SetCurrentForm(*pForm1);
    pForm1->Change_FrontFace_AccordingToCalculatorType();
    pForm1->Show();
}

void Tallix_GraphEdition::Show_FormSettings()
{
    Frame* frame = GetAppFrame();
    // An open settings screen is brought to the front instead of being built twice. Otherwise the
    // unique_ptr owns the new form until Initialize succeeds, so a failure frees it; the popup has
    // to be hidden on both ways out.
    if (pFormSettings)
    {
        frame->SetCurrentForm(*pFormSettings);
        return;
    }
    M.Show_Popup_Only(String(), String("Please Wait..."));
    auto form = std::make_unique<Form_Settings>();
    r = form->Initialize(pForm1);
    if (IsFailed(r))
    {
        AppLogException("Error........ the settings screen cannot be built: %s", GetErrorMessage(r));
        M.HideAndDelete_Popup();
        return;
    }
    form->SetShowState(true);
    pFormSettings = form.release();
    frame->AddControl(*pFormSettings);
    frame->SetCurrentForm(*pFormSettings);
    pFormSettings->Show();
    M.HideAndDelete_Popup();
}

// The settings screen sends the return event as it closes; what it applied is kept at once, so that
// it survives an end of the program that skips the exit work.
void Tallix_GraphEdition::Settings_Returned()
{
    // A null pointer means the return request did not come from an open settings screen, and there
    // is nothing new to store. Clearing it makes the next Show_FormSettings build a fresh form.
    if (!pFormSettings)
        return;
    pFormSettings = nullptr;
    if (AppRegistry* registry = GetAppRegistry())
        Save_Settings(*registry);
}

void Tallix_GraphEdition::Delete_Forms(IList* pArgs)
{
    Frame* frame = GetAppFrame();
    // Forms are collected first and removed afterwards, because removal changes the indices being
    // walked. A null argument list selects all forms but the calculator screen; a list selects
    // those whose names it contains, so an empty one removes none.
    std::vector<Control*> doomed;
    for (int i = 0; i < frame->GetControlCount(); ++i)
    {
        Control* form = frame->GetControl(i);
        if (!form || form == pForm1)
            continue;
        bool named = !pArgs;
        for (int k = 0; pArgs && k < pArgs->GetCount() && !named; ++k)
            if (const auto* name = dynamic_cast<const String*>(pArgs->GetAt(k)))
                named = *name == form->GetName();
        if (named)
            doomed.push_back(form);
    }
    for (Control* form : doomed)
    {
        // The graph state is read from the equation list and its paper, so it has to be saved
        // while they exist. Once the pointer below is null, Collect_GraphState finds nothing and a
        // waiting save would lose the last changes.
        if (form == pForm1->pForm_Graph_EquationList && pGraphStateSave)
        {
            Cancel_GraphStateSaves();
            Save_GraphState();
        }
        // The shared pointers are cleared before the form is removed, so that later requests see
        // it as closed instead of using a removed object.
        if (form == pFormSettings)
            pFormSettings = nullptr;
        if (form == pForm1->pForm_Graph_EquationList)
            pForm1->pForm_Graph_EquationList = nullptr;
        frame->RemoveControl(*form);
    }
}

void Tallix_GraphEdition::Refresh_CalculatorLED(IList* pArgs)
{
    CalculatorLED* display = pForm1->Get_CalculatorLED_Instance();
    if (!display)
        return;
    // No list means a full redraw; otherwise entries 0, 1 and 2 stand for the upper, middle and
    // lower regions. A list holding true and the Integer 0 redraws the upper region alone: the
    // zero declines the middle one and the third entry is absent.
    if (!pArgs)
    {
        display->Draw_All_Regions(true);
        return;
    }
    if (IsRegionRequested(*pArgs, 0))
        display->Draw_Upper_Region(true);
    if (IsRegionRequested(*pArgs, 1))
        display->Draw_Middle_Region(true);
    if (IsRegionRequested(*pArgs, 2))
        display->Draw_Lower_Region(true);
}

void Tallix_GraphEdition::BackTo_ScientificCalculator()
{
    if (pCalculator->current_CalculatorType == Calc::CalculatorType_ScientificCalculator)
    {
        pForm1->Change_FrontFace_AccordingToCalculatorType();
        return;
    }
    M.Show_Popup_Only(String(), String("Please Wait!"));
    pCalculator->Change_CalculatorType(Calc::CalculatorType_ScientificCalculator, Error__);
    pForm1->Change_FrontFace_AccordingToCalculatorType();
    GetAppFrame()->SetCurrentForm(*pForm1);
    pForm1->CreateSpecialOperators();
    if (CalculatorLED* display = pForm1->Get_CalculatorLED_Instance())
        display->Draw_All_Regions(true);
    pForm1->SetShowState(true);
    pForm1->Show();
    M.HideAndDelete_Popup();
    // Posted as an event, so the other forms are removed after this handler has finished.
    // Delete_Forms then also saves the graph state before the equation list goes.
    SendUserEvent(RD_Delete_Forms, nullptr);
}

void Tallix_GraphEdition::BackTo_GraphCalculator()
{
    if (pCalculator->current_CalculatorType == Calc::CalculatorType_GraphCalculator)
        return;
    if (!FormLoading)
        M.Show_Popup_Only(String(), String("Please Wait!"));
    pCalculator->Change_CalculatorType(Calc::CalculatorType_GraphCalculator, Error__);
    // The new equation list reloads its contents from the graph state file, so the equations and
    // views come back after a change to the scientific calculator removed the earlier list.
    Create_EquationList();
    GetAppFrame()->SetCurrentForm(*pForm1);
    pForm1->CreateSpecialOperators();
    pForm1->Change_FrontFace_AccordingToCalculatorType();
    if (CalculatorLED* display = pForm1->Get_CalculatorLED_Instance())
        display->Draw_All_Regions(true);
    pForm1->Show();
    if (!FormLoading)
        M.HideAndDelete_Popup();
}

void Tallix_GraphEdition::Create_EquationList()
{
    // The unique_ptr frees the list if it cannot be initialized or added. The form's pointer is
    // set after both succeed and before Restore_GraphState, which finds the list through it.
    auto list = std::make_unique<Form_Graph_EquationList>();
    if (!list->Initialize())
    {
        AppLogException("Error........ %s", GetErrorMessage(list->r));
        return;
    }
    if (IsFailed(GetAppFrame()->AddControl(*list)))
        return;
    pForm1->pForm_Graph_EquationList = list.release();
    Restore_GraphState();
}

// ---- graph state --------------------------------------------------------------------------------

namespace
{

// A view kept for a paper of another size, moved as a turn of the phone moves it.
GraphViewport Fitted(GraphViewport View, int Width, int Height)
{
    // View is a copy, so the kept view stays as it was. A 480 by 800 view on an 800 by 480 paper
    // is rotated to the new size; with equal sizes it is returned unchanged.
    if (View.width != Width || View.height != Height)
        View.Rotate(View.width, View.height, Width, Height);
    return View;
}

// Puts the origin and scale of a kept view into a view of the paper.
void Take_Place(const GraphViewport& From, GraphViewport& Into)
{
    // Width, height and coordinate system of the target are left alone, so the paper keeps its own
    // size.
    Into.center_x = From.center_x;
    Into.center_y = From.center_y;
    Into.zoom = From.zoom;
}

} // namespace

bool Tallix_GraphEdition::Collect_GraphState(GraphState& Into) const
{
    Form_Graph_EquationList* list = pForm1 ? pForm1->pForm_Graph_EquationList : nullptr;
    Form_Graph_Paper* paper = list ? list->pForm_Graph_Paper : nullptr;
    if (!paper)
        return false;
    // Starts from a complete initial state for the paper's size and then overwrites its parts, so
    // each field has a usable value.
    Into = GraphState::Initial(paper->GetWidth(), paper->GetHeight());
    Into.Shown = paper->View.system;
    Take_Place(paper->CartesianView, Into.Cartesian);
    Take_Place(paper->PolarView, Into.Polar);
    // The system on the paper has its view in the paper's own until the paper is left.
    if (Into.Shown == GraphViewport::CoordinateSystem_Cartesian)
        Take_Place(paper->View, Into.Cartesian);
    else if (Into.Shown == GraphViewport::CoordinateSystem_Polar)
        Take_Place(paper->View, Into.Polar);
    for (int i = 0; i < GraphState::SLOTS; ++i)
        Into.Slots[i] = {list->ColorOfGraphLine[i], list->GraphsToBeDrawn[i]};
    for (int i = 0; i < Form_Graph_EquationList::MAX_EQUATIONS; ++i)
    {
        CalculatorLED* led = list->Get_LEDFromIndex(i);
        Calc* engine = led ? led->Get_CalculatorInstance() : nullptr;
        // Equations fill the list from the front, so the first index without a display or engine
        // ends the collection.
        if (!engine)
            break;
        // One failed snapshot gives up the whole state, so an incomplete set of equations does not
        // replace the file. This buffer is not flipped: its write position is the number of bytes,
        // counted from the start of the buffer.
        std::unique_ptr<ByteBuffer> snapshot(engine->To_ByteBufferN(engine->CDH));
        if (!snapshot)
            return false;
        GraphState::Equation equation;
        equation.Snapshot.assign(reinterpret_cast<const char*>(snapshot->GetPointer()),
                                 static_cast<size_t>(snapshot->GetPosition()));
        equation.CalculatorMode = engine->current_CalculatorMode;
        equation.DAL = engine->current_DAL;
        equation.AngleUnit = engine->current_AngleUnit;
        equation.Text = led->Get_ExpressionText().ToUtf8();
        Into.Equations.push_back(equation);
    }
    return true;
}

bool Tallix_GraphEdition::Save_GraphState()
{
    GraphState state;
    // Without an equation list and paper there is nothing to write, which counts as success and
    // leaves the kept file alone.
    if (!Collect_GraphState(state))
        return true;
    std::string text = state.To_Text();
    if (text == SavedGraphState)
        return true;
    if (!GraphState::Write(state))
        return false;
    // Remembered after the write has succeeded, so the same state is tried again at the next save
    // if it failed.
    SavedGraphState = text;
    return true;
}

void Tallix_GraphEdition::Restore_GraphState()
{
    Form_Graph_EquationList* list = pForm1->pForm_Graph_EquationList;
    Form_Graph_Paper* paper = list ? list->pForm_Graph_Paper : nullptr;
    if (!paper)
        return;
    GraphState state;
    // When no state could be loaded, the new list and paper keep their initial contents.
    if (GraphState::Read(state) != GraphState::Read_Loaded)
        return;
    // The loaded text becomes the comparison value, so a later save that produces the same text
    // does not rewrite the file.
    SavedGraphState = state.To_Text();
    for (int i = 0; i < GraphState::SLOTS; ++i)
    {
        list->ColorOfGraphLine[i] = state.Slots[i].LineColor;
        list->GraphsToBeDrawn[i] = state.Slots[i].Draw;
    }
    for (const GraphState::Equation& equation : state.Equations)
    {
        // Each equation is rebuilt in a temporary engine, which leaves the main calculator's
        // expression untouched. One that cannot be loaded is skipped and the rest are still
        // restored.
        Calc engine;
        if (GraphState::Load(equation, engine))
            list->Restore_Equation(engine.Get_DataForGraphCalculator());
    }
    const GraphViewport cartesian = Fitted(state.Cartesian, paper->GetWidth(), paper->GetHeight());
    const GraphViewport polar = Fitted(state.Polar, paper->GetWidth(), paper->GetHeight());
    Take_Place(cartesian, paper->CartesianView);
    Take_Place(polar, paper->PolarView);
    // The shown system's place goes into the paper's active view as well as its kept one, matching
    // how Collect_GraphState reads them. A system other than polar takes the cartesian place.
    paper->View.system = state.Shown;
    Take_Place(state.Shown == GraphViewport::CoordinateSystem_Polar ? polar : cartesian, paper->View);
}

void Tallix_GraphEdition::Print_Array()
{
    pCalculator->CDH.Print(String("CDH"));
    pCalculator->CDH_Copy.Print(String("CDH_Copy"));
    pCalculator->Print_IncompletedNumber();
}
