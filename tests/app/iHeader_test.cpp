/*
 * Plays touches on an iHeader inside a hosted application and checks the bar, its popup menu and
 * the requests it sends. A test first queues presses, waits and checks, and they take place when
 * Run builds the form and header and starts the application; header and form may therefore be used
 * only inside steps. Checks that depend on a queued touch must be queued after it, from within a
 * running step if the touch was queued there. The form's name decides the menu: the tests expect a
 * list of calculators on IDF_FORM1 and none on IDF_FORM_Settings.
 */
#include "WidgetTestSupport.h"
#include "iHeader.h"

#include "ButtonArray.h"

#include "LogCapture.h"
#include "ShotCheck.h"

#include <osp/UiControlsInput.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace hosted_test_names;

namespace
{

using widget_test::ScreenCentre;

constexpr int kHeaderHeight = 43;
// A row of pixels inside the bar, which covers 0 to 42.
constexpr int kBarY = 20;

class HeaderTest : public widget_test::HostedWidgetTest
{
protected:
    // With the built pictures; without this call, with none at all.
    void UseBuiltPictures() { UseBuiltResources("480x800/HeaderImage"); }

    // Runs the queued steps with a header on a form of that name.
    void Run(const char* formName)
    {
        // This function runs when the application starts, not while the test is queuing, so the
        // pointers are null until then.
        RunHosted(
            [this, formName](TestApplication& app)
            {
                form = new Form;
                form->Construct(FORM_STYLE_NORMAL);
                // The menu's contents go by this name, so it is set before any step can open the
                // menu.
                form->SetName(formName);
                app.GetAppFrame()->AddControl(*form);
                header = new iHeader;
                // Kept for a later step to check. It starts as a failure, so a Create that never
                // ran can't pass.
                createResult = header->Create(kHeaderHeight, "Tallix - Scientific");
                form->AddControl(*header);
            });
    }

    // Taps a control where it is when the step runs.
    void TapOn(const Control& control)
    {
        // Works only from a running step, because the menu's controls don't exist while the test
        // is still queuing.
        Point at = ScreenCentre(control);
        host.Tap(at.x, at.y);
    }

    Orvane::ButtonArray* MenuButtons() const { return widget_test::HeaderMenuButtons(*header); }

    // Looks the button up by name. The menu must be open, as pPopup is used without a check.
    Button* MenuCancel() const { return dynamic_cast<Button*>(header->pPopup->GetControl("Cancel")); }

    // Finds the list by its type among the popup's children. Null means a closed menu or one
    // without a list, so check pPopup first where the difference matters.
    List* MenuList() const
    {
        for (int i = 0; header->pPopup && i < header->pPopup->GetControlCount(); ++i)
            if (auto* list = dynamic_cast<List*>(header->pPopup->GetControl(i)))
                return list;
        return nullptr;
    }

    // Set when the application starts. The form and header are handed to their parents with
    // AddControl, so the fixture doesn't delete them.
    Form* form = nullptr;
    iHeader* header = nullptr;
    result createResult = E_FAILURE;
};

} // namespace

// ---- the bar --------------------------------------------------------------------------------------

TEST_F(HeaderTest, CreateLaysOutTheTitleBar)
{
    UseBuiltPictures();
    Step(
        [&]
        {
            EXPECT_EQ(createResult, E_SUCCESS);
            EXPECT_EQ(header->GetBounds(), Rectangle(0, 0, 480, kHeaderHeight));
            ASSERT_NE(header->plbl, nullptr);
            EXPECT_EQ(header->plbl->GetBounds(), Rectangle(0, 0, 480, kHeaderHeight));
            EXPECT_EQ(header->plbl->GetText(), "Tallix - Scientific");
            EXPECT_EQ(header->plbl->GetTextSize(), 35);
            EXPECT_EQ(header->plbl->GetTextStyle(), LABEL_TEXT_STYLE_ITALIC);
            EXPECT_EQ(header->plbl->GetTextHorizontalAlignment(), ALIGNMENT_LEFT);
            EXPECT_EQ(header->plbl->GetTextVerticalAlignment(), ALIGNMENT_MIDDLE);
            EXPECT_NE(header->pNormalBitmap, nullptr);
            EXPECT_NE(header->pPressedBitmap, nullptr);
            header->Set_Text("Settings");
            EXPECT_EQ(header->plbl->GetText(), "Settings");
            EXPECT_EQ(header->SetDimension(Dimension(480, 60)), E_SUCCESS);
            EXPECT_EQ(header->GetSize(), Dimension(480, 60));
            // The label has to follow the header's new size, or it would no longer cover the whole
            // bar.
            EXPECT_EQ(header->plbl->GetSize(), Dimension(480, 60));
        });
    Run("IDF_FORM_Settings");
}

TEST_F(HeaderTest, OnlyTheRightmost140PixelsOpenTheMenu)
{
    UseBuiltPictures();
    // Filled by the first step and compared by later ones. It lives in the test body, so it
    // outlasts every step that refers to it.
    Color idle;
    host.Step([&] { idle = host.ScreenPixel(470, kBarY); });
    // x = 339 is the last pixel left of the menu area; the second press at 340 is the first pixel
    // inside it. Press and release are separate so that a step can look at the bar in between.
    host.Press(480 - 141, kBarY);
    Step([&]
         { EXPECT_EQ(host.ScreenPixel(470, kBarY), idle) << "a press left of the menu area shows nothing"; });
    host.Release(480 - 141, kBarY);
    Step([&] { EXPECT_EQ(header->pPopup, nullptr); });
    host.Press(480 - 140, kBarY);
    Step([&] { EXPECT_NE(host.ScreenPixel(470, kBarY), idle) << "the bar lights up"; });
    host.Release(480 - 140, kBarY);
    Step(
        [&]
        {
            // The menu opens on the release; the press alone only lights the bar.
            ASSERT_NE(header->pPopup, nullptr);
            EXPECT_TRUE(header->pPopup->GetShowState());
            header->CloseMenu();
            EXPECT_EQ(header->pPopup, nullptr);
            EXPECT_EQ(host.ScreenPixel(470, kBarY), idle) << "idle again after the release";
        });
    Run("IDF_FORM_Settings");
}

TEST_F(HeaderTest, ASlideCancelsThePress)
{
    UseBuiltPictures();
    Color idle;
    host.Step([&] { idle = host.ScreenPixel(470, kBarY); });
    host.Press(420, kBarY);
    // 430 is still inside the menu area, which starts at 340, so it is the movement itself that
    // cancels the press and not leaving the area.
    host.Move(430, kBarY);
    Step([&] { EXPECT_EQ(host.ScreenPixel(470, kBarY), idle) << "the first move restores the idle look"; });
    host.Release(430, kBarY);
    Step([&] { EXPECT_EQ(header->pPopup, nullptr); });
    Run("IDF_FORM_Settings");
}

TEST_F(HeaderTest, WithoutPicturesTheBarFallsBackToItsColours)
{
    LogCapture quiet;
    host.Press(470, kBarY);
    Step(
        [&]
        {
            EXPECT_EQ(header->pNormalBitmap, nullptr);
            EXPECT_EQ(header->plbl->GetBackgroundColor(), Color::COLOR_GREEN);
            // A point far from the press at 470, which shows that the colour changes over the
            // whole bar.
            EXPECT_EQ(host.ScreenPixel(5, 5), Color::COLOR_GREEN);
        });
    // The move cancels the press, so the bar goes from its pressed green back to its idle black.
    host.Move(300, kBarY);
    Step(
        [&]
        {
            EXPECT_EQ(header->plbl->GetBackgroundColor(), Color::COLOR_BLACK);
            EXPECT_EQ(host.ScreenPixel(5, 5), Color::COLOR_BLACK);
            // The idle colour comes first and the pressed one second. As the bar is idle now, the
            // blue must show at once, while the red waits for the next press.
            header->Set_BackGroungColor(Color::COLOR_BLUE, Color::COLOR_RED);
            EXPECT_EQ(header->plbl->GetBackgroundColor(), Color::COLOR_BLUE);
        });
    host.Release(300, kBarY);
    host.Press(470, kBarY);
    Step([&] { EXPECT_EQ(header->plbl->GetBackgroundColor(), Color::COLOR_RED); });
    host.Release(470, kBarY);
    Step(
        [&]
        {
            // A normal release restores the idle colour and opens the menu, just as it does with
            // pictures.
            EXPECT_EQ(header->plbl->GetBackgroundColor(), Color::COLOR_BLUE);
            EXPECT_NE(header->pPopup, nullptr) << "the menu works without pictures";
            header->CloseMenu();
        });
    Run("IDF_FORM_Settings");
}

// ---- the menu -------------------------------------------------------------------------------------

TEST_F(HeaderTest, MenuElsewhereHasNoList)
{
    UseBuiltPictures();
    Step(
        [&]
        {
            header->OpenMenu();
            ASSERT_NE(header->pPopup, nullptr);
            EXPECT_FALSE(header->pPopup->HasTitle());
            EXPECT_EQ(header->pPopup->GetSize(), Dimension(430, 279));
            EXPECT_EQ(MenuList(), nullptr);
            ASSERT_NE(MenuCancel(), nullptr);
            // With no list, Cancel sits at 134, right below the buttons, where the list starts on
            // the calculator screen.
            EXPECT_EQ(MenuCancel()->GetBounds(), Rectangle(77, 134, 250, 95));
            EXPECT_EQ(MenuCancel()->GetText(), "Cancel");
            EXPECT_EQ(MenuCancel()->GetActionId(), 104);
            Orvane::ButtonArray* buttons = MenuButtons();
            ASSERT_NE(buttons, nullptr);
            EXPECT_EQ(buttons->GetBounds(), Rectangle(0, 0, 430, 130));
            // Left edge, text and action id. Each button is 121 wide, so the first ends at 135 and
            // the next begins at 145.
            const std::tuple<int, const char*, int> expected[] = {
                {14, "About", 101}, {145, "Help", 102}, {275, "Exit", 103}};
            ASSERT_EQ(buttons->GetControlCount(), 3);
            for (int i = 0; i < 3; ++i)
            {
                auto* button = dynamic_cast<Button*>(buttons->GetControl(i));
                ASSERT_NE(button, nullptr);
                const auto& [x, text, id] = expected[i];
                EXPECT_EQ(button->GetBounds(), Rectangle(x, 0, 121, 121)) << text;
                EXPECT_EQ(button->GetText(), text);
                EXPECT_EQ(button->GetActionId(), id);
                EXPECT_EQ(button->GetTextColor(), Color::COLOR_WHITE);
            }
            header->CloseMenu();
        });
    Run("IDF_FORM_Settings");
}

TEST_F(HeaderTest, MenuOnTheCalculatorScreenListsTheCalculators)
{
    UseBuiltPictures();
    std::filesystem::path shot = test_folders::ProgramFolder() / "iHeader_menu.png";
    host.Tap(470, kBarY);
    Step(
        [&]
        {
            // The menu is left open at the end of this step, because the picture queued after it
            // has to show it.
            ASSERT_NE(header->pPopup, nullptr);
            EXPECT_EQ(header->pPopup->GetSize(), Dimension(430, 555));
            // The list runs from 134 to 404, so Cancel moves down to 420.
            EXPECT_EQ(MenuCancel()->GetBounds(), Rectangle(77, 420, 250, 95));
            List* list = MenuList();
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetBounds(), Rectangle(0, 134, 430, 270));
            ASSERT_EQ(list->GetItemCount(), 3);
            const std::pair<const char*, int> items[] = {
                {"Settings", 200}, {"Scientific Calculator", 201}, {"Graph Calculator", 204}};
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_EQ(list->GetItemText1At(i), items[i].first);
                EXPECT_EQ(list->GetItemIdAt(i), items[i].second);
            }
        });
    host.Shot(shot.string());
    Run("IDF_FORM1");
    // Only after Run, since the picture is taken while the application runs.
    shot_check::ExpectMatchesReference(shot);
}

TEST_F(HeaderTest, OpeningTheMenuTwiceLeavesOnePopup)
{
    UseBuiltPictures();
    Step(
        [&]
        {
            header->OpenMenu();
            header->OpenMenu();
            std::string dumped = host.DumpNow();
            // One open menu shows "About" once, so a second match in the dump would mean a second
            // popup.
            size_t first = dumped.find("\"text\":\"About\"");
            ASSERT_NE(first, std::string::npos);
            EXPECT_EQ(dumped.find("\"text\":\"About\"", first + 1), std::string::npos) << dumped;
            header->CloseMenu();
            // Closing a menu that is already closed must do no harm.
            header->CloseMenu();
            EXPECT_EQ(host.DumpNow().find("\"text\":\"About\""), std::string::npos);
        });
    Run("IDF_FORM1");
}

TEST_F(HeaderTest, CancelClosesTheMenu)
{
    UseBuiltPictures();
    host.Tap(470, kBarY);
    Step(
        [&]
        {
            ASSERT_NE(header->pPopup, nullptr);
            TapOn(*MenuCancel());
            // Queued after the tap, so it sees the menu as the tap left it.
            Last([&] { EXPECT_EQ(header->pPopup, nullptr); });
        });
    Run("IDF_FORM1");
    // A check that is never reached can't fail, so the test also makes sure that it ran.
    EXPECT_TRUE(lastRan) << "the last check ran";
}

TEST_F(HeaderTest, ExitAnsweredNoKeepsTheMenu)
{
    UseBuiltPictures();
    host.Tap(470, kBarY);
    Step(
        [&]
        {
            TapOn(*MenuButtons()->Get_Button(103));
            // The tap on Exit is only queued at this point, so the question box has to be looked
            // for in a later step.
            host.Step(
                [&]
                {
                    std::string dumped = host.DumpNow();
                    EXPECT_NE(dumped.find("\"title\":\"Close The Application\""), std::string::npos)
                        << dumped;
                    EXPECT_NE(dumped.find("\"text\":\"Are You Sure?\""), std::string::npos);
                    EXPECT_NE(dumped.find("\"style\":\"yesno\""), std::string::npos);
                    EXPECT_NE(dumped.find("\"timeout\":10000"), std::string::npos);
                });
            host.Answer(MSGBOX_RESULT_NO);
            host.Step(
                [&]
                {
                    ASSERT_NE(header->pPopup, nullptr);
                    EXPECT_TRUE(header->pPopup->GetShowState());
                    TapOn(*MenuButtons()->Get_Button(103));
                    // As long as the box's own time-out of 10000, so the second question ends
                    // without an answer.
                    host.Wait(10000);
                    Last([&] { EXPECT_NE(header->pPopup, nullptr) << "a time-out leaves it running"; });
                });
        });
    Run("IDF_FORM1");
    EXPECT_TRUE(lastRan) << "the last check ran";
}

TEST_F(HeaderTest, ExitAnsweredYesEndsTheApplication)
{
    UseBuiltPictures();
    bool ranAfterExit = false;
    host.Tap(470, kBarY);
    Step(
        [&]
        {
            TapOn(*MenuButtons()->Get_Button(103));
            host.Answer(MSGBOX_RESULT_YES);
            host.Wait(1000);
            // Queued behind the Yes answer and a wait, so it would set the flag if the application
            // were still running. No check from inside can prove the exit, hence the flag read
            // after Run.
            host.Step([&] { ranAfterExit = true; });
        });
    Run("IDF_FORM1");
    EXPECT_FALSE(ranAfterExit);
}

TEST_F(HeaderTest, MenuItemsCloseTheMenuAndAskTheApplication)
{
    UseBuiltPictures();
    std::vector<int> requests;
    // Collects the ids of the requests the header sends to the application, in order of arrival.
    TestApplication::UserEvents() = [&](RequestId id, Osp::Base::Collection::IList* pArgs)
    {
        EXPECT_EQ(pArgs, nullptr);
        requests.push_back(id);
    };
    host.Tap(470, kBarY);
    Step(
        [&]
        {
            List* list = MenuList();
            ASSERT_NE(list, nullptr);
            Point top = ScreenCentre(*list);
            // Half the height up from the centre is the list's top edge, and 45 pixels below that
            // lies the first item, Settings.
            host.Tap(top.x, top.y - list->GetHeight() / 2 + 45);
            host.Step(
                [&]
                {
                    EXPECT_EQ(header->pPopup, nullptr);
                    // The item's id is 200, but the request it sends is 1; the two sets of numbers
                    // are separate.
                    EXPECT_EQ(requests, std::vector<int>{1});
                    // A known item closes the menu, so it is opened again for each id. The ids are
                    // passed straight to the handler, which allows 999, an id the list doesn't
                    // have.
                    for (int itemId : {201, 204, 999})
                    {
                        header->OpenMenu();
                        header->OnItemStateChanged(*MenuList(), 0, itemId, ITEM_SELECTED);
                    }
                    EXPECT_NE(header->pPopup, nullptr) << "an unknown item leaves the menu open";
                    header->CloseMenu();
                });
        });
    Run("IDF_FORM1");
    // Items 201 and 204 send 8 and 12, and 999 sends nothing. Checking after Run also catches any
    // request that arrives late.
    EXPECT_EQ(requests, (std::vector<int>{1, 8, 12}));
}
