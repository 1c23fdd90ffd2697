// Tracing on the graph paper, the option menu's commands, the value query and the list of points.
#include "GraphPaperFixture.h"
#include "GraphTracingControl.h"

#include <string>
#include <vector>

using namespace tallix_test;
using Osp::Hosts::HeadlessHost;

namespace
{

using GraphTracingTest = graph_rows::GraphPaperFixture;
using graph_rows::FindNamed;
using graph_rows::FindText;
using graph_rows::PanelLines;

// With y = x and the centre of the 480 by 800 paper at the origin, tracing opens on pixel (240,
// 400), where x and y are both 0. One side-key step moves one column, and the row follows from the
// curve.
TEST_F(GraphTracingTest, IdentityTracedFromTheCentreOneStepAtATime)
{
    Screen start, stepped;
    // The screens are declared outside the lambda because the host, the driver and the form are
    // handed only to it. The lambda drives the application and stores snapshots, and the checks
    // then read them after RunPaper has returned.
    RunPaper({"x"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
             {
                 Choose(host, run, "Trace", "Y1");
                 run.Look(start);
                 run.Do([&host] { host.Key(Osp::Ui::KEY_SIDE_UP); });
                 run.Look(stepped);
             });
    EXPECT_EQ(start.dump["tracing"],
              nlohmann::json::parse(R"({"equation":0,"pointer":[240,400],"angle":0})"));
    EXPECT_EQ(PanelLines(start), (std::vector<std::string>{"1 Pixel = 0.0125 Unit", "x = 0", "y = 0"}));
    // One step right adds 0.0125 to x, so y is also 0.0125, which is one pixel. Screen rows grow
    // downwards, so the row goes from 400 to 399.
    EXPECT_EQ(stepped.dump["tracing"]["pointer"], nlohmann::json::parse("[241,399]"));
    EXPECT_EQ(PanelLines(stepped),
              (std::vector<std::string>{"1 Pixel = 0.0125 Unit", "x = 0.0125", "y = 0.0125"}));
    EXPECT_FALSE(FindNamed(stepped.dump["controls"], "IDC_BUTTON_ZoomIn"))
        << "zoom buttons hide while tracing";
}

// The side-down key steps left, and the root has no value at x = -0.0125. The pointer must
// therefore stay on the last column with a point instead of moving to an undefined one.
TEST_F(GraphTracingTest, SquareRootCannotStepLeftOfTheOrigin)
{
    Screen s;
    RunPaper({"x sqrt"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
             {
                 Choose(host, run, "Trace", "Y1");
                 // nearest to the centre: the origin itself
                 run.Do([&host] { host.Key(Osp::Ui::KEY_SIDE_DOWN); });
                 run.Look(s);
             });
    EXPECT_EQ(s.dump["tracing"]["pointer"], nlohmann::json::parse("[240,400]"));
}

// The curves y = x and y = 1 meet at x = 1. The whole panel is compared line by line, so an extra
// mark beside the heading or the values would fail the test.
TEST_F(GraphTracingTest, CrossingCurvesAreReportedWithoutAStarWhenTheyAgree)
{
    Screen s;
    RunPaper({"x", "1"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*& paper)
             {
                 Choose(host, run, "Trace", "Y1");
                 // At 0.0125 units a pixel, 80 columns are exactly 1 unit, which puts the pointer
                 // on the crossing: column 240 + 80 = 320 and row 400 - 80 = 320. One call
                 // replaces 80 key presses.
                 run.Do([&paper] { EXPECT_TRUE(paper->Move_TracingControl_InCartesian(80, true)); });
                 run.Look(s);
             });
    EXPECT_EQ(s.dump["tracing"]["pointer"], nlohmann::json::parse("[320,320]"));
    EXPECT_EQ(PanelLines(s), (std::vector<std::string>{"1 Pixel = 0.0125 Unit",
                                                       "Y2 and Y1 are intersected at", "x = 1", "y = 1"}));
}

// For r = 1 the curve is a circle of 80 pixels radius, so angle 0 lies at (240 + 80, 400). In
// polar mode the keys change the angle in whole degrees and the pixel is derived from it, which is
// why the tracing state carries both.
TEST_F(GraphTracingTest, PolarTracingStartsAtZeroDegreesAndRepeatsWhileHeld)
{
    Screen start, held, released, told;
    RunPaper({"1"}, Form_Graph_Paper::CoordinateSystem_Polar,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
             {
                 Choose(host, run, "Trace", "r1");
                 run.Look(start);
                 run.Do(
                     [&host]
                     {
                         host.KeyDown(Osp::Ui::KEY_SIDE_DOWN);
                         // The first 800 ms are the long press, before which nothing repeats. The
                         // next 100 ms leave room for about four repeats 25 ms apart.
                         host.Wait(800 + 25 * 4);
                     });
                 // This snapshot has to come before the key is released, because the release
                 // itself adds a step and would hide how far the repeat went.
                 run.Look(held);
                 run.Do([&host] { host.KeyUp(Osp::Ui::KEY_SIDE_DOWN); });
                 run.Look(released);
                 // a finger lifted from the pointer is told to use the side keys
                 run.Tap(330, 470);
                 run.Look(told);
                 run.Wait(3000);
             });
    EXPECT_EQ(start.dump["tracing"],
              nlohmann::json::parse(R"({"equation":0,"pointer":[320,400],"angle":0})"));
    EXPECT_EQ(PanelLines(start),
              (std::vector<std::string>{"1 Pixel = 0.0125 Unit", "x = 1", "y = 0", "\u03b8 = 0", "r = 1"}));
    // Stepping down from 0 wraps to 359, so the range 354 to 357 means three to six steps. The
    // slack absorbs where the timer ticks fall. The range also stays clear of 0, so the check on
    // the release can subtract 1 without a wrap.
    int angle = held.dump["tracing"]["angle"].get<int>();
    EXPECT_GE(angle, 354);
    EXPECT_LE(angle, 357);
    EXPECT_EQ(released.dump["tracing"]["angle"].get<int>(), angle - 1) << "the release steps once more";
    EXPECT_EQ(told.Message(), "use SideUp or SideDown keys to move the pointer.");
}

// Holding the key has three phases: no movement until the long press, slow single-pixel steps for
// half a second, then fast steps at a rate that would cross all 480 columns in two seconds. The
// column is sampled at the end of each phase and once more after the edge must have been reached.
TEST_F(GraphTracingTest, AHeldSideKeySpeedsUpAfterHalfASecondAndCrossesThePaperInTwo)
{
    std::vector<int> columns;
    RunPaper({"x"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*& paper)
             {
                 Choose(host, run, "Trace", "Y1");
                 // the repeat starts with the long press at 800 ms; then its first, fast and last half
                 // seconds
                 run.Do([&host] { host.KeyDown(Osp::Ui::KEY_SIDE_DOWN); });
                 // The waits add up, so the samples fall at 800, 1300, 1800 and 3300 ms after the
                 // key goes down. The key stays down throughout, since a release would end the
                 // repeat and add a step of its own.
                 for (long long wait : {800, 500, 500, 1500})
                 {
                     run.Wait(wait);
                     run.Check([&paper, &columns] { columns.push_back(paper->pGTC->GetX()); });
                 }
                 run.Do([&host] { host.KeyUp(Osp::Ui::KEY_SIDE_DOWN); });
             });
    // This must be an assertion that stops the test, because the lines below index all four
    // samples.
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[0], 240);
    // a pixel a step for half a second, then the first fast step
    EXPECT_GE(columns[0] - columns[1], 19);
    // A step every 25 ms gives 20 pixels in the slow half second. The bounds of 19 and 27 allow
    // for one tick lost at the boundary and for the larger first fast step.
    EXPECT_LE(columns[0] - columns[1], 27);
    // 480 pixels in two seconds: 120 in a half second
    EXPECT_NEAR(columns[1] - columns[2], 120, 12);
    // About 97 columns are left after the third sample (240 - 23 - 120). At 240 pixels a second
    // they take some 0.4 s, so the last wait of 1.5 s runs well past the edge and shows that the
    // column does not go below 0.
    EXPECT_EQ(columns[3], 0) << "and stops at the paper's edge";
}

// Six lines through the origin all cross where tracing starts, which produces a long heading that
// has to be broken over several lines. The test measures each line against the panel instead of
// expecting fixed breaks.
TEST_F(GraphTracingTest, EveryLineOfTheInformationPanelIsShownWhole)
{
    Screen s;
    RunPaper({"x", "x * 2", "x * 3", "x * 4", "x * 5", "x * 6"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
             {
                 Choose(host, run, "Trace", "Y1");
                 run.Look(s);
             });
    const nlohmann::json* panel = FindNamed(s.dump["controls"], "pIPanel");
    ASSERT_TRUE(panel);
    // Bounds are stored as x, y, width and height, so index 2 is the width and index 3 the height.
    const int width = (*panel)["bounds"][2].get<int>();
    EXPECT_LE(width, 480);
    // The text is measured here with an italic font of size 25. The widths mean something only
    // while this matches the font the panel draws with, so a change of the panel's font has to be
    // repeated here.
    Osp::Graphics::Font font;
    font.Construct(Osp::Graphics::FONT_STYLE_ITALIC, 25);
    std::string all;
    for (const std::string& line : PanelLines(s))
    {
        Osp::Graphics::Dimension size;
        const Osp::Base::String text(line.c_str());
        font.GetTextExtent(text, text.GetLength(), size);
        EXPECT_LE(size.width + 6, width) << line;
        // The lines are joined with single spaces so that the heading can be found whole wherever
        // it was broken.
        all += line + " ";
    }
    EXPECT_NE(all.find("Y2, Y3, Y4, Y5, Y6 and Y1 are intersected at"), std::string::npos) << all;
    const int lines = static_cast<int>(PanelLines(s).size());
    // The first line takes 33 pixels and each further one 28, so four lines need 33 + 28 * 3 =
    // 117. The height is worked out from the lines actually shown and follows any change in the
    // breaks.
    EXPECT_EQ((*panel)["bounds"][3].get<int>(), 33 + 28 * (lines - 1)) << "the panel holds every line";
}

TEST_F(GraphTracingTest, AtTheFinestScaleTracedValuesShowTheDigitsAPixelNeeds)
{
    Screen stepped;
    RunPaper({"x"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*& paper)
             {
                 // 26 zoom-ins from the initial scale
                 run.Do([&paper] { paper->View.zoom = Form_Graph_Paper::INITIAL_ZOOM / (1 << 26); });
                 Choose(host, run, "Trace", "Y1");
                 run.Do([&host] { host.Key(Osp::Ui::KEY_SIDE_UP); });
                 run.Look(stepped);
             });
    // The slope of y = x is 1 at any scale, so one step is still one column right and one row up.
    // Only the printed values shrink.
    EXPECT_EQ(stepped.dump["tracing"]["pointer"], nlohmann::json::parse("[241,399]"));
    // 1.86264514923 E-10 to 11 fraction digits; 8 gave "0"
    EXPECT_EQ(PanelLines(stepped),
              (std::vector<std::string>{"1 Pixel = 1.86264514923 E-10 Unit", "x = 0.00000000019",
                                        "y = 0.00000000019"}));
}

// An angle that passes either end lands on the other end and the overshoot is dropped. 358 + 5
// gives 0, not 3, and 1 - 3 gives 359, not 358. Replacing this with a modulo would break the first
// two cases.
TEST_F(GraphTracingTest, AngleWrapsWithoutModulo)
{
    RunPaper({"1"}, Form_Graph_Paper::CoordinateSystem_Polar,
             [&](HeadlessHost&, Driver& run, Form_Graph_Paper*& paper)
             {
                 run.Do(
                     [&paper]
                     {
                         const std::vector<std::pair<int, int>> cases = {
                             {358, 5}, {1, -3}, {359, 1}, {0, -1}, {10, 5}};
                         const std::vector<int> expected = {0, 359, 0, 359, 15};
                         for (size_t i = 0; i < cases.size(); ++i)
                         {
                             // The angle is set directly before each change, so no case depends on
                             // the result of the one before it.
                             paper->currentAngleInTracingMode = cases[i].first;
                             paper->Change_currentAngleInTracingMode(cases[i].second);
                             EXPECT_EQ(paper->currentAngleInTracingMode, expected[i]) << cases[i].first;
                         }
                     });
             });
}

// The sub-items of the main item with the text in the shown option menu, as (text, action).
std::vector<std::pair<std::string, int>> SubItems(const Screen& s, const std::string& main)
{
    // Overlays without an items entry count as having none. A main item that is absent gives the
    // same empty result as one without sub-items, so a caller expecting an empty list has to check
    // separately that the item exists.
    std::vector<std::pair<std::string, int>> items;
    for (const auto& overlay : s.dump["overlays"])
        for (const auto& item : overlay.value("items", nlohmann::json::array()))
            if (item["text"] == main)
                for (const auto& sub : item["subItems"])
                    items.push_back({sub["text"].get<std::string>(), sub["action"].get<int>()});
    return items;
}

// The second of three equations is switched off, and the menu is read in three states: plain,
// while tracing, and in polar coordinates. A sub-item's action is 10000 plus the equation's index,
// so Y3 keeps 10002 although it is second in the list. Renumbering the visible entries would
// select the wrong curve.
TEST_F(GraphTracingTest, SubMenusListTheDrawnEquationsAndDisableWhileTracing)
{
    Screen plain, tracing, polar;
    RunPaper({"x", "x sq", "1"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*& paper)
             {
                 run.Do(
                     [&paper] {
                         dynamic_cast<Form_Graph_EquationList*>(paper->Get_EquationListForm())
                             ->GraphsToBeDrawn[1] = false;
                     });
                 // The tap at (240, 776) opens the option menu, 24 pixels above the bottom edge in
                 // the middle of the portrait screen.
                 run.Do([&host] { host.Tap(240, 776); });
                 run.Look(plain);
                 MenuTap(host, run, "Trace");
                 MenuTap(host, run, "Y1");
                 run.Do([&host] { host.Tap(240, 776); });
                 run.Look(tracing);
                 MenuTap(host, run, "Trace");
                 // Tracing is ended before the switch to polar, and the menu read afterwards must
                 // no longer offer this entry.
                 MenuTap(host, run, "Disable");
                 // The same form is switched to polar by calling its foreground handler directly.
                 // The equations and the switched-off one carry over, so the names become r1 and
                 // r3 with the same actions.
                 run.Do([&paper] { paper->OnFormForeground(Form_Graph_Paper::CoordinateSystem_Polar); });
                 run.Do([&host] { host.Tap(240, 776); });
                 run.Look(polar);
             });
    using Items = std::vector<std::pair<std::string, int>>;
    const Items drawn = {{"Y1", 10000}, {"Y3", 10002}};
    EXPECT_EQ(SubItems(plain, "Trace"), drawn);
    EXPECT_EQ(SubItems(plain, "View Points"), drawn);
    EXPECT_EQ(SubItems(tracing, "Trace"), (Items{{"Y1", 10000}, {"Y3", 10002}, {"Disable", 105}}));
    EXPECT_EQ(SubItems(tracing, "View Points"), drawn);
    for (const char* command : {"Roots", "Minimum", "Maximum", "Intersection"})
    {
        EXPECT_EQ(SubItems(plain, command), drawn) << command;
        EXPECT_EQ(SubItems(tracing, command), drawn) << command;
    }
    EXPECT_EQ(SubItems(polar, "Trace"), (Items{{"r1", 10000}, {"r3", 10002}}));
    // Calculate is a plain command without a submenu. The list of main texts below shows that the
    // item itself is present, which this empty result alone would not.
    EXPECT_EQ(SubItems(polar, "Calculate r"), Items{});
    EXPECT_TRUE(polar.dump["tracing"].is_null());
    auto mainTexts = [](const Screen& s)
    {
        std::vector<std::string> texts;
        for (const auto& overlay : s.dump["overlays"])
            for (const auto& item : overlay.value("items", nlohmann::json::array()))
                texts.push_back(item["text"].get<std::string>());
        return texts;
    };
    EXPECT_EQ(mainTexts(plain),
              (std::vector<std::string>{"CENTER", "Trace", "Calculate Y", "View Points", "Roots", "Minimum",
                                        "Maximum", "Intersection", "Save Image", "Back", "EXIT Tallix"}));
    // Roots, Minimum, Maximum and Intersection are offered only for Cartesian graphs, so the polar
    // menu is four entries shorter.
    EXPECT_EQ(mainTexts(polar), (std::vector<std::string>{"CENTER", "Trace", "Calculate r", "View Points",
                                                          "Save Image", "Back", "EXIT Tallix"}));
}

// The value is typed on a number pad, and Save opens the results on top of it. Closing the results
// with OK uncovers the pad again, and only Cancel closes that.
TEST_F(GraphTracingTest, CalculateShowsEveryDrawnValueAndReturnsToThePad)
{
    Screen results, again;
    RunPaper({"x sq"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*& paper)
             {
                 run.Do([&paper] { paper->OnActionPerformed(*paper, Form_Graph_Paper::ID_Calculate); });
                 TapText(host, run, "2");
                 TapText(host, run, "Save");
                 run.Look(results);
                 TapText(host, run, "OK");
                 run.Look(again);
                 TapText(host, run, "Cancel");
             });
    // The last overlay in the dump is the topmost one, here the results and not the pad beneath
    // them.
    const nlohmann::json& top = results.dump["overlays"].back();
    EXPECT_EQ(top["text"], "for x = 2");
    EXPECT_EQ(top["bounds"][3], 290);
    EXPECT_TRUE(FindText(results.dump["overlays"], "Y1 = 4"));
    EXPECT_FALSE(FindText(again.dump["overlays"], "Y1 = 4"));
    EXPECT_TRUE(FindText(again.dump["overlays"], "Save")) << "the number pad stays for the next value";
}

// The phone is turned to landscape three times: over the results, over the pad, and after both are
// closed. Only the last turn may take effect, because the first two find a popup still open.
TEST_F(GraphTracingTest, TheNumberPadAndItsResultsKeepThePhonePortrait)
{
    Screen results, pad, closed;
    auto turn = [](HeadlessHost& host, Driver& run, Screen& into)
    {
        run.Do([&host] { host.Rotate(Osp::Ui::ORIENTATION_STATUS_LANDSCAPE); });
        run.Look(into);
    };
    RunPaper({"x sq"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*& paper)
             {
                 run.Do([&paper] { paper->OnActionPerformed(*paper, Form_Graph_Paper::ID_Calculate); });
                 TapText(host, run, "2");
                 TapText(host, run, "Save");
                 turn(host, run, results);
                 TapText(host, run, "OK");
                 turn(host, run, pad);
                 TapText(host, run, "Cancel");
                 turn(host, run, closed);
             });
    EXPECT_EQ(results.dump["orientation"], "portrait");
    EXPECT_TRUE(FindText(results.dump["overlays"], "Y1 = 4")) << "the results are whole";
    EXPECT_EQ(pad.dump["orientation"], "portrait");
    EXPECT_EQ(closed.dump["orientation"], "landscape");
}

// The typed 90 must be read in the angle unit passed as the last argument of RunPaper. In degrees
// the sine is exactly 1, whereas 90 radians would give about 0.894, so the result tells the two
// units apart.
TEST_F(GraphTracingTest, PolarCalculateTakesTheAngleInTheEnginesUnit)
{
    Screen results;
    RunPaper(
        {"x sin"}, Form_Graph_Paper::CoordinateSystem_Polar,
        [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*& paper)
        {
            run.Do([&paper] { paper->OnActionPerformed(*paper, Form_Graph_Paper::ID_Calculate); });
            TapText(host, run, "9");
            TapText(host, run, "0");
            TapText(host, run, "Save");
            run.Look(results);
        },
        Calc::AngleUnit_DEGREE);
    EXPECT_EQ(results.dump["overlays"].back()["text"], "for \u03b8 = 90");
    EXPECT_TRUE(FindText(results.dump["overlays"], "r1 = 1"));
}

// The list has one row for each of the 480 pixel columns. Row 340 is 100 columns right of the
// centre, so x = 100 * 0.0125 = 1.25, and its item id is 10100 + 340 = 10440.
TEST_F(GraphTracingTest, ListOfPointsShowsEveryColumnAndMarksTheChosenOne)
{
    Screen list, marked;
    RunPaper({"x", "x 1/x"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*& paper)
             {
                 Choose(host, run, "View Points", "Y1");
                 run.Look(list);
                 run.Do(
                     [&paper]
                     {
                         auto* shown = dynamic_cast<Osp::Ui::Controls::List*>(paper->pPopup->GetControl(0));
                         ASSERT_TRUE(shown);
                         EXPECT_EQ(shown->GetItemCount(), 480);
                         EXPECT_EQ(shown->GetItemText1At(340).ToUtf8(), "x = 1.25");
                         EXPECT_EQ(shown->GetItemText2At(340).ToUtf8(), "Y1 = 1.25");
                         EXPECT_EQ(shown->GetItemIdAt(340), 10440);
                         // The selection is reported to the form directly, without scrolling to
                         // the row. It closes the list and marks pixel (340, 400 - 100), which is
                         // why the next snapshot has no overlays.
                         paper->OnItemStateChanged(*shown, 340, 10440, Osp::Ui::ITEM_SELECTED);
                     });
                 run.Look(marked);
                 run.Check(
                     [&host]
                     {
                         // the mark is green at alpha 80 over the line (64, 128, 255) and over the paper
                         EXPECT_EQ(host.ScreenPixel(340, 300), Osp::Graphics::Color(44, 168, 175));
                         EXPECT_EQ(host.ScreenPixel(345, 300), Osp::Graphics::Color(0, 80, 0));
                     });
                 // the reciprocal has no point at the pole
                 Choose(host, run, "View Points", "Y2");
                 run.Do(
                     [&paper]
                     {
                         auto* shown = dynamic_cast<Osp::Ui::Controls::List*>(paper->pPopup->GetControl(0));
                         ASSERT_TRUE(shown);
                         // Row 240 is x = 0, where 1/x has no value. The row is kept and shows a
                         // dash, so that row numbers go on matching pixel columns.
                         EXPECT_EQ(shown->GetItemText2At(240).ToUtf8(), "Y2 = \u2014");
                     });
                 TapText(host, run, "Close");
             });
    EXPECT_EQ(list.dump["overlays"].back()["text"], "Points For Equation - 1");
    EXPECT_EQ(marked.dump["mark"], nlohmann::json::parse("[340,300]"));
    EXPECT_EQ(marked.dump["overlays"].size(), 0u);
}

// Both ways of not confirming are tried in one run: answering No, and leaving the question until
// it goes away by itself. Each must remove the message and leave the graph paper as the current
// form.
TEST_F(GraphTracingTest, ExitAnsweredNoOrTimedOutKeepsTheApplication)
{
    Screen asked, afterNo, afterTimeOut;
    RunPaper({"x"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
             {
                 run.Do([&host] { host.Tap(240, 776); });
                 MenuTap(host, run, "EXIT Tallix");
                 run.Look(asked);
                 run.Do([&host] { host.Answer(Osp::Ui::Controls::MSGBOX_RESULT_NO); });
                 run.Look(afterNo);
                 run.Do([&host] { host.Tap(240, 776); });
                 MenuTap(host, run, "EXIT Tallix");
                 // The wait of 50 s has to outlast the time-out of the question. If that time-out
                 // grows beyond it, this wait must grow too.
                 run.Wait(50000);
                 run.Look(afterTimeOut);
             });
    EXPECT_EQ(asked.Message(), "Are You Sure?");
    for (const Screen* s : {&afterNo, &afterTimeOut})
    {
        EXPECT_EQ(s->dump["form"], "IDF_FORM_GraphPaper");
        EXPECT_EQ(s->Message(), "");
    }
}

// The same gesture acts on the pointer or on the panel, depending on where it starts. The pointer
// follows the curve, while the panel follows the finger but is held inside the form.
TEST_F(GraphTracingTest, FingersDragThePointerAlongTheCurveAndThePanelInsideTheForm)
{
    Screen dragged, panelLeft, panelRight;
    RunPaper({"x"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
             {
                 Choose(host, run, "Trace", "Y1");
                 // The finger goes down 70 pixels below the pointer and still takes hold of it.
                 // What counts is the distance moved: 20 pixels right bring the pointer to column
                 // 260, and the curve gives row 380.
                 Drag(host, run, 250, 470, 270, 470);
                 run.Look(dragged);
                 run.Wait(400);
                 Drag(host, run, 150, 110, -500, 110);
                 run.Look(panelLeft);
                 run.Wait(400);
                 // The previous drag left the panel at the left edge, so this one has to start
                 // near x = 20 to hit it. The target far outside the screen tests the right and
                 // bottom limits at once.
                 Drag(host, run, 20, 110, 2000, 2000);
                 run.Look(panelRight);
             });
    EXPECT_EQ(dragged.dump["tracing"]["pointer"], nlohmann::json::parse("[260,380]"));
    EXPECT_EQ(dragged.dump["view"]["center_x"], 240) << "no panning while tracing";
    const nlohmann::json* left = FindNamed(panelLeft.dump["controls"], "pIPanel");
    const nlohmann::json* right = FindNamed(panelRight.dump["controls"], "pIPanel");
    ASSERT_TRUE(left && right);
    EXPECT_EQ((*left)["bounds"][0], 0);
    // The drag to the left was purely horizontal, so the row must not change while the column is
    // held at 0.
    EXPECT_EQ((*left)["bounds"][1], 100);
    const auto& b = (*right)["bounds"];
    EXPECT_EQ(b[0].get<int>() + b[2].get<int>(), 480);
    EXPECT_EQ(b[1].get<int>() + b[3].get<int>(), 800);
}

// The constant 100 lies 100 * 80 = 8000 pixels above the centre, so every point of this curve is
// at row 400 - 8000 = -7600, far off the paper.
TEST_F(GraphTracingTest, QueriesRefuseLandscapeAndPointsOffThePaperAreNotMarked)
{
    Screen landscape, offPaper;
    RunPaper({"1 0 0"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
             {
                 run.Do([&host] { host.Rotate(Osp::Ui::ORIENTATION_STATUS_LANDSCAPE); });
                 // In landscape the screen is 800 by 480, so the menu is opened at (400, 456),
                 // again 24 pixels above the bottom edge in the middle.
                 run.Do([&host] { host.Tap(400, 456); });
                 MenuTap(host, run, "Calculate Y");
                 run.Look(landscape);
                 run.Wait(3000);
                 run.Do([&host] { host.Rotate(Osp::Ui::ORIENTATION_STATUS_PORTRAIT); });
                 Choose(host, run, "View Points", "Y1");
                 run.Do(
                     [&host]
                     {
                         // The list's place is read from a fresh dump, so the tap hits the first
                         // row wherever the popup was put. The pointer found below refers into
                         // this dump, which must outlive its use.
                         nlohmann::json dump = nlohmann::json::parse(host.DumpNow());
                         const nlohmann::json* list = nullptr;
                         for (const auto& overlay : dump["overlays"])
                             for (const auto& child : overlay["children"])
                                 if (child["type"] == "List")
                                     list = &child;
                         ASSERT_TRUE(list);
                         const auto& r = (*list)["screen"];
                         host.Tap(r[0].get<int>() + 100, r[1].get<int>() + 25);
                     });
                 run.Look(offPaper);
                 run.Wait(2000);
             });
    EXPECT_EQ(landscape.Message(), "This Orientation NOT supported!");
    EXPECT_EQ(offPaper.Message(), "Out Of Graph Region");
    // The first row stands for column 0. The dump gives the chosen point's position even though it
    // lies outside the paper.
    EXPECT_EQ(offPaper.dump["mark"], nlohmann::json::parse("[0,-7600]"));
}
// The graph forms deleted while the pointer repeats, or while the list of points or the results of
// a query are up: the repeat timer fires into nothing and nothing leaks.
TEST_F(GraphTracingTest, DeletingTheFormsWhileTracingOrQueryingLeavesNothingBehind)
{
    // Each entry brings a newly opened paper into one state that has something pending: a
    // repeating key, an open list, or results lying over the number pad. A new kind of popup or
    // timer can be covered by adding an entry.
    const std::vector<std::function<void(HeadlessHost&, Driver&)>> states = {
        [](HeadlessHost& host, Driver& run)
        {
            Choose(host, run, "Trace", "Y1");
            run.Do(
                [&host]
                {
                    host.KeyDown(Osp::Ui::KEY_SIDE_UP);
                    // 900 ms is past the 800 ms long press, so the repeat is already running when
                    // the forms are deleted.
                    host.Wait(900);
                });
        },
        [](HeadlessHost& host, Driver& run) { Choose(host, run, "View Points", "Y1"); },
        [](HeadlessHost& host, Driver& run)
        {
            run.Do([&host] { host.Tap(240, 776); });
            MenuTap(host, run, "Calculate Y");
            TapText(host, run, "3");
            TapText(host, run, "Save");
        },
    };
    for (size_t i = 0; i < states.size(); ++i)
    {
        Screen after;
        RunPaper({"x"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
                 [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
                 {
                     states[i](host, run);
                     run.Do([]
                            { Driver::App().SendUserEvent(Tallix_GraphEdition::RD_Delete_Forms, nullptr); });
                     // The key is still down in the first state, so these 200 ms give a repeat
                     // timer left running time to fire after its form has gone.
                     run.Wait(200);
                     // The release arrives when the graph forms no longer exist and must not reach
                     // them. In the other two states no key was pressed, so it comes without a
                     // matching press.
                     run.Do([&host] { host.KeyUp(Osp::Ui::KEY_SIDE_UP); });
                     run.Look(after);
                 });
        EXPECT_EQ(after.dump["form"], "IDF_FORM1") << "state " << i;
        EXPECT_EQ(after.dump["overlays"].size(), 0u) << "state " << i;
    }
}

} // namespace
