#pragma once

#include "ApplicationRequests.h"
#include "Calc.h"
#include "CalculatorDataHolder.h"
#include "CalculatorLED.h"
#include "ExpressionHistory.h"
#include "GraphState.h"
#include "KeyPolicy.h"
#include "Miscellaneous.h"
#include "iCalculatorHost.h"
#include "iThrottledSave.h"

#include "SpeedUP_Functions.h"

#include <osp/App.h>
#include <osp/Base.h>

#include <memory>
#include <vector>

class Form1;
class Form_Settings;

// The application: owns the engine, starts and ends the calculator screen, keeps the settings in the
// registry and the expression in the history, and handles the screens' requests.
class Tallix_GraphEdition : public Osp::App::Application,
                            public Osp::System::IScreenEventListener,
                            public iCalculatorHost,
                            public ApplicationRequests
{
public:
    // Indices of RegistryKeys.
    enum RegistryKey
    {
        KEY_CalculatorType,
        KEY_CalculatorMode,
        KEY_DAL,
        KEY_Angle,
        KEY_Base,
        KEY_BaseWidth,
        KEY_ExecutionType,
        KEY_OutputMode,
        KEY_MaxDecimalDigits,
        KEY_Sound,
        REGISTRY_KEY_COUNT
    };

    // A graph's view alone is kept on disk at most this often; the equations as often as the session.
    static constexpr int VIEW_SAVE_INTERVAL_MS = 30000;
    static constexpr auto& FolderPath_of_ExpressionHistory =
        ExpressionHistory::FolderPath_of_ExpressionHistory;
    static constexpr auto& ExpressionFileType = ExpressionHistory::ExpressionFileType;

    Tallix_GraphEdition();
    ~Tallix_GraphEdition() override;
    Tallix_GraphEdition(const Tallix_GraphEdition&) = delete;
    Tallix_GraphEdition& operator=(const Tallix_GraphEdition&) = delete;

    static Osp::App::Application* CreateInstance();

    bool OnAppInitializing(Osp::App::AppRegistry& appRegistry) override;
    bool OnAppTerminating(Osp::App::AppRegistry& appRegistry, bool urgentTermination = false) override;
    void OnForeground() override;
    void OnBackground() override;
    void OnLowMemory() override;
    void OnBatteryLevelChanged(Osp::System::BatteryLevel batteryLevel) override;
    void OnUserEventReceivedN(Osp::App::RequestId requestId, Osp::Base::Collection::IList* pArgs) override;
    void OnScreenOn() override;
    void OnScreenOff() override;

    bool Save_EquationIn_EqHistory(Calc* pCalc, CalculatorDataHolder& store);
    bool Load_Equation_From_EquationHistory(CalculatorLED& display, int EquationIndex,
                                            bool DrawAndShow_CalculatorLED);

    // Whether the stored value of the key is one the calculator can work with.
    static bool Is_ValidRegistryValue(int Key, int Value);

    Orvane::SpeedUP_Functions* Get_BitmapLoader() override;
    void Keep_ClickSoundVolume(int Volume) override;
    void Keep_Session() override;
    void Keep_GraphState() override;
    void Keep_GraphView() override;
    Osp::Base::String Get_SessionFileName() const override;

    int Volume_Of_ClickSound;
    Orvane::SpeedUP_Functions* pSUF;
    Osp::Base::String Error__;
    Calc* pCalculator;
    Form1* pForm1;
    Form_Settings* pFormSettings;
    Miscellaneous M;
    bool FormLoading;
    result r;
    Osp::Base::String RegistryKeys[REGISTRY_KEY_COUNT];
    // The history file this run writes, named at its first save, and the bytes it holds.
    Osp::Base::String SessionFileName;
    std::vector<byte> SessionFileBytes;
    // Whether a handled key asked for the expression to be kept this run.
    bool SessionEdited = false;

private:
    // The keyboard's table, installed while the application runs.
    KeyPolicy Keys;

    void Restore_Settings(Osp::App::AppRegistry& appRegistry);
    int Read_RegistryValue(Osp::App::AppRegistry& appRegistry, int Key, int Default);
    void Write_Registry(Osp::App::AppRegistry& appRegistry);
    // Writes the ten keys, replacing any stored before, and saves the registry.
    void Save_Settings(Osp::App::AppRegistry& appRegistry);
    void Get_RegistryValues(int (&Values)[REGISTRY_KEY_COUNT]);
    void Save_SettingsIfChanged();
    void Copy_DisplaySettingsIntoEngine();
    void Clear_Expression();

    void Show_FormMain();
    void Show_FormSettings();
    void Settings_Returned();
    void Delete_Forms(Osp::Base::Collection::IList* pArgs);
    void Refresh_CalculatorLED(Osp::Base::Collection::IList* pArgs);
    void BackTo_ScientificCalculator();
    void BackTo_GraphCalculator();
    // Creates the equation list (and with it the graph paper) and adds it to the frame.
    void Create_EquationList();
    // The equations and views of the equation list and its paper; false without them.
    bool Collect_GraphState(GraphState& Into) const;
    // Writes the graph state file when the state differs from what it holds; false when that fails.
    bool Save_GraphState();
    // Drops the graph state's saves still waiting for their intervals.
    void Cancel_GraphStateSaves();
    // Puts the kept equations and views into the new equation list and its paper.
    void Restore_GraphState();
    void Print_Array();

    std::unique_ptr<iThrottledSave> pHistorySave;
    std::unique_ptr<iThrottledSave> pGraphStateSave;
    std::unique_ptr<iThrottledSave> pGraphViewSave;
    // The text the graph state file was last read or written with.
    std::string SavedGraphState;
    int SavedSettings[REGISTRY_KEY_COUNT] = {};
};
