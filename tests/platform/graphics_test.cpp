/*
 * Checks drawing, text and bitmaps by painting on small canvases and reading single pixels back.
 * Most tests use a fixture with a white canvas and black foreground, draw a shape, and probe
 * pixels just inside and just outside its edge, so an error of one pixel shows up. Where probes
 * could miss stray marks, the inked pixels of a whole area are counted instead. Other tests cover
 * geometry, colours, font extents and canvases that draw into an area of another canvas. Extreme
 * coordinates near the limits of int appear repeatedly, to show that shapes are clipped and not
 * wrapped around.
 */
#include <osp/Graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

using namespace Osp::Graphics;
using Osp::Base::String;
using Osp::Base::Collection::ArrayList;

namespace
{

const Color WHITE = Color::COLOR_WHITE;
const Color BLACK = Color::COLOR_BLACK;
const Color RED = Color::COLOR_RED;

// Alpha comes last here, although it is the top byte of the packed 32-bit value.
std::string Describe(const Color& c)
{
    return "(" + std::to_string(c.GetRed()) + ", " + std::to_string(c.GetGreen()) + ", " +
           std::to_string(c.GetBlue()) + ", " + std::to_string(c.GetAlpha()) + ")";
}

// One expected pixel of a drawing.
struct Probe
{
    int x, y;
    Color expected;
};

// Checks every probe and names the ones that differ.
void ExpectPixels(const Canvas& canvas, const std::vector<Probe>& probes, const char* shape)
{
    for (const Probe& probe : probes)
    {
        Color seen;
        // An assertion in a helper only leaves the helper, not the test that called it. The colour
        // comparison below does not stop the loop, so one run reports every wrong pixel.
        ASSERT_EQ(E_SUCCESS, canvas.GetPixel(Point(probe.x, probe.y), seen));
        EXPECT_EQ(probe.expected, seen) << shape << " at (" << probe.x << ", " << probe.y << "): expected "
                                        << Describe(probe.expected) << ", saw " << Describe(seen);
    }
}

// A white 100 x 100 canvas drawing in black.
class CanvasTest : public ::testing::Test
{
protected:
    // The background must be set before Clear, because Clear paints with it. Outline, line and
    // text calls then use the black foreground, while fills take their own colour.
    void SetUp() override
    {
        ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 100, 100)));
        canvas.SetBackgroundColor(WHITE);
        canvas.SetForegroundColor(BLACK);
        ASSERT_EQ(E_SUCCESS, canvas.Clear());
    }

    // Anything that is not exactly white counts, including the pale shades of smoothed edges. The
    // right and bottom edges are exclusive, so Rectangle(0, 0, 100, 100) covers the whole fixture
    // canvas.
    int CountInk(const Rectangle& area) const
    {
        int ink = 0;
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x)
            {
                Color c;
                canvas.GetPixel(Point(x, y), c);
                ink += c != WHITE ? 1 : 0;
            }
        return ink;
    }

    // The framework creates a new fixture object for each test, so line width, clip and font
    // settings do not carry over.
    Canvas canvas;
};

} // namespace

// geometry

TEST(GeometryTest, IntersectionAndContainment)
{
    struct Case
    {
        Rectangle a, b, expected;
    };
    // The third pair only touches at x = 10, which counts as no overlap. In the last pair, INT_MAX
    // - 5 + 100 does not fit an int. The second rectangle ends before INT_MAX - 10 + 8 = INT_MAX -
    // 2, so 3 columns are shared, starting at INT_MAX - 5.
    const Case cases[] = {
        {Rectangle(0, 0, 10, 10), Rectangle(5, 5, 10, 10), Rectangle(5, 5, 5, 5)},
        {Rectangle(0, 0, 10, 10), Rectangle(2, 3, 4, 5), Rectangle(2, 3, 4, 5)},
        {Rectangle(0, 0, 10, 10), Rectangle(10, 0, 5, 5), Rectangle(10, 0, 0, 0)},
        {Rectangle(0, 0, 10, 10), Rectangle(-5, -5, 3, 3), Rectangle(0, 0, 0, 0)},
        {Rectangle(INT_MAX - 5, 0, 100, 10), Rectangle(INT_MAX - 10, 0, 8, 10),
         Rectangle(INT_MAX - 5, 0, 3, 10)},
    };
    for (const Case& c : cases)
    {
        Rectangle seen = c.a.GetIntersection(c.b);
        // An empty result is accepted at any position; only a non-empty one has to match exactly.
        EXPECT_TRUE(seen.IsEmpty() ? c.expected.IsEmpty() : seen == c.expected)
            << "(" << c.a.x << "," << c.a.y << "," << c.a.width << "," << c.a.height << ") & (" << c.b.x
            << "," << c.b.y << "," << c.b.width << "," << c.b.height << ") gave (" << seen.x << "," << seen.y
            << "," << seen.width << "," << seen.height << ")";
    }
    // The far edges are exclusive: with x = 10 and width 5, columns 10 to 14 belong to the
    // rectangle and 15 does not.
    Rectangle r(10, 20, 5, 5);
    EXPECT_TRUE(r.Contains(Point(10, 20)));
    EXPECT_TRUE(r.Contains(Point(14, 24)));
    EXPECT_FALSE(r.Contains(Point(15, 24)));
    EXPECT_FALSE(r.Contains(Point(14, 25)));
}

TEST(ColorTest, ComponentsAndPredefinedColours)
{
    // The packed value reads alpha, red, green, blue from the top byte down.
    Color c(0x80102030u);
    EXPECT_EQ(0x10, c.GetRed());
    EXPECT_EQ(0x20, c.GetGreen());
    EXPECT_EQ(0x30, c.GetBlue());
    EXPECT_EQ(0x80, c.GetAlpha());
    EXPECT_EQ(0x80102030u, c.GetRGB32());
    // Once alpha is 255 the colour equals one made from three components, so that constructor must
    // yield an opaque colour.
    c.SetAlpha(255);
    EXPECT_EQ(Color(0x10, 0x20, 0x30), c);
    EXPECT_EQ(Color(64, 128, 255), Color::COLOR_BLUE);
    EXPECT_EQ(Color::COLOR_GREEN, Color::GetColor(COLOR_ID_GREEN));
    EXPECT_EQ(255, Color::COLOR_GREY.GetAlpha());
}

// lines and outlines

TEST_F(CanvasTest, OnePixelLinesRunOnPixelCentresAndIncludeTheirEnds)
{
    // Both end points are painted, so this line covers 41 pixels, from x = 10 to x = 50, and the
    // pixels at 9 and 51 stay white.
    ASSERT_EQ(E_SUCCESS, canvas.DrawLine(Point(10, 20), Point(50, 20)));
    ASSERT_EQ(E_SUCCESS, canvas.DrawLine(Point(70, 10), Point(70, 40)));
    ExpectPixels(canvas,
                 {{10, 20, BLACK},
                  {30, 20, BLACK},
                  {50, 20, BLACK},
                  {9, 20, WHITE},
                  {51, 20, WHITE},
                  {30, 19, WHITE},
                  {30, 21, WHITE},
                  {70, 10, BLACK},
                  {70, 40, BLACK},
                  {69, 25, WHITE},
                  {71, 25, WHITE},
                  {70, 41, WHITE}},
                 "line");
}

TEST_F(CanvasTest, WideLinesAndSinglePointLines)
{
    // An odd width is centred on the line: 3 pixels at y = 50 cover rows 49 to 51. The line with
    // equal ends still paints a square of 3 x 3 around its point, from 79 to 81.
    ASSERT_EQ(E_SUCCESS, canvas.SetLineWidth(3));
    ASSERT_EQ(E_SUCCESS, canvas.DrawLine(Point(10, 50), Point(60, 50)));
    ASSERT_EQ(E_SUCCESS, canvas.DrawLine(Point(80, 80), Point(80, 80)));
    ExpectPixels(canvas,
                 {{30, 49, BLACK},
                  {30, 50, BLACK},
                  {30, 51, BLACK},
                  {30, 48, WHITE},
                  {30, 52, WHITE},
                  {79, 79, BLACK},
                  {81, 81, BLACK},
                  {82, 80, WHITE}},
                 "wide line");
    // A refused width must leave the earlier one in force.
    EXPECT_EQ(E_OUT_OF_RANGE, canvas.SetLineWidth(0));
    EXPECT_EQ(3, canvas.GetLineWidth());
}

TEST_F(CanvasTest, DiagonalsWithoutAntialiasingCoverWholePixels)
{
    ASSERT_EQ(E_SUCCESS, canvas.SetAntialiasing(false));
    EXPECT_FALSE(canvas.IsAntialiasing());
    ASSERT_EQ(E_SUCCESS, canvas.DrawLine(Point(10, 40), Point(40, 10)));
    ExpectPixels(canvas,
                 {{10, 40, BLACK}, {25, 25, BLACK}, {40, 10, BLACK}, {26, 25, WHITE}, {25, 26, WHITE}},
                 "sharp diagonal");
    // From x = 10 to x = 40 there are 31 columns with one pixel each. Since CountInk also counts
    // shades, this proves that no half-covered pixels were left beside the diagonal.
    EXPECT_EQ(31, CountInk(Rectangle(0, 0, 100, 100)));
    ASSERT_EQ(E_SUCCESS, canvas.SetAntialiasing(true));
    ASSERT_EQ(E_SUCCESS, canvas.DrawLine(Point(60, 90), Point(90, 60)));
    Color edge;
    // The line runs where x + y = 150. This pixel sums to 151, so it lies just beside the line and
    // is coloured only by smoothing.
    canvas.GetPixel(Point(76, 75), edge);
    EXPECT_NE(edge, WHITE) << "a smoothed diagonal shades the pixels beside it";
    EXPECT_EQ(E_INVALID_STATE, Canvas().SetAntialiasing(false));
}

TEST_F(CanvasTest, LinesFarOutsideTheCanvasAreCutNotWrapped)
{
    // The length of this line, INT_MAX - INT_MIN, does not fit an int, so clipping has to work in
    // a wider type.
    ASSERT_EQ(E_SUCCESS, canvas.DrawLine(Point(INT_MIN, 30), Point(INT_MAX, 30)));
    ASSERT_EQ(E_SUCCESS, canvas.DrawLine(Point(50, -2000000000), Point(50, 2000000000)));
    // Even the rightmost end lies at x = -400000000, so the whole line passes left of the canvas
    // and must leave no ink.
    ASSERT_EQ(E_SUCCESS, canvas.DrawLine(Point(-500000000, -500000000), Point(-400000000, 900000000)));
    ExpectPixels(canvas, {{0, 30, BLACK}, {99, 30, BLACK}, {50, 0, BLACK}, {50, 99, BLACK}, {20, 60, WHITE}},
                 "far line");
    // Row 30 and column 50 give 100 pixels each and share the one at (50, 30), hence 199.
    EXPECT_EQ(100 + 99, CountInk(Rectangle(0, 0, 100, 100)));
}

// Grid lines in one path are exactly the lines drawn one by one. Curves as the graph paper draws
// them (unsmoothed, a point per column, with a pole far off the canvas, a gap and a single point) ink
// every pixel the lines one by one ink; the rasteriser makes steep lines within one path at most a
// pixel wider.
TEST_F(CanvasTest, LinesInOnePathCoverWhatEachLineCovers)
{
    // Takes the points in pairs, (0, 1), (2, 3) and so on, and draws them on a canvas of its own,
    // either in one call or line by line. The result is stored row by row, so pixel (x, y) is
    // found at y * 100 + x. Smoothing is switched off, as only full black counts as ink.
    auto inkOf = [](const std::vector<Point>& ends, bool onePath)
    {
        Canvas picture;
        picture.Construct(Rectangle(0, 0, 100, 100));
        picture.SetBackgroundColor(WHITE);
        picture.SetForegroundColor(BLACK);
        picture.Clear();
        picture.SetAntialiasing(false);
        if (onePath)
            picture.DrawLines(ends);
        else
            for (size_t i = 0; i + 1 < ends.size(); i += 2)
                picture.DrawLine(ends[i], ends[i + 1]);
        std::vector<bool> ink;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
            {
                Color c;
                picture.GetPixel(Point(x, y), c);
                ink.push_back(c == BLACK);
            }
        return ink;
    };
    std::vector<Point> grid;
    // Gives 8 positions from 4 to 88, each with a vertical and a horizontal line. The ends at 100
    // lie one past the last pixel, so the lines run off the canvas edge.
    for (int at = 4; at < 100; at += 12)
        grid.insert(grid.end(), {Point(at, 0), Point(at, 100), Point(0, at), Point(100, at)});
    EXPECT_EQ(inkOf(grid, true), inkOf(grid, false));

    // The fixed seed keeps the curves the same from run to run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> step(-8, 8);
    std::vector<Point> curves;
    for (int curve = 0; curve < 3; ++curve)
    {
        Point at(0, 20 + 30 * curve);
        for (int x = 1; x < 100; ++x)
        {
            // Heights wander by at most 8 per column and are held within 0 to 99, except at the
            // pole. For the first curve that is x = 40, where the line shoots up to y = -30000.
            Point next(x, x == 40 + curve ? -30000 : std::clamp(at.y + step(random), 0, 99));
            // Skipping one segment leaves the gap, at x = 70 for the first curve and one column
            // further for each following one.
            if (x != 70 + curve)
                curves.insert(curves.end(), {at, next});
            // After the pole the curve starts again at y = 50 in the same column, so no line comes
            // back from -30000.
            at = next.y < 0 ? Point(x, 50) : next;
        }
    }
    curves.insert(curves.end(), {Point(90, 90), Point(90, 90)});
    std::vector<bool> path = inkOf(curves, true);
    std::vector<bool> each = inkOf(curves, false);
    for (const Point& end : curves)
    {
        // Pole ends lie above the canvas and would give a negative index.
        if (end.y >= 0)
        {
            EXPECT_TRUE(path[end.y * 100 + end.x]) << end.x << ", " << end.y;
        }
    }
    // Tells whether a pixel or one of its eight neighbours was inked by the separate lines. The
    // bounds are tested first, so pixels at the border never index outside the vector or wrap into
    // the next row.
    auto besideInk = [&each](int x, int y)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (x + dx >= 0 && x + dx < 100 && y + dy >= 0 && y + dy < 100 &&
                    each[(y + dy) * 100 + x + dx])
                    return true;
        return false;
    };
    // Missing pixels are inked line by line but not in the single path. Astray ones are inked in
    // the path with no separately drawn ink within one pixel. Extra ink right beside a line is
    // therefore tolerated, but lost ink is not.
    int missing = 0;
    int astray = 0;
    for (int i = 0; i < 100 * 100; ++i)
    {
        missing += each[i] && !path[i];
        astray += path[i] && !besideInk(i % 100, i / 100);
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(astray, 0);
    EXPECT_EQ(E_INVALID_STATE, Canvas().DrawLines(curves));
}

TEST_F(CanvasTest, RectangleOutlineLiesInsideItsRectangle)
{
    // A width of 30 from x = 10 ends at column 39, and a height of 20 ends at row 29. The outline
    // lies on those last pixels, not one beyond them.
    ASSERT_EQ(E_SUCCESS, canvas.DrawRectangle(Rectangle(10, 10, 30, 20)));
    ExpectPixels(canvas,
                 {{10, 10, BLACK},
                  {39, 10, BLACK},
                  {10, 29, BLACK},
                  {39, 29, BLACK},
                  {25, 10, BLACK},
                  {10, 20, BLACK},
                  {25, 20, WHITE},
                  {40, 10, WHITE},
                  {25, 30, WHITE},
                  {11, 11, WHITE}},
                 "rectangle");
    // A wider frame grows inwards. On a 20-pixel square at 50, two pixels cover columns 50, 51, 68
    // and 69, so 52 is already inside and 70 is outside.
    ASSERT_EQ(E_SUCCESS, canvas.SetLineWidth(2));
    ASSERT_EQ(E_SUCCESS, canvas.DrawRectangle(Rectangle(50, 50, 20, 20)));
    ExpectPixels(canvas, {{51, 51, BLACK}, {68, 60, BLACK}, {52, 52, WHITE}, {70, 60, WHITE}},
                 "2-pixel frame");
}

TEST_F(CanvasTest, EllipseOutlineTouchesTheMiddleOfEachSide)
{
    // The odd size of 41 gives the ellipse a middle pixel at 40, with its sides touching 20 and 60
    // exactly.
    ASSERT_EQ(E_SUCCESS, canvas.DrawEllipse(Rectangle(20, 20, 41, 41)));
    ExpectPixels(canvas, {{40, 40, WHITE}, {21, 21, WHITE}, {50, 40, WHITE}}, "ellipse");
    for (Point p : {Point(40, 20), Point(20, 40), Point(60, 40), Point(40, 60)})
    {
        Color c;
        canvas.GetPixel(p, c);
        // The curve is smoothed, so its pixels may be grey; darker than half is enough to show
        // that the outline passes there.
        EXPECT_LT(c.GetRed(), 128) << "ellipse side at (" << p.x << ", " << p.y << ") is " << Describe(c);
    }
}

// fills

TEST_F(CanvasTest, FillsCoverExactlyTheirArea)
{
    ASSERT_EQ(E_SUCCESS, canvas.FillRectangle(RED, Rectangle(10, 10, 20, 10)));
    ASSERT_EQ(E_SUCCESS, canvas.FillEllipse(Color::COLOR_BLUE, Rectangle(50, 10, 40, 40)));
    // The corner pixels (10, 60) and (49, 89) stay white because the rounding cuts them off, while
    // the middle of the top and left sides is filled right up to the edge.
    ASSERT_EQ(E_SUCCESS,
              canvas.FillRoundRectangle(Color::COLOR_GREEN, Rectangle(10, 60, 40, 30), Dimension(20, 20)));
    ExpectPixels(canvas,
                 {{10, 10, RED},
                  {29, 19, RED},
                  {30, 15, WHITE},
                  {20, 20, WHITE},
                  {9, 10, WHITE},
                  {70, 30, Color::COLOR_BLUE},
                  {51, 11, WHITE},
                  {88, 48, WHITE},
                  {30, 75, Color::COLOR_GREEN},
                  {30, 60, Color::COLOR_GREEN},
                  {10, 75, Color::COLOR_GREEN},
                  {10, 60, WHITE},
                  {49, 89, WHITE}},
                 "fill");
}

TEST_F(CanvasTest, PolygonFillsBetweenItsCorners)
{
    // The long side of this triangle runs where x + y = 100. (45, 40) sums to 85 and is filled,
    // while (60, 50) sums to 110 and stays white.
    Point a(10, 10), b(90, 10), c(10, 90);
    ArrayList points;
    points.Construct();
    points.Add(a);
    points.Add(b);
    points.Add(c);
    ASSERT_EQ(E_SUCCESS, canvas.FillPolygon(RED, points));
    ExpectPixels(canvas, {{20, 20, RED}, {10, 10, RED}, {45, 40, RED}, {80, 80, WHITE}, {60, 50, WHITE}},
                 "polygon");

    ArrayList two;
    two.Construct();
    two.Add(a);
    two.Add(b);
    EXPECT_EQ(E_INVALID_ARG, canvas.FillPolygon(RED, two));
    // With this element the list reaches the three entries a polygon needs, so the second refusal
    // is due to the type of the element and not to the count.
    Osp::Base::Integer notAPoint(3);
    two.Add(notAPoint);
    EXPECT_EQ(E_INVALID_ARG, canvas.FillPolygon(RED, two));
}

TEST_F(CanvasTest, ClearPaintsTheBackgroundOverEverything)
{
    canvas.FillRectangle(RED, Rectangle(0, 0, 100, 100));
    // Clear has to overwrite pixels, not blend: painting a fully transparent colour over red would
    // otherwise leave it red.
    canvas.SetBackgroundColor(Color(0, 0, 0, 0));
    ASSERT_EQ(E_SUCCESS, canvas.Clear(Rectangle(10, 10, 10, 10)));
    ExpectPixels(canvas, {{15, 15, Color(0, 0, 0, 0)}, {25, 15, RED}}, "clear");
}

// text

TEST(FontTest, ExtentsGrowWithSizeAndText)
{
    Font small;
    Font large;
    ASSERT_EQ(E_SUCCESS, small.Construct(FONT_STYLE_PLAIN, 20));
    ASSERT_EQ(E_SUCCESS, large.Construct(FONT_STYLE_PLAIN, 40));
    String text("Sin 123");
    Dimension s, l, part;
    ASSERT_EQ(E_SUCCESS, small.GetTextExtent(text, text.GetLength(), s));
    ASSERT_EQ(E_SUCCESS, large.GetTextExtent(text, text.GetLength(), l));
    ASSERT_EQ(E_SUCCESS, small.GetTextExtent(text, 3, part));
    EXPECT_GT(s.width, 40);
    // Twice the font size must give clearly more than one and a half times the extent. The margin
    // is loose because glyph widths are rounded and need not double exactly.
    EXPECT_GT(l.width, s.width * 3 / 2);
    EXPECT_GT(l.height, s.height * 3 / 2);
    EXPECT_LT(part.width, s.width);
    // The height comes from the font and not from the letters measured, so three characters are as
    // high as the whole text.
    EXPECT_EQ(part.height, s.height);
    EXPECT_GE(s.height, 20);
    EXPECT_EQ(s.height, small.GetAscender() + small.GetDescender());

    // Filled with 5 beforehand, so the check shows that measuring an empty text really writes
    // zeros.
    Dimension empty(5, 5);
    ASSERT_EQ(E_SUCCESS, small.GetTextExtent(String(""), 0, empty));
    EXPECT_EQ(Dimension(0, 0), empty);
    EXPECT_EQ(E_OUT_OF_RANGE, small.GetTextExtent(text, text.GetLength() + 1, part));
    EXPECT_EQ(E_OUT_OF_RANGE, small.GetTextExtent(text, -1, part));
}

TEST(FontTest, StylesAndBadArguments)
{
    Font plain, italic, bold;
    ASSERT_EQ(E_SUCCESS, plain.Construct(FONT_STYLE_PLAIN, 30));
    ASSERT_EQ(E_SUCCESS, italic.Construct(FONT_STYLE_ITALIC, 30));
    ASSERT_EQ(E_SUCCESS, bold.Construct(FONT_STYLE_BOLD, 30));
    Dimension p, b;
    plain.GetTextExtent(String("Wide text"), 9, p);
    bold.GetTextExtent(String("Wide text"), 9, b);
    EXPECT_GT(b.width, p.width);

    Font bad;
    // Unusable styles and unusable sizes are told apart by their codes: E_INVALID_ARG for the
    // style, E_OUT_OF_RANGE for the size.
    EXPECT_EQ(E_INVALID_ARG, bad.Construct(0, 20));
    EXPECT_EQ(E_INVALID_ARG, bad.Construct(0x100, 20));
    EXPECT_EQ(E_OUT_OF_RANGE, bad.Construct(FONT_STYLE_PLAIN, 0));
    EXPECT_EQ(E_OUT_OF_RANGE, bad.Construct(FONT_STYLE_PLAIN, 100000));
    Dimension d;
    // After nothing but failed attempts the font still counts as not constructed.
    EXPECT_EQ(E_INVALID_STATE, bad.GetTextExtent(String("x"), 1, d));
}

TEST_F(CanvasTest, TextIsDrawnInsideItsBoxFromTheTopLeft)
{
    Font font;
    ASSERT_EQ(E_SUCCESS, font.Construct(FONT_STYLE_ITALIC, 24));
    ASSERT_EQ(E_SUCCESS, canvas.SetFont(font));
    String text("Hg=8");
    Dimension box;
    font.GetTextExtent(text, text.GetLength(), box);
    // The point is the top left corner of the text box, not the start of the baseline. Were it
    // taken as the baseline, most of the ink would lie above y = 30 and the two counts below would
    // differ.
    ASSERT_EQ(E_SUCCESS, canvas.DrawText(Point(20, 30), text));
    Rectangle inside(20, 30, box.width, box.height);
    int ink = CountInk(inside);
    EXPECT_GT(ink, 40);
    EXPECT_EQ(ink, CountInk(Rectangle(0, 0, 100, 100))) << "ink outside the text box";
    // Guards against text that sits too low in its box, which the comparison above would not
    // notice as long as it stayed inside.
    EXPECT_GT(CountInk(Rectangle(20, 30, box.width, box.height / 2)), 0) << "nothing in the upper half";
}

// copies and bitmaps

TEST_F(CanvasTest, CopyCompositesTheSourceOverTheTarget)
{
    Canvas source;
    ASSERT_EQ(E_SUCCESS, source.Construct(Rectangle(0, 0, 20, 20)));
    // Only the left half is painted; columns 10 to 19 remain fully transparent. Copy therefore
    // leaves the white target visible there, as the probe at (60, 60) shows.
    source.FillRectangle(RED, Rectangle(0, 0, 10, 20));
    ASSERT_EQ(E_SUCCESS, canvas.Copy(Point(50, 50), source, source.GetClipBounds()));
    ExpectPixels(canvas, {{50, 50, RED}, {59, 69, RED}, {60, 60, WHITE}, {49, 50, WHITE}, {50, 70, WHITE}},
                 "copy");
    // The area must lie wholly within the source: 10 + 20 = 30 goes past its 20 pixels, and the
    // call is refused instead of copying the part that exists.
    EXPECT_EQ(E_OUT_OF_RANGE, canvas.Copy(Point(0, 0), source, Rectangle(10, 10, 20, 20)));
}

TEST_F(CanvasTest, ReplacePutsTheSourcePixelsTransparentOnesToo)
{
    Canvas source;
    ASSERT_EQ(E_SUCCESS, source.Construct(Rectangle(0, 0, 20, 20)));
    source.FillRectangle(RED, Rectangle(0, 0, 10, 20));
    // With the same kind of source as in the copy test, the transparent half now wipes out the
    // white target, so (60, 60) becomes clear.
    ASSERT_EQ(E_SUCCESS, canvas.Replace(Point(50, 50), source, source.GetClipBounds()));
    const Color clear(0, 0, 0, 0);
    ExpectPixels(canvas,
                 {{50, 50, RED},
                  {59, 69, RED},
                  {60, 60, clear},
                  {69, 69, clear},
                  {49, 50, WHITE},
                  {70, 50, WHITE},
                  {50, 70, WHITE}},
                 "replace");
    // The clip ends before x = 55, so of the red columns 50 to 59 only 50 to 54 arrive.
    ASSERT_EQ(E_SUCCESS, canvas.SetClipBounds(Rectangle(0, 0, 55, 100)));
    ASSERT_EQ(E_SUCCESS, canvas.Replace(Point(50, 0), source, source.GetClipBounds()));
    ExpectPixels(canvas, {{54, 5, RED}, {55, 5, WHITE}}, "replace within the clip");
    EXPECT_EQ(E_OUT_OF_RANGE, canvas.Replace(Point(0, 0), source, Rectangle(10, 10, 20, 20)));
}

TEST_F(CanvasTest, CopyWithinOneCanvasReadsTheOldPixels)
{
    canvas.FillRectangle(RED, Rectangle(0, 0, 10, 10));
    // Source and target overlap. Red moves from columns 0 to 9 to columns 5 to 14. If pixels were
    // read after being overwritten, column 10 would already be red when it is copied to 15, and
    // red would spread to the right.
    ASSERT_EQ(E_SUCCESS, canvas.Copy(Point(5, 0), canvas, Rectangle(0, 0, 20, 10)));
    ExpectPixels(canvas, {{5, 5, RED}, {14, 5, RED}, {15, 5, WHITE}}, "self copy");
}

TEST_F(CanvasTest, BitmapsKeepPixelsAndDrawWithAlpha)
{
    canvas.FillRectangle(Color(255, 0, 0, 128), Rectangle(0, 0, 10, 10));
    Bitmap bitmap;
    ASSERT_EQ(E_SUCCESS, bitmap.Construct(canvas, Rectangle(0, 0, 20, 10)));
    EXPECT_EQ(20, bitmap.GetWidth());
    EXPECT_EQ(10, bitmap.GetHeight());
    Color pink;
    ASSERT_EQ(E_SUCCESS, bitmap.GetPixel(Point(5, 5), pink));
    EXPECT_EQ(255, pink.GetRed());
    // Red at alpha 128 over white leaves 255 * (255 - 128) / 255 = 127 of the green. One step of
    // tolerance allows for rounding.
    EXPECT_NEAR(127, pink.GetGreen(), 1);

    Bitmap half;
    ASSERT_EQ(E_SUCCESS, half.Construct(Dimension(10, 10), BITMAP_PIXEL_FORMAT_ARGB8888));
    Canvas painter;
    painter.Construct(Rectangle(0, 0, 10, 10));
    painter.FillRectangle(Color(0, 0, 255, 128), Rectangle(0, 0, 10, 10));
    // A bitmap may be constructed again, unlike a form: the contents of the painter replace the
    // blank one made above.
    ASSERT_EQ(E_SUCCESS, half.Construct(painter, Rectangle(0, 0, 10, 10)));
    ASSERT_EQ(E_SUCCESS, canvas.DrawBitmap(Point(50, 50), half));
    // Given a rectangle instead of a point, the bitmap is stretched, here from 10 to 20 pixels,
    // covering 70 to 89.
    ASSERT_EQ(E_SUCCESS, canvas.DrawBitmap(Rectangle(70, 70, 20, 20), half));
    Color mixed;
    canvas.GetPixel(Point(55, 55), mixed);
    // Red drops to about 127 as the half-transparent blue covers the white, while blue stays at
    // 255 because both colours have it in full.
    EXPECT_NEAR(127, mixed.GetRed(), 2);
    EXPECT_EQ(255, mixed.GetBlue());
    ExpectPixels(canvas, {{60, 55, WHITE}, {89, 89, mixed}, {90, 89, WHITE}}, "bitmap");

    // An area reaching past the canvas, 95 + 10 = 105, is out of range, whereas an area without
    // width is a bad argument.
    EXPECT_EQ(E_OUT_OF_RANGE, bitmap.Construct(canvas, Rectangle(95, 95, 10, 10)));
    EXPECT_EQ(E_INVALID_ARG, bitmap.Construct(canvas, Rectangle(0, 0, 0, 10)));
}

TEST(BitmapTest, ScaleResamplesToTheNewSize)
{
    Canvas canvas;
    canvas.Construct(Rectangle(0, 0, 4, 4));
    canvas.FillRectangle(RED, Rectangle(0, 0, 4, 4));
    Bitmap bitmap;
    ASSERT_EQ(E_SUCCESS, bitmap.Construct(canvas, Rectangle(0, 0, 4, 4)));
    ASSERT_EQ(E_SUCCESS, bitmap.Scale(Dimension(40, 20)));
    EXPECT_EQ(40, bitmap.GetWidth());
    EXPECT_EQ(20, bitmap.GetHeight());
    Color c;
    // The last pixel is the one most likely to suffer when scaling mixes in something from beyond
    // the edge. The source is red throughout, so it must be pure red.
    bitmap.GetPixel(Point(39, 19), c);
    EXPECT_EQ(RED, c);
    EXPECT_EQ(E_INVALID_ARG, bitmap.Scale(Dimension(0, 10)));
}

// canvases on an area of another

TEST(AreaCanvasTest, DrawsTranslatedAndClippedIntoItsArea)
{
    Canvas screen;
    ASSERT_EQ(E_SUCCESS, screen.Construct(Rectangle(0, 0, 100, 100)));
    screen.SetBackgroundColor(WHITE);
    screen.Clear();
    Canvas control;
    ASSERT_EQ(E_SUCCESS, control.Construct(screen, Rectangle(40, 30, 20, 10)));
    EXPECT_EQ(Rectangle(0, 0, 20, 10), control.GetClipBounds());
    // The fill is far larger than the area, so only clipping keeps it within columns 40 to 59 and
    // rows 30 to 39 of the screen.
    ASSERT_EQ(E_SUCCESS, control.FillRectangle(RED, Rectangle(-50, -50, 500, 500)));
    ExpectPixels(screen, {{40, 30, RED}, {59, 39, RED}, {39, 30, WHITE}, {60, 30, WHITE}, {40, 40, WHITE}},
                 "area");

    Canvas child;
    // The child asks for 20 x 20 at (15, 5), but its parent is only 20 x 10, so 5 x 5 remain
    // visible. Offsets add up: its origin on the screen is (40 + 15, 30 + 5) = (55, 35).
    ASSERT_EQ(E_SUCCESS, child.Construct(control, Rectangle(15, 5, 20, 20)));
    EXPECT_EQ(Rectangle(0, 0, 5, 5), child.GetClipBounds());
    child.FillRectangle(Color::COLOR_BLUE, Rectangle(0, 0, 20, 20));
    ExpectPixels(screen, {{55, 35, Color::COLOR_BLUE}, {59, 39, Color::COLOR_BLUE}, {60, 40, WHITE}},
                 "nested area");

    Canvas offScreen;
    // Coordinates still count from the requested corner, which lies off the screen. The first 10
    // columns are cut at the left and rows from 10 on at the bottom, so the visible part starts at
    // (10, 0).
    ASSERT_EQ(E_SUCCESS, offScreen.Construct(screen, Rectangle(-10, 90, 30, 30)));
    EXPECT_EQ(Rectangle(10, 0, 20, 10), offScreen.GetClipBounds());
    Osp::Graphics::BufferInfo info;
    // Direct pixel access is refused here because the area reaches beyond the screen; the control
    // lies wholly inside and may be locked.
    EXPECT_EQ(E_INVALID_OPERATION, offScreen.Lock(info));
    ASSERT_EQ(E_SUCCESS, control.Lock(info));
    EXPECT_EQ(20, info.width);
    // The pixel pointer starts at the area's own corner, screen pixel (40, 30), which the fill
    // above made opaque red. The width is likewise that of the area, not of the screen.
    EXPECT_EQ(0xFFFF0000u, *static_cast<const uint32_t*>(info.pPixels));
    control.Unlock();
}

TEST(AreaCanvasTest, OutlivesItsTarget)
{
    // Created on the heap so that it can be destroyed while the canvas on its area still exists.
    Canvas* screen = new Canvas;
    screen->Construct(Rectangle(0, 0, 50, 50));
    Canvas control;
    ASSERT_EQ(E_SUCCESS, control.Construct(*screen, Rectangle(10, 10, 10, 10)));
    delete screen;
    // Drawing and reading must go on working after the target is gone, so the pixels have to live
    // as long as any canvas that uses them.
    EXPECT_EQ(E_SUCCESS, control.FillRectangle(RED, Rectangle(0, 0, 5, 5)));
    Color c;
    ASSERT_EQ(E_SUCCESS, control.GetPixel(Point(1, 1), c));
    EXPECT_EQ(RED, c);
}

TEST(CanvasStateTest, UnconstructedCanvasRefusesEverything)
{
    Canvas canvas;
    EXPECT_EQ(E_INVALID_STATE, canvas.Clear());
    EXPECT_EQ(E_INVALID_STATE, canvas.DrawLine(Point(0, 0), Point(1, 1)));
    EXPECT_EQ(E_INVALID_STATE, canvas.DrawText(Point(0, 0), String("x")));
    // The failed attempts below leave this canvas unconstructed, which the later checks depend on
    // when they use it as a target and as a source.
    EXPECT_EQ(E_INVALID_ARG, canvas.Construct(Rectangle(0, 0, 0, 10)));
    EXPECT_EQ(E_INVALID_ARG, canvas.Construct(Rectangle(0, 0, 100000, 10)));
    Canvas other;
    // Being handed an unconstructed canvas is reported as a bad argument, not as a bad state of
    // the canvas being built.
    EXPECT_EQ(E_INVALID_ARG, other.Construct(canvas, Rectangle(0, 0, 10, 10)));
    Bitmap bitmap;
    EXPECT_EQ(E_INVALID_ARG, bitmap.Construct(canvas, Rectangle(0, 0, 1, 1)));
}

TEST_F(CanvasTest, HostileRectanglesDrawOnlyTheirVisiblePart)
{
    ASSERT_EQ(E_SUCCESS, canvas.DrawRectangle(Rectangle(INT_MAX - 10, 0, INT_MAX, 50)));
    // Covers columns -10 to 39 and ends far below the canvas. Within view only the right side
    // remains, so column 39 is black and 38 is white.
    ASSERT_EQ(E_SUCCESS, canvas.DrawRectangle(Rectangle(-10, -10, 50, INT_MAX)));
    ASSERT_EQ(E_SUCCESS, canvas.SetLineWidth(5));
    // Half the line width has to be added around a point that already sits at the lowest int, so
    // these sums must not be made in an int.
    ASSERT_EQ(E_SUCCESS, canvas.DrawLine(Point(INT_MIN, INT_MIN), Point(INT_MIN, INT_MIN)));
    // INT_MIN + INT_MAX is -1, so this rectangle ends just before the canvas, and the probe at (0,
    // 0) must stay white.
    ASSERT_EQ(E_SUCCESS, canvas.FillRectangle(RED, Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX)));
    // An ellipse this far out is refused, while rectangles with such coordinates succeed and
    // simply draw what is visible.
    EXPECT_EQ(E_OUT_OF_RANGE, canvas.FillEllipse(RED, Rectangle(INT_MIN, 0, 10, 10)));
    ExpectPixels(canvas, {{39, 50, BLACK}, {38, 50, WHITE}, {0, 0, WHITE}, {99, 99, WHITE}},
                 "hostile rectangle");
}
