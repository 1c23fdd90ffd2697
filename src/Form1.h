#pragma once

#include "Calc.h"
#include "CalculatorLED.h"
#include "ExpressionUndo.h"
#include "Miscellaneous.h"
#include "iCalculatorHost.h"
#include "iHeader.h"

#include "ButtonArray.h"
#include "ClickSound.h"
#include "ScrollButtonArray.h"

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Runtime.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

#include <vector>

class Form_Graph_EquationList;

// The calculator screen: lays out header, display, operator strip and keypad and turns their actions
// into engine calls.
class Form1 : public Osp::Ui::Controls::Form,
              public Osp::Ui::IActionEventListener,
              public Osp::Ui::ICharacterEventListener,
              public Osp::Ui::IEditCommandListener,
              public Osp::Base::Runtime::ITimerEventListener
{
public:
    enum SPECIAL_OPERATORS : short
    {
        SPECIAL_OPERATORS_SQUARE = 1000,
        SPECIAL_OPERATORS_CUBE = 1001,
        SPECIAL_OPERATORS_POW = 1002,
        SPECIAL_OPERATORS_SQUARE_ROOT = 1003,
        SPECIAL_OPERATORS_CUBE_ROOT = 1004,
        SPECIAL_OPERATORS_Y_ROOT = 1005,
        SPECIAL_OPERATORS_MOD = 1006,
        SPECIAL_OPERATORS_EXP = 1007,
        SPECIAL_OPERATORS_LOG_10 = 1008,
        SPECIAL_OPERATORS_LOG_E = 1009,
        SPECIAL_OPERATORS_10_POW = 1010,
        SPECIAL_OPERATORS_E_POW = 1011,
        SPECIAL_OPERATORS_RECIPROCAL = 1012,
        SPECIAL_OPERATORS_FACTORIAL = 1013,
        SPECIAL_OPERATORS_PERCENTAGE = 1014,
        SPECIAL_OPERATORS_PI = 1015,
        SPECIAL_OPERATORS_OPENING_BRACKET = 1016,
        SPECIAL_OPERATORS_CLOSING_BRACKET = 1017,
        SPECIAL_OPERATORS_NPR = 1018,
        SPECIAL_OPERATORS_NCR = 1019,
        SPECIAL_OPERATORS_INV = 1020,
        SPECIAL_OPERATORS_HYP = 1021,
        SPECIAL_OPERATORS_SIN = 1022,
        SPECIAL_OPERATORS_COS = 1023,
        SPECIAL_OPERATORS_TAN = 1024,
        SPECIAL_OPERATORS_E_Constant = 1025,
        SPECIAL_OPERATORS_Angle_Conversion = 1026,
        SPECIAL_OPERATORS_AND = 1027,
        SPECIAL_OPERATORS_XOR = 1028,
        SPECIAL_OPERATORS_NOR = 1029,
        SPECIAL_OPERATORS_NOT = 1030,
        SPECIAL_OPERATORS_NAND = 1031,
        SPECIAL_OPERATORS_OR = 1032,
        SPECIAL_OPERATORS_A = 1033,
        SPECIAL_OPERATORS_B = 1034,
        SPECIAL_OPERATORS_C = 1035,
        SPECIAL_OPERATORS_D = 1036,
        SPECIAL_OPERATORS_E = 1037,
        SPECIAL_OPERATORS_F = 1038,
        SPECIAL_OPERATORS_B36 = 1039,
        SPECIAL_OPERATORS_Complex_ABS = 1040,
        SPECIAL_OPERATORS_Complex_ARG = 1041,
        SPECIAL_OPERATORS_Complex_NORM = 1042,
        SPECIAL_OPERATORS_Complex_CONJ = 1043,
        SPECIAL_OPERATORS_Matrix_Adjoint = 1044,
        SPECIAL_OPERATORS_Matrix_Transpose = 1045,
        SPECIAL_OPERATORS_Matrix_Determinant = 1046,
        SPECIAL_OPERATORS_Matrix_Trace = 1047,
        SPECIAL_OPERATORS_Matrix_Rank = 1048,
        SPECIAL_OPERATORS_Matrix_Inverse = 1049,
        SPECIAL_OPERATORS_Matrix_Decomposition_LU = 1050,
        SPECIAL_OPERATORS_Matrix_Decomposition_Cholesky = 1051,
        SPECIAL_OPERATORS_Matrix_Decomposition_QR = 1052,
        SPECIAL_OPERATORS_Matrix_Decomposition_SVD = 1053,
        SPECIAL_OPERATORS_Matrix_Decomposition_EIG = 1054
    };

    // Keypad, menu, display and history browser actions.
    enum ActionID
    {
        ID_DIGIT_0 = 100,
        ID_DIGIT_1 = 101,
        ID_DIGIT_2 = 102,
        ID_DIGIT_3 = 103,
        ID_DIGIT_4 = 104,
        ID_DIGIT_5 = 105,
        ID_DIGIT_6 = 106,
        ID_DIGIT_7 = 107,
        ID_DIGIT_8 = 108,
        ID_DIGIT_9 = 109,
        ID_PLUS = 110,
        ID_MINUS = 111,
        ID_MULTIPLY = 112,
        ID_DIVISION = 113,
        ID_EQUAL = 114,
        ID_MS = 115,
        ID_CLEAR = 117,
        ID_ALL_CLEAR = 118,
        ID_MEMORY = 119,
        ID_POINT = 120,
        ID_SIGN = 121,
        ID_STORE_OPERAND = 498,
        ID_STORE_RESULT = 499,
        ID_MEMORY_MS = 500,
        ID_MEMORY_MR = 501,
        ID_MEMORY_MC = 502,
        ID_MEMORY_M_PLUS = 503,
        ID_MEMORY_M_MINUS = 504,
        ID_DISPLAY_DOUBLE_PRESS = 10000,
        ID_HISTORY_CLOSE = 10001,
        ID_HISTORY_PRE = 10002,
        ID_HISTORY_NEXT = 10003,
        ID_HISTORY_OK = 10004,
        ID_EDIT_EXPRESSION = 50000,
        ID_EXPRESSION_HISTORY = 50001,
        ID_SAVE_EXPRESSION = 50002,
        ID_CANCEL_EXPRESSION = 50003
    };

    Form1();
    ~Form1() override;
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // The host, when given, lends its bitmap loader and keeps the click volume when the screen closes.
    bool Initialize(Calc* pCalculator, iCalculatorHost* pHost = nullptr);
    CalculatorLED* Get_CalculatorLED_Instance();
    void CreateLED();
    void CreateButtons();
    result CreateSpecialOperators();
    void Change_FrontFace_AccordingToCalculatorType();

    result OnInitializing() override;
    result OnTerminating() override;
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(Osp::Ui::RequestId requestId, Osp::Base::Collection::IList* pArgs) override;

    // The on-screen key a desktop keyboard character stands for; -1 for none.
    static int Get_ActionID_ForKeyboardCharacter(char Character);
    // A keyboard character presses its on-screen key for a moment (Escape is the all-clear).
    void OnCharacterTyped(const Osp::Ui::Control& source, mchar character) override;
    void OnTimerExpired(Osp::Base::Runtime::Timer& timer) override;
    // Ctrl+C copies the shown result as a number, Ctrl+Shift+C the expression as text; a pasted
    // number or simple expression is typed key by key, anything else is refused with a message.
    void OnEditCommand(const Osp::Ui::Control& source, Osp::Ui::EditCommand command) override;
    // The keys a pasted text stands for (digits, point or comma, + - * / and their signs, brackets,
    // ^ ! %), a number's sign and exponent written out; false when it is not such a text.
    static bool Get_ActionIDs_ForPastedText(const Osp::Base::String& Text, std::vector<int>& ActionIDs);
    // The keypad or strip button with the action id, or null.
    Osp::Ui::Controls::Button* Find_Button(int ActionID) const;

    result r;
    Osp::Base::String Error;
    Miscellaneous M;
    iHeader* pHeader;
    Orvane::ButtonArray* pBA;
    bool Inverse_Selected;
    bool hyper_Selected;
    Orvane::ScrollButtonArray* SBA_1;
    Calc* pCalculator;
    CalculatorLED* pCalculatorLED;
    Form_Graph_EquationList* pForm_Graph_EquationList;
    Orvane::ClickSound* pClickSound;
    Osp::Ui::Controls::Popup* pPopup_ExpressionHistory;
    Osp::Base::ByteBuffer* pByteBuffer_OF_CalcData;
    int currentIndex;
    Osp::Base::Collection::ArrayListT<Osp::Base::String>* arExpressionFileName;

private:
    void Operand(const Osp::Base::String& Text, int Special, int C);
    void Binary(int BO);
    void Postfix(int UO, int nouo);
    void Prefix(int UO, int uono);
    void Unary(int UO);
    void Message(const Osp::Base::String& Text, unsigned long Milliseconds);
    bool IsCalculatorType(int Type) const;

    // Each returns false when the action ends without the display's repaint.
    bool Dispatch(int actionId);
    bool Dispatch_Memory(int actionId);
    bool Dispatch_SpecialOperator(int actionId);
    bool Dispatch_History(int actionId);
    void Do_Equal();
    void Do_MS_Key();
    void Do_Memory_Key();
    // Makes the equation list the current form, in graph mode.
    void Show_EquationList();
    void Do_Trigonometric(int actionId);
    void Toggle_Modifier(int actionId);
    void Do_AngleConversion();

    bool Show_ExpressionMenu();
    void Show_Menu(Osp::Graphics::Point P, Osp::Base::String* Texts, int* IDs, int Count);
    bool Open_ExpressionHistory();
    void List_ExpressionFiles();
    bool Step_ExpressionHistory(int Step);
    void Close_ExpressionHistory(bool RestoreExpression);
    void Delete_FileNames();

    void Set_KeyImage(int ActionID, const char* ImageName);
    void Press_OnScreenKey(int ActionID, bool Inverse);
    void Paste_Text(const Osp::Base::String& Text);
    // Copies the shown result as a number, or the expression as text.
    void Copy_Display(bool ResultOnly);
    void Release_OnScreenKey();

    iCalculatorHost* pHost;
    // The closed history popup, deleted once the action that closed it has returned.
    Osp::Ui::Controls::Popup* pPopup_Closed;
    // The on-screen key a keyboard character pressed, shown pressed until the timer lifts it.
    Osp::Base::Runtime::Timer KeyReleaseTimer;
    int FlashedKeyID = -1;
    // Undo and redo of the typed expression; a history browse counts from where it opened.
    ExpressionUndo Undo;
    void Undo_Or_Redo(bool IsUndo);
    bool Is_UndoActive() const;
};
