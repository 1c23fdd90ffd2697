/*
 * Carries out the graph paper's commands, with menu items, popup buttons and edit commands meeting
 * in OnActionPerformed. A command on one equation takes two steps: the menu item stores what to do
 * in AD, then the id of a sub-item brings the equation's index to Choose_Equation, which analyses,
 * traces or lists it. The trace arrays built there feed the Cartesian list of points, and picking
 * an entry marks that point on the paper. A value query runs from Ask_Value through the number pad
 * to Show_Results, with the paper held in portrait until the pad closes.
 */
#include "Form_Graph_Paper.h"
#include "Form_Graph_Paper_Shared.h"

#include "Calc.h"
#include "Form_SaveGraphImage.h"
#include "GraphTracingControl.h"
#include "iPanel.h"

#include <osp/App.h>

#include <iterator>
#include <memory>
#include <vector>

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;
using namespace GraphPaper;

namespace
{

// Opens the image export above the paper with its view, the panel's canvas and the pointer's (null while
// the pointer is hidden) and their places on the paper.
void Open_ImageExport(Form_Graph_Paper& paper)
{
    Frame* frame = dynamic_cast<Frame*>(paper.GetParent());
    if (!frame || !paper.pIPanel || !paper.pGTC)
        return;
    auto form = std::make_unique<Form_SaveGraphImage>(
        paper.View, paper.pIPanel->Get_Canvas(), paper.pIPanel->GetBounds(), paper.pGTC->Get_Canvas(true),
        paper.pGTC->GetBounds(), &paper.M);
    // The frame owns the form once AddControl succeeds, hence the release below. If either step
    // fails, the unique_ptr still deletes the form.
    if (!form->Initialize() || IsFailed(frame->AddControl(*form)))
        return;
    frame->SetCurrentForm(*form.release());
    frame->RequestRedraw();
}

} // namespace

// ---- commands ----------------------------------------------------------------------------------

void Form_Graph_Paper::OnActionPerformed(const Control&, int actionId)
{
    switch (actionId)
    {
    case ID_ZoomIn:
        // The mark is a pixel position, which stands for a different point once the scale changes,
        // so zooming moves it off the paper.
        PointToMarkOnGraph = Point(-1, -1);
        GraphZoomIn();
        break;
    case ID_ZoomOut:
        PointToMarkOnGraph = Point(-1, -1);
        GraphZoomOut();
        break;
    case ID_Back:
        Go_Back();
        break;
    case ID_ViewPoints:
        AD = ActionToDo_ViewPoints;
        break;
    case ID_Center:
        Reset_View();
        break;
    case ID_Trace:
        AD = ActionToDo_StartTracing;
        break;
    case ID_DisableTrace:
        DisableTraceMode();
        break;
    case ID_Calculate:
        Ask_Value();
        break;
    case ID_Exit:
        Ask_Exit();
        break;
    case ID_ClosePoints:
        SetOrientation(ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
        HideAndDelete_Popup();
        break;
    case ID_OptionKey:
        Open_OptionMenu();
        break;
    case ID_NumberPadSave:
        Show_Results();
        break;
    case ID_NumberPadCancel:
        Close_NumberPad();
        break;
    case ID_CloseResults:
        Close_Results();
        break;
    case ID_SaveImage:
        Open_ImageExport(*this);
        break;
    case ID_Roots:
        AD = ActionToDo_FindRoots;
        break;
    case ID_Minimum:
        AD = ActionToDo_FindMinimum;
        break;
    case ID_Maximum:
        AD = ActionToDo_FindMaximum;
        break;
    case ID_Intersection:
        AD = ActionToDo_FindIntersection;
        break;
    default:
        // The id carries the equation: ID_FirstEquation + 1 gives index 1, the one labelled Y2 or
        // r2. Ids outside the range are ignored.
        if (actionId >= ID_FirstEquation && actionId < ID_FirstEquation + NoOfEquations)
            Choose_Equation(actionId - ID_FirstEquation);
        break;
    }
}

void Form_Graph_Paper::OnEditCommand(const Control&, EditCommand command)
{
    if (command == EDIT_COMMAND_SAVE)
        OnActionPerformed(*this, ID_SaveImage);
    else if (command == EDIT_COMMAND_MENU)
        OnActionPerformed(*this, ID_OptionKey);
}

// The view is stored separately for each coordinate system, and this happens even when there is no
// frame or list to switch to.
void Form_Graph_Paper::Go_Back()
{
    if (IsTracing())
        DisableTraceMode();
    if (View.system == CoordinateSystem_Cartesian)
    {
        CartesianView = View;
    }
    else if (View.system == CoordinateSystem_Polar)
    {
        PolarView = View;
    }
    Frame* frame = dynamic_cast<Frame*>(GetParent());
    Form* list = Get_EquationListForm();
    if (!frame || !list)
        return;
    frame->SetCurrentForm(*list);
    list->RequestRedraw();
}

void Form_Graph_Paper::Choose_Equation(int Index)
{
    // This test depends on the four Find values standing together in the enum, from FindRoots to
    // FindIntersection. Trace_FoundPoint rebuilds the trace arrays and redraws by itself, so the
    // steps below are not needed for them.
    if (AD >= ActionToDo_FindRoots && AD <= ActionToDo_FindIntersection)
    {
        Analyse_Equation(Index);
        return;
    }
    // The list of points leaves the tracing as it was: pointer, equation and crossings.
    if (AD != ActionToDo_ViewPoints || !IsTracing())
        IndexOfEquationToBeTraced = Index;
    // Kept apart from the traced equation, so that one curve can be listed while another is being
    // traced. The list of points and the marking of a picked entry both read this index.
    IndexOfEquationListed = Index;
    Create_TraceArrays();
    DrawTheGraphs(true, true);
    if (AD == ActionToDo_StartTracing)
    {
        RequestRedraw();
        Show();
        if (!IsFailed(Place_The_GTC()))
            Show_AllTracingControls();
    }
    else if (AD == ActionToDo_ViewPoints)
        Show_ListOfPoints();
}

void Form_Graph_Paper::Open_OptionMenu()
{
    if (!pOM)
        return;
    // The drawn equations and the tracing state may have changed since the menu was last open, so
    // the sub-items are rebuilt each time.
    Create_OptionKey_SubMenu();
    pOM->SetShowState(true);
    pOM->Draw();
}

namespace
{

// The commands on one equation that only Cartesian coordinates have, after "View Points".
const std::pair<const char*, int> CARTESIAN_ANALYSIS_ITEMS[] = {
    {"Roots", Form_Graph_Paper::ID_Roots},
    {"Minimum", Form_Graph_Paper::ID_Minimum},
    {"Maximum", Form_Graph_Paper::ID_Maximum},
    {"Intersection", Form_Graph_Paper::ID_Intersection}};

} // namespace

result Form_Graph_Paper::Create_OptionKeyMenu()
{
    delete pOM;
    pOM = new OptionMenu;
    r = pOM->Construct();
    if (IsFailed(r))
    {
        AppLogException("%s", GetErrorMessage(r));
        return r;
    }
    pOM->AddActionEventListener(*this);
    const bool polar = View.system == CoordinateSystem_Polar;
    std::vector<std::pair<const char*, int>> items = {{"CENTER", ID_Center},
                                                      {"Trace", ID_Trace},
                                                      {polar ? "Calculate r" : "Calculate Y", ID_Calculate},
                                                      {"View Points", ID_ViewPoints}};
    // A Cartesian menu gets 4 + 4 + 3 = 11 items and a polar one 7. Positions therefore differ
    // between the two, and the sub-item code looks items up by action id.
    if (View.system == CoordinateSystem_Cartesian)
        items.insert(items.end(), std::begin(CARTESIAN_ANALYSIS_ITEMS), std::end(CARTESIAN_ANALYSIS_ITEMS));
    items.insert(items.end(), {{"Save Image", ID_SaveImage}, {"Back", ID_Back}, {"EXIT Tallix", ID_Exit}});
    for (const auto& [text, id] : items)
    {
        r = pOM->AddItem(String(text), id);
        if (IsFailed(r))
        {
            AppLogException("%s", GetErrorMessage(r));
            return r;
        }
    }
    return E_SUCCESS;
}

result Form_Graph_Paper::Create_OptionKey_SubMenu()
{
    if (!pOM)
        return E_INVALID_STATE;
    // Trace must stay first, because it is read back as withEquations[0] when Disable is added.
    std::vector<int> withEquations = {pOM->GetItemIndexFromActionId(ID_Trace),
                                      pOM->GetItemIndexFromActionId(ID_ViewPoints)};
    // A polar menu lacks these items, and the negative index the lookup then gives must not reach
    // the calls below.
    for (const auto& [text, id] : CARTESIAN_ANALYSIS_ITEMS)
        if (int item = pOM->GetItemIndexFromActionId(id); item >= 0)
            withEquations.push_back(item);
    // Removing a sub-item shifts those after it, so removal runs from the last to the first: with
    // three of them, 2, 1, 0.
    for (int item : withEquations)
        for (int i = pOM->GetSubItemCount(item) - 1; i >= 0; --i)
            pOM->RemoveSubItemAt(item, i);
    const String prefix(View.system == CoordinateSystem_Polar ? "r" : "Y");
    // The loop ends at the first index without an engine but merely skips equations that are not
    // drawn, so numbers stay tied to equations. If the second is not drawn, the menu shows Y1 and
    // Y3, with ids ID_FirstEquation and ID_FirstEquation + 2. The same ids go under each item, and
    // AD tells which command was meant.
    for (int i = 0; i < NoOfEquations && Get_EquationEngine(i); ++i)
    {
        if (!Is_EquationDrawn(i))
            continue;
        const String text = prefix + Integer::ToString(i + 1);
        for (int item : withEquations)
            pOM->AddSubItem(item, text, ID_FirstEquation + i);
    }
    const int trace = withEquations[0];
    if (IsTracing() && pOM->GetSubItemCount(trace) > 0)
        pOM->AddSubItem(trace, String("Disable"), ID_DisableTrace);
    return E_SUCCESS;
}

// May be called with no popup open; it then only asks for a redraw.
void Form_Graph_Paper::HideAndDelete_Popup()
{
    if (pPopup)
    {
        pPopup->SetShowState(false);
        delete pPopup;
        pPopup = nullptr;
    }
    RequestRedraw();
}

// ---- list of points ----------------------------------------------------------------------------

namespace
{

const int PORTRAIT_ONLY_HEIGHT = 719;
const char* const NO_VALUE_TEXT = "\xe2\x80\x94"; // an em dash: the curve has no point there

} // namespace

// Judges by the current height: 720 passes, while 719 shows the message and returns false. Since
// the user has been told by then, callers simply return.
bool Form_Graph_Paper::Is_PortraitShown()
{
    if (GetHeight() > PORTRAIT_ONLY_HEIGHT)
        return true;
    M.ShowMessageBox(String(), String("This Orientation NOT supported!"), MSGBOX_STYLE_NONE, true, 3000);
    return false;
}

String Form_Graph_Paper::Get_PointValueText(int Column) const
{
    // The value is derived from the pixel row in the trace array, so it is no finer than one row
    // of the paper. The arrays must already be built for the listed equation, as Choose_Equation
    // does. The two marker values are not rows and must not reach Y_AtRow.
    const int row = FirstEntry(Get_AddressOfTraceEquation(IndexOfEquationListed), Column);
    if (row == TRACE_NO_POINT || row == TRACE_INFINITE)
        return String(NO_VALUE_TEXT);
    return Get_ValueText(View.Y_AtRow(row), 12);
}

void Form_Graph_Paper::Show_ListOfPoints()
{
    const int i = IndexOfEquationListed;
    if (i < 0 || !Is_PortraitShown())
        return;
    Calc* engine = Get_EquationEngine(i);
    // Polar values are computed by the engine further down, while the Cartesian list reads the
    // trace arrays and does without it.
    if (View.system == CoordinateSystem_Polar && !engine)
        return;
    SetOrientation(ORIENTATION_PORTRAIT);
    delete pPopup;
    pPopup = new Popup;
    const Dimension size(450, 700);
    pPopup->Construct(true, size);
    pPopup->SetTitleText(String("Points For Equation - ") + Integer::ToString(i + 1));
    auto* list = new List;
    const Rectangle listBounds(0, 0, 450, 500);
    list->Construct(listBounds, LIST_STYLE_NORMAL, LIST_ITEM_DOUBLE_TEXT_TEXT_IMAGE, 50, 50, 450, -1);
    list->EnableTextSlide(LIST_ITEM_TEXT1);
    list->AddItemEventListener(*this);
    const String name = Integer::ToString(i + 1);
    // There is one entry per pixel column, in order from 0, so an entry's index is also its
    // column. OnItemStateChanged relies on this.
    if (View.system == CoordinateSystem_Cartesian)
        for (int j = 0; j < GetWidth(); ++j)
        {
            const String first = String("x = ") + NumberText(iStr, View.X_AtColumn(j));
            const String second = String("Y") + name + String(" = ") + Get_PointValueText(j);
            list->AddItem(&first, &second, nullptr, nullptr, ID_FirstPoint + j);
        }
    else
    {
        // There is one entry per degree, and the label shows degrees whatever unit the engine
        // works in. The engine gets the converted angle: 90 degrees is about 1.5708 if it works in
        // radians. One call evaluates them all.
        double angles[NoOfPoints];
        for (int theta = 0; theta < NoOfPoints; ++theta)
            angles[theta] = engine->Get_CurrentAngleUnitFromDegree(theta);
        std::unique_ptr<double[]> r(engine->Get_Y_ValuesN(angles, NoOfPoints));
        for (int theta = 0; theta < NoOfPoints; ++theta)
        {
            const String first = String(u"\u03b8 = ") + Integer::ToString(theta);
            const String second = String("r") + name + String(" = ") +
                                  (r ? Get_ValueText(r[theta], 12) : String(NO_VALUE_TEXT));
            list->AddItem(&first, &second, nullptr, nullptr, ID_FirstPoint + theta);
        }
    }
    // The popup owns the list from here on and deletes it with itself, so it is not deleted
    // separately. The same holds for the button below.
    pPopup->AddControl(*list);
    auto* close = new Button;
    // The left edge is 450 / 2 - 75 = 150, which centres the button, and the top is 0 + 500 + 20 =
    // 520, just below the list.
    close->Construct(Rectangle(size.width / 2 - 75, listBounds.y + listBounds.height + 20, 150, 90),
                     String("Close"));
    close->SetActionId(ID_ClosePoints);
    close->AddActionEventListener(*this);
    pPopup->AddControl(*close);
    SetOrientation(ORIENTATION_PORTRAIT);
    pPopup->SetShowState(true);
    pPopup->Show();
}

void Form_Graph_Paper::OnItemStateChanged(const Control&, int index, int, ItemStatus)
{
    HideAndDelete_Popup();
    SetOrientation(ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
    // Measured after the orientation is released, so the test at the end uses the size the paper
    // has by then.
    const Rectangle form(0, 0, GetWidth(), GetHeight());
    if (View.system == CoordinateSystem_Cartesian)
        PointToMarkOnGraph =
            Point(index, FirstEntry(Get_AddressOfTraceEquation(IndexOfEquationListed), index));
    else if (Calc* engine = Get_EquationEngine(IndexOfEquationListed))
    {
        PixelPoint p = PolarPointAt(*engine, index, View);
        // Here the index is the angle in degrees. A point outside the view becomes (-1, -1), which
        // the form test below rejects, so the user gets the message.
        PointToMarkOnGraph = View.Contains(p) ? Point(To_Pixel(p.x), To_Pixel(p.y)) : Point(-1, -1);
    }
    RequestRedraw();
    if (!form.Contains(PointToMarkOnGraph))
        M.ShowMessageBox(String(), String("Out Of Graph Region"), MSGBOX_STYLE_NONE, true, 2000);
}

// ---- value query -------------------------------------------------------------------------------

void Form_Graph_Paper::Ask_Value()
{
    bool anyDrawn = false;
    for (int k = 0; k < NoOfEquations; ++k)
        anyDrawn = anyDrawn || Is_EquationDrawn(k);
    if (!anyDrawn)
    {
        M.ShowMessageBox(String(), String("No Equation Drawn!"), MSGBOX_STYLE_NONE, true, 3000);
        return;
    }
    // Checked before the orientation is fixed, so that a refusal leaves the orientation setting as
    // it was.
    if (!Is_PortraitShown())
        return;
    SetOrientation(ORIENTATION_PORTRAIT);
    const bool polar = View.system == CoordinateSystem_Polar;
    M.Show_Popup_With_NumberPad(String(polar ? u"Enter Value of \u03b8" : u"Enter Value of x"), String(),
                                ID_NumberPadSave, ID_NumberPadCancel, *this, -1e100, 1e100, true);
}

void Form_Graph_Paper::Show_Results()
{
    double value = 0;
    // Text that does not parse leaves the number pad open and ValueOfX unchanged.
    if (IsFailed(Double::Parse(M.NumberOnNumberPad, value)))
        return;
    ValueOfX = value;
    // The number pad stays beneath the results: the paper stays portrait until it closes.
    const bool polar = View.system == CoordinateSystem_Polar;
    const String name(polar ? "r" : "Y");
    // Results from an earlier value may still exist, so they are deleted first; on the first query
    // the pointer is null and delete does nothing.
    delete pPopup_ForSolve;
    pPopup_ForSolve = new Popup;
    const int width = 400;
    pPopup_ForSolve->Construct(true, Dimension(width, 150));
    pPopup_ForSolve->SetTitleText(String(polar ? u"for \u03b8 = " : u"for x = ") + M.NumberOnNumberPad);
    int y = 0;
    for (int k = 0; k < NoOfEquations; ++k)
    {
        if (!Is_EquationDrawn(k))
            continue;
        // ValueOfX is passed as an array of one element. The array returned is owned here and
        // freed on each pass, and a null one is shown as a dash.
        std::unique_ptr<double[]> result(Get_EquationEngine(k)->Get_Y_ValuesN(&ValueOfX, 1));
        const String text = name + Integer::ToString(k + 1) + String(" = ") +
                            (result ? Get_ValueText(result[0], 12) : String(NO_VALUE_TEXT));
        auto* label = new Label;
        label->Construct(Rectangle(0, y, width, 60), text);
        label->SetTextHorizontalAlignment(ALIGNMENT_LEFT);
        label->SetTextVerticalAlignment(ALIGNMENT_MIDDLE);
        pPopup_ForSolve->AddControl(*label);
        y += 60;
    }
    auto* ok = new Button;
    const Rectangle okBounds(125, y + 20, 150, 90);
    ok->Construct(okBounds, String("OK"));
    ok->SetActionId(ID_CloseResults);
    ok->AddActionEventListener(*this);
    pPopup_ForSolve->AddControl(*ok);
    // The height is known only after the rows are laid out. With two drawn equations y ends at
    // 120, the button starts at 140, and the popup becomes 140 + 90 + 120 = 350 high instead of
    // the 150 it was constructed with.
    pPopup_ForSolve->SetSize(width, okBounds.y + okBounds.height + 120);
    pPopup_ForSolve->SetShowState(true);
    pPopup_ForSolve->RequestRedraw();
    pPopup_ForSolve->Show();
}

// Closes the results alone; the number pad and the portrait orientation remain until
// Close_NumberPad. The pointer is cleared after the deletion, so a second call returns at once.
void Form_Graph_Paper::Close_Results()
{
    if (!pPopup_ForSolve)
        return;
    pPopup_ForSolve->SetShowState(false);
    RequestRedraw();
    Show();
    delete pPopup_ForSolve;
    pPopup_ForSolve = nullptr;
}

// Ends the query that Ask_Value began: without the second step the paper would stay fixed in
// portrait.
void Form_Graph_Paper::Close_NumberPad()
{
    M.HideAndDelete_Popup();
    SetOrientation(ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
}

void Form_Graph_Paper::Ask_Exit()
{
    int answer = M.ShowMessageBox(String(), String("Are You Sure?"), MSGBOX_STYLE_YESNO, true, 50000);
    // Any result other than Yes leaves the application running.
    if (answer == MSGBOX_RESULT_YES)
        Osp::App::Application::GetInstance()->Terminate();
}
