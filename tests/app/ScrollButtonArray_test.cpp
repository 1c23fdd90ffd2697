/*
 * Drives the button strip on the headless host and checks where buttons land, how the empty-text
 * label comes and goes, which clicks reach a listener, how buttons are looked up and which
 * pictures they show. A test first queues its steps, taps and waits and then calls Run, which
 * builds the strip inside the application and plays the queue. The strip pointer is null until
 * that set-up has run, so test bodies touch the strip from inside queued steps. What the recorder
 * heard is compared after Run returns. The last test builds two strips on a form of its own and
 * compares screenshots with reference pictures.
 */
#include "ClickSound.h"
#include "ScrollButtonArray.h"

#include "../platform/TestApplication.h"
#include "ShotCheck.h"
#include "TestFolders.h"
#include "WidgetTestSupport.h"

#include <osp/Media.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace hosted_test_names;
using Orvane::ClickSound;
using Orvane::ScrollButtonArray;

namespace
{

// Top of the strip on the screen. Taps and pixel reads use screen coordinates and add this, while
// GetBounds gives positions within the strip.
constexpr int kStripY = 157;

// The order matters: with five buttons to a row, entry i sits in column i % 5 and row i / 5, and
// the click tests work out the expected id from the tapped place. Entry 14 (1017), for example, is
// the last button of the third row.
const std::vector<int> kScientific = {1000, 1001, 1002, 1008, 1009, 1003, 1004, 1005, 1010,
                                      1011, 1006, 1013, 1014, 1016, 1017, 1015, 1025, 1007,
                                      1018, 1019, 1020, 1021, 1022, 1023, 1024, 1026, 1012};
// The scientific ids without 1014, 1018, 1019 and 1026, in a different order, 23 in all.
const std::vector<int> kGraph = {1000, 1001, 1002, 1008, 1009, 1003, 1004, 1005, 1010, 1011, 1020, 1021,
                                 1022, 1023, 1024, 1006, 1013, 1016, 1017, 1015, 1025, 1007, 1012};

// Gives the positions in child order. A space follows every pair, the last one too, so expected
// strings must also end with a space.
std::string Positions(const ScrollButtonArray& strip)
{
    std::string text;
    for (int i = 0; i < strip.GetControlCount(); ++i)
    {
        Rectangle b = strip.GetControl(i)->GetBounds();
        text += "(" + std::to_string(b.x) + "," + std::to_string(b.y) + ") ";
    }
    return text;
}

// One click as the listener heard it: the id, the source button's id and the clicks sounded by then.
struct Heard
{
    // The id passed to the listener is kept apart from the source button's own id, so a test can
    // check that the two agree.
    int actionId;
    int sourceButton;
    // Counts the click being heard as well when its sound starts before forwarding, so the first
    // click gives 1 in that order and would give 0 in the reverse one.
    size_t soundsBefore;
    bool operator==(const Heard&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Heard;
// a failed comparison then prints readable clicks instead of raw bytes.
void PrintTo(const Heard& h, std::ostream* os)
{
    *os << "(" << h.actionId << " from button " << h.sourceButton << " after " << h.soundsBefore
        << " clicks)";
}

// Records the clicks the strip forwards.
class Recorder : public IActionEventListener
{
public:
    explicit Recorder(const HeadlessHost& host) : host_(host) {}
    void OnActionPerformed(const Control& source, int actionId) override
    {
        // A source that is not a button is recorded as -1, which matches none of the expected ids.
        auto* button = dynamic_cast<const Button*>(&source);
        heard.push_back({actionId, button ? button->GetActionId() : -1, host_.GetSoundPlays().size()});
    }
    std::vector<Heard> heard;

private:
    const HeadlessHost& host_;
};

// The special-operator strip at its place in a form: 480x243, no gaps, 96x81 buttons.
class StripTest : public ::testing::Test
{
protected:
    // The clip is written here so that the file exists before Run starts the application.
    StripTest() : recorder(host) { widget_test::WriteSilentClip(roots.Res() / "sounds" / "A2.mp3", 5); }

    // Call it once the steps and taps are queued. The strip is 480 wide, so exactly five 96-pixel
    // buttons fit a row, and its height of 243 shows three rows of 81.
    void Run()
    {
        TestApplication::Run(
            [this](TestApplication& app)
            {
                strip = widget_test::AddClickingWidget<ScrollButtonArray>(
                    app, Rectangle(0, kStripY, 480, 243), recorder, sound);
                strip->Set_Gap(0, 0);
                strip->Set_DefaultButtonSize(96, 81);
            });
        EXPECT_FALSE(host.Failed()) << host.GetError();
    }

    // Empties the strip first, so a second call replaces the buttons instead of adding to them.
    void Fill(const std::vector<int>& ids)
    {
        strip->RemoveAllControls();
        for (int id : ids)
            strip->Add_Button(id, "", "");
    }
    void Step(std::function<void()> step) { host.Step(std::move(step)); }
    // Takes the first control of the dump, which holds as long as the strip is the first control
    // on the form. It reads the state at the moment of the call, so use it inside a step.
    nlohmann::json StripDump() const { return nlohmann::json::parse(host.DumpNow())["controls"][0]; }

    TempRoots roots;
    HeadlessHost host;
    // Declared after host, because it keeps a reference to it and members are constructed in
    // declaration order.
    Recorder recorder;
    ClickSound sound;
    // Set by Run's set-up callback; null before that.
    ScrollButtonArray* strip = nullptr;
};

// One automatic placement: panel width, button size and gaps, and where the buttons land.
struct PlacementCase
{
    int panelWidth;
    int buttonWidth, buttonHeight;
    int gapCols, gapRows;
    int count;
    // In the format of Positions, including the space at the end.
    const char* positions;
};

} // namespace

// ---- automatic placement ------------------------------------------------------------------------

TEST_F(StripTest, TheScientificSetFillsRowsOfFive)
{
    Step(
        [this]
        {
            Fill(kScientific);
            // The assertion leaves the step when the count is wrong, so the loop below does not
            // ask for children that are not there.
            ASSERT_EQ(strip->GetControlCount(), 27);
            for (int i = 0; i < 27; ++i)
                EXPECT_EQ(strip->GetControl(i)->GetBounds(), Rectangle((i % 5) * 96, (i / 5) * 81, 96, 81))
                    << "button " << i << " (" << kScientific[i] << ")";
            EXPECT_EQ(strip->Get_Button(kScientific[5])->GetPosition(), Point(0, 81)) << "the sixth wraps";
        });
    Run();
}

TEST_F(StripTest, PlacementFollowsSizeGapsAndWidth)
{
    // With width 479 the fifth button would end at 384 + 96 = 480 and wraps; with width 192 the
    // second ends exactly at 192 and stays. In the gap case the first button ends at 100, the test
    // is 100 + 10 + 100 <= 480, and a second gap puts the next at 120. After the fourth, 460 + 10
    // + 100 = 570 is too wide, so the fifth goes to x 0 and y 50 + 5 = 55.
    const PlacementCase cases[] = {
        // the operator strip
        {480, 96, 81, 0, 0, 6, "(0,0) (96,0) (192,0) (288,0) (384,0) (0,81) "},
        // a right edge one pixel past the width wraps; one ending on it does not
        {479, 96, 81, 0, 0, 6, "(0,0) (96,0) (192,0) (288,0) (0,81) (96,81) "},
        {192, 96, 81, 0, 0, 3, "(0,0) (96,0) (0,81) "},
        // buttons wider than the panel each take a row
        {50, 96, 81, 0, 0, 3, "(0,0) (0,81) (0,162) "},
        // gaps: the column gap before the wrap test and again after it, the row gap between rows
        {480, 100, 50, 10, 5, 6, "(0,0) (120,0) (240,0) (360,0) (0,55) (120,55) "},
    };
    Step(
        [&]
        {
            for (const PlacementCase& c : cases)
            {
                // Emptying the strip sends placement back to the top left, so no case depends on
                // the one before. Width, button size and gaps are in force before the first button
                // is added.
                strip->RemoveAllControls();
                strip->SetSize(c.panelWidth, 243);
                strip->Set_DefaultButtonSize(c.buttonWidth, c.buttonHeight);
                strip->Set_Gap(c.gapCols, c.gapRows);
                for (int i = 0; i < c.count; ++i)
                    strip->Add_Button(1000 + i, "", "");
                EXPECT_EQ(Positions(*strip), c.positions)
                    << "width " << c.panelWidth << ", buttons " << c.buttonWidth << "x" << c.buttonHeight
                    << ", gaps " << c.gapCols << "," << c.gapRows;
            }
        });
    Run();
}

TEST_F(StripTest, RefillingStartsAgainAtTheTopLeft)
{
    Step(
        [this]
        {
            Fill(kScientific);
            Fill(kGraph);
            EXPECT_EQ(strip->GetControlCount(), 23);
            EXPECT_EQ(strip->GetControl(0)->GetBounds(), Rectangle(0, 0, 96, 81));
            // Entry 22 is in column 2 of row 4: 2 * 96 = 192 and 4 * 81 = 324.
            EXPECT_EQ(strip->GetControl(22)->GetBounds(), Rectangle(192, 324, 96, 81));
            EXPECT_EQ(StripDump()["buttons"], nlohmann::json(kGraph));
            strip->RemoveAllControls();
            EXPECT_EQ(StripDump()["buttons"], nlohmann::json::array());
            strip->Add_Button(1015, "", "pi");
            EXPECT_EQ(strip->GetControl(0)->GetBounds(), Rectangle(0, 0, 96, 81));
        });
    Run();
}

TEST_F(StripTest, ARectangleButtonGoesWhereItIsPutAndTheNextFollowsIt)
{
    Step(
        [this]
        {
            strip->Add_Button(Rectangle(100, 20, 50, 40), 7, "seven", "7");
            strip->Add_Button(8, "", "");
            EXPECT_EQ(strip->Get_Button(7)->GetText(), "seven");
            // Automatic placement goes on from the right edge of the placed button, 100 + 50 =
            // 150, and keeps its y of 20, but uses the default size rather than the 50x40 before
            // it.
            EXPECT_EQ(strip->Get_Button(8)->GetBounds(), Rectangle(150, 20, 96, 81));
        });
    Run();
}

// ---- empty text ---------------------------------------------------------------------------------

TEST_F(StripTest, EmptyTextShowsOnceAndGoesWithTheNextButton)
{
    Step(
        [this]
        {
            strip->Show_EmptyText("No operators");
            // While a label is showing, a second call neither adds another nor changes its text.
            strip->Show_EmptyText("Other text");
            ASSERT_EQ(strip->GetControlCount(), 1);
            auto* label = dynamic_cast<Label*>(strip->GetControl(0));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->GetText(), "No operators");
            EXPECT_EQ(label->GetBounds(), Rectangle(0, 0, 480, 243));
            EXPECT_EQ(label->GetTextSize(), 30);
            EXPECT_EQ(label->GetTextStyle(), LABEL_TEXT_STYLE_ITALIC);
            EXPECT_EQ(label->GetTextHorizontalAlignment(), ALIGNMENT_CENTER);
            EXPECT_EQ(label->GetTextVerticalAlignment(), ALIGNMENT_MIDDLE);
            EXPECT_EQ(StripDump()["empty_text"], "No operators");

            strip->Add_Button(1000, "", "");
            // Still one child: the button has taken the label's place, and it starts at the top
            // left as if the label had never taken up room.
            ASSERT_EQ(strip->GetControlCount(), 1);
            EXPECT_EQ(strip->GetControl(0)->GetBounds(), Rectangle(0, 0, 96, 81));
            EXPECT_FALSE(StripDump().contains("empty_text"));
            EXPECT_EQ(strip->Get_ButtonIndex_From_ClickedEventID(1000), 0);
        });
    Run();
}

TEST_F(StripTest, EmptyTextComesBackAfterRemovingAll)
{
    Step(
        [this]
        {
            strip->Show_EmptyText("Empty");
            // Removing all controls also ends the label's shown state; otherwise the next
            // Show_EmptyText would be ignored like a repeated call.
            strip->RemoveAllControls();
            EXPECT_EQ(strip->GetControlCount(), 0);
            strip->Show_EmptyText("Empty again");
            ASSERT_EQ(strip->GetControlCount(), 1);
            EXPECT_EQ(StripDump()["empty_text"], "Empty again");
            strip->Add_Button(Rectangle(0, 0, 96, 81), 1001, "", "");
            EXPECT_EQ(strip->GetControlCount(), 1) << "the rectangle variant removes the label too";
        });
    Run();
}

// ---- clicks -------------------------------------------------------------------------------------

TEST_F(StripTest, ClicksAreForwardedFromTheButtonAfterTheClick)
{
    Step([this] { Fill(kScientific); });
    // The three taps hit the middle of the first button, the button below it, and the strip's
    // bottom right pixel. That last one is column 479 / 96 = 4 and row 242 / 81 = 2, so entry 14,
    // which is 1017.
    host.Tap(48, kStripY + 40);
    host.Tap(48, kStripY + 81 + 40);
    host.Tap(479, kStripY + 242);
    Run();
    const std::vector<Heard> expected = {{1000, 1000, 1}, {1003, 1003, 2}, {1017, 1017, 3}};
    EXPECT_EQ(recorder.heard, expected);
}

TEST_F(StripTest, ScrolledRowsTakeTheirOwnTaps)
{
    Step(
        [this]
        {
            Fill(kScientific);
            // Scrolls by three whole rows, so row 3 is at the top of the strip. The taps then land
            // on row 3, column 0 (entry 15) and row 4, column 1 (entry 21).
            strip->SetScrollPosition(81 * 3);
        });
    host.Tap(48, kStripY + 40);
    host.Tap(48 + 96, kStripY + 81 + 40);
    Run();
    ASSERT_EQ(recorder.heard.size(), 2u);
    EXPECT_EQ(recorder.heard[0].actionId, kScientific[15]);
    EXPECT_EQ(recorder.heard[1].actionId, kScientific[21]);
}

TEST_F(StripTest, WithoutASoundClicksAreStillForwarded)
{
    Step(
        [this]
        {
            strip->Set_ClickSound(nullptr);
            Fill(kGraph);
        });
    host.Tap(48, kStripY + 40);
    Run();
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(recorder.heard[0].actionId, 1000);
    EXPECT_TRUE(host.GetSoundPlays().empty());
}

// ---- finding buttons and pictures ---------------------------------------------------------------

TEST_F(StripTest, ButtonsAreFoundByIdAndName)
{
    Step(
        [this]
        {
            strip->Add_Button(1015, "", "pi");
            strip->Add_Button(1025, "", "e");
            EXPECT_EQ(strip->Get_Button(1025), strip->Get_Button(String("e")));
            EXPECT_EQ(strip->Get_Button(999), nullptr);
            EXPECT_EQ(strip->Get_Button(String("none")), nullptr);
            EXPECT_EQ(strip->Get_ButtonIndex_From_ClickedEventID(1025), 1);
            // An unknown id gives 0, the same index as the first button's, so a miss shows in the
            // null from Get_Button and not in this value.
            EXPECT_EQ(strip->Get_ButtonIndex_From_ClickedEventID(999), 0);
        });
    Run();
}

TEST_F(StripTest, PicturesAreSetFromFilesAndBadPathsChangeNothing)
{
    std::filesystem::create_directories(roots.Res() / "faces");
    for (const auto& [name, color] :
         {std::pair{"red", Color(255, 0, 0)}, std::pair{"blue", Color(0, 0, 255)}})
    {
        Canvas canvas;
        canvas.Construct(Rectangle(0, 0, 96, 81));
        canvas.FillRectangle(color, Rectangle(0, 0, 96, 81));
        ASSERT_EQ(
            Osp::Media::WritePng(canvas, (roots.Res() / "faces" / (std::string(name) + ".png")).string()),
            E_SUCCESS);
    }
    Step(
        [this]
        {
            Fill(kScientific);
            // The first path is the picture at rest and the second the one while pressed, as the
            // two pixel checks below show.
            strip->Set_Bitmap(1000, "/Res/faces/red.png", "/Res/faces/blue.png", nullptr, true);
            // Neither path is usable, one file being absent and the other path climbing out of
            // /Res, so the red and blue pictures must stay. The call after it names an id that no
            // button has and must do nothing.
            strip->Set_Bitmap(1000, "/Res/faces/missing.png", "/Res/../faces/blue.png", nullptr, true);
            strip->Set_Bitmap(999, "/Res/faces/blue.png", "/Res/faces/blue.png", nullptr, true);
        });
    host.Wait(50);
    Step([this] { EXPECT_EQ(host.ScreenPixel(48, kStripY + 40), Color(255, 0, 0)); });
    // The press is held until after the second pixel check, because the blue picture shows only
    // while the button is down.
    host.Press(48, kStripY + 40);
    host.Wait(50);
    Step([this] { EXPECT_EQ(host.ScreenPixel(48, kStripY + 40), Color(0, 0, 255)); });
    host.Release(48, kStripY + 40);
    Run();
}

// ---- screenshot ---------------------------------------------------------------------------------

// ScrollButtonArray_faces.png and ScrollButtonArray_faces_end.png, written beside the test program and
// compared with their references: a
// full-screen strip of the build's faces 1000 to 1054 in order, at the top and scrolled to the end,
// with 1000 held down and INV lit; and ScrollButtonArray_scientific.png, the scientific strip in place.
using StripScreenshot = widget_test::BuiltPicturesTest;

TEST_F(StripScreenshot, FacesOneThousandToTenFiftyFour)
{
    if (!BuiltHas("Images/SpecialOperators/1054_Focused.png"))
        GTEST_SKIP() << "no built faces (build the resources target)";
    // Both pointers are filled in by the form builder passed to RunOnBlackForm. The steps queued
    // before it capture them by reference and so see the strips once they run.
    ScrollButtonArray* all = nullptr;
    ScrollButtonArray* scientific = nullptr;
    auto fill = [](ScrollButtonArray& strip, const std::vector<int>& ids)
    {
        for (int id : ids)
        {
            // The button has to exist before its pictures are set, since Set_Bitmap looks it up by
            // id and ignores an unknown one.
            strip.Add_Button(id, "", "");
            String stem = String("/Res/Images/SpecialOperators/") + String(std::to_string(id).c_str());
            // These two ids get the same picture at rest and pressed, so pressing them does not
            // change their face.
            bool toggle = id == 1020 || id == 1021;
            strip.Set_Bitmap(id, stem + ".png", stem + (toggle ? ".png" : "_Focused.png"), nullptr, false);
        }
    };
    ShotWhileHeld(Osp::Graphics::Point(48, 40), "ScrollButtonArray_faces.png");
    // Far past the end on purpose: 55 faces make 11 rows of 81, or 891 pixels, in a strip 800
    // high, and the picture expects the scroll to stop at the end of the content.
    host.Step([&] { all->SetScrollPosition(10000); });
    host.Shot(ShotPath("ScrollButtonArray_faces_end.png").string());
    host.Step(
        [&]
        {
            // The full-screen strip covers the place of the scientific one, so it is hidden before
            // the third screenshot.
            all->SetShowState(false);
            scientific->SetShowState(true);
        });
    host.Shot(ShotPath("ScrollButtonArray_scientific.png").string());
    RunOnBlackForm(
        [&](Form& form)
        {
            scientific = new ScrollButtonArray;
            scientific->Create(Rectangle(0, kStripY, 480, 243), nullptr);
            form.AddControl(*scientific);
            scientific->Set_DefaultButtonSize(96, 81);
            fill(*scientific, kScientific);
            scientific->SetShowState(false);
            all = new ScrollButtonArray;
            all->Create(Rectangle(0, 0, 480, 800), nullptr);
            form.AddControl(*all);
            all->Set_DefaultButtonSize(96, 81);
            std::vector<int> ids;
            for (int id = 1000; id <= 1054; ++id)
                ids.push_back(id);
            fill(*all, ids);
            // Runs after fill, which would otherwise put the plain picture back; it gives 1020 its
            // focused face at rest, so the button looks lit without being pressed.
            all->Set_Bitmap(1020, "/Res/Images/SpecialOperators/1020_Focused.png", "", nullptr, false);
        });
    // The comparison waits until the run is over, because the queued steps write the screenshots
    // while the application runs.
    for (const char* name : {"ScrollButtonArray_faces.png", "ScrollButtonArray_faces_end.png",
                             "ScrollButtonArray_scientific.png"})
        shot_check::ExpectMatchesReference(ShotPath(name));
}
