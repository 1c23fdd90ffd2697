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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using Osp::Graphics::Point;
using Osp::Graphics::Rectangle;

// The floor scenes place the origin at half this size, (240, 400), and write that point out as
// numbers, so a change here has to be carried through them.
constexpr int kWidth = 480;
constexpr int kHeight = 800;
constexpr int kLabelSize = 20;
// Rounds of the timed drags and trace steps.
constexpr int kRounds = 200;
// The order matters: UseSystem draws a leading part of this list, the polar runs take the first
// three, and the trace steps follow the first one, y = x.
const char* const kEquations[] = {"x", "x sq", "x 1/x", "x sin", "x sqrt", "x cos"};

// Both pointers are set by the first host step in main, before the benchmarks run, because a
// benchmark function receives nothing but its state.
Form_Graph_EquationList* gList = nullptr;
Form_Graph_Paper* gPaper = nullptr;

// Shows the first `drawn` equations in the system at the initial view.
void UseSystem(Form_Graph_Paper::CoordinateSystem system, int drawn)
{
    // The flags past the first `drawn` are cleared too, so curves chosen by an earlier benchmark
    // do not carry over.
    for (int i = 0; i < Form_Graph_Paper::NoOfEquations; ++i)
        gList->GraphsToBeDrawn[i] = i < drawn;
    // Resetting the view after the switch gives the benchmarks the same starting picture in
    // whatever order they run; the floor scenes have that view's scale and origin built in.
    gPaper->OnFormForeground(system);
    gPaper->Reset_View();
}

// ---- ours

// The whole picture painted anew, as after a pan or zoom (the samples are kept by the engines).
void PaintPictures(benchmark::State& state)
{
    // A canvas of its own, made outside the timing, is painted directly instead of going through
    // OnDraw, which may reuse the kept picture.
    Osp::Graphics::Canvas picture;
    picture.Construct(Rectangle(0, 0, kWidth, kHeight));
    picture.SetBackgroundColor(Osp::Graphics::Color::COLOR_BLACK);
    for (auto _ : state)
        gPaper->Paint_GraphPicture(picture, gPaper->View);
}

void BM_CartesianRedraw(benchmark::State& state)
{
    UseSystem(Form_Graph_Paper::CoordinateSystem_Cartesian, 6);
    PaintPictures(state);
}

// Declared ahead because BM_CartesianRepaintKept_Floor, which comes before the definition, calls
// it.
void BM_CartesianRedraw_Floor(benchmark::State& state);

// A repaint of the paper with nothing changed: its kept picture.
void BM_CartesianRepaintKept(benchmark::State& state)
{
    UseSystem(Form_Graph_Paper::CoordinateSystem_Cartesian, 6);
    for (auto _ : state)
        gPaper->OnDraw();
}

// The kept picture is measured against a complete floor redraw, so a ratio far below 1 is possible
// here.
void BM_CartesianRepaintKept_Floor(benchmark::State& state)
{
    BM_CartesianRedraw_Floor(state);
}

// Background and axes are drawn without a call to DrawTheGraphs; the matching floor scene likewise
// leaves out the curves, along with the grid lines.
void BM_PanRepaint(benchmark::State& state)
{
    UseSystem(Form_Graph_Paper::CoordinateSystem_Cartesian, 6);
    for (auto _ : state)
    {
        gPaper->Draw_PaperBackGround(false, false, true, true);
        gPaper->DrawTheAXIS(true, false);
    }
}

void BM_PolarRedraw(benchmark::State& state)
{
    // Three curves, the same number that PolarScene samples; the two must change together or the
    // ratio compares different work.
    UseSystem(Form_Graph_Paper::CoordinateSystem_Polar, 3);
    PaintPictures(state);
}

void BM_RecordTraceLists(benchmark::State& state)
{
    UseSystem(Form_Graph_Paper::CoordinateSystem_Cartesian, 6);
    for (auto _ : state)
    {
        // Creating the arrays is part of the timed work, while deleting them happens once after
        // the loop, outside the timing.
        gPaper->Create_TraceArrays();
        gPaper->DrawTheGraphs(false, true);
    }
    gPaper->Delete_TraceArrays();
}

// ---- the floor

struct Line
{
    // End points are whole pixels; the stroking functions add the half pixel that centres a line.
    Point a;
    Point b;
};

struct Text
{
    std::string text;
    // The top left corner of the label; LayOut moves down from here to the baseline.
    Point at;
};

// What one redraw paints, gathered once outside the timing.
struct Scene
{
    std::vector<Line> grid;
    // Bounding squares of the circles, from which PaintFloor derives centre and radius. The list
    // stays empty in Cartesian scenes.
    std::vector<Rectangle> circles;
    std::vector<Text> labels;
    std::vector<Line> axes;
    // One list of segments per equation, so that PaintFloor can stroke each curve as a path of its
    // own.
    std::vector<std::vector<Line>> curves;
};

// The segments the segment rules draw for one curve's points: both ends finite, one on the paper.
std::vector<Line> Segments(const std::vector<double>& xs, const std::vector<double>& ys)
{
    // The right and bottom borders are excluded: column 479 is on the paper, column 480 is not.
    auto inside = [](double x, double y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; };
    // Limiting comes before the conversion because turning an infinite or too large double into an
    // int is undefined. An infinite value becomes 30000 or -30000, far off the paper.
    auto clamp = [](double v) { return static_cast<int>(std::fmax(-30000, std::fmin(30000, v))); };
    std::vector<Line> lines;
    for (size_t k = 1; k < xs.size(); ++k)
    {
        double x0 = xs[k - 1], y0 = ys[k - 1], x1 = xs[k], y1 = ys[k];
        // The first end must be finite, but the second may be infinite: a curve running into a
        // pole gets a line to the clamped point, and the following segment, which would start at
        // the pole, is skipped.
        if (!std::isfinite(x0) || !std::isfinite(y0) || std::isnan(x1) || std::isnan(y1))
            continue;
        // Only the ends are tested, so a segment that crosses the paper with both ends outside is
        // left out, while one with a single end inside is kept at its clamped length.
        if (!inside(x0, y0) && !inside(x1, y1))
            continue;
        lines.push_back({Point(clamp(x0), clamp(y0)), Point(clamp(x1), clamp(y1))});
    }
    return lines;
}

std::vector<double> Sample(int equation, const std::vector<double>& at)
{
    // The returned array belongs to this function; it is copied into the vector and released on
    // return.
    std::unique_ptr<double[]> values(
        gList->Get_CalculatorFromIndex(equation)->Get_Y_ValuesN(at.data(), static_cast<int>(at.size())));
    return std::vector<double>(values.get(), values.get() + at.size());
}

void AddEdgeTexts(Scene& s)
{
    // The axes cross at (240, 400). The texts below are the outermost pixels at 0.0125 units each:
    // column 479 is 239 * 0.0125 = 2.9875, column 0 is -3, row 0 is 5 and row 799 is -4.9875.
    s.axes = {{Point(0, 400), Point(kWidth, 400)}, {Point(240, 0), Point(240, kHeight)}};
    for (const char* text : {"2.9875", "5", "-3", "-4.9875"})
        s.labels.push_back({text, Point(200, 402)});
    s.labels.push_back({"1 Pixel = 0.0125 Unit", Point(68, 130)});
}

// With false, the scene keeps its labels and axes but has no grid lines or curves, which is the
// floor of a pan repaint.
Scene CartesianScene(bool withLinesAndCurves)
{
    Scene s;
    const int centre[2] = {240, 400};
    for (int axis = 0; axis < 2; ++axis)
    {
        const int extent = axis == 0 ? kWidth : kHeight;
        // Walking outwards from the centre in both directions makes the count of lines start at
        // the axis, so labels fall symmetrically on either side of it.
        for (int step : {48, -48})
        {
            int count = 0;
            // The borders themselves get no line. Across, 288 to 432 and 192 to 48 give 8 lines;
            // down, 448 to 784 and 352 to 16 give 16.
            for (int p = centre[axis] + step; p > 0 && p < extent; p += step)
            {
                if (withLinesAndCurves)
                    s.grid.push_back(axis == 0 ? Line{Point(p, 0), Point(p, kHeight)}
                                               : Line{Point(0, p), Point(kWidth, p)});
                // Every fourth line is labelled: column 432 reads (432 - 240) * 0.0125 = 2.4. Rows
                // grow downwards, so the difference is turned round for them and row 592 reads
                // -2.4.
                if (++count % 4 == 0)
                {
                    char text[16];
                    std::snprintf(text, sizeof(text), "%g", (axis == 0 ? p - 240 : 400 - p) * 0.0125);
                    s.labels.push_back({text, axis == 0 ? Point(p - 15, 0) : Point(1, p)});
                }
            }
        }
    }
    AddEdgeTexts(s);
    if (!withLinesAndCurves)
        return s;
    std::vector<double> xs(kWidth), at(kWidth);
    // One sample per pixel column, the resolution of the paper: column 0 is x = -3, column 240 is
    // 0 and column 479 is 2.9875.
    for (int c = 0; c < kWidth; ++c)
    {
        xs[c] = c;
        at[c] = (c - 240) * 0.0125;
    }
    for (int i = 0; i < 6; ++i)
    {
        std::vector<double> rows = Sample(i, at);
        // Turns a value into a pixel row: y = 1 lies 80 pixels above the axis, at row 320. Values
        // that are not finite stay so and are dealt with in Segments.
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
    // Integer division rounds the radius down to a multiple of 50, so a distance of 466 starts the
    // circles at 450.
    int radius = static_cast<int>(Get_MaxDistanceFromPointToRectangle(origin, paper)) / 50 * 50;
    // Circles shrink by 50 pixels until the radius reaches 0 or 18 are made; starting from 450
    // that is 9 circles.
    for (int i = 0; i < 933 / 50 && radius > 0; ++i, radius -= 50)
        s.circles.push_back(Rectangle(240 - radius, 400 - radius, 2 * radius, 2 * radius));
    // Labels stand 100 pixels apart, at columns 340 and 440 and, in the next loop, 140 and 40.
    // They all carry the value of the first step, 100 * 0.0125 = 1.25.
    for (int x = 240 + 100; x < kWidth; x += 100)
        s.labels.push_back({"1.25", Point(x, 378)});
    for (int x = 240 - 100; x > 0; x -= 100)
        s.labels.push_back({"-1.25", Point(x, 378)});
    // 0 and 90 degrees are left out because those two lines are the axes, which AddEdgeTexts adds.
    for (int angle : {15, 30, 45, 60, 75, 105, 120, 135, 150, 165})
    {
        // The paper is given relative to the origin with y upwards, so its top left corner is
        // (-240, 400). The results are turned back into pixels below with 240 + x and 400 - y.
        std::unique_ptr<Osp::Base::Collection::ArrayList> ends(
            Get_IntersectionPointsN(angle, Rectangle(-240, 400, kWidth, kHeight)));
        // A line needs both of its ends; any other number of intersections adds neither line nor
        // labels.
        if (ends->GetCount() == 2)
        {
            auto* a = static_cast<const Point*>(ends->GetAt(0));
            auto* b = static_cast<const Point*>(ends->GetAt(1));
            s.grid.push_back({Point(240 + a->x, 400 - a->y), Point(240 + b->x, 400 - b->y)});
            s.labels.push_back({std::to_string(angle), Point(240 + a->x, 400 - a->y)});
            s.labels.push_back({std::to_string(angle), Point(240 + b->x, 400 - b->y)});
        }
        // Deletes the points along with the entries, since the unique_ptr frees just the list. By
        // now the scene holds its own copies of the coordinates.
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
            // Polar to pixel coordinates: r = 1 at 90 degrees lands at column 240, row 320.
            // Samples run from 0 to 359 degrees, and no segment joins the last one back to the
            // first.
            xs[k] = r[k] * std::cos(angles[k]) / 0.0125 + 240;
            ys[k] = 400 - r[k] * std::sin(angles[k]) / 0.0125;
        }
        s.curves.push_back(Segments(xs, ys));
    }
    return s;
}

// One path of separate segments, stroked once.
void StrokeLines(cairo_t* cr, const std::vector<Line>& lines, double r, double g, double b)
{
    for (const Line& line : lines)
    {
        // Half a pixel moves the line to the pixel centres; a line of width 1 on whole coordinates
        // would spread over two pixel rows or columns.
        cairo_move_to(cr, line.a.x + 0.5, line.a.y + 0.5);
        cairo_line_to(cr, line.b.x + 0.5, line.b.y + 0.5);
    }
    cairo_set_source_rgb(cr, r, g, b);
    // Stroking also clears the path, so the next group of lines starts from an empty one.
    cairo_stroke(cr);
}

// One path per curve: a run of joined segments is one polyline, a gap starts a new one.
void StrokeCurve(cairo_t* cr, const std::vector<Line>& segments)
{
    for (size_t k = 0; k < segments.size(); ++k)
    {
        const Line& line = segments[k];
        // Comparing with the previous end finds the gaps that Segments left. Without the move, a
        // curve such as 1/x would be joined across its pole.
        if (k == 0 || segments[k - 1].b != line.a)
            cairo_move_to(cr, line.a.x + 0.5, line.a.y + 0.5);
        cairo_line_to(cr, line.b.x + 0.5, line.b.y + 0.5);
    }
    cairo_stroke(cr);
}

// The labels as glyphs laid out once, shown by one call per colour.
struct Glyphs
{
    // Holds a reference of its own, which FloorPainter's destructor gives back.
    cairo_scaled_font_t* font = nullptr;
    std::vector<cairo_glyph_t> glyphs;
};

Glyphs LayOut(const std::vector<Text>& labels)
{
    // A single pixel is enough: the surface exists to get a context from which the font can be
    // resolved, and nothing is drawn on it.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_OBLIQUE, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kLabelSize);
    Glyphs laid;
    // The context owns the font it returns, so an extra reference is taken to keep the font alive
    // after cairo_destroy below.
    laid.font = cairo_scaled_font_reference(cairo_get_scaled_font(cr));
    for (const Text& t : labels)
    {
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        // Starting from a null pointer lets cairo allocate the glyph array, which is freed after
        // copying. The 18 pixels lead from the top of the label to its baseline, and -1 marks the
        // text as null-terminated.
        cairo_scaled_font_text_to_glyphs(laid.font, t.at.x, t.at.y + 18, t.text.c_str(), -1, &glyphs, &count,
                                         nullptr, nullptr, nullptr);
        laid.glyphs.insert(laid.glyphs.end(), glyphs, glyphs + count);
        cairo_glyph_free(glyphs);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return laid;
}

// The paper's buttons, as the form resource places them.
struct Picture
{
    cairo_surface_t* surface;
    int x;
    int y;
};

std::vector<Picture> ButtonPictures(const std::filesystem::path& res)
{
    const std::pair<const char*, Point> places[] = {
        {"ZoomIn", Point(390, 610)}, {"ZoomOut", Point(390, 710)}, {"OptionKey", Point(185, 752)}};
    std::vector<Picture> pictures;
    for (const auto& [name, at] : places)
    {
        std::string file =
            (res / "480x800" / "Form_GraphPaper" / (std::string(name) + "_Normal.png")).string();
        cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
        // A picture that cannot be loaded is left out and the floor is painted without it. Cairo
        // reports the failure through the surface's status, not through a null pointer.
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
            pictures.push_back({surface, at.x, at.y});
        else
            cairo_surface_destroy(surface);
    }
    return pictures;
}

// Must be set before the first FloorPainter is made, as its constructor loads the button pictures
// from here.
std::filesystem::path gResources;

void PaintFloor(cairo_t* cr, const Scene& s, const Glyphs& labels, const std::vector<Picture>& buttons)
{
    // Filling the whole surface removes the previous frame, since one surface serves all
    // iterations. The painting order then puts grid and circles below the labels, and axes, curves
    // and buttons above them.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    StrokeLines(cr, s.grid, 0.1, 0.1, 0.1);
    for (const Rectangle& c : s.circles)
    {
        // Starts a separate piece of path; otherwise cairo_arc would draw a line from the end of
        // one circle to the start of the next. The circles are stroked together, in the colour
        // StrokeLines set for the grid.
        cairo_new_sub_path(cr);
        cairo_arc(cr, c.x + c.width / 2.0, c.y + c.height / 2.0, c.width / 2.0, 0, 2 * M_PI);
    }
    cairo_stroke(cr);
    cairo_set_scaled_font(cr, labels.font);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_show_glyphs(cr, labels.glyphs.data(), static_cast<int>(labels.glyphs.size()));
    StrokeLines(cr, s.axes, 0.8, 0.8, 0.8);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0, 0, 1);
    for (const std::vector<Line>& curve : s.curves)
        StrokeCurve(cr, curve);
    // The context is kept between frames, so antialiasing has to be put back or the next frame's
    // grid and circles would be drawn without it.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    for (const Picture& button : buttons)
    {
        cairo_set_source_surface(cr, button.surface, button.x, button.y);
        cairo_paint(cr);
    }
    // Completes any pending drawing, so its cost falls within the frame being timed.
    cairo_surface_flush(cairo_get_target(cr));
}

// Draws a scene onto a paper-sized image surface as often as `frame` asks.
class FloorPainter
{
public:
    explicit FloorPainter(const Scene& scene)
        : scene_(scene), labels_(LayOut(scene.labels)), buttons_(ButtonPictures(gResources)),
          surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)),
          cr_(cairo_create(surface_))
    {
    }
    ~FloorPainter()
    {
        // The context goes before the surface it draws on. The font reference from LayOut and the
        // button surfaces are released here as well.
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
        cairo_scaled_font_destroy(labels_.font);
        for (const Picture& button : buttons_)
            cairo_surface_destroy(button.surface);
    }
    // The members are raw cairo handles, so a copy would release them a second time.
    FloorPainter(const FloorPainter&) = delete;
    FloorPainter& operator=(const FloorPainter&) = delete;

    void Frame() { PaintFloor(cr_, scene_, labels_, buttons_); }
    size_t Segments() const
    {
        size_t segments = 0;
        for (const auto& curve : scene_.curves)
            segments += curve.size();
        return segments;
    }

private:
    Scene scene_;
    Glyphs labels_;
    std::vector<Picture> buttons_;
    // Has to be declared before cr_: members are initialised in declaration order, and the context
    // is created from this surface.
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void Floor(benchmark::State& state, const Scene& scene)
{
    // Laying out the labels, loading the buttons and creating the surface all happen here, before
    // the timed loop.
    FloorPainter painter(scene);
    for (auto _ : state)
        painter.Frame();
    state.counters["segments"] = static_cast<double>(painter.Segments());
    state.counters["labels"] = static_cast<double>(scene.labels.size());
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
    // The same 480 values of x that CartesianScene samples, prepared outside the timing.
    std::vector<double> at(kWidth);
    for (int c = 0; c < kWidth; ++c)
        at[c] = (c - 240) * 0.0125;
    for (auto _ : state)
        for (int i = 0; i < 6; ++i)
            benchmark::DoNotOptimize(Sample(i, at));
}

// ---- whole gestures through the host, timed from a step before to a step after their repaints

double Milliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values)
{
    // Without any rounds the result is NAN, which avoids indexing an empty vector.
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    // For an even count this is the upper of the two middle values: of 200 times, the 101st
    // smallest.
    return values[values.size() / 2];
}

// Each round times what `gesture` queues; the rounds' milliseconds land in `times`.
void QueueTimed(Osp::Hosts::HeadlessHost& host, std::vector<double>& times,
                const std::function<void(int)>& gesture)
{
    // Static because the queued steps run after this function has returned. For the same reason
    // `times` must outlive the host's run; main owns it.
    static std::chrono::steady_clock::time_point start;
    for (int round = 0; round < kRounds; ++round)
    {
        // Apart by more than a double tap's interval.
        host.Wait(1000);
        host.Step([] { start = std::chrono::steady_clock::now(); });
        // Called while queueing, not while the host runs: it adds its input between the two clock
        // steps.
        gesture(round);
        host.Step([&times] { times.push_back(Milliseconds(start, std::chrono::steady_clock::now())); });
    }
}

// The milliseconds of each part of the timed drags, and of the whole.
struct DragTimes
{
    std::vector<double> press, move, release, whole;
};

// A drag of 16 pixels on the open paper, to the right and back on alternate rounds; each part is
// timed up to the step after its repaint.
void QueueDrags(Osp::Hosts::HeadlessHost& host, DragTimes& times)
{
    static std::chrono::steady_clock::time_point start, lap;
    // Queues a step that stores the time since the previous lap and starts the next one, so
    // consecutive parts share a boundary and leave no gap. The lambda keeps a reference to the
    // caller's vector, not a copy.
    auto part = [&host](std::vector<double>& into)
    {
        host.Step(
            [&into]
            {
                auto now = std::chrono::steady_clock::now();
                into.push_back(Milliseconds(lap, now));
                lap = now;
            });
    };
    QueueTimed(host, times.whole,
               [&host, part, &times](int round)
               {
                   // Even rounds drag from 200 to 216 and odd rounds from 216 to 200, so the
                   // movements cancel in pairs and the view does not drift over 200 rounds.
                   const int from = round % 2 == 0 ? 200 : 216;
                   const int to = round % 2 == 0 ? 216 : 200;
                   // Restarts the lap for this round; otherwise the press would include the wait
                   // since the last release.
                   host.Step([] { start = lap = std::chrono::steady_clock::now(); });
                   host.Press(from, 500);
                   part(times.press);
                   host.Move(to, 500);
                   part(times.move);
                   host.Release(to, 500);
                   part(times.release);
               });
}

// Tracing y = x: one side key step, up and back on alternate rounds.
void QueueTraceSteps(Osp::Hosts::HeadlessHost& host, std::vector<double>& times)
{
    // Queued like the gestures, so the view is reset and tracing begins after the drags have run,
    // not while they are being queued.
    host.Step(
        []
        {
            UseSystem(Form_Graph_Paper::CoordinateSystem_Cartesian, 6);
            gPaper->OnActionPerformed(*gPaper, Form_Graph_Paper::ID_Trace);
            gPaper->OnActionPerformed(*gPaper, Form_Graph_Paper::ID_FirstEquation);
        });
    QueueTimed(host, times,
               [&host](int round)
               { host.Key(round % 2 == 0 ? Osp::Ui::KEY_SIDE_UP : Osp::Ui::KEY_SIDE_DOWN); });
}

// The floor of a whole drag: one frame of the Cartesian paper, timed as the drags are.
double FloorFrameMs()
{
    // Must run while the application is alive, because building the scene samples the curves
    // through gList. The painter is made once, outside the timed frames.
    FloorPainter painter(CartesianScene(true));
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round)
    {
        auto start = std::chrono::steady_clock::now();
        painter.Frame();
        times.push_back(Milliseconds(start, std::chrono::steady_clock::now()));
    }
    return Median(times);
}

// Keeps every run's processor time per iteration (in milliseconds, the runs' unit) for the table.
void PrintTable(const std::map<std::string, double>& ms, const DragTimes& drag, double floorFrame,
                double trace)
{
    std::printf("\n%-22s %10s %10s %8s\n", "redraw", "ours ms", "floor ms", "ratio");
    for (const char* name :
         {"CartesianRedraw", "CartesianRepaintKept", "PanRepaint", "PolarRedraw", "RecordTraceLists"})
    {
        auto ours = ms.find(std::string("BM_") + name);
        auto floor = ms.find(std::string("BM_") + name + "_Floor");
        // A benchmark left out on the command line has no entry, and its row is skipped.
        if (ours == ms.end() || floor == ms.end())
            continue;
        std::printf("%-22s %10.3f %10.3f %8.2f\n", name, ours->second, floor->second,
                    ours->second / floor->second);
    }
    const std::pair<const char*, const std::vector<double>*> drags[] = {{"Drag (median)", &drag.whole},
                                                                        {"  its press", &drag.press},
                                                                        {"  its move", &drag.move},
                                                                        {"  its release", &drag.release}};
    // The whole drag and its three parts are all divided by the same single floor frame, so the
    // ratios of the parts can be compared with one another.
    for (const auto& [name, times] : drags)
        std::printf("%-22s %10.3f %10.3f %8.2f\n", name, Median(*times), floorFrame,
                    Median(*times) / floorFrame);
    // A trace step's goal is absolute: 0.2 ms.
    std::printf("%-22s %10.3f %10.3f %8.2f\n", "TraceStep (median)", trace, 0.2, trace / 0.2);
    // For bench/table.sh.
    std::printf("figure graph-drag-ms-median %.3f\n", Median(drag.whole));
    std::printf("figure graph-floor-frame-ms-median %.3f\n", floorFrame);
    std::printf("figure graph-trace-step-ms-median %.3f\n", trace);
}

} // namespace

// The reporter stores times in the unit chosen here, and the table prints them as milliseconds
// without converting, so the unit must stay the same for all of these.
BENCHMARK(BM_CartesianRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CartesianRedraw_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CartesianRepaintKept)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CartesianRepaintKept_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanRepaint_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolarRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolarRedraw_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordTraceLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordTraceLists_Floor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    gResources = app_bench::FindResources("IDF_FORM_GraphPaper");
    if (gResources.empty())
    {
        std::fprintf(stderr, "graph_redraw: the build's Res/ folder was not found\n");
        return 1;
    }
    // Sets the application's file roots, so it comes before the host starts and, being declared
    // outside the inner block, outlives it.
    app_bench::TemporaryData data(gResources);
    app_bench::TableReporter reporter;
    bool ready = false;
    DragTimes drags;
    std::vector<double> traceSteps;
    double floorFrame = NAN;
    {
        Osp::Hosts::HeadlessHost host;
        // Steps are only queued here and run inside Execute, which is why they can capture main's
        // variables by reference.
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
                // The benchmarks may leave the polar system or fewer curves behind, so the six
                // Cartesian curves are restored for the drags.
                UseSystem(Form_Graph_Paper::CoordinateSystem_Cartesian, 6);
            });
        // The order of queueing is the order of running: drags, trace steps, then the floor frame,
        // all before Execute plays them.
        QueueDrags(host, drags);
        QueueTraceSteps(host, traceSteps);
        host.Step([&] { floorFrame = FloorFrameMs(); });
        Osp::App::Application::Execute(Tallix_GraphEdition::CreateInstance, nullptr, 1);
        if (host.Failed())
            std::fprintf(stderr, "graph_redraw: %s\n", host.GetError().c_str());
    }
    // A run that stopped early has fewer than 200 rounds in one of the lists, and no table is
    // printed from partial data.
    if (!ready || drags.whole.size() != kRounds || traceSteps.size() != kRounds)
    {
        std::fprintf(stderr, "graph_redraw: the graph paper could not be set up\n");
        return 1;
    }
    PrintTable(reporter.ms, drags, floorFrame, Median(traceSteps));
    benchmark::Shutdown();
    return 0;
}
