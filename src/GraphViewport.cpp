/*
 * Maps between the values of a graph and the pixels of the paper, moves and scales that mapping,
 * and lays out the grid. It all rests on the pixel position of the origin, which may lie far off
 * the paper, and on zoom, the number of units one pixel spans. Rows grow downwards while y grows
 * upwards, so the vertical formulas have the opposite sign. A polar zoom should be put to
 * Accept_PolarZoom before Zoom, since both work out the new origin from the current one. The free
 * helpers at the end carry results from double to int without leaving the range of int.
 */
#include "GraphViewport.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

using namespace Osp::Base;
using namespace Osp::Base::Collection;
using namespace Osp::Graphics;

namespace
{

// Degrees. 0 and 90 must stay out: Get_IntersectionPointsN divides by the tangent, which is zero
// at 0 and has no finite value at 90.
const int RADIAL_ANGLES[] = {15, 30, 45, 60, 75, 105, 120, 135, 150, 165};

} // namespace

// ---- values and pixels -------------------------------------------------------------------------

void GraphViewport::Reset(int Width, int Height)
{
    width = Width;
    height = Height;
    // Integer division, so the origin sits on a whole pixel: widths of 480 and 481 both give 240.
    center_x = Width / 2;
    center_y = Height / 2;
    zoom = INITIAL_ZOOM;
}

// With the origin at column 240 and a zoom of 0.5, column 250 is 10 pixels to the right and stands
// for x = 5.
double GraphViewport::X_AtColumn(long long column) const
{
    return static_cast<double>(column - center_x) * zoom;
}

double GraphViewport::Y_AtRow(long long row) const
{
    return static_cast<double>(center_y - row) * zoom;
}

// Inverse of X_AtColumn, but not rounded: the result may be fractional or far off the paper, so it
// needs To_Pixel before it is used as a pixel.
double GraphViewport::ColumnOf(double x) const
{
    return x / zoom + static_cast<double>(center_x);
}

double GraphViewport::RowOf(double y) const
{
    return static_cast<double>(center_y) - y / zoom;
}

PixelPoint GraphViewport::PolarPoint(double r, double radians) const
{
    return PixelPoint{r * std::cos(radians) / zoom + static_cast<double>(center_x),
                      static_cast<double>(center_y) - r * std::sin(radians) / zoom};
}

double GraphViewport::ColumnStep() const
{
    return zoom;
}

// The offset of the paper's left column from the origin, in columns; multiplied by ColumnStep it
// gives the x of column 0.
long long GraphViewport::FirstColumn() const
{
    return -center_x;
}

bool GraphViewport::Contains(const PixelPoint& p) const
{
    if (!Is_PixelCoordinate(p.x) || !Is_PixelCoordinate(p.y))
        return false;
    int x = To_Pixel(p.x);
    int y = To_Pixel(p.y);
    return x >= 0 && x < width && y >= 0 && y < height;
}

// Clamped because the true origin can be too far away for int arithmetic. Beyond PIXEL_LIMIT the
// point shows the direction of the origin but no longer its distance.
Point GraphViewport::Origin() const
{
    return Point(To_Pixel(Clamped(static_cast<double>(center_x))),
                 To_Pixel(Clamped(static_cast<double>(center_y))));
}

// The values are right, left, top and bottom, taken at the outermost pixels, hence the - 1 on two
// of them. A width of 480 with the origin at 240 and a zoom of 1 gives 239 and -240.
GraphViewport::EdgeValues GraphViewport::Edges() const
{
    return EdgeValues{zoom * static_cast<double>(width - center_x - 1),
                      -(zoom * static_cast<double>(center_x)), zoom * static_cast<double>(center_y),
                      -(zoom * static_cast<double>(height - center_y - 1))};
}

// ---- moving and scaling ------------------------------------------------------------------------

void GraphViewport::Set_Origin(double x, double y)
{
    // The clamp has to come before the cast, since converting a double outside the range of long
    // long is undefined. The cast drops the fraction.
    center_x = static_cast<long long>(std::clamp(x, -ORIGIN_LIMIT, ORIGIN_LIMIT));
    center_y = static_cast<long long>(std::clamp(y, -ORIGIN_LIMIT, ORIGIN_LIMIT));
}

void GraphViewport::Clamp_PolarOrigin()
{
    auto clamp = [](long long& v)
    {
        if (v > POLAR_ORIGIN_LIMIT - 1)
            v = POLAR_ORIGIN_LIMIT;
        else if (v < -(POLAR_ORIGIN_LIMIT - 1))
            v = -POLAR_ORIGIN_LIMIT;
    };
    clamp(center_x);
    clamp(center_y);
}

// Gives the origin that keeps the value under P in place. With the origin at 240 and P at 300,
// zooming in gives 180, so P is 120 pixels away at half the units per pixel; zooming out gives
// 270, so it is 30 pixels away at twice the units.
PixelPoint GraphViewport::ZoomedOrigin(bool ZoomIn, const Point& P) const
{
    const double cx = static_cast<double>(center_x);
    const double cy = static_cast<double>(center_y);
    const double dx = static_cast<double>(P.x) - cx;
    const double dy = static_cast<double>(P.y) - cy;
    if (ZoomIn)
        return PixelPoint{cx - dx, cy - dy};
    return PixelPoint{cx + dx * 0.5, cy + dy * 0.5};
}

// Tests the origin a zoom would produce without zooming. On refusal an axis that would pass the
// limit is moved onto it, so the view can shift although the zoom stays the same. Both axes are
// checked before returning, so both can be moved.
bool GraphViewport::Accept_PolarZoom(bool ZoomIn, const Point& P)
{
    if (system != CoordinateSystem_Polar)
        return true;
    const PixelPoint origin = ZoomedOrigin(ZoomIn, P);
    bool refused = false;
    auto check = [&refused](double v, long long& active)
    {
        if (v > POLAR_ORIGIN_LIMIT - 1)
        {
            active = POLAR_ORIGIN_LIMIT;
            refused = true;
        }
        else if (v < -(POLAR_ORIGIN_LIMIT - 1))
        {
            active = -POLAR_ORIGIN_LIMIT;
            refused = true;
        }
    };
    check(origin.x, center_x);
    check(origin.y, center_y);
    return !refused;
}

bool GraphViewport::Zoom(bool ZoomIn, const Point& P)
{
    // A smaller zoom means fewer units per pixel, so zooming in halves it. A step past either
    // limit returns before anything has changed.
    const double newZoom = ZoomIn ? zoom / 2 : zoom * 2;
    if (!std::isfinite(newZoom) || (ZoomIn ? newZoom < MIN_ZOOM : newZoom > MAX_ZOOM))
        return false;
    zoom = newZoom;
    const PixelPoint origin = ZoomedOrigin(ZoomIn, P);
    Set_Origin(origin.x, origin.y);
    return true;
}

void GraphViewport::Rotate(double OldWidth, double OldHeight, int Width, int Height)
{
    // Keeps the origin at the same fraction of the paper: column 120 of 480 becomes 200 of 800.
    // Without a usable old size the origin stays where it is, and the new size is still taken
    // over.
    if (OldWidth > 0 && OldHeight > 0)
        Set_Origin(Width * (static_cast<double>(center_x) / OldWidth),
                   Height * (static_cast<double>(center_y) / OldHeight));
    if (system == CoordinateSystem_Polar)
        Clamp_PolarOrigin();
    width = Width;
    height = Height;
}

// ---- the grid ----------------------------------------------------------------------------------

std::vector<GraphViewport::GridLine> GraphViewport::CartesianLines(bool Vertical) const
{
    std::vector<GridLine> lines;
    const long long gap = CARTESIAN_GAP;
    const long long origin = Vertical ? center_x : center_y;
    const long long extent = Vertical ? width : height;
    // One run of parallel lines walking away from the origin; every fourth line from the origin, counted
    // from the origin whether it is on the paper or not, is labelled.
    auto run = [&](long long first, long long step, auto inside)
    {
        for (long long line = first; inside(line); line += step)
        {
            const long long fromOrigin = (line > origin ? line - origin : origin - line) / gap;
            lines.push_back(
                GridLine{line, fromOrigin % LABELLED_LINE == 0, Vertical ? X_AtColumn(line) : Y_AtRow(line)});
        }
    };
    // Jumps over the lines between a distant origin and the paper instead of walking them all.
    // With a gap of 10 and an origin at -25, two gaps are skipped and the run starts at -5; whole
    // gaps keep the lines in step with the origin.
    long long skipped = origin < 0 ? -origin / gap : 0;
    run(origin < 0 ? origin + gap * skipped : origin + gap, gap,
        [extent](long long p) { return p < extent; });
    skipped = origin > extent ? (origin - extent) / gap : 0;
    run(origin > extent ? origin - gap * skipped : origin - gap, -gap, [](long long p) { return p > 0; });
    return lines;
}

std::vector<Rectangle> GraphViewport::PolarCircles(const Rectangle& R) const
{
    std::vector<Rectangle> circles;
    const Point origin = Origin();
    // The division and multiplication round the distance to the farthest corner down to a whole
    // number of gaps: with a gap of 10, 237 becomes 230. Circles further out could not reach the
    // rectangle.
    int radius = static_cast<int>(Get_MaxDistanceFromPointToRectangle(origin, R)) / POLAR_GAP * POLAR_GAP;
    // No two points of the rectangle are further apart than its diagonal, which bounds how many
    // rings can cross it. This keeps the loop short when the origin is far away and the radius
    // huge.
    const int MaxCircleToDraw =
        static_cast<int>(Get_DistanceBetweenPoints(R.GetTopLeft(), R.GetBottomRight())) / POLAR_GAP;
    for (int i = 0; i < MaxCircleToDraw && radius > 0; ++i, radius -= POLAR_GAP)
    {
        Rectangle square(origin.x - radius, origin.y - radius, 2 * radius, 2 * radius);
        if (square.IsIntersected(R))
            circles.push_back(square);
    }
    return circles;
}

std::vector<int> GraphViewport::PolarLabelColumns() const
{
    std::vector<int> columns;
    const int x0 = Origin().x;
    // A column is listed while a further gap still fits before the edge. With a gap of 50, an
    // origin at 120 and a width of 240, this loop gives 120 and 170, and the next one 120 and 70.
    for (int x = x0; x + POLAR_LABEL_GAP < width; x += POLAR_LABEL_GAP)
        columns.push_back(x);
    for (int x = x0; x - POLAR_LABEL_GAP > 0; x -= POLAR_LABEL_GAP)
        columns.push_back(x);
    return columns;
}

std::vector<GraphViewport::RadialLine> GraphViewport::RadialLines(const Rectangle& R) const
{
    std::vector<RadialLine> lines;
    const Point origin = Origin();
    // The same rectangle relative to the origin with y pointing up, as Get_IntersectionPointsN
    // expects; the ends are turned back into paper pixels below.
    const Rectangle R_Global(R.x - origin.x, origin.y - R.y, R.width, R.height);
    for (int angle : RADIAL_ANGLES)
    {
        std::unique_ptr<ArrayList> points(Get_IntersectionPointsN(angle, R_Global));
        if (points->GetCount() == 2)
        {
            RadialLine line{angle, {}};
            for (int k = 0; k < 2; ++k)
            {
                const auto* p = static_cast<const Point*>(points->GetAt(k));
                line.ends[k] = Point(origin.x + p->x, origin.y - p->y);
            }
            lines.push_back(line);
        }
        // The unique_ptr frees the list but not the points in it, so they are deleted here, after
        // their coordinates have been copied into the line.
        points->RemoveAll(true);
    }
    return lines;
}

// ---- pixels ------------------------------------------------------------------------------------

double Clamped(double v)
{
    if (std::isnan(v))
        return v;
    return std::clamp(v, -GraphViewport::PIXEL_LIMIT, GraphViewport::PIXEL_LIMIT);
}

// ---- free helpers ------------------------------------------------------------------------------

double Get_MaxNumber(double a, double b)
{
    return a > b ? a : b;
}

double Get_MinNumber(double a, double b)
{
    return a < b ? a : b;
}

bool IsBetween(double N1, double N2, double NumToBeChecked)
{
    return NumToBeChecked >= Get_MinNumber(N1, N2) && NumToBeChecked <= Get_MaxNumber(N1, N2);
}

double Get_DistanceBetweenPoints(const Point& P1, const Point& P2)
{
    // Widened to double before subtracting, because the difference of two distant int coordinates
    // could overflow.
    double dx = static_cast<double>(P2.x) - P1.x;
    double dy = static_cast<double>(P2.y) - P1.y;
    return std::sqrt(dx * dx + dy * dy);
}

double Get_MaxDistanceFromPointToRectangle(const Point& P, const Rectangle& R)
{
    // The point of a rectangle farthest from any given point is one of its corners, so four
    // distances are enough.
    const Point corners[] = {Point(R.x, R.y), Point(R.x + R.width, R.y), Point(R.x, R.y + R.height),
                             Point(R.x + R.width, R.y + R.height)};
    double most = 0;
    for (const Point& corner : corners)
        most = Get_MaxNumber(most, Get_DistanceBetweenPoints(P, corner));
    return most;
}

double Get_DegreeToRadian(double deg)
{
    return Utility::Math::GetPi() / 180 * deg;
}

// Intersects the line y = x * tan(angle) through the origin with the four sides of R, where R.y is
// the top and y points up. With sides at -100 and 50, top 80 and bottom -60, 45 degrees meets the
// right side near (50, 50) and the bottom near (-60, -60). The tests are strict, so a corner hit
// exactly yields no point. The caller owns the list and its points.
ArrayList* Get_IntersectionPointsN(double AngleWithPositiveXaxis, const Rectangle& R)
{
    auto* points = new ArrayList;
    points->Construct(2);
    const double left = R.x;
    const double right = static_cast<double>(R.x) + R.width;
    const double top = R.y;
    const double bottom = static_cast<double>(R.y) - R.height;
    const double t = std::tan(Get_DegreeToRadian(AngleWithPositiveXaxis));
    auto strictlyBetween = [](double v, double low, double high) { return v > low && v < high; };
    if (strictlyBetween(left * t, bottom, top))
        points->Add(*new Point(To_Pixel(left), To_Pixel(left * t)));
    if (strictlyBetween(right * t, bottom, top))
        points->Add(*new Point(To_Pixel(right), To_Pixel(right * t)));
    if (strictlyBetween(top / t, left, right))
        points->Add(*new Point(To_Pixel(top / t), To_Pixel(top)));
    if (strictlyBetween(bottom / t, left, right))
        points->Add(*new Point(To_Pixel(bottom / t), To_Pixel(bottom)));
    return points;
}

bool Is_PixelCoordinate(double v)
{
    return std::isfinite(v) && v > static_cast<double>(INT_MIN) - 1 && v < static_cast<double>(INT_MAX) + 1;
}

// Casting a double that does not fit an int is undefined, so such values go to the nearer end of
// the range. NaN is not greater than 0 and becomes INT_MIN.
int To_Pixel(double v)
{
    return Is_PixelCoordinate(v) ? static_cast<int>(v) : (v > 0 ? INT_MAX : INT_MIN);
}
