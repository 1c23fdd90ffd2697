#pragma once

#include "GraphAnalysis.h"
#include "GraphViewport.h"
#include "Miscellaneous.h"
#include "iGraphPicture.h"
#include "iString.h"
#include "iTouchHandler.h"

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Locales.h>
#include <osp/Runtime.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>
#include <osp/UiControlsInput.h>
#include <osp/UiControlsMenus.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class Calc;
class iGraphEquations;
class GraphTracingControl;
class iPanel;

// Per-column pixel rows of one curve: one list per pixel column of the paper.
typedef Osp::Base::Collection::ArrayListT<int> TraceColumn;

// Plots the drawn equations on a zoomable, pannable grid in Cartesian or polar coordinates, and
// follows one of them with the tracing pointer.
class Form_Graph_Paper : public Osp::Ui::Controls::Form,
                         public Osp::Ui::IActionEventListener,
                         public Osp::Ui::IItemEventListener,
                         public iTouchHandler,
                         public Osp::Ui::IKeyEventListener,
                         public Osp::Ui::IEditCommandListener,
                         public iGraphPicture,
                         public Osp::Base::Runtime::ITimerEventListener,
                         public Osp::Ui::IOrientationEventListener
{
public:
    using CoordinateSystem = GraphViewport::CoordinateSystem;
    static constexpr CoordinateSystem CoordinateSystem_Nothing = GraphViewport::CoordinateSystem_Nothing;
    static constexpr CoordinateSystem CoordinateSystem_Cartesian = GraphViewport::CoordinateSystem_Cartesian;
    static constexpr CoordinateSystem CoordinateSystem_Polar = GraphViewport::CoordinateSystem_Polar;
    enum ActionToDo
    {
        ActionToDo_DoNothing = 0,
        ActionToDo_StartTracing = 1,
        ActionToDo_ViewPoints = 2,
        ActionToDo_FindRoots = 3,
        ActionToDo_FindMinimum = 4,
        ActionToDo_FindMaximum = 5,
        ActionToDo_FindIntersection = 6
    };
    // Action ids that reach OnActionPerformed.
    enum ActionID
    {
        ID_ZoomIn = 0,
        ID_ZoomOut = 1,
        ID_Back = 101,
        ID_ViewPoints = 102,
        ID_Center = 103,
        ID_Trace = 104,
        ID_DisableTrace = 105,
        ID_Calculate = 106,
        ID_Exit = 107,
        ID_ClosePoints = 108,
        ID_OptionKey = 109,
        ID_NumberPadSave = 110,
        ID_NumberPadCancel = 111,
        ID_CloseResults = 112,
        ID_SaveImage = 113,
        ID_Roots = 114,
        ID_Minimum = 115,
        ID_Maximum = 116,
        ID_Intersection = 117,
        ID_FirstEquation = 10000,
        ID_FirstPoint = 10100
    };

    static constexpr int NoOfEquations = 6;
    static constexpr int NoOfPoints = 360;
    static constexpr int TRACE_NO_POINT = -20;
    static constexpr int TRACE_INFINITE = 30000;
    static constexpr double INITIAL_ZOOM = GraphViewport::INITIAL_ZOOM;
    static constexpr double MIN_ZOOM = GraphViewport::MIN_ZOOM;
    static constexpr double MAX_ZOOM = GraphViewport::MAX_ZOOM;
    static constexpr long long POLAR_ORIGIN_LIMIT = GraphViewport::POLAR_ORIGIN_LIMIT;

    Form_Graph_Paper();
    ~Form_Graph_Paper() override;
    Form_Graph_Paper(const Form_Graph_Paper&) = delete;
    Form_Graph_Paper& operator=(const Form_Graph_Paper&) = delete;

    // Builds the form from "IDF_FORM_GraphPaper"; false when the resource cannot be read.
    bool Initialize();
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    // Adds the view ("system", "center_x", "center_y", "zoom"), the marked point and the tracing (its
    // equation, pointer, angle and the found point it shows, if any).
    void OnDump(Osp::Ui::DumpEntry& entry) const override;

    void OnTouchPressed(const TouchSource&, const TouchPosition&, const TouchInfo&) override;
    void OnTouchReleased(const TouchSource&, const TouchPosition&, const TouchInfo&) override;
    void OnTouchMoved(const TouchSource&, const TouchPosition&, const TouchInfo&) override;
    void OnTouchDoublePressed(const TouchSource&, const TouchPosition&, const TouchInfo&) override;
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;
    void OnItemStateChanged(const Osp::Ui::Control& source, int index, int itemId,
                            Osp::Ui::ItemStatus status) override;
    void Paint_GraphPicture(Osp::Graphics::Canvas& Picture, const GraphViewport& View) const override;
    // The desktop's save key (Ctrl+S) exports the paper as action 113 does.
    void OnEditCommand(const Osp::Ui::Control& source, Osp::Ui::EditCommand command) override;
    void OnKeyPressed(const Osp::Ui::Control& source, Osp::Ui::KeyCode keyCode) override;
    void OnKeyReleased(const Osp::Ui::Control& source, Osp::Ui::KeyCode keyCode) override;
    void OnKeyLongPressed(const Osp::Ui::Control& source, Osp::Ui::KeyCode keyCode) override;
    void OnTimerExpired(Osp::Base::Runtime::Timer& timer) override;
    void OnOrientationChanged(const Osp::Ui::Control& source,
                              Osp::Ui::OrientationStatus orientationStatus) override;

    // View.
    void OnFormForeground(CoordinateSystem CS);
    void Reset_View();
    bool GraphZoomIn();
    bool GraphZoomOut();
    bool IsZoomAcceptedInPolarCoordinate(bool ZoomIn);

    // Paper, axes and curves drawn at once onto the screen (for a pan, and the explicit draws); the
    // background also refreshes the information panel and adds the places of the Cartesian grid's
    // labels to Labels, when given. With UpdateTracingCoordinates, the curves are recorded into the
    // trace lists, not drawn.
    result Draw_PaperBackGround(bool ShouldShow, bool DrawLines, bool DrawCoordinates,
                                bool ClearBackGroundBeforeDrawing,
                                std::vector<Osp::Graphics::Rectangle>* Labels = nullptr);
    // Labels, when given, receives the places of the values at the edges.
    result DrawTheAXIS(bool Show, bool ClearBackgroundBeforeDrawingAxis,
                       std::vector<Osp::Graphics::Rectangle>* Labels = nullptr);
    Osp::Base::String DrawTheGraphs(bool Show, bool UpdateTracingCoordinates);
    // Paints the whole paper as View shows it into canvas (a canvas of the paper's size) and changes
    // nothing else: the screen's paint and the image export both draw through it.
    void Paint_Picture(Osp::Graphics::Canvas& canvas, const GraphViewport& View) const;
    TraceColumn* Get_AddressOfTraceEquation(int Index) const;
    void Create_TraceArrays();
    void Delete_TraceArrays();

    // Tracing.
    result Place_The_GTC();
    bool Move_TracingControl_InCartesian(int unit, bool AutoFinderOfY);
    bool Move_TracingControl_InPolar(int UnitChanged, bool DrawAndShow);
    void Change_currentAngleInTracingMode(int Amount);
    result Show_AllTracingControls();
    result Hide_AllTracingControls();
    result Print_TracingStatus();
    void DrawBackAndForegroundOf_IPanel(double x, double y, Osp::Base::String Text);
    void DisableTraceMode();
    bool IsTracing() const;

    // Option menu and commands.
    result Create_OptionKeyMenu();
    result Create_OptionKey_SubMenu();
    void HideAndDelete_Popup();

    // The equation list form in the application frame and what the paper reads of it, or null;
    // looked up afresh each time, so a list that was deleted is never reached.
    Osp::Ui::Controls::Form* Get_EquationListForm() const;
    iGraphEquations* EquationList() const;
    // The engine of equation row Index of the equation list, or null.
    Calc* Get_EquationEngine(int Index) const;
    bool Is_EquationDrawn(int Index) const;

    // The view shown, and the last one of each coordinate system (restored when the paper shows it).
    GraphViewport View;
    GraphViewport CartesianView;
    GraphViewport PolarView;
    result r;
    iString iStr;
    Osp::Locales::NumberFormatter* pN;
    Miscellaneous M;
    double ValueOfX;
    ActionToDo AD;
    Osp::Ui::Controls::Popup* pPopup;
    int IndexOfEquationToBeTraced;
    TraceColumn* Trace_Y1;
    TraceColumn* Trace_Y2;
    TraceColumn* Trace_Y3;
    TraceColumn* Trace_Y4;
    TraceColumn* Trace_Y5;
    TraceColumn* Trace_Y6;
    Osp::Graphics::Point PointToMarkOnGraph;
    Osp::Graphics::Point PointOnWhichZoomInOrOut;
    Osp::Ui::Controls::Popup* pPopup_ForSolve;
    Osp::Ui::Controls::OptionMenu* pOM;
    Osp::Ui::Controls::Button* pbtn_ZoomIn;
    Osp::Ui::Controls::Button* pbtn_ZoomOut;
    Osp::Ui::Controls::Button* pbtn_EnableOptionKey;
    GraphTracingControl* pGTC;
    iPanel* pIPanel;
    Osp::Base::Runtime::Timer* pTimer;
    bool TimerStarted;
    int AutoMove_WithTimer;
    int currentAngleInTracingMode;
    // The equation whose list of points is open (or was last), apart from the one traced.
    int IndexOfEquationListed = -1;
    // The exact point a Roots, Minimum, Maximum or Intersection command put the pointer on, shown
    // until the pointer moves.
    std::optional<GraphAnalysis::Point> FoundPoint;

protected:
    // The mouse wheel zooms about the mouse: away from the user in, towards the user out (not while
    // tracing, as the side keys then move the pointer).
    bool OnWheel(const Osp::Graphics::Point& position, int steps) override;
    // Keeps the view's size that of the form.
    void OnBoundsChanged() override;

private:
    // What a picture of the paper is painted from: the view, and each drawn curve's slot, colour and
    // samples (bit patterns, so that NaN equals NaN).
    struct PictureSource
    {
        GraphViewport view;
        std::vector<int> slots;
        std::vector<Osp::Graphics::Color> colours;
        std::vector<std::vector<std::uint64_t>> samples;
        // The shown buttons, whose places the labels keep clear of.
        std::vector<int> buttons;
        bool operator==(const PictureSource&) const = default;
    };
    PictureSource Get_PictureSource(const GraphViewport& view) const;
    // Paint_Picture onto a canvas whose pixels are already the paper's black; the curves from the
    // source's samples when it is given (the source of this view).
    void Paint_PictureOverBlack(Osp::Graphics::Canvas& canvas, const GraphViewport& View,
                                const PictureSource* source = nullptr) const;
    std::vector<std::uint64_t> Get_CurveSamples(Calc& Engine, const GraphViewport& view) const;
    // Paints the view's picture into canvas (the screen's, filled black): a copy of the kept picture
    // when it was painted from the same source; a source painted twice in a row is kept.
    void Paint_KeptPicture(Osp::Graphics::Canvas& canvas);
    std::unique_ptr<Osp::Graphics::Canvas> KeptPicture;
    PictureSource KeptSource;
    PictureSource LastSource;

    // What a quick repaint left on the screen: the view it showed, the places outside which it left
    // the paper black, and the screen's paint count after it.
    struct QuickPicture
    {
        GraphViewport view;
        std::vector<Osp::Graphics::Rectangle> inked;
        unsigned long long paints;
    };
    std::optional<QuickPicture> QuickShown;
    // Whether the touch held moved the view (and painted the quick picture) since it was pressed.
    bool Panned = false;
    // How often OnDraw painted the paper.
    unsigned long long PaperPaints = 0;
    // Makes canvas (the paper on the screen) black for a picture of View: only where the quick
    // repaint inked it when the screen shows that alone, else everywhere.
    void Clear_ForPicture(Osp::Graphics::Canvas& canvas);
    bool IsOpaque() const override { return true; }

    TraceColumn** TraceSlot(int Index);
    bool Painting = false;
    // The size the paper was last laid out for: at its start, a rotation or a paint.
    Osp::Graphics::Dimension LaidOutSize;
    // A canvas onto the paper's pixels on the screen as they are now, black behind white.
    std::unique_ptr<Osp::Graphics::Canvas> Get_PaperCanvasN() const;
    void Refresh_InformationPanel();
    void Record_Traces();
    void Paint_Grid(Osp::Graphics::Canvas& canvas, const GraphViewport& view, bool DrawLines,
                    bool DrawCoordinates, std::vector<Osp::Graphics::Rectangle>* Labels = nullptr) const;
    void Paint_CartesianGrid(Osp::Graphics::Canvas& canvas, const GraphViewport& view,
                             const Osp::Graphics::Rectangle& R, bool DrawLines, bool DrawCoordinates,
                             std::vector<Osp::Graphics::Rectangle>* Labels) const;
    void Paint_PolarGrid(Osp::Graphics::Canvas& canvas, const GraphViewport& view,
                         const Osp::Graphics::Rectangle& R, bool DrawLines, bool DrawCoordinates) const;
    result Paint_Axes(Osp::Graphics::Canvas& canvas, const GraphViewport& view,
                      std::vector<Osp::Graphics::Rectangle>* Labels = nullptr) const;
    // A text of the paper and where it is drawn.
    struct PaperLabel
    {
        Osp::Base::String text;
        Osp::Graphics::Rectangle place;
    };
    // A value's label in the label font: its text in the digits and its size, kept once made.
    struct PaperText
    {
        Osp::Base::String text;
        Osp::Graphics::Dimension size;
    };
    const PaperText& Get_LabelText(double value, int digits) const;
    mutable std::map<std::pair<std::uint64_t, int>, PaperText> LabelTexts;
    // The values at the paper's four edges and their places, clear of the buttons.
    std::vector<PaperLabel> Get_AxisLabels(const GraphViewport& view) const;
    // The place moved up above any shown button it would lie under.
    Osp::Graphics::Rectangle Clear_OfButtons(Osp::Graphics::Rectangle place) const;
    // The drawn curves; in Cartesian coordinates as the source of the view took them, when given.
    void Paint_Curves(Osp::Graphics::Canvas& canvas, const GraphViewport& view,
                      const PictureSource* source = nullptr) const;
    // One curve as view shows it: drawn into canvas, or (canvas null) recorded into Trace.
    void Draw_CartesianCurve(Calc& Engine, const GraphViewport& view, Osp::Graphics::Canvas* canvas,
                             TraceColumn* Trace) const;
    void Draw_PolarCurve(Calc& Engine, const GraphViewport& view, Osp::Graphics::Canvas* canvas,
                         TraceColumn* Trace) const;
    bool Zoom(bool ZoomIn);
    // Asks the application to keep the changed view on disk.
    void Keep_View() const;
    void Keep_ZoomPointOnPaper();
    void Quick_Repaint();
    void Place_Buttons();
    void Load_ButtonPictures();
    void Show_OutOfRange(unsigned long TimeOut);
    Osp::Base::String Get_ValueText(double Value, int Digits) const;
    // The scale line of the information panel, in as many digits as fit the paper.
    Osp::Base::String Get_ScaleText(Osp::Graphics::Font& font);
    // A traced coordinate: a found point's in 12 significant digits, else in fraction digits enough
    // for the scale (at least 8).
    Osp::Base::String Get_TracedValueText(double Value) const;
    void Move_InformationPanel(const Osp::Graphics::Point& currentPosition);
    // What the panel's lines are made from (values as bit patterns, so that NaN equals NaN).
    struct PanelInputs
    {
        std::uint64_t x;
        std::uint64_t y;
        Osp::Base::String text;
        bool tracing;
        bool found;
        CoordinateSystem system;
        std::uint64_t zoom;
        int angle;
        Osp::Graphics::Dimension paper;
        bool operator==(const PanelInputs&) const = default;
    };
    // The inputs of the panel's canvas as last painted.
    std::optional<PanelInputs> PanelShows;
    // Paints the panel's lines into its canvas and fits the panel to them.
    void Paint_InformationPanel(double x, double y, const Osp::Base::String& Text);
    void Move_Tracing(int Step);
    // The step of the side key's next repeat: ±1 for the first half second, then longer.
    int Get_AutoMoveStep();
    long long AutoMoveStarted = 0;
    long long AutoMoveLastStep = 0;
    void Stop_Timer();
    void Go_Back();
    void Choose_Equation(int Index);
    // Roots, Minimum, Maximum and Intersection: the points the command finds on equation Index, by
    // ascending x, that lie on the paper.
    std::vector<GraphAnalysis::Point> Find_Points(ActionToDo Command, int Index);
    // Runs the command on equation Index and traces it from the found point nearest the traced x
    // (of that equation) or the view's centre; says so when nothing is found.
    void Analyse_Equation(int Index);
    // Tracing of equation Index with the pointer on the point.
    void Trace_FoundPoint(int Index, const GraphAnalysis::Point& Point);
    void Open_OptionMenu();
    bool Is_PortraitShown();
    Osp::Base::String Get_PointValueText(int Column) const;
    void Show_ListOfPoints();
    void Ask_Value();
    void Show_Results();
    void Close_Results();
    void Close_NumberPad();
    void Ask_Exit();
};
