// Puts typed equations on an equation list as its rows hold them and shows the graph paper above it,
// for tests and benchmarks that drive the paper without the calculator screen.
#pragma once

#include "../engine/Calc_keys_test.h"

#include "Calc.h"
#include "CalculatorLED.h"
#include "Form_Graph_EquationList.h"
#include "Form_Graph_Paper.h"

#include <osp/App.h>
#include <osp/UiControls.h>

#include <memory>
#include <string>

namespace graph_rows
{

// An equation list form in the application frame, with no rows yet.
inline Form_Graph_EquationList* AddEquationList()
{
    auto list = std::make_unique<Form_Graph_EquationList>();
    if (IsFailed(list->Construct(Osp::Ui::Controls::FORM_STYLE_NORMAL)))
        return nullptr;
    list->SetName(Osp::Base::String("IDF_FORM_Graph_EquationList"));
    Osp::Ui::Controls::Frame* frame = Osp::App::Application::GetInstance()->GetAppFrame();
    if (!frame || IsFailed(frame->AddControl(*list)))
        return nullptr;
    return list.release();
}

// Row `index` of the list: the panel "PanelIndex-<index>" holding the display "LED", whose own graph
// engine holds the equation typed with the keys (as Calc_keys_test.h spells them).
inline bool AddRow(Form_Graph_EquationList& list, int index, const std::string& keys,
                   int angleUnit = Calc::AngleUnit_RADIAN)
{
    auto* calc = new Calc;
    Osp::Base::String error;
    calc->Change_CalculatorType(Calc::CalculatorType_GraphCalculator, error);
    calc->current_AngleUnit = static_cast<byte>(angleUnit);
    calc_keys::Keys(*calc, keys, error);
    auto led = std::make_unique<CalculatorLED>(calc, true, false);
    if (!error.IsEmpty() || IsFailed(led->Construct(Osp::Graphics::Rectangle(90, 10, 370, 80))))
        return false;
    led->SetName(Osp::Base::String("LED"));
    auto panel = std::make_unique<Osp::Ui::Controls::Panel>();
    if (IsFailed(panel->Construct(Osp::Graphics::Rectangle(5, 48 + 105 * index, 470, 100),
                                  Osp::Ui::Controls::GROUP_STYLE_SINGLE)))
        return false;
    Osp::Base::String name("PanelIndex-");
    name.Append(index);
    panel->SetName(name);
    Osp::Ui::Controls::Panel* row = panel.get();
    if (IsFailed(list.AddControl(*panel.release())))
        return false;
    return !IsFailed(row->AddControl(*led.release()));
}

// The list's graph paper (a new one when the list made none), current and showing the system.
inline Form_Graph_Paper* ShowPaper(Form_Graph_EquationList& list, Form_Graph_Paper::CoordinateSystem system)
{
    Osp::Ui::Controls::Frame* frame = Osp::App::Application::GetInstance()->GetAppFrame();
    Form_Graph_Paper* paper = list.pForm_Graph_Paper;
    if (!paper)
    {
        auto created = std::make_unique<Form_Graph_Paper>();
        if (!created->Initialize() || IsFailed(frame->AddControl(*created)))
            return nullptr;
        paper = created.release();
        list.pForm_Graph_Paper = paper;
    }
    paper->OnFormForeground(system);
    frame->SetCurrentForm(*paper);
    paper->RequestRedraw();
    return paper;
}

} // namespace graph_rows
