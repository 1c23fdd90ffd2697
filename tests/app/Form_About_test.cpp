#include "Form_About.h"
#include "WidgetTestSupport.h"

#include "ButtonArray.h"
#include "iHeader.h"

#include "../platform/TestApplication.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Hosts;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace
{

using widget_test::BuiltRes;
using widget_test::ScreenCentre;

class AboutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(BuiltRes() / "480x800" / "About.jpg"))
            << "build the resources first";
        std::filesystem::copy(BuiltRes(), roots.Res(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }

    // Runs the queued steps with two plain forms in the frame, the first one current.
    void Run()
    {
        TestApplication::Run(
            [this](TestApplication& app)
            {
                frame = app.GetAppFrame();
                for (Form*& form : {std::ref(calculator), std::ref(settings)})
                {
                    form = new Form;
                    form->Construct(FORM_STYLE_NORMAL);
                    frame->AddControl(*form);
                }
                calculator->SetName("IDF_FORM1");
                settings->SetName("IDF_FORM_Settings");
            });
        EXPECT_FALSE(host.Failed()) << host.GetError();
    }

    void Step(std::function<void()> step) { host.Step(std::move(step)); }

    // Queues the last check of a test, which the test then confirms has run.
    void Last(std::function<void()> step)
    {
        host.Step(
            [this, step]
            {
                step();
                lastRan = true;
            });
    }

    // Opens the about screen as the header menu does.
    Form_About* Open(Form* opener)
    {
        auto* about = new Form_About;
        EXPECT_TRUE(about->Initialize(opener));
        frame->AddControl(*about);
        frame->SetCurrentForm(*about);
        return about;
    }

    TempRoots roots;
    HeadlessHost host;
    bool lastRan = false;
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
            Color expected;
            about->pBitmap->GetPixel(Point(20, 300), expected);
            Color shown = host.ScreenPixel(20, 300);
            EXPECT_NEAR(shown.GetRed(), expected.GetRed(), 2);
            EXPECT_NEAR(shown.GetGreen(), expected.GetGreen(), 2);
            EXPECT_NEAR(shown.GetBlue(), expected.GetBlue(), 2);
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
    std::filesystem::remove(roots.Res() / "480x800" / "About.jpg");
    LogCapture quiet;
    Step(
        [&]
        {
            Form_About* about = Open(nullptr);
            EXPECT_EQ(about->pBitmap, nullptr);
            EXPECT_NE(host.DumpNow().find("\"picture\":\"\""), std::string::npos);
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
            host.Tap(470, 20);
            host.Step(
                [&]
                {
                    ASSERT_NE(header->pPopup, nullptr);
                    Orvane::ButtonArray* buttons = nullptr;
                    for (int i = 0; i < header->pPopup->GetControlCount() && !buttons; ++i)
                        buttons = dynamic_cast<Orvane::ButtonArray*>(header->pPopup->GetControl(i));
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
