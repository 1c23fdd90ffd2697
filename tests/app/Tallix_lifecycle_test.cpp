// Start, restart and exit of the application: the registry's ten keys and the user events.
#include "Tallix_fixture.h"

using namespace tallix_test;

namespace
{

// The order matters as well as the names: the registry value test indexes this array with a KEY_
// constant to name the key in its failure message, so a key moved here without its constant would
// mislabel the failure.
const char* const TEN_KEYS[] = {
    "CalculatorType", "CalculatorMode",   "DAL",  "Angle", "Base", "BaseWidth", "ExecutionType",
    "OutputMode",     "MaxDecimalDigits", "Sound"};

class LifecycleTest : public TallixTest
{
};

// first start
TEST_F(LifecycleTest, FirstStartIsTheScientificCalculatorWithTheEngineDefaults)
{
    // Both records live outside the run because the application is gone once RunApp returns; the
    // steps copy into them what the expectations below then compare.
    Screen screen;
    LiveSettings live;
    RunApp(
        [&](Driver& run)
        {
            run.Look(screen);
            // The settings are read inside a queued step, since the engine and display objects can
            // be asked only while the application is up.
            run.Check([&] { live = LiveSettings::Read(); });
        });
    EXPECT_EQ(screen.Title(), "Tallix - Scientific");
    // The button count tells the two calculators apart: 27 here, 23 on the graph calculator.
    EXPECT_EQ(screen.StripButtons().size(), 27u);
    EXPECT_EQ(screen.OverlayTypes(), std::vector<std::string>{});
    EXPECT_EQ(live.mode, Calc::CALCULATOR_MODE_CHAIN);
    EXPECT_EQ(live.dal, Calc::DAL_OFF);
    EXPECT_EQ(live.angle, Calc::AngleUnit_DEGREE);
    EXPECT_EQ(live.execution, Calc::EXECUTION_TYPE_LATE);
    EXPECT_EQ(live.output, CalculatorLED::OUTPUT_MODE_NORMAL);
    EXPECT_EQ(screen.Led().middle, "");
}

// exit
TEST_F(LifecycleTest, LeavingWritesAllTenKeysOnceEachAndRewritesThemNextTime)
{
    // An empty script makes a run of start and exit alone, so the values found afterwards are the
    // defaults as the exit work wrote them.
    RunApp([](Driver&) {});
    std::map<std::string, int> first = SavedKeys();
    EXPECT_EQ(first.size(), 10u);
    // Looking up with count matters: operator[] yields 0 for an absent key, so the expected 0 for
    // CalculatorType further down would hold even without the key. Ten entries with all ten names
    // among them also leave no room for an eleventh.
    for (const char* key : TEN_KEYS)
        EXPECT_TRUE(first.count(key)) << key;
    EXPECT_EQ(first["CalculatorType"], 0);
    EXPECT_EQ(first["MaxDecimalDigits"], 12);

    RunApp(
        [](Driver& run)
        {
            run.Check(
                []
                {
                    // The live objects are changed directly, past the settings screen, so the new
                    // values can reach the registry only if saving reads these objects. Both
                    // values lie within the accepted ranges, 5 in 0 to 12 and 40 in 0 to 99.
                    Driver::Screen1().pCalculatorLED->MAX_No_Of_DecimalDigits = 5;
                    Driver::Screen1().pClickSound->Set_Volume(40);
                });
        });
    std::map<std::string, int> second = SavedKeys();
    EXPECT_EQ(second.size(), 10u);
    EXPECT_EQ(second["MaxDecimalDigits"], 5);
    EXPECT_EQ(second["Sound"], 40);
}

// restart
TEST_F(LifecycleTest, SavedSettingsComeBackAtTheNextStart)
{
    // The registry is filled before the run because the settings are taken up at the start. The
    // values compared below differ from the first start's where that test checks them: digits 4
    // instead of 12, angle 2 (GRAD) instead of DEGREE. DAL 0 stands for DAL_ON, so a zero here is
    // a real setting and not an absent one.
    WriteRegistry({{"CalculatorType", 0},
                   {"CalculatorMode", 0},
                   {"DAL", 0},
                   {"Angle", 2},
                   {"Base", 10},
                   {"BaseWidth", 0},
                   {"ExecutionType", 0},
                   {"OutputMode", 1},
                   {"MaxDecimalDigits", 4},
                   {"Sound", 33}});
    LiveSettings live;
    RunApp([&](Driver& run) { run.Check([&] { live = LiveSettings::Read(); }); });
    EXPECT_EQ(live.dal, Calc::DAL_ON);
    EXPECT_EQ(live.angle, Calc::AngleUnit_GRAD);
    EXPECT_EQ(live.execution, Calc::EXECUTION_TYPE_CONTINUOUS);
    EXPECT_EQ(live.output, CalculatorLED::OUTPUT_MODE_SCIENTIFIC);
    EXPECT_EQ(live.digits, 4);
    EXPECT_EQ(live.volume, 33);
}

TEST_F(LifecycleTest, ASavedGraphTypeRestoresTheGraphCalculatorWithoutAWaitPopup)
{
    // This run exists only to leave a graph calculator's registry behind; the next line confirms
    // that premise before the restart relies on it.
    RunGraph([](Driver&) {});
    EXPECT_EQ(SavedKeys()["CalculatorType"], 1);
    Screen screen;
    // No calculator type has the code -1, so the test fails if the step that fills it does not
    // run.
    int type = -1;
    RunApp(
        [&](Driver& run)
        {
            // The look is the first step after the start, so a wait popup left open by restoring
            // the graph calculator would show up among the overlays.
            run.Look(screen);
            run.Check([&] { type = Driver::App().pCalculator->current_CalculatorType; });
        });
    EXPECT_EQ(type, Calc::CalculatorType_GraphCalculator);
    EXPECT_EQ(screen.Title(), "Tallix - Graph");
    EXPECT_EQ(screen.StripButtons().size(), 23u);
    EXPECT_EQ(screen.OverlayTypes(), std::vector<std::string>{});
}

// corrupt registry values fall back to the defaults and the calculator keeps working
TEST_F(LifecycleTest, OutOfRangeRegistryValuesFallBackToTheDefaults)
{
    // Each key gets a value that is no known code or lies beyond its range, for example 1000 where
    // Sound ends at 99 and -3 where MaxDecimalDigits begins at 0.
    WriteRegistry({{"CalculatorType", 9},
                   {"CalculatorMode", 77},
                   {"DAL", 7},
                   {"Angle", 9},
                   {"Base", 3},
                   {"BaseWidth", 5},
                   {"ExecutionType", -1},
                   {"OutputMode", 5},
                   {"MaxDecimalDigits", -3},
                   {"Sound", 1000}});
    Screen screen;
    LiveSettings live;
    RunApp(
        [&](Driver& run)
        {
            // The result depends on the angle unit: sin 30 is 0.5 in degrees, and 0.5 + 2 gives
            // 2.5. In GRAD it would be about 2.454, so the display proves the fallback to DEGREE
            // in use and not just in the setting.
            run.Keys("3 0 sin + 2 =");
            run.Look(screen);
            run.Check([&] { live = LiveSettings::Read(); });
        });
    EXPECT_EQ(live.type, Calc::CalculatorType_ScientificCalculator);
    EXPECT_EQ(live.mode, Calc::CALCULATOR_MODE_CHAIN);
    EXPECT_EQ(live.dal, Calc::DAL_OFF);
    EXPECT_EQ(live.angle, Calc::AngleUnit_DEGREE);
    EXPECT_EQ(live.digits, 12);
    EXPECT_EQ(live.output, CalculatorLED::OUTPUT_MODE_NORMAL);
    EXPECT_EQ(screen.Led().lower, "= 2.5");
    // The exit save must also replace the corrupt values on disk, or the next start would meet
    // them again.
    std::map<std::string, int> saved = SavedKeys();
    EXPECT_EQ(saved["DAL"], Calc::DAL_OFF);
    EXPECT_EQ(saved["Angle"], Calc::AngleUnit_DEGREE);
    EXPECT_EQ(saved["MaxDecimalDigits"], 12);
}

TEST_F(LifecycleTest, RegistryValueChecksAcceptExactlyTheKnownCodes)
{
    using T = Tallix_GraphEdition;
    // Every key has at least one accepted and one refused value, mostly on either side of a limit:
    // 12 digits pass and 13 fail, Sound 99 passes and 100 fails. For BaseWidth 7 fails although
    // the larger 64 passes, so an upper limit alone would not do as its check.
    const struct
    {
        int key;
        int value;
        bool valid;
    } cases[] = {
        {T::KEY_CalculatorType, 0, true},
        {T::KEY_CalculatorType, 1, true},
        {T::KEY_CalculatorType, 2, false},
        {T::KEY_CalculatorType, -1, false},
        {T::KEY_CalculatorMode, 2, true},
        {T::KEY_CalculatorMode, 3, false},
        {T::KEY_DAL, 1, true},
        {T::KEY_DAL, 2, false},
        {T::KEY_Angle, 2, true},
        {T::KEY_Angle, 3, false},
        {T::KEY_Base, 16, true},
        {T::KEY_Base, 100, false},
        {T::KEY_BaseWidth, 64, true},
        {T::KEY_BaseWidth, 7, false},
        {T::KEY_ExecutionType, 1, true},
        {T::KEY_ExecutionType, 2, false},
        {T::KEY_OutputMode, 2, true},
        {T::KEY_OutputMode, -1, false},
        {T::KEY_MaxDecimalDigits, 0, true},
        {T::KEY_MaxDecimalDigits, 12, true},
        {T::KEY_MaxDecimalDigits, 13, false},
        {T::KEY_Sound, 99, true},
        {T::KEY_Sound, 100, false},
        {T::KEY_Sound, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(T::Is_ValidRegistryValue(c.key, c.value), c.valid)
            << "key " << TEN_KEYS[c.key] << " value " << c.value << ": expected " << c.valid;
}

// user events
TEST_F(LifecycleTest, EventsOfTheCalculatorsNotInThisSystemChangeNothing)
{
    Screen first;
    Screen second;
    int type = -1;
    RunApp(
        [&](Driver& run)
        {
            // The expression is left unfinished on purpose, so that an event which reset or
            // evaluated it would change the second dump.
            run.Keys("1 + 2");
            run.Look(first);
            // All five requests are sent between the two looks, so one comparison covers them
            // together; a failure does not tell which request caused it.
            for (int request : {4, 9, 10, 11, 13})
                run.Event(request);
            run.Look(second);
            run.Check([&] { type = Driver::App().pCalculator->current_CalculatorType; });
        });
    // The whole dumps are compared as text, which catches a change in anything they describe, not
    // just in the display lines.
    std::string before = first.dump.dump();
    std::string after = second.dump.dump();
    EXPECT_EQ(after, before);
    EXPECT_EQ(type, Calc::CalculatorType_ScientificCalculator);
}

TEST_F(LifecycleTest, ScientificEventWhileScientificKeepsTheExpression)
{
    Screen screen;
    RunApp(
        [&](Driver& run)
        {
            // The finished sum leaves "= 9" on the lower line, and that line has to survive the
            // event.
            run.Keys("4 + 5 =");
            run.Event(Tallix_GraphEdition::RD_BackTo_ScientificCalculator);
            run.Look(screen);
        });
    EXPECT_EQ(screen.Led().lower, "= 9");
    EXPECT_EQ(screen.OverlayTypes(), std::vector<std::string>{});
}

TEST_F(LifecycleTest, BackToScientificFromGraphRebuildsTheScientificScreen)
{
    Screen screen;
    RunGraph(
        [&](Driver& run)
        {
            // The run starts on the graph calculator, so this request has to switch: the strip
            // goes from 23 buttons to 27 and no overlay may remain.
            run.Event(Tallix_GraphEdition::RD_BackTo_ScientificCalculator);
            run.Look(screen);
        });
    EXPECT_EQ(screen.Title(), "Tallix - Scientific");
    EXPECT_EQ(screen.StripButtons().size(), 27u);
    EXPECT_EQ(screen.OverlayTypes(), std::vector<std::string>{});
}

TEST_F(LifecycleTest, ClearExpressionEventEmptiesTheDisplay)
{
    Screen screen;
    RunApp(
        [&](Driver& run)
        {
            // The sum puts text on the display first; otherwise the two empty lines expected below
            // would prove nothing.
            run.Keys("7 * 6 =");
            run.Event(Tallix_GraphEdition::RD_ClearExpression);
            run.Look(screen);
        });
    EXPECT_EQ(screen.Led().middle, "");
    EXPECT_EQ(screen.Led().lower, "");
}

TEST_F(LifecycleTest, CloseApplicationEventEndsTheRunAndSavesTheExpression)
{
    bool reached = false;
    RunApp(
        [&](Driver& run)
        {
            // One key is typed so that there is an expression to save at exit.
            run.Keys("8");
            run.Event(Tallix_GraphEdition::RD_Close_Application);
            // This step is queued behind the close request and must not run; the flag staying
            // false shows that the run ended there.
            run.Check([&] { reached = true; });
        });
    EXPECT_FALSE(reached);
    EXPECT_EQ(HistoryFiles().size(), 1u);
}

TEST_F(LifecycleTest, DeleteFormsRemovesEveryOtherFormOrTheNamedOnes)
{
    // A frame cannot hold -1 forms, so a count that was not taken fails the comparison.
    int formsAfterNamed = -1;
    int formsAfterAll = -1;
    bool calculatorKept = false;
    RunApp(
        [&](Driver& run)
        {
            run.Check(
                []
                {
                    // With the calculator's own form the frame now holds three. Deleting "first"
                    // by name leaves two, and the request without names then leaves one.
                    for (const char* name : {"first", "second"})
                    {
                        auto* form = new Osp::Ui::Controls::Form;
                        form->Construct(Osp::Ui::Controls::FORM_STYLE_NORMAL);
                        form->SetName(name);
                        Driver::App().GetAppFrame()->AddControl(*form);
                    }
                    auto* names = new Osp::Base::Collection::ArrayList;
                    names->Construct(1);
                    names->Add(*new Osp::Base::String("first"));
                    // The request goes out from within a step and is handled after it, which is
                    // why the count is taken in the next step and not here.
                    Driver::App().SendUserEvent(Tallix_GraphEdition::RD_Delete_Forms, names);
                });
            run.Check([&] { formsAfterNamed = Driver::App().GetAppFrame()->GetControlCount(); });
            // Without a list of names the same request removes every form but the calculator's.
            run.Event(Tallix_GraphEdition::RD_Delete_Forms);
            run.Check(
                [&]
                {
                    Osp::Ui::Controls::Frame& frame = *Driver::App().GetAppFrame();
                    formsAfterAll = frame.GetControlCount();
                    // A count of one would also fit if the wrong form had survived, so the
                    // remaining form is compared with pForm1 itself. The count is tested first, so
                    // an empty frame is not asked for its first control.
                    calculatorKept =
                        frame.GetControlCount() == 1 && frame.GetControl(0) == Driver::App().pForm1;
                });
        });
    EXPECT_EQ(formsAfterNamed, 2);
    EXPECT_EQ(formsAfterAll, 1);
    EXPECT_TRUE(calculatorKept);
}

TEST_F(LifecycleTest, GraphEventWhileGraphChangesNothing)
{
    Screen before;
    Screen after;
    RunGraph(
        [&](Driver& run)
        {
            // The key puts "x" on the middle line, so the comparison covers a display with content
            // and would notice if the event emptied it.
            run.Keys("MS");
            run.Look(before);
            run.Event(Tallix_GraphEdition::RD_BackTo_GraphCalculator);
            run.Look(after);
        });
    EXPECT_EQ(after.dump.dump(), before.dump.dump());
    EXPECT_EQ(after.Led().middle, "x");
}

} // namespace
