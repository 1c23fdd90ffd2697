// The graph paper's view: values and pixels, zoom, rotation, limits and the grid's places.
#include "GraphViewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Osp::Graphics::Point;
using Osp::Graphics::Rectangle;

namespace
{

// The paper is 480 by 800 pixels with the origin at pixel (cx, cy). The zoom is the value one
// pixel covers, so a smaller zoom magnifies. The fields are set directly, which lets tests start
// beyond the limits.
GraphViewport View(long long cx, long long cy, double zoom,
                   GraphViewport::CoordinateSystem system = GraphViewport::CoordinateSystem_Cartesian)
{
    GraphViewport view;
    view.system = system;
    view.width = 480;
    view.height = 800;
    view.center_x = cx;
    view.center_y = cy;
    view.zoom = zoom;
    return view;
}

// Rows count downwards, so values are (column - cx) * zoom across but (cy - row) * zoom upwards:
// row 799 gives (400 - 799) * 0.0125 = -4.9875.
TEST(GraphViewport, ValuesAndPixelsMapBothWays)
{
    struct Case
    {
        long long cx, cy;
        double zoom;
        long long column, row;
        double x, y;
    };
    const std::vector<Case> cases = {
        // the first view: the origin in the middle
        {240, 400, 0.0125, 240, 400, 0, 0},
        {240, 400, 0.0125, 432, 208, 2.4, 2.4},
        {240, 400, 0.0125, 0, 799, -3, -4.9875},
        // an origin off the paper
        {-1000, 2000, 0.5, 0, 0, 500, 1000},
        // the far limits of the origin and the scale
        {1000000000000000LL, 0, 1e-10, 0, 0, -1e5, 0},
        {0, -1000000000000000LL, 1e10, 1, 1, 1e10, -1.000000000000001e25},
    };
    for (const Case& c : cases)
    {
        const GraphViewport view = View(c.cx, c.cy, c.zoom);
        EXPECT_DOUBLE_EQ(view.X_AtColumn(c.column), c.x) << c.cx << " " << c.column;
        EXPECT_DOUBLE_EQ(view.Y_AtRow(c.row), c.y) << c.cy << " " << c.row;
        // In the last case the row, 1, is what remains between two numbers near 1e15, so a
        // rounding error in either would show in full.
        EXPECT_DOUBLE_EQ(view.RowOf(view.Y_AtRow(c.row)), static_cast<double>(c.row)) << c.cy << " " << c.row;
    }
}

// Sampling by FirstColumn() + c must hit exactly the value X_AtColumn gives for that column.
// EXPECT_EQ allows no rounding difference, where EXPECT_DOUBLE_EQ would let 4 units in the last
// place pass.
TEST(GraphViewport, SampledColumnsStandWhereTheColumnsShowTheirValues)
{
    for (long long cx : {240LL, 0LL, -1000LL, 1000000000000000LL})
        for (double zoom : {0.0125, GraphViewport::MIN_ZOOM, GraphViewport::MAX_ZOOM})
        {
            const GraphViewport view = View(cx, 400, zoom);
            for (int c : {0, 1, 240, 479})
                EXPECT_EQ(static_cast<double>(view.FirstColumn() + c) * view.ColumnStep(), view.X_AtColumn(c))
                    << cx << " " << zoom << " " << c;
        }
}

// Radii are divided by the zoom and angles turn anticlockwise from the right: radius 1 is 1 /
// 0.0125 = 80 pixels, so at pi / 2 the point is at row 400 - 80 = 320. A negative radius lands on
// the opposite side of the origin.
TEST(GraphViewport, PolarPointsStandAroundTheOrigin)
{
    const GraphViewport view = View(240, 400, 0.0125, GraphViewport::CoordinateSystem_Polar);
    struct Case
    {
        double r, radians, x, y;
    };
    const std::vector<Case> cases = {
        {1, 0, 320, 400}, {1, M_PI / 2, 240, 320}, {2, M_PI, 80, 400}, {0, 1, 240, 400}, {-1, 0, 160, 400}};
    for (const Case& c : cases)
    {
        PixelPoint p = view.PolarPoint(c.r, c.radians);
        // M_PI only approximates pi, so sines and cosines that should be 0 may come out slightly
        // off.
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.r << " at " << c.radians;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.r << " at " << c.radians;
    }
}

// Columns run from 0 to 479 and rows from 0 to 799. NaN, infinity and 1e300 must be sorted out
// before a conversion to an integer, which C++ leaves undefined for them.
TEST(GraphViewport, ContainsOnlyPixelsOfThePaper)
{
    const GraphViewport view = View(240, 400, 0.0125);
    struct Case
    {
        PixelPoint p;
        bool inside;
    };
    const std::vector<Case> cases = {
        {{0, 0}, true},     {{479.9, 799.9}, true}, {{480, 0}, false},       {{0, 800}, false},
        {{-0.5, 10}, true}, // truncated towards zero
        {{-1, 10}, false},  {{NAN, 10}, false},     {{10, INFINITY}, false}, {{1e300, 10}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.Contains(c.p), c.inside) << c.p.x << ", " << c.p.y;
}

// Origin() is held to 30000 pixels either way, while Edges() uses the true origin. Edge values
// belong to the outermost pixels, so plusX is (479 - 240) * 0.0125 = 2.9875 and not 3.
TEST(GraphViewport, OriginAndEdgesAsTheAxesShowThem)
{
    struct Case
    {
        long long cx, cy;
        Point origin;
        double plusX, minusX, plusY, minusY;
    };
    const std::vector<Case> cases = {
        {240, 400, Point(240, 400), 2.9875, -3, 5, -4.9875},
        // far off the paper the axes stand just outside it
        {-1000000000000000LL, 1000000000000000LL, Point(-30000, 30000), 1.25e13 + 5.9875, 1.25e13, 1.25e13,
         -(0.0125 * (800 - 1000000000000000.0 - 1))},
    };
    for (const Case& c : cases)
    {
        const GraphViewport view = View(c.cx, c.cy, 0.0125);
        EXPECT_EQ(view.Origin(), c.origin) << c.cx;
        const GraphViewport::EdgeValues edges = view.Edges();
        EXPECT_DOUBLE_EQ(edges.plusX, c.plusX) << c.cx;
        EXPECT_DOUBLE_EQ(edges.minusX, c.minusX) << c.cx;
        EXPECT_DOUBLE_EQ(edges.plusY, c.plusY) << c.cy;
        EXPECT_DOUBLE_EQ(edges.minusY, c.minusY) << c.cy;
    }
    // an origin on the left and bottom edges labels them "-0", as the paper always has
    const GraphViewport::EdgeValues edges = View(0, 799, 0.0125).Edges();
    // 0 and -0 compare equal, so only the sign bit tells them apart. Both distances are zero here:
    // cx is 0, and 800 - 799 - 1 = 0 rows lie below the origin.
    EXPECT_TRUE(std::signbit(edges.minusX));
    EXPECT_TRUE(std::signbit(edges.minusY));
}

// Zooming in halves the zoom and doubles the origin's distance from the finger; zooming out does
// the reverse. About column 340 an origin at 240 goes to 340 - 2 * 100 = 140, or to 340 - 100 / 2
// = 290.
TEST(GraphViewport, ZoomKeepsThePointUnderTheFingerAndStopsAtTheLimits)
{
    struct Case
    {
        double zoom;
        bool in;
        Point about;
        bool accepted;
        double newZoom;
        long long cx, cy;
    };
    // A limit can be reached exactly, as from MIN_ZOOM * 2, but not passed. The refused cases zoom
    // about (0, 0), where an accepted step would have moved the origin.
    const std::vector<Case> cases = {
        {0.0125, true, Point(240, 400), true, 0.00625, 240, 400},
        {0.0125, true, Point(340, 400), true, 0.00625, 140, 400},
        {0.0125, false, Point(340, 500), true, 0.025, 290, 450},
        // the scale's limits: nothing changes
        {GraphViewport::MIN_ZOOM, true, Point(0, 0), false, GraphViewport::MIN_ZOOM, 240, 400},
        {GraphViewport::MAX_ZOOM, false, Point(0, 0), false, GraphViewport::MAX_ZOOM, 240, 400},
        {GraphViewport::MIN_ZOOM * 2, true, Point(240, 400), true, GraphViewport::MIN_ZOOM, 240, 400},
    };
    for (const Case& c : cases)
    {
        GraphViewport view = View(240, 400, c.zoom);
        EXPECT_EQ(view.Zoom(c.in, c.about), c.accepted) << c.zoom << " " << c.in;
        EXPECT_DOUBLE_EQ(view.zoom, c.newZoom) << c.zoom << " " << c.in;
        EXPECT_EQ(view.center_x, c.cx) << c.zoom << " " << c.in;
        EXPECT_EQ(view.center_y, c.cy) << c.zoom << " " << c.in;
    }
}

// Fractions are cut towards zero and the origin is held to 1e15 either way. The limit has to be
// applied before the conversion, as 1e300 does not fit a long long.
TEST(GraphViewport, OriginsAreClampedAtTheirLimits)
{
    struct Case
    {
        double x, y;
        long long cx, cy;
    };
    const std::vector<Case> cases = {
        {10.7, -10.7, 10, -10},
        {1e300, -1e300, 1000000000000000LL, -1000000000000000LL},
        {INFINITY, -INFINITY, 1000000000000000LL, -1000000000000000LL},
    };
    for (const Case& c : cases)
    {
        GraphViewport view = View(0, 0, 0.0125);
        view.Set_Origin(c.x, c.y);
        EXPECT_EQ(view.center_x, c.cx) << c.x;
        EXPECT_EQ(view.center_y, c.cy) << c.y;
    }
    // polar origins stay within 5500 pixels
    const std::vector<std::pair<long long, long long>> polar = {
        {5499, 5499}, {5500, 5500}, {9000, 5500}, {-5499, -5499}, {-5500, -5500}, {-4000000000LL, -5500}};
    // Opposite signs try both limits in each case. Wrapped to 32 bits, -4000000000 would become
    // 294967296 and end at the wrong limit.
    for (const auto& [from, to] : polar)
    {
        GraphViewport view = View(from, -from, 0.0125, GraphViewport::CoordinateSystem_Polar);
        view.Clamp_PolarOrigin();
        EXPECT_EQ(view.center_x, to) << from;
        EXPECT_EQ(view.center_y, -to) << from;
    }
}

// Accepting leaves the origin where it is; refusing puts it at the limit the zoom would have
// crossed. From 2900, zooming in about 240 would give 240 + 2 * 2660 = 5560, so it stops at 5500.
TEST(GraphViewport, PolarZoomIsRefusedWhereTheOriginWouldLeaveItsLimit)
{
    struct Case
    {
        GraphViewport::CoordinateSystem system;
        long long cx;
        bool in;
        bool accepted;
        long long cxAfter;
    };
    const std::vector<Case> cases = {
        {GraphViewport::CoordinateSystem_Polar, 240, true, true, 240},
        // zooming in about (240, 400) from -2800 would put the origin at -5840
        {GraphViewport::CoordinateSystem_Polar, -2800, true, false, -5500},
        {GraphViewport::CoordinateSystem_Polar, 2900, true, false, 5500},
        // zooming out halves the distance: always within the limit from within it
        {GraphViewport::CoordinateSystem_Polar, -5500, false, true, -5500},
        {GraphViewport::CoordinateSystem_Cartesian, -2800, true, true, -2800},
    };
    for (const Case& c : cases)
    {
        GraphViewport view = View(c.cx, 400, 0.0125, c.system);
        EXPECT_EQ(view.Accept_PolarZoom(c.in, Point(240, 400)), c.accepted) << c.cx;
        EXPECT_EQ(view.center_x, c.cxAfter) << c.cx;
        EXPECT_EQ(view.center_y, 400) << c.cx;
    }
}

// The origin keeps its share of each side, on the paper or off it: 240 of 480 becomes 400 of 800,
// and -480 becomes -800. An old width of 0 gives no share to work with.
TEST(GraphViewport, RotationKeepsTheOriginsPlaceOnThePaper)
{
    struct Case
    {
        long long cx, cy;
        double oldWidth, oldHeight;
        int width, height;
        long long cxAfter, cyAfter;
    };
    const std::vector<Case> cases = {
        {240, 400, 480, 800, 800, 480, 400, 240},
        {0, 0, 480, 800, 800, 480, 0, 0},
        {-480, 1600, 480, 800, 800, 480, -800, 960},
        {400, 240, 800, 480, 480, 800, 240, 400},
        // without a size before, the origin stays
        {100, 100, 0, 800, 800, 480, 100, 100},
        // a far origin stays within its limit
        {1000000000000000LL, 0, 480, 800, 800, 480, 1000000000000000LL, 0},
    };
    for (const Case& c : cases)
    {
        GraphViewport view = View(c.cx, c.cy, 0.0125);
        // The old size comes from the arguments, not from the view, which starts as 480 by 800 in
        // each case.
        view.Rotate(c.oldWidth, c.oldHeight, c.width, c.height);
        EXPECT_EQ(view.center_x, c.cxAfter) << c.cx << ", " << c.cy;
        EXPECT_EQ(view.center_y, c.cyAfter) << c.cx << ", " << c.cy;
        EXPECT_EQ(view.width, c.width);
        EXPECT_EQ(view.height, c.height);
    }
}

// The limit applies after the scaling: -5400 * 800 / 480 = -9000 is held at -5500, while 5400 *
// 480 / 800 = 3240 stays as it is.
TEST(GraphViewport, ATurnKeepsAPolarOriginWithinItsLimit)
{
    // 5500 of 480 pixels would be 9166 of 800.
    GraphViewport view = View(5500, -5500, 0.0125, GraphViewport::CoordinateSystem_Polar);
    view.Rotate(480, 800, 800, 480);
    EXPECT_EQ(view.center_x, 5500);
    EXPECT_EQ(view.center_y, -3300);
    view = View(-5400, 5400, 0.0125, GraphViewport::CoordinateSystem_Polar);
    view.Rotate(480, 800, 800, 480);
    EXPECT_EQ(view.center_x, -5500);
    EXPECT_EQ(view.center_y, 3240);
}

// Lines stand 48 pixels apart, counted from the origin, which gets none itself. From 240 they run
// 288 to 432, then 192 to 48; the next ones, at 480 and 0, are left out. The label at 432 is 192 *
// 0.0125 = 2.4.
TEST(GraphViewport, CartesianLinesLabelEveryFourthFromTheOrigin)
{
    struct Case
    {
        long long cx;
        size_t count;
        long long first, last;
        std::vector<long long> labelled;
    };
    // The first line may lie just off the paper, at -4, -16 or 496. From 1e15 it takes about 2e13
    // steps of 48 to get here, so the start has to be computed and still keep the count of four.
    const std::vector<Case> cases = {
        // rightwards from the origin, then leftwards
        {240, 8, 288, 48, {432, 48}},
        // an origin off the paper: the lines from next to it on, every fourth counted from the origin
        // (the 4th line right of -100 is at 92)
        {-100, 11, -4, 476, {92, 284, 476}},
        {-1000000000000000LL, 11, -16, 464, {128, 320}},
        {1000000000000000LL, 11, 496, 16, {448, 256, 64}},
    };
    for (const Case& c : cases)
    {
        const std::vector<GraphViewport::GridLine> lines = View(c.cx, 400, 0.0125).CartesianLines(true);
        // Stops on a wrong count, since front() and back() are undefined for an empty vector.
        ASSERT_EQ(lines.size(), c.count) << c.cx;
        EXPECT_EQ(lines.front().position, c.first) << c.cx;
        EXPECT_EQ(lines.back().position, c.last) << c.cx;
        std::vector<long long> labelled;
        for (const GraphViewport::GridLine& line : lines)
            if (line.labelled)
            {
                labelled.push_back(line.position);
                EXPECT_DOUBLE_EQ(line.value, static_cast<double>(line.position - c.cx) * 0.0125);
            }
        EXPECT_EQ(labelled, c.labelled) << c.cx;
    }
    // Rows start downwards from the origin: rows[3] is at 400 + 4 * 48 = 592, with the value (400
    // - 592) * 0.0125 = -2.4.
    const std::vector<GraphViewport::GridLine> rows = View(240, 400, 0.0125).CartesianLines(false);
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows.front().position, 448);
    EXPECT_DOUBLE_EQ(rows[3].value, -2.4);
}

// Circles are given as their bounding squares, largest first. The corners are about 466 pixels
// from the origin, so the radius of 450 still crosses the paper.
TEST(GraphViewport, PolarGridAroundTheOrigin)
{
    const GraphViewport view = View(240, 400, 0.0125, GraphViewport::CoordinateSystem_Polar);
    const Rectangle paper(0, 0, 480, 800);
    const std::vector<Rectangle> circles = view.PolarCircles(paper);
    ASSERT_FALSE(circles.empty());
    EXPECT_EQ(circles.front(), Rectangle(240 - 450, 400 - 450, 900, 900));
    EXPECT_EQ(circles.back(), Rectangle(190, 350, 100, 100));
    EXPECT_EQ(view.PolarLabelColumns(), (std::vector<int>{240, 340, 240, 140}));
    const std::vector<GraphViewport::RadialLine> radial = view.RadialLines(paper);
    ASSERT_EQ(radial.size(), 10u);
    EXPECT_EQ(radial[1].angle, 30);
    // At 240 pixels from the origin a 30 degree line has moved 240 * tan(30) = 138.56 rows, cut to
    // 138: down at the left edge, up at the right.
    EXPECT_EQ(radial[1].ends[0], Point(0, 400 + 138));
    EXPECT_EQ(radial[1].ends[1], Point(480, 400 - 138));
}

} // namespace
