/*
 * Checks ImagePanel, iMenu and iRadioButton by what they paint, where they lie and which actions
 * they send. A hosted test first queues its steps, touches and waits, then hands Run a function
 * that builds the widget. Run starts the application, which builds first and then works through
 * the queue in order. Widget pointers are therefore declared null, captured by reference and
 * filled in by that function. What one step changes on screen is read in a later step, since
 * painting comes between them.
 */
#include "ImagePanel.h"
#include "WidgetTestSupport.h"
#include "iMenu.h"
#include "iRadioButton.h"

#include "LogCapture.h"

#include <osp/Media.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

using namespace hosted_test_names;

namespace
{

const Color FORM_COLOR(0, 0, 255);
const Color PICTURE_COLOR(255, 0, 0);

// Records the actions the radio button's parts report.
class ActionRecorder : public IActionEventListener
{
public:
    void OnActionPerformed(const Control&, int actionId) override { actions.push_back(actionId); }
    std::vector<int> actions;
};

// One form on the headless host, in the given colour, with the built pictures on request.
class KitPanelsTest : public widget_test::HostedWidgetTest
{
protected:
    void UseBuiltPictures() { UseBuiltResources("Images/MovingPanel.png"); }

    // Writes a picture of one colour to the virtual path under /Home/.
    void WritePicture(const char* virtualPath, int width, int height, const Color& color)
    {
        // Four bytes a pixel, pushed in the order red, green, blue, alpha whatever the format's
        // name suggests, so 200 by 100 pixels give 80,000 bytes. Alpha is 255 throughout, which
        // lets a screen pixel be compared with the plain colour.
        std::vector<byte> rgba;
        for (int i = 0; i < width * height; ++i)
            rgba.insert(rgba.end(), {color.GetRed(), color.GetGreen(), color.GetBlue(), 255});
        Bitmap bitmap;
        ASSERT_EQ(bitmap.Construct(rgba.data(), Dimension(width, height), BITMAP_PIXEL_FORMAT_ARGB8888),
                  E_SUCCESS);
        Osp::Media::Image image;
        image.Construct();
        ASSERT_EQ(image.EncodeToFile(bitmap, Osp::Media::IMG_FORMAT_PNG, virtualPath, true), E_SUCCESS);
    }

    void Run(std::function<void(Form&)> build)
    {
        // Queued behind the steps of the test, so lastRan turns true only when the application got
        // through them. Without it a run that stopped early would pass with its checks never made.
        Last([] {});
        RunHosted(
            [this, build](TestApplication& app)
            {
                form = AddForm(app, true);
                form->SetBackgroundColor(FORM_COLOR);
                build(*form);
            });
        EXPECT_TRUE(lastRan) << "the steps ran to the end";
    }

    LogCapture quiet;
    Form* form = nullptr;
};

} // namespace

// ---- image panel ----------------------------------------------------------------------------------

TEST_F(KitPanelsTest, ImagePanelShowsAndClearsItsPicture)
{
    WritePicture("/Home/red.png", 200, 100, PICTURE_COLOR);
    ImagePanel* panel = nullptr;
    Step(
        [&]
        {
            // The panel covers x 0 to 199 and y 200 to 299, so (50, 250) is inside it.
            EXPECT_NE(host.ScreenPixel(50, 250), FORM_COLOR) << "a panel without a picture clears its area";
            EXPECT_EQ(panel->SetImage("/Home/red.png"), E_SUCCESS);
            EXPECT_NE(panel->pBitmap, nullptr);
            EXPECT_EQ(panel->pImage, nullptr) << "the decoder goes right after decoding";
        });
    Step(
        [&]
        {
            EXPECT_EQ(host.ScreenPixel(50, 250), PICTURE_COLOR);
            EXPECT_NE(host.DumpNow().find("\"image\":\"/Home/red.png\""), std::string::npos);
            // The bitmap goes at once, but the pixel changes only with the next painting, hence
            // the separate step below.
            panel->RemoveImage();
            EXPECT_EQ(panel->pBitmap, nullptr);
        });
    Step(
        [&]
        {
            EXPECT_NE(host.ScreenPixel(50, 250), PICTURE_COLOR) << "cleared";
            EXPECT_NE(host.ScreenPixel(50, 250), FORM_COLOR);
            EXPECT_NE(host.DumpNow().find("\"image\":\"\""), std::string::npos);
        });
    Run(
        [&](Form& f)
        {
            panel = new ImagePanel;
            panel->Construct(Rectangle(0, 200, 200, 100));
            f.AddControl(*panel);
        });
}

TEST_F(KitPanelsTest, ImagePanelKeepsNothingOfAnUnreadablePicture)
{
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the panel tries to decode it. The real folder behind /Home/ is roots.Data() / "Home".
    std::ofstream(roots.Data() / "Home" / "broken.png") << "not a picture";
    WritePicture("/Home/red.png", 200, 100, PICTURE_COLOR);
    ImagePanel* panel = nullptr;
    Step(
        [&]
        {
            // Three ways to fail: no file, a file that isn't a picture, and a path that climbs out
            // of /Home/, which is refused for the path itself and not reported as missing.
            struct Case
            {
                const char* path;
                result expected;
            };
            for (const Case& c :
                 {Case{"/Home/missing.png", E_FILE_NOT_FOUND}, Case{"/Home/broken.png", E_INVALID_FORMAT},
                  Case{"/Home/../red.png", E_ILLEGAL_ACCESS}})
            {
                // Loading a good picture before each case gives the null check below its meaning:
                // the bitmap was there and the failing call dropped it.
                ASSERT_EQ(panel->SetImage("/Home/red.png"), E_SUCCESS);
                EXPECT_EQ(panel->SetImage(c.path), c.expected) << c.path;
                EXPECT_EQ(panel->pBitmap, nullptr) << "the previous picture is gone too: " << c.path;
            }
        });
    Step([&] { EXPECT_NE(host.ScreenPixel(50, 250), PICTURE_COLOR); });
    Run(
        [&](Form& f)
        {
            panel = new ImagePanel;
            panel->Construct(Rectangle(0, 200, 200, 100));
            f.AddControl(*panel);
        });
}

TEST_F(KitPanelsTest, APanelPartlyAboveItsContainerPaintsOnlyItsStrip)
{
    WritePicture("/Home/red.png", 480, 300, PICTURE_COLOR);
    ImagePanel* panel = nullptr;
    Step([&] { panel->SetImage("/Home/red.png"); });
    Step(
        [&]
        {
            // At y -100 the strip (0, 280, 480, 10) lies at screen rows 180 to 189.
            EXPECT_EQ(host.ScreenPixel(240, 185), PICTURE_COLOR);
            // Screen row 100 is row 200 of the panel: inside its bounds but outside the strip, so
            // the form shows through although the picture is 300 rows high.
            EXPECT_EQ(host.ScreenPixel(240, 100), FORM_COLOR);
            panel->SetPosition(0, -300);
            panel->RequestRedraw();
        });
    Step([&] { EXPECT_EQ(host.ScreenPixel(240, 5), FORM_COLOR) << "wholly above: nothing"; });
    Run(
        [&](Form& f)
        {
            panel = new ImagePanel;
            panel->Construct(Rectangle(0, -100, 480, 300));
            f.AddControl(*panel);
        });
}

// ---- sliding menu ---------------------------------------------------------------------------------

TEST_F(KitPanelsTest, TheMenuOpensAndItsPanelSlidesInBy35Pixels)
{
    UseBuiltPictures();
    iMenu* menu = nullptr;
    result created = E_FAILURE;
    Step(
        [&]
        {
            ASSERT_EQ(created, E_SUCCESS);
            EXPECT_EQ(menu->GetBounds(), Rectangle(0, 0, 480, 438));
            EXPECT_EQ(menu->Parent, form);
            EXPECT_NE(menu->pBitmap, nullptr);
            EXPECT_NE(menu->pBitmapFull, nullptr);
            EXPECT_EQ(menu->pBitmapMove, nullptr);
            // The panel starts exactly its own height above the menu, so it would be out of sight
            // even if it were shown.
            EXPECT_EQ(menu->MovingPanel.GetBounds(), Rectangle(0, -300, 480, 300));
            EXPECT_FALSE(menu->MovingPanel.GetShowState());
            EXPECT_NE(menu->MovingPanel.pBitmap, nullptr);
            EXPECT_EQ(menu->Y, -300);
            EXPECT_EQ(host.ScreenPixel(240, 100), FORM_COLOR) << "only the 38-pixel bar is painted";
        });
    // Press and Release are queued apart so that the step between them sees the menu grown to 800
    // rows and the timer started by the press alone.
    host.Press(240, 20);
    Step(
        [&]
        {
            EXPECT_EQ(menu->GetBounds(), Rectangle(0, 0, 480, 800));
            EXPECT_TRUE(menu->MovingPanel.GetShowState());
            EXPECT_TRUE(menu->T->IsRunning()) << "the press starts the slide";
        });
    host.Release(240, 20);
    std::vector<int> seen;
    // 300 pixels at 35 a tick take nine ticks: eight reach -20, and the ninth would overshoot to
    // 15 but is held at 0. The three extra ticks show that the panel stays there.
    for (int step = 0; step < 12; ++step)
    {
        host.Wait(iMenu::SLIDE_INTERVAL_MS);
        Step([&] { seen.push_back(menu->MovingPanel.GetY()); });
    }
    Last(
        [&]
        {
            EXPECT_EQ(seen, (std::vector<int>{-265, -230, -195, -160, -125, -90, -55, -20, 0, 0, 0, 0}));
            EXPECT_EQ(menu->Y, 0);
            EXPECT_FALSE(menu->T->IsRunning()) << "the slide stops at the top";
            Rectangle onScreen = GetScreenBoundsOf(menu->MovingPanel);
            EXPECT_EQ(onScreen, Rectangle(0, 0, 480, 300));
            EXPECT_NE(host.DumpNow().find("\"image\":\"/Res/Images/MovingPanel.png\""), std::string::npos);
        });
    Run(
        [&](Form& f)
        {
            menu = new iMenu;
            // CreateAndAdd also puts the menu on the form, so f.AddControl isn't called as it is
            // for the other widgets.
            created = menu->CreateAndAdd(&f);
        });
}

TEST_F(KitPanelsTest, TheMenuWorksWithoutItsPictures)
{
    iMenu* menu = nullptr;
    result created = E_FAILURE;
    host.Tap(240, 20);
    // The slide needs nine ticks, so this wait has to stay longer than nine times
    // SLIDE_INTERVAL_MS.
    host.Wait(500);
    Last(
        [&]
        {
            EXPECT_EQ(created, E_SUCCESS);
            EXPECT_EQ(menu->pBitmap, nullptr);
            EXPECT_EQ(menu->MovingPanel.pBitmap, nullptr);
            EXPECT_EQ(menu->MovingPanel.GetY(), 0);
            iMenu orphan;
            EXPECT_EQ(orphan.CreateAndAdd(nullptr), E_INVALID_ARG);
        });
    Run(
        [&](Form& f)
        {
            menu = new iMenu;
            created = menu->CreateAndAdd(&f);
        });
}

// ---- radio button ---------------------------------------------------------------------------------

TEST_F(KitPanelsTest, TheRadioButtonsPartsReportTheirOwnActions)
{
    ActionRecorder recorder;
    iRadioButton* radio = nullptr;
    iRadioButton* silent = nullptr;
    result created = E_FAILURE;
    Step(
        [&]
        {
            ASSERT_EQ(created, E_SUCCESS);
            // The width is the mark's 60 plus the 200 given for the text: 260.
            EXPECT_EQ(radio->GetBounds(), Rectangle(20, 100, 260, 60));
            ASSERT_NE(radio->pRadio_Part, nullptr);
            ASSERT_NE(radio->pButton_Part, nullptr);
            // Part positions count from the radio button's own corner; on screen this part starts
            // at (20, 100).
            EXPECT_EQ(radio->pRadio_Part->GetBounds(), Rectangle(0, 0, 60, 60));
            EXPECT_EQ(radio->pRadio_Part->GetText(), "");
            EXPECT_EQ(radio->pButton_Part->GetBounds(), Rectangle(60, 0, 200, 60));
            EXPECT_EQ(radio->pButton_Part->GetText(), "Degrees");
            EXPECT_EQ(radio->GetControl(0), radio->pButton_Part) << "the button part is added first";
            EXPECT_EQ(GetScreenBoundsOf(*radio->pRadio_Part), Rectangle(20, 100, 60, 60));
        });
    // The middles of the two parts of each button, in screen pixels.
    for (Point at : {Point(50, 130), Point(180, 130), Point(50, 330), Point(180, 330)})
        host.Tap(at.x, at.y);
    // Four taps but three actions: the mark of the second button was given id 0 and reports
    // nothing, while its text part still sends 22.
    Last([&] { EXPECT_EQ(recorder.actions, (std::vector<int>{11, 12, 22})); });
    Run(
        [&](Form& f)
        {
            radio = new iRadioButton;
            created =
                radio->Create(Rectangle(20, 100, 60, 60), 200, "Degrees", iRadioButton::MARK_STYLE_CIRCLE);
            f.AddControl(*radio);
            radio->Add_ActionListener_And_ActionID(recorder, 11, 12);
            silent = new iRadioButton;
            silent->Create(Rectangle(20, 300, 60, 60), 200, "Radians", iRadioButton::MARK_STYLE_BOX);
            f.AddControl(*silent);
            silent->Add_ActionListener_And_ActionID(recorder, 0, 22);
        });
}

TEST_F(KitPanelsTest, ARadioButtonThatCannotBeMadeHasNoParts)
{
    ActionRecorder recorder;
    iRadioButton radio;
    // The text width of -5 is what makes this fail; the mark's rectangle is the usual 60 by 60.
    EXPECT_EQ(radio.Create(Rectangle(0, 0, 60, 60), -5, "Bad", iRadioButton::MARK_STYLE_RIGHT),
              E_INVALID_ARG);
    EXPECT_EQ(radio.pButton_Part, nullptr);
    EXPECT_EQ(radio.pRadio_Part, nullptr);
    // With both parts null there is nothing to attach the listener to, and the call must simply
    // return.
    radio.Add_ActionListener_And_ActionID(recorder, 1, 2);
}
