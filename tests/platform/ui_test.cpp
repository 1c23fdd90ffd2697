/*
 * Drives the UI library with scripted input and checks the events, pixels, repainted areas and
 * dumps that come back. A test first queues presses, waits and Step callbacks on the host, then
 * calls TestApplication::Run, whose callback builds the form; the queued script plays only after
 * that, against a virtual clock. Pointers that the steps capture by reference are therefore null
 * while the script is written and are filled in by the Run callback or by an earlier step.
 * Listeners append short texts to a shared log, and the order of those texts is usually what is
 * compared once Run has returned.
 */
#include <osp/App.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

#include "../../platform/src/ui/Screen.h"
#include "KeyLog.h"
#include "LogCapture.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace hosted_test_names;

namespace
{

// Writes each touch it hears as "event source x,y".
class TouchLog : public ITouchEventListener
{
public:
    void OnTouchPressed(const Control& s, const Point& p, const TouchEventInfo&) override
    {
        Add("pressed", s, p);
    }
    void OnTouchLongPressed(const Control& s, const Point& p, const TouchEventInfo&) override
    {
        Add("long", s, p);
    }
    void OnTouchReleased(const Control& s, const Point& p, const TouchEventInfo&) override
    {
        Add("released", s, p);
    }
    void OnTouchMoved(const Control& s, const Point& p, const TouchEventInfo&) override
    {
        Add("moved", s, p);
    }
    void OnTouchDoublePressed(const Control& s, const Point& p, const TouchEventInfo&) override
    {
        Add("double", s, p);
    }
    void OnTouchFocusIn(const Control& s, const Point& p, const TouchEventInfo&) override { Add("in", s, p); }
    void OnTouchFocusOut(const Control& s, const Point& p, const TouchEventInfo&) override
    {
        Add("out", s, p);
    }

    // Public so that a test can push its own markers, such as "at 799", between the touches and so
    // pin down when an event arrived.
    std::vector<std::string> events;

private:
    // The point is written as received, in the source control's own pixels and not the screen's,
    // so a press at 50,60 in "left" becomes "pressed left 50,60".
    void Add(const char* what, const Control& source, const Point& p)
    {
        events.push_back(std::string(what) + " " + source.GetName().ToUtf8() + " " + std::to_string(p.x) +
                         "," + std::to_string(p.y));
    }
};

// Writes each action as "source id" and each key as "key phase code".
class ActionLog : public IActionEventListener, public KeyLog
{
public:
    // The events list comes from KeyLog, so actions and keys land in one list and their relative
    // order can be checked. A button named "ok" with action id 7 gives "ok 7".
    void OnActionPerformed(const Control& source, int actionId) override
    {
        events.push_back(source.GetName().ToUtf8() + " " + std::to_string(actionId));
    }
};

// The form is allocated here and handed to the frame, and callers do not delete it. Adding a form
// does not make it the current one if another was added before it, which FrameTest relies on.
Form* AddForm(TestApplication& app, const char* name = "IDF_TEST")
{
    auto* form = new Form;
    form->Construct(FORM_STYLE_NORMAL);
    form->SetName(name);
    app.GetAppFrame()->AddControl(*form);
    return form;
}

// The parent takes over the panel, so the returned pointer is good only until the panel is removed
// or its parent goes. The log is held by reference and has to outlive the panel, which is why
// tests declare it before Run.
Panel* AddPanel(Container& parent, const char* name, const Rectangle& bounds, TouchLog& log)
{
    auto* panel = new Panel;
    panel->Construct(bounds);
    panel->SetName(name);
    panel->AddTouchEventListener(log);
    parent.AddControl(*panel);
    return panel;
}

// The name serves both as the button's label and as the name by which listeners log it. The log
// becomes the first action listener, so one that a test adds afterwards comes second.
Button* AddButton(Container& parent, const char* name, const Rectangle& bounds, int action, ActionLog& log)
{
    auto* button = new Button;
    button->Construct(bounds, name);
    button->SetName(name);
    button->SetActionId(action);
    button->AddActionEventListener(log);
    parent.AddControl(*button);
    return button;
}

} // namespace

// touch routing

using TouchTest = HostedTest;

// The touch starts on "left" and slides to x 300, which lies over "right" (200 to 400). Still
// "left" hears the move, then one "out", then the release, and "right" logs nothing.
TEST_F(TouchTest, TheTouchedControlKeepsTheTouchUntilRelease)
{
    TouchLog log;
    host.Press(50, 60);
    host.Move(55, 60);
    host.Move(300, 70);
    host.Release(310, 75);
    TestApplication::Run(
        [&](TestApplication& app)
        {
            Form* form = AddForm(app);
            AddPanel(*form, "left", Rectangle(0, 0, 200, 200), log);
            AddPanel(*form, "right", Rectangle(200, 0, 200, 200), log);
        });
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"pressed left 50,60", "moved left 55,60", "moved left 300,70",
                                        "out left 300,70", "released left 310,75"}));
}

// The outer panel starts at 100,200 and its children at 20,40 inside it, so on the screen they
// start at 120,240. The tap at 130,250 is thus 10,10 in the child. "under" and "inner" have the
// same bounds, and the one added last gets the touch.
TEST_F(TouchTest, PositionsAreInTheTouchedControlsPixelsAndTheTopmostChildWins)
{
    TouchLog log;
    host.Tap(130, 250);
    host.Tap(105, 205);
    // This lies outside the 480x800 screen and must leave no event at all.
    host.Tap(500, 900);
    TestApplication::Run(
        [&](TestApplication& app)
        {
            Form* form = AddForm(app);
            Panel* outer = AddPanel(*form, "outer", Rectangle(100, 200, 200, 200), log);
            AddPanel(*outer, "under", Rectangle(20, 40, 50, 50), log);
            AddPanel(*outer, "inner", Rectangle(20, 40, 50, 50), log);
        });
    EXPECT_EQ(log.events, (std::vector<std::string>{"pressed inner 10,10", "released inner 10,10",
                                                    "pressed outer 5,5", "released outer 5,5"}));
}

// Both panels carry the same log as the form, so a touch that wrongly stopped at one of them would
// show up under its name. The taps arrive at the form instead, in the form's coordinates.
TEST_F(TouchTest, HiddenAndDisabledControlsLetTheTouchThrough)
{
    TouchLog log;
    host.Tap(10, 10);
    host.Tap(110, 10);
    TestApplication::Run(
        [&](TestApplication& app)
        {
            Form* form = AddForm(app);
            form->SetName("form");
            form->AddTouchEventListener(log);
            // Covers the first tap at 10,10, while the disabled panel next to it covers the second
            // at 110,10.
            AddPanel(*form, "hidden", Rectangle(0, 0, 100, 100), log)->SetShowState(false);
            AddPanel(*form, "disabled", Rectangle(100, 0, 100, 100), log)->SetEnabled(false);
        });
    EXPECT_EQ(log.events, (std::vector<std::string>{"pressed form 10,10", "released form 10,10",
                                                    "pressed form 110,10", "released form 110,10"}));
}

// long press and double press

TEST_F(TouchTest, APressHeldStillFor800MillisecondsIsALongPress)
{
    TouchLog log;
    host.Press(10, 10);
    // One millisecond short of the limit. The marker "at 799" has to come before "long", and "at
    // 800" after it, so the long press is reported before a step queued for the same moment runs.
    host.Wait(799);
    host.Step([&] { log.events.push_back("at 799"); });
    host.Wait(1);
    host.Step([&] { log.events.push_back("at 800"); });
    host.Release(10, 10);
    // Longer than the 300 millisecond double press window, so that the next press starts afresh
    // and no "double" mixes into the log.
    host.Wait(400);
    host.Press(10, 10);
    // A shift of 8 and 7 pixels still counts as holding still. The long press is reported at the
    // latest position, 18,17, and not where the press began.
    host.Move(18, 17);
    host.Wait(900);
    host.Release(18, 17);
    host.Wait(400);
    host.Press(10, 10);
    // Moving 30 pixels away spoils the long press for good: coming back to the starting point and
    // waiting 900 milliseconds does not bring it back.
    host.Move(40, 10);
    host.Move(10, 10);
    host.Wait(900);
    host.Release(10, 10);
    TestApplication::Run([&](TestApplication& app)
                         { AddPanel(*AddForm(app), "p", Rectangle(0, 0, 100, 100), log); });
    EXPECT_EQ(log.events, (std::vector<std::string>{"pressed p 10,10", "at 799", "long p 10,10", "at 800",
                                                    "released p 10,10", "pressed p 10,10", "moved p 18,17",
                                                    "long p 18,17", "released p 18,17", "pressed p 10,10",
                                                    "moved p 40,10", "moved p 10,10", "released p 10,10"}));
}

// The markers "--" split the log into three groups: a DoubleTap, two plain Taps that must stay
// single presses, and presses timed by hand around the limit. A double press does not replace the
// ordinary one; the second press logs "pressed" and then "double".
TEST_F(TouchTest, ASecondPressWithin300MillisecondsIsADoublePress)
{
    TouchLog log;
    host.DoubleTap(20, 20);
    host.Step([&] { log.events.push_back("--"); });
    host.Tap(20, 20);
    host.Tap(20, 20);
    host.Step([&] { log.events.push_back("--"); });
    host.Press(20, 20);
    host.Release(20, 20);
    // Exactly 300 milliseconds still counts, so the next press is a double one.
    host.Wait(300);
    host.Press(20, 20);
    host.Release(20, 20);
    // The third press comes only 1 millisecond after the second release but is expected to be
    // single: a press that completed a pair is not also the first half of another.
    host.Wait(1);
    host.Press(20, 20);
    host.Release(20, 20);
    TestApplication::Run([&](TestApplication& app)
                         { AddPanel(*AddForm(app), "p", Rectangle(0, 0, 100, 100), log); });
    EXPECT_EQ(log.events,
              (std::vector<std::string>{
                  "pressed p 20,20", "released p 20,20", "pressed p 20,20", "double p 20,20",
                  "released p 20,20", "--", "pressed p 20,20", "released p 20,20", "pressed p 20,20",
                  "released p 20,20", "--", "pressed p 20,20", "released p 20,20", "pressed p 20,20",
                  "double p 20,20", "released p 20,20", "pressed p 20,20", "released p 20,20"}));
}

// Three pairs of quick gestures, of which only the last may count as a double press. Either half
// having moved too far is enough to rule a pair out.
TEST_F(TouchTest, APressThatMovedBeyondTheTapSlopIsNoHalfOfADoublePress)
{
    TouchLog log;
    // Two quick drags.
    for (int i = 0; i < 2; ++i)
    {
        // Each drag covers 30 pixels, which is beyond the slop.
        Drag(host, {{20, 20}, {50, 20}});
    }
    // Keeps the pairs apart, so that the last gesture of one cannot pair with the first of the
    // next.
    host.Wait(400);
    // A drag, then a tap.
    Drag(host, {{20, 20}, {20, 50}});
    host.Tap(20, 20);
    host.Wait(400);
    // A tap that trembled within the slop, then a tap: a double press.
    Drag(host, {{20, 20}, {25, 24}});
    host.Press(20, 20);
    host.Release(20, 20);
    TestApplication::Run([&](TestApplication& app)
                         { AddPanel(*AddForm(app), "p", Rectangle(0, 0, 100, 100), log); });
    // rfind with start position 0 can match only at the beginning of the text, so this counts the
    // events that start with "double".
    const long doubles = std::count_if(log.events.begin(), log.events.end(),
                                       [](const std::string& e) { return e.rfind("double", 0) == 0; });
    EXPECT_EQ(doubles, 1);
    // Together with the count of one, these two checks place the double press in the last pair: it
    // must be the event just before the final release.
    EXPECT_EQ(log.events.back(), "released p 20,20");
    EXPECT_EQ(log.events[log.events.size() - 2], "double p 20,20");
}

// buttons

using ButtonTest = HostedTest;

// The first tap gives the only action expected. The second press leaves the button, returns,
// leaves again and is released at 150,50, outside the button's 100 pixels, so it reports nothing;
// the last tap hits the disabled button and is silent too.
TEST_F(ButtonTest, ReportsItsActionOnReleaseInsideItselfOnly)
{
    ActionLog log;
    Button* button = nullptr;
    std::vector<ButtonStatus> looks;
    host.Tap(50, 50);
    host.Press(50, 50);
    // The look is read while the finger is still down. It follows the finger: pressed inside,
    // normal at x 150, pressed again at 60, and normal after the release outside.
    host.Step([&] { looks.push_back(button->GetButtonStatus()); });
    host.Move(150, 50);
    host.Step([&] { looks.push_back(button->GetButtonStatus()); });
    host.Move(60, 50);
    host.Step([&] { looks.push_back(button->GetButtonStatus()); });
    host.Move(150, 50);
    host.Release(150, 50);
    host.Step([&] { looks.push_back(button->GetButtonStatus()); });
    host.Wait(400);
    host.Tap(150, 50);
    TestApplication::Run(
        [&](TestApplication& app)
        {
            Form* form = AddForm(app);
            button = AddButton(*form, "ok", Rectangle(0, 0, 100, 100), 7, log);
            AddButton(*form, "off", Rectangle(100, 0, 100, 100), 8, log)->SetEnabled(false);
        });
    EXPECT_EQ(log.events, std::vector<std::string>{"ok 7"});
    EXPECT_EQ(looks, (std::vector<ButtonStatus>{BUTTON_STATUS_PRESSED, BUTTON_STATUS_NORMAL,
                                                BUTTON_STATUS_PRESSED, BUTTON_STATUS_NORMAL}));
}

using RepaintTest = HostedTest;

// Each change and the reading of its areas are separate steps, because the change is painted and
// presented between steps. Reading in the same step would shift the results by one.
TEST_F(RepaintTest, AChangeRepaintsAndPresentsOnlyWhatItCovers)
{
    ActionLog log;
    Button* button = nullptr;
    Button* other = nullptr;
    Popup* popup = nullptr;
    std::vector<std::vector<Rectangle>> presented;
    // Taking the areas also empties the host's list, so each entry holds only what was presented
    // since the previous take.
    auto take = [&] { presented.push_back(host.TakePresentedAreas()); };
    // The first paint covers the whole 480x800 screen. Taking it here keeps it out of the later
    // entries.
    host.Step(take);
    host.Step([&] { button->SetText("changed"); });
    host.Step(take);
    // A move dirties two places: the old one at 200,20, which must show the form again, and the
    // new one at 300,300. They stay two rectangles and are not merged into one large one.
    host.Step([&] { other->SetPosition(300, 300); });
    host.Step(take);
    host.Step([&] { other->SetShowState(false); });
    host.Step(take);
    host.Step(
        [&]
        {
            popup = new Popup;
            // A 200x100 popup is centred at (480 - 200) / 2 = 140 and (800 - 100) / 2 = 350. The
            // same rectangle is expected once when it appears and once when it is hidden.
            popup->Construct(false, Dimension(200, 100));
            popup->SetShowState(true);
            popup->Show();
        });
    host.Step(take);
    host.Step([&] { popup->SetShowState(false); });
    host.Step(take);
    // No parent owns the popup, so the test deletes it itself, in a step and thus while the
    // application is still running.
    host.Step([&] { delete popup; });
    TestApplication::Run(
        [&](TestApplication& app)
        {
            Form* form = AddForm(app);
            button = AddButton(*form, "ok", Rectangle(10, 20, 100, 50), 7, log);
            other = AddButton(*form, "other", Rectangle(200, 20, 50, 50), 8, log);
        });
    ASSERT_EQ(presented.size(), 6u);
    EXPECT_EQ(presented[0], std::vector<Rectangle>{Rectangle(0, 0, 480, 800)});
    EXPECT_EQ(presented[1], std::vector<Rectangle>{Rectangle(10, 20, 100, 50)});
    EXPECT_EQ(presented[2],
              (std::vector<Rectangle>{Rectangle(200, 20, 50, 50), Rectangle(300, 300, 50, 50)}));
    EXPECT_EQ(presented[3], std::vector<Rectangle>{Rectangle(300, 300, 50, 50)});
    EXPECT_EQ(presented[4], std::vector<Rectangle>{Rectangle(140, 350, 200, 100)});
    EXPECT_EQ(presented[5], std::vector<Rectangle>{Rectangle(140, 350, 200, 100)});
}

// On a plain form only the child's own rectangle is presented, both when it is added and when it
// is removed. A scroll panel is presented as a whole instead.
TEST_F(RepaintTest, AddingOrRemovingAChildRepaintsItsAreaAndAScrollPanelWhole)
{
    ActionLog log;
    Form* form = nullptr;
    Button* added = nullptr;
    ScrollPanel* panel = nullptr;
    std::vector<std::vector<Rectangle>> presented;
    auto take = [&] { presented.push_back(host.TakePresentedAreas()); };
    host.Step(take);
    host.Step([&] { added = AddButton(*form, "added", Rectangle(400, 700, 40, 40), 9, log); });
    host.Step(take);
    // After this the form gets rid of the button, so the pointer must not be used in later steps.
    host.Step([&] { form->RemoveControl(*added); });
    host.Step(take);
    // The row sits at y 300 inside a panel only 200 high, below its visible part, yet the panel's
    // full area at 0,100 is expected.
    host.Step([&] { AddButton(*panel, "row", Rectangle(0, 300, 100, 50), 10, log); });
    host.Step(take);
    TestApplication::Run(
        [&](TestApplication& app)
        {
            form = AddForm(app);
            panel = new ScrollPanel;
            panel->Construct(Rectangle(0, 100, 200, 200));
            form->AddControl(*panel);
        });
    ASSERT_EQ(presented.size(), 4u);
    EXPECT_EQ(presented[1], std::vector<Rectangle>{Rectangle(400, 700, 40, 40)});
    EXPECT_EQ(presented[2], std::vector<Rectangle>{Rectangle(400, 700, 40, 40)});
    EXPECT_EQ(presented[3], std::vector<Rectangle>{Rectangle(0, 100, 200, 200)});
}

// Compares the screen after a partial repaint with the same screen painted from scratch. The two
// buttons overlap from 50,30 to 110,70, so repainting the lower one must also put the upper one
// back over it.
TEST_F(RepaintTest, APartRepaintedLooksAsTheWholeScreenRepainted)
{
    ActionLog log;
    Button* button = nullptr;
    std::vector<Color> partly;
    std::vector<Color> wholly;
    auto read = [&](std::vector<Color>& into)
    {
        // A grid of 96 columns by 115 rows, 11040 pixels, is dense enough to cross both buttons
        // many times without reading the whole screen.
        for (int y = 0; y < 800; y += 7)
            for (int x = 0; x < 480; x += 5)
                into.push_back(host.ScreenPixel(x, y));
    };
    // The point lies in both buttons, so the press goes to "over", the topmost. It is held until
    // both readings are done, so both show the same pressed look.
    host.Press(60, 40);
    // Changes the lower button, whose repaint must not cover the part of "over" that lies on it.
    host.Step([&] { button->SetText("pressed"); });
    host.Step([&] { read(partly); });
    host.Step([&] { Screen::Get().RepaintAll(); });
    host.Step([&] { read(wholly); });
    host.Release(60, 40);
    TestApplication::Run(
        [&](TestApplication& app)
        {
            Form* form = AddForm(app);
            form->SetBackgroundColor(Color(20, 40, 60));
            button = AddButton(*form, "ok", Rectangle(10, 20, 100, 50), 7, log);
            AddButton(*form, "over", Rectangle(50, 30, 100, 50), 8, log);
        });
    EXPECT_EQ(partly, wholly);
}

// The button, its window and its sibling are all destroyed while the button is still reporting its
// action, so the code that calls the listeners must not touch them afterwards. The log listener
// was added first and has already written "close 1" by then.
TEST_F(ButtonTest, AListenerMayDeleteTheButtonsWindow)
{
    ActionLog log;
    // Deletes the popup from inside its button's action.
    struct Closer : IActionEventListener
    {
        void OnActionPerformed(const Control&, int) override
        {
            delete popup;
            // Lets the later step see that the deletion took place, without touching the deleted
            // window.
            popup = nullptr;
        }
        Popup* popup = nullptr;
    } closer;
    host.Step(
        [&]
        {
            closer.popup = new Popup;
            closer.popup->Construct(true, Dimension(300, 200));
            Button* close = AddButton(*closer.popup, "close", Rectangle(0, 0, 100, 60), 1, log);
            close->AddActionEventListener(closer);
            AddButton(*closer.popup, "later", Rectangle(100, 0, 100, 60), 2, log);
            closer.popup->SetShowState(true);
        });
    // The 300x200 popup is centred at 90,300. With a title its content starts 4 pixels in and 56
    // down, as the taps in PopupTest show, so this lands at 26,24 in "close".
    host.Tap(120, 380);
    host.Step([&] { EXPECT_EQ(closer.popup, nullptr); });
    TestApplication::Run([&](TestApplication& app) { AddForm(app); });
    EXPECT_EQ(log.events, std::vector<std::string>{"close 1"});
}

// popups and message boxes

using PopupTest = HostedTest;

// Centring gives (480 - 400) / 2 = 40 and (800 - 300) / 2 = 250. While the popup is up, a tap
// beside it is swallowed and does not reach the form below.
TEST_F(PopupTest, AShownPopupIsCentredAndTakesEveryTouch)
{
    TouchLog log;
    Popup popup;
    host.Step(
        [&]
        {
            popup.Construct(true, Dimension(400, 300));
            popup.SetName("popup");
            AddPanel(popup, "inside", Rectangle(0, 0, 100, 100), log);
            popup.SetShowState(true);
            EXPECT_EQ(popup.GetBounds(), Rectangle(40, 250, 400, 300));
        });
    host.Tap(5, 5);
    // From the popup's corner this is 10,60. The panel at 0,0 logs it as 6,4, because the content
    // area starts after a 4 pixel edge and 56 pixels of title and edge.
    host.Tap(50, 310);
    host.Step([&] { popup.SetShowState(false); });
    // The same point as the first tap, now with the popup hidden: this time the form gets it.
    host.Tap(5, 5);
    TestApplication::Run(
        [&](TestApplication& app)
        {
            Form* form = AddForm(app);
            form->SetName("form");
            form->AddTouchEventListener(log);
        });
    EXPECT_EQ(log.events, (std::vector<std::string>{"pressed inside 6,4", "released inside 6,4",
                                                    "pressed form 5,5", "released form 5,5"}));
}

// ShowAndWait blocks inside its step while the rest of the script goes on running from within it.
// That is how the dump can be taken at 1999 milliseconds, with the box still open.
TEST(MessageBoxTest, ItsTimeRunsOutOnTheVirtualClock)
{
    TempRoots roots;
    HeadlessHost host;
    int answer = -1;
    long long shownFor = 0;
    std::string whileShown;
    host.Step(
        [&]
        {
            MessageBox box;
            box.Construct("", "Incomplete Expression!", MSGBOX_STYLE_NONE, 2000);
            long long start = host.Now();
            box.ShowAndWait(answer);
            shownFor = host.Now() - start;
        });
    host.Wait(1999);
    host.Step([&] { whileShown = host.DumpNow(); });
    // Far more than the 1 millisecond left. The box must still close at exactly 2000, which is
    // possible because time moves only with the script.
    host.Wait(5000);
    TestApplication::Run([&](TestApplication& app) { AddForm(app); });
    EXPECT_EQ(answer, MSGBOX_RESULT_CLOSE);
    EXPECT_EQ(shownFor, 2000);
    EXPECT_NE(whileShown.find("\"text\":\"Incomplete Expression!\""), std::string::npos) << whileShown;
}

// Runs the same box once per case, answered either by the host directly or by a tap on one of its
// buttons, with a fresh host each time so that no script or failure carries over.
TEST(MessageBoxTest, AnsweredByItsButtonsOrByTheHost)
{
    struct Case
    {
        MessageBoxStyle style;
        // Zero means that the host does not answer and the button named in tapped is pressed
        // instead. A case has to fill in one or the other, since tapped is used without a null
        // check.
        int hostAnswer;
        const char* tapped;
        int expected;
    };
    const Case cases[] = {
        {MSGBOX_STYLE_YESNO, MSGBOX_RESULT_YES, nullptr, MSGBOX_RESULT_YES},
        {MSGBOX_STYLE_YESNO, MSGBOX_RESULT_NO, nullptr, MSGBOX_RESULT_NO},
        {MSGBOX_STYLE_OKCANCEL, MSGBOX_RESULT_CANCEL, nullptr, MSGBOX_RESULT_CANCEL},
        {MSGBOX_STYLE_OK, MSGBOX_RESULT_OK, nullptr, MSGBOX_RESULT_OK},
        {MSGBOX_STYLE_YESNO, 0, "Yes", MSGBOX_RESULT_YES},
        {MSGBOX_STYLE_YESNO, 0, "No", MSGBOX_RESULT_NO},
        {MSGBOX_STYLE_OKCANCEL, 0, "OK", MSGBOX_RESULT_OK},
    };
    for (const Case& c : cases)
    {
        TempRoots roots;
        HeadlessHost host;
        MessageBox box;
        // The box is built before Run, because its size and its buttons' places are needed below
        // to work out the tap.
        ASSERT_EQ(box.Construct("Title", "Are You Sure?", c.style, 8000), E_SUCCESS);
        int result = -1;
        long long waited = 0;
        host.Step(
            [&]
            {
                long long start = host.Now();
                box.ShowAndWait(result);
                waited = host.Now() - start;
            });
        if (c.hostAnswer)
            host.Answer(c.hostAnswer);
        else
        {
            // The buttons can be found by their label. Their bounds are relative to the box, so
            // the centred box's corner is added, and half the button's size moves the tap to its
            // middle.
            Rectangle button = box.GetControl(c.tapped)->GetBounds();
            int left = (480 - box.GetWidth()) / 2;
            int top = (800 - box.GetHeight()) / 2;
            host.Tap(left + button.x + button.width / 2, top + button.y + button.height / 2);
        }
        TestApplication::Run([&](TestApplication& app) { AddForm(app); });
        EXPECT_EQ(result, c.expected) << "style " << c.style << " answer " << c.hostAnswer;
        // A wait of the full 8000 milliseconds would mean that the box ran out of time and was not
        // answered.
        EXPECT_LT(waited, 8000);
        EXPECT_FALSE(host.Failed()) << host.GetError();
    }
}

// No box is open when the script answers, so the answer has nowhere to go. The script itself loads
// without error; the failure appears only when the line is played, and names the line and its
// text.
TEST(MessageBoxTest, TheHostRefusesAnAnswerTheBoxDoesNotOffer)
{
    TempRoots roots;
    HeadlessHost host;
    std::vector<std::string> script = {"answer yes"};
    std::string error;
    ASSERT_TRUE(host.LoadScript(script, error));
    {
        // Lives only for the run, so the expected failure's log output is captured while the
        // checks below run without it.
        LogCapture quiet;
        TestApplication::Run([&](TestApplication& app) { AddForm(app); });
    }
    EXPECT_TRUE(host.Failed());
    EXPECT_EQ(host.GetError(), "script line 1: no message box to answer: answer yes");
}

// The box has no timeout and nobody answers it, so only Quit can end the wait. ShowAndWait then
// returns the close result, neither yes nor no.
TEST(MessageBoxTest, EndingTheApplicationEndsTheWait)
{
    TempRoots roots;
    HeadlessHost host;
    int result = -1;
    host.Step(
        [&]
        {
            MessageBox box;
            box.Construct("", "Wait forever?", MSGBOX_STYLE_YESNO);
            box.ShowAndWait(result);
        });
    host.Quit();
    TestApplication::Run([&](TestApplication& app) { AddForm(app); });
    EXPECT_EQ(result, MSGBOX_RESULT_CLOSE);
}

// keys

using KeyTest = HostedTest;

// The short press gives only down and up. The key held for 900 milliseconds gives "long" as well,
// once, between its down and its up.
TEST_F(KeyTest, SideKeysReachTheTopWindowWithLongPress)
{
    ActionLog log;
    host.Key(KEY_SIDE_UP);
    host.KeyDown(KEY_SIDE_DOWN);
    host.Wait(900);
    host.KeyUp(KEY_SIDE_DOWN);
    TestApplication::Run([&](TestApplication& app) { AddForm(app)->AddKeyEventListener(log); });
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"key down 1", "key up 1", "key down 2", "key long 2", "key up 2"}));
}

// forms, frame and orientation

using FrameTest = HostedTest;

// The frame goes back through the forms that were current, not through the order of adding. The
// history here is first, third, second: removing second returns to third, and removing third
// returns to first, as second is already gone.
TEST_F(FrameTest, RemovingTheCurrentFormReturnsToThePreviousOne)
{
    std::vector<std::string> current;
    Form* first = nullptr;
    Form* second = nullptr;
    Form* third = nullptr;
    auto record = [&]
    { current.push_back(Application::GetInstance()->GetAppFrame()->GetCurrentForm()->GetName().ToUtf8()); };
    host.Step(record);
    host.Step([&] { Application::GetInstance()->GetAppFrame()->SetCurrentForm(*third); });
    host.Step(record);
    host.Step([&] { Application::GetInstance()->GetAppFrame()->SetCurrentForm(*second); });
    host.Step([&] { Application::GetInstance()->GetAppFrame()->RemoveControl(*second); });
    host.Step(record);
    host.Step([&] { Application::GetInstance()->GetAppFrame()->RemoveControl(*third); });
    host.Step(record);
    TestApplication::Run(
        [&](TestApplication& app)
        {
            first = AddForm(app, "first");
            second = AddForm(app, "second");
            third = AddForm(app, "third");
        });
    EXPECT_EQ(current, (std::vector<std::string>{"first", "third", "third", "first"}));
}

// Removal happens in two stages. OnTerminating runs at once, inside RemoveControl, and the control
// can no longer be found, but the object is deleted only after the handler has returned and before
// the next step starts.
TEST_F(FrameTest, RemovedControlsTerminateAndGoAfterTheHandler)
{
    // Notes when it terminates and when it is deleted.
    struct Tracked : Panel
    {
        result OnTerminating() override
        {
            events->push_back("terminating");
            return E_SUCCESS;
        }
        // Uses the pointer unchecked, so events must be set before the control can be deleted, and
        // the list has to outlive the application run.
        ~Tracked() override { events->push_back("deleted"); }
        std::vector<std::string>* events = nullptr;
    };
    std::vector<std::string> events;
    Form* form = nullptr;
    host.Step(
        [&]
        {
            form->RemoveControl(*form->GetControl("tracked"));
            events.push_back("handler done");
            EXPECT_EQ(form->GetControl("tracked"), nullptr);
        });
    host.Step([&] { events.push_back("next step"); });
    TestApplication::Run(
        [&](TestApplication& app)
        {
            form = AddForm(app);
            auto* tracked = new Tracked;
            tracked->events = &events;
            tracked->Construct(Rectangle(0, 0, 10, 10));
            tracked->SetName("tracked");
            form->AddControl(*tracked);
        });
    EXPECT_EQ(events, (std::vector<std::string>{"terminating", "handler done", "deleted", "next step"}));
}

using OrientationTest = HostedTest;

// Forms start out fixed, so the first rotation changes nothing: no event, and the dump still says
// portrait. The host remembers the rotation, though, and switching to automatic turns the form at
// once.
TEST_F(OrientationTest, AnAutomaticFormTurnsWithThePhoneAndAFixedOneDoesNot)
{
    // Notes each turn with the form's size at that moment.
    struct Listener : IOrientationEventListener
    {
        void OnOrientationChanged(const Control& source, OrientationStatus status) override
        {
            // The size is read during the event to prove that the form has already been resized by
            // then, as in "2 800x480" for landscape.
            seen.push_back(std::to_string(status) + " " + std::to_string(source.GetWidth()) + "x" +
                           std::to_string(source.GetHeight()));
        }
        std::vector<std::string> seen;
    } listener;
    Form* form = nullptr;
    std::vector<std::string> dumps;
    host.Rotate(ORIENTATION_STATUS_LANDSCAPE);
    // Only the start of the dump is kept, so the orientation is looked for in its head and not in
    // some control further down.
    host.Step([&] { dumps.push_back(host.DumpNow().substr(0, 60)); });
    host.Step([&] { form->SetOrientation(ORIENTATION_AUTOMATIC); });
    host.Step([&] { dumps.push_back(host.DumpNow().substr(0, 60)); });
    host.Rotate(ORIENTATION_STATUS_PORTRAIT);
    TestApplication::Run(
        [&](TestApplication& app)
        {
            form = AddForm(app, "F");
            form->AddOrientationEventListener(listener);
        });
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"2 800x480", "1 480x800"}));
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_NE(dumps[0].find("\"portrait\""), std::string::npos) << dumps[0];
    EXPECT_NE(dumps[1].find("\"landscape\""), std::string::npos) << dumps[1];
}

using UserEventTest = HostedTest;

// An event sent from a handler waits until that handler is done, so "sent" is logged before "event
// 0 with 2". If the control is removed in the meantime, its waiting event is dropped and nothing
// is logged for id 9.
TEST_F(UserEventTest, AControlsEventsArriveAfterTheHandlerAndDieWithIt)
{
    // Notes the user events it receives.
    struct Receiver : Panel
    {
        void OnUserEventReceivedN(RequestId id, Osp::Base::Collection::IList* args) override
        {
            log->push_back("event " + std::to_string(id) + " with " +
                           std::to_string(args ? args->GetCount() : 0));
            if (args)
            {
                // The receiver owns the arguments. RemoveAll(true) deletes the elements first,
                // since deleting the list comes next and would lose the only way to reach them.
                args->RemoveAll(true);
                delete args;
            }
        }
        std::vector<std::string>* log = nullptr;
    };
    std::vector<std::string> log;
    Form* form = nullptr;
    host.Step(
        [&]
        {
            // The cast is sound only because the Run callback creates both named controls as
            // Receiver.
            auto* receiver = static_cast<Receiver*>(form->GetControl("receiver"));
            auto* args = new Osp::Base::Collection::ArrayList;
            args->Construct(2);
            args->Add(*new String("name"));
            args->Add(*new Integer(3));
            receiver->SendUserEvent(0, args);
            log.push_back("sent");
            auto* doomed = static_cast<Receiver*>(form->GetControl("doomed"));
            auto* lost = new Osp::Base::Collection::ArrayList;
            lost->Construct(1);
            lost->Add(*new String("never delivered"));
            doomed->SendUserEvent(9, lost);
            // Comes after the send, so the event is already queued when its target goes.
            form->RemoveControl(*doomed);
        });
    TestApplication::Run(
        [&](TestApplication& app)
        {
            form = AddForm(app);
            for (const char* name : {"receiver", "doomed"})
            {
                auto* receiver = new Receiver;
                receiver->log = &log;
                receiver->Construct(Rectangle(0, 0, 10, 10));
                receiver->SetName(name);
                form->AddControl(*receiver);
            }
        });
    EXPECT_EQ(log, (std::vector<std::string>{"sent", "event 0 with 2"}));
}

// painting

using PaintTest = HostedTest;

// The child covers 100 to 300 in both directions but its parent ends at 200, so 250,250 shows the
// form's black. The second step changes the child under an open popup and checks that both come
// out right.
TEST_F(PaintTest, ControlsPaintInsideTheirParentsAndPopupsStayOnTop)
{
    Panel* child = nullptr;
    Popup popup;
    std::vector<unsigned> pixels;
    auto probe = [&](int x, int y) { pixels.push_back(host.ScreenPixel(x, y).GetRGB32()); };
    host.Step(
        [&]
        {
            probe(50, 50);   // parent's background
            probe(150, 150); // child, inside the parent
            probe(250, 250); // child, outside the parent: clipped
        });
    host.Step(
        [&]
        {
            popup.Construct(false, Dimension(100, 100));
            popup.SetShowState(true);
            child->SetBackgroundColor(Color(0, 0, 255));
            // Draw has to reach the screen before it returns, because the probes below read the
            // pixels in the same step.
            child->Draw();
            probe(240, 400); // the popup's client area, above the form
            probe(150, 150); // the child, repainted in blue
        });
    TestApplication::Run(
        [&](TestApplication& app)
        {
            Form* form = AddForm(app);
            auto* parent = new Panel;
            parent->Construct(Rectangle(0, 0, 200, 200));
            parent->SetBackgroundColor(Color(255, 0, 0));
            form->AddControl(*parent);
            child = new Panel;
            child->Construct(Rectangle(100, 100, 200, 200));
            child->SetBackgroundColor(Color(0, 255, 0));
            parent->AddControl(*child);
        });
    EXPECT_EQ(pixels, (std::vector<unsigned>{0xFFFF0000, 0xFF00FF00, 0xFF000000, 0xFF22242A, 0xFF0000FF}));
}

// What OnDump adds must appear in the order of the calls, after the standard fields and before
// "children".
TEST_F(PaintTest, AControlAddsWhatItShowsToItsDumpEntry)
{
    // Adds display-like content to its dump entry.
    struct Display : Panel
    {
        void OnDump(DumpEntry& entry) const override
        {
            entry.Set("upper", "CHN    D-ON");
            // The returned entry writes into the nested array, and the pieces appended to it nest
            // once more: i = 0 gives ["1+2",40,26] and i = 1 gives ["3",30,27].
            DumpEntry middle = entry.SetArray("middle");
            for (int i = 0; i < 2; ++i)
            {
                DumpEntry piece = middle.AppendArray();
                piece.Append(i == 0 ? "1+2" : "3");
                piece.Append(40 - 10 * i);
                piece.Append(26 + i);
            }
            DumpEntry view = entry.SetObject("view");
            view.Set("zoom", 0.0125);
            view.Set("center_x", 240LL);
            view.Set("tracing", false);
        }
    };
    std::string dump;
    host.Step([&] { dump = host.DumpNow(); });
    TestApplication::Run(
        [&](TestApplication& app)
        {
            auto* display = new Display;
            display->Construct(Rectangle(0, 44, 480, 112));
            display->SetName("LED");
            AddForm(app)->AddControl(*display);
        });
    EXPECT_NE(dump.find("{\"type\":\"Display\",\"name\":\"LED\",\"bounds\":[0,44,480,112],\"screen\":[0,44,"
                        "480,112],\"text\":\"\",\"enabled\":true,"
                        "\"upper\":\"CHN    D-ON\",\"middle\":[[\"1+2\",40,26],[\"3\",30,27]],"
                        "\"view\":{\"zoom\":0.0125,\"center_x\":240,\"tracing\":false},\"children\":[]}"),
              std::string::npos)
        << dump;
}

// Unlike the repaints that wait for the end of a step, Show must take effect before it returns, so
// both probes run in the same step as the changes.
TEST_F(PaintTest, ShowPutsPendingChangesOnTheScreenAtOnce)
{
    Form* form = nullptr;
    Popup popup;
    std::vector<unsigned> pixels;
    auto probe = [&]
    {
        // The caller owns the canvas, and a new one is fetched and released for each probe. Though
        // it is the form's canvas, it also shows the popup lying over it.
        std::unique_ptr<Canvas> canvas(form->GetCanvasN());
        Color color;
        canvas->GetPixel(Point(240, 400), color);
        pixels.push_back(color.GetRGB32());
    };
    host.Step(
        [&]
        {
            popup.Construct(false, Dimension(200, 100));
            popup.SetShowState(true);
            popup.Show();
            probe();
            popup.SetShowState(false);
            // Hiding the popup leaves its area to be repainted; showing the form does so at once,
            // and the pixel at 240,400 turns to the form's colour 10,20,30, which is 0xFF0A141E.
            form->Show();
            probe();
        });
    TestApplication::Run(
        [&](TestApplication& app)
        {
            form = AddForm(app);
            form->SetBackgroundColor(Color(10, 20, 30));
        });
    EXPECT_EQ(pixels, (std::vector<unsigned>{0xFF22242A, 0xFF0A141E}));
}
