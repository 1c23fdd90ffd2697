/*
 * Opens the help screen from the header's menu in the hosted test application and checks its web
 * control, its Close button and the return to the calculator. Apart from the last test, which
 * initializes a form directly, each test queues its steps through OpenHelpThen and then calls Run,
 * which builds the frame, the calculator form and the header before the steps need them. Checks
 * that lie behind a tap are nested in further steps, so a chain can stop early; lastRan shows that
 * its end was reached.
 */
#include "Form_Help.h"
#include "WidgetTestSupport.h"

#include "ButtonArray.h"
#include "iHeader.h"

#include "LogCapture.h"
#include "ShotCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace hosted_test_names;

namespace
{

using widget_test::ScreenCentre;

// Gives null when the form has no control of that name or when it is not a Button, hence the
// assertion on it in the first test.
Button* CloseButton(const Form_Help& help)
{
    return dynamic_cast<Button*>(help.GetControl("Close"));
}

class HelpTest : public widget_test::HostedWidgetTest
{
protected:
    void SetUp() override { UseBuiltResources("480x800/Help"); }

    // Runs the queued steps with the calculator screen and its header in the frame.
    void Run()
    {
        RunHosted(
            [this](TestApplication& app)
            {
                frame = app.GetAppFrame();
                calculator = new Form;
                calculator->Construct(FORM_STYLE_NORMAL);
                calculator->SetName("IDF_FORM1");
                frame->AddControl(*calculator);
                header = new iHeader;
                header->Create(43, "Tallix - Scientific");
                calculator->AddControl(*header);
            });
    }

    // Opens the menu and chooses Help, then runs the check on the screen shown.
    void OpenHelpThen(std::function<void(Form_Help&)> check)
    {
        // The position is fixed because header is still null when a test makes this call ahead of
        // Run.
        host.Tap(470, 20);
        Step(
            [this, check]
            {
                Orvane::ButtonArray* buttons = widget_test::HeaderMenuButtons(*header);
                ASSERT_NE(buttons, nullptr);
                Point help = ScreenCentre(*buttons->Get_Button(102));
                host.Tap(help.x, help.y);
                // Queued from inside the running step, so the tap on the menu row is handled
                // before the current form is looked at.
                host.Step(
                    [this, check]
                    {
                        auto* shown = dynamic_cast<Form_Help*>(frame->GetCurrentForm());
                        ASSERT_NE(shown, nullptr);
                        EXPECT_EQ(header->pPopup, nullptr) << "the menu gives way to the screen";
                        check(*shown);
                    });
            });
    }

    // Null until Run's callback fills them; steps therefore capture this and read the pointers
    // when they run, not when they are queued.
    Frame* frame = nullptr;
    Form* calculator = nullptr;
    iHeader* header = nullptr;
};

} // namespace

TEST_F(HelpTest, ShowsTheHelpPageWithACloseButton)
{
    std::filesystem::path shot = test_folders::ProgramFolder() / "Form_Help.png";
    // Capturing shot by reference works because Run executes the whole queue before the test body
    // ends.
    OpenHelpThen(
        [&](Form_Help& help)
        {
            EXPECT_EQ(help.GetName(), "IDF_FORM_HELP");
            ASSERT_NE(help.pWeb, nullptr);
            EXPECT_EQ(help.pWeb->GetBounds(), Rectangle(0, 0, 480, 800));
            EXPECT_EQ(help.pWeb->GetUrl(), "/Res/480x800/Help/Tallix-Help_v1.1.0.htm");
            EXPECT_FALSE(help.pWeb->HasLoadError());
            EXPECT_EQ(help.pWeb->GetTitle(), "Tallix Help");
            Button* close = CloseButton(help);
            ASSERT_NE(close, nullptr);
            // 416 + 64 = 480, so the button sits flush with the right edge of the page.
            EXPECT_EQ(close->GetBounds(), Rectangle(416, 0, 64, 56));
            EXPECT_EQ(close->GetText(), "");
            EXPECT_EQ(close->GetActionId(), 100);
            // The picture is queued ahead of the closing tap, so it shows the help screen; it is
            // compared only after Run.
            host.Shot(shot.string());
            host.Step(
                [&]
                {
                    Point at = ScreenCentre(*CloseButton(help));
                    host.Tap(at.x, at.y);
                    Last(
                        [&]
                        {
                            EXPECT_EQ(frame->GetCurrentForm(), calculator);
                            EXPECT_EQ(frame->GetControlCount(), 1);
                        });
                });
        });
    Run();
    EXPECT_TRUE(lastRan) << "the last check ran";
    shot_check::ExpectMatchesReference(shot);
}

TEST_F(HelpTest, EachOpeningIsANewScreen)
{
    OpenHelpThen(
        [&](Form_Help& help)
        {
            help.pWeb->ScrollTo(600);
            // Without a position above 0 here, the later check for 0 on the new screen would prove
            // nothing.
            EXPECT_GT(help.pWeb->GetScrollPosition(), 0);
            help.OnActionPerformed(*CloseButton(help), 100);
            OpenHelpThen(
                [&](Form_Help& again)
                {
                    EXPECT_EQ(again.pWeb->GetScrollPosition(), 0) << "nothing is carried over";
                    EXPECT_EQ(frame->GetControlCount(), 2) << "the first help screen went";
                    // 7 is not the button's action id, which is 100; the same call with 100 below
                    // does close the form.
                    again.OnActionPerformed(*CloseButton(again), 7);
                    EXPECT_EQ(frame->GetCurrentForm(), &again) << "other actions are ignored";
                    again.OnActionPerformed(*CloseButton(again), 100);
                    Last([&] { EXPECT_EQ(frame->GetCurrentForm(), calculator); });
                });
        });
    Run();
    EXPECT_TRUE(lastRan) << "the last check ran";
}

TEST_F(HelpTest, AMissingPageIsShownAsSuchAndCloseStillWorks)
{
    // Both files go before Run starts, so the form is built without its page and without the
    // button's picture.
    std::filesystem::remove(roots.Res() / "480x800" / "Help" / "Tallix-Help_v1.1.0.htm");
    std::filesystem::remove(roots.Res() / "480x800" / "Help" / "Button_FormHelp_Close.png");
    LogCapture quiet;
    OpenHelpThen(
        [&](Form_Help& help)
        {
            EXPECT_TRUE(help.pWeb->HasLoadError());
            Point at = ScreenCentre(*CloseButton(help));
            host.Tap(at.x, at.y);
            Last([&] { EXPECT_EQ(frame->GetCurrentForm(), calculator); });
        });
    Run();
    EXPECT_TRUE(lastRan) << "the last check ran";
}

TEST_F(HelpTest, AMissingResourceRefusesTheForm)
{
    // Initialize is called directly, without Run, since the form's layout file alone decides the
    // result.
    std::filesystem::remove(roots.Res() / "480x800" / "forms" / "IDF_FORM_HELP.json");
    LogCapture quiet;
    Form_Help help;
    EXPECT_FALSE(help.Initialize());
}
