// Key dispatch of the calculator screen, driven by taps on the real application's keypad and strip.
#include "Tallix_fixture.h"

#include <random>

using namespace tallix_test;

namespace
{

// One line of the key table: the keys tapped and the result line shown after them.
struct KeyCase
{
    // Key names are separated by spaces and each digit is a tap of its own, so 100 is written "1 0
    // 0".
    const char* keys;
    // This is compared with the whole lower line, including the leading "= ".
    const char* shown;
};

// Works through taps on the on-screen keys, where INV and HYP are toggles that outlast the key
// they modify. Tests that need only the final display use Press, while those that look several
// times or reach into the engine call RunApp directly.
class KeysTest : public TallixTest
{
protected:
    // Starts the application afresh for every call, so neither an earlier entry nor a toggle left
    // on can affect the result.
    Display Press(const std::string& keys)
    {
        std::filesystem::remove_all(History());
        Screen screen;
        RunApp(
            [&](Driver& run)
            {
                run.Keys(keys);
                run.Look(screen);
            });
        return screen.Led();
    }
};

TEST_F(KeysTest, KeySequencesShowTheirResults)
{
    // Operators apply in the order they are typed, so 2 + 3 * 4 gives 5 * 4 = 20. Functions come
    // after their operand: 9 sqrt + 1 6 sqrt is 3 + 4 = 7.
    const KeyCase cases[] = {
        // arithmetic, strictly left to right
        {"2 + 3 =", "= 5"},
        {"2 + 3 * 4 =", "= 20"},
        {"( 2 + 3 ) * 4 =", "= 20"},
        {"2 * ( 3 + 4 ) =", "= 14"},
        {"1 . 5 * 2 =", "= 3"},
        {"7 +/- + 2 =", "= -5"},
        {"1 / 0 =", "= Infinity"},
        {"7 mod 3 =", "= 1"},
        {"1 E 3 + 1 =", "= 1001"},
        // powers and roots
        {"9 sqrt + 1 6 sqrt =", "= 7"},
        {"2 x2 =", "= 4"},
        {"2 x3 =", "= 8"},
        {"8 cbrt =", "= 2"},
        {"2 ^ 1 0 =", "= 1024"},
        {"4 1/x =", "= 0.25"},
        // logarithms, factorials, combinatorics
        {"1 0 0 log =", "= 2"},
        {"5 ! =", "= 120"},
        {"5 nCr 2 =", "= 10"},
        {"5 nPr 2 =", "= 20"},
        // trigonometry in degrees, with INV and HYP
        {"3 0 sin =", "= 0.5"},
        {"6 0 cos =", "= 0.5"},
        {"4 5 tan =", "= 1"},
        {"0 . 5 INV sin =", "= 30"},
        {"0 HYP sin =", "= 0"},
        {"0 HYP cos =", "= 1"},
    };
    // One run per case matters here, because INV or HYP left on by one row would change the sin of
    // the next.
    for (const KeyCase& c : cases)
    {
        Display shown = Press(c.keys);
        EXPECT_EQ(shown.lower, c.shown) << "keys " << c.keys << ": expected \"" << c.shown << "\", shown \""
                                        << shown.lower << "\" (expression \"" << shown.middle << "\")";
    }
}

// "=" with an unbalanced bracket
TEST_F(KeysTest, IncompleteExpressionIsReportedForTwoSecondsAndKept)
{
    Screen during;
    Screen before;
    Screen after;
    RunApp(
        [&](Driver& run)
        {
            // The bracket is left open on purpose. The look before "=" records the expression, so
            // the last look can show that the failed attempt left it unchanged and produced no
            // result.
            run.Keys("( 2 + 3");
            run.Look(before);
            run.Keys("=");
            run.Look(during);
            // A little more than the two seconds, so the box has closed by the next look.
            run.Wait(2100);
            run.Look(after);
        });
    EXPECT_EQ(during.Message(), "Incomplete Expression!");
    EXPECT_EQ(after.Message(), "");
    EXPECT_EQ(after.Led().middle, before.Led().middle);
    EXPECT_EQ(after.Led().lower, "");
}

TEST_F(KeysTest, MessageBoxClosesAfterItsTimeOutOnly)
{
    Screen early;
    RunApp(
        [&](Driver& run)
        {
            run.Keys("( =");
            // Still inside the two seconds, so a box that closed too early would fail here.
            run.Wait(1500);
            run.Look(early);
        });
    EXPECT_EQ(early.Message(), "Incomplete Expression!");
}

// clearing
TEST_F(KeysTest, LongPressOnClearClearsEverythingAndATapLessThanThat)
{
    Screen tapped;
    Screen held;
    RunApp(
        [&](Driver& run)
        {
            // The same entry meets both gestures in turn: after the tap something must remain on
            // the middle line, and after the long press both lines must be empty.
            run.Keys("1 2 + 3");
            run.Key(KeyId("C"));
            run.Look(tapped);
            run.LongPressKey(KeyId("C"));
            run.Look(held);
        });
    EXPECT_NE(tapped.Led().middle, "");
    EXPECT_EQ(held.Led().middle, "");
    EXPECT_EQ(held.Led().lower, "");
}

// INV and HYP
TEST_F(KeysTest, HypSinAddsAHyperbolicSineAndTheTogglesStayOn)
{
    Screen screen;
    // Both flags start at the opposite of what is expected, so the test fails if the Check step
    // never runs.
    bool hyperAfter = false;
    bool inverseAfter = true;
    RunApp(
        [&](Driver& run)
        {
            run.Keys("1 HYP sin");
            run.Look(screen);
            run.Check(
                [&]
                {
                    hyperAfter = Driver::Screen1().hyper_Selected;
                    inverseAfter = Driver::Screen1().Inverse_Selected;
                });
        });
    // Only the name is looked for, so the test does not depend on how the rest of the line is laid
    // out.
    EXPECT_NE(screen.Led().middle.find("sinh"), std::string::npos) << screen.Led().middle;
    EXPECT_TRUE(hyperAfter);
    EXPECT_FALSE(inverseAfter);
}

TEST_F(KeysTest, RebuildingTheStripSwitchesTheTogglesOff)
{
    // Starting from true means that only values really read from the form can satisfy the
    // expectations.
    bool hyper = true;
    bool inverse = true;
    RunApp(
        [&](Driver& run)
        {
            // Both toggles are on before the event, so finding them off afterwards is the work of
            // the rebuild.
            run.Keys("INV HYP");
            run.Event(Tallix_GraphEdition::RD_Recreate_SpecialOperator);
            run.Check(
                [&]
                {
                    hyper = Driver::Screen1().hyper_Selected;
                    inverse = Driver::Screen1().Inverse_Selected;
                });
        });
    EXPECT_FALSE(hyper);
    EXPECT_FALSE(inverse);
}

// DAL and the postfix keys
TEST_F(KeysTest, SquareKeyFollowsDal)
{
    int kindOff = -1;
    int kindOn = -1;
    RunApp(
        [&](Driver& run)
        {
            // The 3 is element 0 and the square is element 1, which is the one asked for below.
            run.Keys("3 x2");
            run.Check(
                [&]
                {
                    Osp::Base::String error;
                    kindOff = Driver::App().pCalculator->CDH.Get_ElementType(1, error);
                });
            // Without clearing, the second 3 would join the first entry and index 1 would still be
            // the old square.
            run.AllClear();
            // DAL is set directly on the calculator. The same two keys then store the square as a
            // different kind of element.
            run.Check([] { Driver::App().pCalculator->current_DAL = Calc::DAL_ON; });
            run.Keys("3 x2");
            run.Check(
                [&]
                {
                    Osp::Base::String error;
                    kindOn = Driver::App().pCalculator->CDH.Get_ElementType(1, error);
                });
        });
    EXPECT_EQ(kindOff, Calc::Element_Type_UNARY_OPERATOR);
    EXPECT_EQ(kindOn, Calc::Element_Type_NOUO);
}

TEST_F(KeysTest, SignKeyNegatesTheNumberInsteadOfAddingAMinus)
{
    int count = -1;
    Screen screen;
    RunApp(
        [&](Driver& run)
        {
            run.Keys("4 +/-");
            run.Look(screen);
            run.Check(
                [&]
                {
                    Osp::Base::String error;
                    count = Driver::App().pCalculator->CDH.GetCount(error);
                });
        });
    // The number and its sign stay one element. A minus added as an operator would raise the count
    // to 2.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(screen.Led().middle, "[-4]");
}

// angle conversion
TEST_F(KeysTest, AngleConversionMovesTheUnitOn)
{
    Screen screen;
    int unit = -1;
    RunApp(
        [&](Driver& run)
        {
            // The unit starts in degrees, as the sine of 30 in the key table shows, so one
            // conversion has to end in radians.
            run.Keys("1 8 0 ang");
            run.Look(screen);
            run.Check([&] { unit = Driver::App().pCalculator->current_AngleUnit; });
        });
    EXPECT_EQ(unit, Calc::AngleUnit_RADIAN);
    EXPECT_EQ(screen.Message(), "");
}

// memory
TEST_F(KeysTest, MemoryMenuListsItsFourItemsInOrder)
{
    Screen screen;
    RunApp(
        [&](Driver& run)
        {
            run.Keys("5 M");
            run.Look(screen);
        });
    // Stops here unless exactly one menu is open, since the loop below reads overlay 0.
    ASSERT_EQ(screen.OverlayTypes(), std::vector<std::string>{"ContextMenu"});
    std::vector<std::string> items;
    for (const auto& item : screen.dump["overlays"][0]["items"])
        items.push_back(item["text"].get<std::string>());
    EXPECT_EQ(items, (std::vector<std::string>{"M-", "M+", "MC", "MR"}));
}

TEST_F(KeysTest, StoredResultComesBackWithMemoryRecall)
{
    Screen screen;
    RunApp(
        [&](Driver& run)
        {
            // Stores 7, and then the entry is cleared twice over, so the 7 can only come back from
            // memory. Recalled through the menu and doubled, it gives 14, which also shows that
            // clearing leaves the memory alone.
            run.Keys("2 + 5 = MS C");
            run.AllClear();
            run.Keys("M");
            run.TapText("MR");
            run.Keys("* 2 =");
            run.Look(screen);
        });
    EXPECT_EQ(screen.Led().lower, "= 14");
}

TEST_F(KeysTest, MsKeyInContinuousExecutionOffersStoringOperandOrResult)
{
    Screen screen;
    RunApp(
        [&](Driver& run)
        {
            // The execution type is set before the keys because it decides what MS does: here it
            // opens a menu instead of storing at once.
            run.Check(
                [] { Driver::App().pCalculator->current_ExecutionType = Calc::EXECUTION_TYPE_CONTINUOUS; });
            run.Keys("5 MS");
            run.Look(screen);
        });
    ASSERT_EQ(screen.OverlayTypes(), std::vector<std::string>{"ContextMenu"});
    EXPECT_EQ(screen.dump["overlays"][0]["items"][0]["text"], "Store Operand");
    EXPECT_EQ(screen.dump["overlays"][0]["items"][1]["text"], "Store Result");
    // The menu's anchor is a fixed screen position, so moving the key or the menu means changing
    // these numbers.
    EXPECT_EQ(screen.dump["overlays"][0]["anchor"], (std::vector<int>{180, 430}));
}

TEST_F(KeysTest, ActionsOfTheOtherCalculatorsOnlyRepaint)
{
    Screen before;
    Screen after;
    RunApp(
        [&](Driver& run)
        {
            run.Keys("1 2");
            run.Look(before);
            run.Check(
                []
                {
                    // The ids go straight to the form's handler, with no key tapped for them.
                    for (int id = 1039; id <= 1054; ++id)
                        Driver::Screen1().OnActionPerformed(*Driver::Screen1().pBA, id);
                });
            run.Look(after);
        });
    // The complete dumps are compared as text, so a change in any part of them fails the test, not
    // just one in the display.
    EXPECT_EQ(after.dump.dump(), before.dump.dump());
}

// the strip by calculator type
TEST_F(KeysTest, StripHoldsTheScientificThenTheGraphSequence)
{
    Screen scientific;
    Screen graph;
    RunApp(
        [&](Driver& run)
        {
            run.Look(scientific);
            run.Event(Tallix_GraphEdition::RD_BackTo_GraphCalculator);
            run.Look(graph);
        });
    EXPECT_EQ(
        scientific.StripButtons(),
        (std::vector<int>{1000, 1001, 1002, 1008, 1009, 1003, 1004, 1005, 1010, 1011, 1006, 1013, 1014, 1016,
                          1017, 1015, 1025, 1007, 1018, 1019, 1020, 1021, 1022, 1023, 1024, 1026, 1012}));
    // The first ten ids and the last match the scientific strip. In between, 1020 to 1024 move
    // ahead of 1006, and 1014, 1018, 1019 and 1026 are gone, which takes 27 buttons down to 23.
    EXPECT_EQ(graph.StripButtons(),
              (std::vector<int>{1000, 1001, 1002, 1008, 1009, 1003, 1004, 1005, 1010, 1011, 1020, 1021,
                                1022, 1023, 1024, 1006, 1013, 1016, 1017, 1015, 1025, 1007, 1012}));
    EXPECT_EQ(scientific.Title(), "Tallix - Scientific");
    EXPECT_EQ(graph.Title(), "Tallix - Graph");
}

// graph mode
TEST_F(KeysTest, GraphModeTakesXAndReportsAnIncompleteEquationForThreeSeconds)
{
    Screen withX;
    Screen incomplete;
    Screen later;
    RunGraph(
        [&](Driver& run)
        {
            // In graph mode the MS key types x, so this enters "x +", an equation that lacks its
            // right operand.
            run.Keys("MS +");
            run.Look(withX);
            run.Keys("M");
            run.Look(incomplete);
            // Past the two seconds of the calculator's own message but short of three, so the box
            // must still be up.
            run.Wait(2500);
            run.Look(later);
            // Brings the total to 3100 ms, so the box has timed out before the run ends.
            run.Wait(600);
        });
    EXPECT_NE(withX.Led().middle.find("x"), std::string::npos) << withX.Led().middle;
    EXPECT_EQ(incomplete.Message(), "Incomplete Equation!");
    EXPECT_EQ(later.Message(), "Incomplete Equation!");
}

// desktop keyboard
TEST_F(KeysTest, KeyboardCharactersNameTheirOnScreenKeys)
{
    // Several characters may share a key, as = and Return do, and here s and S give the same id. A
    // result of -1 means the character has no key. The lookup is static, so no application is
    // started.
    const std::pair<char, int> cases[] = {{'0', 100},  {'7', 107},  {'.', 120},  {'+', 110},  {'-', 111},
                                          {'*', 112},  {'/', 113},  {'=', 114},  {'\r', 114}, {'\b', 117},
                                          {'(', 1016}, {')', 1017}, {'^', 1002}, {'!', 1013}, {'%', 1014},
                                          {'p', 1015}, {'s', 1022}, {'S', 1022}, {'q', 1000}, {'a', 1026},
                                          {'g', -1},   {'z', -1}};
    // The failure message prints the character's code, since Return and Backspace would not be
    // readable.
    for (const auto& [character, id] : cases)
        EXPECT_EQ(Form1::Get_ActionID_ForKeyboardCharacter(character), id) << "character " << int(character);
}

// a storm of random taps: the display always shows what the engine holds
TEST_F(KeysTest, RandomKeyStormKeepsDisplayAndEngineInStep)
{
    // M and MS are not in the list, so neither can open its menu over the keys during the storm.
    const std::vector<std::string> names = {"0",   "1",   "2",   "3",    "4",    "5",     "6",   "7", "8",
                                            "9",   "+",   "-",   "*",    "/",    "=",     "C",   ".", "+/-",
                                            "x2",  "x3",  "^",   "sqrt", "cbrt", "yroot", "mod", "E", "log",
                                            "ln",  "10^", "e^",  "1/x",  "!",    "%",     "pi",  "(", ")",
                                            "nPr", "nCr", "INV", "HYP",  "sin",  "cos",   "tan", "e", "ang"};
    // The fixed seed and the plain modulo below give the same key sequence on every run, so a
    // failure can be repeated.
    std::mt19937 random(20261222);
    int mismatches = 0;
    std::string firstMismatch;
    Screen screen;
    RunApp(
        [&](Driver& run)
        {
            for (int i = 0; i < 1000; ++i)
            {
                run.Key(KeyId(names[random() % names.size()]));
                // Clears at taps 0, 97, 194 and so on up to 970, which keeps the expression from
                // growing through all 1000 taps.
                if (i % 97 == 0)
                    run.AllClear();
                // Longer than the two seconds of an error box, so none is left open to catch the
                // next tap.
                run.Wait(3000);
                run.Look(screen);
                run.Check(
                    [&]
                    {
                        Calc& engine = *Driver::App().pCalculator;
                        Osp::Base::String error;
                        int elements = engine.CDH.GetCount(error);
                        int results = engine.CDH_Copy.GetCount(error);
                        Display shown = screen.Led();
                        // The middle line must be empty exactly when the engine holds no elements,
                        // so a mismatch in either direction counts.
                        bool middleWrong = (elements == 0) != shown.middle.empty();
                        // This goes one way only: text on the lower line needs a result or an
                        // error behind it, but an empty lower line is accepted even when results
                        // exist.
                        bool lowerWrong =
                            results == 0 && engine.ResultError.IsEmpty() && !shown.lower.empty();
                        if (middleWrong || lowerWrong || !error.IsEmpty())
                        {
                            // All mismatches are counted but only the first is kept as text,
                            // because later ones may merely follow from it.
                            if (mismatches++ == 0)
                                firstMismatch = shown.middle + " | " + shown.lower;
                        }
                    });
            }
        });
    EXPECT_EQ(mismatches, 0) << firstMismatch;
}

} // namespace
