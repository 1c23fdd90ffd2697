/*
 * Paints the graph paper in two ways: the full picture, kept as a canvas once the same inputs come
 * again, and a quick one of background, axes and buttons. Paint_KeptPicture gathers the view, the
 * visible buttons and the drawn curves' values into a PictureSource and compares it with earlier
 * ones to choose between copying, painting and keeping. Quick_Repaint records the rectangles it
 * inked in QuickShown, and Clear_ForPicture clears just those, provided that exactly one screen
 * paint has followed.
 */
#include "Form_Graph_Paper.h"

#include "Calc.h"
#include "iGraphEquations.h"
#include "iPanel.h"

#include <bit>
#include <memory>

using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

// ---- the kept picture --------------------------------------------------------------------------

std::vector<std::uint64_t> Form_Graph_Paper::Get_CurveSamples(Calc& Engine, const GraphViewport& view) const
{
    // A curve that cannot be evaluated, or a view without width, gives an empty list, so two such
    // attempts compare equal.
    std::vector<double> values;
    if (view.system == CoordinateSystem_Cartesian)
    {
        values.resize(static_cast<size_t>(std::max(view.width, 0)));
        if (values.empty() ||
            !Engine.Get_Y_ValuesAtColumns(view.ColumnStep(), view.FirstColumn(), view.width, values.data()))
            values.clear();
    }
    else
    {
        double angles[NoOfPoints];
        for (int k = 0; k < NoOfPoints; ++k)
            angles[k] = Engine.Get_CurrentAngleUnitFromDegree(k);
        std::unique_ptr<double[]> radii(Engine.Get_Y_ValuesN(angles, NoOfPoints));
        if (radii)
            values.assign(radii.get(), radii.get() + NoOfPoints);
    }
    // Bits are compared rather than numbers because NaN never equals NaN: one undefined column
    // would otherwise make two equal sources differ, and the picture would not be kept.
    std::vector<std::uint64_t> bits(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        bits[i] = std::bit_cast<std::uint64_t>(values[i]);
    return bits;
}

Form_Graph_Paper::PictureSource Form_Graph_Paper::Get_PictureSource(const GraphViewport& view) const
{
    PictureSource source{view, {}, {}, {}, {}};
    for (const Osp::Ui::Controls::Button* button : {pbtn_EnableOptionKey, pbtn_ZoomIn, pbtn_ZoomOut})
        if (button && button->GetShowState())
        {
            const Rectangle place = button->GetBounds();
            for (int side : {place.x, place.y, place.width, place.height})
                source.buttons.push_back(side);
        }
    const iGraphEquations* list = EquationList();
    if (view.system == CoordinateSystem_Nothing || !list)
        return source;
    for (int i = 0; i < NoOfEquations; ++i)
    {
        Calc* engine = list->Get_CalculatorFromIndex(i);
        // The first slot without a calculator ends the list. A slot that is merely not drawn is
        // skipped, so the slot numbers are stored to tell which curves the samples belong to.
        if (!engine)
            break;
        if (!list->Is_GraphToBeDrawn(i))
            continue;
        source.slots.push_back(i);
        source.colours.push_back(list->Get_ColorOfGraphLine(i));
        source.samples.push_back(Get_CurveSamples(*engine, view));
    }
    return source;
}

// The first paint of a source goes straight to the canvas and sets LastSource, the second also
// builds the kept canvas, and from the third on that is copied. A view that changes with each
// paint therefore never costs an extra canvas.
void Form_Graph_Paper::Paint_KeptPicture(Canvas& canvas)
{
    PictureSource source = Get_PictureSource(View);
    const Rectangle paper(0, 0, View.width, View.height);
    if (KeptPicture && KeptSource == source && KeptPicture->GetBounds() == paper)
    {
        canvas.Replace(Point(0, 0), *KeptPicture, paper);
        return;
    }
    KeptPicture.reset();
    if (!(LastSource == source))
    {
        Clear_ForPicture(canvas);
        Paint_PictureOverBlack(canvas, View, &source);
        LastSource = std::move(source);
        return;
    }
    auto picture = std::make_unique<Canvas>();
    // LastSource still equals this source here, so the next paint with the same inputs tries to
    // build the canvas again.
    if (IsFailed(picture->Construct(paper)))
    {
        Clear_ForPicture(canvas);
        Paint_PictureOverBlack(canvas, View, &source);
        return;
    }
    picture->SetBackgroundColor(canvas.GetBackgroundColor());
    picture->SetForegroundColor(canvas.GetForegroundColor());
    picture->Clear();
    Paint_PictureOverBlack(*picture, View, &source);
    canvas.Replace(Point(0, 0), *picture, paper);
    KeptPicture = std::move(picture);
    KeptSource = std::move(source);
}

// ---- the drag's quick picture -------------------------------------------------------------------

namespace
{

// Where the glyphs of a text drawn in place may reach: its box, with room for the italic's slant to
// the right and the antialiasing around.
Rectangle InkOfText(const Rectangle& place)
{
    // A box at (10, 20) of 100 by 30 becomes one at (6, 16) of 114 by 38: 4 pixels more on the
    // left, above and below, and 10 on the right.
    return Rectangle(place.x - 4, place.y - 4, place.width + 14, place.height + 8);
}

} // namespace

void Form_Graph_Paper::Quick_Repaint()
{
    const unsigned long long paperPaints = PaperPaints;
    std::vector<Rectangle> labels;
    // After a quick picture that nothing painted over, the paper is black but where that inked.
    std::optional<QuickPicture> before;
    // Swapping empties QuickShown, so the early return below leaves no stale record for
    // Clear_ForPicture.
    before.swap(QuickShown);
    const bool blackElsewhere = before && before->paints == GetScreenPaintCount();
    if (blackElsewhere)
        if (std::unique_ptr<Canvas> canvas = Get_PaperCanvasN())
            canvas->Clear(before->inked);
    Draw_PaperBackGround(false, false, true, !blackElsewhere, &labels);
    DrawTheAXIS(true, false, &labels);
    std::vector<Rectangle> inked;
    for (Button* button : {pbtn_ZoomIn, pbtn_ZoomOut, pbtn_EnableOptionKey})
        if (button && button->GetShowState())
        {
            button->Draw();
            inked.push_back(button->GetBounds());
        }
    // A repaint of the paper meanwhile (one asked for before) left more than the quick picture.
    if (View.system != CoordinateSystem_Cartesian || PaperPaints != paperPaints)
        return;
    for (const Rectangle& place : labels)
        inked.push_back(InkOfText(place));
    const Point axis = View.Origin();
    // Each axis is taken as three pixels thick: for an origin at row 50, rows 49 to 51.
    inked.push_back(Rectangle(-1, axis.y - 1, View.width + 3, 3));
    inked.push_back(Rectangle(axis.x - 1, -1, 3, View.height + 3));
    if (pIPanel && pIPanel->GetShowState())
        inked.push_back(pIPanel->GetBounds());
    QuickShown = QuickPicture{View, std::move(inked), GetScreenPaintCount()};
}

void Form_Graph_Paper::Clear_ForPicture(Canvas& canvas)
{
    // Only this paint of the paper came after the quick repaint.
    if (QuickShown && QuickShown->view == View && QuickShown->paints + 1 == GetScreenPaintCount())
        canvas.Clear(QuickShown->inked);
    else
        canvas.Clear();
}
