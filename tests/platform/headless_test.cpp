/*
 * Checks a host that runs an application without a display: how script text becomes commands, what
 * a dump reports, when a form repaints, and how failed steps and waits behave. Where an
 * application runs, steps are queued on the host first, through LoadScript or calls such as Tap
 * and Step. TestApplication::Run then builds the screen in its callback and plays them in order.
 * Step callbacks copy out what exists during the run, and the tests compare it once Run has
 * returned.
 */
#include "HeadlessHost.h"
#include "Script.h"

#include "TestApplication.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <sstream>

using namespace Osp::Hosts;

// script syntax

TEST(ScriptTest, MalformedLinesAreReportedWithTheirNumber)
{
    struct Case
    {
        const char* line;
        const char* error;
    };
    // Text that is not a whole number, such as 1e3, or is too long to convert is called bad, while
    // a number that was read but breaks a limit, such as a wait of -5, is called out of range.
    // Command names are matched by case, so TAP is unknown. In ctrl+ no key follows the modifier,
    // and the message quotes the whole stroke.
    const Case cases[] = {
        {"tap 10", "script line 3: missing argument: tap 10"},
        {"tap 10 20 30", "script line 3: unexpected \"30\": tap 10 20 30"},
        {"tap x 20", "script line 3: bad x \"x\": tap x 20"},
        {"tap 10 1e3", "script line 3: bad y \"1e3\": tap 10 1e3"},
        {"tap 999999999999999999999 1",
         "script line 3: bad x \"999999999999999999999\": tap 999999999999999999999 1"},
        {"press 100001 0", "script line 3: x 100001 is out of range: press 100001 0"},
        {"wait -5", "script line 3: time -5 is out of range: wait -5"},
        {"wait", "script line 3: missing argument: wait"},
        {"key volume-up", "script line 3: unknown key \"volume-up\" (side-up or side-down): key volume-up"},
        {"answer maybe", "script line 3: unknown answer \"maybe\" (yes, no, ok or cancel): answer maybe"},
        {"rotate sideways",
         "script line 3: unknown orientation \"sideways\" (portrait or landscape): rotate sideways"},
        {"shot picture.jpg", "script line 3: the picture's name must end in .png: shot picture.jpg"},
        {"shot ../up.png",
         "script line 3: the picture's path must not contain a .. component: shot ../up.png"},
        {"shot a/../../b.png",
         "script line 3: the picture's path must not contain a .. component: shot a/../../b.png"},
        {"text", "script line 3: missing text: text"},
        {"dump now", "script line 3: unexpected \"now\": dump now"},
        {"keys", "script line 3: missing key: keys"},
        {"keys 1 Enter", "script line 3: unknown key \"Enter\" (an X keysym name such as a, plus, Return or "
                         "Page_Down): keys 1 Enter"},
        {"keys super+z",
         "script line 3: unknown modifier \"super\" (ctrl, shift, alt or repeat): keys super+z"},
        {"keys ctrl+", "script line 3: unknown key \"ctrl+\" (an X keysym name such as a, plus, Return or "
                       "Page_Down): keys ctrl+"},
        {"fly 1 2", "script line 3: unknown command \"fly\": fly 1 2"},
        {"TAP 1 2", "script line 3: unknown command \"TAP\": TAP 1 2"},
    };
    for (const Case& c : cases)
    {
        std::vector<ScriptCommand> commands;
        std::string error;
        // The comment and the empty line are skipped yet still counted, which makes the bad line
        // number 3. The valid dump after it must not reach the caller either: a failed parse
        // leaves commands empty.
        EXPECT_FALSE(ParseScript({"# a comment", "", c.line, "dump"}, commands, error)) << c.line;
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(commands.empty());
    }
}

TEST(ScriptTest, EveryCommandParses)
{
    std::vector<std::string> lines = {
        "tap 1 2",          "longpress 3 4",  "doubletap 5 6", "press 7 8",
        "move -9 10",       "release 11 12",  "key side-up",   "keydown side-down",
        "keyup side-down",  "wait 2000",      "answer no",     "text 12.5 and more",
        "rotate landscape", "shot out/a.png", "  dump  ",      "quit"};
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseScript(lines, commands, error)) << error;
    // Each line gives one command, so a command's index is its line's index in the list. The
    // assertion stops the test before an index below could run past the end.
    ASSERT_EQ(commands.size(), lines.size());
    EXPECT_EQ(commands[4].x, -9);
    EXPECT_EQ(commands[6].key, Osp::Ui::KEY_SIDE_UP);
    EXPECT_EQ(commands[9].milliseconds, 2000);
    EXPECT_EQ(commands[11].argument, "12.5 and more");
    EXPECT_EQ(commands[12].orientation, Osp::Ui::ORIENTATION_STATUS_LANDSCAPE);
    EXPECT_EQ(commands[14].kind, CommandKind::Dump);
    EXPECT_EQ(commands[14].line, 15);
}

TEST(ScriptTest, KeysAreKeysymNamesWithTheirModifiers)
{
    std::vector<ScriptCommand> commands;
    std::string error;
    // A single keys line becomes one command holding all its strokes in order. The bare + names
    // the same key as plus, although + also joins modifiers to a key.
    ASSERT_TRUE(ParseScript({"keys 1 plus + ctrl+shift+z shift+F10 KP_Enter repeat+ctrl+q U2212 Prior"},
                            commands, error))
        << error;
    ASSERT_EQ(commands.size(), 1u);
    std::vector<std::string> seen;
    for (const Osp::Ui::KeyStroke& k : commands[0].strokes)
        seen.push_back(std::string(k.repeat ? "repeat+" : "") + (k.ctrl ? "ctrl+" : "") +
                       (k.shift ? "shift+" : "") + k.name);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "plus", "plus", "ctrl+shift+z", "shift+F10", "KP_Enter",
                                              "repeat+ctrl+q", "U2212", "Prior"}));
}

// For characters that can be typed, the two functions must undo each other. Some characters are
// named by U and four hex digits, so the minus sign U+2212 becomes U2212.
TEST(KeyNameTest, CharactersAndTheirKeysymNames)
{
    const std::pair<char32_t, const char*> cases[] = {
        {U'a', "a"},     {U'Z', "Z"},          {U'7', "7"},          {U'+', "plus"},
        {U'-', "minus"}, {U'*', "asterisk"},   {U'/', "slash"},      {U'(', "parenleft"},
        {U' ', "space"}, {U'~', "asciitilde"}, {U'\u2212', "U2212"}, {U'\u00b2', "U00B2"}};
    for (const auto& [character, name] : cases)
    {
        EXPECT_EQ(Osp::Ui::KeyNameOfCharacter(character), name);
        EXPECT_EQ(Osp::Ui::CharacterOfKeyName(name), character) << name;
    }
    // Zero means that the name types no character. That covers keys such as Return and F10,
    // unknown names, and U0041: a letter goes by its plain name and is not accepted in the U form.
    for (const char* typesNothing :
         {"Return", "Escape", "Page_Down", "F10", "U0041", "U+0041", "", "plusplus"})
        EXPECT_EQ(Osp::Ui::CharacterOfKeyName(typesNothing), 0u) << typesNothing;
    EXPECT_EQ(Osp::Ui::KeyNameOfCharacter(U'\n'), "");
}

TEST(ScriptTest, LinesOfOnlyBlanksOfAnyKindAreSkipped)
{
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseScript({"\f", "\v \t", " \r", "\fdump\v", "tap\f1\v2"}, commands, error)) << error;
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, CommandKind::Dump);
    EXPECT_EQ(commands[0].line, 4);
    EXPECT_EQ(commands[1].x, 1);
    EXPECT_EQ(commands[1].y, 2);
}

TEST(ScriptTest, AMalformedScriptQueuesNothing)
{
    HeadlessHost host;
    std::string error;
    EXPECT_FALSE(host.LoadScript({"dump", "bogus"}, error));
    EXPECT_EQ(error, "script line 2: unknown command \"bogus\": bogus");
    std::ostringstream out;
    host.SetOutput(out);
    TempRoots roots;
    // The application runs although loading failed. Had the valid first line been queued before
    // the bad one was found, its dump would now be in out.
    TestApplication::Run([](TestApplication&) {});
    EXPECT_EQ(out.str(), "");
}

// running a script

TEST(HeadlessHostTest, DumpDescribesTheScreenAsOneJsonLine)
{
    TempRoots roots;
    HeadlessHost host;
    std::ostringstream out;
    host.SetOutput(out);
    std::string error;
    ASSERT_TRUE(host.LoadScript({"dump"}, error));
    TestApplication::Run(
        [](TestApplication& app)
        {
            auto* form = new Osp::Ui::Controls::Form;
            form->Construct(Osp::Ui::Controls::FORM_STYLE_NORMAL);
            form->SetName("IDF_ONE");
            auto* label = new Osp::Ui::Controls::Label;
            label->Construct(Osp::Graphics::Rectangle(1, 2, 3, 4), "π = 3.14");
            label->SetName("pi");
            form->AddControl(*label);
            app.GetAppFrame()->AddControl(*form);
        });
    // With no title above it, the label's screen rectangle equals its bounds. The π stays as UTF-8
    // instead of an escape, there is no softkeys member because the form has none, and a newline
    // ends the dump.
    EXPECT_EQ(
        out.str(),
        "{\"form\":\"IDF_ONE\",\"orientation\":\"portrait\",\"controls\":[{\"type\":\"Label\","
        "\"name\":\"pi\",\"bounds\":[1,2,3,4],\"screen\":[1,2,3,4],\"text\":\"π = 3.14\",\"enabled\":true,"
        "\"children\":[]}],\"overlays\":[]}\n");
}

// Counts the actions it hears, by id.
class ActionCounter : public Osp::Ui::IActionEventListener
{
public:
    void OnActionPerformed(const Osp::Ui::Control&, int actionId) override { actions.push_back(actionId); }
    std::vector<int> actions;
};

TEST(HeadlessHostTest, EveryNodeGivesItsVisibleScreenRectangleAndSoftkeysAreNodes)
{
    using namespace Osp::Ui::Controls;
    using Osp::Graphics::Rectangle;
    TempRoots roots;
    HeadlessHost host;
    ActionCounter counter;
    nlohmann::json screen;
    // The dump is taken inside a step because the controls exist only once Run has built them. It
    // is queued before the taps, so it shows the screen before any input.
    host.Step([&] { screen = nlohmann::json::parse(host.DumpNow()); });
    // These are the middles of rectangles checked below. The button shows 50 x 50 from 190, 410,
    // which gives 215, 435; the right softkey is 240 x 70 from 240, 730, which gives 360, 765.
    host.Tap(215, 435);
    host.Tap(360, 765);
    TestApplication::Run(
        [&](TestApplication& app)
        {
            auto* form = new Form;
            // The title takes 60 pixels at the top, so the panel placed at y 300 in the form
            // appears at 360 on the screen.
            form->Construct(FORM_STYLE_NORMAL | FORM_STYLE_TITLE | FORM_STYLE_SOFTKEY_0 |
                            FORM_STYLE_SOFTKEY_1);
            form->SetSoftkeyText(SOFTKEY_0, "Back");
            form->SetSoftkeyText(SOFTKEY_1, "Options");
            form->SetSoftkeyActionId(SOFTKEY_1, 7);
            form->AddSoftkeyActionListener(SOFTKEY_1, counter);
            auto* panel = new Panel;
            panel->Construct(Rectangle(40, 300, 200, 100));
            panel->SetName("panel");
            auto* button = new Button;
            // The panel is 200 x 100, so from 150, 50 it has room for 50 x 50 of this 100 x 100
            // button.
            button->Construct(Rectangle(150, 50, 100, 100), "half hidden");
            button->SetName("half");
            button->SetActionId(3);
            button->AddActionEventListener(counter);
            auto* gone = new Button;
            gone->Construct(Rectangle(300, 0, 10, 10), "outside");
            gone->SetName("gone");
            panel->AddControl(*button);
            panel->AddControl(*gone);
            form->AddControl(*panel);
            app.GetAppFrame()->AddControl(*form);
        });
    const nlohmann::json& controls = screen["controls"];
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_EQ(controls[0]["screen"], nlohmann::json::array({40, 360, 200, 100}));
    // A child shows only where its parent leaves it room; one wholly outside shows nothing.
    EXPECT_EQ(controls[0]["children"][0]["bounds"], nlohmann::json::array({150, 50, 100, 100}));
    EXPECT_EQ(controls[0]["children"][0]["screen"], nlohmann::json::array({190, 410, 50, 50}));
    EXPECT_EQ(controls[0]["children"][1]["screen"], nlohmann::json::array({0, 0, 0, 0}));
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_EQ(controls[1 + k]["type"], "Softkey");
        EXPECT_EQ(controls[1 + k]["text"], k == 0 ? "Back" : "Options");
        EXPECT_EQ(controls[1 + k]["screen"], nlohmann::json::array({240 * k, 730, 240, 70}));
    }
    EXPECT_EQ(screen["softkeys"], nlohmann::json::array({"Back", "Options"}));
    // Tapping the middle of what the dump gave reaches the button and the softkey.
    EXPECT_EQ(counter.actions, (std::vector<int>{3, 7}));
}

// A form that counts its paints.
class PaintCounter : public Osp::Ui::Controls::Form
{
public:
    result OnDraw() override
    {
        ++paints;
        return E_SUCCESS;
    }
    int paints = 0;
};

TEST(HeadlessHostTest, OnlyAPressOrReleaseOfASoftkeyRepaintsTheForm)
{
    using namespace Osp::Ui::Controls;
    TempRoots roots;
    HeadlessHost host;
    PaintCounter* form = nullptr;
    std::vector<int> paints;
    // Queues a step that records the count at that point of the run. form is still null when the
    // step is queued; the step reads it by reference later, after Run's callback has set it.
    auto count = [&] { host.Step([&] { paints.push_back(form->paints); }); };
    count();
    // Well above the softkey row; 120, 765 below is the middle of the left softkey.
    host.Press(240, 300);
    count();
    host.Release(240, 300);
    count();
    host.Press(120, 765);
    count();
    host.Release(120, 765);
    count();
    TestApplication::Run(
        [&](TestApplication& app)
        {
            form = new PaintCounter;
            form->Construct(FORM_STYLE_NORMAL | FORM_STYLE_SOFTKEY_0);
            form->SetSoftkeyText(SOFTKEY_0, "Back");
            app.GetAppFrame()->AddControl(*form);
        });
    ASSERT_EQ(paints.size(), 5u);
    EXPECT_EQ(paints[1], paints[0]) << "a press beside the softkeys";
    EXPECT_EQ(paints[2], paints[0]) << "its release";
    EXPECT_GT(paints[3], paints[2]) << "a press of a softkey shows it pressed";
    EXPECT_GT(paints[4], paints[3]) << "its release shows it up again";
}

TEST(HeadlessHostTest, OnlyAScriptWithAShotReadsTheScreensPixels)
{
    for (const auto& [lines, shoots] : std::vector<std::pair<std::vector<std::string>, bool>>{
             {{"tap 10 10", "dump"}, false}, {{"tap 10 10", "shot a.png", "dump"}, true}})
    {
        HeadlessHost host;
        std::string error;
        ASSERT_TRUE(host.LoadScript(lines, error)) << error;
        EXPECT_EQ(host.ScriptTakesShots(), shoots) << lines[1];
    }
}

// What a run does, and the colour of a pixel inside its button, with the screen drawn or not.
struct PaintedRun
{
    std::string dumped;
    std::vector<int> paints;
    std::vector<Osp::Graphics::Rectangle> presented;
    Osp::Graphics::Color pixel;
};

// Plays the same tap, text change and dump in a fresh host and gathers what can be observed. The
// two modes differ in one call, so a difference between their results comes from leaving the
// screen undrawn.
PaintedRun RunWithAButton(bool undrawn)
{
    using namespace Osp::Ui::Controls;
    TempRoots roots;
    HeadlessHost host;
    std::ostringstream out;
    host.SetOutput(out);
    if (undrawn)
        host.LeaveScreenUndrawn();
    PaintedRun run;
    PaintCounter* form = nullptr;
    Button* button = nullptr;
    auto count = [&] { host.Step([&] { run.paints.push_back(form->paints); }); };
    count();
    host.Tap(240, 300);
    count();
    host.Step([&] { button->SetText("changed"); });
    host.Dump();
    count();
    // Ten pixels in from the button's top left corner at 140, 250, so a drawn screen gives the
    // button's own colour there.
    host.Step([&] { run.pixel = host.ScreenPixel(150, 260); });
    TestApplication::Run(
        [&](TestApplication& app)
        {
            form = new PaintCounter;
            form->Construct(FORM_STYLE_NORMAL | FORM_STYLE_SOFTKEY_0);
            form->SetSoftkeyText(SOFTKEY_0, "Back");
            button = new Button;
            button->Construct(Osp::Graphics::Rectangle(140, 250, 200, 100), "Press");
            button->SetColor(BUTTON_STATUS_NORMAL, Osp::Graphics::Color(200, 40, 40));
            form->AddControl(*button);
            app.GetAppFrame()->AddControl(*form);
        });
    run.dumped = out.str();
    run.presented = host.TakePresentedAreas();
    return run;
}

TEST(HeadlessHostTest, AScreenLeftUndrawnPaintsPresentsAndDumpsAsADrawnOne)
{
    PaintedRun drawn = RunWithAButton(false);
    PaintedRun undrawn = RunWithAButton(true);
    // Text, paint counts and presented areas must match entry by entry: leaving the screen undrawn
    // may change no more than the pixels.
    EXPECT_EQ(undrawn.dumped, drawn.dumped);
    EXPECT_EQ(undrawn.paints, drawn.paints);
    EXPECT_EQ(undrawn.presented, drawn.presented);
    // Shows that the form did repaint during the run, so the equal counts above are not those of
    // two idle screens.
    EXPECT_GT(drawn.paints.back(), drawn.paints.front());
    EXPECT_EQ(drawn.pixel.GetRed(), 200);
    EXPECT_EQ(undrawn.pixel.GetAlpha(), 0) << "nothing is drawn";
}

TEST(HeadlessHostTest, AStepThatCannotBeDoneStopsTheRun)
{
    TempRoots roots;
    HeadlessHost host;
    std::ostringstream out;
    host.SetOutput(out);
    std::string error;
    // The text step is well formed, so loading succeeds; it fails when it is played, because no
    // edit field has the focus then.
    ASSERT_TRUE(host.LoadScript({"dump", "text hello", "dump"}, error));
    std::ostringstream shown;
    // The error also goes to std::cerr, which is pointed at shown for the run. The old buffer has
    // to be put back before shown is destroyed, or later output would go to a dead buffer.
    std::streambuf* terminal = std::cerr.rdbuf(shown.rdbuf());
    TestApplication::Run([](TestApplication&) {});
    std::cerr.rdbuf(terminal);
    EXPECT_TRUE(host.Failed());
    EXPECT_EQ(host.GetError(), "script line 2: no edit field has the focus: text hello");
    EXPECT_NE(shown.str().find(host.GetError()), std::string::npos) << shown.str();
    std::string dumped = out.str();
    // Each dump ends in one newline, so a single one means that the first dump ran and the one
    // after the failed step did not.
    EXPECT_EQ(std::count(dumped.begin(), dumped.end(), '\n'), 1);
}

TEST(HeadlessHostTest, WaitingCostsNoRealTime)
{
    TempRoots roots;
    HeadlessHost host;
    // The host keeps its own clock in milliseconds, and a wait moves it forward instead of
    // sleeping.
    long long before = host.Now();
    host.Wait(24LL * 60 * 60 * 1000);
    auto start = std::chrono::steady_clock::now();
    TestApplication::Run([](TestApplication&) {});
    auto real = std::chrono::steady_clock::now() - start;
    // Exactly 86,400,000 ms: nothing else in the run may move the clock.
    EXPECT_EQ(host.Now() - before, 24LL * 60 * 60 * 1000);
    EXPECT_LT(real, std::chrono::seconds(5));
}
