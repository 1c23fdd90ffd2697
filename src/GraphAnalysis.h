#pragma once

#include <functional>
#include <vector>

// Finds the roots, extrema and crossings of functions of x over the range they were sampled on:
// brackets them on the samples, then refines each on the function itself to full double precision.
class GraphAnalysis
{
public:
    using Function = std::function<double(double)>;

    struct Point
    {
        double x;
        double y;
    };

    // The samples are f at X (ascending); a sample that is not finite belongs to no bracket.
    // Each result lists its points by ascending x, with y = f(x).

    // Samples that are exactly zero, and sign changes between neighbouring samples refined by Brent's
    // method; a sign change across a pole, a jump or a gap is no root.
    static std::vector<Point> Find_Roots(const Function& f, const std::vector<double>& X,
                                         const std::vector<double>& Y);
    // Samples lower (higher) than their neighbours on both sides, refined by Brent's minimiser; a dip
    // towards a pole is no extremum.
    static std::vector<Point> Find_Minima(const Function& f, const std::vector<double>& X,
                                          const std::vector<double>& Y);
    static std::vector<Point> Find_Maxima(const Function& f, const std::vector<double>& X,
                                          const std::vector<double>& Y);
    // The crossings of f and g: the roots of f − g, with y = f(x).
    static std::vector<Point> Find_Intersections(const Function& f, const Function& g,
                                                 const std::vector<double>& X, const std::vector<double>& Yf,
                                                 const std::vector<double>& Yg);

    // Brent's method on [a, b], where fa = f(a) and fb = f(b) have opposite signs. False when f is not
    // a number somewhere on the way or the sign change is a pole or a jump, not a root.
    static bool Refine_Root(const Function& f, double a, double b, double fa, double fb, double& Root);
    // Brent's minimiser on [a, c] from b, where f(b) is not above f(a) and f(c), polished on the
    // derivative's sign change. False when f is not a number on the way or falls towards a pole.
    static bool Refine_Minimum(const Function& f, double a, double b, double c, double& Minimum);

    // The index of the point whose x is nearest to x (the first of equals); -1 for none.
    static int Get_IndexOfNearest(const std::vector<Point>& Points, double x);
};
