// The graph paper on the headless host: view, grid labels, axes, zoom, pan and rotation.
#include "Form_Graph_Paper.h"
#include "iPanel.h"

#include "GraphPaperFixture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace tallix_test;
using Osp::Base::String;
using Osp::Graphics::Canvas;
using Osp::Graphics::Color;
using Osp::Graphics::Dimension;
using Osp::Graphics::Font;
using Osp::Graphics::Point;
using Osp::Graphics::Rectangle;
using Osp::Hosts::HeadlessHost;

namespace
{

// Pixels are compared with these colours exactly, so they have to equal the paper's own. The axes
// share theirs with the values at the edges, while the values along the grid lines use LABEL.
const Color AXIS(200, 200, 200);
const Color GRID(25, 25, 25);
const Color LABEL(140, 140, 140);
const Color BLACK(0, 0, 0);

// Where a text of the paper's label font is drawn: its top-left corner, or centred on x.
struct TextAt
{
    std::string text;
    int x;
    int y;
    bool centred;
    Color color;
};

// Measures in the same font and size that ExpectText draws with. Labels aligned to the right
// depend on it, as their left corner is an edge minus this width.
Dimension TextSize(const std::string& text)
{
    Font font;
    font.Construct(Osp::Graphics::FONT_STYLE_ITALIC, 20);
    Dimension size;
    font.GetTextExtent(String(text.c_str()), String(text.c_str()).GetLength(), size);
    return size;
}

// Every pixel that the text alone would paint brightly shows on the screen in the same colour.
void ExpectText(const HeadlessHost& host, const TextAt& t)
{
    Dimension size = TextSize(t.text);
    int x = t.centred ? t.x - size.width / 2 : t.x;
    Canvas expected;
    // Screen coordinates are used unchanged on this canvas, so a pixel can be compared at the same
    // position on both. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(expected.Construct(Rectangle(0, 0, 800, 800)), E_SUCCESS);
    expected.SetBackgroundColor(BLACK);
    expected.Clear();
    Font font;
    font.Construct(Osp::Graphics::FONT_STYLE_ITALIC, 20);
    expected.SetFont(font);
    expected.SetForegroundColor(t.color);
    expected.DrawText(Point(x, t.y), String(t.text.c_str()));
    int compared = 0;
    int differing = 0;
    // A label may begin left of or above the paper, and only its visible part can be compared.
    for (int py = std::max(0, t.y); py < t.y + size.height; ++py)
        for (int px = std::max(0, x); px < x + size.width; ++px)
        {
            Color want;
            // Grid lines lie at multiples of 48 pixels from the origin (240, 400), such as column
            // 288 or row 352. The remainder is also zero for negative multiples, so columns left
            // of the origin are caught too.
            expected.GetPixel(Point(px, py), want);
            // grid lines of the initial view cross the labels after them
            bool onGridLine = (px - 240) % 48 == 0 || (py - 400) % 48 == 0;
            // Soft glyph edges blend with whatever lies beneath, so only pixels of at least three
            // quarters brightness count: 150 for AXIS, 105 for LABEL. Red alone is enough because
            // both colours are grey.
            if (want.GetRed() < t.color.GetRed() * 3 / 4 || onGridLine)
                continue;
            ++compared;
            if (host.ScreenPixel(px, py) != want)
                ++differing;
        }
    // Without this a text that paints nothing would pass, having no pixel to differ.
    EXPECT_GT(compared, 3) << t.text;
    EXPECT_EQ(differing, 0) << "\"" << t.text << "\" at (" << x << ", " << t.y << ")";
}

// Gives null when the screen has no view, so a comparison fails plainly instead of throwing.
nlohmann::json View(const Screen& s)
{
    return s.dump.value("view", nlohmann::json());
}

// Returns the first control of that name, or null. The pointer leads into the screen's own dump,
// so it is valid only while that Screen lives unchanged.
const nlohmann::json* Named(const Screen& s, const std::string& name)
{
    for (const auto& node : s.dump["controls"])
        if (node.value("name", "") == name)
            return &node;
    return nullptr;
}

using GraphPaperTest = graph_rows::GraphPaperFixture;

// At 0.0125 units a pixel, the fourth grid line is 192 pixels out and stands for 2.4. The edge
// values belong to the outermost pixels: column 479 is 239 * 0.0125 = 2.9875 and row 799 is -399 *
// 0.0125 = -4.9875. With no equations entered, no curve can cover the labels.
TEST_F(GraphPaperTest, InitialViewShowsOriginScaleLabelsAndEdgeValues)
{
    Screen s;
    RunPaper({}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
             {
                 run.Look(s);
                 run.Check(
                     [&host]
                     {
                         // every fourth grid line carries its value; the edges show the values there
                         const std::vector<TextAt> texts = {
                             {"2.4", 432, 0, true, LABEL},
                             {"-2.4", 48, 0, true, LABEL},
                             {"-2.4", 1, 592, false, LABEL},
                             {"2.4", 1, 208, false, LABEL},
                             {"5", 240 - TextSize("5").width, 0, false, AXIS},
                             {"2.9875", 480 - TextSize("2.9875").width, 402, false, AXIS},
                             {"-3", 2, 402, false, AXIS},
                             // above the Menu button, not under it
                             {"-4.9875", 240 - TextSize("-4.9875").width, 752 - TextSize("-4.9875").height,
                              false, AXIS},
                         };
                         // The texts are all checked even if one fails, because ExpectText reports
                         // without ending the test.
                         for (const TextAt& t : texts)
                             ExpectText(host, t);
                         // axes through the origin; grid lines 48 pixels apart
                         EXPECT_EQ(host.ScreenPixel(240, 300), AXIS);
                         EXPECT_EQ(host.ScreenPixel(100, 400), AXIS);
                         // One grid step right of the vertical axis; the next check is one step
                         // above the horizontal one.
                         EXPECT_EQ(host.ScreenPixel(288, 300), GRID);
                         EXPECT_EQ(host.ScreenPixel(100, 352), GRID);
                         // 60 columns and 100 rows from the origin are no multiples of 48, so only
                         // background shows here.
                         EXPECT_EQ(host.ScreenPixel(300, 300), BLACK);
                     });
             });
    EXPECT_EQ(View(s),
              nlohmann::json::parse(R"({"system":"cartesian","center_x":240,"center_y":400,"zoom":0.0125})"));
    EXPECT_EQ(s.dump["mark"], nlohmann::json::parse("[-1,-1]"));
    const nlohmann::json* panel = Named(s, "pIPanel");
    // The pointer is dereferenced next, so a missing panel has to end the test.
    ASSERT_TRUE(panel);
    EXPECT_EQ((*panel)["lines"], nlohmann::json::parse(R"(["1 Pixel = 0.0125 Unit"])"));
    for (const char* name : {"IDC_BUTTON_ZoomIn", "IDC_BUTTON_ZoomOut", "IDC_BUTTON_OptionKey"})
        EXPECT_TRUE(Named(s, name)) << name;
}

// Halving the scale doubles each pixel distance from the tapped point. The origin was 100 columns
// to its left and moves to 200, so center_x = 340 - 200 = 140. The tap is on row 400, the origin's
// own, so center_y stays.
TEST_F(GraphPaperTest, DoubleTapZoomsInAboutTheTappedPoint)
{
    Screen s;
    RunPaper({}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
             {
                 run.Do([&host] { host.DoubleTap(340, 400); });
                 run.Look(s);
             });
    EXPECT_EQ(View(s), nlohmann::json::parse(
                           R"({"system":"cartesian","center_x":140,"center_y":400,"zoom":0.00625})"));
    // the value under the tapped column stays (340 - 140) x 0.00625 = 1.25
}

// Walks to both ends of the zoom range by tapping. At each end the last allowed step must pass
// without a message, and one more tap must report and leave the scale alone.
TEST_F(GraphPaperTest, ZoomStopsAtItsLimitsWithOutOfRange)
{
    Screen lastIn, refusedIn, lastOut, refusedOut;
    RunPaper({}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
             {
                 const Point zoomIn(435, 655), zoomOut(435, 755);
                 // Each tap halves the scale, so 26 of them reach 0.0125 / 2^26, about 1.86e-10.
                 // One more would pass the lower limit.
                 for (int i = 0; i < 26; ++i)
                     run.Tap(zoomIn.x, zoomIn.y);
                 run.Look(lastIn);
                 run.Tap(zoomIn.x, zoomIn.y);
                 run.Look(refusedIn);
                 run.Wait(2000);
                 run.Do([] { Driver::App().GetAppFrame(); });
                 // back to the initial scale, then out to the other limit
                 for (int i = 0; i < 26 + 39; ++i)
                     run.Tap(zoomOut.x, zoomOut.y);
                 run.Look(lastOut);
                 run.Tap(zoomOut.x, zoomOut.y);
                 run.Look(refusedOut);
                 run.Wait(2000);
                 (void)host;
             });
    // Doubling and halving change only the exponent of a double, so even a long row of steps
    // gathers no rounding error.
    EXPECT_DOUBLE_EQ(View(lastIn)["zoom"].get<double>(), 0.0125 / std::pow(2, 26));
    EXPECT_EQ(lastIn.Message(), "");
    EXPECT_EQ(refusedIn.Message(), "Out of Range!");
    // A refusal has to be complete: the message alone would not show that the scale was kept.
    EXPECT_EQ(View(refusedIn)["zoom"], View(lastIn)["zoom"]);
    EXPECT_DOUBLE_EQ(View(lastOut)["zoom"].get<double>(), 0.0125 * std::pow(2, 39));
    EXPECT_EQ(lastOut.Message(), "");
    EXPECT_EQ(refusedOut.Message(), "Out of Range!");
    EXPECT_EQ(View(refusedOut)["zoom"], View(lastOut)["zoom"]);
}

TEST_F(GraphPaperTest, PolarOriginStaysWithinItsLimits)
{
    Screen panned, refused;
    RunPaper({}, Form_Graph_Paper::CoordinateSystem_Polar,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
             {
                 // The drag of 5990 pixels would carry the origin from 240 to 6230, so the pan is
                 // cut off at 5500.
                 Drag(host, run, 10, 400, 6000, 400);
                 run.Look(panned);
                 run.Wait(500); // not a double tap
                 // from (-2800, 400) a zoom in about (240, 400) would put the origin at -5840
                 Drag(host, run, 300, 400, 300 - 3040 - 5500 + 240, 400);
                 // The drag before this ends at x = -8000, which is 8300 to the left, and so
                 // brings the origin to 5500 - 8300 = -2800. The zoom would double its distance of
                 // 3040 from column 240, giving 240 - 6080 = -5840, beyond -5500.
                 run.Tap(435, 655);
                 run.Look(refused);
                 run.Wait(3000);
             });
    EXPECT_EQ(View(panned),
              nlohmann::json::parse(R"({"system":"polar","center_x":5500,"center_y":400,"zoom":0.0125})"));
    // The zoom is refused as a whole, so the scale stays at 0.0125. The origin, however, ends at
    // the limit of -5500 and not at the -2800 it had before the tap.
    EXPECT_EQ(refused.Message(), "Out of Range!");
    EXPECT_EQ(View(refused),
              nlohmann::json::parse(R"({"system":"polar","center_x":-5500,"center_y":400,"zoom":0.0125})"));
}

TEST_F(GraphPaperTest, PanRepaintsLabelsAndAxesOnlyUntilReleased)
{
    Color movingGrid, movingAxis, releasedGrid;
    Screen moved;
    RunPaper({}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
             {
                 // The finger is not lifted in this step, so the snapshot and the pixels taken
                 // next show a pan still in progress.
                 run.Do(
                     [&host]
                     {
                         host.Press(200, 300);
                         host.Move(230, 310);
                     });
                 run.Look(moved);
                 run.Check(
                     [&]
                     {
                         // The drag of (30, 10) takes the origin to (270, 410), so the first grid
                         // line to its right is at 270 + 48 = 318. Row 300 has no horizontal grid
                         // line in this view, so only that vertical one could colour the pixel.
                         movingGrid = host.ScreenPixel(318, 300);
                         movingAxis = host.ScreenPixel(270, 300);
                     });
                 // Released where the last move ended, so the view is the same before and after
                 // and only the way it is painted differs.
                 run.Do([&host] { host.Release(230, 310); });
                 run.Check([&] { releasedGrid = host.ScreenPixel(318, 300); });
             });
    EXPECT_EQ(View(moved),
              nlohmann::json::parse(R"({"system":"cartesian","center_x":270,"center_y":410,"zoom":0.0125})"));
    EXPECT_EQ(movingAxis, AXIS);
    EXPECT_EQ(movingGrid, BLACK) << "no grid lines while the finger moves";
    EXPECT_EQ(releasedGrid, GRID);
}

// The paper keeps a picture it painted twice and copies it for a repaint; every change of what the
// picture shows is drawn anew: a pan, a curve hidden, an equation edited, its angle unit changed.
TEST_F(GraphPaperTest, RepaintsShowTheViewAsItIsWhetherKeptOrDrawnAnew)
{
    // Collects the failed steps by name, so one run reports them all and not just the first.
    std::vector<std::string> differences;
    RunPaper({"x sin", "x sq", "1 / x"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*& paper)
             {
                 // Both the paper pointer and the list form are looked up when the lambda is
                 // called, not when it is made. The result is dereferenced unchecked, so the form
                 // has to be a Form_Graph_EquationList.
                 auto list = [&paper]
                 { return dynamic_cast<Form_Graph_EquationList*>(paper->Get_EquationListForm()); };
                 // Two repaints (the second from the kept picture), then the screen against a picture
                 // painted afresh for the view.
                 auto compare = [&](const std::string& after)
                 {
                     for (int repaint = 0; repaint < 2; ++repaint)
                         run.Do([&paper] { paper->RequestRedraw(); });
                     run.Check(
                         [&host, &paper, &differences, after]
                         {
                             // Has the size and background of the portrait paper, so each of its
                             // pixels corresponds to the screen pixel at the same position.
                             Canvas fresh;
                             fresh.Construct(Rectangle(0, 0, 480, 800));
                             fresh.SetBackgroundColor(BLACK);
                             paper->Paint_GraphPicture(fresh, paper->View);
                             int differing = 0;
                             // Every second row and column is enough to notice a stale curve or
                             // grid, and costs a quarter of the comparisons.
                             for (int y = 0; y < 800; y += 2)
                                 for (int x = 0; x < 480; x += 2)
                                 {
                                     Color want;
                                     fresh.GetPixel(Point(x, y), want);
                                     // The panel and the buttons lie above the picture and are not
                                     // part of it. The buttons are skipped roughly, by leaving out
                                     // all rows from 600 down.
                                     Rectangle panel = paper->pIPanel->GetBounds();
                                     bool covered = panel.Contains(Point(x, y)) || y >= 600;
                                     // Adds one for a mismatch; a covered pixel ends the condition
                                     // early and is not read from the screen.
                                     differing += !covered && host.ScreenPixel(x, y) != want;
                                 }
                             if (differing > 0)
                                 differences.push_back(after + ": " + std::to_string(differing));
                         });
                 };
                 // Also gives the paper a picture to keep, without which the changes that follow
                 // could not meet a stale one.
                 compare("the first view");
                 run.Do(
                     [&host]
                     {
                         host.Press(200, 300);
                         host.Move(230, 340);
                         host.Release(230, 340);
                     });
                 compare("a pan");
                 // Sets the flag directly and tells the paper nothing. The repaint itself has to
                 // notice that the kept picture no longer matches; the edit and the angle unit
                 // below work the same way.
                 run.Do([list] { list()->GraphsToBeDrawn[1] = false; });
                 compare("a curve hidden");
                 // Adds to the third equation, turning 1 / x into another curve while the number
                 // of equations and the view stay as they were.
                 run.Do([list] { calc_keys::Keys(*list()->Get_CalculatorFromIndex(2), "+ 1"); });
                 compare("an equation edited");
                 run.Do([list]
                        { list()->Get_CalculatorFromIndex(0)->current_AngleUnit = Calc::AngleUnit_DEGREE; });
                 // In degrees, sin x reaches only sin 3° = 0.052 at the edge, about 4 pixels
                 // instead of a wave 80 pixels high. A picture kept from the radian curve would
                 // therefore differ clearly.
                 compare("an angle unit changed");
             });
    EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);
}

// A drag's release paints over what the finger's moves left on the screen: the paper then shows, pixel
// for pixel, the picture of the view painted afresh (outside the buttons and the panel above it).
TEST_F(GraphPaperTest, ADragLeavesThePictureOfItsViewAsPaintedAfresh)
{
    // Inside this test the name hides the Drag helper that other tests call, so the gestures are
    // sent to the host one by one.
    struct Drag
    {
        std::string name;
        Point from;
        // Must not be empty, because the release takes its position from the last entry.
        std::vector<Point> moves;
        // Changes the scale by the side key while the finger is still down, so what the moves left
        // on the screen belongs to another scale than the view at the release.
        bool zoomBeforeRelease;
    };
    const std::vector<Drag> drags = {
        {"a short drag", Point(200, 300), {Point(216, 300)}, false},
        {"several moves", Point(300, 400), {Point(260, 380), Point(220, 330), Point(150, 290)}, false},
        {"the origin off the paper", Point(40, 100), {Point(470, 590)}, false},
        {"back to the start", Point(100, 200), {Point(180, 260), Point(100, 200)}, false},
        {"a zoom before the release", Point(200, 300), {Point(260, 360)}, true},
    };
    std::vector<std::string> differences;
    RunPaper({"x sin", "x sq", "1 / x"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*& paper)
             {
                 // The drags share one paper and add up. The origin's column goes from 240 to 256,
                 // then 106, then 536, which is past the last column, 479; the third case relies
                 // on the two before it.
                 for (const Drag& drag : drags)
                 {
                     run.Do(
                         [&host, &drag]
                         {
                             // Keeps this press from being taken, together with the previous
                             // release, for a double tap, which would zoom.
                             host.Wait(1000);
                             host.Press(drag.from.x, drag.from.y);
                             for (const Point& to : drag.moves)
                                 host.Move(to.x, to.y);
                             if (drag.zoomBeforeRelease)
                                 host.Key(Osp::Ui::KEY_SIDE_UP);
                             // Adds no movement of its own, so the view is settled before the
                             // finger lifts.
                             host.Release(drag.moves.back().x, drag.moves.back().y);
                         });
                     // No redraw is requested before this check, unlike in the test above, because
                     // what the release itself painted is being judged.
                     run.Check(
                         [&host, &paper, &differences, &drag]
                         {
                             Canvas fresh;
                             fresh.Construct(Rectangle(0, 0, 480, 800));
                             fresh.SetBackgroundColor(BLACK);
                             paper->Paint_GraphPicture(fresh, paper->View);
                             // Takes the real bounds of the panel and the three buttons, so the
                             // picture right beside them is still compared.
                             std::vector<Rectangle> above = {paper->pIPanel->GetBounds()};
                             for (auto* button :
                                  {paper->pbtn_ZoomIn, paper->pbtn_ZoomOut, paper->pbtn_EnableOptionKey})
                                 above.push_back(button->GetBounds());
                             int differing = 0;
                             // Looks at every pixel, since a leftover of a move may be a single
                             // line or a few specks that a coarser step could miss.
                             for (int y = 0; y < 800; ++y)
                                 for (int x = 0; x < 480; ++x)
                                 {
                                     const Point at(x, y);
                                     if (std::any_of(above.begin(), above.end(),
                                                     [&at](const Rectangle& r) { return r.Contains(at); }))
                                         continue;
                                     Color want;
                                     fresh.GetPixel(at, want);
                                     differing += host.ScreenPixel(x, y) != want;
                                 }
                             if (differing > 0)
                                 differences.push_back(drag.name + ": " + std::to_string(differing));
                         });
                 }
             });
    EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);
}

// The origin starts at half the width and half the height, so in landscape, 800 by 480, it has to
// be at (400, 240). Turning back must give exactly (240, 400) again, with no drift from rounding.
TEST_F(GraphPaperTest, RotationKeepsTheOriginAtTheSameFractionAndPlacesTheButtons)
{
    Screen landscape, portrait;
    RunPaper({}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
             {
                 run.Do([&host] { host.Rotate(Osp::Ui::ORIENTATION_STATUS_LANDSCAPE); });
                 run.Look(landscape);
                 // The axis has to be painted in its new column as well, not just reported there.
                 run.Check([&host] { EXPECT_EQ(host.ScreenPixel(400, 100), AXIS); });
                 run.Do([&host] { host.Rotate(Osp::Ui::ORIENTATION_STATUS_PORTRAIT); });
                 run.Look(portrait);
             });
    EXPECT_EQ(landscape.dump["orientation"], "landscape");
    EXPECT_EQ(View(landscape),
              nlohmann::json::parse(R"({"system":"cartesian","center_x":400,"center_y":240,"zoom":0.0125})"));
    // Bounds are left, top, width and height. The zoom buttons end at the right edge, 710 + 90 =
    // 800. The third is centred on the bottom edge: 345 + 55 = 400 and 432 + 48 = 480.
    const std::vector<std::pair<std::string, std::string>> places = {
        {"IDC_BUTTON_ZoomIn", "[710,290,90,90]"},
        {"IDC_BUTTON_ZoomOut", "[710,390,90,90]"},
        {"IDC_BUTTON_OptionKey", "[345,432,110,48]"}};
    for (const auto& [name, bounds] : places)
    {
        const nlohmann::json* button = Named(landscape, name);
        ASSERT_TRUE(button) << name;
        EXPECT_EQ((*button)["bounds"], nlohmann::json::parse(bounds)) << name;
    }
    EXPECT_EQ(View(portrait),
              nlohmann::json::parse(R"({"system":"cartesian","center_x":240,"center_y":400,"zoom":0.0125})"));
}

// ---- geometry helpers

TEST(GraphPaperGeometry, IntersectionsOfARadialLineWithTheEdges)
{
    struct Case
    {
        double angle;
        Rectangle r; // y upwards: (left, top, width, height)
        std::vector<Point> points;
    };
    // Fractions are dropped, not rounded: at 30 degrees the line meets x = 240 at 240 * tan 30° =
    // 138.56, given as 138, and at 60 degrees it meets y = 400 at x = 230.94, given as 230. The
    // order of the two points is part of the expectation. The first rectangle covers y from 300 to
    // 400, while a line at 150 degrees is below zero for positive x.
    const std::vector<Case> cases = {
        // a line that misses the rectangle
        {150, Rectangle(100, 400, 100, 100), {}},
        {30, Rectangle(-240, 400, 480, 800), {Point(-240, -138), Point(240, 138)}},
        {60, Rectangle(-240, 400, 480, 800), {Point(230, 400), Point(-230, -400)}},
        {150, Rectangle(-240, 400, 480, 800), {Point(-240, 138), Point(240, -138)}},
    };
    for (const Case& c : cases)
    {
        // The caller owns the returned list, and the unique_ptr deletes it. The points inside are
        // separate objects that this does not free.
        std::unique_ptr<Osp::Base::Collection::ArrayList> got(Get_IntersectionPointsN(c.angle, c.r));
        std::vector<Point> points;
        for (int i = 0; i < got->GetCount(); ++i)
            points.push_back(*static_cast<const Point*>(got->GetAt(i)));
        // Deletes the points themselves, so it comes after they are copied, and before the
        // assertion, whose failure would leave the test and leak them.
        got->RemoveAll(true);
        ASSERT_EQ(points.size(), c.points.size()) << c.angle;
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(points[i], c.points[i]) << c.angle << " point " << i;
    }
}

TEST(GraphPaperGeometry, PixelCastsRefuseWhatNoIntHolds)
{
    // The range is judged by what remains after the fraction is dropped: 2147483647.9 still
    // becomes the largest int, while 2147483648.0 does not fit.
    EXPECT_TRUE(Is_PixelCoordinate(-2147483648.0));
    EXPECT_TRUE(Is_PixelCoordinate(2147483647.9));
    // INFINITY and NAN are float constants; the casts give the list a single element type, without
    // which the loop would not compile.
    for (double v : {2147483648.0, -2147483649.0, 1e300, double(INFINITY), -double(INFINITY), double(NAN)})
        EXPECT_FALSE(Is_PixelCoordinate(v)) << v;
    // Truncation goes towards zero on both sides; rounding down would turn -12.9 into -13.
    EXPECT_EQ(To_Pixel(12.9), 12);
    EXPECT_EQ(To_Pixel(-12.9), -12);
    // Values no int can hold are clamped to the nearer end of its range, as a plain cast would be
    // undefined behaviour.
    EXPECT_EQ(To_Pixel(1e300), INT_MAX);
    EXPECT_EQ(To_Pixel(-INFINITY), INT_MIN);
}

TEST(GraphPaperGeometry, DistancesAndBounds)
{
    EXPECT_DOUBLE_EQ(Get_DistanceBetweenPoints(Point(0, 0), Point(3, 4)), 5);
    // The farthest point of the rectangle is the corner opposite the given one, and 30 and 40 make
    // a diagonal of 50.
    EXPECT_DOUBLE_EQ(Get_MaxDistanceFromPointToRectangle(Point(0, 0), Rectangle(0, 0, 30, 40)), 50);
    // The value to test is the last argument. The two bounds may come in either order and both are
    // included.
    EXPECT_TRUE(IsBetween(5, 1, 1));
    EXPECT_TRUE(IsBetween(1, 5, 5));
    EXPECT_FALSE(IsBetween(1, 5, 5.5));
    EXPECT_DOUBLE_EQ(Get_DegreeToRadian(180), M_PI);
}

} // namespace
