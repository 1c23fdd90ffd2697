/*
 * Exercises the popups, number pad, message boxes, context menus, text measuring and file access
 * of Miscellaneous. The hosted tests queue steps on one Miscellaneous object, then call Run, which
 * opens a plain form and works through the queue. An opened popup or context menu is kept in
 * pPopup or pContextMenu until it is replaced or deleted, and the choices made in it reach a
 * recording listener. Where a tap needs a control's screen position, the tap and the final check
 * are queued from inside the step that opens the popup. The text and file tests run without an
 * application.
 */
#include "Miscellaneous.h"
#include "WidgetTestSupport.h"

#include "LogCapture.h"
#include "ShotCheck.h"
#include "TestFolders.h"

#include <osp/Io.h>
#include <osp/Media.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>

using namespace hosted_test_names;
using namespace Osp::Base::Collection;

namespace
{

using widget_test::ScreenCentre;

// Passed as the pad's minimum. NaN is neither below nor above any number, and with it the last
// delete leaves an empty text where a real minimum gives "0".
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// As the maximum it leaves the range open upwards, but a value too big for a double is still
// refused: "9E+30" takes no further 9, because 9E+309 would overflow.
constexpr double kHuge = std::numeric_limits<double>::infinity();

// The number pad's key actions.
constexpr int kPoint = 10;
constexpr int kSign = 11;
constexpr int kExponent = 12;
constexpr int kDelete = 13;
// Unlike the key actions above, the Save and Cancel ids are chosen by whoever opens the pad; these
// two lie well clear of the 0 to 13 used by the keys.
constexpr int kSave = 501;
constexpr int kCancel = 502;

// The repository's number pad resource, found from the test program's build folder.
std::filesystem::path BuiltResource(const std::string& relative)
{
    return widget_test::BuiltRes() / relative;
}

// Records the actions it hears.
struct ActionRecorder : IActionEventListener
{
    void OnActionPerformed(const Control& source, int actionId) override
    {
        sources.push_back(&source);
        actions.push_back(actionId);
    }
    std::vector<const Control*> sources;
    std::vector<int> actions;
};

// Records the items it hears.
struct ItemRecorder : IItemEventListener
{
    void OnItemStateChanged(const Control&, int, int itemId, ItemStatus) override { items.push_back(itemId); }
    std::vector<int> items;
};

class MiscellaneousTest : public widget_test::HostedWidgetTest
{
protected:
    void SetUp() override
    {
        std::filesystem::path pad = BuiltResource("480x800/forms/IDP_POPUP_With_NumberPad.json");
        ASSERT_TRUE(std::filesystem::exists(pad)) << "build the resources first: " << pad;
        // The tests work on a copy in the forms folder under roots, so the test of a missing
        // resource can delete it and leave the built one alone.
        std::filesystem::copy_file(pad, roots.Forms() / "IDP_POPUP_With_NumberPad.json");
    }

    // Runs the queued steps on a plain form.
    void Run()
    {
        // Steps must be queued before this call. It doesn't look at lastRan, so a test whose final
        // check is queued from inside a step has to look at it itself.
        RunHosted([this](TestApplication& app) { form = AddForm(app); });
    }

    Label* Display() const { return dynamic_cast<Label*>(M.pPopup->GetControl("IDC_LABEL1")); }

    // Presses the keys of a key string on the open pad: digits, '.', 's' sign, 'E', 'd' delete.
    void PressKeys(const std::string& keys)
    {
        for (char key : keys)
        {
            // Other characters are appended as they stand, so '7' gives IDC_BUTTON_7, and "E3s"
            // presses IDC_BUTTON_E, IDC_BUTTON_3 and IDC_BUTTON_Sign. A mistyped key finds no
            // button and stops at the assertion.
            std::string name = key == '.'   ? "IDC_BUTTON_Point"
                               : key == 's' ? "IDC_BUTTON_Sign"
                               : key == 'E' ? "IDC_BUTTON_E"
                               : key == 'd' ? "IDC_BUTTON_Clear"
                                            : std::string("IDC_BUTTON_") + key;
            auto* button = dynamic_cast<Button*>(M.pPopup->GetControl(name.c_str()));
            ASSERT_NE(button, nullptr) << name;
            // The action comes from the button itself and goes straight to the handler, so the ids
            // in the resource are tested along with the key rules, without any touch input.
            M.OnActionPerformed(*button, button->GetActionId());
        }
    }

    Miscellaneous M;
    ActionRecorder recorder;
    Form* form = nullptr;
};

// One key sequence on a freshly opened pad and what the pad shows and keeps afterwards.
struct PadCase
{
    const char* preset;
    const char* keys;
    // Lower bound for a typed number. Delete doesn't obey it: with 10 as the minimum, "25" still
    // shrinks to "2".
    double min;
    // A key that would take the number above this is ignored and the text stays: "99" and 9 with a
    // limit of 100 remains "99", while "10" and 0 gives "100", so the limit itself is allowed.
    double max;
    // When false the point key does nothing: "5" stays "5".
    bool decimal;
    const char* display;
    // Differs from the display only between E and the first digit accepted after it: "12" and E
    // show "12E+0" but keep "12", until a 3 makes both "12E+3".
    const char* number;
};

} // namespace

// ---- number pad -----------------------------------------------------------------------------------

TEST_F(MiscellaneousTest, NumberPadKeyRules)
{
    // Some traces. "9" with E9 and a limit of 1e5 shows "9E+0", then refuses the 9 because 9E+9 is
    // too large, so the kept number is still "9". "12" with E3sdd goes 12E+0, 12E+3, 12E-3, 12E-0,
    // 12: deleting the last exponent digit leaves a zero, and the next delete takes the whole
    // exponent. An empty text with 37 and a minimum of 5 refuses the 3, then takes the 7. "-5"
    // with d leaves no bare minus sign but "0", or nothing if the minimum is NaN.
    const PadCase cases[] = {
        // digits replace a lone zero and fill a fresh exponent
        {"0", "7", 0, 100, true, "7", "7"},
        {"", "42", 0, 100, true, "42", "42"},
        {"0", "00", 0, 100, true, "0", "0"},
        {"0", "s5", -100, 100, true, "-5", "-5"},
        {"12", "E3", -1e100, 1e100, true, "12E+3", "12E+3"},
        // point
        {"0", ".", 0, 100, true, "0.", "0."},
        {"", ".", 0, 100, true, "0.", "0."},
        {"5", "..", 0, 100, true, "5.", "5."},
        {"5", ".", 0, 100, false, "5", "5"},
        {"12", "E.", -1e100, 1e100, true, "12E+0", "12"},
        {"0", ".05", 0, 100, true, "0.05", "0.05"},
        // exponent: the display shows the placeholder, the kept number keeps its old text
        {"12", "E", -1e100, 1e100, true, "12E+0", "12"},
        {"12", "EE", -1e100, 1e100, true, "12E+0", "12"},
        {"", "E", kNaN, 1e100, true, "", ""},
        {"0", "E", 0, 1e100, true, "0", "0"},
        {"0.", "E", 0, 1e100, true, "0.", "0."},
        {"3.", "E4", 0, 1e100, true, "3.E+4", "3.E+4"},
        // sign flips the exponent when there is one, else the number
        {"0", "s", -100, 100, true, "-0", "-0"},
        {"-12", "s", -100, 100, true, "12", "12"},
        {"12", "E3s", -1e100, 1e100, true, "12E-3", "12E-3"},
        {"12", "E3ss", -1e100, 1e100, true, "12E+3", "12E+3"},
        {"", "s", -100, 100, true, "", ""},
        {"5", "s", 0, 100, true, "5", "5"},
        // delete
        {"12", "E3sd", -1e100, 1e100, true, "12E-0", "12E-0"},
        {"12", "E3sdd", -1e100, 1e100, true, "12", "12"},
        {"12", "E35d", -1e100, 1e100, true, "12E+3", "12E+3"},
        {"5", "d", 0, 100, true, "0", "0"},
        {"5", "d", kNaN, 100, true, "", ""},
        {"-5", "d", -100, 100, true, "0", "0"},
        {"-5", "d", kNaN, 100, true, "", ""},
        {"", "d", kNaN, 100, true, "", ""},
        {"0.5", "dd", 0, 100, true, "0", "0"},
        {"Infinity", "d", kNaN, 100, true, "", ""},
        {"Infinity", "d", 0, 100, true, "0", "0"},
        {"25", "d", 10, 100, true, "2", "2"},
        // the range check
        {"99", "9", 0, 100, true, "99", "99"},
        {"10", "0", 0, 100, true, "100", "100"},
        {"", "3", 5, 100, true, "", ""},
        {"", "37", 5, 100, true, "7", "7"},
        {"50", "s", 0, 100, true, "50", "50"},
        {"9", "E9", 0, 1e5, true, "9E+0", "9"},
        {"9", "E30", 0, kHuge, true, "9E+30", "9E+30"},
        {"9", "E309", 0, kHuge, true, "9E+30", "9E+30"},
        // a text that is not a number takes no key but delete
        {"Infinity", "5.sE", kNaN, kHuge, true, "Infinity", "Infinity"},
    };
    // The steps run inside Run, after this loop has ended. c is a reference into cases, which is
    // still alive then; a copy made per turn and captured by reference would be gone.
    for (const PadCase& c : cases)
    {
        Step(
            [&]
            {
                M.Show_Popup_With_NumberPad("Pad", c.preset, kSave, kCancel, recorder, c.min, c.max,
                                            c.decimal);
                ASSERT_NE(M.pPopup, nullptr);
                PressKeys(c.keys);
                EXPECT_EQ(Display()->GetText(), c.display)
                    << "preset \"" << c.preset << "\", keys \"" << c.keys << "\"";
                EXPECT_EQ(M.NumberOnNumberPad, c.number)
                    << "preset \"" << c.preset << "\", keys \"" << c.keys << "\"";
                // A held pad would be reused by the next case, so it is deleted to give that case
                // a newly built one.
                M.HideAndDelete_Popup();
            });
    }
    Run();
}

TEST_F(MiscellaneousTest, TheKeyboardTypesOnTheNumberPadEnterSavesAndEscapeCancels)
{
    Step(
        [&]
        {
            M.Show_Popup_With_NumberPad("Pad", "", kSave, kCancel, recorder, -100, 100, true);
            // A comma counts as the point and the keys follow the pad's rules: "12.5", then "12."
            // after the backspace, "-12." after the minus, and x changes nothing.
            for (const char* typed : {"12,5", "\b", "-", "x"})
                Osp::Ui::Keyboard::Type(Osp::Base::String(typed));
            EXPECT_EQ(Display()->GetText(), "-12.");
            // The recorder doesn't close the pad on Save, so it is still open to hear Escape.
            Osp::Ui::Keyboard::Type(Osp::Base::String("\n"));
            Osp::Ui::Keyboard::Type(Osp::Base::String("\x1b"));
        });
    Last(
        [&]
        {
            EXPECT_EQ(recorder.actions, (std::vector<int>{kSave, kCancel}));
            M.HideAndDelete_Popup();
        });
    Run();
    EXPECT_TRUE(lastRan);
}

TEST_F(MiscellaneousTest, NumberPadIsBuiltFromItsResourceAndReused)
{
    Step(
        [&]
        {
            M.Show_Popup_With_NumberPad("Enter x", "1.5", kSave, kCancel, recorder, -10, 10, true);
            ASSERT_NE(M.pPopup, nullptr);
            EXPECT_EQ(M.pPopup->GetName(), "IDP_POPUP_With_NumberPad");
            EXPECT_EQ(M.pPopup->GetTitleText(), "Enter x");
            EXPECT_TRUE(M.pPopup->GetShowState());
            EXPECT_EQ(M.NumberOnNumberPad, "1.5");
            EXPECT_EQ(M.MinAcceptedNumber_InNumberPad, -10);
            EXPECT_EQ(M.MaxAcceptedNumber_InNumberPad, 10);
            EXPECT_TRUE(M.IsDecimal_InNumberPad);
            for (int digit = 0; digit <= 9; ++digit)
            {
                std::string name = "IDC_BUTTON_" + std::to_string(digit);
                auto* button = dynamic_cast<Button*>(M.pPopup->GetControl(name.c_str()));
                ASSERT_NE(button, nullptr) << name;
                EXPECT_EQ(button->GetText(), std::to_string(digit).c_str());
                EXPECT_EQ(button->GetActionId(), digit);
            }
            const std::pair<const char*, int> keys[] = {
                {"IDC_BUTTON_Point", kPoint},  {"IDC_BUTTON_Sign", kSign}, {"IDC_BUTTON_E", kExponent},
                {"IDC_BUTTON_Clear", kDelete}, {"IDC_BUTTON_Save", kSave}, {"IDC_BUTTON_Cancel", kCancel}};
            for (const auto& [name, action] : keys)
            {
                auto* button = dynamic_cast<Button*>(M.pPopup->GetControl(name));
                ASSERT_NE(button, nullptr) << name;
                EXPECT_EQ(button->GetActionId(), action) << name;
            }
            Popup* first = M.pPopup;
            // Called with the first pad still held: the same popup object must take on the new
            // title, text, decimal setting and Save id.
            M.Show_Popup_With_NumberPad("Again", "7", 601, 602, recorder, kNaN, 100, false);
            EXPECT_EQ(M.pPopup, first) << "a held popup is reused";
            EXPECT_EQ(M.pPopup->GetTitleText(), "Again");
            EXPECT_EQ(M.NumberOnNumberPad, "7");
            EXPECT_FALSE(M.IsDecimal_InNumberPad);
            EXPECT_EQ(dynamic_cast<Button*>(M.pPopup->GetControl("IDC_BUTTON_Save"))->GetActionId(), 601);
            M.HideAndDelete_Popup();
            EXPECT_EQ(M.pPopup, nullptr);
        });
    Run();
}

TEST_F(MiscellaneousTest, NumberPadKeysWorkByTouchAndSaveGoesToTheCaller)
{
    // The caller reads the number on Save and deletes the popup, as the screens do.
    struct Caller : IActionEventListener
    {
        explicit Caller(Miscellaneous& m) : M(m) {}
        void OnActionPerformed(const Control&, int actionId) override
        {
            actions.push_back(actionId);
            // The number is read before the popup goes. Deleting the popup here means that it
            // disappears while its own button is still reporting the action, which Miscellaneous
            // has to survive.
            if (actionId == kSave)
                saved = M.NumberOnNumberPad;
            M.HideAndDelete_Popup();
        }
        Miscellaneous& M;
        std::vector<int> actions;
        String saved;
    } caller(M);
    auto tap = [&](const char* name)
    {
        // Works only while the pad is open, because the position is read from the live control;
        // the tap itself is merely queued and lands after the current step.
        Point at = ScreenCentre(*M.pPopup->GetControl(name));
        host.Tap(at.x, at.y);
    };
    Step(
        [&]
        {
            M.Show_Popup_With_NumberPad("x", "0", kSave, kCancel, caller, -1e100, 1e100, true);
            for (const char* name : {"IDC_BUTTON_4", "IDC_BUTTON_Point", "IDC_BUTTON_2", "IDC_BUTTON_Sign",
                                     "IDC_BUTTON_E", "IDC_BUTTON_1", "IDC_BUTTON_Save"})
                tap(name);
            // Queued here, behind the seven taps of this step, so that it sees their result.
            Last(
                [&]
                {
                    EXPECT_EQ(caller.actions, std::vector<int>{kSave});
                    // The text goes 4, 4., 4.2, -4.2, -4.2E+0, -4.2E+1: the sign key comes before
                    // E and so turns the number, not the exponent.
                    EXPECT_EQ(caller.saved, "-4.2E+1");
                    EXPECT_EQ(M.pPopup, nullptr);
                });
        });
    Run();
    // The checks above sit in a step added during the run; if it were never reached, the test
    // would otherwise pass in silence.
    EXPECT_TRUE(lastRan) << "the last check ran";
}

TEST_F(MiscellaneousTest, RemovedListenersHearNoSaveOrCancel)
{
    Step(
        [&]
        {
            M.Show_Popup_With_NumberPad("x", "3", kSave, kCancel, recorder, 0, 10, true);
            // Only the report to the caller is cut off here: the pad and its buttons stay, and the
            // taps below still land on them.
            M.RemoveNumberpadActioneventListener(recorder);
            for (const char* name : {"IDC_BUTTON_Save", "IDC_BUTTON_Cancel"})
            {
                Point at = ScreenCentre(*M.pPopup->GetControl(name));
                host.Tap(at.x, at.y);
            }
            Last(
                [&]
                {
                    EXPECT_TRUE(recorder.actions.empty());
                    M.HideAndDelete_Popup();
                });
        });
    Run();
    EXPECT_TRUE(lastRan) << "the last check ran";
}

TEST_F(MiscellaneousTest, AMissingNumberPadResourceShowsNothing)
{
    // Removes the copy made in SetUp, before the step tries to open the pad.
    std::filesystem::remove(roots.Forms() / "IDP_POPUP_With_NumberPad.json");
    Step(
        [&]
        {
            {
                LogCapture quiet;
                M.Show_Popup_With_NumberPad("x", "3", kSave, kCancel, recorder, 0, 10, true);
            }
            EXPECT_EQ(M.pPopup, nullptr);
            EXPECT_EQ(M.r, E_FILE_NOT_FOUND);
        });
    Run();
}

// ---- popups ---------------------------------------------------------------------------------------

TEST_F(MiscellaneousTest, PopupsAreHeldOneAtATime)
{
    Step(
        [&]
        {
            // An empty string means success; on failure the text of the error comes back, as the
            // test of an impossible popup shows.
            EXPECT_EQ(M.Create_Popup(Dimension(300, 200), "Title"), "");
            ASSERT_NE(M.pPopup, nullptr);
            EXPECT_TRUE(M.pPopup->HasTitle());
            EXPECT_EQ(M.pPopup->GetTitleText(), "Title");
            EXPECT_EQ(M.pPopup->GetSize(), Dimension(300, 200));
            M.pPopup->SetShowState(true);
            // Creates over a popup that is held and showing. The old one must be taken down as
            // well, or it would stay on screen with pPopup no longer pointing to it.
            EXPECT_EQ(M.Create_Popup(Dimension(200, 100), ""), "");
            EXPECT_FALSE(M.pPopup->HasTitle());
            M.pPopup->SetShowState(true);
            std::string dumped = host.DumpNow();
            EXPECT_EQ(dumped.find("\"Title\""), std::string::npos) << "the first popup went: " << dumped;
            M.HideOnly();
            EXPECT_NE(M.pPopup, nullptr);
            EXPECT_FALSE(M.pPopup->GetShowState());
            M.HideAndDelete_Popup();
            EXPECT_EQ(M.pPopup, nullptr);
            // A second call with nothing held must do nothing, so callers needn't keep track of
            // whether a popup is open.
            M.HideAndDelete_Popup();
        });
    Run();
}

TEST_F(MiscellaneousTest, AnImpossiblePopupReportsTheError)
{
    Step(
        [&]
        {
            // A popup is put up first so that the failure below can be shown to remove it as well.
            M.Show_Popup_Only("x", "Please Wait...");
            ASSERT_NE(M.pPopup, nullptr);
            LogCapture capture;
            String error = M.Create_Popup(Dimension(-5, 100), "x");
            std::string log = capture.Text();
            EXPECT_EQ(error, GetErrorMessage(E_INVALID_ARG));
            EXPECT_NE(log.find(error.ToUtf8()), std::string::npos);
            EXPECT_EQ(M.pPopup, nullptr) << "the held popup went, and no unbuilt one is kept";
            EXPECT_EQ(host.DumpNow().find("Please Wait"), std::string::npos);
        });
    Run();
}

TEST_F(MiscellaneousTest, PopupOnlyShowsItsMessageCentred)
{
    Step(
        [&]
        {
            M.Show_Popup_Only("", "");
            ASSERT_NE(M.pPopup, nullptr);
            EXPECT_EQ(M.pPopup->GetSize(), Dimension(400, 100));
            EXPECT_EQ(M.pPopup->GetControlCount(), 0) << "an empty message adds no label";
            EXPECT_TRUE(M.pPopup->IsVisible());
            M.Show_Popup_Only("", "Please Wait...");
            ASSERT_EQ(M.pPopup->GetControlCount(), 1);
            auto* label = dynamic_cast<Label*>(M.pPopup->GetControl(0));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->GetText(), "Please Wait...");
            // The label fills the whole 400 by 100 popup, so centring the text in the label
            // centres it in the popup.
            EXPECT_EQ(label->GetBounds(), Rectangle(0, 0, 400, 100));
            EXPECT_EQ(label->GetTextVerticalAlignment(), ALIGNMENT_MIDDLE);
            M.HideAndDelete_Popup();
        });
    Run();
}

TEST_F(MiscellaneousTest, MessageBoxWaitsForTheAnswerOrTheTimeOut)
{
    int answered = -1;
    int timedOut = -1;
    Step([&] { answered = M.ShowMessageBox("Close", "Are You Sure?", MSGBOX_STYLE_YESNO, true, 10000); });
    // ShowMessageBox returns only once the box is gone, so the step that opens it can't also
    // answer it; the answer is queued next and acts while that step is still waiting.
    host.Answer(MSGBOX_RESULT_YES);
    Step([&] { timedOut = M.ShowMessageBox("", "Wrong Expression!", MSGBOX_STYLE_NONE, false, 2000); });
    // Matches the 2000 ms time-out of the second box, which nobody answers; the box then goes by
    // itself and reports MSGBOX_RESULT_CLOSE.
    host.Wait(2000);
    Run();
    EXPECT_EQ(answered, MSGBOX_RESULT_YES);
    EXPECT_EQ(timedOut, MSGBOX_RESULT_CLOSE);
}

TEST_F(MiscellaneousTest, MessageBoxWithABadStyleAnswersNothing)
{
    int answer = -1;
    Step(
        [&]
        {
            LogCapture quiet;
            // The answer starts at -1, so the 0 checked at the end shows that the call returned
            // and gave 0 for the style.
            answer = M.ShowMessageBox("", "x", static_cast<MessageBoxStyle>(99), true, 100);
        });
    Run();
    EXPECT_EQ(answer, 0);
}

// ---- context menu ---------------------------------------------------------------------------------

TEST_F(MiscellaneousTest, ContextMenuReportsToTheListenerAndIsReplaced)
{
    String texts[] = {"Edit", "Delete", "Colour"};
    int ids[] = {31, 32, 33};
    Step(
        [&]
        {
            M.Show_ContextMenu(Point(100, 300), texts, ids, 3, CONTEXT_MENU_STYLE_LIST, recorder);
            ASSERT_NE(M.pContextMenu, nullptr);
            EXPECT_EQ(M.pContextMenu->GetItemCount(), 3);
            EXPECT_EQ(M.pContextMenu->GetItemTextAt(1), "Delete");
            EXPECT_EQ(M.pContextMenu->GetItemActionIdAt(2), 33);
            M.Show_ContextMenu(Point(50, 50), texts, ids, 2, CONTEXT_MENU_STYLE_LIST, recorder);
            EXPECT_EQ(M.pContextMenu->GetItemCount(), 2);
            Rectangle list = M.pContextMenu->GetListBounds();
            // Two rows share the height, so three quarters of the way down is the middle of the
            // second row, Delete with id 32.
            host.Tap(list.x + list.width / 2, list.y + list.height * 3 / 4);
            Last([&] { EXPECT_EQ(recorder.actions, std::vector<int>{32}); });
        });
    Run();
    EXPECT_TRUE(lastRan) << "the last check ran";
}

TEST_F(MiscellaneousTest, ContextMenuTakesBadCountsSafely)
{
    String texts[13];
    int ids[13] = {};
    Step(
        [&]
        {
            // A count of 5 with no arrays: adding nothing is the only outcome that doesn't read
            // through the null pointers.
            M.Show_ContextMenu(Point(10, 10), nullptr, nullptr, 5, CONTEXT_MENU_STYLE_LIST, recorder);
            EXPECT_EQ(M.pContextMenu->GetItemCount(), 0);
            M.Show_ContextMenu(Point(10, 10), texts, ids, -3, CONTEXT_MENU_STYLE_LIST, recorder);
            EXPECT_EQ(M.pContextMenu->GetItemCount(), 0);
            {
                LogCapture quiet;
                // Both arrays really have 13 entries, so reading up to the count stays inside them
                // whatever the menu's own limit is.
                M.Show_ContextMenu(Point(10, 10), texts, ids, 13, CONTEXT_MENU_STYLE_LIST, recorder);
            }
            EXPECT_EQ(M.pContextMenu->GetItemCount(), MENU_ITEM_MAX);
        });
    Run();
}

// ---- colour picker --------------------------------------------------------------------------------

TEST_F(MiscellaneousTest, ColourPickerShowsTheSampleAndKeepsThePickedColour)
{
    const Color start(10, 120, 200);
    Step(
        [&]
        {
            M.Show_Popup_With_ColorPicker("Line Colour", start, recorder, 71, 72);
            ASSERT_NE(M.pPopup, nullptr);
            EXPECT_EQ(M.pPopup->GetSize(), Dimension(480, 600));
            EXPECT_EQ(M.pPopup->GetTitleText(), "Line Colour");
            Control* sample = M.pPopup->GetControl("L1");
            auto* picker = dynamic_cast<ColorPicker*>(M.pPopup->GetControl("CP1"));
            ASSERT_NE(sample, nullptr);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(sample->GetBounds(), Rectangle(0, 30, 480, 50));
            EXPECT_EQ(sample->GetBackgroundColor(), start);
            EXPECT_EQ(picker->GetPosition(), Point(0, 100));
            EXPECT_EQ(picker->GetColor(), start);
            // The buttons hang below the picker, whose height isn't fixed here: its top at 100
            // plus its height, then a gap of 10.
            int bottom = 100 + picker->GetHeight();
            auto* save = dynamic_cast<Button*>(M.pPopup->GetControl(2));
            auto* cancel = dynamic_cast<Button*>(M.pPopup->GetControl(3));
            ASSERT_NE(save, nullptr);
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(save->GetText(), "Save");
            EXPECT_EQ(save->GetBounds(), Rectangle(270, bottom + 10, 200, 100));
            EXPECT_EQ(save->GetActionId(), 71);
            EXPECT_EQ(cancel->GetText(), "Cancel");
            EXPECT_EQ(cancel->GetBounds(), Rectangle(0, bottom + 10, 200, 100));
            EXPECT_EQ(cancel->GetActionId(), 72);

            // The track is measured from the picker's corner. Taking half the picker's size off
            // its screen centre gives that corner, and the track's offset and half its size lead
            // on to the middle of the hue bar.
            Rectangle track = picker->GetBarTrack(ColorPicker::BAR_HUE);
            Point at = ScreenCentre(*picker);
            host.Tap(at.x - picker->GetWidth() / 2 + track.x + track.width / 2,
                     at.y - picker->GetHeight() / 2 + track.y + track.height / 2);
            // picker and sample are locals of the step now running, which has returned by the time
            // this one starts, so they are copied; references to them would dangle. The objects of
            // the test itself outlive Run and can be taken by reference.
            host.Step(
                [&, picker, sample]
                {
                    EXPECT_NE(picker->GetColor(), start);
                    EXPECT_EQ(M.CurrentColor, picker->GetColor());
                    EXPECT_EQ(sample->GetBackgroundColor(), picker->GetColor());
                    Point savePoint = ScreenCentre(*M.pPopup->GetControl(2));
                    host.Tap(savePoint.x, savePoint.y);
                    Last(
                        [&]
                        {
                            EXPECT_EQ(recorder.actions, std::vector<int>{71});
                            M.HideAndDelete_Popup();
                        });
                });
        });
    Run();
    EXPECT_TRUE(lastRan) << "the last check ran";
}

TEST_F(MiscellaneousTest, ColourPickerIsNotPresetToTransparentBlack)
{
    Step(
        [&]
        {
            M.Show_Popup_With_ColorPicker("", Color(0, 0, 0, 0), recorder, 1, 2);
            auto* picker = dynamic_cast<ColorPicker*>(M.pPopup->GetControl("CP1"));
            ASSERT_NE(picker, nullptr);
            // A picker that was given no colour supplies the default, so the test doesn't depend
            // on which colour that is.
            ColorPicker fresh;
            fresh.Construct(Point(0, 0));
            EXPECT_EQ(picker->GetColor(), fresh.GetColor());
            M.HideAndDelete_Popup();
        });
    Run();
}

// ---- list popups ----------------------------------------------------------------------------------

TEST_F(MiscellaneousTest, ListPopupListsTheItemsAndCancelDeletesIt)
{
    ArrayListT<String> texts;
    ArrayListT<int> ids;
    texts.Construct();
    ids.Construct();
    for (int i = 0; i < 20; ++i)
    {
        texts.Add(String("Item ") + Integer::ToString(i));
        // Ids run from 100 to 119, apart from the row numbers, so a mix-up of index and id would
        // show: row 5 must give 105.
        ids.Add(100 + i);
    }
    ItemRecorder items;
    Step(
        [&]
        {
            // Of the popup's 700 rows the list takes 500; the button starts 20 below it and is
            // centred, (440 - 200) / 2 = 120. The final 3 is the row to bring to the top.
            M.Show_PopUp_With_List(Dimension(440, 700), "Pick", &texts, &ids, items, 3);
            ASSERT_NE(M.pPopup, nullptr);
            auto* list = dynamic_cast<List*>(M.pPopup->GetControl(0));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetBounds(), Rectangle(0, 0, 440, 500));
            EXPECT_EQ(list->GetStyle(), LIST_STYLE_NORMAL);
            ASSERT_EQ(list->GetItemCount(), 20);
            EXPECT_EQ(list->GetItemText1At(5), "Item 5");
            EXPECT_EQ(list->GetItemIdAt(5), 105);
            EXPECT_EQ(list->GetTopDrawnItemIndex(), 3);
            auto* cancel = dynamic_cast<Button*>(M.pPopup->GetControl(1));
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->GetBounds(), Rectangle(120, 520, 200, 90));
            // No id for Cancel is passed in; Miscellaneous handles 200 itself and deletes the
            // popup, since the listener given here hears items, not actions.
            EXPECT_EQ(cancel->GetActionId(), 200);
            Point at = ScreenCentre(*cancel);
            host.Tap(at.x, at.y);
            Last([&] { EXPECT_EQ(M.pPopup, nullptr); });
        });
    Run();
    EXPECT_TRUE(lastRan) << "the last check ran";
}

TEST_F(MiscellaneousTest, CheckedListPopupReportsTheCheckedRows)
{
    ArrayListT<String> texts;
    ArrayListT<int> ids;
    texts.Construct();
    ids.Construct();
    for (const char* text : {"y1", "y2", "y3"})
    {
        texts.Add(text);
        // The text was just added, so the ids are 1, 2 and 3, one more than the row numbers; the
        // {0, 2} expected below are rows, not ids.
        ids.Add(texts.GetCount());
    }
    Step(
        [&]
        {
            // Null comes back both without a popup and with nothing checked, so callers must test
            // the pointer before they use the list.
            EXPECT_EQ(M.Get_CheckedIndicesN(), nullptr) << "no popup";
            M.Show_PopUp_With_ListOfTypeChecked(Dimension(400, 600), "Draw", &texts, &ids, recorder, 0, 77);
            auto* list = dynamic_cast<List*>(M.pPopup->GetControl("List"));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetStyle(), LIST_STYLE_MARK);
            EXPECT_EQ(M.Get_CheckedIndicesN(), nullptr) << "nothing checked";
            list->SetItemChecked(0, true);
            list->SetItemChecked(2, true);
            // The returned list belongs to the caller, so unique_ptr deletes it even if an
            // assertion leaves the step early.
            std::unique_ptr<ArrayListT<int>> checked(M.Get_CheckedIndicesN());
            ASSERT_NE(checked, nullptr);
            EXPECT_EQ(checked->Items(), (std::vector<int>{0, 2}));
            auto* cancel = dynamic_cast<Button*>(M.pPopup->GetControl(1));
            auto* ok = dynamic_cast<Button*>(M.pPopup->GetControl(2));
            ASSERT_NE(cancel, nullptr);
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(cancel->GetBounds(), Rectangle(20, 420, 150, 90));
            EXPECT_EQ(cancel->GetActionId(), 200);
            EXPECT_EQ(ok->GetText(), "OK");
            EXPECT_EQ(ok->GetBounds(), Rectangle(180, 420, 150, 90));
            EXPECT_EQ(ok->GetActionId(), 77);
            Point at = ScreenCentre(*ok);
            host.Tap(at.x, at.y);
            Last(
                [&]
                {
                    EXPECT_EQ(recorder.actions, std::vector<int>{77});
                    // OK only reports; the popup stays, so the caller can still read the checked
                    // rows, and deleting it is the caller's job.
                    M.HideAndDelete_Popup();
                });
        });
    Run();
    EXPECT_TRUE(lastRan) << "the last check ran";
}

TEST_F(MiscellaneousTest, ListPopupTakesMissingListsAndBadIndices)
{
    ArrayListT<int> ids;
    ids.Construct();
    ids.Add(1);
    ItemRecorder items;
    Step(
        [&]
        {
            // The one id is enough to make a row, with an empty text in place of the missing list;
            // 99 lies far beyond that single row.
            M.Show_PopUp_With_List(Dimension(400, 400), "", nullptr, &ids, items, 99);
            auto* list = dynamic_cast<List*>(M.pPopup->GetControl(0));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetItemCount(), 1);
            EXPECT_EQ(list->GetItemText1At(0), "");
            M.Show_PopUp_With_List(Dimension(400, 400), "", nullptr, nullptr, items, -1);
            EXPECT_EQ(dynamic_cast<List*>(M.pPopup->GetControl(0))->GetItemCount(), 0);
            M.HideAndDelete_Popup();
        });
    Run();
}

// ---- text measuring -------------------------------------------------------------------------------

TEST(MiscellaneousText, MeasuresTheWholeText)
{
    Miscellaneous M;
    Font font;
    ASSERT_EQ(font.Construct(FONT_STYLE_PLAIN, 20), E_SUCCESS);
    Dimension expected;
    // 7 is the number of characters in the text; Miscellaneous is given no length and must measure
    // up to the end by itself.
    font.GetTextExtent("y = 2.5", 7, expected);
    EXPECT_EQ(M.Get_TextDimensionInPixel("y = 2.5", &font), expected);
    EXPECT_GT(expected.width, 0);
    EXPECT_EQ(M.Get_TextDimensionInPixel("", &font), Dimension(0, 0));
    EXPECT_EQ(M.Get_TextDimensionInPixel("abc", nullptr), Dimension(0, 0));
}

// ---- files ----------------------------------------------------------------------------------------

TEST(MiscellaneousFiles, BytesRoundTrip)
{
    TempRoots roots;
    ByteBuffer out;
    out.Construct(12);
    out.SetDouble(2.5);
    out.SetInt(-7);
    // Ends the filling: the limit moves to 12, for one double and one int, and the position goes
    // back to 0, which marks the bytes to be written.
    out.Flip();
    {
        LogCapture quiet;
        EXPECT_TRUE(IsFailed(Miscellaneous::Set_DataIntoFile_1("/Home/data/values.bin", &out, "w")))
            << "no missing folders are made";
    }
    // Uses the same buffer again, so the failed write above must have left its position alone, or
    // fewer than 12 bytes would be written.
    ASSERT_EQ(Miscellaneous::Set_DataIntoFile_1("/Home/values.bin", &out, "w"), E_SUCCESS);
    ByteBuffer in;
    // Larger than the file on purpose: after Flip the limit shows how many bytes were really read,
    // 12 and not 64.
    in.Construct(64);
    ASSERT_EQ(Miscellaneous::Get_DataFromFile_1("/Home/values.bin", in), E_SUCCESS);
    in.Flip();
    EXPECT_EQ(in.GetLimit(), 12);
    double value = 0;
    int number = 0;
    in.GetDouble(value);
    in.GetInt(number);
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(number, -7);
}

TEST(MiscellaneousFiles, TextRoundTripAndAppend)
{
    TempRoots roots;
    // The π needs two bytes in UTF-8, so a mix-up of characters and bytes would cut or spoil the
    // text.
    String first("Tallix π\n");
    String second("second line");
    ASSERT_EQ(Miscellaneous::Set_DataIntoFile_2("/Home/notes.txt", &first, "w"), E_SUCCESS);
    ASSERT_EQ(Miscellaneous::Set_DataIntoFile_2("/Home/notes.txt", &second, "a"), E_SUCCESS);
    String read;
    ASSERT_EQ(Miscellaneous::Get_DataFromFile_2("/Home/notes.txt", &read), E_SUCCESS);
    EXPECT_EQ(read, first + second);
}

TEST(MiscellaneousFiles, BadPathsAndMissingBuffersFailAndWriteNothing)
{
    TempRoots roots;
    std::ofstream(roots.Res() / "readonly.txt") << "resource";
    String text("x");
    ByteBuffer buffer;
    buffer.Construct(4);
    {
        LogCapture quiet;
        EXPECT_EQ(Miscellaneous::Get_DataFromFile_1("/Home/missing.bin", buffer), E_FILE_NOT_FOUND);
        EXPECT_EQ(Miscellaneous::Get_DataFromFile_2("/Home/missing.txt", &text), E_FILE_NOT_FOUND);
        EXPECT_EQ(Miscellaneous::Get_DataFromFile_2("/Home/x.txt", nullptr), E_INVALID_ARG);
        EXPECT_EQ(Miscellaneous::Set_DataIntoFile_1("/Home/x.bin", nullptr, "w"), E_INVALID_ARG);
        EXPECT_EQ(Miscellaneous::Set_DataIntoFile_2("/Home/x.txt", nullptr, "w"), E_INVALID_ARG);
        // One path climbs out of /Home/, one lies outside the virtual folders, one is relative and
        // one is empty; all four must fail for reading as well as writing.
        for (const char* path : {"/Home/../escape.txt", "/etc/passwd", "relative.txt", ""})
        {
            EXPECT_TRUE(IsFailed(Miscellaneous::Set_DataIntoFile_2(path, &text, "w"))) << path;
            EXPECT_TRUE(IsFailed(Miscellaneous::Get_DataFromFile_2(path, &text))) << path;
        }
        EXPECT_TRUE(IsFailed(Miscellaneous::Set_DataIntoFile_2("/Res/readonly.txt", &text, "w")));
        // An unknown mode must be refused without creating the file, since the check below expects
        // no x.txt.
        EXPECT_TRUE(IsFailed(Miscellaneous::Set_DataIntoFile_2("/Home/x.txt", &text, "bogus")));
    }
    // /Home/../escape.txt would land here, one level above the folder behind /Home/.
    EXPECT_FALSE(std::filesystem::exists(roots.Data() / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(roots.Data() / "Home" / "x.txt"));
    std::ifstream kept(roots.Res() / "readonly.txt");
    std::string content;
    kept >> content;
    EXPECT_EQ(content, "resource");
}

// ---- screenshot -----------------------------------------------------------------------------------

// Miscellaneous_numberpad.png, compared with its reference: the pad over a form, holding a number.
TEST_F(MiscellaneousTest, ScreenshotOfTheNumberPad)
{
    std::filesystem::path shot = test_folders::ProgramFolder() / "Miscellaneous_numberpad.png";
    Step(
        [&] {
            M.Show_Popup_With_NumberPad("Enter x", "-4.25E+1", kSave, kCancel, recorder, -1e100, 1e100, true);
        });
    // The pad is on screen only between the two steps, so the picture has to be queued between
    // them; the file is compared after Run, once the queue has been worked through.
    host.Shot(shot.string());
    Step([&] { M.HideAndDelete_Popup(); });
    Run();
    shot_check::ExpectMatchesReference(shot);
}
