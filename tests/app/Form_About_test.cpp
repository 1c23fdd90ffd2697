/*
 * Drives the about screen in a hosted application: opening it over another form, drawing its
 * picture, closing it by tap or by action, and coping with a missing picture, opener or layout.
 * Tests that need the running application queue their steps first and then call Run, which puts
 * two plain forms in the frame and lets the steps work on them. A step queued inside another one
 * sees the effect of the input sent before it. The check given to Last ends such a chain, and
 * lastRan proves after Run that the chain got that far.
 */
#include "Form_About.h"
#include "WidgetTestSupport.h"

#include "ButtonArray.h"
#include "iHeader.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

using namespace hosted_test_names;

namespace
{

using widget_test::ScreenCentre;

class AboutTest : public widget_test::HostedWidgetTest
{
protected:
    void SetUp() override { UseBuiltResources("480x800/About.jpg"); }

    // Runs the queued steps with two plain forms in the frame, the first one current.
    void Run()
    {
        RunHosted(
            [this](TestApplication& app)
            {
                frame = app.GetAppFrame();
                calculator = AddForm(app);
                settings = AddForm(app);
                calculator->SetName("IDF_FORM1");
                settings->SetName("IDF_FORM_Settings");
            });
    }

    // Opens the about screen as the header menu does.
    Form_About* Open(Form* opener)
    {
        // Initialize builds the form before it joins the frame and becomes current, so the steps
        // can use its controls at once.
        auto* about = new Form_About;
        EXPECT_TRUE(about->Initialize(opener));
        frame->AddControl(*about);
        frame->SetCurrentForm(*about);
        return about;
    }

    // These stay null until Run has started the application, so only the queued steps may use
    // them.
    Frame* frame = nullptr;
    Form* calculator = nullptr;
    Form* settings = nullptr;
};

} // namespace

TEST_F(AboutTest, ShowsThePictureUnderItsCloseButton)
{
    Step(
        [&]
        {
            Form_About* about = Open(calculator);
            EXPECT_EQ(about->GetName(), "IDF_FORM_About");
            EXPECT_EQ(about->pFormToShowOnClose, calculator);
            ASSERT_NE(about->pbtn_Close, nullptr);
            EXPECT_EQ(about->pbtn_Close->GetBounds(), Rectangle(144, 696, 190, 80));
            EXPECT_EQ(about->pbtn_Close->GetText(), "Close");
            EXPECT_EQ(about->pbtn_Close->GetActionId(), 100);
            ASSERT_NE(about->pBitmap, nullptr);
            EXPECT_NE(host.DumpNow().find("\"picture\":\"/Res/480x800/About.jpg\""), std::string::npos);
            // The same point is read from the bitmap and from the screen, so the picture has to
            // lie at the screen's origin. Each channel may be off by 2.
            Color expected;
            about->pBitmap->GetPixel(Point(20, 300), expected);
            Color shown = host.ScreenPixel(20, 300);
            EXPECT_NEAR(shown.GetRed(), expected.GetRed(), 2);
            EXPECT_NEAR(shown.GetGreen(), expected.GetGreen(), 2);
            EXPECT_NEAR(shown.GetBlue(), expected.GetBlue(), 2);
            // The sender is the close button itself, but 55 is not its action id 100, so the form
            // has to go by the id.
            about->OnActionPerformed(*about->pbtn_Close, 55);
            EXPECT_EQ(frame->GetCurrentForm(), about) << "other actions are ignored";
        });
    Run();
}

TEST_F(AboutTest, CloseReturnsToTheOpener)
{
    Step(
        [&]
        {
            // Makes the calculator the form shown last, while the opener is settings. Coming back
            // to settings then proves that the opener decides, not the form shown before.
            frame->SetCurrentForm(*settings);
            frame->SetCurrentForm(*calculator);
            Form_About* about = Open(settings);
            Point close = ScreenCentre(*about->pbtn_Close);
            host.Tap(close.x, close.y);
            Last(
                [&]
                {
                    EXPECT_EQ(frame->GetCurrentForm(), settings);
                    EXPECT_EQ(frame->GetControlCount(), 2) << "the about screen is removed";
                });
        });
    Run();
    EXPECT_TRUE(lastRan) << "the last check ran";
}

TEST_F(AboutTest, WorksWithoutItsPictureOrOpener)
{
    // The picture has to go before Run, because the form loads it while it is being opened.
    std::filesystem::remove(roots.Res() / "480x800" / "About.jpg");
    LogCapture quiet;
    Step(
        [&]
        {
            Form_About* about = Open(nullptr);
            EXPECT_EQ(about->pBitmap, nullptr);
            EXPECT_NE(host.DumpNow().find("\"picture\":\"\""), std::string::npos);
            // With no opener to return to, closing has to end on the calculator, which was current
            // before.
            about->OnActionPerformed(*about->pbtn_Close, 100);
            Last(
                [&]
                {
                    EXPECT_EQ(frame->GetControlCount(), 2);
                    EXPECT_EQ(frame->GetCurrentForm(), calculator);
                });
        });
    Run();
    EXPECT_TRUE(lastRan) << "the last check ran";
}

TEST_F(AboutTest, AMissingResourceRefusesTheForm)
{
    std::filesystem::remove(roots.Res() / "480x800" / "forms" / "IDF_FORM_About.json");
    LogCapture quiet;
    // This form never joins a frame, so no application is run; only the result of Initialize
    // matters.
    Form_About about;
    EXPECT_FALSE(about.Initialize(nullptr));
}

// The header's About item opens the screen over the screen it sits on and Close comes back to it.
TEST_F(AboutTest, OpenedFromTheSettingsHeaderReturnsToSettings)
{
    iHeader* header = nullptr;
    Step(
        [&]
        {
            frame->SetCurrentForm(*settings);
            header = new iHeader;
            header->Create(43, "Settings");
            settings->AddControl(*header);
            // Taps the right end of the header, which opens its menu. The next step is nested so
            // that the menu is there when its buttons are looked up.
            host.Tap(470, 20);
            host.Step(
                [&]
                {
                    Orvane::ButtonArray* buttons = widget_test::HeaderMenuButtons(*header);
                    ASSERT_NE(buttons, nullptr);
                    Point about = ScreenCentre(*buttons->Get_Button(101));
                    host.Tap(about.x, about.y);
                    host.Step(
                        [&]
                        {
                            auto* shown = dynamic_cast<Form_About*>(frame->GetCurrentForm());
                            ASSERT_NE(shown, nullptr);
                            EXPECT_EQ(shown->pFormToShowOnClose, settings);
                            EXPECT_EQ(header->pPopup, nullptr) << "the menu gives way to the screen";
                            Point close = ScreenCentre(*shown->pbtn_Close);
                            host.Tap(close.x, close.y);
                            Last([&] { EXPECT_EQ(frame->GetCurrentForm(), settings); });
                        });
                });
        });
    Run();
    EXPECT_TRUE(lastRan) << "the last check ran";
}
