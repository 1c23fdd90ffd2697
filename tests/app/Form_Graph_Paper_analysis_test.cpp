// The graph paper's Roots, Minimum, Maximum and Intersection: each finds its points on the paper to
// full precision and traces the equation from the one nearest the pointer or the centre.
#include "GraphPaperFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace tallix_test;
using graph_rows::PanelLines;

namespace
{

constexpr double PRECISION = 1e-12;

using AnalysisTest = graph_rows::GraphPaperFixture;

// What one command on one equation showed: the tracing state, the panel and any message.
struct Outcome
{
    // Filled by run.Look while the paper runs and read after RunPaper has returned.
    Screen screen;
    nlohmann::json Tracing() const { return screen.dump["tracing"]; }
    // Needs a traced point: with a null tracing state get<double> throws, so a test asserts that
    // the state is an object before it calls X or Y.
    double X() const { return Tracing()["point"][0].get<double>(); }
    double Y() const { return Tracing()["point"][1].get<double>(); }
};

// The number of a panel line "name = value", its blank before the exponent left out.
double ValueOf(std::string line)
{
    // The line must contain " = "; the 3 skips exactly those characters, so "y = -4.4 E-16"
    // becomes "-4.4 E-16".
    line = line.substr(line.find(" = ") + 3);
    // std::stod stops at a blank, so without this "-4.4 E-16" would read as -4.4 and lose its
    // exponent.
    line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    return std::stod(line);
}

} // namespace

TEST_F(AnalysisTest, EachCommandTracesItsPointNearestTheCentreToFullPrecision)
{
    const double pi = std::acos(-1.0);
    struct Case
    {
        // Entered as Y1, Y2 and so on, in this order.
        std::vector<std::string> equations;
        const char* command;
        // The equation to work on, as the command's submenu names it. Its digit also yields the
        // expected equation index.
        const char* sub;
        double x;
        double y;
    };
    // The paper spans x from -3 to 3 here, so sin x has one minimum in view, at -π/2; the next, at
    // 3π/2 = 4.71, is off the right edge. The two Intersection cases expect the same point and
    // differ only in which curve ends up traced. The other crossing, near x = 1.73, is farther
    // from the centre.
    const std::vector<Case> cases = {
        // the roots ±√2 are as near the centre; the first wins
        {{"x sq - 2"}, "Roots", "Y1", -std::sqrt(2.0), 0},
        {{"x sin"}, "Roots", "Y1", 0, 0},
        // the pole at -0.5 is no root
        {{"( x - 1 ) / ( x + 0.5 )"}, "Roots", "Y1", 1, 0},
        {{"x sq - 2"}, "Minimum", "Y1", 0, -2},
        {{"x sin"}, "Minimum", "Y1", -pi / 2, -1},
        {{"x sin"}, "Maximum", "Y1", pi / 2, 1},
        {{"x sin", "x sq - 2"},
         "Intersection",
         "Y1",
         -1.06154977463138382560,
         std::sin(-1.06154977463138382560)},
        {{"x sin", "x sq - 2"},
         "Intersection",
         "Y2",
         -1.06154977463138382560,
         std::sin(-1.06154977463138382560)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.equations[0] + " " + c.command + " " + c.sub);
        Outcome found;
        // A separate run for each case keeps the point traced by one case from becoming the
        // starting point of the next.
        RunPaper(c.equations, Form_Graph_Paper::CoordinateSystem_Cartesian,
                 [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
                 {
                     Choose(host, run, c.command, c.sub);
                     run.Look(found.screen);
                 });
        // Stops before X and Y would read a missing point; the overlays are printed because a
        // message there can tell why nothing was traced.
        ASSERT_TRUE(found.Tracing().is_object()) << found.screen.dump["overlays"].dump();
        // The state counts equations from 0 while the menu counts from 1: "Y2" gives '2' - '1' =
        // 1.
        EXPECT_EQ(found.Tracing()["equation"], c.sub[1] - '1');
        EXPECT_NEAR(found.X(), c.x, PRECISION);
        EXPECT_NEAR(found.Y(), c.y, PRECISION);
        // The pointer's tip is on the point's pixel.
        EXPECT_EQ(found.Tracing()["pointer"],
                  nlohmann::json::array({std::lround(c.x / 0.0125 + 240), std::lround(400 - c.y / 0.0125)}));
    }
}

// Three commands run on one paper, with a snapshot after each: a root of Y2, then the crossing
// from Y1's side, then a single key step that has to leave the exact point for an ordinary column.
TEST_F(AnalysisTest, ThePanelShowsTheFoundPointInTwelveDigitsUntilThePointerMoves)
{
    Screen found, crossing, stepped;
    RunPaper({"x sin", "x sq - 2"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
             {
                 Choose(host, run, "Roots", "Y2");
                 run.Look(found);
                 Choose(host, run, "Intersection", "Y1");
                 run.Look(crossing);
                 // The crossing at -1.06155 lies 84.92 pixels left of the origin, so the pointer
                 // stands in column 155. One step right is column 156, where x = -84 * 0.0125 =
                 // -1.05.
                 run.Do([&host] { host.Key(Osp::Ui::KEY_SIDE_UP); });
                 run.Look(stepped);
             });
    const std::vector<std::string> lines = PanelLines(found);
    // The lines are indexed below, so a panel of another length has to end the test here.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "x = -1.41421356237");
    // -√2 has no exact double, so its square minus 2 may leave a residue near 1e-16. Only the
    // prefix and the magnitude are therefore fixed, not the digits.
    EXPECT_EQ(lines[2].rfind("y = ", 0), 0u);
    EXPECT_LT(std::fabs(ValueOf(lines[2])), 1e-12) << lines[2];
    EXPECT_EQ(PanelLines(crossing),
              (std::vector<std::string>{"1 Pixel = 0.0125 Unit", "Y2 and Y1 are intersected at",
                                        "x = -1.06154977463", "y = -0.87311207598"}));
    // The exact point belongs to the command's result. Once the pointer steps away it has to be
    // gone, or the panel would go on showing twelve digits of a place the pointer has left.
    EXPECT_FALSE(stepped.dump["tracing"].contains("point"));
    EXPECT_EQ(PanelLines(stepped)[1].rfind("x = -1.05", 0), 0u) << PanelLines(stepped)[1];
}

// Starting from the centre, Roots would pick 0. Starting from the minimum at 0.909, ∛3 = 1.442 is
// 0.53 away and 0 is 0.91 away, so the result tells which start was used.
TEST_F(AnalysisTest, AFurtherCommandOnTheTracedEquationStartsFromThePointer)
{
    Screen minimum, root, again;
    // (x³ − 3) · x, as the chain mode reads the keys
    RunPaper({"x cube - 3 * x"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
             {
                 Choose(host, run, "Minimum", "Y1");
                 run.Look(minimum);
                 // of the roots 0 and ∛3, ∛3 is nearest the minimum at ∛(3/4)
                 Choose(host, run, "Roots", "Y1");
                 run.Look(root);
                 // The pointer already stands on a root, which is then the nearest one; repeating
                 // the command must stay there and not move on to another.
                 Choose(host, run, "Roots", "Y1");
                 run.Look(again);
             });
    // The curve is x⁴ - 3x, whose slope 4x³ - 3 is zero at x³ = 3/4. The value there is about
    // -2.04, well inside the paper.
    const double lowest = std::cbrt(0.75);
    EXPECT_NEAR(minimum.dump["tracing"]["point"][0].get<double>(), lowest, PRECISION);
    EXPECT_NEAR(minimum.dump["tracing"]["point"][1].get<double>(), std::pow(lowest, 4) - 3 * lowest,
                PRECISION);
    EXPECT_NEAR(root.dump["tracing"]["point"][0].get<double>(), std::cbrt(3.0), PRECISION);
    EXPECT_EQ(again.dump["tracing"], root.dump["tracing"]);
}

// x² + 1 stays above the axis, has no maximum and has no second curve to meet, so each of the
// three commands comes back empty. Minimum is left out of the list because the curve does have
// one, at (0, 1).
TEST_F(AnalysisTest, NothingFoundIsSaidAndTracingStaysAsItWas)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Roots", "No root in view."},
        {"Maximum", "No maximum in view."},
        {"Intersection", "No intersection in view."},
    };
    for (const auto& entry : cases)
    {
        const std::string& command = entry.first;
        const std::string& message = entry.second;
        Screen said, after;
        RunPaper({"x sq + 1"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
                 [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
                 {
                     Choose(host, run, "Trace", "Y1");
                     // Despite its name, this snapshot is taken after Trace but before the command
                     // under test; it is the state that the failed command has to preserve.
                     run.Look(after);
                     Choose(host, run, command, "Y1");
                     run.Look(said);
                 });
        EXPECT_EQ(said.Message(), message) << command;
        EXPECT_EQ(said.dump["tracing"], after.dump["tracing"]) << command;
    }
    // A minimum below the paper is not in view either.
    Screen below;
    // The lowest point, -9, would be at row 400 + 9 / 0.0125 = 1120, while the paper ends at row
    // 799.
    RunPaper({"x sq - 9"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
             {
                 Choose(host, run, "Minimum", "Y1");
                 run.Look(below);
             });
    EXPECT_EQ(below.Message(), "No minimum in view.");
    // Nothing was traced before the command, so staying as it was means staying null.
    EXPECT_TRUE(below.dump["tracing"].is_null());
}

// The list is opened for Y2 while Y1 is being traced, so a mix-up of the listed and the traced
// equation would show in the state or in the panel.
TEST_F(AnalysisTest, ViewPointsLeavesTheTracingAsItWas)
{
    Screen before, listed, after;
    RunPaper({"x", "1"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
             {
                 Choose(host, run, "Trace", "Y1");
                 run.Look(before);
                 Choose(host, run, "View Points", "Y2");
                 run.Look(listed);
                 // The list has to be closed first, so that the last snapshot shows the paper as
                 // it is after the whole detour.
                 TapText(host, run, "Close");
                 run.Look(after);
             });
    EXPECT_NE(listed.dump["overlays"].dump().find("Points For Equation - 2"), std::string::npos);
    EXPECT_EQ(after.dump["tracing"], before.dump["tracing"]);
    EXPECT_EQ(PanelLines(after), PanelLines(before)) << "no crossing of Y1 with itself is reported";
}
