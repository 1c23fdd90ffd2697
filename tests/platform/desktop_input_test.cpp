// The desktop's input beyond touches: Escape, keys during a timed message, the wheel, the edit keys
// and the clipboard, driven through the headless host.
#include <osp/UiControls.h>
#include <osp/UiControlsInput.h>
#include <osp/UiControlsMenus.h>

#include "HeadlessHost.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace Osp;
using namespace hosted_test_names;
using Osp::Hosts::HeadlessHost;

namespace
{

// Notes characters, edit keys and actions as lines; an action can also run code.
class Recorder : public ICharacterEventListener, public IEditCommandListener, public IActionEventListener
{
public:
    // Stays empty unless a test sets it, hence the check before the call in OnActionPerformed.
    std::function<void()> onAction;
    void OnCharacterTyped(const Control&, mchar character) override
    {
        // Characters are noted by number, so Escape reads "char 27" and the digit 5 "char 53".
        events.push_back("char " + std::to_string(static_cast<int>(character)));
    }
    void OnEditCommand(const Control&, EditCommand command) override
    {
        events.push_back("edit " + std::to_string(command));
    }
    void OnActionPerformed(const Control&, int actionId) override
    {
        events.push_back("action " + std::to_string(actionId));
        if (onAction)
            onAction();
    }
    std::vector<std::string> events;
};

// The form is handed to the frame and not deleted here. The recorder is registered by reference,
// so tests declare it outside the run to keep it alive for as long as events can arrive.
Form* AddForm(TestApplication& app, Recorder& recorder)
{
    auto* form = new Form;
    form->Construct(FORM_STYLE_NORMAL);
    form->AddCharacterEventListener(recorder);
    form->AddEditCommandListener(recorder);
    app.GetAppFrame()->AddControl(*form);
    return form;
}

// The same word becomes the button's text and its control name. The Escape tests depend on it: a
// button called "Close" is the one that Escape presses.
Button* AddButton(Container& parent, const Rectangle& bounds, const char* name, int actionId,
                  Recorder& recorder)
{
    auto* button = new Button;
    button->Construct(bounds, name);
    button->SetName(name);
    button->SetActionId(actionId);
    button->AddActionEventListener(recorder);
    parent.AddControl(*button);
    return button;
}

const std::string ESCAPE = "\x1b";

} // namespace

// Escape

TEST(EscapeTest, AMessageBoxIsAnsweredAsItsCancelNoOrOk)
{
    // Escape gives the answer that commits to least: Cancel where the style has it, otherwise No,
    // otherwise OK. A box without buttons simply closes.
    const std::pair<MessageBoxStyle, int> cases[] = {
        {MSGBOX_STYLE_YESNO, MSGBOX_RESULT_NO},           {MSGBOX_STYLE_OKCANCEL, MSGBOX_RESULT_CANCEL},
        {MSGBOX_STYLE_YESNOCANCEL, MSGBOX_RESULT_CANCEL}, {MSGBOX_STYLE_OK, MSGBOX_RESULT_OK},
        {MSGBOX_STYLE_CANCEL, MSGBOX_RESULT_CANCEL},      {MSGBOX_STYLE_NONE, MSGBOX_RESULT_CLOSE},
    };
    for (const auto& [style, expected] : cases)
    {
        TempRoots roots;
        HeadlessHost host;
        Recorder recorder;
        int answer = -1;
        long long waited = 0;
        // A structured binding is captured by name: clang before 16 cannot capture it by reference.
        host.Step(
            [&, style = style]
            {
                MessageBox box;
                box.Construct("", "Are You Sure?", style, 5000);
                long long start = host.Now();
                // ShowAndWait does not return before the box is answered or times out, and the
                // script goes on meanwhile. That is why the box is opened inside a step: the Wait
                // and the Escape queued behind it are played while this call blocks.
                box.ShowAndWait(answer);
                waited = host.Now() - start;
            });
        host.Wait(100);
        host.Type(ESCAPE);
        // The calls above only queue the script. It is played within Run, after the lambda has put
        // up the form.
        TestApplication::Run([&](TestApplication& app) { AddForm(app, recorder); });
        EXPECT_EQ(answer, expected) << "style " << style;
        // The answer alone would not prove that Escape worked, because a timeout also gives
        // MSGBOX_RESULT_CLOSE, the value expected for MSGBOX_STYLE_NONE. Less than 5000 on the
        // host's clock rules the timeout out.
        EXPECT_LT(waited, 5000) << "style " << style;
        // The message after << is evaluated only when the expectation fails, so events[0] is read
        // only when there is an element.
        EXPECT_TRUE(recorder.events.empty())
            << "style " << style << ": the form heard " << recorder.events[0];
        EXPECT_FALSE(host.Failed()) << host.GetError();
    }
}

TEST(EscapeTest, MenusPopupsAndFormsCloseBeforeTheFormHearsIt)
{
    TempRoots roots;
    HeadlessHost host;
    Recorder recorder;
    OptionMenu menu;
    Popup popup;
    // Escape merely presses the popup's button; hiding the popup is left to the action handler.
    // Without this callback the popup would stay on top and take the next Escape as well.
    recorder.onAction = [&] { popup.SetShowState(false); };
    std::vector<size_t> overlays;
    host.Step(
        [&]
        {
            menu.Construct();
            menu.AddItem("One", 1);
            menu.SetShowState(true);
            popup.Construct(false, Dimension(300, 200));
            AddButton(popup, Rectangle(20, 100, 120, 60), "Close", 7, recorder);
            popup.SetShowState(true);
        });
    for (int i = 0; i < 4; ++i)
    {
        host.Type(ESCAPE);
        host.Wait(100);
        host.Step([&] { overlays.push_back(host.DumpNow().find("\"OptionMenu\"") != std::string::npos); });
    }
    TestApplication::Run(
        [&](TestApplication& app)
        {
            Form* form = AddForm(app, recorder);
            // A button with another name must not be pressed in place of a Close button, so action
            // 9 has to be absent and the form gets the character.
            AddButton(*form, Rectangle(300, 700, 150, 80), "Other", 9, recorder);
        });
    // The popup (on top) by its Close button, then the menu, then the form hears Escape twice.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"action 7", "char 27", "char 27"}));
    // The first look still finds the menu, so one Escape closes one overlay and not both.
    EXPECT_EQ(overlays, (std::vector<size_t>{1, 0, 0, 0}));
    EXPECT_FALSE(host.Failed()) << host.GetError();
}

TEST(EscapeTest, AFormWithACloseButtonIsClosedByIt)
{
    TempRoots roots;
    HeadlessHost host;
    Recorder recorder;
    host.Type(ESCAPE);
    TestApplication::Run(
        [&](TestApplication& app)
        {
            Form* form = AddForm(app, recorder);
            AddButton(*form, Rectangle(100, 600, 200, 80), "Close", 3, recorder);
        });
    // The button uses the key up: no "char 27" is noted beside the action.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"action 3"});
}

// keys while a message without buttons is up

using TimedMessageTest = HostedTest;

TEST_F(TimedMessageTest, AKeyClosesTheMessageAndThenCounts)
{
    Recorder recorder;
    int answer = -1;
    long long waited = 0;
    host.Step(
        [&]
        {
            MessageBox box;
            box.Construct("", "Wrong Expression!", MSGBOX_STYLE_NONE, 2000);
            long long start = host.Now();
            box.ShowAndWait(answer);
            waited = host.Now() - start;
        });
    host.Wait(300);
    host.Type("5");
    host.Wait(100);
    host.Edit(EDIT_COMMAND_COPY);
    TestApplication::Run([&](TestApplication& app) { AddForm(app, recorder); });
    EXPECT_EQ(answer, MSGBOX_RESULT_CLOSE);
    // Exactly the Wait queued before the key, and far from the timeout of 2000. Equality can be
    // asked for because the time is read from the host's clock.
    EXPECT_EQ(waited, 300);
    // The 5 does two things, closing the box and then reaching the form, whereas an Escape that
    // closes a box is swallowed. "edit 0" is the copy sent once the box is gone.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"char 53", "edit 0"}));
}

TEST_F(TimedMessageTest, AQuestionIsNotClosedByAnyKey)
{
    Recorder recorder;
    int answer = -1;
    host.Step(
        [&]
        {
            MessageBox box;
            box.Construct("", "Are You Sure?", MSGBOX_STYLE_YESNO, 1000);
            box.ShowAndWait(answer);
        });
    // With a choice on screen the edit key neither closes the box nor waits for the form: the box
    // runs into its timeout of 1000 and the form hears nothing afterwards.
    host.Edit(EDIT_COMMAND_PASTE);
    TestApplication::Run([&](TestApplication& app) { AddForm(app, recorder); });
    EXPECT_EQ(answer, MSGBOX_RESULT_CLOSE) << "timed out, not answered";
    EXPECT_TRUE(recorder.events.empty());
}

// a click on a message box

using MessageBoxClickTest = HostedTest;

TEST_F(MessageBoxClickTest, AButtonHeldWhenABoxOpensNeverActs)
{
    Recorder recorder;
    int answer = -1;
    // This is the middle of the button added below: 0 + 480 / 2 = 240 and 300 + 240 / 2 = 420. The
    // press therefore starts on it before the box opens.
    host.Press(240, 420);
    host.Step(
        [&]
        {
            MessageBox box;
            box.Construct("", "Are You Sure?", MSGBOX_STYLE_YESNO, 0);
            box.ShowAndWait(answer);
        });
    // The box is answered from code before the finger lifts, so the release falls on the uncovered
    // button again. The old press and this release must not add up to a click.
    host.Step([&] { host.Answer(MSGBOX_RESULT_YES); });
    host.Release(240, 420);
    TestApplication::Run(
        [&](TestApplication& app)
        {
            Form* form = AddForm(app, recorder);
            AddButton(*form, Rectangle(0, 300, 480, 240), "Under", 5, recorder);
        });
    EXPECT_EQ(answer, MSGBOX_RESULT_YES);
    EXPECT_TRUE(recorder.events.empty()) << recorder.events[0];
    EXPECT_FALSE(host.Failed()) << host.GetError();
}

// the wheel

using WheelTest = HostedTest;

TEST_F(WheelTest, TheControlUnderTheMouseScrollsWithinItsRange)
{
    Recorder recorder;
    ScrollPanel* panel = nullptr;
    List* list = nullptr;
    std::vector<int> seen;
    // Only queues a look. The panel pointer is still null when look() is called and is set by the
    // lambda given to Run, so it has to be captured by reference and read when the step is played.
    auto look = [&] { host.Step([&] { seen.push_back(panel->GetScrollPosition()); }); };
    host.Wheel(100, 150, 2);
    look();
    host.Wheel(100, 150, -1);
    look();
    // From 40, a hundred notches would lead to 40 + 100 * 40 = 4040. The rows end at 10 * 100 =
    // 1000, which less the panel's height of 300 leaves 700.
    host.Wheel(100, 150, 100);
    look();
    // At y 600 the mouse is over the list, which spans 450 to 720. Three notches from item 0 make
    // item 3 the top one.
    host.Wheel(100, 600, 3);
    host.Step([&] { seen.push_back(list->GetTopDrawnItemIndex()); });
    // At y 790 the mouse is below both the panel (100 to 400) and the list, so the panel must
    // still read 700.
    host.Wheel(100, 790, 3);
    look();
    TestApplication::Run(
        [&](TestApplication& app)
        {
            Form* form = AddForm(app, recorder);
            panel = new ScrollPanel;
            panel->Construct(Rectangle(0, 100, 480, 300));
            form->AddControl(*panel);
            for (int i = 0; i < 10; ++i)
                AddButton(*panel, Rectangle(0, i * 100, 480, 100), "row", i, recorder);
            list = new List;
            list->Construct(Rectangle(0, 450, 480, 270), LIST_STYLE_NORMAL, LIST_ITEM_SINGLE_TEXT, 90, 0, 480,
                            -1);
            for (int i = 0; i < 10; ++i)
            {
                String text("Item ");
                text.Append(i);
                list->AddItem(&text, nullptr, nullptr, nullptr, i);
            }
            form->AddControl(*list);
        });
    // Forty pixels a notch, clamped to the 700 pixels the rows reach below; the list steps by items.
    EXPECT_EQ(seen, (std::vector<int>{80, 40, 700, 3, 700}));
    // The wheel was turned above the row buttons, and none of them may take that for a click.
    EXPECT_TRUE(recorder.events.empty());
}

// edit keys and the clipboard

using EditCommandTest = HostedTest;

TEST_F(EditCommandTest, AFocusedFieldCopiesAndPastesOneLine)
{
    Recorder recorder;
    EditField* field = nullptr;
    std::string afterPaste;
    // The point lies inside the field (x 20 to 320, y 100 to 160). The tap gives it the focus,
    // without which the edit keys would go to the form.
    host.Tap(100, 130);
    // The field drops the line break and the backspace as characters and joins the rest to
    // "12345". Were the backspace carried out, it would take the 4 away and leave "1235".
    host.Clipboard("12\n34\b5");
    host.Edit(EDIT_COMMAND_PASTE);
    host.Step([&] { afterPaste = field->GetText().ToUtf8(); });
    // The pasted text was saved one step earlier because this replaces it. The copy then has to
    // fetch the new text, so a clipboard left over from the paste cannot pass.
    host.Step([&] { field->SetText("copied"); });
    host.Edit(EDIT_COMMAND_COPY_TEXT);
    TestApplication::Run(
        [&](TestApplication& app)
        {
            Form* form = AddForm(app, recorder);
            field = new EditField;
            field->Construct(Rectangle(20, 100, 300, 60));
            form->AddControl(*field);
        });
    EXPECT_EQ(afterPaste, "12345");
    EXPECT_EQ(Clipboard::GetText().ToUtf8(), "copied");
    EXPECT_TRUE(recorder.events.empty()) << "the form heard " << recorder.events[0];
}

TEST_F(EditCommandTest, WithoutAFieldTheFormHearsThemUnlessAnOverlayIsOnTop)
{
    Recorder recorder;
    Popup popup;
    host.Edit(EDIT_COMMAND_COPY);
    host.Edit(EDIT_COMMAND_COPY_TEXT);
    host.Step(
        [&]
        {
            popup.Construct(false, Dimension(300, 200));
            popup.SetShowState(true);
        });
    host.Edit(EDIT_COMMAND_PASTE);
    TestApplication::Run([&](TestApplication& app) { AddForm(app, recorder); });
    // Copy is 0 and copy-text 1. The paste sent while the popup was up is missing: it is dropped,
    // not passed to the form beneath.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"edit 0", "edit 1"}));
}

using ClipboardScriptTest = HostedTest;

TEST_F(ClipboardScriptTest, SetsPrintsAndRefusesBadLines)
{
    std::ostringstream out;
    host.SetOutput(out);
    std::string error;
    ASSERT_TRUE(
        host.LoadScript({"clipboard 2,5 × \"x\"\\\\", "clipboard", "wheel 1 2 -3", "edit copy-text"}, error))
        << error;
    Recorder recorder;
    TestApplication::Run([&](TestApplication& app) { AddForm(app, recorder); });
    // The script line ends in two backslashes, which its own escaping turns into one on the
    // clipboard. A bare "clipboard" line prints the text as JSON, where that one is doubled again
    // and the quotes get their own.
    EXPECT_EQ(out.str(), "{\"clipboard\":\"2,5 × \\\"x\\\"\\\\\"}\n");

    const std::pair<const char*, const char*> bad[] = {
        {"wheel 1 2", "script line 1: missing argument: wheel 1 2"},
        {"wheel 1 2 500", "script line 1: steps 500 is out of range: wheel 1 2 500"},
        {"edit cut", "script line 1: unknown edit key \"cut\" (copy, copy-text, paste or save): edit cut"},
        {"clipboard a\\q",
         "script line 1: unknown escape in the text (\\n, \\e, \\b or \\\\): clipboard a\\q"},
    };
    for (const auto& [line, message] : bad)
    {
        HeadlessHost other;
        EXPECT_FALSE(other.LoadScript({line}, error)) << line;
        EXPECT_EQ(error, message);
    }
}

// plus and minus on a form without a keyboard

namespace
{

// Notes side keys as lines.
class KeyRecorder : public IKeyEventListener
{
public:
    void OnKeyPressed(const Control&, KeyCode key) override
    {
        // Here "down" and "up" mean pressed and released, not which side key it was: KEY_SIDE_UP
        // tapped once is noted as "down" and then "up", each with that key's number.
        events.push_back("down " + std::to_string(key));
    }
    void OnKeyReleased(const Control&, KeyCode key) override
    {
        events.push_back("up " + std::to_string(key));
    }
    // The key's number is left out because a typed sign must be a short tap; any "long" in the
    // list fails the comparison.
    void OnKeyLongPressed(const Control&, KeyCode) override { events.push_back("long"); }
    std::vector<std::string> events;
};

} // namespace

using SideKeyTest = HostedTest;

TEST_F(SideKeyTest, PlusAndMinusAreTheSideKeysOnAFormWithoutAKeyboard)
{
    KeyRecorder keys;
    std::string error;
    // The third line holds the typographic minus sign, which must act like the plain hyphen before
    // it. "text 5" passes the loading, since only playing it can tell whether a field has the
    // focus.
    ASSERT_TRUE(host.LoadScript({"text +", "text -", "text −", "text 5"}, error)) << error;
    TestApplication::Run(
        [&](TestApplication& app)
        {
            auto* form = new Form;
            form->Construct(FORM_STYLE_NORMAL);
            form->AddKeyEventListener(keys);
            app.GetAppFrame()->AddControl(*form);
        });
    const std::string up = std::to_string(KEY_SIDE_UP);
    const std::string down = std::to_string(KEY_SIDE_DOWN);
    EXPECT_EQ(keys.events, (std::vector<std::string>{"down " + up, "up " + up, "down " + down, "up " + down,
                                                     "down " + down, "up " + down}));
    // A digit stands for no side key, so without a focused field the line becomes an error, and no
    // key event is noted for it.
    EXPECT_EQ(host.GetError(), "script line 4: no edit field has the focus: text 5");
}
