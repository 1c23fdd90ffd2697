/*
 * Checks a search for roots, extrema and crossings that starts from a coarse grid of samples and
 * then narrows each candidate by calling the function itself. Each case samples its function on
 * one of two grids, passes function and samples to the finder, and compares the points left to
 * right with exact mathematical values. The step is 0.05 but the tolerance 1e-12, so a finder that
 * only interpolated between samples would fail. Many cases expect nothing, since poles, jumps and
 * gaps can look like roots or extrema in the samples.
 */
#include "GraphAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using Function = GraphAnalysis::Function;
using Point = GraphAnalysis::Point;

constexpr double PI = 3.14159265358979323846;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double PRECISION = 1e-12;

// Samples of a function from `from` in `count` steps of `step`, as the paper's columns give them.
struct Grid
{
    std::vector<double> x;
    std::vector<double> y;
};

// Each x is computed from its index, so rounding does not build up along the grid. The function is
// called with the stored x, which keeps x and y matched pair by pair.
Grid Sample(const Function& f, double from, double step, int count)
{
    Grid grid;
    for (int i = 0; i < count; ++i)
    {
        grid.x.push_back(from + step * i);
        grid.y.push_back(f(grid.x.back()));
    }
    return grid;
}

// A grid on [-10, 10] with a step of 0.05 that holds 0 as a sample; the shifted one holds none of
// the special points of the functions below.
Grid Centred(const Function& f)
{
    return Sample(f, -10, 0.05, 401);
}
Grid Shifted(const Function& f)
{
    // The samples next to 0 are -0.037 and 0.013, and those next to 1 are 0.963 and 1.013, so
    // these points have to be found between samples.
    return Sample(f, -9.987, 0.05, 400);
}

void ExpectPoints(const std::vector<Point>& found, const std::vector<Point>& expected,
                  const std::string& what)
{
    // A wrong count ends the helper before the loop could index past the shorter list. It returns
    // only from here, so the test goes on with its next case.
    ASSERT_EQ(found.size(), expected.size()) << what;
    for (size_t i = 0; i < found.size(); ++i)
    {
        EXPECT_NEAR(found[i].x, expected[i].x, PRECISION) << what << ", point " << i;
        EXPECT_NEAR(found[i].y, expected[i].y, PRECISION) << what << ", point " << i;
    }
}

// The points (offset + k × period, y) for k = from … to.
std::vector<Point> Periodic(int from, int to, double offset, double period, double y)
{
    // Both ends are included: -3 to 3 with period pi gives seven points, the roots of the sine
    // within [-10, 10].
    std::vector<Point> points;
    for (int k = from; k <= to; ++k)
        points.push_back({offset + k * period, y});
    return points;
}

const Function Sine = [](double x) { return std::sin(x); };
const Function SquareMinusTwo = [](double x) { return x * x - 2; };
const Function Reciprocal = [](double x) { return 1 / x; };
const Function Tangent = [](double x) { return std::tan(x); };

struct Case
{
    const char* name;
    Function f;
    bool shifted;
    std::vector<Point> expected;
};

} // namespace

// roots
TEST(GraphAnalysisTest, RootsAreFoundToFullPrecisionAndPolesJumpsAndGapsAreNone)
{
    const double root2 = std::sqrt(2.0);
    const Case cases[] = {
        {"sin x, 0 a sample", Sine, false, Periodic(-3, 3, 0, PI, 0)},
        {"sin x, no root a sample", Sine, true, Periodic(-3, 3, 0, PI, 0)},
        {"x^2 - 2", SquareMinusTwo, true, {{-root2, 0}, {root2, 0}}},
        {"(x - 1) / (x + 0.5), a pole between samples",
         [](double x) { return (x - 1) / (x + 0.5); },
         true,
         {{1, 0}}},
        {"1 / x, the pole a sample", Reciprocal, false, {}},
        {"1 / x, the pole between samples", Reciprocal, true, {}},
        {"tan x, poles at odd multiples of pi / 2", Tangent, true, Periodic(-3, 3, 0, PI, 0)},
        {"x / |x|, a jump", [](double x) { return x / std::fabs(x); }, true, {}},
        {"sqrt x - 1, undefined left of 0", [](double x) { return std::sqrt(x) - 1; }, true, {{1, 0}}},
        {"x - 1 with a gap around its root",
         [](double x) { return std::fabs(x - 1) < 0.01 ? NaN : x - 1; },
         true,
         {}},
        {"x^3, a triple root", [](double x) { return x * x * x; }, true, {{0, 0}}},
    };
    for (const Case& c : cases)
    {
        // The samples alone cannot decide these cases. With the gap of 0.01 around x = 1, the
        // samples at 0.963 and 1.013 are both defined and differ in sign, yet the function is NaN
        // where the root would be, so none may be reported. The pole at -0.5 likewise changes sign
        // between -0.537 and -0.487.
        Grid grid = c.shifted ? Shifted(c.f) : Centred(c.f);
        ExpectPoints(GraphAnalysis::Find_Roots(c.f, grid.x, grid.y), c.expected, c.name);
    }
}

// extrema
TEST(GraphAnalysisTest, MinimaAreFoundToFullPrecisionAndDipsTowardsPolesAreNone)
{
    // Comparing function values is not enough for this tolerance: near the minimum of x^2 - 2,
    // moving x by 1e-8 changes y by 1e-16, less than the spacing of doubles there.
    const Case cases[] = {
        {"x^2 - 2, its minimum a sample", SquareMinusTwo, false, {{0, -2}}},
        {"x^2 - 2", SquareMinusTwo, true, {{0, -2}}},
        {"sin x", Sine, true, Periodic(-1, 1, -PI / 2, 2 * PI, -1)},
        {"sin x on the grid holding 0", Sine, false, Periodic(-1, 1, -PI / 2, 2 * PI, -1)},
        {"|x|, a corner", [](double x) { return std::fabs(x); }, true, {{0, 0}}},
        {"e^x - 2x",
         [](double x) { return std::exp(x) - 2 * x; },
         true,
         {{std::log(2.0), 2 - 2 * std::log(2.0)}}},
        {"1 / x", Reciprocal, true, {}},
        {"tan x", Tangent, true, {}},
        {"a constant", [](double) { return 3.0; }, true, {}},
    };
    for (const Case& c : cases)
    {
        Grid grid = c.shifted ? Shifted(c.f) : Centred(c.f);
        ExpectPoints(GraphAnalysis::Find_Minima(c.f, grid.x, grid.y), c.expected, c.name);
    }
}

TEST(GraphAnalysisTest, MaximaAreFoundToFullPrecision)
{
    // Only inner peaks count. x^3 - 3x climbs far above 2 towards the right end of the grid, but
    // the single expected maximum is the local one at -1.
    const Case cases[] = {
        {"x^2 - 2", SquareMinusTwo, true, {}},
        {"sin x", Sine, true, Periodic(-1, 1, PI / 2, 2 * PI, 1)},
        {"x^3 - 3x", [](double x) { return x * x * x - 3 * x; }, true, {{-1, 2}}},
        {"1 / x", Reciprocal, true, {}},
    };
    for (const Case& c : cases)
    {
        Grid grid = c.shifted ? Shifted(c.f) : Centred(c.f);
        ExpectPoints(GraphAnalysis::Find_Maxima(c.f, grid.x, grid.y), c.expected, c.name);
    }
}

TEST(GraphAnalysisTest, APlateauOfEqualSamplesIsOneExtremum)
{
    // The samples at -0.1, -0.05, 0, 0.05 and 0.1 are all 0 and must give one point, not five. Any
    // x on the flat part is a valid answer, so only its bounds are checked.
    const Function cup = [](double x) { return std::fabs(x) < 0.12 ? 0.0 : std::fabs(x) - 0.12; };
    Grid grid = Centred(cup);
    std::vector<Point> minima = GraphAnalysis::Find_Minima(cup, grid.x, grid.y);
    ASSERT_EQ(minima.size(), 1u);
    EXPECT_LT(std::fabs(minima[0].x), 0.12);
    EXPECT_EQ(minima[0].y, 0);
}

// crossings
TEST(GraphAnalysisTest, IntersectionsAreRootsOfTheDifferenceWithTheFirstFunctionsValue)
{
    const double crossings[] = {-1.06154977463138382560, 1.72846631899717722236};
    // Both functions are sampled on the same grid, because the finder gets a single list of x
    // values and pairs the two y lists by index.
    Grid grid = Shifted(Sine);
    Grid other = Shifted(SquareMinusTwo);
    std::vector<Point> found =
        GraphAnalysis::Find_Intersections(Sine, SquareMinusTwo, grid.x, grid.y, other.y);
    ExpectPoints(found, {{crossings[0], std::sin(crossings[0])}, {crossings[1], std::sin(crossings[1])}},
                 "sin x and x^2 - 2");

    // 1/x - x also changes sign at 0, from minus to plus infinity, and that must not count as a
    // crossing.
    const Function identity = [](double x) { return x; };
    grid = Shifted(Reciprocal);
    other = Shifted(identity);
    ExpectPoints(GraphAnalysis::Find_Intersections(Reciprocal, identity, grid.x, grid.y, other.y),
                 {{-1, -1}, {1, 1}}, "1 / x and x, not at the pole");
}

TEST(GraphAnalysisTest, SamplesThatAreNotNumbersBracketNothing)
{
    // At these x values x^2 - 2 is -1, -2, -1 and 2. With the lowest sample replaced by NaN, the
    // minimum at 0 is no longer bracketed and is not reported. Empty and single-sample grids give
    // no points either.
    const std::vector<double> x = {-1, 0, 1, 2};
    EXPECT_TRUE(GraphAnalysis::Find_Roots(Sine, x, {NaN, NaN, NaN, NaN}).empty());
    EXPECT_TRUE(GraphAnalysis::Find_Minima(SquareMinusTwo, x, {-1, NaN, -1, 2}).empty());
    EXPECT_TRUE(GraphAnalysis::Find_Roots(Sine, {}, {}).empty());
    EXPECT_TRUE(GraphAnalysis::Find_Minima(Sine, {0}, {0}).empty());
    double root = 0;
    EXPECT_FALSE(GraphAnalysis::Refine_Root(Sine, 1, 2, 0.5, 0.7, root)) << "no sign change";
    // The middle value at 2 is 2, above the -1 at the left end, so the three points do not enclose
    // a minimum.
    double minimum = 0;
    EXPECT_FALSE(GraphAnalysis::Refine_Minimum(SquareMinusTwo, 1, 2, 3, minimum))
        << "the middle is no lowest";
}

TEST(GraphAnalysisTest, TheNearestPointIsTheFirstOfEqualDistances)
{
    // From 1, the points at 0 and 2 are equally far away and the lower index wins. An empty list
    // gives -1, so a caller must check the index before using it.
    const std::vector<Point> points = {{-2, 0}, {0, 0}, {2, 0}};
    EXPECT_EQ(GraphAnalysis::Get_IndexOfNearest(points, 0.4), 1);
    EXPECT_EQ(GraphAnalysis::Get_IndexOfNearest(points, 1), 1);
    EXPECT_EQ(GraphAnalysis::Get_IndexOfNearest(points, 5), 2);
    EXPECT_EQ(GraphAnalysis::Get_IndexOfNearest({}, 0), -1);
}
