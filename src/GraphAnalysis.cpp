/*
 * Finds roots, extrema and crossings of sampled curves: the samples show where to look, and
 * Brent's methods on the function itself then place the point. Roots hands sign changes to
 * Refine_Root, and Extrema hands dips to Refine_Minimum; maxima are minima of the negated
 * function, and intersections are roots of the difference. Refine_Minimum finishes with the root
 * finder, run on the slope. Both refiners turn down brackets that close on something like a pole.
 * No state is kept between calls.
 */
#include "GraphAnalysis.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

namespace
{

using Function = GraphAnalysis::Function;
using Point = GraphAnalysis::Point;

// Reaching this limit is no failure in itself; the last point still goes through the closing
// tests.
constexpr int MOST_ITERATIONS = 200;
// Golden section step of Brent's minimiser: (3 − √5) ÷ 2.
constexpr double GOLDEN_STEP = 0.3819660112501051;
// A value at the limit of a true root is far smaller than at the ends of its bracket; at a pole it
// is larger, at a jump about as large.
constexpr double ROOT_VALUE_RATIO = 0.5;

bool HaveOppositeSigns(double a, double b)
{
    // Comparing signs avoids a product, which for 1e-200 and -1e-200 would underflow to zero and
    // hide the change.
    return a != 0 && b != 0 && std::signbit(a) != std::signbit(b);
}

double WithSignOf(double magnitude, double sign)
{
    return sign >= 0 ? std::fabs(magnitude) : -std::fabs(magnitude);
}

// Brent's zeroin: the limit of a bracket [b, c] of a sign change, to the last bits of b.
bool Zeroin(const Function& f, double a, double b, double fa, double fb, double& Root)
{
    // Keeps the tolerance above zero for a root at 0, where the part relative to b vanishes.
    const double absolute = DBL_EPSILON * std::fabs(b - a) * 1e-3;
    const double fa0 = std::fabs(fa);
    const double fb0 = std::fabs(fb);
    // b is the best point, a the one before it and c the end across the sign change. Starting c on
    // b makes the first pass move it to a.
    double c = b;
    double fc = fb;
    double d = b - a;
    double e = d;
    for (int iteration = 0; iteration < MOST_ITERATIONS; ++iteration)
    {
        if (!HaveOppositeSigns(fb, fc) && fb != 0)
        {
            // The new b has landed on c's side, so the previous point a is now the one across the
            // root.
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb))
        {
            // Keeps the smaller value in b. Here a becomes equal to c, which selects the secant
            // step below.
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tol = 2 * DBL_EPSILON * std::fabs(b) + 0.5 * absolute;
        const double m = 0.5 * (c - b);
        if (std::fabs(m) <= tol || fb == 0)
            break;
        if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb))
        {
            const double s = fb / fa;
            double p = 0;
            double q = 0;
            if (a == c)
            {
                // Secant step. For a = c = 0, b = 1, fa = -2 and fb = 1, p is 0.5 and q becomes
                // -1.5, so b moves by -1/3 to 2/3, where the line crosses zero.
                p = 2 * m * s;
                q = 1 - s;
            }
            else
            {
                // Three different points allow inverse quadratic interpolation.
                const double qa = fa / fc;
                const double r = fb / fc;
                p = s * (2 * m * qa * (qa - r) - (b - a) * (r - 1));
                q = (qa - 1) * (r - 1) * (s - 1);
            }
            if (p > 0)
                q = -q;
            p = std::fabs(p);
            // Accepts a step under three quarters of the way to c and under half the step before
            // last; otherwise the bracket is halved. Comparing products avoids dividing by a q of
            // zero.
            if (2 * p < std::min(3 * m * q - std::fabs(tol * q), std::fabs(e * q)))
            {
                e = d;
                d = p / q;
            }
            else
                d = e = m;
        }
        else
            d = e = m;
        a = b;
        fa = fb;
        // A step of at least tol towards c keeps b from stalling beside the root.
        b += std::fabs(d) > tol ? d : WithSignOf(tol, m);
        fb = f(b);
        if (std::isnan(fb))
            return false;
    }
    Root = b;
    // A jump from -1 to 1 ends with a value of size 1, above half of 1, and is refused.
    return std::isfinite(fb) && std::fabs(fb) <= ROOT_VALUE_RATIO * std::min(fa0, fb0);
}

// Brent's minimiser on [a, b] from x, to the precision function values allow (about √ε relative).
bool Fmin(const Function& f, double a, double b, double x, double& Minimum, double& Value)
{
    const double relative = std::sqrt(DBL_EPSILON);
    const double absolute = 1e-12 * (b - a);
    // x is the best point, w the second best and v the previous w.
    double w = x;
    double v = x;
    double fx = f(x);
    double fw = fx;
    double fv = fx;
    double d = 0;
    double e = 0;
    for (int iteration = 0; iteration < MOST_ITERATIONS && !std::isnan(fx); ++iteration)
    {
        const double middle = 0.5 * (a + b);
        const double tol1 = relative * std::fabs(x) + absolute;
        const double tol2 = 2 * tol1;
        // True once both ends of the bracket lie within tol2 of x.
        if (std::fabs(x - middle) <= tol2 - 0.5 * (b - a))
            break;
        bool golden = true;
        if (std::fabs(e) > tol1)
        {
            double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2 * (q - r);
            if (q > 0)
                p = -p;
            q = std::fabs(q);
            const double previous = e;
            e = d;
            // The parabola's step must be under half the step before last and land inside the
            // bracket.
            if (std::fabs(p) < std::fabs(0.5 * q * previous) && p > q * (a - x) && p < q * (b - x))
            {
                d = p / q;
                const double u = x + d;
                if (u - a < tol2 || b - u < tol2)
                    d = WithSignOf(tol1, middle - x);
                golden = false;
            }
        }
        if (golden)
        {
            // Steps into the longer part: on [0, 1] from x = 0.4, e is 0.6 and u about 0.629.
            e = x >= middle ? a - x : b - x;
            d = GOLDEN_STEP * e;
        }
        // Points closer than tol1 would differ by little more than rounding.
        const double u = std::fabs(d) >= tol1 ? x + d : x + WithSignOf(tol1, d);
        const double fu = f(u);
        if (std::isnan(fu))
            return false;
        if (fu <= fx)
        {
            (u >= x ? a : b) = x;
            v = w;
            fv = fw;
            w = x;
            fw = fx;
            x = u;
            fx = fu;
        }
        else
        {
            (u < x ? a : b) = u;
            // The equality tests replace the copies of x that w and v start as.
            if (fu <= fw || w == x)
            {
                v = w;
                fv = fw;
                w = u;
                fw = fu;
            }
            else if (fu <= fv || v == x || v == w)
            {
                v = u;
                fv = fu;
            }
        }
    }
    Minimum = x;
    Value = fx;
    return !std::isnan(fx);
}

// Moves a minimum found by values alone onto the sign change of the derivative, which values near
// a minimum are too flat to place better than √ε; keeps it when the slope shows no clear change.
void PolishMinimum(const Function& f, double a, double c, double& Minimum, double& Value)
{
    const double spacing = 0.5 * (c - a);
    // On a line of slope s the difference below gives 16hs - 4hs = 12hs. Zeroin needs only its
    // sign and zero, so it is not divided.
    const double h = spacing / 32;
    // The five-point central difference, a multiple of the slope with an error of order h⁴.
    const Function slope = [&f, h](double x)
    { return 8 * (f(x + h) - f(x - h)) - (f(x + 2 * h) - f(x - 2 * h)); };
    // The second term keeps the window wider than Fmin's own error when Minimum is large.
    const double reach = std::max(spacing / 8, 16 * std::sqrt(DBL_EPSILON) * std::fabs(Minimum));
    const double low = std::max(a, Minimum - reach);
    const double high = std::min(c, Minimum + reach);
    const double slopeLow = slope(low);
    const double slopeHigh = slope(high);
    double polished = 0;
    // Written as a negation so that a NaN slope also keeps the earlier minimum.
    if (!(slopeLow < 0 && slopeHigh > 0) || !Zeroin(slope, low, high, slopeLow, slopeHigh, polished))
        return;
    const double value = f(polished);
    if (value <= Value + 2 * DBL_EPSILON * std::fabs(Value))
    {
        Minimum = polished;
        Value = std::min(value, Value);
    }
}

// Where neighbouring finite samples change sign, and the samples that are zero.
std::vector<Point> Roots(const Function& f, const std::vector<double>& X, const std::vector<double>& Y)
{
    std::vector<Point> roots;
    const size_t n = std::min(X.size(), Y.size());
    for (size_t i = 0; i < n; ++i)
    {
        // A zero has no opposite sign, so samples -1, 0, 1 give one root, not two.
        if (Y[i] == 0)
        {
            roots.push_back({X[i], f(X[i])});
            continue;
        }
        double root = 0;
        if (i + 1 < n && std::isfinite(Y[i]) && std::isfinite(Y[i + 1]) &&
            HaveOppositeSigns(Y[i], Y[i + 1]) &&
            GraphAnalysis::Refine_Root(f, X[i], X[i + 1], Y[i], Y[i + 1], root))
            roots.push_back({root, f(root)});
    }
    return roots;
}

// The minima of Sign × f: runs of equal finite samples whose neighbouring samples are both higher.
std::vector<Point> Extrema(const Function& f, const std::vector<double>& X, const std::vector<double>& Y,
                           double Sign)
{
    std::vector<Point> extrema;
    const Function g = [&f, Sign](double x) { return Sign * f(x); };
    const size_t n = std::min(X.size(), Y.size());
    size_t first = 1;
    while (first + 1 < n)
    {
        // For values 3, 1, 1, 2 the run covers indexes 1 and 2, and the bracket is X[0], X[1],
        // X[3].
        size_t last = first;
        while (last + 1 < n && Y[last + 1] == Y[first])
            ++last;
        const bool finite = std::isfinite(Y[first - 1]) && std::isfinite(Y[first]) && last + 1 < n &&
                            std::isfinite(Y[last + 1]);
        double minimum = 0;
        if (finite && Sign * Y[first - 1] > Sign * Y[first] && Sign * Y[last + 1] > Sign * Y[first] &&
            GraphAnalysis::Refine_Minimum(g, X[first - 1], X[(first + last) / 2], X[last + 1], minimum))
            extrema.push_back({minimum, f(minimum)});
        first = last + 1;
    }
    return extrema;
}

} // namespace

std::vector<Point> GraphAnalysis::Find_Roots(const Function& f, const std::vector<double>& X,
                                             const std::vector<double>& Y)
{
    return Roots(f, X, Y);
}

std::vector<Point> GraphAnalysis::Find_Minima(const Function& f, const std::vector<double>& X,
                                              const std::vector<double>& Y)
{
    return Extrema(f, X, Y, 1);
}

std::vector<Point> GraphAnalysis::Find_Maxima(const Function& f, const std::vector<double>& X,
                                              const std::vector<double>& Y)
{
    return Extrema(f, X, Y, -1);
}

std::vector<Point> GraphAnalysis::Find_Intersections(const Function& f, const Function& g,
                                                     const std::vector<double>& X,
                                                     const std::vector<double>& Yf,
                                                     const std::vector<double>& Yg)
{
    const size_t n = std::min(Yf.size(), Yg.size());
    std::vector<double> difference(n);
    for (size_t i = 0; i < n; ++i)
        difference[i] = Yf[i] - Yg[i];
    std::vector<Point> crossings = Roots([&f, &g](double x) { return f(x) - g(x); }, X, difference);
    // Roots left f - g here, which is about zero; the crossing needs the height of the curve.
    for (Point& crossing : crossings)
        crossing.y = f(crossing.x);
    return crossings;
}

bool GraphAnalysis::Refine_Root(const Function& f, double a, double b, double fa, double fb, double& Root)
{
    if (!std::isfinite(a) || !std::isfinite(b) || !HaveOppositeSigns(fa, fb))
        return false;
    return Zeroin(f, a, b, fa, fb, Root);
}

bool GraphAnalysis::Refine_Minimum(const Function& f, double a, double b, double c, double& Minimum)
{
    if (a > c)
        std::swap(a, c);
    // The negated form also rejects NaN.
    if (!(a < b && b < c) || !std::isfinite(a) || !std::isfinite(c))
        return false;
    const double fa = f(a);
    const double fb = f(b);
    const double fc = f(c);
    if (!std::isfinite(fa) || !std::isfinite(fb) || !std::isfinite(fc) || fb > fa || fb > fc)
        return false;
    double value = 0;
    if (!Fmin(f, a, c, b, Minimum, value) || !std::isfinite(value))
        return false;
    PolishMinimum(f, a, c, Minimum, value);
    // Near a smooth minimum the curve dips below the middle sample by less than it rises to both
    // neighbours; towards a pole it falls without bound.
    return fb - value <= (fa - fb) + (fc - fb);
}

int GraphAnalysis::Get_IndexOfNearest(const std::vector<Point>& Points, double x)
{
    // Stays -1 for an empty list. On a tie the earlier point wins: for points at 1 and 3, x = 2
    // gives index 0.
    int nearest = -1;
    for (int i = 0; i < static_cast<int>(Points.size()); ++i)
        if (nearest < 0 || std::fabs(Points[i].x - x) < std::fabs(Points[nearest].x - x))
            nearest = i;
    return nearest;
}
