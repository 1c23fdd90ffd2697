/*
 * Places a pointer on a traced curve, moves it along and shows its values in the information
 * panel. Place_The_GTC and the two move methods set the pointer's position and then call
 * Print_TracingStatus, which reads it back, looks for crossings with other curves and hands values
 * and caption to DrawBackAndForegroundOf_IPanel; that repaints the panel's canvas only when its
 * inputs changed. A negative IndexOfEquationToBeTraced means that no curve is traced. FoundPoint,
 * when set, overrides the pointer's pixel as the source of the shown values, so a successful move
 * has to drop it first.
 */
#include "Form_Graph_Paper.h"
#include "Form_Graph_Paper_Shared.h"

#include "Calc.h"
#include "GraphTracingControl.h"
#include "iGraphEquations.h"
#include "iPanel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Ui::Controls;
using namespace GraphPaper;

namespace
{

const int PANEL_FONT_SIZE = 25;
const int PANEL_TRACING_WIDTH = 400;
// Text rows inside the panel: while tracing, the scale stands at 3 and the lines after it at 33,
// 61, 89 and so on; otherwise the scale stands alone at PANEL_SCALE_Y.
const int PANEL_TOP_LINE_Y = 3;
const int PANEL_FIRST_LINE_Y = 33;
const int PANEL_LINE_GAP = 28;
const int PANEL_SCALE_Y = 30;
const int PANEL_TEXT_X = 3;
// The digits a found root, extremum or crossing is shown with.
const int FOUND_POINT_DIGITS = 12;

} // namespace

// ---- tracing -----------------------------------------------------------------------------------

bool Form_Graph_Paper::IsTracing() const
{
    return pGTC && pGTC->GetShowState();
}

// The calculator takes the angle in its current unit while the view wants radians, hence the two
// conversions. A failed evaluation gives NaN coordinates, and callers test the point with
// View.Contains before turning it into pixels.
PixelPoint GraphPaper::PolarPointAt(Calc& Engine, int Degree, const GraphViewport& View)
{
    double t = Engine.Get_CurrentAngleUnitFromDegree(Degree);
    std::unique_ptr<double[]> r(Engine.Get_Y_ValuesN(&t, 1));
    if (!r)
        return PixelPoint{NAN, NAN};
    String error;
    double AngInRadian = Engine.Get_RadianFromCurrentAngleUnit(t, error);
    return View.PolarPoint(r[0], AngInRadian);
}

// On Cartesian paper the pointer goes to the curve's visible point nearest the middle of the form,
// otherwise to the first whole degree, counted from 0, whose point is visible. With no such point
// the tracing controls are hidden and E_OBJ_NOT_FOUND is returned.
result Form_Graph_Paper::Place_The_GTC()
{
    if (IndexOfEquationToBeTraced < 0 || !pGTC)
        return E_INVALID_STATE;
    FoundPoint.reset();
    const int width = GetWidth();
    const int height = GetHeight();
    int MinDistance = 10000;
    Point P(TRACE_NO_POINT, TRACE_NO_POINT);
    if (View.system == CoordinateSystem_Cartesian)
    {
        const TraceColumn* trace = Get_AddressOfTraceEquation(IndexOfEquationToBeTraced);
        const Point middle(width / 2, height / 2);
        for (int x = 0; trace && x < width; ++x)
        {
            Point candidate(x, FirstEntry(trace, x));
            if (candidate.y < 0 || candidate.y >= height)
                continue;
            int distance = static_cast<int>(Get_DistanceBetweenPoints(middle, candidate));
            // The comparison is strict, so of several columns at the same whole-pixel distance the
            // leftmost wins.
            if (distance < MinDistance)
            {
                MinDistance = distance;
                P = candidate;
            }
        }
    }
    else if (Calc* engine = Get_EquationEngine(IndexOfEquationToBeTraced))
    {
        for (int angle = 0; angle < NoOfPoints; ++angle)
        {
            PixelPoint p = PolarPointAt(*engine, angle, View);
            if (View.Contains(p))
            {
                // Later polar moves start from this angle, so it has to match the position given
                // to the pointer.
                currentAngleInTracingMode = angle;
                P = Point(To_Pixel(p.x), To_Pixel(p.y));
                break;
            }
        }
    }
    if (P.x == TRACE_NO_POINT || P.y == TRACE_NO_POINT || P.x == TRACE_INFINITE || P.y == TRACE_INFINITE)
    {
        Hide_AllTracingControls();
        return E_OBJ_NOT_FOUND;
    }
    pGTC->SetPosition(P);
    return Print_TracingStatus();
}

// Returns false and leaves the pointer and FoundPoint untouched when the target column is off the
// paper or shows no point of the curve. With AutoFinderOfY the search goes on beyond such a column
// until a visible point or the paper's edge.
bool Form_Graph_Paper::Move_TracingControl_InCartesian(int unit, bool AutoFinderOfY)
{
    if (!pGTC || !pGTC->GetShowState() || unit == 0)
        return false;
    const TraceColumn* trace = Get_AddressOfTraceEquation(IndexOfEquationToBeTraced);
    if (!trace)
        return false;
    const int width = GetWidth();
    const int height = GetHeight();
    int x = pGTC->GetX() + unit;
    if (x < 0 || x >= width)
        return false;
    auto visible = [&](int column)
    {
        int y = FirstEntry(trace, column);
        return y >= 0 && y < height;
    };
    if (!visible(x))
    {
        if (!AutoFinderOfY)
            return false;
        // The search goes column by column whatever the size of unit: from x = 100 with unit 5 it
        // tries 105, then 106, 107 and so on; with unit -5 it tries 95, then 94.
        const int step = unit > 0 ? 1 : -1;
        bool NextPointFound = false;
        while (!NextPointFound)
        {
            x += step;
            if (x < 0 || x >= width)
                return false;
            NextPointFound = visible(x);
        }
    }
    FoundPoint.reset();
    pGTC->SetPosition(x, FirstEntry(trace, x));
    pGTC->Draw();
    Print_TracingStatus();
    Show();
    return true;
}

bool Form_Graph_Paper::Move_TracingControl_InPolar(int UnitChanged, bool DrawAndShow)
{
    Calc* engine = Get_EquationEngine(IndexOfEquationToBeTraced);
    if (!engine || !pGTC)
        return false;
    const int savedAngle = currentAngleInTracingMode;
    PixelPoint p{NAN, NAN};
    // A curve with no visible degree would be searched for ever: one full turn is enough.
    for (int step = 0; step < NoOfPoints; ++step)
    {
        Change_currentAngleInTracingMode(UnitChanged);
        p = PolarPointAt(*engine, currentAngleInTracingMode, View);
        if (View.Contains(p))
            break;
    }
    if (!View.Contains(p))
    {
        // The search has changed the angle on its way, so it is put back to agree with the
        // pointer, which has not moved.
        currentAngleInTracingMode = savedAngle;
        return false;
    }
    FoundPoint.reset();
    pGTC->SetPosition(To_Pixel(p.x), To_Pixel(p.y));
    if (DrawAndShow)
        pGTC->Draw();
    Print_TracingStatus();
    Show();
    return true;
}

// Passing either end lands on the other end, without carrying the remainder: 5 added to NoOfPoints
// - 3 gives 0, not 2.
void Form_Graph_Paper::Change_currentAngleInTracingMode(int Amount)
{
    currentAngleInTracingMode += Amount;
    if (currentAngleInTracingMode > NoOfPoints - 1)
        currentAngleInTracingMode = 0;
    else if (currentAngleInTracingMode < 0)
        currentAngleInTracingMode = NoOfPoints - 1;
}

result Form_Graph_Paper::Show_AllTracingControls()
{
    if (IndexOfEquationToBeTraced < 0 || !pGTC)
        return E_INVALID_STATE;
    // The zoom buttons give way to the pointer while tracing; Hide_AllTracingControls brings them
    // back.
    pGTC->SetShowState(true);
    for (Button* button : {pbtn_ZoomIn, pbtn_ZoomOut})
        if (button)
            button->SetShowState(false);
    RequestRedraw();
    return E_SUCCESS;
}

result Form_Graph_Paper::Hide_AllTracingControls()
{
    // Without a visible pointer nothing is touched, so the zoom buttons keep whatever show state
    // they have.
    if (!IsTracing())
        return E_SUCCESS;
    pGTC->SetShowState(false);
    for (Button* button : {pbtn_ZoomIn, pbtn_ZoomOut})
        if (button)
            button->SetShowState(true);
    RequestRedraw();
    return E_SUCCESS;
}

// The order matters: the pointer has to be hidden before the panel is drawn, because the panel
// takes its layout from IsTracing and would otherwise show tracing lines with NaN values.
void Form_Graph_Paper::DisableTraceMode()
{
    if (pTimer)
        pTimer->Cancel();
    TimerStarted = false;
    IndexOfEquationToBeTraced = -1;
    FoundPoint.reset();
    Delete_TraceArrays();
    Hide_AllTracingControls();
    DrawBackAndForegroundOf_IPanel(NAN, NAN, String());
    Show();
}

String Form_Graph_Paper::Get_ValueText(double Value, int Digits) const
{
    return iStr.Get_ValueInViewFormat(pN, Value, Digits, iString::ViewFormat_NORMAL);
}

result Form_Graph_Paper::Print_TracingStatus()
{
    if (!pGTC || !pIPanel)
        return E_INVALID_STATE;
    const int x1 = pGTC->GetX();
    const int y1 = pGTC->GetY();
    // A found point is shown as it was found, not as the pointer's pixel.
    const double x_virtual = FoundPoint ? FoundPoint->x : View.X_AtColumn(x1);
    const double y_virtual = FoundPoint ? FoundPoint->y : View.Y_AtRow(y1);
    String IntersectedEqList;
    const TraceColumn* traced = Get_AddressOfTraceEquation(IndexOfEquationToBeTraced);
    if (View.system == CoordinateSystem_Cartesian && traced)
    {
        const int width = GetWidth();
        // The next column gives the curve's direction. In the last column x2 equals x1, so y4
        // equals y3 below and only a shared row counts as a crossing there.
        const int x2 = x1 <= width - 2 ? x1 + 1 : x1;
        const int y2 = FirstEntry(traced, x2);
        auto isMarker = [](int v) { return v == TRACE_NO_POINT || v == TRACE_INFINITE; };
        for (int i = 0; i < NoOfEquations; ++i)
        {
            if (i == IndexOfEquationToBeTraced || !Is_EquationDrawn(i))
                continue;
            const TraceColumn* other = Get_AddressOfTraceEquation(i);
            if (!other)
                continue;
            const int y3 = FirstEntry(other, x1);
            if (isMarker(y3))
                continue;
            bool IsCommonPointFound = y3 == y1;
            if (!IsCommonPointFound)
            {
                const int y4 = FirstEntry(other, x2);
                if (isMarker(y4) || y4 == y3)
                    continue;
                // Steep curves can cross between two columns without sharing a row, so the
                // midpoint of one curve's two rows is tested against the other's rows. With rows
                // 100 and 110 for the traced curve and 104 and 98 for the other, the other's
                // midpoint 101 lies between 100 and 110, which makes a crossing.
                if (!IsBetween(y1, y2, (y3 + y4) / 2) && !IsBetween(y3, y4, (y1 + y2) / 2))
                    continue;
            }
            String check;
            if (Calc* engine = Get_EquationEngine(i))
            {
                std::unique_ptr<double[]> value(engine->Get_Y_ValuesN(&x_virtual, 1));
                check = value ? Get_ValueText(value[0], 8) : String();
            }
            IntersectedEqList.Append(String(IntersectedEqList.GetLength() == 0 ? "Y" : ", Y"));
            IntersectedEqList.Append(Integer::ToString(i + 1));
            // A shared pixel does not prove equal values. The other curve is evaluated at the
            // shown x, and a star marks it when its 8-digit text differs from that of the shown y
            // or when it gives no value; the star also brings up the red line in the panel.
            if (check != Get_ValueText(y_virtual, 8))
                IntersectedEqList.Append(String("*"));
        }
    }
    String caption;
    if (IntersectedEqList.GetLength() > 0)
        caption = IntersectedEqList + String(" and Y") + Integer::ToString(IndexOfEquationToBeTraced + 1) +
                  String(" are intersected at");
    DrawBackAndForegroundOf_IPanel(x_virtual, y_virtual, caption);
    return E_SUCCESS;
}

namespace
{

// The text's words in lines no wider than Width; a word wider than that has a line of its own.
std::vector<String> Wrapped(const String& Text, Font& font, int Width, Miscellaneous& M)
{
    std::vector<String> lines;
    String line;
    std::unique_ptr<Collection::ArrayListT<String>> words(iString().SplitsN(Text, u' '));
    for (int i = 0; i < words->GetCount(); ++i)
    {
        String word;
        words->GetAt(i, word);
        String longer = line.IsEmpty() ? word : line + String(" ") + word;
        // A line is closed only when it already holds a word, so a word that is too wide for Width
        // is kept whole and no empty line comes before it.
        if (!line.IsEmpty() && M.Get_TextDimensionInPixel(longer, &font).width > Width)
        {
            lines.push_back(line);
            longer = word;
        }
        line = longer;
    }
    lines.push_back(line);
    return lines;
}

} // namespace

String Form_Graph_Paper::Get_ScaleText(Font& font)
{
    // Fewer digits at the finest scales, where all of them would not fit the paper.
    String text;
    // The first text that fits with 3 pixels on each side is taken; if none does, the one with 6
    // digits stays.
    for (int digits : {15, 12, 9, 6})
    {
        text = String("1 Pixel = ") + NumberText(iStr, View.zoom, digits) + String(" Unit");
        if (M.Get_TextDimensionInPixel(text, &font).width + 6 <= GetWidth())
            break;
    }
    return text;
}

String Form_Graph_Paper::Get_TracedValueText(double Value) const
{
    if (FoundPoint)
        return NumberText(iStr, Value, FOUND_POINT_DIGITS);
    // Enough fraction digits that neighbouring pixels differ, at least 8.
    const int pixelDigits = static_cast<int>(std::ceil(-std::log10(View.zoom))) + 1;
    // For a zoom of 0.0125 the formula gives 2 + 1 = 3, raised to 8; for 2e-9 it gives 9 + 1 = 10;
    // for 2e-12 it gives 13, cut to 12.
    return Get_ValueText(Value, std::clamp(pixelDigits, 8, 12));
}

void Form_Graph_Paper::DrawBackAndForegroundOf_IPanel(double x, double y, String Text)
{
    if (!pIPanel || !pIPanel->Get_Canvas())
        return;
    // The panel's canvas still holds what these inputs give.
    PanelInputs inputs{std::bit_cast<std::uint64_t>(x),
                       std::bit_cast<std::uint64_t>(y),
                       Text,
                       IsTracing(),
                       FoundPoint.has_value(),
                       View.system,
                       std::bit_cast<std::uint64_t>(View.zoom),
                       currentAngleInTracingMode,
                       Dimension(GetWidth(), GetHeight())};
    // The numbers are held as bits so that the NaN passed when tracing ends equals itself and does
    // not force a repaint. Whatever else Paint_InformationPanel comes to depend on has to join
    // PanelInputs, or the panel would keep showing old content.
    if (PanelShows != inputs)
    {
        Paint_InformationPanel(x, y, Text);
        PanelShows = std::move(inputs);
    }
    // While the form paints, its children are painted after it. Drawing the panel puts it on the
    // display at once; a repaint asked for meanwhile follows the current event.
    if (Painting)
        return;
    pIPanel->Draw();
}

void Form_Graph_Paper::Paint_InformationPanel(double x, double y, const String& Text)
{
    Canvas& canvas = *pIPanel->Get_Canvas();
    Font font = LabelFont(PANEL_FONT_SIZE);
    const String S = Get_ScaleText(font);
    // The lines top to bottom, each with its colour.
    std::vector<std::pair<String, Color>> texts = {{S, PANEL_COLOR}};
    int width = 0;
    int height = 0;
    if (IsTracing())
    {
        if (Text.GetLength() > 0)
            texts.push_back({Text, PANEL_COLOR});
        texts.push_back({String("x = ") + Get_TracedValueText(x), PANEL_COLOR});
        texts.push_back({String("y = ") + Get_TracedValueText(y), PANEL_COLOR});
        if (Text.Contains(String("*")))
            texts.push_back({String("* cross checking NOT successful!"), Color::COLOR_RED});
        if (View.system == CoordinateSystem_Polar)
        {
            texts.push_back(
                {String(u"\u03b8 = ") + Integer::ToString(currentAngleInTracingMode), PANEL_COLOR});
            // This is the distance from the origin worked out from x and y, so it is not negative
            // even where the curve's own r is.
            texts.push_back({String("r = ") + Get_TracedValueText(std::sqrt(x * x + y * y)), PANEL_COLOR});
        }
        // The panel widens for a long line, up to the paper's width; a longer line wraps.
        const int widest = GetWidth() - 2 * PANEL_TEXT_X;
        width = PANEL_TRACING_WIDTH;
        std::vector<std::pair<String, Color>> fitted;
        for (const auto& [text, color] : texts)
            for (const String& line : Wrapped(text, font, widest, M))
            {
                fitted.push_back({line, color});
                width = std::max(width, M.Get_TextDimensionInPixel(line, &font).width + 2 * PANEL_TEXT_X);
            }
        texts = fitted;
        width = std::min(width, GetWidth());
        // The height ends one line gap below the top of the last line: three lines start at 3, 33
        // and 61, and the height is 33 + 2 x 28 = 89.
        height = PANEL_FIRST_LINE_Y + PANEL_LINE_GAP * static_cast<int>(texts.size() - 1);
    }
    else
    {
        width = M.Get_TextDimensionInPixel(S, &font).width + 6;
        height = 80;
    }
    // Only the panel's part of the canvas reaches the screen.
    canvas.Clear(Rectangle(0, 0, width, height));
    canvas.SetFont(font);
    // Lines keeps the texts just as they are drawn, after wrapping, and is rebuilt with each
    // painting of the canvas.
    std::vector<String>& lines = pIPanel->Lines;
    lines.clear();
    for (size_t i = 0; i < texts.size(); ++i)
    {
        const int y = !IsTracing() ? PANEL_SCALE_Y
                      : i == 0     ? PANEL_TOP_LINE_Y
                                   : PANEL_FIRST_LINE_Y + PANEL_LINE_GAP * static_cast<int>(i - 1);
        canvas.SetForegroundColor(texts[i].second);
        canvas.DrawText(Point(PANEL_TEXT_X, y), texts[i].first);
        lines.push_back(texts[i].first);
    }
    canvas.SetForegroundColor(PANEL_COLOR);
    canvas.DrawRectangle(Rectangle(0, 0, width, height));
    pIPanel->SetSize(width, height);
    const Rectangle panel = pIPanel->GetBounds();
    // The size may have grown past the paper's edge. Only then is the panel moved, centred across
    // and at row 50; a panel that still fits keeps its place.
    if (panel.x < 0 || panel.y < 0 || panel.x + panel.width > GetWidth() ||
        panel.y + panel.height > GetHeight())
        pIPanel->SetPosition((GetWidth() - panel.width) / 2, 50);
}
