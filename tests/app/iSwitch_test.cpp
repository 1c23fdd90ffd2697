/*
 * Runs the iSwitch control on a form in a hosted app and checks its state, its events, its tap
 * areas and the pixels it draws. Apart from the segment count test, which only constructs
 * switches, a test first queues its steps and taps and calls Run at the end; Run then builds the
 * form and the switch and plays the queue. Events reach ListeningForm, which stores them for later
 * steps to compare. Positions in the tests are relative to the switch, and TapAt adds kSwitchY to
 * get screen positions.
 */
#include "WidgetTestSupport.h"
#include "iSwitch.h"

#include "DumpQuery.h"

#include <osp/System.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace hosted_test_names;
using namespace Osp::Base::Collection;

namespace
{

using widget_test::BuiltRes;

constexpr int kSwitchY = 100;

// One RD_SwitchIndexChanged event as the form received it.
struct SwitchEvent
{
    std::string name;
    // The Integer arguments from ARG_INDEX on, in order: new index, new ID, previous index,
    // previous ID, as in {0, 50, 1, 51}.
    std::vector<int> numbers;
};

// A form that keeps the switch events it receives.
class ListeningForm : public Form
{
public:
    // The handler takes over pArgs: it copies what the tests need into plain strings and ints,
    // then destroys the elements and the list. The copy has to come first, as RemoveAll(true)
    // deletes what name and number point to. Lists of other requests are freed without being
    // recorded.
    void OnUserEventReceivedN(RequestId requestId, IList* pArgs) override
    {
        if (requestId == iSwitch::RD_SwitchIndexChanged && pArgs)
        {
            SwitchEvent event;
            if (const auto* name = dynamic_cast<const String*>(pArgs->GetAt(iSwitch::ARG_NAME)))
                event.name = name->ToUtf8();
            for (int i = iSwitch::ARG_INDEX; i < pArgs->GetCount(); ++i)
                if (const auto* number = dynamic_cast<const Integer*>(pArgs->GetAt(i)))
                    event.numbers.push_back(number->ToInt());
            events.push_back(event);
        }
        if (pArgs)
        {
            pArgs->RemoveAll(true);
            delete pArgs;
        }
    }
    std::vector<SwitchEvent> events;
};

class SwitchTest : public widget_test::HostedWidgetTest
{
protected:
    SwitchTest()
    {
        // The pictures are copied in the constructor, before the test body runs, so a test can
        // still delete them ahead of Run. This form of copy throws on failure.
        std::filesystem::copy(BuiltRes() / "480x800" / "iSwitch", roots.Res() / "480x800" / "iSwitch",
                              std::filesystem::copy_options::recursive);
    }

    // Runs the queued steps with one switch of these segments on a form, at y kSwitchY.
    void Run(std::vector<std::string> texts, std::vector<int> ids, int idOn)
    {
        // Create gets bare pointers and the segment count comes from texts alone, so ids must have
        // an entry for each text. The startup lambda fills form, sw and createResult for the
        // steps.
        RunHosted(
            [this, texts, ids, idOn](TestApplication& app)
            {
                form = new ListeningForm;
                form->Construct(FORM_STYLE_NORMAL);
                app.GetAppFrame()->AddControl(*form);
                std::vector<String> captions;
                for (const std::string& text : texts)
                    captions.push_back(String(text.c_str()));
                sw = new iSwitch(static_cast<int>(texts.size()));
                createResult =
                    sw->Create(Point(0, kSwitchY), "Angle Unit", captions.data(), ids.data(), idOn, form);
                form->AddControl(*sw);
            });
        // The expectations sit inside the steps, so without this check a run that stopped early
        // could pass with some of them untried.
        EXPECT_TRUE(lastRan) << "the steps did not all run";
    }
    // A tap at a point of the switch.
    void TapAt(int x, int y) { host.Tap(x, kSwitchY + y); }
    // found points into the local dump, hence the copy on return. Without an iSwitch in the dump
    // the result is a null value; looking up a key in it gives null, so a comparison fails instead
    // of crashing.
    nlohmann::json SwitchDump() const
    {
        nlohmann::json dump = nlohmann::json::parse(host.DumpNow());
        const nlohmann::json* found = dump_query::Find(dump["controls"], dump_query::OfType("iSwitch"));
        return found ? *found : nlohmann::json();
    }

    // Both pointers are null until Run has started the app, so tests use them only inside steps.
    ListeningForm* form = nullptr;
    iSwitch* sw = nullptr;
    result createResult = E_FAILURE;
};

} // namespace

// ---- building -----------------------------------------------------------------------------------

TEST_F(SwitchTest, CreateGivesA480By130PanelWithTheSegmentOfTheIdOn)
{
    Step(
        [&]
        {
            EXPECT_EQ(createResult, E_SUCCESS);
            EXPECT_EQ(sw->GetBounds(), Rectangle(0, kSwitchY, 480, 130));
            EXPECT_EQ(sw->GetName(), "Angle Unit");
            EXPECT_EQ(sw->Get_Index_OfOnSwitch(), 1);
            EXPECT_EQ(sw->Get_ID_OfOnSwitch(), 7);
            // Segments are 117 wide and end at x 474: three of them start at 474 - 3 * 117 = 123,
            // and the last at 123 + 2 * 117 = 357.
            EXPECT_EQ(sw->Get_SegmentX(0), 123);
            EXPECT_EQ(sw->Get_SegmentX(2), 357);
            nlohmann::json dump = SwitchDump();
            EXPECT_EQ(dump["segments"], nlohmann::json({"DEG", "RAD", "GRAD"}));
            EXPECT_EQ(dump["ids"], nlohmann::json({5, 7, 9}));
            EXPECT_EQ(dump["on"], 1);
            EXPECT_EQ(dump["enabled"], true);
        });
    // The segment turned on by Create does not count as a change, so no event is sent.
    Last([&] { EXPECT_TRUE(form->events.empty()); });
    Run({"DEG", "RAD", "GRAD"}, {5, 7, 9}, 7);
}

TEST_F(SwitchTest, AnIdOnThatNoSegmentHasLeavesNoneOn)
{
    Last(
        [&]
        {
            EXPECT_EQ(sw->Get_Index_OfOnSwitch(), -1);
            EXPECT_EQ(sw->Get_ID_OfOnSwitch(), -1);
            EXPECT_EQ(SwitchDump()["on"], -1);
            sw->Set_ID_OfOnSwitch(42);
            EXPECT_EQ(sw->Get_Index_OfOnSwitch(), -1);
            sw->Set_Index_OfOnSwitch(2);
            sw->Set_Index_OfOnSwitch(-1);
            EXPECT_EQ(sw->Get_Index_OfOnSwitch(), -1);
        });
    Step([&] { EXPECT_TRUE(form->events.empty()) << "unknown IDs and indices send nothing"; });
    Run({"ON", "OFF"}, {0, 1}, 3);
}

TEST_F(SwitchTest, SegmentCountsOutsideTwoToFourAreKeptInside)
{
    // The constructor alone limits the count, so no app or Create is needed: 1 becomes 2 and 9
    // becomes 4.
    EXPECT_EQ(iSwitch(1).NoOfButtons, 2);
    EXPECT_EQ(iSwitch(3).NoOfButtons, 3);
    EXPECT_EQ(iSwitch(9).NoOfButtons, 4);
}

// ---- pictures -----------------------------------------------------------------------------------

TEST_F(SwitchTest, EachSegmentUsesItsPlaceAndStatePicture)
{
    Last(
        [&]
        {
            ASSERT_NE(sw->pBitmap_Left_Normal, nullptr);
            EXPECT_EQ(sw->GetBitmapN(0), sw->pBitmap_Left_Normal);
            EXPECT_EQ(sw->GetBitmapN(1), sw->pBitmap_Middle_Pressed);
            EXPECT_EQ(sw->GetBitmapN(2), sw->pBitmap_Middle_Normal);
            EXPECT_EQ(sw->GetBitmapN(3), sw->pBitmap_Right_Normal);
            EXPECT_EQ(sw->GetBitmapN(4), nullptr);
            EXPECT_EQ(sw->GetBitmapN(-1), nullptr);
            EXPECT_EQ(sw->pBitmap_Left_Normal->GetWidth(), 117);
            EXPECT_EQ(sw->pBitmap_Left_Normal->GetHeight(), 80);
        });
    Run({"A", "B", "C", "D"}, {0, 1, 2, 3}, 1);
}

TEST_F(SwitchTest, MissingPicturesLeaveTheSwitchWorking)
{
    std::filesystem::remove_all(roots.Res() / "480x800" / "iSwitch");
    // x 300 lies in segment 0 of two, so the tap moves the choice from index 1 to 0 and sends its
    // event even without pictures.
    TapAt(300, 85);
    Last(
        [&]
        {
            EXPECT_EQ(sw->GetBitmapN(0), nullptr);
            EXPECT_EQ(sw->Get_Index_OfOnSwitch(), 0);
            ASSERT_EQ(form->events.size(), 1u);
        });
    Run({"ON", "OFF"}, {0, 1}, 1);
}

// ---- taps ---------------------------------------------------------------------------------------

TEST_F(SwitchTest, TapsSelectTheSegmentUnderThemWithinTheBand)
{
    // x, y within the switch, and the index a tap there selects (-1: none).
    const struct
    {
        // Two segments cover x 240 to 356 and 357 to 473, and the band takes y 45 to 125, ends
        // included. The cases probe both sides of these edges.
        int x, y, index;
    } cases[] = {
        {240, 85, 0}, {356, 85, 0},  {357, 85, 1}, {473, 85, 1},  {474, 85, -1},  {100, 85, -1},
        {5, 85, -1},  {300, 44, -1}, {300, 45, 0}, {300, 125, 0}, {300, 126, -1},
    };
    for (const auto& c : cases)
    {
        // From index 1, a hit on segment 0 shows as a change. A hit on segment 1 leaves the index
        // at 1 just as a miss does, so there the event count tells them apart.
        Step([&] { sw->Set_Index_OfOnSwitch(1); });
        // Setting the index sends an event of its own, so the list is emptied between that and the
        // tap.
        Step([&] { form->events.clear(); });
        TapAt(c.x, c.y);
        // c is captured by copy because the step runs inside Run, when the loop is over and its
        // variable is gone.
        Step(
            [&, c]
            {
                std::string where = "tap at " + std::to_string(c.x) + "," + std::to_string(c.y);
                EXPECT_EQ(sw->Get_Index_OfOnSwitch(), c.index < 0 ? 1 : c.index) << where;
                EXPECT_EQ(form->events.size(), c.index < 0 ? 0u : 1u) << where;
            });
    }
    Last([] {});
    Run({"ON", "OFF"}, {0, 1}, 1);
}

TEST_F(SwitchTest, FourSegmentsStartAtSix)
{
    const struct
    {
        int x, index;
    } cases[] = {{5, -1}, {6, 0}, {122, 0}, {123, 1}, {240, 2}, {357, 3}, {473, 3}, {474, -1}};
    for (const auto& c : cases)
    {
        Step([&] { sw->Set_Index_OfOnSwitch(3); });
        TapAt(c.x, 85);
        Step([&, c] { EXPECT_EQ(sw->Get_Index_OfOnSwitch(), c.index < 0 ? 3 : c.index) << "x " << c.x; });
    }
    Last([] {});
    Run({"A", "B", "C", "D"}, {0, 1, 2, 3}, 3);
}

TEST_F(SwitchTest, ATapThatSlidesSelectsNothingAndTheNextCleanTapWorks)
{
    // The finger moves 10 pixels but stays inside segment 0 and the band, so it is the movement
    // that cancels the tap, not the place of release.
    Step([&] { host.Press(260, kSwitchY + 85); });
    Step([&] { host.Move(270, kSwitchY + 85); });
    Step([&] { host.Release(270, kSwitchY + 85); });
    Step(
        [&]
        {
            EXPECT_EQ(sw->Get_Index_OfOnSwitch(), 1);
            EXPECT_TRUE(form->events.empty());
        });
    TapAt(260, 85);
    Last([&] { EXPECT_EQ(sw->Get_Index_OfOnSwitch(), 0); });
    Run({"ON", "OFF"}, {0, 1}, 1);
}

TEST_F(SwitchTest, ATapPlaysTheTouchSoundUnlessThePhoneIsSilent)
{
    size_t before = 0;
    Step([&] { before = host.GetSoundPlays().size(); });
    TapAt(260, 85);
    Step(
        [&]
        {
            EXPECT_EQ(host.GetSoundPlays().size(), before + 1);
            Osp::System::SettingInfo::SetSilentMode(true);
        });
    TapAt(400, 85);
    Last(
        [&]
        {
            EXPECT_EQ(host.GetSoundPlays().size(), before + 1);
            EXPECT_EQ(sw->Get_Index_OfOnSwitch(), 1);
            // The setting is static and not part of the fixture, so it is put back for later
            // tests.
            Osp::System::SettingInfo::SetSilentMode(false);
        });
    Run({"ON", "OFF"}, {0, 1}, 1);
}

// ---- events -------------------------------------------------------------------------------------

TEST_F(SwitchTest, AChangeTellsTheListenerTheNameAndTheNewAndPreviousIndexAndId)
{
    TapAt(300, 85);
    Step(
        [&]
        {
            ASSERT_EQ(form->events.size(), 1u);
            EXPECT_EQ(form->events[0].name, "Angle Unit");
            EXPECT_EQ(form->events[0].numbers, (std::vector<int>{0, 50, 1, 51}));
            sw->Set_ID_OfOnSwitch(51);
            // Index 1 is on already, yet the call sends a third event, with equal new and previous
            // values.
            sw->Set_Index_OfOnSwitch(1);
        });
    Last(
        [&]
        {
            ASSERT_EQ(form->events.size(), 3u);
            EXPECT_EQ(form->events[1].numbers, (std::vector<int>{1, 51, 0, 50}));
            EXPECT_EQ(form->events[2].numbers, (std::vector<int>{1, 51, 1, 51})) << "the same segment again";
        });
    Run({"ON", "OFF"}, {50, 51}, 51);
}

TEST_F(SwitchTest, FromNoneOnThePreviousIndexAndIdAreMinusOne)
{
    Step([&] { sw->Set_Index_OfOnSwitch(0); });
    Last(
        [&]
        {
            ASSERT_EQ(form->events.size(), 1u);
            EXPECT_EQ(form->events[0].numbers, (std::vector<int>{0, 50, -1, -1}));
        });
    Run({"ON", "OFF"}, {50, 51}, 99);
}

// ---- enabling -----------------------------------------------------------------------------------

TEST_F(SwitchTest, ADisabledSwitchIsGreyAndDeafUntilEnabledAgain)
{
    // A pixel of the frame left of the segments, and one of the title's text colour.
    const Point frame(3, kSwitchY + 120);
    Color enabledFrame;
    // There is no screen before Run, so the colour is read in a step, ahead of the one that
    // disables the switch.
    Step([&] { enabledFrame = host.ScreenPixel(frame.x, frame.y); });
    Step([&] { sw->Set_Enable(false); });
    TapAt(300, 85);
    Step(
        [&]
        {
            EXPECT_EQ(host.ScreenPixel(frame.x, frame.y), Color(100, 100, 100));
            EXPECT_EQ(sw->Get_Index_OfOnSwitch(), 1);
            EXPECT_TRUE(form->events.empty());
            EXPECT_EQ(SwitchDump()["enabled"], false);
            sw->Set_Enable(true);
        });
    TapAt(300, 85);
    Last(
        [&]
        {
            EXPECT_EQ(host.ScreenPixel(frame.x, frame.y), enabledFrame);
            EXPECT_EQ(enabledFrame, Color(173, 186, 192));
            EXPECT_EQ(sw->Get_Index_OfOnSwitch(), 0);
            EXPECT_EQ(SwitchDump()["enabled"], true);
        });
    Run({"ON", "OFF"}, {0, 1}, 1);
}

TEST_F(SwitchTest, CaptionsAreWhiteWhenOnBlackWhenOffAndGreyWhenDisabled)
{
    // The darkest and the lightest pixel of a segment's caption area.
    auto extremes = [this](int index, int& darkest, int& lightest)
    {
        darkest = 255;
        lightest = 0;
        int x0 = sw->Get_SegmentX(index);
        // The scan stays 20 pixels inside the segment: columns 20 to 96 of 117, and rows 65 to 104
        // of the band that starts at 45.
        for (int y = kSwitchY + 65; y < kSwitchY + 105; ++y)
            for (int x = x0 + 20; x < x0 + 97; ++x)
            {
                Color c = host.ScreenPixel(x, y);
                int level = (c.GetRed() + c.GetGreen() + c.GetBlue()) / 3;
                darkest = std::min(darkest, level);
                lightest = std::max(lightest, level);
            }
    };
    Last(
        [&]
        {
            int dark = 0;
            int light = 0;
            extremes(0, dark, light);
            EXPECT_GT(light, 240) << "white caption on the on segment";
            extremes(1, dark, light);
            EXPECT_LT(dark, 30) << "black caption on the off segment";
            sw->Set_Enable(false);
            extremes(1, dark, light);
            EXPECT_GT(dark, 100) << "grey caption on a disabled switch";
        });
    Run({"ON", "OFF"}, {0, 1}, 0);
}

// ---- legibility ---------------------------------------------------------------------------------

namespace
{

// Relative luminance as WCAG defines it, 0 for black and 1 for white. The channels are made linear
// before they are weighted.
double Luminance(const Color& c)
{
    auto channel = [](int v)
    {
        double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.GetRed()) + 0.7152 * channel(c.GetGreen()) + 0.0722 * channel(c.GetBlue());
}

// WCAG contrast ratio, the same in either order: 1 for equal luminances, 1.05 / 0.05 = 21 for
// black on white. The added 0.05 keeps the divisor above zero.
double Contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace

TEST_F(SwitchTest, EverySegmentPictureGivesItsCaptionColourContrast)
{
    // Large text (30 pixels) needs a contrast of 3 or more with every row of its picture's middle.
    Last(
        [&]
        {
            const struct
            {
                const char* what;
                Bitmap* picture;
                Color caption;
            } cases[] = {
                {"left off", sw->pBitmap_Left_Normal, Color(0, 0, 0)},
                {"middle off", sw->pBitmap_Middle_Normal, Color(0, 0, 0)},
                {"right off", sw->pBitmap_Right_Normal, Color(0, 0, 0)},
                {"left on", sw->pBitmap_Left_Pressed, Color(255, 255, 255)},
                {"middle on", sw->pBitmap_Middle_Pressed, Color(255, 255, 255)},
                {"right on", sw->pBitmap_Right_Pressed, Color(255, 255, 255)},
            };
            for (const auto& c : cases)
            {
                ASSERT_NE(c.picture, nullptr) << c.what;
                for (int y = 20; y < 60; ++y)
                {
                    Color pixel;
                    c.picture->GetPixel(Point(58, y), pixel);
                    // With black text a ratio of 3 needs a pixel luminance of at least 0.10 (0.15
                    // / 0.05), with white text at most 0.30 (1.05 / 0.35).
                    EXPECT_GE(Contrast(Luminance(pixel), Luminance(c.caption)), 3.0)
                        << c.what << " at row " << y;
                }
            }
        });
    Run({"A", "B", "C"}, {0, 1, 2}, 0);
}
