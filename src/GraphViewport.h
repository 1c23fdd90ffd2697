#pragma once

#include <osp/Base.h>
#include <osp/Graphics.h>

#include <vector>

// A value pair in form pixels of the paper.
struct PixelPoint
{
    double x;
    double y;
};

// The graph paper's view as a value: the coordinate system, the paper's size, the pixel the values'
// origin stands on and the units one pixel spans; maps values to pixels and back and places the grid.
class GraphViewport
{
public:
    enum CoordinateSystem : byte
    {
        CoordinateSystem_Nothing = 0,
        CoordinateSystem_Cartesian = 1,
        CoordinateSystem_Polar = 2
    };

    static constexpr double INITIAL_ZOOM = 0.0125;
    static constexpr double MIN_ZOOM = 1e-10;
    static constexpr double MAX_ZOOM = 1e10;
    static constexpr long long POLAR_ORIGIN_LIMIT = 5500;
    // Origins stay far inside the range of the integer types they are kept in.
    static constexpr double ORIGIN_LIMIT = 1e15;
    // Beyond ±30000 pixels nothing differs on the screen.
    static constexpr double PIXEL_LIMIT = 30000;
    static constexpr int CARTESIAN_GAP = 48;
    static constexpr int LABELLED_LINE = 4;
    static constexpr int POLAR_GAP = 50;
    static constexpr int POLAR_LABEL_GAP = 100;

    // One line of the Cartesian grid: its column (vertical) or row, and whether it carries a label of
    // the value there.
    struct GridLine
    {
        long long position;
        bool labelled;
        double value;
    };
    // One radial line of the polar grid: its angle in degrees and its two ends on the paper.
    struct RadialLine
    {
        int angle;
        Osp::Graphics::Point ends[2];
    };

    // The first view of a paper: the origin at its middle, the initial scale.
    void Reset(int Width, int Height);

    // Values and pixels.
    double X_AtColumn(long long column) const;
    double Y_AtRow(long long row) const;
    double ColumnOf(double x) const;
    double RowOf(double y) const;
    // The point at radius r and the angle (radians) from the origin.
    PixelPoint PolarPoint(double r, double radians) const;
    // Where the curves are sampled: pixel column c stands at x = (FirstColumn() + c) × ColumnStep().
    double ColumnStep() const;
    long long FirstColumn() const;
    bool Contains(const PixelPoint& p) const;
    // The origin's pixel, moved just outside the paper when it lies far off it.
    Osp::Graphics::Point Origin() const;

    // The values at the paper's edges, as the axes label them.
    struct EdgeValues
    {
        double plusX;
        double minusX;
        double plusY;
        double minusY;
    };
    EdgeValues Edges() const;

    // Moving and scaling.
    void Set_Origin(double x, double y);
    void Clamp_PolarOrigin();
    // The origin a zoom about P gives: zooming in moves it away from P, zooming out towards it.
    PixelPoint ZoomedOrigin(bool ZoomIn, const Osp::Graphics::Point& P) const;
    // In polar coordinates, whether a zoom about P keeps the origin within its limit; a refused zoom
    // moves the origin onto the limit it would cross.
    bool Accept_PolarZoom(bool ZoomIn, const Osp::Graphics::Point& P);
    // Halves (in) or doubles (out) the units per pixel about P; false, with nothing changed, beyond
    // the scale's limits.
    bool Zoom(bool ZoomIn, const Osp::Graphics::Point& P);
    // The paper turned from OldWidth x OldHeight to Width x Height: the origin keeps its place
    // relative to the paper (a polar one then within its limit, as after panning).
    void Rotate(double OldWidth, double OldHeight, int Width, int Height);

    // The grid.
    std::vector<GridLine> CartesianLines(bool Vertical) const;
    // The circles of the polar grid meeting R, largest first.
    std::vector<Osp::Graphics::Rectangle> PolarCircles(const Osp::Graphics::Rectangle& R) const;
    // The columns of the polar grid's labels on the horizontal axis: rightwards, then leftwards.
    std::vector<int> PolarLabelColumns() const;
    std::vector<RadialLine> RadialLines(const Osp::Graphics::Rectangle& R) const;

    bool operator==(const GraphViewport&) const = default;

    CoordinateSystem system = CoordinateSystem_Nothing;
    int width = 0;
    int height = 0;
    long long center_x = 0;
    long long center_y = 0;
    double zoom = INITIAL_ZOOM;
};

// A pixel coordinate that may be drawn: clamped into ±30000 pixels (NaN stays NaN).
double Clamped(double v);
// Whether a double fits an int pixel coordinate (finite and within the int range), and the
// truncation of one that does.
bool Is_PixelCoordinate(double v);
int To_Pixel(double v);

// Free geometry helpers of the graph paper.
double Get_MaxNumber(double a, double b);
double Get_MinNumber(double a, double b);
bool IsBetween(double N1, double N2, double NumToBeChecked);
double Get_DistanceBetweenPoints(const Osp::Graphics::Point& P1, const Osp::Graphics::Point& P2);
double Get_MaxDistanceFromPointToRectangle(const Osp::Graphics::Point& P, const Osp::Graphics::Rectangle& R);
double Get_DegreeToRadian(double deg);
// The points where the line through the origin at the angle (degrees) crosses the edges of R, read
// with y upwards; a new list of new points that the caller releases.
Osp::Base::Collection::ArrayList* Get_IntersectionPointsN(double AngleWithPositiveXaxis,
                                                          const Osp::Graphics::Rectangle& R);
