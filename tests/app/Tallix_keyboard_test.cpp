// The calculator from the desktop keyboard, through the headless script's keys: keys act at once,
// the function letters, undo and redo, Escape, the page keys, and Ctrl+Q.
#include "Tallix_fixture.h"

#include <osp/Ui.h>

using namespace tallix_test;

namespace
{

// Gathers the screens while the application runs and hands them back afterwards, so the tests
// compare plain values once RunApp has returned. Tests that must switch the calculator first call
// RunApp themselves.
class KeyboardTest : public TallixTest
{
protected:
    // Runs the script lines on a fresh calculator and returns what the screen shows after each
    // "look" line.
    std::vector<Screen> Looks(const std::vector<std::string>& lines)
    {
        // Some tests call Looks twice and compare the two runs, so each run has to start without
        // the history left by the one before.
        std::filesystem::remove_all(History());
        // The vector gets its full size up front because Look is given a reference to an element,
        // and growing the vector later could move elements already handed out.
        std::vector<Screen> screens(static_cast<size_t>(std::count(lines.begin(), lines.end(), "look")));
        RunApp(
            [&](Driver& run)
            {
                // With nothing open, Escape clears the entry, so the script's first key meets an
                // empty line.
                run.Script("keys Escape");
                size_t next = 0;
                for (const std::string& line : lines)
                    if (line == "look")
                        run.Look(screens[next++]);
                    else
                        run.Script(line);
            });
        return screens;
    }

    // Only the last "look" counts. The lines must hold at least one, since back() on an empty
    // vector is undefined.
    std::string Middle(const std::vector<std::string>& lines) { return Looks(lines).back().Led().middle; }

    // Whether the dump shows the key with the action id pressed.
    static bool Pressed(const nlohmann::json& node, int action)
    {
        // The is_object test has to come first, because value() throws on a node that is not an
        // object. The defaults let nodes without a type or an action simply fail to match.
        if (node.is_object() && node.value("type", "") == "Button" && node.value("action", -1) == action)
            return node.value("pressed", false);
        // A node may keep its children under either name, so both are searched, depth first, until
        // a pressed match turns up.
        for (const char* key : {"controls", "children"})
            if (node.is_object() && node.contains(key))
                for (const auto& child : node[key])
                    if (Pressed(child, action))
                        return true;
        // This is also the answer when no button carries the action, so a false result alone does
        // not show that the key is on the screen.
        return false;
    }
};

} // namespace

// key-down

TEST_F(KeyboardTest, AKeyActsAtOnceAndItsOnScreenKeyFlashesAfterwards)
{
    // The first look follows Return with no wait between them, and the second comes after 100 ms,
    // just past the 90 ms flash.
    std::vector<Screen> seen = Looks({"keys 7 plus 5 Return", "look", "wait 100", "look"});
    EXPECT_EQ(seen[0].Led().middle, "7 + 5");
    EXPECT_EQ(seen[0].Led().lower, "= 12") << "no wait between the key and its effect";
    EXPECT_TRUE(Pressed(seen[0].dump, Form1::ID_EQUAL));
    EXPECT_FALSE(Pressed(seen[1].dump, Form1::ID_EQUAL)) << "the key's look lifts after 90 ms";
    EXPECT_EQ(seen[1].Led().lower, "= 12");
}

TEST_F(KeyboardTest, TheNumberPadsEnterAndTheEqualsKeyAreEqualsToo)
{
    EXPECT_EQ(Looks({"keys 6 asterisk 7 KP_Enter", "look"})[0].Led().lower, "= 42");
    EXPECT_EQ(Looks({"keys 6 minus 7 equal", "look"})[0].Led().lower, "= -1");
}

// the function strip's letters

TEST_F(KeyboardTest, LettersTypeTheFunctionsOfTheStrip)
{
    // Each key is typed after a 9 and the middle line is compared as plain text, so whatever the
    // key adds is simply appended: q reads 92 and r reads 9-1. The rows that expect a bare 9 are
    // keys that must add nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"s", "9sin"},
        {"S", "9sin-1"},
        {"shift+s", "9sin-1"},
        {"c", "9cos"},
        {"C", "9cos-1"},
        {"t", "9tan"},
        {"T", "9tan-1"},
        {"n", "9loge"},
        {"N", "9ePow"},
        {"l", "9log10"},
        {"L", "9tPow"},
        {"q", "92"},
        {"Q", "9sqrt"},
        {"k", "93"},
        {"K", "9cubeRoot"},
        {"r", "9-1"},
        {"m", "9 Mod "},
        {"y", "9 yRoot "},
        {"E", "9[E+0]"},
        {"x", "9"},
        {"ctrl+s", "9"},
        {"alt+s", "9"},
        {"g", "9"},
        {"exclam", "9!"},
        {"asciicircum", "9 Pow "},
    };
    // All cases share one run of the application. Each adds two lines, and its leading Escape
    // clears the case before it, so screen i belongs to case i.
    std::vector<std::string> lines;
    for (const auto& [key, shown] : cases)
    {
        lines.push_back("keys Escape 9 " + std::string(key));
        lines.push_back("look");
    }
    std::vector<Screen> seen = Looks(lines);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(seen[i].Led().middle, cases[i].second) << "keys 9 " << cases[i].first;
}

TEST_F(KeyboardTest, AnInverseLetterLeavesInvAsItWas)
{
    // If S left the inverse switched on, the s after it would add a second sin-1 instead of the
    // plain sin.
    EXPECT_EQ(Middle({"keys 9 S s", "look"}), "[9sin-1]sin");
}

TEST_F(KeyboardTest, XIsTheVariableOfTheEquationEntry)
{
    std::filesystem::remove_all(History());
    Screen shown;
    RunApp(
        [&](Driver& run)
        {
            // The switch has to come before the keys, which is why Looks is not used here. In the
            // scientific calculator the same x adds nothing.
            run.Event(Tallix_GraphEdition::RD_BackTo_GraphCalculator);
            run.Script("keys Escape 2 x plus 1");
            run.Look(shown);
        });
    EXPECT_EQ(shown.Led().middle, "2x + 1");
}

// undo and redo

TEST_F(KeyboardTest, UndoGoesBackOneChangeAtATimeAndRedoForward)
{
    // The six keys leave six states: 2, then +, 3, *, 4 and the result. One undo drops the result
    // and two more drop 4 and *. Ctrl+Y and Ctrl+Shift+Z each redo one step, and of the last three
    // redos only the first has a state left to go to.
    std::vector<Screen> seen =
        Looks({"keys 2 plus 3 asterisk 4 Return", "look", "keys ctrl+z", "look", "keys ctrl+z ctrl+z", "look",
               "keys ctrl+y", "look", "keys ctrl+shift+z", "look", "keys ctrl+y ctrl+y ctrl+y", "look"});
    EXPECT_EQ(seen[0].Led().lower, "= 20") << "chain order";
    EXPECT_EQ(seen[1].Led().middle, "2 + 3 * 4");
    EXPECT_EQ(seen[1].Led().lower, "") << "undoing = takes the result away";
    EXPECT_EQ(seen[2].Led().middle, "2 + 3");
    EXPECT_EQ(seen[3].Led().middle, "2 + 3 * ");
    EXPECT_EQ(seen[4].Led().middle, "2 + 3 * 4");
    EXPECT_EQ(seen[5].Led().lower, "= 20") << "redo stops at the newest state";
}

TEST_F(KeyboardTest, UndoStopsAtTheFirstStateAndANewKeyDropsTheRedo)
{
    // Two changes are followed by four undos, so the extra two must do nothing. The 8 then starts
    // a new line of changes, and the redos after it find neither 5 nor plus.
    std::vector<Screen> seen =
        Looks({"keys 5 plus ctrl+z ctrl+z ctrl+z ctrl+z", "look", "keys 8 ctrl+y ctrl+y", "look"});
    EXPECT_EQ(seen[0].Led().middle, "");
    EXPECT_EQ(seen[1].Led().middle, "8");
}

TEST_F(KeyboardTest, APasteAClearAndBackSpaceAreOneChangeEach)
{
    Osp::Ui::Clipboard::SetText(Osp::Base::String("12+34"));
    // The first undo removes the whole paste, not just its last digit. Redo brings it back, and
    // then one undo each reverses the Escape and the BackSpace.
    std::vector<Screen> seen =
        Looks({"keys 5 plus ctrl+v", "look", "keys ctrl+z", "look", "keys ctrl+y Escape", "look",
               "keys ctrl+z", "look", "keys BackSpace ctrl+z", "look"});
    EXPECT_EQ(seen[0].Led().middle, "5 + 12 + 34");
    EXPECT_EQ(seen[1].Led().middle, "5 + ");
    EXPECT_EQ(seen[2].Led().middle, "");
    EXPECT_EQ(seen[3].Led().middle, "5 + 12 + 34");
    EXPECT_EQ(seen[4].Led().middle, "5 + 12 + 34");
}

TEST_F(KeyboardTest, UndoReachesAHundredChangesBack)
{
    std::string keys = "keys";
    // Sixty pairs make 120 changes. Taking back 100 leaves 20, which is the ten pairs typed in the
    // run used for comparison. With a shorter undo memory, more than ten pairs would remain.
    for (int i = 0; i < 60; ++i)
        keys += " 1 plus";
    std::string undos = "keys";
    for (int i = 0; i < 100; ++i)
        undos += " ctrl+z";
    std::string twenty = "keys";
    for (int i = 0; i < 10; ++i)
        twenty += " 1 plus";
    std::string expected = Middle({twenty, "look"});
    EXPECT_EQ(Middle({keys, undos, "look"}), expected);
}

TEST_F(KeyboardTest, TheEquationEntryUndoesToo)
{
    std::filesystem::remove_all(History());
    Screen shown;
    RunApp(
        [&](Driver& run)
        {
            run.Event(Tallix_GraphEdition::RD_BackTo_GraphCalculator);
            // The two undos remove 1 and then plus, leaving only the x.
            run.Script("keys Escape x plus 1 ctrl+z ctrl+z");
            run.Look(shown);
        });
    EXPECT_EQ(shown.Led().middle, "x");
}

// Escape, the menu key and the page keys

TEST_F(KeyboardTest, EscapeClosesTheTopmostFirstThenClears)
{
    // The first Escape meets an open menu and closes only that, so the 5 survives. After Shift+F10
    // opens the menu again, two are needed: one for the menu and one for the entry.
    std::vector<Screen> seen = Looks({"keys 5 Menu", "look", "keys Escape", "look", "keys shift+F10", "look",
                                      "keys Escape Escape", "look"});
    EXPECT_EQ(seen[0].OverlayTypes(), std::vector<std::string>{"ContextMenu"});
    EXPECT_EQ(seen[1].OverlayTypes(), std::vector<std::string>{});
    EXPECT_EQ(seen[1].Led().middle, "5");
    EXPECT_EQ(seen[2].OverlayTypes(), std::vector<std::string>{"ContextMenu"});
    EXPECT_EQ(seen[3].Led().middle, "");
}

TEST_F(KeyboardTest, PageKeysScrollTheHelpPageAndEscapeClosesIt)
{
    // The taps are screen positions, so they depend on the layout: the first opens the menu and
    // the second picks Help in it.
    std::vector<Screen> seen =
        Looks({"tap 470 20", "wait 300", "tap 234 186", "wait 300", "keys Page_Down Page_Down Down", "look",
               "keys Page_Up Up", "look", "keys Escape", "look"});
    // This and the pointer check below stop the test on failure, because the lines after them read
    // the page's scroll position.
    ASSERT_EQ(seen[0].dump["form"], "IDF_FORM_HELP");
    const nlohmann::json* page = seen[0].Find("Web");
    ASSERT_NE(page, nullptr);
    int scrolled = (*page)["scroll"].get<int>();
    EXPECT_GT(scrolled, 800) << "two pages and a line";
    const nlohmann::json* back = seen[1].Find("Web");
    EXPECT_LT((*back)["scroll"].get<int>(), scrolled);
    EXPECT_EQ(seen[2].dump["form"], "IDF_FORM1");
}

// Ctrl+Q

TEST_F(KeyboardTest, CtrlQQuitsOnAFreshPressOnly)
{
    std::filesystem::remove_all(History());
    bool ranAfterRepeat = false;
    bool ranAfterQuit = false;
    RunApp(
        [&](Driver& run)
        {
            // The repeat prefix sends the key as one already held down, which must not count as a
            // press.
            run.Script("keys repeat+ctrl+q");
            run.Check([&] { ranAfterRepeat = true; });
            run.Script("keys ctrl+q");
            // Once the application has quit, this step is not reached and the flag keeps its
            // false.
            run.Check([&] { ranAfterQuit = true; });
        });
    EXPECT_TRUE(ranAfterRepeat) << "a key held from before quits nothing";
    EXPECT_FALSE(ranAfterQuit);
}

// Tab

TEST_F(KeyboardTest, TabMovesTheFocusAcrossTheButtonsAndEnterPressesIt)
{
    // Three Tabs reach Exit, Shift+Tab steps back to Help and Return presses it. Escape then
    // leaves the help page, and the menu is opened again for the second half, where space presses
    // the focused button.
    std::vector<Screen> seen =
        Looks({"tap 470 20", "wait 300", "keys Tab Tab Tab shift+Tab Return", "wait 300", "look",
               "keys Escape", "tap 470 20", "wait 300", "keys shift+Tab space", "look"});
    EXPECT_EQ(seen[0].dump["form"], "IDF_FORM_HELP") << "About, Help, Exit, then back to Help";
    EXPECT_EQ(seen[1].dump["form"], "IDF_FORM1");
    EXPECT_EQ(seen[1].OverlayTypes(), std::vector<std::string>{})
        << "Shift+Tab from nothing: the last, Cancel";
}
