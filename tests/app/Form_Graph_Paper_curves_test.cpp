// Curves on the graph paper: Cartesian columns, polar degrees, the segment rules and the trace lists.
#include "GraphPaperFixture.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace tallix_test;
using Osp::Graphics::Color;
using Osp::Hosts::HeadlessHost;

namespace
{

// Whether a screen pixel shows mostly the line colour blue.
bool IsBlue(const Color& c)
{
    const Color blue = Color::COLOR_BLUE;
    // Each channel may differ by up to 47, so a line pixel slightly blended with the background
    // still counts, while a faint edge does not.
    auto near = [](int a, int b) { return std::abs(a - b) < 48; };
    return near(c.GetRed(), blue.GetRed()) && near(c.GetGreen(), blue.GetGreen()) &&
           near(c.GetBlue(), blue.GetBlue());
}

// Counts within a rectangle whose corners are both included, so the whole portrait paper is 0, 0,
// 479, 799.
int BluePixels(const HeadlessHost& host, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            count += IsBlue(host.ScreenPixel(x, y)) ? 1 : 0;
    return count;
}

// Returns one row per pixel column, or an empty vector if the equation has no trace array. Callers
// therefore assert the size before they index.
std::vector<int> FirstEntries(const Form_Graph_Paper& paper, int equation)
{
    std::vector<int> rows;
    // Points to one TraceColumn per pixel column. It is only read here and stays the paper's own.
    const TraceColumn* trace = paper.Get_AddressOfTraceEquation(equation);
    for (int c = 0; trace && c < paper.GetWidth(); ++c)
    {
        int row = 0;
        trace[c].GetAt(0, row);
        rows.push_back(row);
    }
    return rows;
}

void Record(Form_Graph_Paper& paper, int equation)
{
    // The two calls below take no equation, so the index has to be set before them. The drawing
    // comes last because it fills the arrays.
    paper.IndexOfEquationToBeTraced = equation;
    paper.Create_TraceArrays();
    paper.DrawTheGraphs(false, true);
}

// Records the first equation's trace and reads back its first entry per column.
std::vector<int> RecordedRows(Form_Graph_Paper& paper)
{
    Record(paper, 0);
    return FirstEntries(paper, 0);
}

using GraphCurvesTest = graph_rows::GraphPaperFixture;

// Along y = x, column 340 stands for 100 * 0.0125 = 1.25, which is 100 pixels above the axis at
// row 300. Column 0 stands for -3, hence row 640.
TEST_F(GraphCurvesTest, IdentityPassesThroughItsPixelsAndIsRecordedPerColumn)
{
    std::vector<int> rows;
    Color at340;
    RunPaper({"x"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*& paper)
             {
                 run.Check(
                     [&]
                     {
                         // The pixel is read before RecordedRows draws again, so it shows what the
                         // paper itself had painted.
                         at340 = host.ScreenPixel(340, 300);
                         rows = RecordedRows(*paper);
                     });
             });
    EXPECT_EQ(at340, Color::COLOR_BLUE);
    ASSERT_EQ(rows.size(), 480u);
    EXPECT_EQ(rows[340], 300);
    EXPECT_EQ(rows[240], 400);
    EXPECT_EQ(rows[0], 640);
}

// Left of the origin the square root has no real value. Such columns must leave neither a pixel
// nor a recorded row, and nothing may join them to the first valid point at column 240.
TEST_F(GraphCurvesTest, SquareRootDrawsNothingLeftOfTheOrigin)
{
    std::vector<int> rows;
    // Starting at -1 makes the test fail if the check never runs; a start at 0 would pass
    // unnoticed.
    int leftPixels = -1;
    int rightPixels = -1;
    RunPaper({"x sqrt"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*& paper)
             {
                 run.Check(
                     [&]
                     {
                         leftPixels = BluePixels(host, 0, 0, 239, 799);
                         rightPixels = BluePixels(host, 240, 0, 479, 799);
                         rows = RecordedRows(*paper);
                     });
             });
    EXPECT_EQ(leftPixels, 0);
    // The curve spans the 240 columns from the origin to the right edge, so 200 leaves some room
    // for pixels too faint to count.
    EXPECT_GT(rightPixels, 200);
    ASSERT_EQ(rows.size(), 480u);
    for (int c = 0; c < 240; ++c)
        ASSERT_EQ(rows[c], Form_Graph_Paper::TRACE_NO_POINT) << "column " << c;
    EXPECT_EQ(rows[240], 400);
    EXPECT_EQ(rows[320], 320); // √1 = 1, 80 pixels above the axis
}

// Three columns from the pole, 1/x is 1 / 0.0375 = 26.7, or 2133 pixels from the axis and far off
// the paper. Blue in columns 237 to 243 could then only be a stroke joining the two branches.
TEST_F(GraphCurvesTest, ReciprocalIsNotJoinedAcrossThePole)
{
    int nearPole = -1;
    int branches = -1;
    RunPaper({"x 1/x"}, Form_Graph_Paper::CoordinateSystem_Cartesian,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*&)
             {
                 run.Check(
                     [&]
                     {
                         nearPole = BluePixels(host, 237, 0, 243, 799);
                         branches = BluePixels(host, 0, 0, 479, 799);
                     });
             });
    EXPECT_EQ(nearPole, 0);
    // The branches are on the paper where |x| is at least 0.2, which is 16 pixels from the pole.
    // That leaves about 224 columns on each side, so an empty drawing cannot pass.
    EXPECT_GT(branches, 300);
}

TEST_F(GraphCurvesTest, PolarUnitCircleHasAnEightyPixelRadius)
{
    std::vector<int> rows;
    int onCircle = 0;
    int inside = -1;
    RunPaper({"1"}, Form_Graph_Paper::CoordinateSystem_Polar,
             [&](HeadlessHost& host, Driver& run, Form_Graph_Paper*& paper)
             {
                 run.Check(
                     [&]
                     {
                         // Degrees 10, 30 and so on up to 350 make 18 samples, the count expected
                         // below.
                         for (int degree = 10; degree < 360; degree += 20)
                         {
                             double a = degree * M_PI / 180;
                             // The cast drops the fraction, so the 3 by 3 block around the pixel
                             // is searched. The sine is subtracted because rows grow downwards: 90
                             // degrees gives (240, 320).
                             int x = static_cast<int>(240 + 80 * std::cos(a));
                             int y = static_cast<int>(400 - 80 * std::sin(a));
                             onCircle += BluePixels(host, x - 1, y - 1, x + 1, y + 1) > 0 ? 1 : 0;
                         }
                         // The corners of this square are about 71 pixels from the origin, inside
                         // the radius of 80, so blue here would mean a chord or a spoke.
                         inside = BluePixels(host, 190, 350, 290, 450);
                         rows = RecordedRows(*paper);
                     });
             });
    EXPECT_EQ(onCircle, 18);
    EXPECT_EQ(inside, 0);
    ASSERT_EQ(rows.size(), 480u);
    EXPECT_EQ(rows[320], 400); // 0 degrees
    // Column 240 is crossed at 90 and at 270 degrees. Entries keep the drawing order, so the upper
    // row 320 comes first.
    EXPECT_EQ(rows[240], 320); // 90 degrees: the first entry of the column
    // Column 100 is 140 pixels from the origin, outside the circle.
    EXPECT_EQ(rows[100], Form_Graph_Paper::TRACE_NO_POINT);
}

// Samples that are NaN, infinite or far beyond the integer range, at every scale and with the
// origin far off the paper, in both systems, draw and record without a crash or undefined behaviour
// (the sanitizer build stops on either).
TEST_F(GraphCurvesTest, HostileSamplesAtEveryScaleAreSafe)
{
    for (auto system :
         {Form_Graph_Paper::CoordinateSystem_Cartesian, Form_Graph_Paper::CoordinateSystem_Polar})
        RunPaper({"x 1/x", "x sqrt", "x ^ x", "x 10^", "x !", "x ^ 9 ^ 9"}, system,
                 [&](HeadlessHost&, Driver& run, Form_Graph_Paper*& paper)
                 {
                     run.Check(
                         [&]
                         {
                             // Draws the paper once, then records a trace for each of the six
                             // equations above; the 6 has to follow that list. There are no
                             // expectations, so the test passes by getting through every draw.
                             auto drawAll = [&]
                             {
                                 paper->Draw();
                                 for (int i = 0; i < 6; ++i)
                                     Record(*paper, i);
                             };
                             // The next scale is tested before it is applied, so the view stays
                             // within the limits. The second loop then climbs from the smallest
                             // scale to the largest.
                             while (paper->View.zoom / 2 >= Form_Graph_Paper::MIN_ZOOM)
                             {
                                 paper->View.zoom /= 2;
                                 drawAll();
                             }
                             while (paper->View.zoom * 2 <= Form_Graph_Paper::MAX_ZOOM)
                             {
                                 paper->View.zoom *= 2;
                                 drawAll();
                             }
                             // Runs at the largest scale, left by the loop above. From four
                             // thousand million on, the origin no longer fits 32 bits, so a
                             // narrowing anywhere in the drawing would come to light.
                             for (long long far :
                                  {5500LL, -9000LL, -4000000000LL, 4000000000LL, -1000000000000000LL})
                             {
                                 paper->View.center_x = far;
                                 paper->View.center_y = -far;
                                 drawAll();
                             }
                         });
                 });
}

} // namespace
