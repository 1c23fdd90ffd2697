// The settings screen in the running application: its rows, the refused choices, Save and Back, the
// test sound, and the settings kept across a restart.
#include "Form_Settings.h"
#include "Tallix_fixture.h"

#include <osp/System.h>

using namespace tallix_test;
using Osp::Graphics::Rectangle;

namespace
{

// Every full registry the tests start from: the engine's defaults but for what a test sets.
std::map<std::string, int> RegistryWith(const std::map<std::string, int>& changes)
{
    // Ten keys, the same number that the restart test expects to find saved. A change with a name
    // not in this list is added as a further key and does not replace anything.
    std::map<std::string, int> values = {
        {"CalculatorType", 0}, {"CalculatorMode", 0}, {"DAL", 1},
        {"Angle", 0},          {"Base", 10},          {"BaseWidth", 0},
        {"ExecutionType", 1},  {"OutputMode", 0},     {"MaxDecimalDigits", 12},
        {"Sound", 99}};
    for (const auto& [key, value] : changes)
        values[key] = value;
    return values;
}

// One row of the scroll panel as the dump shows it.
struct RowLook
{
    std::string type;
    std::string name;
    // Counted from the top of the panel's content, not of the screen, so the values do not depend
    // on the panel's place or on scrolling to a row.
    int y;
};

// The helpers taking a Driver queue steps, which run in order within RunApp. Variables that a step
// fills must be declared outside RunApp's lambda and read in a later step or after RunApp has
// returned.
class SettingsTest : public TallixTest
{
protected:
    // Silent mode is set through a static call and would outlast the test. Resetting it in the
    // destructor also covers a test that stops early.
    ~SettingsTest() override { Osp::System::SettingInfo::SetSilentMode(false); }

    static Form_Settings* Settings() { return Driver::App().pFormSettings; }

    // Opens the header menu and taps the row of its list with the text.
    void ChooseFromMenu(Driver& run, const std::string& text)
    {
        run.Tap(420, 20);
        // A step of its own, so that the tap above has opened the menu before the dump is taken.
        run.Do(
            [this, text]
            {
                nlohmann::json dump = nlohmann::json::parse(host_->DumpNow());
                for (const auto& popup : dump["overlays"])
                    for (const auto& list : popup["children"])
                    {
                        const auto& items = list.value("items", nlohmann::json::array());
                        for (size_t i = 0; i < items.size(); ++i)
                            if (items[i].value("text1", "") == text)
                            {
                                const auto& p = popup["bounds"];
                                const auto& b = list["bounds"];
                                // The dump has no bounds for single items, so the list's height is
                                // shared out evenly. With 5 items in 300 pixels a row is 60 high,
                                // and the centre of item 2 is 2 * 60 + 30 = 150 below the top of
                                // the list.
                                int rowHeight = b[3].get<int>() / static_cast<int>(items.size());
                                // The list's bounds are relative to its popup, so both origins are
                                // added to get a point on the screen.
                                host_->Tap(p[0].get<int>() + b[0].get<int>() + b[2].get<int>() / 2,
                                           p[1].get<int>() + b[1].get<int>() +
                                               rowHeight * static_cast<int>(i) + rowHeight / 2);
                                // Leaves at the first match, so there is just one tap; the failure
                                // below is reached only when no item has the text.
                                return;
                            }
                    }
                ADD_FAILURE() << "the menu has no " << text;
            });
    }
    void OpenSettings(Driver& run) { ChooseFromMenu(run, "Settings"); }
    void SwitchToGraph(Driver& run) { ChooseFromMenu(run, "Graph Calculator"); }
    // Save and Back are tapped at fixed points, in the middle of the left and the right half of
    // the 480 wide screen.
    static void Save(Driver& run) { run.Tap(120, 765); }
    static void Back(Driver& run) { run.Tap(360, 765); }

    // Scrolls the row into view and taps its segment.
    void TapSegment(Driver& run, const std::string& row, int index)
    {
        run.Do(
            [this, row, index]
            {
                Form_Settings* form = Settings();
                // Looked up when the step runs, since the form does not exist yet while the steps
                // are being queued. A form that is not open and an unknown row both end in the
                // failure below instead of a null dereference.
                iSwitch* sw = form ? form->Get_Switch(row.c_str()) : nullptr;
                if (!sw)
                {
                    ADD_FAILURE() << "no row " << row;
                    return;
                }
                Rectangle at = ShowRow(*form, *sw);
                // The index is the segment's place in the row, not its id: in the Execution row,
                // index 0 has the id 1.
                host_->Tap(at.x + sw->Get_SegmentX(index) + iSwitch::SEGMENT_WIDTH / 2,
                           at.y + iSwitch::SEGMENT_TOP + iSwitch::SEGMENT_HEIGHT / 2);
            });
    }
    // Scrolls the slider into view and taps it at a share of its width (0 for its left edge).
    void TapSlider(Driver& run, const std::string& row, double share)
    {
        run.Do(
            [this, row, share]
            {
                Form_Settings* form = Settings();
                Osp::Ui::Controls::Slider* slider = form ? form->Get_Slider(row.c_str()) : nullptr;
                if (!slider)
                {
                    ADD_FAILURE() << "no slider " << row;
                    return;
                }
                Rectangle at = ShowRow(*form, *slider);
                // The 1 added and the 2 taken off keep the tap within the row at both ends: share
                // 0 gives its second pixel, share 1 its last. For a width of 380 and a share of
                // 0.25 it is 1 + 94 = 95. Downwards the tap is at three quarters of the height, 90
                // of 120.
                host_->Tap(at.x + 1 + static_cast<int>(share * (at.width - 2)), at.y + at.height * 3 / 4);
            });
    }
    void TapTest(Driver& run)
    {
        run.Do(
            [this]
            {
                Form_Settings* form = Settings();
                if (!form || !form->pbtn_TestSound)
                {
                    ADD_FAILURE() << "no Test button";
                    return;
                }
                Rectangle at = ShowRow(*form, *form->pbtn_TestSound);
                host_->Tap(at.x + at.width / 2, at.y + at.height / 2);
            });
    }
    // How many sounds the host has played so far, into the variable, when the step runs.
    void CountSounds(Driver& run, size_t& into)
    {
        // Keeps a reference to the caller's variable and writes it only when the step runs, so
        // tests compare the counts inside later steps or after RunApp.
        run.Do([this, &into] { into = host_->GetSoundPlays().size(); });
    }
    // Needs at least one sound played, as back() on an empty list is undefined; the caller
    // compares the counts first.
    const Osp::Hosts::SoundPlay& LastSound() const { return host_->GetSoundPlays().back(); }

    static Rectangle ShowRow(Form_Settings& form, const Osp::Ui::Control& row)
    {
        // Scrolling comes first, because it moves the row and bounds read earlier would send the
        // tap to the wrong place.
        form.pScrollPanel->SetScrollPosition(row.GetY());
        return Osp::Ui::GetScreenBoundsOf(row);
    }

    static std::vector<RowLook> Rows(const Screen& screen)
    {
        // Without a scroll panel the result is empty, so the comparison with the expected rows
        // fails and prints what was found.
        std::vector<RowLook> rows;
        if (const nlohmann::json* panel = screen.Find("ScrollPanel"))
            for (const auto& row : (*panel)["children"])
                rows.push_back({row["type"], row["name"], row["bounds"][1]});
        return rows;
    }
    static nlohmann::json Row(const Screen& screen, const std::string& name)
    {
        const nlohmann::json* row = dump_query::Find(screen.dump, dump_query::Named(name));
        return row ? *row : nlohmann::json();
    }
    static int OnIndex(const Screen& screen, const std::string& name)
    {
        // Gives -9 for a row without the entry, a number no test expects as an index.
        return Row(screen, name).value("on", -9);
    }
};

// This and the output operator are what Google Test needs to compare vectors of rows and to print
// them on failure. They stand in the same namespace as RowLook so that they are found by argument
// lookup.
bool operator==(const RowLook& a, const RowLook& b)
{
    return a.type == b.type && a.name == b.name && a.y == b.y;
}

std::ostream& operator<<(std::ostream& out, const RowLook& row)
{
    return out << row.type << " \"" << row.name << "\" at " << row.y;
}

} // namespace

// ---- the screen ---------------------------------------------------------------------------------

TEST_F(SettingsTest, TheScientificScreenShowsEightRowsAndABottomMargin)
{
    Screen screen;
    RunApp(
        [&](Driver& run)
        {
            OpenSettings(run);
            run.Look(screen);
        });
    EXPECT_EQ(screen.dump["form"], "IDF_FORM_SETTINGS");
    std::vector<std::string> softkeys;
    for (const auto& control : screen.dump["controls"])
        if (control["type"] == "Softkey")
            softkeys.push_back(control["text"]);
    EXPECT_EQ(softkeys, (std::vector<std::string>{"Save", "Back"}));
    EXPECT_EQ(screen.Title(), "Settings");
    EXPECT_EQ(screen.OverlayTypes(), std::vector<std::string>{}) << "the wait popup is gone";
    // Each switch takes 135 pixels and each slider 125, so the digits slider at 675 is followed by
    // the sound row at 800. The Test button shares that row: the slider is 380 wide and the button
    // starts at 380 with 100 more, which makes 480. The empty label after the last switch, at 925
    // + 135 = 1060, is the margin.
    const std::vector<RowLook> expected = {
        {"iSwitch", "Calculator Mode", 0},
        {"iSwitch", "DAL", 135},
        {"iSwitch", "Angle Unit", 270},
        {"iSwitch", "Execution", 405},
        {"iSwitch", "Output Mode", 540},
        {"Slider", "Max Decimal Digits", 675},
        {"Slider", "Keypad Button Sound", 800},
        {"Button", "Test", 800},
        {"iSwitch", "In Silent Mode, Sound is", 925},
        {"Label", "", 1060},
    };
    EXPECT_EQ(Rows(screen), expected);
    EXPECT_EQ(Row(screen, "Calculator Mode")["segments"], nlohmann::json({"CHN", "ALG", "RPN"}));
    EXPECT_EQ(Row(screen, "Execution")["segments"], nlohmann::json({"Late", "Cont"}));
    // Late comes first but has the id 1. That is why the engine's default execution type of 1
    // shows as index 0 in the table below.
    EXPECT_EQ(Row(screen, "Execution")["ids"], nlohmann::json({1, 0}));
    EXPECT_EQ(Row(screen, "In Silent Mode, Sound is")["ids"], nlohmann::json({50, 51}));
    EXPECT_EQ(Row(screen, "Test")["bounds"], nlohmann::json({380, 800, 100, 120}));
    EXPECT_EQ(Row(screen, "Keypad Button Sound")["bounds"], nlohmann::json({0, 800, 380, 120}));
    EXPECT_EQ(Row(screen, "Max Decimal Digits")["max"], 12);
    // the engine's defaults
    const std::pair<const char*, int> on[] = {{"Calculator Mode", 0}, {"DAL", 1},
                                              {"Angle Unit", 0},      {"Execution", 0},
                                              {"Output Mode", 0},     {"In Silent Mode, Sound is", 1}};
    for (const auto& [row, index] : on)
        EXPECT_EQ(OnIndex(screen, row), index) << row;
    EXPECT_EQ(Row(screen, "Max Decimal Digits")["value"], 12);
    EXPECT_EQ(Row(screen, "Keypad Button Sound")["value"], 99);
}

TEST_F(SettingsTest, TheGraphScreenShowsFiveRowsWithOnlyAlgAndChnAndNoMargin)
{
    Screen screen;
    RunApp(
        [&](Driver& run)
        {
            SwitchToGraph(run);
            OpenSettings(run);
            run.Look(screen);
        });
    EXPECT_EQ(screen.dump["form"], "IDF_FORM_SETTINGS");
    // The rows Execution, Output Mode and Max Decimal Digits are absent, so the sound slider moves
    // up to 405, and the silent mode row follows at 405 + 125 = 530. There is no label at the end.
    const std::vector<RowLook> expected = {
        {"iSwitch", "Calculator Mode", 0}, {"iSwitch", "DAL", 135},
        {"iSwitch", "Angle Unit", 270},    {"Slider", "Keypad Button Sound", 405},
        {"Button", "Test", 405},           {"iSwitch", "In Silent Mode, Sound is", 530},
    };
    EXPECT_EQ(Rows(screen), expected);
    // The order is the reverse of the scientific screen's, so chain mode is index 1 here and index
    // 0 there.
    EXPECT_EQ(Row(screen, "Calculator Mode")["segments"], nlohmann::json({"ALG", "CHN"}));
    EXPECT_EQ(OnIndex(screen, "Calculator Mode"), 1) << "chain mode";
    EXPECT_EQ(OnIndex(screen, "Angle Unit"), 1) << "the graph calculator works in radians";
    EXPECT_EQ(screen.Message(), "") << "the values set again at opening are all accepted";
}

// ---- refused choices ----------------------------------------------------------------------------

TEST_F(SettingsTest, RefusedChoicesShowTheirMessageAndTheRowReturns)
{
    const struct
    {
        const char* row;
        int index;
        const char* message;
        int onAfter;
    } cases[] = {
        {"DAL", 0, "DAL ON is not supported in this edition.", 1},
        {"Calculator Mode", 1, "Algebraic mode is not supported in this edition.", 0},
        {"Calculator Mode", 2, "RPN mode is not supported in this edition.", 0},
    };
    // Sized in advance, because Look is handed references to the elements and fills them later;
    // adding elements after that could move them.
    std::vector<Screen> during(std::size(cases));
    std::vector<Screen> after(std::size(cases));
    RunApp(
        [&](Driver& run)
        {
            OpenSettings(run);
            for (size_t i = 0; i < std::size(cases); ++i)
            {
                TapSegment(run, cases[i].row, cases[i].index);
                run.Look(during[i]);
                // Waits for as long as the message stays up, so that the second look shows the row
                // and the overlays after it has gone.
                run.Wait(Form_Settings::REFUSAL_MESSAGE_MS);
                run.Look(after[i]);
            }
        });
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(during[i].Message(), cases[i].message);
        EXPECT_EQ(OnIndex(after[i], cases[i].row), cases[i].onAfter) << cases[i].row;
        // Putting the row back is itself a change of the choice; it must not bring up a second
        // message.
        EXPECT_EQ(after[i].OverlayTypes(), std::vector<std::string>{})
            << "one message only: " << cases[i].message;
    }
    ASSERT_FALSE(during[0].dump["overlays"].empty());
    EXPECT_LE(during[0].dump["overlays"][0]["timeout"].get<int>(), 8000);
}

TEST_F(SettingsTest, AlgebraicModeIsRefusedOnTheGraphScreenToo)
{
    Screen during;
    Screen after;
    RunApp(
        [&](Driver& run)
        {
            SwitchToGraph(run);
            OpenSettings(run);
            // Index 0 is ALG on this screen, whereas on the scientific one it is index 1.
            TapSegment(run, "Calculator Mode", 0);
            run.Look(during);
            run.Wait(Form_Settings::REFUSAL_MESSAGE_MS);
            run.Look(after);
        });
    EXPECT_EQ(during.Message(), "Algebraic mode is not supported in this edition.");
    EXPECT_EQ(OnIndex(after, "Calculator Mode"), 1);
    EXPECT_EQ(after.Message(), "");
}

TEST_F(SettingsTest, ARefusedPreviousChoiceFallsBackToTheAcceptedOneWithOneMessage)
{
    Screen opened;
    Screen during;
    Screen after;
    int mode = -1;
    RunApp(
        [&](Driver& run)
        {
            // Written straight into the engine, since a tap on this choice would be refused. The
            // row thus starts on a value that it does not accept itself.
            run.Check(
                [] { Driver::App().pCalculator->current_CalculatorMode = Calc::CALCULATOR_MODE_ALGEBRAIC; });
            OpenSettings(run);
            run.Look(opened);
            // RPN is refused, and the choice to return to, algebraic, would be refused as well.
            // The row therefore has to end on chain, index 0, with the message for RPN only.
            TapSegment(run, "Calculator Mode", 2);
            run.Look(during);
            run.Wait(Form_Settings::REFUSAL_MESSAGE_MS);
            run.Look(after);
            // Saving shows that the engine gets the value the row settled on, not the algebraic
            // mode it held before.
            Save(run);
            run.Check([&] { mode = Driver::App().pCalculator->current_CalculatorMode; });
        });
    EXPECT_EQ(OnIndex(opened, "Calculator Mode"), 1) << "the screen shows what the engine has";
    EXPECT_EQ(opened.Message(), "");
    EXPECT_EQ(during.Message(), "RPN mode is not supported in this edition.");
    EXPECT_EQ(OnIndex(after, "Calculator Mode"), 0);
    EXPECT_EQ(after.Message(), "");
    EXPECT_EQ(mode, Calc::CALCULATOR_MODE_CHAIN);
}

TEST_F(SettingsTest, OpeningTheGraphScreenOnRefusedValuesTellsEachOnceAndSettlesOnAcceptedOnes)
{
    Screen first;
    Screen settled;
    RunApp(
        [&](Driver& run)
        {
            SwitchToGraph(run);
            run.Check(
                []
                {
                    // Set after the switch to the graph calculator and before the screen opens, so
                    // that opening finds both values.
                    Driver::App().pCalculator->current_CalculatorMode = Calc::CALCULATOR_MODE_ALGEBRAIC;
                    Driver::App().pCalculator->current_DAL = Calc::DAL_ON;
                });
            OpenSettings(run);
            run.Look(first);
            run.Wait(Form_Settings::REFUSAL_MESSAGE_MS);
            run.Look(settled);
        });
    std::vector<std::string> messages;
    // Both messages are up at the same time, listed in the order of their rows: first the mode,
    // then DAL.
    for (const auto& overlay : first.dump["overlays"])
        messages.push_back(overlay.value("text", ""));
    EXPECT_EQ(messages, (std::vector<std::string>{"Algebraic mode is not supported in this edition.",
                                                  "DAL ON is not supported in this edition."}));
    EXPECT_EQ(settled.OverlayTypes(), std::vector<std::string>{});
    EXPECT_EQ(OnIndex(settled, "Calculator Mode"), 1);
    EXPECT_EQ(OnIndex(settled, "DAL"), 1);
}

TEST_F(SettingsTest, RpnFromAnOlderRegistryGreysDalAndExecutionUntilChainIsChosen)
{
    // Written before RunApp, so the application starts in RPN mode without the row ever being
    // asked to accept it.
    WriteRegistry(RegistryWith({{"CalculatorMode", Calc::CALCULATOR_MODE_RPN}}));
    Screen opened;
    Screen chosen;
    int mode = -1;
    RunApp(
        [&](Driver& run)
        {
            OpenSettings(run);
            run.Look(opened);
            // DAL's index 0 is refused with a message when the row is enabled. Neither a message
            // nor a change may follow here, which shows that the tap did not get through.
            TapSegment(run, "DAL", 0);
            TapSegment(run, "Calculator Mode", 0);
            run.Look(chosen);
            Save(run);
            run.Check([&] { mode = Driver::App().pCalculator->current_CalculatorMode; });
        });
    EXPECT_EQ(OnIndex(opened, "Calculator Mode"), 2);
    EXPECT_EQ(Row(opened, "DAL")["enabled"], false);
    EXPECT_EQ(Row(opened, "Execution")["enabled"], false);
    EXPECT_EQ(OnIndex(chosen, "DAL"), 1) << "a greyed row takes no taps";
    EXPECT_EQ(chosen.Message(), "");
    EXPECT_EQ(Row(chosen, "DAL")["enabled"], true);
    EXPECT_EQ(Row(chosen, "Execution")["enabled"], true);
    EXPECT_EQ(mode, Calc::CALCULATOR_MODE_CHAIN);
}

// ---- Save and Back ------------------------------------------------------------------------------

TEST_F(SettingsTest, SaveEvaluatesTheExpressionAgainWithTheNewAngleUnitAndOutputMode)
{
    Screen before;
    Screen radians;
    Screen scientific;
    RunApp(
        [&](Driver& run)
        {
            // The sine of 30 degrees is 0.5. Taken as radians the same expression gives
            // -0.98803162409, and scientific output then writes this as -9.8803162409E-1, so each
            // look tells which setting was in force.
            run.Keys("3 0 sin =");
            run.Look(before);
            OpenSettings(run);
            TapSegment(run, "Angle Unit", 1);
            Save(run);
            run.Look(radians);
            // Opened a second time without touching the angle row, so the result also shows that
            // the saved radians are kept.
            OpenSettings(run);
            TapSegment(run, "Output Mode", 1);
            Save(run);
            run.Look(scientific);
        });
    EXPECT_EQ(before.Led().lower, "= 0.5");
    EXPECT_EQ(radians.dump["form"], "IDF_FORM1");
    EXPECT_EQ(radians.Led().middle, before.Led().middle) << "the expression is kept";
    // rfind with position 0 matches only at the start of the text, so this asks whether the line
    // begins with these digits and leaves the rest open.
    EXPECT_EQ(radians.Led().lower.rfind("= -0.98803162409", 0), 0u) << radians.Led().lower;
    EXPECT_NE(radians.Led().upper.find("RAD"), std::string::npos) << radians.Led().upper;
    EXPECT_EQ(scientific.Led().lower.rfind("= -9.8803162409", 0), 0u) << scientific.Led().lower;
    EXPECT_NE(scientific.Led().lower.find("E-1"), std::string::npos) << scientific.Led().lower;
}

TEST_F(SettingsTest, SaveAfterAnAcceptedDalChangeClearsTheExpression)
{
    // DAL has to be on from the start, because switching it on in the screen is refused; only the
    // change from on to off can be tested as an accepted one.
    WriteRegistry(RegistryWith({{"DAL", Calc::DAL_ON}}));
    Screen before;
    Screen after;
    int dal = -1;
    RunApp(
        [&](Driver& run)
        {
            run.Keys("1 2 + 3");
            run.Look(before);
            OpenSettings(run);
            TapSegment(run, "DAL", 1);
            Save(run);
            run.Look(after);
            run.Check([&] { dal = Driver::App().pCalculator->current_DAL; });
        });
    EXPECT_EQ(before.Led().middle, "12 + 3");
    // Unlike a change of the angle unit, which keeps the expression and evaluates it again, a
    // change of DAL empties it.
    EXPECT_EQ(after.Led().middle, "");
    EXPECT_EQ(after.Message(), "");
    EXPECT_EQ(dal, Calc::DAL_OFF);
}

TEST_F(SettingsTest, BackLeavesEverythingAsItWas)
{
    Screen after;
    int angle = -1;
    int output = -1;
    bool gone = false;
    RunApp(
        [&](Driver& run)
        {
            run.Keys("3 0 sin =");
            OpenSettings(run);
            TapSegment(run, "Angle Unit", 1);
            TapSegment(run, "Output Mode", 2);
            Back(run);
            run.Look(after);
            run.Check(
                [&]
                {
                    angle = Driver::App().pCalculator->current_AngleUnit;
                    output = Driver::Screen1().pCalculatorLED->current_OutputMode;
                    // No control of that name in the frame means that the form was removed, not
                    // just left behind the calculator.
                    gone = Driver::App().GetAppFrame()->GetControl("IDF_FORM_SETTINGS") == nullptr;
                });
        });
    EXPECT_EQ(after.dump["form"], "IDF_FORM1");
    EXPECT_EQ(after.Led().lower, "= 0.5");
    EXPECT_EQ(angle, Calc::AngleUnit_DEGREE);
    EXPECT_EQ(output, CalculatorLED::OUTPUT_MODE_NORMAL);
    EXPECT_TRUE(gone);
}

TEST_F(SettingsTest, SavingTheGraphScreenKeepsTheGraphCalculator)
{
    Screen after;
    int angle = -1;
    int type = -1;
    RunApp(
        [&](Driver& run)
        {
            SwitchToGraph(run);
            OpenSettings(run);
            TapSegment(run, "Angle Unit", 2);
            Save(run);
            run.Look(after);
            run.Check(
                [&]
                {
                    angle = Driver::App().pCalculator->current_AngleUnit;
                    // The type is read as well as the title, since saving must not turn the graph
                    // calculator back into the scientific one.
                    type = Driver::App().pCalculator->current_CalculatorType;
                });
        });
    EXPECT_EQ(after.dump["form"], "IDF_FORM1");
    EXPECT_EQ(after.Title(), "Tallix - Graph");
    EXPECT_EQ(angle, Calc::AngleUnit_GRAD);
    EXPECT_EQ(type, Calc::CalculatorType_GraphCalculator);
}

// ---- the test sound -----------------------------------------------------------------------------

TEST_F(SettingsTest, TestPlaysAtTheSliderVolumeAndIsSilentAtZero)
{
    size_t before = 0;
    size_t afterLoud = 0;
    int loudVolume = -1;
    size_t afterSilent = 0;
    int keypadVolume = -1;
    RunApp(
        [&](Driver& run)
        {
            OpenSettings(run);
            // Counted once the screen is open, so that sounds played on the way there do not enter
            // the comparison.
            CountSounds(run, before);
            TapTest(run);
            CountSounds(run, afterLoud);
            run.Check(
                [&]
                {
                    // LastSound needs a sound to exist. If none was played, loudVolume stays -1
                    // and the check for 99 fails without a crash.
                    if (afterLoud > before)
                        loudVolume = LastSound().volume;
                });
            TapSlider(run, "Keypad Button Sound", 0);
            TapTest(run);
            CountSounds(run, afterSilent);
            // Read while the slider stands at 0 and nothing has been saved: the test sound follows
            // the slider, the keypad's own volume does not.
            run.Check([&] { keypadVolume = Driver::Screen1().pClickSound->Get_Volume(); });
        });
    EXPECT_EQ(afterLoud, before + 1);
    EXPECT_EQ(loudVolume, 99);
    EXPECT_EQ(afterSilent, afterLoud) << "volume 0 is silent";
    EXPECT_EQ(keypadVolume, 99) << "nothing reaches the keypad before Save";
}

TEST_F(SettingsTest, UnderSilentModeTestPlaysOnlyWhenTheSilentModeRowIsOn)
{
    size_t start = 0;
    size_t afterOff = 0;
    size_t afterOn = 0;
    bool keypadFlag = false;
    RunApp(
        [&](Driver& run)
        {
            run.Check([] { Osp::System::SettingInfo::SetSilentMode(true); });
            OpenSettings(run);
            CountSounds(run, start);
            TapTest(run);
            CountSounds(run, afterOff);
            // Index 0 is ON and index 1, the default, is OFF. The first test sound must therefore
            // stay away and the second be heard, both under the same silent mode.
            TapSegment(run, "In Silent Mode, Sound is", 0);
            TapTest(run);
            CountSounds(run, afterOn);
            Save(run);
            run.Check([&] { keypadFlag = Driver::Screen1().pClickSound->Is_SoundON_InSilentMode; });
        });
    EXPECT_EQ(afterOff, start) << "\"OFF\" under silent mode";
    EXPECT_EQ(afterOn, afterOff + 1) << "\"ON\" under silent mode";
    EXPECT_TRUE(keypadFlag);
}

// ---- keeping the settings -----------------------------------------------------------------------

TEST_F(SettingsTest, SavedSettingsAreWrittenAtOnceAndComeBackAfterARestart)
{
    std::map<std::string, int> atReturn;
    int digits = -1;
    int volume = -1;
    RunApp(
        [&](Driver& run)
        {
            OpenSettings(run);
            TapSegment(run, "Angle Unit", 2);
            TapSegment(run, "Execution", 1);
            TapSegment(run, "Output Mode", 2);
            // The values that these shares lead to are not written down in the test. They are read
            // back from the running application, and the checks only ask that they lie strictly
            // between the ends of the sliders.
            TapSlider(run, "Max Decimal Digits", 0.5);
            TapSlider(run, "Keypad Button Sound", 0.25);
            TapSegment(run, "In Silent Mode, Sound is", 0);
            Save(run);
            run.Check(
                [&]
                {
                    // Taken in a step right after Save, while the application is still running;
                    // read after RunApp, the keys could also come from the saving at its end.
                    atReturn = SavedKeys();
                    digits = Driver::Screen1().pCalculatorLED->MAX_No_Of_DecimalDigits;
                    volume = Driver::Screen1().pClickSound->Get_Volume();
                });
        });
    // The count comes before the lookups, because operator[] on a map adds a missing key with the
    // value 0.
    EXPECT_EQ(atReturn.size(), 10u) << "written when the screen returned, before the program ends";
    EXPECT_EQ(atReturn["Angle"], Calc::AngleUnit_GRAD);
    EXPECT_EQ(atReturn["ExecutionType"], Calc::EXECUTION_TYPE_CONTINUOUS);
    EXPECT_EQ(atReturn["OutputMode"], CalculatorLED::OUTPUT_MODE_ENGINEERING);
    EXPECT_EQ(atReturn["MaxDecimalDigits"], digits);
    EXPECT_EQ(atReturn["Sound"], volume);
    EXPECT_GT(digits, 0);
    EXPECT_LT(digits, 12);
    EXPECT_GT(volume, 0);
    EXPECT_LT(volume, 99);

    Screen reopened;
    LiveSettings live;
    // A second RunApp within the same test acts as the restart: it begins with the registry the
    // first one left.
    RunApp(
        [&](Driver& run)
        {
            // Read before the settings screen is opened, so these are the values set at the start
            // and not ones the screen passed on.
            run.Check([&] { live = LiveSettings::Read(); });
            OpenSettings(run);
            run.Look(reopened);
        });
    EXPECT_EQ(live.angle, Calc::AngleUnit_GRAD);
    EXPECT_EQ(live.execution, Calc::EXECUTION_TYPE_CONTINUOUS);
    EXPECT_EQ(live.output, CalculatorLED::OUTPUT_MODE_ENGINEERING);
    EXPECT_EQ(live.digits, digits);
    EXPECT_EQ(live.volume, volume);
    EXPECT_EQ(OnIndex(reopened, "Angle Unit"), 2);
    EXPECT_EQ(OnIndex(reopened, "Execution"), 1);
    EXPECT_EQ(OnIndex(reopened, "Output Mode"), 2);
    EXPECT_EQ(Row(reopened, "Max Decimal Digits")["value"], digits);
    EXPECT_EQ(Row(reopened, "Keypad Button Sound")["value"], volume);
}

// ---- values outside the rows' tables ------------------------------------------------------------

TEST_F(SettingsTest, LiveValuesOutsideTheRowsTablesShowAndSaveTheRowsDefaults)
{
    Screen opened;
    LiveSettings live;
    RunApp(
        [&](Driver& run)
        {
            run.Check(
                []
                {
                    // None of the three fits its row: NONE is no segment of the angle row, output
                    // mode 3 lies past the indexes 0 to 2, and 40 digits exceed the slider's
                    // maximum of 12.
                    Driver::App().pCalculator->current_AngleUnit = Calc::AngleUnit_NONE;
                    Driver::Screen1().pCalculatorLED->current_OutputMode =
                        static_cast<CalculatorLED::Output_Mode>(3);
                    Driver::Screen1().pCalculatorLED->MAX_No_Of_DecimalDigits = 40;
                });
            OpenSettings(run);
            run.Look(opened);
            // Saved without touching any row, so the valid values read afterwards come from what
            // the rows showed on opening: index 0, index 0 and 12.
            Save(run);
            run.Check([&] { live = LiveSettings::Read(); });
        });
    EXPECT_EQ(OnIndex(opened, "Angle Unit"), 0);
    EXPECT_EQ(OnIndex(opened, "Output Mode"), 0);
    EXPECT_EQ(Row(opened, "Max Decimal Digits")["value"], 12);
    EXPECT_EQ(live.angle, Calc::AngleUnit_DEGREE);
    EXPECT_EQ(live.output, CalculatorLED::OUTPUT_MODE_NORMAL);
    EXPECT_EQ(live.digits, 12);
    // The volume was not tampered with and must come through the same Save unchanged.
    EXPECT_EQ(live.volume, 99);
}
