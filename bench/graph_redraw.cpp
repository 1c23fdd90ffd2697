// The graph paper's redraws on the headless host, each beside its floor: the same grid lines, label
// texts and curve segments drawn straight onto a cairo image surface of the same size, with the same
// line width and antialiasing. Prints a table of milliseconds and the ratio ours / floor.

#include "AppBench.h"
#include "GraphPaperRows.h"
#include "HeadlessHost.h"
#include "Tallix_GraphEdition.h"

#include <osp/App.h>
#include <osp/Io.h>

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using Osp::Graphics::Point;
using Osp::Graphics::Rectangle;

// The paper's size in pixels, shared by the floor's surface, the on-paper test and the scene
// coordinates. The centre (240, 400) is written out as numbers below, so a new size needs those
// changed too.
constexpr int kWidth = 480;
constexpr int kHeight = 800;
// Row i of the list gets kEquations[i]. The Cartesian runs use all six, the polar run and
// PolarScene just the first three.
const char* const kEquations[] = {"x", "x sq", "x 1/x", "x sin", "x sqrt", "x cos"};

// Both pointers stay null until main's step has built the list and the paper. The benchmarks use
// them unchecked, which is why main runs them only when gPaper is set.
Form_Graph_EquationList* gList = nullptr;
Form_Graph_Paper* gPaper = nullptr;

// Shows the first `drawn` equations in the system at the initial view.
void UseSystem(Form_Graph_Paper::CoordinateSystem system, int drawn)
{
    // Writes the false flags as well, so that curves switched on by an earlier benchmark don't
    // stay on: with drawn = 3, entries 0 to 2 are true and the rest false.
    for (int i = 0; i < Form_Graph_Paper::NoOfEquations; ++i)
        gList->GraphsToBeDrawn[i] = i < drawn;
    gPaper->OnFormForeground(system);
    gPaper->Reset_View();
}

// ---- ours

void BM_CartesianRedraw(benchmark::State& state)
{
    UseSystem(Form_Graph_Paper::CoordinateSystem_Cartesian, 6);
    for (auto _ : state)
        gPaper->OnDraw();
}

void BM_PanRepaint(benchmark::State& state)
{
    UseSystem(Form_Graph_Paper::CoordinateSystem_Cartesian, 6);
    for (auto _ : state)
    {
        // The curves aren't drawn in this loop, and the floor beside it leaves them out as well by
        // asking for CartesianScene(false).
        gPaper->Draw_PaperBackGround(false, false, true, true);
        gPaper->DrawTheAXIS(true, false);
    }
}

void BM_PolarRedraw(benchmark::State& state)
{
    // Three curves, as many as PolarScene samples. The two counts must change together, or the
    // ratio compares different work.
    UseSystem(Form_Graph_Paper::CoordinateSystem_Polar, 3);
    for (auto _ : state)
        gPaper->OnDraw();
}

void BM_RecordTraceLists(benchmark::State& state)
{
    UseSystem(Form_Graph_Paper::CoordinateSystem_Cartesian, 6);
    for (auto _ : state)
    {
        gPaper->Create_TraceArrays();
        gPaper->DrawTheGraphs(false, true);
    }
    // Comes after the loop, so that this release isn't counted in the time.
    gPaper->Delete_TraceArrays();
}

// ---- the floor

struct Line
{
    Point a;
    Point b;
};

struct Text
{
    std::string text;
    Point at;
};

// What one redraw paints, gathered once outside the timing.
struct Scene
{
    std::vector<Line> grid;
    // Each circle is held as its bounding square, from which PaintFloor takes the centre and the
    // radius.
    std::vector<Rectangle> circles;
    std::vector<Text> labels;
    std::vector<Line> axes;
    std::vector<std::vector<Line>> curves;
};

// The segments the segment rules draw for one curve's points: both ends finite, one on the paper.
std::vector<Line> Segments(const std::vector<double>& xs, const std::vector<double>& ys)
{
    // The right and bottom edges are outside: x = 479 is on the paper, x = 480 is not.
    auto inside = [](double x, double y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; };
    // Limits the value before the cast, because converting a double that doesn't fit an int is
    // undefined. An end at 1e12 becomes 30000, still far off the 480 by 800 paper.
    auto clamp = [](double v) { return static_cast<int>(std::fmax(-30000, std::fmin(30000, v))); };
    std::vector<Line> lines;
    for (size_t k = 1; k < xs.size(); ++k)
    {
        double x0 = xs[k - 1], y0 = ys[k - 1], x1 = xs[k], y1 = ys[k];
        // An infinite start drops the segment, while an infinite end passes and is clamped. For
        // rows 100, -infinity, 120 the first pair gives a line running off the top to -30000 and
        // the second pair gives nothing. A NaN at either end drops the segment.
        if (!std::isfinite(x0) || !std::isfinite(y0) || std::isnan(x1) || std::isnan(y1))
            continue;
        if (!inside(x0, y0) && !inside(x1, y1))
            continue;
        lines.push_back({Point(clamp(x0), clamp(y0)), Point(clamp(x1), clamp(y1))});
    }
    return lines;
}

std::vector<double> Sample(int equation, const std::vector<double>& at)
{
    // The returned array belongs to the caller. The values are copied into a vector before the
    // pointer frees it.
    std::unique_ptr<double[]> values(
        gList->Get_CalculatorFromIndex(equation)->Get_Y_ValuesN(at.data(), static_cast<int>(at.size())));
    return std::vector<double>(values.get(), values.get() + at.size());
}

// Adds what both scenes share: the two axes through the centre and five texts. The axes are
// assigned while the labels are appended, so a scene calls this once.
void AddEdgeTexts(Scene& s)
{
    s.axes = {{Point(0, 400), Point(kWidth, 400)}, {Point(240, 0), Point(240, kHeight)}};
    for (const char* text : {"2.9875", "5", "-3", "-4.9875"})
        s.labels.push_back({text, Point(200, 402)});
    s.labels.push_back({"1 Pixel = 0.0125 Unit", Point(68, 130)});
}

Scene CartesianScene(bool withLinesAndCurves)
{
    Scene s;
    const int centre[2] = {240, 400};
    for (int axis = 0; axis < 2; ++axis)
    {
        const int extent = axis == 0 ? kWidth : kHeight;
        // Walks outwards from the centre to each side. The centre line itself is left out, since
        // AddEdgeTexts adds the axis there.
        for (int step : {48, -48})
        {
            // Starts again for each side, so every fourth line counted from the centre gets a
            // label: x = 432 and 48 across, y = 592, 784, 208 and 16 down.
            int count = 0;
            for (int p = centre[axis] + step; p > 0 && p < extent; p += step)
            {
                if (withLinesAndCurves)
                    s.grid.push_back(axis == 0 ? Line{Point(p, 0), Point(p, kHeight)}
                                               : Line{Point(0, p), Point(kWidth, p)});
                if (++count % 4 == 0)
                    s.labels.push_back({"-2.4", axis == 0 ? Point(p - 15, 0) : Point(1, p)});
            }
        }
    }
    AddEdgeTexts(s);
    // The pan's scene ends here with labels and axes, so its segments counter is 0.
    if (!withLinesAndCurves)
        return s;
    std::vector<double> xs(kWidth), at(kWidth);
    for (int c = 0; c < kWidth; ++c)
    {
        xs[c] = c;
        // One sample per pixel column at 0.0125 units a pixel: column 0 gives -3, column 240 gives
        // 0 and column 479 gives 2.9875.
        at[c] = (c - 240) * 0.0125;
    }
    for (int i = 0; i < 6; ++i)
    {
        std::vector<double> rows = Sample(i, at);
        // Rows grow downwards, so a value of 1 lies 80 pixels above the axis, at row 320. NaN and
        // infinite values pass through for Segments to sort out.
        for (double& row : rows)
            row = 400 - row / 0.0125;
        s.curves.push_back(Segments(xs, rows));
    }
    return s;
}

Scene PolarScene()
{
    Scene s;
    const Point origin(240, 400);
    const Rectangle paper(0, 0, kWidth, kHeight);
    // The integer division rounds down to a multiple of 50: a distance of 466 gives 450, and the
    // loop then adds nine circles, from 450 down to 50.
    int radius = static_cast<int>(Get_MaxDistanceFromPointToRectangle(origin, paper)) / 50 * 50;
    for (int i = 0; i < 933 / 50 && radius > 0; ++i, radius -= 50)
        s.circles.push_back(Rectangle(240 - radius, 400 - radius, 2 * radius, 2 * radius));
    for (int x = 240 + 100; x < kWidth; x += 100)
        s.labels.push_back({"1.25", Point(x, 378)});
    for (int x = 240 - 100; x > 0; x -= 100)
        s.labels.push_back({"-1.25", Point(x, 378)});
    for (int angle : {15, 30, 45, 60, 75, 105, 120, 135, 150, 165})
    {
        // The rectangle is given relative to the origin with y pointing up, so its left edge is
        // -240 and its top 400. The end points are turned back into pixels below by adding to 240
        // and subtracting from 400.
        std::unique_ptr<Osp::Base::Collection::ArrayList> ends(
            Get_IntersectionPointsN(angle, Rectangle(-240, 400, kWidth, kHeight)));
        if (ends->GetCount() == 2)
        {
            auto* a = static_cast<const Point*>(ends->GetAt(0));
            auto* b = static_cast<const Point*>(ends->GetAt(1));
            s.grid.push_back({Point(240 + a->x, 400 - a->y), Point(240 + b->x, 400 - b->y)});
            s.labels.push_back({std::to_string(angle), Point(240 + a->x, 400 - a->y)});
            s.labels.push_back({std::to_string(angle), Point(240 + b->x, 400 - b->y)});
        }
        // Deletes the points, which the list's own release by the unique_ptr would not do. It has
        // to come after a and b were read.
        ends->RemoveAll(true);
    }
    AddEdgeTexts(s);
    std::vector<double> angles(360);
    for (int k = 0; k < 360; ++k)
        angles[k] = k * M_PI / 180;
    for (int i = 0; i < 3; ++i)
    {
        std::vector<double> r = Sample(i, angles), xs(360), ys(360);
        for (int k = 0; k < 360; ++k)
        {
            // Polar to pixel: r = 1 at 90 degrees lands at column 240, row 320, and a negative r
            // falls on the opposite side of the origin. The last sample is at 359 degrees, so no
            // segment closes the curve.
            xs[k] = r[k] * std::cos(angles[k]) / 0.0125 + 240;
            ys[k] = 400 - r[k] * std::sin(angles[k]) / 0.0125;
        }
        s.curves.push_back(Segments(xs, ys));
    }
    return s;
}

void Stroke(cairo_t* cr, const Line& line, double r, double g, double b)
{
    cairo_set_source_rgb(cr, r, g, b);
    // The half pixel puts the line on pixel centres. Without it an antialiased line of width 1
    // would spread over two rows or columns at half strength.
    cairo_move_to(cr, line.a.x + 0.5, line.a.y + 0.5);
    cairo_line_to(cr, line.b.x + 0.5, line.b.y + 0.5);
    cairo_stroke(cr);
}

void PaintFloor(cairo_t* cr, const Scene& s)
{
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Covers the picture of the previous iteration, so that each pass starts from the same black
    // surface. What follows is painted back to front, with the curves on top.
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    for (const Line& line : s.grid)
        Stroke(cr, line, 0.1, 0.1, 0.1);
    for (const Rectangle& c : s.circles)
    {
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_new_sub_path(cr);
        cairo_arc(cr, c.x + c.width / 2.0, c.y + c.height / 2.0, c.width / 2.0, 0, 2 * M_PI);
        cairo_stroke(cr);
    }
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_OBLIQUE, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 20);
    for (const Text& t : s.labels)
    {
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
        // cairo places text by its baseline, so y moves 18 pixels down from the label's position.
        cairo_move_to(cr, t.at.x, t.at.y + 18);
        cairo_show_text(cr, t.text.c_str());
    }
    for (const Line& line : s.axes)
        Stroke(cr, line, 0.8, 0.8, 0.8);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (const std::vector<Line>& curve : s.curves)
        for (const Line& line : curve)
            Stroke(cr, line, 0, 0, 1);
    // The context is kept for the next iteration, whose grid, circles and axes need the default
    // antialiasing back.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_surface_flush(cairo_get_target(cr));
}

void Floor(benchmark::State& state, const Scene& scene)
{
    // Surface and context are made once, and the caller has already gathered the scene, so the
    // loop times the painting alone.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state)
        PaintFloor(cr, scene);
    size_t segments = 0;
    for (const auto& curve : scene.curves)
        segments += curve.size();
    state.counters["segments"] = static_cast<double>(segments);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void BM_CartesianRedraw_Floor(benchmark::State& state)
{
    Floor(state, CartesianScene(true));
}

void BM_PanRepaint_Floor(benchmark::State& state)
{
    Floor(state, CartesianScene(false));
}

void BM_PolarRedraw_Floor(benchmark::State& state)
{
    Floor(state, PolarScene());
}

// Recording draws nothing: its floor is the sampling of the six curves alone.
void BM_RecordTraceLists_Floor(benchmark::State& state)
{
    std::vector<double> at(kWidth);
    for (int c = 0; c < kWidth; ++c)
        at[c] = (c - 240) * 0.0125;
    // Sample's allocation and copy are timed along with the evaluation. DoNotOptimize keeps the
    // compiler from dropping the unused result.
    for (auto _ : state)
        for (int i = 0; i < 6; ++i)
            benchmark::DoNotOptimize(Sample(i, at));
}

// Keeps every run's processor time per iteration (in milliseconds, the runs' unit) for the table.
void PrintTable(const std::map<std::string, double>& ms)
{
    std::printf("\n%-22s %10s %10s %8s\n", "redraw", "ours ms", "floor ms", "ratio");
    for (const char* name : {"CartesianRedraw", "PanRepaint", "PolarRedraw", "RecordTraceLists"})
    {
        // The names must match the registered functions, such as BM_PolarRedraw and
        // BM_PolarRedraw_Floor. If one of a pair didn't run, for instance because a filter left it
        // out, the row is skipped.
        auto ours = ms.find(std::string("BM_") + name);
        auto floor = ms.find(std::string("BM_") + name + "_Floor");
        if (ours == ms.end() || floor == ms.end())
            continue;
        std::printf("%-22s %10.3f %10.3f %8.2f\n", name, ours->second, floor->second,
                    ours->second / floor->second);
    }
}

} // namespace

// The unit must stay milliseconds for all eight, because the table's headings name it.
BENCHMARK(BM_CartesianRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CartesianRedraw_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanRepaint_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolarRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolarRedraw_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordTraceLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordTraceLists_Floor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::filesystem::path res = app_bench::FindResources("IDF_FORM_GraphPaper");
    if (res.empty())
    {
        std::fprintf(stderr, "graph_redraw: the build's Res/ folder was not found\n");
        return 1;
    }
    app_bench::TemporaryData data(res);
    app_bench::TableReporter reporter;
    bool ready = false;
    {
        Osp::Hosts::HeadlessHost host;
        // The step is handed over before Execute is called. It sets ready, which is read only
        // after Execute has returned.
        host.Step(
            [&]
            {
                gList = graph_rows::AddEquationList();
                for (int i = 0; gList && i < 6; ++i)
                    if (!graph_rows::AddRow(*gList, i, kEquations[i]))
                        return;
                gPaper = gList ? graph_rows::ShowPaper(*gList, Form_Graph_Paper::CoordinateSystem_Cartesian)
                               : nullptr;
                ready = gPaper != nullptr;
                if (ready)
                    benchmark::RunSpecifiedBenchmarks(&reporter);
            });
        Osp::App::Application::Execute(Tallix_GraphEdition::CreateInstance, nullptr, 1);
    }
    if (!ready)
    {
        std::fprintf(stderr, "graph_redraw: the graph paper could not be set up\n");
        return 1;
    }
    PrintTable(reporter.ms);
    benchmark::Shutdown();
    return 0;
}
