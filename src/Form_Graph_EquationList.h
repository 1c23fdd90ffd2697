#pragma once

#include "Calc.h"
#include "Miscellaneous.h"
#include "iGraphEquations.h"

#include "ButtonArray.h"

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

#include <memory>

class CalculatorLED;
class Form_Graph_Paper;

// Holds the graph calculator's equations Y1 to Y6, one row each with its own engine, line colour and
// draw flag, and opens the graph paper on them.
class Form_Graph_EquationList : public Osp::Ui::Controls::Form,
                                public Osp::Ui::IActionEventListener,
                                public Osp::Ui::IItemEventListener,
                                public iGraphEquations
{
public:
    static constexpr int MAX_EQUATIONS = 6;
    static constexpr int MAX_POLAR_EQUATIONS = 3;

    // Bottom buttons, popup buttons, row buttons and the colour picker.
    enum ActionID
    {
        ID_BUTTON_BACK = 0,
        ID_BUTTON_CARTESIAN = 1,
        ID_BUTTON_POLAR = 2,
        ID_BUTTON_POPUP_CLOSE = 23,
        ID_BUTTON_POPUP_OK = 24,
        ID_BUTTON_EQUATION = 100,
        ID_COLORPICKER_SAVE = 300,
        ID_COLORPICKER_CANCEL = 301
    };
    // Items of the options list.
    enum ItemID
    {
        ID_ITEM_SET_COLOUR = 20,
        ID_ITEM_MODIFY_EQUATION = 21,
        ID_ITEM_DELETE_EQUATION = 22
    };

    Form_Graph_EquationList();
    ~Form_Graph_EquationList() override;
    Form_Graph_EquationList(const Form_Graph_EquationList&) = delete;
    Form_Graph_EquationList& operator=(const Form_Graph_EquationList&) = delete;

    // Builds the form from its resource "IDF_FORM_Graph_EquationList"; false when that fails.
    bool Initialize();

    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;
    void OnItemStateChanged(const Osp::Ui::Control& source, int index, int itemId,
                            Osp::Ui::ItemStatus status) override;
    // Adds the equation count, the edit flag and each slot's colour and draw flag.
    void OnDump(Osp::Ui::DumpEntry& entry) const override;

    // Adds the calculator's equation as a new row, or replaces the row being modified; true when the
    // equation was taken (the caller then clears its calculator).
    bool Add_Equation(Calc* pCalculator);
    // Adds a kept equation as the next row, with the colour and draw flag its slot holds, without
    // drawing; false when the list is full or the row cannot be made.
    bool Restore_Equation(const Calc::Data& Equation);
    // The row panel "PanelIndex-<index>", or null.
    Osp::Ui::Controls::Panel* Get_PanelFromIndex(int index) const;
    // The "Button" of that row, or null.
    Osp::Ui::Controls::Button* Get_ButtonFromIndex(int index) const;
    // The "LED" display of that row, or null.
    CalculatorLED* Get_LEDFromIndex(int index) const;
    // The engine of that row's equation, or null.
    Calc* Get_CalculatorFromIndex(int index) const override;
    bool Is_GraphToBeDrawn(int index) const override
    {
        return index >= 0 && index < MAX_EQUATIONS && GraphsToBeDrawn[index];
    }
    Osp::Graphics::Color Get_ColorOfGraphLine(int index) const override
    {
        return index >= 0 && index < MAX_EQUATIONS ? ColorOfGraphLine[index]
                                                   : Osp::Graphics::Color::COLOR_BLUE;
    }

    Form_Graph_Paper* pForm_Graph_Paper;
    bool EditEquation;
    result r;
    Miscellaneous M;
    Osp::Graphics::Bitmap* pBackground;
    int EquationIndex_ToBeAdded;
    int LED_Height;
    Osp::Ui::Controls::Popup* pPopup;
    Calc* pCalculator;
    Orvane::ButtonArray* pButtonArray;
    int IndexOfSelectedEquationIn_EquationList;
    Osp::Graphics::Color ColorOfGraphLine[MAX_EQUATIONS];
    bool GraphsToBeDrawn[MAX_EQUATIONS];

private:
    result Create_Popup();
    void Create_Background();
    void Create_BottomButtons();
    void Create_GraphPaper();
    // Where row index goes: under the row before it, or under the header.
    int NextRowY(int index) const;
    bool Add_Row(int index, const Calc::Data& Equation);
    void Select_Row(const Osp::Ui::Control& source);
    void Hide_Popup();
    void Open_GraphPaper(bool Polar);
    // Rows that exist and have their draw flag set.
    int Count_DrawnEquations() const;
    void Save_Colour();
    void Modify_Equation();
    void Delete_Equation();

    // False once the form is deleted, for code that waited in a modal box meanwhile.
    std::shared_ptr<bool> Alive;
};
