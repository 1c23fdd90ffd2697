#pragma once

#include "Calc.h"
#include "CalculatorLED.h"
#include "Miscellaneous.h"
#include "iSwitch.h"

#include "ClickSound.h"

#include <osp/Base.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>
#include <osp/UiControlsInput.h>

class Form1;

// The settings screen: one row per setting of the calculator type; Save applies them, Back drops them.
class Form_Settings : public Osp::Ui::Controls::Form, public Osp::Ui::IActionEventListener
{
public:
    enum ActionID
    {
        ID_SAVE = 100,
        ID_BACK = 101,
        ID_TEST_SOUND = -100
    };
    // The IDs of the silent-mode row.
    static constexpr int SOUND_IN_SILENT_MODE_ON = 50;
    static constexpr int SOUND_IN_SILENT_MODE_OFF = 51;
    static constexpr int HEADER_HEIGHT = 43;
    static constexpr int SWITCH_HEIGHT = 130;
    static constexpr int SLIDER_HEIGHT = 120;
    static constexpr int TEST_BUTTON_WIDTH = 100;
    static constexpr int BOTTOM_MARGIN_HEIGHT = 90;
    // How a refused choice is told.
    static constexpr unsigned long REFUSAL_MESSAGE_MS = 8000;

    // One switch row: its name (also its title), its segments and the ID taken when the live
    // value is none of the segments'.
    struct SwitchRow
    {
        const char* name;
        int count;
        const char* texts[iSwitch::MAX_BUTTONS];
        int ids[iSwitch::MAX_BUTTONS];
        int fallbackID;
    };

    Form_Settings();
    ~Form_Settings() override;
    Form_Settings(const Form_Settings&) = delete;
    Form_Settings& operator=(const Form_Settings&) = delete;

    result Initialize(Form1* pForm1);

    result OnInitializing() override;
    void OnUserEventReceivedN(Osp::Ui::RequestId requestId, Osp::Base::Collection::IList* pArgs) override;
    result OnTerminating() override;
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;

    void SaveAllSetings();
    // Refuses what this edition does not offer: the message, then the row back on an accepted value.
    bool IsSupportedInGraphEdition(Osp::Base::String name, int newID, int previousID);

    // The row with that control name, or null.
    iSwitch* Get_Switch(const Osp::Base::String& Name) const;
    Osp::Ui::Controls::Slider* Get_Slider(const Osp::Base::String& Name) const;

    result r;
    Osp::Base::String Error;
    int Y;
    int GAP;
    Calc* pCalculator;
    CalculatorLED* pCalculatorLED;
    Form1* pForm1;
    Osp::Ui::Controls::ScrollPanel* pScrollPanel;
    Orvane::ClickSound* pTestSound;
    Osp::Ui::Controls::Button* pbtn_TestSound;

private:
    void Add_Rows();
    iSwitch* Add_Switch(const SwitchRow& Row, int InitialID);
    Osp::Ui::Controls::Slider* Add_Slider(const char* Name, int Width, int MaxValue, int Value);
    void Add_SoundRow();
    void Add_BottomMargin();
    void Set_Again(const char* Name, int ID);
    void Set_Enable(const char* Name, bool Enable);
    void Go_Back();
    int Get_SwitchID(const char* Name, int Current) const;
    int Get_SliderValue(const char* Name, int Current) const;
};
