/*
 * Drives the input controls with scripted touches and typed text, then compares what they report
 * with exact expected lines, values and dump entries. Each hosted test first queues its touches,
 * waits and steps on the host, and then calls TestApplication::Run, whose callback builds the form
 * before the queue is played. Control pointers in the tests are therefore null while the script is
 * being queued, and the steps capture them by reference to see the values set later. Listener
 * events and notes added by steps go into the same ordered log, so an expected list also fixes
 * when something happened. Expected coordinates follow from the rectangles given in the callback,
 * so a changed rectangle means new numbers.
 */
#include <osp/App.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

#include "../../platform/src/ui/Screen.h"
#include "DumpQuery.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace hosted_test_names;

namespace
{

// Writes each event it hears as one line: actions, item changes, text commits and touches.
class EventLog : public IActionEventListener,
                 public IItemEventListener,
                 public ITextEventListener,
                 public ITouchEventListener
{
public:
    void OnActionPerformed(const Control& source, int actionId) override
    {
        // The id is the one the control passes along, so a control with two action ids shows here
        // which of them it fired.
        Add("action " + Name(source) + " " + std::to_string(actionId));
    }
    void OnItemStateChanged(const Control& source, int index, int itemId, ItemStatus status) override
    {
        // The status value is used directly as the index, so the words must stay in the order of
        // the ItemStatus values 0 to 3.
        static const char* const statuses[] = {"checked", "unchecked", "selected", "highlighted"};
        Add("item " + Name(source) + " " + std::to_string(index) + " " + std::to_string(itemId) + " " +
            statuses[status]);
    }
    void OnTextValueChanged(const Control& source) override
    {
        // The cast to a reference throws std::bad_cast for anything but an EditField, so a log may
        // be added as text listener to edit fields alone. The text is read during the event, which
        // shows what the field holds at that moment.
        Add("commit " + Name(source) + " " + dynamic_cast<const EditField&>(source).GetText().ToUtf8());
    }
    void OnTextValueChangeCanceled(const Control& source) override
    {
        // Reads the text while the cancel is being reported; the tests rely on the field having
        // put its old text back by then.
        Add("cancel " + Name(source) + " " + dynamic_cast<const EditField&>(source).GetText().ToUtf8());
    }
    void OnTouchPressed(const Control& s, const Point& p, const TouchEventInfo&) override
    {
        Touch("pressed", s, p);
    }
    // Long presses, moves and double presses leave no line, so the expected lists don't depend on
    // how many moves a drag is made of.
    void OnTouchLongPressed(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchReleased(const Control& s, const Point& p, const TouchEventInfo&) override
    {
        Touch("released", s, p);
    }
    void OnTouchMoved(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchDoublePressed(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchFocusIn(const Control& s, const Point& p, const TouchEventInfo&) override
    {
        Touch("in", s, p);
    }
    void OnTouchFocusOut(const Control& s, const Point& p, const TouchEventInfo&) override
    {
        Touch("out", s, p);
    }

    // Public because test steps add their own lines, such as a scroll position, between the
    // events.
    void Add(const std::string& line) { events.push_back(line); }
    std::vector<std::string> events;

private:
    static std::string Name(const Control& control) { return control.GetName().ToUtf8(); }
    // The point is relative to the control, not the screen: a press at screen y 350 on a row whose
    // top is at 300 is logged as y 50. A point above the control gives a negative y.
    void Touch(const char* what, const Control& s, const Point& p)
    {
        Add(std::string(what) + " " + Name(s) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
};

// Gives the form to the app frame and returns it, still without children. Call it from the Run
// callback, where the app exists.
Form* AddForm(TestApplication& app)
{
    auto* form = new Form;
    form->Construct(FORM_STYLE_NORMAL);
    form->SetName("IDF_TEST");
    app.GetAppFrame()->AddControl(*form);
    return form;
}

// Returns the pointer it was given with its own type, so a control can be created and named in one
// expression. The name is what the log lines show and what Entry searches for.
template <typename T> T* Named(T* control, const char* name)
{
    control->SetName(name);
    return control;
}

// The dump entry of the first control with that name, searched depth first; null for none.
nlohmann::json Entry(HeadlessHost& host, const std::string& name)
{
    // The result is a copy, as the found pointer leads into the local dump. Each call takes a new
    // dump, so call it in the step whose state is wanted. With no match the null value makes a
    // following ["key"] give null, and the comparison fails rather than throws.
    nlohmann::json dump = nlohmann::json::parse(host.DumpNow());
    const nlohmann::json* found = dump_query::Find(dump["controls"], dump_query::Named(name));
    return found ? *found : nlohmann::json();
}

// A scroll panel at (0, 100, 480, 300) holding ten 480 x 100 buttons named "row0".."row9", each
// reporting its row number as its action.
ScrollPanel* AddRows(Form& form, EventLog& log)
{
    // Ten rows of 100 make 1000 of content in a window of 300, so the scroll position can run from
    // 0 to 700. At position 0, row n starts at screen y 100 + 100 * n, and rows 0 to 2 are in
    // view.
    auto* panel = Named(new ScrollPanel, "panel");
    panel->Construct(Rectangle(0, 100, 480, 300));
    form.AddControl(*panel);
    for (int i = 0; i < 10; ++i)
    {
        auto* button = new Button;
        std::string name = "row" + std::to_string(i);
        // The rectangle is relative to the panel, so row 0 starts at y 0 here and at y 100 on the
        // screen.
        button->Construct(Rectangle(0, i * 100, 480, 100), name.c_str());
        button->SetName(name.c_str());
        button->SetActionId(i);
        button->AddActionEventListener(log);
        button->AddTouchEventListener(log);
        panel->AddControl(*button);
    }
    return panel;
}

// A vertical drag through the halfway point, so the control sees a move before the end is reached:
// 350 to 150 passes 250. The leading :: in the body selects the overload outside this namespace
// that takes a list of points.
void Drag(HeadlessHost& host, int x, int fromY, int toY)
{
    ::Drag(host, {{x, fromY}, {x, (fromY + toY) / 2}, {x, toY}});
}

} // namespace

// scroll panel

using ScrollPanelTest = HostedTest;

// The press at y 350 hits row2, whose top is at 300, hence 100,50. The first move to y 250 makes
// it a scroll, and the row hears "out" at 250 - 300 = -50 in place of a release, so no action
// follows. The finger travels 200 up, which gives scroll 200. Row2 then starts at screen y 100,
// and the tap at 150 lands on it.
TEST_F(ScrollPanelTest, ADragOnAChildScrollsThePanelAndPressesNothing)
{
    EventLog log;
    ScrollPanel* panel = nullptr;
    Drag(host, 100, 350, 150);
    host.Step([&] { log.Add("scroll " + std::to_string(panel->GetScrollPosition())); });
    host.Tap(100, 150);
    TestApplication::Run([&](TestApplication& app) { panel = AddRows(*AddForm(app), log); });
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"pressed row2 100,50", "out row2 100,-50", "scroll 200",
                                        "pressed row2 100,50", "released row2 100,50", "action row2 2"}));
}

// The taps at y 105 and 395 are 5 from the top and bottom edges of the panel and land in row0 and
// row2. The last gesture moves by just 6 in each direction, too little to start a scroll, so row1
// still gets its release, at 246,56, and its action.
TEST_F(ScrollPanelTest, ATapWithoutDragReachesTheChildUnderTheFinger)
{
    EventLog log;
    host.Tap(240, 105);
    host.Tap(240, 395);
    Drag(host, {{240, 250}, {246, 256}});
    TestApplication::Run([&](TestApplication& app) { AddRows(*AddForm(app), log); });
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"pressed row0 240,5", "released row0 240,5", "action row0 0",
                                        "pressed row2 240,95", "released row2 240,95", "action row2 2",
                                        "pressed row1 240,50", "released row1 246,56", "action row1 1"}));
}

TEST_F(ScrollPanelTest, ScrollingStopsAtTheFirstAndLastRow)
{
    EventLog log;
    ScrollPanel* panel = nullptr;
    auto report = [&] { log.Add(std::to_string(panel->GetScrollPosition())); };
    // Pulls the content down while it is already at the top, so the position has to stay 0.
    Drag(host, 100, 150, 390);
    host.Step(report);
    // Five drags of 280 ask for 1400 in total, twice what is there; the position ends at 1000 -
    // 300 = 700.
    for (int i = 0; i < 5; ++i)
        Drag(host, 100, 390, 110);
    host.Step(report);
    // A negative position is raised to 0, while the 250 set below is kept as it is and not rounded
    // to a whole row.
    host.Step([&] { panel->SetScrollPosition(-5); });
    host.Step(report);
    host.Step([&] { panel->SetScrollPosition(250); });
    host.Step(report);
    TestApplication::Run(
        [&](TestApplication& app)
        {
            panel = AddRows(*AddForm(app), log);
            // Takes the log off the rows' touch events, so that the list holds nothing but the
            // four positions. The action listeners can stay, since a drag fires no action.
            for (int i = 0; i < 10; ++i)
                panel->GetControl(i)->RemoveTouchEventListener(log);
        });
    EXPECT_EQ(log.events, (std::vector<std::string>{"0", "700", "0", "250"}));
}

// The child is exactly as high as the panel, 300, so there is nothing to scroll. The drag of 100
// then belongs to the child: it gets the release at 250 - 100 = 150, with no "out" before it.
TEST_F(ScrollPanelTest, APanelWhoseChildrenFitLeavesTheDragToTheChild)
{
    EventLog log;
    ScrollPanel* panel = nullptr;
    Drag(host, 100, 150, 250);
    host.Step([&] { log.Add("scroll " + std::to_string(panel->GetScrollPosition())); });
    TestApplication::Run(
        [&](TestApplication& app)
        {
            panel = Named(new ScrollPanel, "panel");
            panel->Construct(Rectangle(0, 100, 480, 300));
            AddForm(app)->AddControl(*panel);
            auto* child = Named(new Panel, "child");
            child->Construct(Rectangle(0, 0, 480, 300));
            child->AddTouchEventListener(log);
            panel->AddControl(*child);
        });
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"pressed child 100,50", "released child 100,150", "scroll 0"}));
}

// Unclipped, the red child would cover screen y 50 to 1050, so the blue form colour at y 95 and
// 405 proves the cut at both edges of the panel. The indicator is read near the right edge, where
// it blends with the red below it.
TEST_F(ScrollPanelTest, ChildrenAreClippedToThePanelAndTheIndicatorShowsOnlyWhileDragging)
{
    std::vector<std::string> seen;
    auto pixel = [&](const char* what, int x, int y)
    {
        // Reads the screen when the step runs, so a pixel shows the state between the touches
        // queued around it.
        Color c = host.ScreenPixel(x, y);
        seen.push_back(std::string(what) + " " + std::to_string(c.GetRed()) + "," +
                       std::to_string(c.GetGreen()) + "," + std::to_string(c.GetBlue()));
    };
    host.Step([&] { pixel("above", 10, 95); });
    host.Step([&] { pixel("inside", 10, 150); });
    host.Step([&] { pixel("below", 10, 405); });
    host.Press(100, 350);
    host.Move(100, 300);
    // Must stay between the move and the release, as the indicator is expected only while the
    // finger is down. The same pixel is plain red again in the step after the release.
    host.Step([&] { pixel("indicator", 475, 130); });
    host.Release(100, 300);
    host.Step([&] { pixel("no indicator", 475, 130); });
    TestApplication::Run(
        [&](TestApplication& app)
        {
            Form* form = AddForm(app);
            form->SetBackgroundColor(Color(0, 0, 255));
            auto* panel = new ScrollPanel;
            panel->Construct(Rectangle(0, 100, 480, 300));
            form->AddControl(*panel);
            auto* tall = new Panel;
            tall->Construct(Rectangle(0, -50, 480, 1000));
            tall->SetBackgroundColor(Color(255, 0, 0));
            panel->AddControl(*tall);
        });
    EXPECT_EQ(seen, (std::vector<std::string>{"above 0,0,255", "inside 255,0,0", "below 0,0,255",
                                              "indicator 155,100,100", "no indicator 255,0,0"}));
}

// Paints itself green through its own canvas, as controls that draw off the screen's tree do.
class SelfPainter : public Panel
{
public:
    result OnDraw() override
    {
        // The canvas belongs to the caller, and the unique_ptr frees it on each way out. Its
        // origin is the control's own corner, so the fill covers the whole control, including the
        // part outside the panel. Without a canvas the pending error is passed on.
        std::unique_ptr<Canvas> canvas(GetCanvasN());
        if (!canvas)
            return GetLastResult();
        canvas->FillRectangle(Color(0, 255, 0), Rectangle(0, 0, GetWidth(), GetHeight()));
        return E_SUCCESS;
    }
};

// Scrolled by 100, the painter of height 1000 would reach from screen y 0 to 1000. The samples lie
// just outside and just inside the panel's edges at 100 and 400, so a canvas that skipped the
// panel's clip would show green at 95 and 401.
TEST_F(ScrollPanelTest, AChildsOwnCanvasIsClippedToThePanelToo)
{
    std::vector<int> green;
    // y is captured by value because the step runs long after this loop has ended; a reference to
    // it would dangle by then.
    for (int y : {95, 101, 399, 401})
        host.Step([&, y] { green.push_back(host.ScreenPixel(10, y).GetGreen()); });
    TestApplication::Run(
        [&](TestApplication& app)
        {
            auto* panel = new ScrollPanel;
            panel->Construct(Rectangle(0, 100, 480, 300));
            AddForm(app)->AddControl(*panel);
            auto* painter = new SelfPainter;
            painter->Construct(Rectangle(0, 0, 480, 1000));
            panel->AddControl(*painter);
            panel->SetScrollPosition(100);
        });
    EXPECT_EQ(green, (std::vector<int>{0, 255, 255, 0}));
}

// check button

using CheckButtonTest = HostedTest;

// The first id of SetActionId is sent on switching on, the second on switching off. A drag that
// leaves the button toggles nothing. The second tap on the radio button leaves it on and sends no
// action, so id 4 doesn't appear. SetSelected from code changes the state without an action, which
// is why "on on" has no action line before it.
TEST_F(CheckButtonTest, ATapTogglesTheButtonAndReportsTheActionOfTheNewState)
{
    EventLog log;
    CheckButton *onoff = nullptr, *radio = nullptr;
    auto state = [&]
    { log.Add(std::string(onoff->IsSelected() ? "on" : "off") + (radio->IsSelected() ? " on" : " off")); };
    host.Tap(100, 50);
    host.Step(state);
    host.Tap(100, 50);
    host.Step(state);
    Drag(host, {{100, 50}, {100, 300}});
    host.Step(state);
    host.Tap(100, 150);
    host.Tap(100, 150);
    host.Step(state);
    host.Step([&] { onoff->SetSelected(true); });
    host.Step(state);
    TestApplication::Run(
        [&](TestApplication& app)
        {
            Form* form = AddForm(app);
            onoff = Named(new CheckButton, "draw");
            onoff->Construct(Rectangle(0, 0, 480, 100), CHECK_BUTTON_STYLE_ONOFF, BACKGROUND_STYLE_DEFAULT,
                             false, "Draw", GROUP_STYLE_SINGLE);
            onoff->SetActionId(1, 2);
            onoff->AddActionEventListener(log);
            form->AddControl(*onoff);
            radio = Named(new CheckButton, "radio");
            radio->Construct(Rectangle(0, 100, 480, 100), CHECK_BUTTON_STYLE_RADIO);
            radio->SetActionId(3, 4);
            radio->AddActionEventListener(log);
            form->AddControl(*radio);
        });
    EXPECT_EQ(log.events, (std::vector<std::string>{"action draw 1", "on off", "action draw 2", "off off",
                                                    "off off", "action radio 3", "off on", "on on"}));
}

TEST_F(CheckButtonTest, ABadStyleIsRefusedAndTheDumpShowsTheState)
{
    // Starts as success, so the check at the end also fails if the callback never sets it.
    result bad = E_SUCCESS;
    // These checks run inside Run, once the callback has put the button on the form.
    host.Step([&] { EXPECT_EQ(Entry(host, "mark")["selected"], true); });
    host.Step([&] { EXPECT_EQ(Entry(host, "mark")["text"], "Add info panel"); });
    host.Step([&] { EXPECT_EQ(Entry(host, "mark")["style"], "mark"); });
    TestApplication::Run(
        [&](TestApplication& app)
        {
            CheckButton refused;
            // 9 lies outside the known styles. The refused button is a local that never joins a
            // form, so it can't affect the dump.
            bad = refused.Construct(Rectangle(0, 0, 10, 10), static_cast<CheckButtonStyle>(9));
            auto* mark = Named(new CheckButton, "mark");
            mark->Construct(Rectangle(0, 0, 480, 100), CHECK_BUTTON_STYLE_MARK, BACKGROUND_STYLE_NONE, false,
                            "Add info panel");
            mark->SetSelected(true);
            AddForm(app)->AddControl(*mark);
        });
    EXPECT_EQ(bad, E_INVALID_ARG);
}

// edit field

using EditFieldTest = HostedTest;

TEST_F(EditFieldTest, TypedTextGoesToTheFocusedFieldAtItsCaret)
{
    EventLog log;
    EditField* field = nullptr;
    // Types first and logs afterwards, so an event caused by the typing comes before its own
    // "typed" line. The text and caret are logged even when the typing is refused, to show that
    // they didn't change.
    auto type = [&](const char* text)
    {
        bool taken = Screen::Get().TypeText(text);
        log.Add(std::string(taken ? "typed " : "refused ") + field->GetText().ToUtf8() + " at " +
                std::to_string(field->GetCursorPosition()));
    };
    // Nothing has the focus yet, so the text is refused; the tap that follows gives it to the
    // field.
    host.Step([&] { type("lost"); });
    host.Tap(240, 150);
    host.Step([&] { type("sine"); });
    // Each \b removes the character before the caret: "sine" becomes "sin", then "sinus", and two
    // more bring back "sin" with the caret at 3.
    host.Step([&] { type("\bus\b\b"); });
    // With the caret at 0, "co" goes in front of "sin" and leaves the caret at 2.
    host.Step([&] { field->SetCursorPosition(0); });
    host.Step([&] { type("co"); });
    // The newline is taken as a commit and not added to the text. The field keeps both focus and
    // caret.
    host.Step([&] { type("\n"); });
    host.Step([&] { field->SetEnabled(false); });
    host.Step([&] { type("x"); });
    TestApplication::Run(
        [&](TestApplication& app)
        {
            field = Named(new EditField, "name");
            field->Construct(Rectangle(0, 100, 480, 100));
            field->AddTextEventListener(log);
            AddForm(app)->AddControl(*field);
        });
    EXPECT_EQ(log.events, (std::vector<std::string>{"refused  at 0", "typed sine at 4", "typed sin at 3",
                                                    "typed cosin at 2", "commit name cosin",
                                                    "typed cosin at 2", "refused cosin at 2"}));
}

// The commit makes "abc" the text that the first escape returns to, dropping "def". Moving the
// focus away after "gh" keeps "abcgh" but reports neither commit nor cancel. The next tap begins a
// new editing, so the second escape returns to "abcgh" and not to the last committed "abc".
TEST_F(EditFieldTest, EscapeCancelsBackToTheTextBeforeTheEditing)
{
    EventLog log;
    EditField* field = nullptr;
    Button* other = nullptr;
    host.Tap(240, 150);
    host.Step([&] { Screen::Get().TypeText("abc\n"); });
    host.Step([&] { Screen::Get().TypeText("def\x1b"); });
    host.Step([&] { Screen::Get().TypeText("gh"); });
    host.Step([&] { other->SetFocus(); });
    host.Step([&] { log.Add(Screen::Get().TypeText("x") ? "taken" : "refused"); });
    host.Tap(240, 150);
    host.Step([&] { Screen::Get().TypeText("\x1b"); });
    TestApplication::Run(
        [&](TestApplication& app)
        {
            Form* form = AddForm(app);
            field = Named(new EditField, "name");
            field->Construct(Rectangle(0, 100, 480, 100));
            field->AddTextEventListener(log);
            form->AddControl(*field);
            other = Named(new Button, "format");
            other->Construct(Rectangle(0, 300, 480, 100), "JPEG");
            form->AddControl(*other);
        });
    EXPECT_EQ(log.events, (std::vector<std::string>{"commit name abc", "cancel name abc", "refused",
                                                    "cancel name abcgh"}));
}

TEST_F(EditFieldTest, TheLimitCutsTypedAndSetTextAndControlCharactersAreDropped)
{
    EditField* field = nullptr;
    std::vector<std::string> seen;
    host.Tap(100, 50);
    host.Step(
        [&]
        {
            // The literal is split because a hex escape takes every hex digit that follows; joined
            // up, \x7f would swallow the "def". The tab and the 0x7f are dropped and don't count,
            // so the limit of 5 leaves "abcde".
            Screen::Get().TypeText("ab\tc\x7f"
                                   "defgh");
        });
    host.Step([&] { seen.push_back(field->GetText().ToUtf8()); });
    // Text set from code is cut to the same limit: "01234", with the caret at its end, 5.
    host.Step([&] { field->SetText("0123456789"); });
    host.Step(
        [&]
        { seen.push_back(field->GetText().ToUtf8() + " " + std::to_string(field->GetCursorPosition())); });
    host.Step([&] { seen.push_back(Entry(host, "name").dump()); });
    result badLimit = E_SUCCESS;
    TestApplication::Run(
        [&](TestApplication& app)
        {
            EditField refused;
            // A limit of 0 is refused; the smallest one allowed is not tested here.
            badLimit = refused.Construct(Rectangle(0, 0, 10, 10), 0);
            field = Named(new EditField, "name");
            field->Construct(Rectangle(0, 0, 480, 100), 5);
            AddForm(app)->AddControl(*field);
        });
    EXPECT_EQ(badLimit, E_INVALID_ARG);
    // Has to be an ASSERT, because the lines below index the vector and would read past its end if
    // a step had not run.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "abcde");
    EXPECT_EQ(seen[1], "01234 5");
    EXPECT_NE(seen[2].find("\"text\":\"01234\""), std::string::npos) << seen[2];
    EXPECT_NE(seen[2].find("\"focused\":true"), std::string::npos) << seen[2];
    EXPECT_NE(seen[2].find("\"caret\":5"), std::string::npos) << seen[2];
}

// list

namespace
{

// Builds a list at (0, 100) whose height of 270 shows exactly three rows of 90. Item ids start at
// 20, so that an index and an id can't be mixed up in the log. It expects a single-text format, so
// the other parts of each item are null.
List* AddList(Form& form, EventLog& log, ListStyle style, int count)
{
    auto* list = Named(new List, "list");
    list->Construct(Rectangle(0, 100, 450, 270), style, LIST_ITEM_SINGLE_TEXT, 90, 0, 450, -1);
    for (int i = 0; i < count; ++i)
    {
        String text("Item ");
        text.Append(i);
        list->AddItem(&text, nullptr, nullptr, nullptr, 20 + i);
    }
    list->AddItemEventListener(log);
    form.AddControl(*list);
    return list;
}

} // namespace

using ListTest = HostedTest;

// The tap at 110 is 10 into the list and hits item 0; 360 is 260 into it, and 260 / 90 gives item
// 2. The tap at 95 is above the list and reports nothing.
TEST_F(ListTest, ATapOnAnItemReportsItsIndexAndId)
{
    EventLog log;
    host.Tap(200, 110);
    host.Tap(200, 360);
    host.Tap(200, 95);
    TestApplication::Run([&](TestApplication& app) { AddList(*AddForm(app), log, LIST_STYLE_NORMAL, 3); });
    EXPECT_EQ(log.events, (std::vector<std::string>{"item list 0 20 selected", "item list 2 22 selected"}));
}

TEST_F(ListTest, ADragScrollsTheItemsAndChoosesNothing)
{
    EventLog log;
    List* list = nullptr;
    // 350 to 170 is 180, exactly two rows, so item 2 becomes the top one and no selection is
    // logged.
    Drag(host, 200, 350, 170);
    host.Step([&] { log.Add("top " + std::to_string(list->GetTopDrawnItemIndex())); });
    host.Step(
        [&]
        {
            const nlohmann::json items = Entry(host, "list")["items"];
            // Takes the items on each side of both edges: 2 and 4 are the first and last in view,
            // while 1 and 5 are out of view and have an all-zero rectangle.
            for (int i : {1, 2, 4, 5})
                log.Add(std::to_string(i) + " " + items[i]["screen"].dump());
        });
    host.Tap(200, 110);
    // Two drags of 250 ask for more than the 180 there is to go back, so the list stops at item 0.
    Drag(host, 200, 110, 360);
    Drag(host, 200, 110, 360);
    host.Step([&] { log.Add("top " + std::to_string(list->GetTopDrawnItemIndex())); });
    host.Step([&] { list->ScrollToTop(7); });
    // The dump gives the scroll in pixels, not items: 7 * 90 = 630. That is also the furthest
    // position, since 10 * 90 - 270 = 630.
    host.Step([&] { log.Add(Entry(host, "list")["scroll"].dump()); });
    host.Step([&] { list->ScrollToTop(); });
    host.Step([&] { log.Add(Entry(host, "list")["scroll"].dump()); });
    TestApplication::Run([&](TestApplication& app)
                         { list = AddList(*AddForm(app), log, LIST_STYLE_NORMAL, 10); });
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"top 2", "1 [0,0,0,0]", "2 [0,100,450,90]", "4 [0,280,450,90]",
                                        "5 [0,0,0,0]", "item list 2 22 selected", "top 0", "630", "0"}));
}

// The tap at 200 is 100 into the list and so hits item 1, the one at 110 item 0. Each item toggles
// on its own: the second check doesn't clear the first, and tapping item 1 again unchecks it. The
// final "10" is item 0 checked, item 1 not.
TEST_F(ListTest, AMarkListTogglesTheCheckOfTheTappedItem)
{
    EventLog log;
    List* list = nullptr;
    host.Tap(200, 200);
    host.Tap(200, 110);
    host.Tap(200, 200);
    host.Step([&]
              { log.Add(std::to_string(list->IsItemChecked(0)) + std::to_string(list->IsItemChecked(1))); });
    TestApplication::Run([&](TestApplication& app)
                         { list = AddList(*AddForm(app), log, LIST_STYLE_MARK, 3); });
    EXPECT_EQ(log.events, (std::vector<std::string>{"item list 1 21 checked", "item list 0 20 checked",
                                                    "item list 1 21 unchecked", "10"}));
}

TEST_F(ListTest, ItemsAreKeptAndReportedInTheDump)
{
    nlohmann::json entry;
    host.Step([&] { entry = Entry(host, "points"); });
    std::vector<result> results;
    TestApplication::Run(
        [&](TestApplication& app)
        {
            auto* list = Named(new List, "points");
            // The two row heights of 50 add up, which makes each item 100 high in the dump.
            list->Construct(Rectangle(0, 0, 450, 500), LIST_STYLE_NORMAL, LIST_ITEM_DOUBLE_TEXT_TEXT_IMAGE,
                            50, 50, 450, -1);
            String x("x = 1.25"), y("Y1 = 1.25");
            list->AddItem(&x, &y, nullptr, nullptr, 10440);
            list->AddItem(&x, nullptr, nullptr, nullptr, 10441);
            String changed("x = 2");
            // Index 1 is the last of two items, so this call replaces both texts, and index 2
            // below is already out of range. A check is refused because this list style has no
            // marks. The expected results are in the order of these calls.
            results.push_back(list->SetItemAt(1, &changed, &y, nullptr, nullptr, 10441));
            results.push_back(list->SetItemAt(2, &changed, &y, nullptr, nullptr, 1));
            results.push_back(list->SetItemChecked(0, true));
            results.push_back(list->ScrollToTop(5));
            results.push_back(list->RemoveItemAt(-1));
            List bad;
            results.push_back(bad.Construct(Rectangle(0, 0, 10, 10), LIST_STYLE_NORMAL, LIST_ITEM_SINGLE_TEXT,
                                            0, 0, 10, -1));
            AddForm(app)->AddControl(*list);
            // An item is found by its id again after being replaced, and an index with no item
            // gives the id -1.
            EXPECT_EQ(list->GetItemIndexFromItemId(10441), 1);
            EXPECT_EQ(list->GetItemIdAt(7), -1);
        });
    EXPECT_EQ(results, (std::vector<result>{E_SUCCESS, E_OUT_OF_RANGE, E_INVALID_OPERATION, E_OUT_OF_RANGE,
                                            E_OUT_OF_RANGE, E_INVALID_ARG}));
    EXPECT_EQ(
        entry["items"].dump(),
        R"([{"id":10440,"screen":[0,0,450,100],"text1":"x = 1.25","text2":"Y1 = 1.25"},{"id":10441,"screen":[0,100,450,100],"text1":"x = 2","text2":"Y1 = 1.25"}])");
}

// Sliding begins once the press has lasted 500: the offset is 0 after 499, 4 after 500 and 12
// after 600, and release puts it back to 0. A long press gives 0 when sliding is switched off, and
// also for the second item, whose short text fits. Each reading is queued before its release, as
// the release would reset the value.
TEST_F(ListTest, AHeldItemSlidesItsTooWideTextWhenSlidingIsOn)
{
    List* list = nullptr;
    std::vector<std::string> seen;
    auto slide = [&] { seen.push_back(Entry(host, "list")["slide"].dump()); };
    host.Press(100, 110);
    host.Wait(499);
    host.Step(slide);
    host.Wait(1);
    host.Step(slide);
    host.Wait(100);
    host.Step(slide);
    host.Release(100, 110);
    host.Step(slide);
    host.Step([&] { list->DisableTextSlide(LIST_ITEM_TEXT1); });
    host.Press(100, 110);
    host.Wait(1000);
    host.Step(slide);
    host.Release(100, 110);
    host.Step([&] { list->EnableTextSlide(LIST_ITEM_TEXT1); });
    host.Press(100, 200);
    host.Wait(1000);
    host.Step(slide);
    host.Release(100, 200);
    TestApplication::Run(
        [&](TestApplication& app)
        {
            list = Named(new List, "list");
            list->Construct(Rectangle(0, 100, 200, 270), LIST_STYLE_NORMAL, LIST_ITEM_SINGLE_TEXT, 90, 0, 200,
                            -1);
            String wide("A text far too wide for its column");
            String narrow("Short");
            list->AddItem(&wide, nullptr, nullptr, nullptr, 1);
            list->AddItem(&narrow, nullptr, nullptr, nullptr, 2);
            list->EnableTextSlide(LIST_ITEM_TEXT1);
            AddForm(app)->AddControl(*list);
        });
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "4", "12", "0", "0", "0"}));
}

// slider

using SliderTest = HostedTest;

TEST_F(SliderTest, ATapOrADragSetsTheValueUnderTheFinger)
{
    Slider* slider = nullptr;
    std::vector<int> values;
    auto value = [&] { values.push_back(slider->GetValue()); };
    // The bar runs from x 38 to x 370 for 0 .. 12.
    host.Tap(38, 160);
    host.Step(value);
    host.Tap(370, 160);
    host.Step(value);
    // 204 is halfway between 38 and 370, so it gives 6 of 12.
    host.Tap(204, 160);
    host.Step(value);
    host.Press(204, 160);
    // Goes past the bar's end and also below the slider, which ends at y 220. The slider keeps
    // following the finger and stops at 12, and the move to -50 takes it to 0 in the same way.
    host.Move(1000, 300);
    host.Step(value);
    host.Move(-50, 160);
    host.Release(-50, 160);
    host.Step(value);
    TestApplication::Run(
        [&](TestApplication& app)
        {
            slider = Named(new Slider, "Max Decimal Digits");
            slider->Construct(Rectangle(0, 100, 480, 120), BACKGROUND_STYLE_DEFAULT, true, 0, 12,
                              GROUP_STYLE_SINGLE);
            slider->SetTitleText("Max Decimal Digits");
            // A starting value that none of the readings expects, so the first tap has to change
            // something to pass.
            slider->SetValue(5);
            AddForm(app)->AddControl(*slider);
        });
    EXPECT_EQ(values, (std::vector<int>{0, 12, 6, 12, 0}));
}

// A refused value or range leaves the slider as it was. Both ends of a range must differ and be in
// rising order. Setting 0 to 50 pulls the current 99 down to the new maximum, which is why the
// dump, taken after all the calls, shows 50 for both value and max.
TEST_F(SliderTest, ValuesOutsideTheRangeAreRefused)
{
    nlohmann::json entry;
    host.Step([&] { entry = Entry(host, "volume"); });
    std::vector<result> results;
    TestApplication::Run(
        [&](TestApplication& app)
        {
            auto* slider = Named(new Slider, "volume");
            slider->Construct(Rectangle(0, 0, 380, 120), BACKGROUND_STYLE_DEFAULT, true, 0, 99);
            slider->SetTitleText("Keypad Button Sound");
            results.push_back(slider->SetValue(99));
            results.push_back(slider->SetValue(100));
            results.push_back(slider->SetValue(-1));
            results.push_back(slider->SetRange(10, 10));
            results.push_back(slider->SetRange(0, 50));
            Slider bad;
            results.push_back(bad.Construct(Rectangle(0, 0, 10, 10), BACKGROUND_STYLE_NONE, false, 5, 1));
            AddForm(app)->AddControl(*slider);
        });
    EXPECT_EQ(results, (std::vector<result>{E_SUCCESS, E_OUT_OF_RANGE, E_OUT_OF_RANGE, E_INVALID_ARG,
                                            E_SUCCESS, E_INVALID_ARG}));
    EXPECT_EQ(entry["value"], 50);
    EXPECT_EQ(entry["max"], 50);
    EXPECT_EQ(entry["text"], "Keypad Button Sound");
}

TEST_F(SliderTest, AHorizontalDragInAScrollPanelStaysWithTheSlider)
{
    ScrollPanel* panel = nullptr;
    Slider* slider = nullptr;
    std::vector<int> seen;
    // Moves 166 across but just 15 down, so the slider follows it to the end of its bar, 12, and
    // the panel stays at 0.
    Drag(host, {{204, 160}, {300, 170}, {370, 175}});
    host.Step([&] { seen = {slider->GetValue(), panel->GetScrollPosition()}; });
    TestApplication::Run(
        [&](TestApplication& app)
        {
            panel = new ScrollPanel;
            panel->Construct(Rectangle(0, 100, 480, 300));
            AddForm(app)->AddControl(*panel);
            slider = new Slider;
            slider->Construct(Rectangle(0, 0, 480, 120), BACKGROUND_STYLE_DEFAULT, false, 0, 12);
            panel->AddControl(*slider);
            // Brings the content to 1020, well over the panel's 300. Without it the panel would
            // have nothing to scroll, and a scroll position of 0 would prove nothing.
            auto* below = new Panel;
            below->Construct(Rectangle(0, 120, 480, 900));
            panel->AddControl(*below);
        });
    EXPECT_EQ(seen, (std::vector<int>{12, 0}));
}

// progress

TEST(ProgressTest, TheValueStaysInTheRangeAndGivesThePercentage)
{
    // Needs no host or form, as range and percentage are worked out by the control alone.
    Progress progress;
    ASSERT_EQ(progress.Construct(Rectangle(0, 0, 400, 40), -50, 150), E_SUCCESS);
    EXPECT_EQ(progress.GetPercentComplete(), 0);
    // The percentage is measured from the minimum: (0 + 50) / 200 is 25. A new bar starts at its
    // minimum, hence the 0 before this.
    EXPECT_EQ(progress.SetValue(0), E_SUCCESS);
    EXPECT_EQ(progress.GetPercentComplete(), 25);
    // Just one over the maximum is refused, not cut to 150, so the value stays 0.
    EXPECT_EQ(progress.SetValue(151), E_OUT_OF_RANGE);
    EXPECT_EQ(progress.GetValue(), 0);
    // The current 0 lies below the new range and is raised to its minimum, 10.
    EXPECT_EQ(progress.SetRange(10, 20), E_SUCCESS);
    EXPECT_EQ(progress.GetValue(), 10);
    EXPECT_EQ(progress.SetRange(3, 2), E_INVALID_ARG);
    Progress bad;
    // A range with equal ends is refused too, as it would have no width to measure a percentage
    // against.
    EXPECT_EQ(bad.Construct(Rectangle(0, 0, 10, 10), 1, 1), E_INVALID_ARG);
}
