/*
 * Finds the roots, extrema and crossings of a drawn curve in the visible range and moves the trace
 * pointer to one of them. Analyse_Equation takes the pending command from AD, lets Find_Points
 * sample the curve once per pixel column and search those samples, and picks the result nearest to
 * the current position. Trace_FoundPoint then makes that equation the traced one and redraws
 * before it places the pointer.
 */
#include "Form_Graph_Paper.h"
#include "Form_Graph_Paper_Shared.h"

#include "Calc.h"
#include "GraphTracingControl.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Osp::Base;
using namespace Osp::Ui::Controls;

namespace
{

// The returned function holds Engine by reference, so the engine must outlive it. If the engine
// returns no array, the result is NAN.
GraphAnalysis::Function Evaluator(Calc& Engine)
{
    return [&Engine](double x)
    {
        std::unique_ptr<double[]> y(Engine.Get_Y_ValuesN(&x, 1));
        return y ? y[0] : NAN;
    };
}

// Evaluates the whole of X in one engine call and owns the array it gets back. Without an array
// the result still has one NAN per x, so X and Y keep the same length.
std::vector<double> Samples(Calc& Engine, const std::vector<double>& X)
{
    std::unique_ptr<double[]> y(Engine.Get_Y_ValuesN(X.data(), static_cast<int>(X.size())));
    if (!y)
        return std::vector<double>(X.size(), NAN);
    return std::vector<double>(y.get(), y.get() + X.size());
}

const char* NothingFoundText(Form_Graph_Paper::ActionToDo Command)
{
    switch (Command)
    {
    case Form_Graph_Paper::ActionToDo_FindRoots:
        return "No root in view.";
    case Form_Graph_Paper::ActionToDo_FindMinimum:
        return "No minimum in view.";
    case Form_Graph_Paper::ActionToDo_FindMaximum:
        return "No maximum in view.";
    default:
        return "No intersection in view.";
    }
}

} // namespace

// ---- roots, extrema and crossings --------------------------------------------------------------

std::vector<GraphAnalysis::Point> Form_Graph_Paper::Find_Points(ActionToDo Command, int Index)
{
    Calc* engine = Get_EquationEngine(Index);
    if (!engine)
        return {};
    std::vector<double> X(static_cast<size_t>(std::max(0, GetWidth())));
    for (size_t c = 0; c < X.size(); ++c)
        X[c] = View.X_AtColumn(static_cast<long long>(c));
    const std::vector<double> Y = Samples(*engine, X);
    const GraphAnalysis::Function f = Evaluator(*engine);
    std::vector<GraphAnalysis::Point> found;
    switch (Command)
    {
    case ActionToDo_FindRoots:
        found = GraphAnalysis::Find_Roots(f, X, Y);
        break;
    case ActionToDo_FindMinimum:
        found = GraphAnalysis::Find_Minima(f, X, Y);
        break;
    case ActionToDo_FindMaximum:
        found = GraphAnalysis::Find_Maxima(f, X, Y);
        break;
    case ActionToDo_FindIntersection:
        for (int other = 0; other < NoOfEquations; ++other)
        {
            Calc* otherEngine =
                other == Index || !Is_EquationDrawn(other) ? nullptr : Get_EquationEngine(other);
            if (!otherEngine)
                continue;
            const std::vector<GraphAnalysis::Point> crossings =
                GraphAnalysis::Find_Intersections(f, Evaluator(*otherEngine), X, Y, Samples(*otherEngine, X));
            found.insert(found.end(), crossings.begin(), crossings.end());
        }
        // The crossings were appended one curve after another, so they are put in order of x here;
        // those with equal x keep the order of their equations.
        std::stable_sort(found.begin(), found.end(),
                         [](const GraphAnalysis::Point& a, const GraphAnalysis::Point& b)
                         { return a.x < b.x; });
        break;
    default:
        break;
    }
    // The samples limit x only, so a point can still lie above or below the paper. Such points are
    // dropped, and a curve that has no others counts as having no result.
    std::erase_if(found,
                  [this](const GraphAnalysis::Point& p) {
                      return !View.Contains(PixelPoint{View.ColumnOf(p.x), View.RowOf(p.y)});
                  });
    return found;
}

void Form_Graph_Paper::Analyse_Equation(int Index)
{
    const ActionToDo command = AD;
    const bool traced = IsTracing() && IndexOfEquationToBeTraced == Index;
    // FoundPoint is preferred to the pointer's column because it holds the exact x, while the
    // pointer sits on a whole pixel.
    const double from = !traced      ? View.X_AtColumn(GetWidth() / 2)
                        : FoundPoint ? FoundPoint->x
                                     : View.X_AtColumn(pGTC->GetX());
    const std::vector<GraphAnalysis::Point> found = Find_Points(command, Index);
    if (found.empty())
    {
        M.ShowMessageBox(String(), String(NothingFoundText(command)), MSGBOX_STYLE_NONE, true, 3000);
        return;
    }
    Trace_FoundPoint(Index, found[static_cast<size_t>(GraphAnalysis::Get_IndexOfNearest(found, from))]);
}

void Form_Graph_Paper::Trace_FoundPoint(int Index, const GraphAnalysis::Point& Point)
{
    if (!pGTC)
        return;
    IndexOfEquationToBeTraced = Index;
    Create_TraceArrays();
    DrawTheGraphs(true, true);
    RequestRedraw();
    Show();
    const long column = std::lround(View.ColumnOf(Point.x));
    const long row = std::lround(View.RowOf(Point.y));
    // Rounding can step past the last pixel: with a width of 480, column 479.6 rounds to 480 and
    // is clamped to 479.
    pGTC->SetPosition(static_cast<int>(std::clamp(column, 0L, static_cast<long>(GetWidth() - 1))),
                      static_cast<int>(std::clamp(row, 0L, static_cast<long>(GetHeight() - 1))));
    FoundPoint = Point;
    Show_AllTracingControls();
    Print_TracingStatus();
}
