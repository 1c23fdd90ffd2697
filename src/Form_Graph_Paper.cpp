/*
 * Paints a black graph paper with grid, axes and equation curves, and lets the user pan, zoom and
 * trace on it by touch, wheel and side keys. The state at the centre is the viewport View: input
 * handlers change it, ask for a redraw and hand it to the host through Keep_View, and OnDraw
 * paints from it. The painting helpers take a canvas and a viewport as arguments, so they can also
 * fill pictures other than the screen. Curve values come from the engines of the equation list,
 * found by name on the parent frame. They go either to a canvas or into per-column trace lists,
 * which have to match the paper's width and are dropped when the form turns.
 */
#include "Form_Graph_Paper.h"
#include "Form_Graph_Paper_Shared.h"

#include "Calc.h"
#include "GraphTracingControl.h"
#include "SpeedUP_Functions.h"
#include "iCalculatorHost.h"
#include "iGraphEquations.h"
#include "iPanel.h"

#include <osp/App.h>
#include <osp/System.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Osp::Base;
using namespace Osp::Base::Collection;
using namespace Osp::Base::Runtime;
using namespace Osp::Graphics;
using namespace Osp::Locales;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;
using namespace GraphPaper;

namespace
{

const char* const PAPER_RESOURCE = "IDF_FORM_GraphPaper";
const char* const EQUATION_LIST_NAME = "IDF_FORM_Graph_EquationList";
const char* const PICTURE_FOLDER = "/Res/480x800/Form_GraphPaper/";
const int LABEL_FONT_SIZE = 20;
const int BUTTON_SIDE = 90;
const int OPTION_KEY_WIDTH = 110;
const int OPTION_KEY_HEIGHT = 48;
const int MARK_DIAMETER = 20;
// The least blank between two labels along the top.
const int LABEL_SPACE = 8;
// The side key's repeat: a step every 25 ms, one pixel (or degree) at first, after half a second
// steps that cross the paper (or a turn) in two seconds.
const int AUTO_MOVE_MS = 25;
const long long AUTO_MOVE_FAST_AFTER_MS = 500;
const long long AUTO_MOVE_ACROSS_MS = 2000;
const Color GRID_COLOR(25, 25, 25, 255);
// 6.2:1 on the black paper.
const Color LABEL_COLOR(140, 140, 140, 255);
const Color AXIS_COLOR(200, 200, 200, 255);
// The alpha of 80 out of 255 lets the curve under the mark show through.
const Color MARK_COLOR(0, 255, 0, 80);

// Set afresh by each EquationList() call and null when the list form is not found. Code that uses
// it directly relies on such a call just before, here mostly through Get_EquationEngine, whose
// non-null result also proves this pointer non-null.
iGraphEquations* pForm_Graph_EquationList = nullptr;
// The origin as it was when the finger went down. OnTouchMoved adds the whole distance moved to it
// instead of summing small steps.
double temp_CenterX = 0;
double temp_CenterY = 0;
// The press position as reported by the control that was pressed. The paper, the information panel
// and the tracing pointer share it, so a drag is measured from the press that began it.
Point TouchPressed;

Dimension TextSize(const String& text, const Font& font)
{
    Dimension size(0, 0);
    font.GetTextExtent(text, text.GetLength(), size);
    return size;
}

bool IsFinitePoint(const PixelPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The row a trace list records for a row of a curve: the marker for infinite rows, else the row
// clamped into ±30000 pixels.
int RecordedRow(double row)
{
    // Infinity is told apart before the clamp, which would turn it into an ordinary far row.
    // Callers keep NaN out: a curve's first row is tested separately, and the segment rules drop
    // the rest.
    if (std::isinf(row))
        return Form_Graph_Paper::TRACE_INFINITE;
    return To_Pixel(Clamped(row));
}

} // namespace

namespace GraphPaper
{

// Formats with a number of significant digits, not of decimals, and switches to an exponent when
// the number is too large for them: 1234567 with 6 digits becomes 1.23457e+06 before iStr.Val gets
// it.
String NumberText(const iString& iStr, double value, int SignificantDigits)
{
    // Infinity and NaN take the framework's own text instead of the one to_chars would write.
    if (!std::isfinite(value))
        return iStr.Val(Double::ToString(value));
    // At the 15 digits used for labels the longest text, such as -1.23456789012345e-300, has 22
    // characters, so 32 hold it. A much larger digit count would need a larger buffer.
    char text[32];
    auto written =
        std::to_chars(text, text + sizeof(text), value, std::chars_format::general, SignificantDigits);
    // to_chars writes no terminating zero, so the string is built from the range up to
    // written.ptr.
    return iStr.Val(String(std::string(text, written.ptr).c_str()));
}

Font LabelFont(int size)
{
    // Constructed once per size: a construction looks the face up and scales it.
    static std::map<int, Font> fonts;
    // try_emplace leaves an existing font alone and reports through `added` whether this size is
    // new and still has to be constructed.
    auto [font, added] = fonts.try_emplace(size);
    if (added)
        font->second.Construct(FONT_STYLE_ITALIC, size);
    return font->second;
}

// Without a trace array the answer is TRACE_NO_POINT, the same as for a column the curve does not
// reach. The column is not checked, so the caller must keep it between 0 and the width the array
// was made for, less one.
int FirstEntry(const TraceColumn* trace, int column)
{
    int value = Form_Graph_Paper::TRACE_NO_POINT;
    if (trace)
        trace[column].GetAt(0, value);
    return value;
}

} // namespace GraphPaper

// ---- creation ----------------------------------------------------------------------------------

Form_Graph_Paper::Form_Graph_Paper()
    : r(E_SUCCESS), pN(nullptr), ValueOfX(0), AD(ActionToDo_DoNothing), pPopup(nullptr),
      IndexOfEquationToBeTraced(-1), Trace_Y1(nullptr), Trace_Y2(nullptr), Trace_Y3(nullptr),
      Trace_Y4(nullptr), Trace_Y5(nullptr), Trace_Y6(nullptr), PointToMarkOnGraph(-1, -1),
      PointOnWhichZoomInOrOut(0, 0), pPopup_ForSolve(nullptr), pOM(nullptr), pbtn_ZoomIn(nullptr),
      pbtn_ZoomOut(nullptr), pbtn_EnableOptionKey(nullptr), pGTC(nullptr), pIPanel(nullptr), pTimer(nullptr),
      TimerStarted(false), AutoMove_WithTimer(0), currentAngleInTracingMode(0)
{
}

// OnTerminating may have run before. It sets what it deletes to null, so a second pass finds
// nothing left to free.
Form_Graph_Paper::~Form_Graph_Paper()
{
    OnTerminating();
}

// Loads the form from its resource and nothing more. The view, the controls' listeners and the
// timer are set up in OnInitializing.
bool Form_Graph_Paper::Initialize()
{
    r = Construct(String(PAPER_RESOURCE));
    return !IsFailed(r);
}

// Builds the form step by step and returns at the first failure with its code kept in r. The
// formatter, menu and other members made before that point stay for OnTerminating to free.
result Form_Graph_Paper::OnInitializing()
{
    pN = NumberFormatter::CreateNumberFormatterN();
    View.Reset(GetWidth(), GetHeight());
    // Both systems begin with the same reset view. From then on each has a saved view of its own,
    // from which OnFormForeground picks.
    CartesianView = PolarView = View;
    PointOnWhichZoomInOrOut = Point(static_cast<int>(View.center_x), static_cast<int>(View.center_y));

    // Called for its side effect of filling pForm_Graph_EquationList; the result is not needed
    // here.
    EquationList();

    r = Create_OptionKeyMenu();
    if (IsFailed(r))
    {
        AppLogException("%s", GetErrorMessage(r));
        return r;
    }
    AddEditCommandListener(*this);

    pbtn_ZoomIn = dynamic_cast<Button*>(GetControl(String("IDC_BUTTON_ZoomIn")));
    pbtn_ZoomOut = dynamic_cast<Button*>(GetControl(String("IDC_BUTTON_ZoomOut")));
    pbtn_EnableOptionKey = dynamic_cast<Button*>(GetControl(String("IDC_BUTTON_OptionKey")));
    const std::pair<Button*, int> buttons[] = {
        {pbtn_ZoomIn, ID_ZoomIn}, {pbtn_ZoomOut, ID_ZoomOut}, {pbtn_EnableOptionKey, ID_OptionKey}};
    for (const auto& [button, id] : buttons)
    {
        // Null means that the resource has no control of that name or that it is not a Button,
        // since the dynamic_cast yields null for both.
        if (!button)
        {
            AppLogException("the form resource lacks a button");
            return r = E_INVALID_FORMAT;
        }
        button->SetActionId(id);
        button->AddActionEventListener(*this);
    }
    Load_ButtonPictures();

    // The size the layout was made for. OnDraw compares its width with the form's to notice a turn
    // that is not laid out yet, and OnOrientationChanged hands it to View.Rotate as the old size.
    LaidOutSize = Dimension(GetWidth(), GetHeight());

    pGTC = new GraphTracingControl;
    r = pGTC->Construct(Rectangle(0, 0, BUTTON_SIDE, BUTTON_SIDE));
    if (!IsFailed(r))
    {
        pGTC->SetName(String("pGTC"));
        r = AddControl(*pGTC);
    }
    // Until AddControl succeeds the pointer belongs to this method, which deletes it on failure.
    // Afterwards the form owns the control, which is why OnTerminating does not delete it. The
    // same holds for pIPanel below.
    if (IsFailed(r))
    {
        AppLogException("%s", GetErrorMessage(r));
        delete pGTC;
        pGTC = nullptr;
        return r;
    }
    pGTC->AddTouchEventListener(*this);
    // The pointer stays hidden until tracing begins. OnDump takes its show state as the sign that
    // tracing is on.
    pGTC->SetShowState(false);

    pIPanel = new iPanel;
    r = pIPanel->Construct(Rectangle(65, 100, 300, 130));
    if (!IsFailed(r))
    {
        pIPanel->SetName(String("pIPanel"));
        r = AddControl(*pIPanel);
    }
    if (IsFailed(r))
    {
        AppLogException("%s", GetErrorMessage(r));
        delete pIPanel;
        pIPanel = nullptr;
        return r;
    }
    if (Canvas* panelCanvas = pIPanel->Get_Canvas())
        panelCanvas->SetForegroundColor(PANEL_COLOR);
    pIPanel->AddTouchEventListener(*this);

    AddTouchEventListener(*this);
    AddKeyEventListener(*this);
    AddOrientationEventListener(*this);
    // The timer is only constructed here; OnKeyLongPressed starts it.
    pTimer = new Timer;
    r = pTimer->Construct(*this);
    return r;
}

// Builds each path from the folder, the name and the state, for example
// /Res/480x800/Form_GraphPaper/ZoomIn_Normal.png. A picture that cannot be loaded leaves that
// state of the button as it was. The loaded bitmaps are owned here and freed at the end of each
// turn of the loop.
void Form_Graph_Paper::Load_ButtonPictures()
{
    Orvane::SpeedUP_Functions loader;
    const std::pair<Button*, const char*> pictures[] = {
        {pbtn_ZoomIn, "ZoomIn"}, {pbtn_ZoomOut, "ZoomOut"}, {pbtn_EnableOptionKey, "OptionKey"}};
    for (const auto& [button, name] : pictures)
    {
        String folder = String(PICTURE_FOLDER) + String(name);
        std::unique_ptr<Bitmap> normal(loader.Get_BitmapN(folder + String("_Normal.png")));
        std::unique_ptr<Bitmap> pressed(loader.Get_BitmapN(folder + String("_Pressed.png")));
        if (normal)
            button->SetNormalBackgroundBitmap(*normal);
        if (pressed)
            button->SetPressedBackgroundBitmap(*pressed);
    }
}

// Cancels the timer before anything it might use is freed. Each deleted pointer is set to null
// because the destructor calls this again. The tracing pointer, the panel and the buttons are the
// form's children and are left to it.
result Form_Graph_Paper::OnTerminating()
{
    if (pTimer)
        pTimer->Cancel();
    TimerStarted = false;
    delete pTimer;
    pTimer = nullptr;
    delete pOM;
    pOM = nullptr;
    delete pPopup;
    pPopup = nullptr;
    delete pPopup_ForSolve;
    pPopup_ForSolve = nullptr;
    M.HideAndDelete_Popup();
    delete pN;
    pN = nullptr;
    Delete_TraceArrays();
    return E_SUCCESS;
}

// ---- view --------------------------------------------------------------------------------------

void Form_Graph_Paper::OnFormForeground(CoordinateSystem CS)
{
    // For any other system the view, the saved pictures and the menu stay as they are.
    if (CS != CoordinateSystem_Cartesian && CS != CoordinateSystem_Polar)
        return;
    // The equations, their colours or the number format may have changed meanwhile.
    KeptPicture.reset();
    LastSource = PictureSource();
    PanelShows.reset();
    // Only origin, zoom and system are taken over. Width and height in View stay those of the form
    // now, as the saved view may date from the other orientation.
    const GraphViewport& saved = CS == CoordinateSystem_Cartesian ? CartesianView : PolarView;
    View.center_x = saved.center_x;
    View.center_y = saved.center_y;
    View.zoom = saved.zoom;
    View.system = CS;
    Keep_View();
    // The menu's items follow the system: "Calculate Y" or "Calculate r", the analysis in Cartesian only.
    Create_OptionKeyMenu();
}

// Puts the view back to its start for the present size and moves the zoom point to the new origin,
// so that the next zoom does not work around an old touch.
void Form_Graph_Paper::Reset_View()
{
    View.Reset(GetWidth(), GetHeight());
    PointOnWhichZoomInOrOut = Point(static_cast<int>(View.center_x), static_cast<int>(View.center_y));
    // The trace lists hold pixel rows of the old view, so tracing cannot go on over the new one.
    if (IsTracing())
        DisableTraceMode();
    RequestRedraw();
    Keep_View();
}

// The application object acts as the host if it implements iCalculatorHost; otherwise the call
// does nothing. Callers use it after each finished change of the view, not during a drag.
void Form_Graph_Paper::Keep_View() const
{
    if (auto* host = dynamic_cast<iCalculatorHost*>(Osp::App::Application::GetInstance()))
        host->Keep_GraphView();
}

// Takes over the new size but leaves the origin and LaidOutSize alone. Until OnOrientationChanged
// has run, the difference between LaidOutSize and the form's width tells OnDraw that the layout is
// out of date.
void Form_Graph_Paper::OnBoundsChanged()
{
    Form::OnBoundsChanged();
    View.width = GetWidth();
    View.height = GetHeight();
}

void Form_Graph_Paper::Show_OutOfRange(unsigned long TimeOut)
{
    M.ShowMessageBox(String(), String("Out of Range!"), MSGBOX_STYLE_NONE, true, TimeOut);
}

// Limits zooming in the polar system; in the others it accepts at once. After a refusal the view
// is redrawn and kept, the message is shown, and the caller must not zoom.
bool Form_Graph_Paper::IsZoomAcceptedInPolarCoordinate(bool ZoomIn)
{
    if (View.system != CoordinateSystem_Polar)
        return true;
    Keep_ZoomPointOnPaper();
    if (View.Accept_PolarZoom(ZoomIn, PointOnWhichZoomInOrOut))
        return true;
    RequestRedraw();
    Keep_View();
    Show_OutOfRange(3000);
    return false;
}

bool Form_Graph_Paper::GraphZoomIn()
{
    return Zoom(true);
}

bool Form_Graph_Paper::GraphZoomOut()
{
    return Zoom(false);
}

// The zoom point can be left outside by a turn. A point (400, 700) set on a 480x800 paper lies
// below an 800x480 one, so the middle (400, 240) takes its place.
void Form_Graph_Paper::Keep_ZoomPointOnPaper()
{
    if (!Rectangle(0, 0, GetWidth(), GetHeight()).Contains(PointOnWhichZoomInOrOut))
        PointOnWhichZoomInOrOut = Point(GetWidth() / 2, GetHeight() / 2);
}

// Does the work for both directions. The polar test comes first because it can refuse before View
// is scaled; View.Zoom then applies its own limit. False means that a message was shown and no
// zoom took place.
bool Form_Graph_Paper::Zoom(bool ZoomIn)
{
    if (!IsZoomAcceptedInPolarCoordinate(ZoomIn))
        return false;
    Keep_ZoomPointOnPaper();
    if (!View.Zoom(ZoomIn, PointOnWhichZoomInOrOut))
    {
        Show_OutOfRange(2000);
        return false;
    }
    // The recorded traces are pixel rows at the old scale, so a zoom ends tracing.
    if (IsTracing())
        DisableTraceMode();
    RequestRedraw();
    Keep_View();
    return true;
}

// ---- drawing -----------------------------------------------------------------------------------

result Form_Graph_Paper::OnDraw()
{
    // A draw that arrives while the panel is being refreshed below ends here, which keeps the two
    // from calling each other without end.
    if (Painting)
        return E_SUCCESS;
    ++PaperPaints;
    // Whatever this paints, the screen no longer shows the quick picture alone afterwards.
    struct Forget
    {
        // Bound to QuickShown by reference, so the reset happens at whichever return ends the
        // draw.
        std::optional<QuickPicture>& shown;
        ~Forget() { shown.reset(); }
    } forget{QuickShown};
    std::unique_ptr<Canvas> canvas = Get_PaperCanvasN();
    // Between a turn and OnOrientationChanged the width no longer fits, for example 480 laid out
    // against 800 now. The paper is then only cleared, tracing ends and the zoom buttons, still at
    // their old places, are hidden. Place_Buttons shows them again.
    if (!canvas || LaidOutSize.width != GetWidth())
    {
        if (canvas)
            canvas->Clear();
        if (IsTracing())
            DisableTraceMode();
        for (Button* button : {pbtn_ZoomIn, pbtn_ZoomOut})
            if (button)
            {
                button->SetShowState(false);
                button->RequestRedraw();
            }
        return E_SUCCESS;
    }
    // The width already matches at this point, so this takes up a change of height alone.
    LaidOutSize = Dimension(GetWidth(), GetHeight());
    // The panel, a child painted after the paper, shows the view as it now is.
    Painting = true;
    Refresh_InformationPanel();
    Painting = false;
    Paint_KeptPicture(*canvas);
    // The point (-1, -1) stands for no mark and fails this test. The mark is painted last, so it
    // lies over the curves, and is centred: for (100, 200) its square starts at (90, 190) and is
    // 20 wide.
    if (Rectangle(0, 0, GetWidth(), GetHeight()).Contains(PointToMarkOnGraph))
        canvas->FillEllipse(MARK_COLOR, Rectangle(PointToMarkOnGraph.x - MARK_DIAMETER / 2,
                                                  PointToMarkOnGraph.y - MARK_DIAMETER / 2, MARK_DIAMETER,
                                                  MARK_DIAMETER));
    return E_SUCCESS;
}

// The caller owns the canvas. Null means that the form has none to give, and callers then skip
// their painting. The black background colour is what a later Clear fills with.
std::unique_ptr<Canvas> Form_Graph_Paper::Get_PaperCanvasN() const
{
    std::unique_ptr<Canvas> canvas(GetCanvasN());
    if (!canvas)
        return nullptr;
    canvas->SetBackgroundColor(Color::COLOR_BLACK);
    canvas->SetForegroundColor(Color::COLOR_WHITE);
    return canvas;
}

void Form_Graph_Paper::Refresh_InformationPanel()
{
    // Without tracing there is no point to show, so the panel gets NAN for both values.
    if (IsTracing())
        Print_TracingStatus();
    else
        DrawBackAndForegroundOf_IPanel(NAN, NAN, String());
}

void Form_Graph_Paper::Paint_Picture(Canvas& canvas, const GraphViewport& view) const
{
    canvas.Clear();
    Paint_PictureOverBlack(canvas, view);
}

// Expects a canvas that is already black. The order decides what covers what: curves lie over
// axes, and axes over the grid. A null source makes Paint_Curves evaluate the equations through
// their engines.
void Form_Graph_Paper::Paint_PictureOverBlack(Canvas& canvas, const GraphViewport& view,
                                              const PictureSource* source) const
{
    Paint_Grid(canvas, view, true, true);
    Paint_Axes(canvas, view);
    Paint_Curves(canvas, view, source);
}

void Form_Graph_Paper::Paint_GraphPicture(Canvas& Picture, const GraphViewport& view) const
{
    Paint_Picture(Picture, view);
}

// Paints straight onto the form's canvas, outside OnDraw, so the record of the quick picture is
// dropped first. Labels, if given, receives the places of the grid labels drawn in the Cartesian
// system; the polar grid adds none. A missing canvas counts as success.
result Form_Graph_Paper::Draw_PaperBackGround(bool ShouldShow, bool DrawLines, bool DrawCoordinates,
                                              bool ClearBackGroundBeforeDrawing,
                                              std::vector<Rectangle>* Labels)
{
    QuickShown.reset();
    std::unique_ptr<Canvas> canvas = Get_PaperCanvasN();
    if (!canvas)
        return E_SUCCESS;
    if (ClearBackGroundBeforeDrawing)
        canvas->Clear();
    Paint_Grid(*canvas, View, DrawLines, DrawCoordinates, Labels);
    Refresh_InformationPanel();
    if (ShouldShow)
        Show();
    return E_SUCCESS;
}

// Sets line width and font for both kinds of grid, which rely on them. A view without a system
// gets no grid.
void Form_Graph_Paper::Paint_Grid(Canvas& canvas, const GraphViewport& view, bool DrawLines,
                                  bool DrawCoordinates, std::vector<Rectangle>* Labels) const
{
    const Rectangle R = canvas.GetClipBounds();
    canvas.SetLineWidth(1);
    canvas.SetFont(LabelFont(LABEL_FONT_SIZE));
    if (view.system == CoordinateSystem_Cartesian)
        Paint_CartesianGrid(canvas, view, R, DrawLines, DrawCoordinates, Labels);
    else if (view.system == CoordinateSystem_Polar)
        Paint_PolarGrid(canvas, view, R, DrawLines, DrawCoordinates);
}

void Form_Graph_Paper::Paint_CartesianGrid(Canvas& canvas, const GraphViewport& view, const Rectangle& R,
                                           bool DrawLines, bool DrawCoordinates,
                                           std::vector<Rectangle>* Labels) const
{
    // Lines wait to be drawn as one path until a label, which lies above the lines before it and
    // below the lines after it, as when each line is drawn in turn.
    std::vector<Point> lines;
    auto drawLines = [&]
    {
        canvas.SetForegroundColor(GRID_COLOR);
        canvas.DrawLines(lines);
        lines.clear();
    };
    // Labels never cover the values at the paper's edges, each other or a button.
    std::vector<Rectangle> taken;
    // Paint_Axes draws these values after the grid at the same places, so the places are reserved
    // before the first grid label is tried.
    for (const PaperLabel& edge : Get_AxisLabels(view))
        taken.push_back(edge.place);
    auto label = [&](double value, long long x, long long y, bool centred)
    {
        // The reference points into the LabelTexts cache, which a later Get_LabelText call may
        // empty, so it must not be kept beyond this lambda.
        const PaperText& label = Get_LabelText(value, 15);
        const String& text = label.text;
        const Dimension& size = label.size;
        if (centred)
            x -= size.width / 2;
        const Rectangle place(static_cast<int>(x), static_cast<int>(y), size.width, size.height);
        const Rectangle paper(0, 0, view.width, view.height);
        // A label is dropped, not moved, when the paper's edge would cut it, when Clear_OfButtons
        // would have to shift it, or when it would touch a label placed earlier.
        if (paper.GetIntersection(place) != place || Clear_OfButtons(place) != place ||
            std::any_of(taken.begin(), taken.end(),
                        [&](const Rectangle& t) { return t.IsIntersected(place); }))
            return;
        taken.push_back(place);
        if (Labels)
            Labels->push_back(place);
        drawLines();
        canvas.SetForegroundColor(LABEL_COLOR);
        canvas.DrawText(place.GetTopLeft(), text);
    };
    // The labels along the top are thinned to every second, fifth, tenth … labelled line as their
    // widths need.
    int widest = 0;
    for (const GraphViewport::GridLine& line : view.CartesianLines(true))
        if (line.labelled)
            widest = std::max(widest, Get_LabelText(line.value, 15).size.width);
    const long long spacing = GraphViewport::CARTESIAN_GAP * GraphViewport::LABELLED_LINE;
    long long every = 1;
    // The assignment inside the test leaves `every` at 500 if no step is wide enough. If labelled
    // lines lay 50 pixels apart and the widest label took 120, steps 1 and 2 would give 50 and
    // 100, short of the 128 needed, and step 5 would be chosen.
    for (long long step : {1, 2, 5, 10, 20, 50, 100, 200, 500})
        if ((every = step) * spacing >= widest + LABEL_SPACE)
            break;
    auto shownAbove = [&](const GraphViewport::GridLine& line)
    {
        // Counting from the origin and not from the paper's edge keeps the same lines labelled
        // while the paper is panned, as long as `every` stays the same.
        const long long fromOrigin = std::llabs(line.position - view.center_x) / spacing;
        return fromOrigin % every == 0;
    };
    // Vertical lines go first, so labels along the top claim their places before those down the
    // left side.
    for (bool vertical : {true, false})
        for (const GraphViewport::GridLine& line : view.CartesianLines(vertical))
        {
            if (DrawLines)
            {
                int at = static_cast<int>(line.position);
                if (vertical)
                    lines.insert(lines.end(), {Point(at, 0), Point(at, R.height)});
                else
                    lines.insert(lines.end(), {Point(0, at), Point(R.width, at)});
            }
            if (DrawCoordinates && line.labelled)
            {
                if (!vertical)
                    label(line.value, 1, line.position, false);
                else if (shownAbove(line))
                    label(line.value, line.position, 0, true);
            }
        }
    // Draws the lines that came after the last label, or all of them when no label was drawn.
    drawLines();
}

void Form_Graph_Paper::Paint_PolarGrid(Canvas& canvas, const GraphViewport& view, const Rectangle& R,
                                       bool DrawLines, bool DrawCoordinates) const
{
    // Panning and zooming keep a polar origin within a few thousand pixels; the clamp only guards the casts.
    const Point origin = view.Origin();
    const std::vector<GraphViewport::RadialLine> radials = view.RadialLines(R);
    canvas.SetForegroundColor(GRID_COLOR);
    if (DrawLines)
    {
        for (const Rectangle& square : view.PolarCircles(R))
            canvas.DrawEllipse(square);
        for (const GraphViewport::RadialLine& line : radials)
            canvas.DrawLine(line.ends[0], line.ends[1]);
    }
    if (!DrawCoordinates)
        return;
    canvas.SetForegroundColor(LABEL_COLOR);
    // These values sit 22 pixels above the x axis and are worked out from their column, so they
    // follow panning and zooming.
    for (int x : view.PolarLabelColumns())
        canvas.DrawText(Point(x, origin.y - 22),
                        iStr.Get_ValueInViewFormat(pN, view.X_AtColumn(x), 4, iString::ViewFormat_NORMAL));
    const Rectangle client = GetClientAreaBounds();
    const Rectangle form(0, 0, client.width, client.height);
    for (const GraphViewport::RadialLine& line : radials)
        for (const Point& end : line.ends)
        {
            // Both ends of a line carry its angle. The text starts at the end point if a 30 by 30
            // box fits there, and otherwise 30 pixels up and left. On a 480 wide form an end at
            // (470, 300) would reach to 500, so the text goes to (440, 270).
            Rectangle box(end.x, end.y, 30, 30);
            Point at = form.GetIntersection(box) == box ? end : Point(end.x - 30, end.y - 30);
            canvas.DrawText(at, Integer::ToString(line.angle));
        }
}

result Form_Graph_Paper::DrawTheAXIS(bool Show, bool ClearBackgroundBeforeDrawingAxis,
                                     std::vector<Rectangle>* Labels)
{
    QuickShown.reset();
    std::unique_ptr<Canvas> canvas = Get_PaperCanvasN();
    if (!canvas)
        return E_SUCCESS;
    if (ClearBackgroundBeforeDrawingAxis)
        canvas->Clear();
    r = Paint_Axes(*canvas, View, Labels);
    if (IsFailed(r))
        return r;
    // The parameter hides the form's method of the same name, hence the explicit this->.
    if (Show)
        this->Show();
    return E_SUCCESS;
}

// Keeps each text with its measured size, because the grid and the axes ask for the same labels
// repeatedly while painting. The size holds for LABEL_FONT_SIZE only. The returned reference is
// valid until a later call empties the cache.
const Form_Graph_Paper::PaperText& Form_Graph_Paper::Get_LabelText(double value, int digits) const
{
    // The labels of one view recur in the next: a few hundred are enough.
    constexpr size_t KEPT_TEXTS = 1024;
    // The bit pattern makes an exact key: even a NaN finds its own entry again, and 0.0 and -0.0
    // have one each. The digit count belongs to the key because the same value may be shown with
    // 15 or 6 digits.
    const std::pair<std::uint64_t, int> key(std::bit_cast<std::uint64_t>(value), digits);
    auto kept = LabelTexts.find(key);
    if (kept != LabelTexts.end())
        return kept->second;
    // The whole cache is dropped once it is full, which needs no record of age and ends all
    // references handed out before.
    if (LabelTexts.size() >= KEPT_TEXTS)
        LabelTexts.clear();
    String text = NumberText(iStr, value, digits);
    const Dimension size = TextSize(text, LabelFont(LABEL_FONT_SIZE));
    return LabelTexts.emplace(key, PaperText{std::move(text), size}).first->second;
}

// Moves a place up until its bottom meets the top of a button it overlaps; x stays. For a button
// at y 710 a text 24 high goes to y 686. Hidden buttons are ignored.
Rectangle Form_Graph_Paper::Clear_OfButtons(Rectangle place) const
{
    for (const Button* button : {pbtn_EnableOptionKey, pbtn_ZoomIn, pbtn_ZoomOut})
        if (button && button->GetShowState() && place.IsIntersected(button->GetBounds()))
            place.y = button->GetY() - place.height;
    return place;
}

// Gives the four values at the ends of the axes in the order right, top, left, bottom. Paint_Axes
// draws them and Paint_CartesianGrid keeps its labels off them, so both must get them from here.
std::vector<Form_Graph_Paper::PaperLabel> Form_Graph_Paper::Get_AxisLabels(const GraphViewport& view) const
{
    const GraphViewport::EdgeValues edges = view.Edges();
    const Point axis = view.Origin();
    // At the finest scales the values at the left and right edges, each on the x axis, would run into
    // each other in full: then they show fewer digits.
    std::vector<PaperLabel> labels;
    for (int digits : {15, 6})
    {
        auto label = [&](double value, auto place)
        {
            const PaperText& label = Get_LabelText(value, digits);
            const String& text = label.text;
            const Dimension& size = label.size;
            // The text is copied into the label, so emptying the cache later does not affect it.
            return PaperLabel{text, Clear_OfButtons(place(size))};
        };
        labels = {
            label(edges.plusX, [&](Dimension d)
                  { return Rectangle(view.width - d.width, axis.y + 2, d.width, d.height); }),
            label(edges.plusY,
                  [&](Dimension d) { return Rectangle(axis.x - d.width, 0, d.width, d.height); }),
            label(edges.minusX, [&](Dimension d) { return Rectangle(2, axis.y + 2, d.width, d.height); }),
            label(edges.minusY, [&](Dimension d)
                  { return Rectangle(axis.x - d.width, view.height - d.height, d.width, d.height); })};
        // Compares the right value with the left one. If they overlap at 15 digits the loop builds
        // all four again with 6, and that second result is used whether it fits or not.
        if (!labels[0].place.IsIntersected(labels[2].place))
            break;
    }
    return labels;
}

result Form_Graph_Paper::Paint_Axes(Canvas& canvas, const GraphViewport& view,
                                    std::vector<Rectangle>* Labels) const
{
    const Font font = LabelFont(LABEL_FONT_SIZE);
    // DrawTheAXIS reaches this without Paint_Grid, so the font cannot be taken as already set.
    result painted = canvas.SetFont(font);
    if (IsFailed(painted))
    {
        AppLogException("%s", GetErrorMessage(painted));
        return painted;
    }
    // The axes' screen positions; an origin far off the paper draws them just outside it.
    const Point axis = view.Origin();
    canvas.SetForegroundColor(AXIS_COLOR);
    canvas.SetLineWidth(1);
    canvas.DrawLines(
        {Point(0, axis.y), Point(view.width, axis.y), Point(axis.x, 0), Point(axis.x, view.height)});
    const std::vector<PaperLabel> texts = Get_AxisLabels(view);
    for (const PaperLabel& label : texts)
    {
        if (Labels)
            Labels->push_back(label.place);
        painted = canvas.DrawText(label.place.GetTopLeft(), label.text);
        if (IsFailed(painted))
        {
            AppLogException("%s", GetErrorMessage(painted));
            return painted;
        }
    }
    return E_SUCCESS;
}

// ---- curves ------------------------------------------------------------------------------------

TraceColumn** Form_Graph_Paper::TraceSlot(int Index)
{
    // Gives the address of the member and not its value, so that Create_TraceArrays and
    // Delete_TraceArrays can loop over the six separate pointers and set them.
    TraceColumn** slots[NoOfEquations] = {&Trace_Y1, &Trace_Y2, &Trace_Y3, &Trace_Y4, &Trace_Y5, &Trace_Y6};
    return Index >= 0 && Index < NoOfEquations ? slots[Index] : nullptr;
}

TraceColumn* Form_Graph_Paper::Get_AddressOfTraceEquation(int Index) const
{
    const TraceColumn* const slots[NoOfEquations] = {Trace_Y1, Trace_Y2, Trace_Y3,
                                                     Trace_Y4, Trace_Y5, Trace_Y6};
    return Index >= 0 && Index < NoOfEquations ? const_cast<TraceColumn*>(slots[Index]) : nullptr;
}

// Makes one list per pixel column of the present width. Curves are recorded by column up to the
// view's width, so the arrays must be made anew after the width changes.
void Form_Graph_Paper::Create_TraceArrays()
{
    // Frees the arrays of an earlier call, whose pointers would be overwritten below.
    Delete_TraceArrays();
    const int width = GetWidth();
    for (int i = 0; i < NoOfEquations; ++i)
    {
        auto* columns = new TraceColumn[width];
        for (int c = 0; c < width; ++c)
            columns[c].Construct(1);
        *TraceSlot(i) = columns;
    }
}

// May be called with no arrays made, as deleting null does nothing. The pointers become null,
// which makes Record_Traces skip the equations.
void Form_Graph_Paper::Delete_TraceArrays()
{
    for (int i = 0; i < NoOfEquations; ++i)
    {
        TraceColumn** slot = TraceSlot(i);
        delete[] * slot;
        *slot = nullptr;
    }
}

// Looks the form up by name at each call instead of keeping a pointer, so a list that has left the
// frame is not used. Null when the parent is not a Frame or has no such form.
Form* Form_Graph_Paper::Get_EquationListForm() const
{
    Frame* frame = dynamic_cast<Frame*>(GetParent());
    return frame ? dynamic_cast<Form*>(frame->GetControl(String(EQUATION_LIST_NAME))) : nullptr;
}

iGraphEquations* Form_Graph_Paper::EquationList() const
{
    pForm_Graph_EquationList = dynamic_cast<iGraphEquations*>(Get_EquationListForm());
    return pForm_Graph_EquationList;
}

Calc* Form_Graph_Paper::Get_EquationEngine(int Index) const
{
    iGraphEquations* list = EquationList();
    return list ? list->Get_CalculatorFromIndex(Index) : nullptr;
}

bool Form_Graph_Paper::Is_EquationDrawn(int Index) const
{
    // The order of the tests matters: Get_EquationEngine refreshes pForm_Graph_EquationList, and
    // only its non-null result allows the pointer to be used after it.
    return Index >= 0 && Index < NoOfEquations && Get_EquationEngine(Index) &&
           pForm_Graph_EquationList->Is_GraphToBeDrawn(Index);
}

String Form_Graph_Paper::DrawTheGraphs(bool Show, bool UpdateTracingCoordinates)
{
    if (View.system == CoordinateSystem_Nothing)
        return String();
    // Recording and painting exclude each other: with UpdateTracingCoordinates set only the trace
    // lists change and no curve reaches the canvas.
    if (UpdateTracingCoordinates)
        Record_Traces();
    else if (std::unique_ptr<Canvas> canvas = Get_PaperCanvasN())
    {
        QuickShown.reset();
        Paint_Curves(*canvas, View);
    }
    if (Show)
        this->Show();
    return String();
}

void Form_Graph_Paper::Record_Traces()
{
    for (int i = 0; i < NoOfEquations; ++i)
    {
        Calc* engine = Get_EquationEngine(i);
        // The first index without an engine ends the loop, so equations are expected to fill the
        // list from 0 without gaps. Paint_Curves relies on the same rule.
        if (!engine)
            break;
        TraceColumn* trace = Get_AddressOfTraceEquation(i);
        if (!pForm_Graph_EquationList->Is_GraphToBeDrawn(i) || !trace)
            continue;
        // The null canvas is what tells the curve methods to record instead of draw.
        if (View.system == CoordinateSystem_Cartesian)
            Draw_CartesianCurve(*engine, View, nullptr, trace);
        else
            Draw_PolarCurve(*engine, View, nullptr, trace);
    }
}

namespace
{

// Walks the points of one curve and joins neighbours by the segment rules; `segment` receives the
// previous point and the clamped current one of every segment to draw or record.
class SegmentWalker
{
public:
    // Keeps a reference to the view, which must outlive the walker.
    SegmentWalker(const GraphViewport& view, PixelPoint first) : view_(view), pre_(first) {}

    template <typename OnSegment> void Next(const PixelPoint& now, OnSegment segment)
    {
        PixelPoint pre = pre_;
        // Stored before any return, so a point that is left out still becomes the start of the
        // next pair and breaks the line there.
        pre_ = now;
        // The start must be finite, but the end may be infinite. For rows 5, infinity, 7 the first
        // pair gives a line running off to the pixel limit, and the second gives none.
        if (!IsFinitePoint(pre) || std::isnan(now.x) || std::isnan(now.y))
            return;
        if (!view_.Contains(pre) && !view_.Contains(now))
            return;
        // The unclamped point is passed along as well, because recording must still be able to
        // tell infinity from a merely distant row.
        segment(pre, PixelPoint{Clamped(now.x), Clamped(now.y)}, now);
    }

private:
    const GraphViewport& view_;
    PixelPoint pre_;
};

Point DrawnPoint(const PixelPoint& p)
{
    return Point(To_Pixel(Clamped(p.x)), To_Pixel(Clamped(p.y)));
}

// The segment rules for a curve given by its rows at the paper's columns, as SegmentWalker applies
// them: `segment` receives the column and both rows of every segment to draw or record.
template <typename OnSegment>
void ForEachCartesianSegment(const std::vector<double>& rows, int height, OnSegment segment)
{
    // A row truncates into the paper (GraphViewport::Contains) exactly when it lies in (-1, height).
    auto onPaper = [height](double row) { return row > -1.0 && row < height; };
    // The segment of column c runs from c - 1 to c. With height 800 and rows NaN, 100, 900, 1000
    // only 100 to 900 is reported: the first pair has no finite start, and the last has no end on
    // the paper.
    for (size_t c = 1; c < rows.size(); ++c)
    {
        const double pre = rows[c - 1];
        const double now = rows[c];
        if (std::isfinite(pre) && !std::isnan(now) && (onPaper(pre) || onPaper(now)))
            segment(static_cast<int>(c), pre, now);
    }
}

// The pixel row of a row that is a number: To_Pixel(Clamped(row)).
int DrawnRow(double row)
{
    // The clamp makes the cast defined for infinite and huge rows. It would not help with NaN,
    // which the segment rules keep away.
    return static_cast<int>(std::clamp(row, -GraphViewport::PIXEL_LIMIT, GraphViewport::PIXEL_LIMIT));
}

// The rows of a curve's samples (bit patterns) at the view's columns; none for samples not taken.
std::vector<double> RowsOf(const GraphViewport& view, const std::vector<std::uint64_t>& samples)
{
    std::vector<double> rows;
    // Samples belong to one paper width. If their count differs, the empty result makes
    // DrawCartesianLines draw nothing for this curve.
    if (samples.size() != static_cast<size_t>(std::max(view.width, 0)))
        return rows;
    rows.reserve(samples.size());
    for (std::uint64_t bits : samples)
        rows.push_back(view.RowOf(std::bit_cast<double>(bits)));
    return rows;
}

// A curve's lines by its rows at the paper's columns, drawn as one path.
void DrawCartesianLines(Canvas& canvas, const GraphViewport& view, const std::vector<double>& rows)
{
    // The points go in pairs, each pair a line of its own, so breaks in the curve stay open.
    std::vector<Point> ends;
    ends.reserve(2 * rows.size());
    ForEachCartesianSegment(rows, view.height,
                            [&](int c, double pre, double now)
                            {
                                ends.emplace_back(c - 1, DrawnRow(pre));
                                ends.emplace_back(c, DrawnRow(now));
                            });
    canvas.DrawLines(ends);
}

} // namespace

void Form_Graph_Paper::Paint_Curves(Canvas& canvas, const GraphViewport& view,
                                    const PictureSource* source) const
{
    if (view.system == CoordinateSystem_Nothing)
        return;
    canvas.SetLineWidth(1);
    // Curves cover whole pixels: a point of a curve shows in its line colour.
    canvas.SetAntialiasing(false);
    // Samples taken earlier spare the engines, with samples[k] drawn in colours[k]. They hold one
    // value per column and so serve the Cartesian system only; a polar view evaluates the
    // equations even when a source is given.
    if (source && view.system == CoordinateSystem_Cartesian)
        for (size_t k = 0; k < source->samples.size(); ++k)
        {
            canvas.SetForegroundColor(source->colours[k]);
            DrawCartesianLines(canvas, view, RowsOf(view, source->samples[k]));
        }
    else
        for (int i = 0; i < NoOfEquations; ++i)
        {
            Calc* engine = Get_EquationEngine(i);
            if (!engine)
                break;
            if (!pForm_Graph_EquationList->Is_GraphToBeDrawn(i))
                continue;
            canvas.SetForegroundColor(pForm_Graph_EquationList->Get_ColorOfGraphLine(i));
            if (view.system == CoordinateSystem_Cartesian)
                Draw_CartesianCurve(*engine, view, &canvas, nullptr);
            else
                Draw_PolarCurve(*engine, view, &canvas, nullptr);
        }
    // Turned on again for what is painted on this canvas afterwards, such as the round mark in
    // OnDraw.
    canvas.SetAntialiasing(true);
}

// Draws the curve when a canvas is given and otherwise records it in Trace, which must then have
// view.width columns. The engine's y values are turned into pixel rows in place, and both uses
// join them by the same segment rules.
void Form_Graph_Paper::Draw_CartesianCurve(Calc& Engine, const GraphViewport& view, Canvas* canvas,
                                           TraceColumn* Trace) const
{
    const bool Record = !canvas;
    const int width = view.width;
    if (width <= 0)
        return;
    if (Record)
        for (int c = 0; c < width; ++c)
        {
            // Each column gets exactly one entry, so the SetAt calls below have an entry 0 to
            // replace. If the engine then fails, the columns keep saying that there is no point.
            Trace[c].RemoveAll();
            Trace[c].Add(TRACE_NO_POINT);
        }
    std::vector<double> rows(static_cast<size_t>(width));
    if (!Engine.Get_Y_ValuesAtColumns(view.ColumnStep(), view.FirstColumn(), width, rows.data()))
        return;
    for (double& row : rows)
        row = view.RowOf(row);
    if (!Record)
    {
        DrawCartesianLines(*canvas, view, rows);
        return;
    }
    const double firstRow = rows[0];
    // Tells whether a finite starting row has been recorded yet.
    bool y_pre__Updated = false;
    if (std::isnan(firstRow))
        Trace[0].SetAt(TRACE_NO_POINT, 0);
    else if (std::isinf(firstRow))
        Trace[0].SetAt(TRACE_INFINITE, 0);
    else
    {
        Trace[0].SetAt(RecordedRow(firstRow), 0);
        y_pre__Updated = true;
    }
    ForEachCartesianSegment(rows, view.height,
                            [&](int c, double pre, double now)
                            {
                                // Reached when column 0 had no finite row. The start of the first
                                // segment is then recorded too, once per curve. For rows NaN, 100,
                                // 110 column 0 keeps TRACE_NO_POINT, column 1 gets 100 and column
                                // 2 gets 110.
                                if (!y_pre__Updated)
                                {
                                    Trace[c - 1].SetAt(RecordedRow(pre), 0);
                                    y_pre__Updated = true;
                                }
                                Trace[c].SetAt(RecordedRow(now), 0);
                            });
}

// Evaluates the equation at whole degrees from 0 to NoOfPoints - 1 and joins the resulting points.
// As in the Cartesian method, a null canvas means recording, but here a column may collect several
// rows, since the curve can pass through it more than once.
void Form_Graph_Paper::Draw_PolarCurve(Calc& Engine, const GraphViewport& view, Canvas* canvas,
                                       TraceColumn* Trace) const
{
    const bool Record = !canvas;
    const int width = view.width;
    // The engine expects angles in its current unit, so the degrees are converted first; `point`
    // converts them to radians for the placement on the paper.
    double t_Values[NoOfPoints];
    for (int k = 0; k < NoOfPoints; ++k)
        t_Values[k] = Engine.Get_CurrentAngleUnitFromDegree(k);
    std::unique_ptr<double[]> r_Values(Engine.Get_Y_ValuesN(t_Values, NoOfPoints));
    if (!r_Values)
        return;
    auto point = [&](int k)
    {
        String error;
        double AngInRadian = Engine.Get_RadianFromCurrentAngleUnit(t_Values[k], error);
        double rk = r_Values[static_cast<size_t>(k)];
        return view.PolarPoint(rk, AngInRadian);
    };
    // NaN fails both comparisons, so a point without a column is never used as an index.
    auto inColumns = [width](double x) { return x >= 0 && x < width; };
    if (Record)
        for (int c = 0; c < width; ++c)
            Trace[c].RemoveAll();
    const PixelPoint first = point(0);
    bool y_pre__Updated = false;
    if (Record && inColumns(first.x))
    {
        TraceColumn& column = Trace[To_Pixel(first.x)];
        if (std::isnan(first.y))
            column.Add(TRACE_NO_POINT);
        else if (std::isinf(first.y))
            column.Add(TRACE_INFINITE);
        else
        {
            column.Add(RecordedRow(first.y));
            y_pre__Updated = true;
        }
    }
    // The curve's lines, drawn as one path.
    std::vector<Point> ends;
    SegmentWalker walker(view, first);
    for (int k = 1; k < NoOfPoints; ++k)
        walker.Next(point(k),
                    [&](const PixelPoint& pre, const PixelPoint& clamped, const PixelPoint& now)
                    {
                        // Drawing uses the clamped end. Recording takes the column from the
                        // clamped x but the row from the unclamped point, so that RecordedRow can
                        // still mark infinity.
                        if (!Record)
                        {
                            ends.push_back(DrawnPoint(pre));
                            ends.push_back(DrawnPoint(clamped));
                            return;
                        }
                        if (!inColumns(clamped.x))
                            return;
                        if (!y_pre__Updated && inColumns(pre.x))
                        {
                            Trace[To_Pixel(pre.x)].Add(RecordedRow(pre.y));
                            y_pre__Updated = true;
                        }
                        Trace[To_Pixel(clamped.x)].Add(RecordedRow(now.y));
                    });
    if (!Record)
        canvas->DrawLines(ends);
    // Columns the curve did not reach get the marker, so each list has an entry 0 to read, just as
    // after a Cartesian recording.
    if (Record)
        for (int c = 0; c < width; ++c)
            if (Trace[c].GetCount() == 0)
                Trace[c].Add(TRACE_NO_POINT);
}

// ---- dump --------------------------------------------------------------------------------------

void Form_Graph_Paper::OnDump(DumpEntry& entry) const
{
    Form::OnDump(entry);
    const char* system = View.system == CoordinateSystem_Cartesian ? "cartesian"
                         : View.system == CoordinateSystem_Polar   ? "polar"
                                                                   : "none";
    DumpEntry view = entry.SetObject("view");
    view.Set("system", system);
    view.Set("center_x", View.center_x);
    view.Set("center_y", View.center_y);
    view.Set("zoom", View.zoom);
    DumpEntry mark = entry.SetArray("mark");
    mark.Append(PointToMarkOnGraph.x);
    mark.Append(PointToMarkOnGraph.y);
    // A hidden or missing pointer means no tracing. The key is then written as null, so it is
    // present in either case.
    if (!pGTC || !pGTC->GetShowState())
    {
        entry.SetNull("tracing");
        return;
    }
    DumpEntry tracing = entry.SetObject("tracing");
    tracing.Set("equation", IndexOfEquationToBeTraced);
    DumpEntry pointer = tracing.SetArray("pointer");
    pointer.Append(pGTC->GetX());
    pointer.Append(pGTC->GetY());
    tracing.Set("angle", currentAngleInTracingMode);
    if (FoundPoint)
    {
        DumpEntry point = tracing.SetArray("point");
        point.Append(FoundPoint->x);
        point.Append(FoundPoint->y);
    }
}

// ---- touch, keys, timer, orientation ------------------------------------------------------------

void Form_Graph_Paper::OnTouchPressed(const Control&, const Point& currentPosition, const TouchEventInfo&)
{
    // Touching the paper removes the mark; a redraw is needed only if there was one.
    if (PointToMarkOnGraph != Point(-1, -1))
        RequestRedraw();
    PointToMarkOnGraph = Point(-1, -1);
    TouchPressed = currentPosition;
    // Set by the first move of the paper, so OnTouchReleased can tell a plain tap from a drag that
    // came back to its start.
    Panned = false;
    temp_CenterX = static_cast<double>(View.center_x);
    temp_CenterY = static_cast<double>(View.center_y);
}

void Form_Graph_Paper::OnTouchReleased(const Control& source, const Point& currentPosition,
                                       const TouchEventInfo& touchInfo)
{
    if (IsTracing())
    {
        // In the polar system the pointer does not follow the finger, so releasing it brings up a
        // hint about the keys instead.
        if (&source == pGTC && View.system == CoordinateSystem_Polar)
            M.ShowMessageBox(String(), String("use SideUp or SideDown keys to move the pointer."),
                             MSGBOX_STYLE_NONE, true, 3000);
        return;
    }
    if (&source != this)
        return;
    // The drag showed quick pictures only, so its end asks for the full drawing, and the view is
    // handed to the host once and not at each move.
    if (touchInfo.GetStartPosition() != currentPosition)
    {
        RequestRedraw();
        Keep_View();
    }
    // Back where it started, the view is as before, but the moves left only their quick picture.
    else if (Panned)
        RequestRedraw();
}

void Form_Graph_Paper::OnTouchMoved(const Control& source, const Point& currentPosition,
                                    const TouchEventInfo&)
{
    // Tested before tracing, so the panel can be moved out of the way in either mode.
    if (&source == pIPanel)
    {
        Move_InformationPanel(currentPosition);
        return;
    }
    if (IsTracing())
    {
        if (&source == pGTC && View.system == CoordinateSystem_Cartesian)
            Move_TracingControl_InCartesian(currentPosition.x - TouchPressed.x, false);
        return;
    }
    if (&source != this)
        return;
    // With the origin at 240, a press at x 100 and the finger now at 130, the origin goes to 270.
    // As each move starts again from the origin at the press, clamping in the polar system leaves
    // no error behind when the finger comes back.
    View.Set_Origin(currentPosition.x - TouchPressed.x + temp_CenterX,
                    currentPosition.y - TouchPressed.y + temp_CenterY);
    if (View.system == CoordinateSystem_Polar)
        View.Clamp_PolarOrigin();
    Quick_Repaint();
    Panned = true;
}

void Form_Graph_Paper::Move_InformationPanel(const Point& currentPosition)
{
    const Rectangle panel = pIPanel->GetBounds();
    // The touch position is relative to the panel, so the distance from the press is added to the
    // panel's present place. On a 480 wide paper a panel 300 wide at x 65, dragged by 140, would
    // end at 505 and is put back to x 180.
    int x = std::max(0, panel.x + currentPosition.x - TouchPressed.x);
    int y = std::max(0, panel.y + currentPosition.y - TouchPressed.y);
    if (x + panel.width >= GetWidth())
        x = GetWidth() - panel.width;
    if (y + panel.height >= GetHeight())
        y = GetHeight() - panel.height;
    pIPanel->SetPosition(x, y);
    RequestRedraw();
    Show();
}

void Form_Graph_Paper::OnTouchDoublePressed(const Control& source, const Point& currentPosition,
                                            const TouchEventInfo&)
{
    if (&source != this)
        return;
    // While tracing, a double press only leaves that mode; the next one zooms.
    if (IsTracing())
    {
        DisableTraceMode();
        return;
    }
    PointOnWhichZoomInOrOut = currentPosition;
    GraphZoomIn();
}

bool Form_Graph_Paper::OnWheel(const Point& position, int steps)
{
    // The wheel counts as handled during tracing too, though the view stays put.
    if (IsTracing())
        return true;
    // The mark is a pixel position and would not stay on its point of the curve after a zoom.
    PointToMarkOnGraph = Point(-1, -1);
    PointOnWhichZoomInOrOut = position;
    // One zoom per event, however large `steps` is.
    if (steps < 0)
        GraphZoomIn();
    else
        GraphZoomOut();
    return true;
}

void Form_Graph_Paper::OnKeyPressed(const Control&, KeyCode) {}

void Form_Graph_Paper::Move_Tracing(int Step)
{
    // Step counts degrees in the polar system and pixels in the Cartesian one.
    if (View.system == CoordinateSystem_Polar)
    {
        Move_TracingControl_InPolar(Step, true);
        return;
    }
    // A long step stops at the paper's edge rather than short of it.
    if (pGTC)
        Step = std::clamp(pGTC->GetX() + Step, 0, GetWidth() - 1) - pGTC->GetX();
    // On a 480 wide paper a pointer at 470 with step 50 has had its step cut to 9, reaching column
    // 479. At the edge the step becomes 0 and nothing is moved.
    if (Step != 0)
        Move_TracingControl_InCartesian(Step, true);
}

// Clearing TimerStarted matters as much as the cancel, since OnTimerExpired reads it after its
// move to decide whether to start the timer again.
void Form_Graph_Paper::Stop_Timer()
{
    if (pTimer)
        pTimer->Cancel();
    TimerStarted = false;
}

void Form_Graph_Paper::OnKeyReleased(const Control&, KeyCode keyCode)
{
    if (keyCode != KEY_SIDE_UP && keyCode != KEY_SIDE_DOWN)
    {
        Stop_Timer();
        return;
    }
    if (!IsTracing())
    {
        Stop_Timer();
        if (keyCode == KEY_SIDE_UP)
            GraphZoomIn();
        else
            GraphZoomOut();
        return;
    }
    // A short press moves by this one step. After a long press it comes on top of the repeated
    // ones, and then the repeat stops.
    Move_Tracing(keyCode == KEY_SIDE_UP ? 1 : -1);
    Stop_Timer();
}

void Form_Graph_Paper::OnKeyLongPressed(const Control&, KeyCode keyCode)
{
    if (!IsTracing() || (keyCode != KEY_SIDE_UP && keyCode != KEY_SIDE_DOWN) || !pTimer)
        return;
    AutoMove_WithTimer = keyCode == KEY_SIDE_UP ? 1 : -1;
    TimerStarted = true;
    Osp::System::SystemTime::GetTicks(AutoMoveStarted);
    // Makes the first repeat measure its time from the start of the repeat, not from an earlier
    // key press.
    AutoMoveLastStep = AutoMoveStarted;
    pTimer->Start(AUTO_MOVE_MS);
}

// Returns the signed distance for the next repeat. The time of the last step is updated in the
// slow phase as well, so the first fast step covers one interval and not the whole half second.
int Form_Graph_Paper::Get_AutoMoveStep()
{
    long long now = 0;
    Osp::System::SystemTime::GetTicks(now);
    const long long sinceLast = std::max(0LL, now - AutoMoveLastStep);
    AutoMoveLastStep = now;
    if (now - AutoMoveStarted < AUTO_MOVE_FAST_AFTER_MS)
        return AutoMove_WithTimer;
    // A whole paper (or turn) in AUTO_MOVE_ACROSS_MS, however long each step took.
    const int across = View.system == CoordinateSystem_Polar ? NoOfPoints : GetWidth();
    // Adding half the divisor before dividing rounds to the nearest whole step, and at least 1
    // keeps the pointer moving. At 480 pixels wide, 25 ms give (12000 + 1000) / 2000 = 6 pixels,
    // and 100 ms give 24.
    const long long step =
        std::max(1LL, (sinceLast * across + AUTO_MOVE_ACROSS_MS / 2) / AUTO_MOVE_ACROSS_MS);
    // After a long delay the step is held to one paper width or turn before the direction is
    // applied.
    return static_cast<int>(std::min<long long>(step, across)) * AutoMove_WithTimer;
}

void Form_Graph_Paper::OnTimerExpired(Timer&)
{
    // Tracing can end while the key is still held; the repeat then ends with it.
    if (!IsTracing())
    {
        TimerStarted = false;
        return;
    }
    Move_Tracing(Get_AutoMoveStep());
    // The timer is started again after the move, so slow moves stretch the interval instead of
    // piling up. The flag is read afterwards because the repeat may have been stopped meanwhile.
    if (TimerStarted && pTimer)
        pTimer->Start(AUTO_MOVE_MS);
}

// Sets the buttons along the lower edge for the present size and shows them, which also undoes the
// hiding in OnDraw. At 480x800 zoom in goes to (390, 610), zoom out to (390, 710) and the option
// key to (185, 752).
void Form_Graph_Paper::Place_Buttons()
{
    const int width = GetWidth();
    const int height = GetHeight();
    const std::pair<Button*, Rectangle> places[] = {
        {pbtn_ZoomIn,
         Rectangle(width - BUTTON_SIDE, height - 2 * BUTTON_SIDE - 10, BUTTON_SIDE, BUTTON_SIDE)},
        {pbtn_ZoomOut, Rectangle(width - BUTTON_SIDE, height - BUTTON_SIDE, BUTTON_SIDE, BUTTON_SIDE)},
        {pbtn_EnableOptionKey, Rectangle((width - OPTION_KEY_WIDTH) / 2, height - OPTION_KEY_HEIGHT,
                                         OPTION_KEY_WIDTH, OPTION_KEY_HEIGHT)}};
    for (const auto& [button, place] : places)
        if (button)
        {
            button->SetBounds(place);
            button->SetShowState(true);
            button->RequestRedraw();
        }
}

void Form_Graph_Paper::OnOrientationChanged(const Control&, OrientationStatus)
{
    SetFormStyle(FORM_STYLE_NORMAL);
    if (IsTracing())
        DisableTraceMode();
    // The trace lists hold one entry per column of the old width.
    Delete_TraceArrays();
    // Needs the old size, so it has to come before LaidOutSize is overwritten. Once the two widths
    // agree again, OnDraw goes back to painting the graph.
    View.Rotate(LaidOutSize.width, LaidOutSize.height, GetWidth(), GetHeight());
    LaidOutSize = Dimension(GetWidth(), GetHeight());
    Keep_View();
    Place_Buttons();
    RequestRedraw();
}
