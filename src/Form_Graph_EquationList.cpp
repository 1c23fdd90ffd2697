#include "Form_Graph_EquationList.h"

#include "CalculatorLED.h"

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

Form_Graph_EquationList::Form_Graph_EquationList()
    : pForm_Graph_Paper(nullptr), EditEquation(false), r(E_SUCCESS), pCanvasBuffer(nullptr),
      EquationIndex_ToBeAdded(0), LED_Height(80), pPopup(nullptr), pCalculator(nullptr),
      pButtonArray(nullptr), IndexOfSelectedEquationIn_EquationList(0)
{
    for (int i = 0; i < MAX_EQUATIONS; ++i)
    {
        ColorOfGraphLine[i] = Color::COLOR_BLUE;
        GraphsToBeDrawn[i] = true;
    }
}

Form_Graph_EquationList::~Form_Graph_EquationList() = default;

bool Form_Graph_EquationList::Initialize()
{
    return !IsFailed(Construct(String("IDF_FORM_Graph_EquationList")));
}

result Form_Graph_EquationList::OnInitializing()
{
    return E_SUCCESS;
}

result Form_Graph_EquationList::OnTerminating()
{
    return E_SUCCESS;
}

result Form_Graph_EquationList::OnDraw()
{
    return E_SUCCESS;
}

void Form_Graph_EquationList::OnActionPerformed(const Control&, int) {}

void Form_Graph_EquationList::OnItemStateChanged(const Control&, int, int, ItemStatus) {}

bool Form_Graph_EquationList::Add_Equation(Calc*)
{
    return false;
}

Panel* Form_Graph_EquationList::Get_PanelFromIndex(int index) const
{
    String name("PanelIndex-");
    name.Append(index);
    return dynamic_cast<Panel*>(GetControl(name));
}

Button* Form_Graph_EquationList::Get_ButtonFromIndex(int index) const
{
    Panel* panel = Get_PanelFromIndex(index);
    return panel ? dynamic_cast<Button*>(panel->GetControl(String("Button"))) : nullptr;
}

CalculatorLED* Form_Graph_EquationList::Get_LEDFromIndex(int index) const
{
    Panel* panel = Get_PanelFromIndex(index);
    return panel ? dynamic_cast<CalculatorLED*>(panel->GetControl(String("LED"))) : nullptr;
}

Calc* Form_Graph_EquationList::Get_CalculatorFromIndex(int index) const
{
    CalculatorLED* led = Get_LEDFromIndex(index);
    return led ? led->Get_CalculatorInstance() : nullptr;
}
