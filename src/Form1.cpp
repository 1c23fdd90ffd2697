/*
 * Builds the calculator's main screen (header, display, scrolling strip of function keys, keypad)
 * and turns action ids into calls on the calculator engine. A tapped key arrives in
 * OnActionPerformed, which marks the undo state, lets Dispatch choose the handler by id, then
 * records the change and redraws. A typed character is looked up in a table and pressed on the
 * screen, so it takes the same path, while pasted text becomes a list of ids handed straight to
 * Dispatch. The history browser loads saved expressions into the same engine, so the user's own
 * expression is kept in a byte buffer while it is open. Tables near the top tie each id to its
 * image, operator codes and keyboard characters.
 */
#include "Form1.h"

#include "ExpressionHistory.h"
#include "Form_Graph_EquationList.h"

#include "SpeedUP_Functions.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

using namespace Osp::Base;
using namespace Osp::Base::Collection;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;
using Orvane::ButtonArray;
using Orvane::ClickSound;
using Orvane::ScrollButtonArray;

namespace
{

// The regions are stacked by hand: the display covers y 44 to 156, the strip 157 to 400 and the
// keypad 400 to 800. A change to one height has to be carried into the tops of those below it.
constexpr int HEADER_HEIGHT = 43;
// The width stays 0 here; CreateLED fills in the form's own.
const Rectangle LED_BOUNDS_WITHOUT_WIDTH(0, 44, 0, 112);
const Rectangle STRIP_BOUNDS(0, 157, 480, 243);
const Rectangle KEYPAD_BOUNDS(0, 400, 480, 400);
// Sized to fill the strip exactly: 480 / 96 is five buttons across and 243 / 81 is three down.
constexpr int STRIP_BUTTON_WIDTH = 96;
constexpr int STRIP_BUTTON_HEIGHT = 81;
// Two button widths, 2 * 96, for the short list of matrix keys.
constexpr int MATRIX_STRIP_WIDTH = 192;
// Four keys of 120 and five rows of 80 fill KEYPAD_BOUNDS with nothing left over.
constexpr int KEY_WIDTH = 120;
constexpr int KEY_HEIGHT = 80;

const char KEYPAD_IMAGES[] = "/Res/480x800/ButtonArray/";
const char DISABLED_KEY_IMAGE[] = "/Res/480x800/ButtonArray/DisabledButton.png";
const char SPECIAL_OPERATOR_IMAGES[] = "/Res/Images/SpecialOperators/";

// Sent by Close_ExpressionHistory to the form itself and answered in OnUserEventReceivedN.
constexpr RequestId REQUEST_DELETE_CLOSED_POPUP = 1;

using F = Form1;

// One keypad key: its action, button name and face.
struct Key
{
    int id;
    // Change_FrontFace_AccordingToCalculatorType finds the digit buttons by this name, so the
    // digits must keep "0" to "9".
    const char* name;
    // The base of two file names; KeyImage adds the folder in front and the state suffix behind.
    const char* image;
};

// The keypad in row order, four keys a row.
constexpr std::array<Key, 20> KEYPAD = {{
    {F::ID_CLEAR, "", "clear"},         {F::ID_MS, "", "MS"},
    {F::ID_MEMORY, "", "MemoryOption"}, {F::ID_EQUAL, "=", "="},
    {F::ID_DIGIT_7, "7", "7"},          {F::ID_DIGIT_8, "8", "8"},
    {F::ID_DIGIT_9, "9", "9"},          {F::ID_DIVISION, "/", "division"},
    {F::ID_DIGIT_4, "4", "4"},          {F::ID_DIGIT_5, "5", "5"},
    {F::ID_DIGIT_6, "6", "6"},          {F::ID_MULTIPLY, "*", "x"},
    {F::ID_DIGIT_1, "1", "1"},          {F::ID_DIGIT_2, "2", "2"},
    {F::ID_DIGIT_3, "3", "3"},          {F::ID_MINUS, "-", "-"},
    {F::ID_DIGIT_0, "0", "0"},          {F::ID_POINT, ".", "point"},
    {F::ID_SIGN, "+/-", "sign"},        {F::ID_PLUS, "+", "+"},
}};

// clang-format off
constexpr int SCIENTIFIC_SEQUENCE[] = {
    F::SPECIAL_OPERATORS_SQUARE, F::SPECIAL_OPERATORS_CUBE, F::SPECIAL_OPERATORS_POW,
    F::SPECIAL_OPERATORS_LOG_10, F::SPECIAL_OPERATORS_LOG_E, F::SPECIAL_OPERATORS_SQUARE_ROOT,
    F::SPECIAL_OPERATORS_CUBE_ROOT, F::SPECIAL_OPERATORS_Y_ROOT, F::SPECIAL_OPERATORS_10_POW,
    F::SPECIAL_OPERATORS_E_POW, F::SPECIAL_OPERATORS_MOD, F::SPECIAL_OPERATORS_FACTORIAL,
    F::SPECIAL_OPERATORS_PERCENTAGE, F::SPECIAL_OPERATORS_OPENING_BRACKET, F::SPECIAL_OPERATORS_CLOSING_BRACKET,
    F::SPECIAL_OPERATORS_PI, F::SPECIAL_OPERATORS_E_Constant, F::SPECIAL_OPERATORS_EXP,
    F::SPECIAL_OPERATORS_NPR, F::SPECIAL_OPERATORS_NCR, F::SPECIAL_OPERATORS_INV,
    F::SPECIAL_OPERATORS_HYP, F::SPECIAL_OPERATORS_SIN, F::SPECIAL_OPERATORS_COS,
    F::SPECIAL_OPERATORS_TAN, F::SPECIAL_OPERATORS_Angle_Conversion, F::SPECIAL_OPERATORS_RECIPROCAL,
};
// The scientific keys without percentage, nPr, nCr and angle conversion, in an order of their own.
// Buttons are added to the strip in the order listed.
constexpr int GRAPH_SEQUENCE[] = {
    F::SPECIAL_OPERATORS_SQUARE, F::SPECIAL_OPERATORS_CUBE, F::SPECIAL_OPERATORS_POW,
    F::SPECIAL_OPERATORS_LOG_10, F::SPECIAL_OPERATORS_LOG_E, F::SPECIAL_OPERATORS_SQUARE_ROOT,
    F::SPECIAL_OPERATORS_CUBE_ROOT, F::SPECIAL_OPERATORS_Y_ROOT, F::SPECIAL_OPERATORS_10_POW,
    F::SPECIAL_OPERATORS_E_POW, F::SPECIAL_OPERATORS_INV, F::SPECIAL_OPERATORS_HYP,
    F::SPECIAL_OPERATORS_SIN, F::SPECIAL_OPERATORS_COS, F::SPECIAL_OPERATORS_TAN,
    F::SPECIAL_OPERATORS_MOD, F::SPECIAL_OPERATORS_FACTORIAL, F::SPECIAL_OPERATORS_OPENING_BRACKET,
    F::SPECIAL_OPERATORS_CLOSING_BRACKET, F::SPECIAL_OPERATORS_PI, F::SPECIAL_OPERATORS_E_Constant,
    F::SPECIAL_OPERATORS_EXP, F::SPECIAL_OPERATORS_RECIPROCAL,
};
// The digits A to F have to stay last: in bases other than 16 only the leading
// BOOLEAN_OTHER_BASE_COUNT entries are added to the strip.
constexpr int BOOLEAN_HEX_SEQUENCE[] = {
    F::SPECIAL_OPERATORS_B36, F::SPECIAL_OPERATORS_AND, F::SPECIAL_OPERATORS_OR,
    F::SPECIAL_OPERATORS_XOR, F::SPECIAL_OPERATORS_NOR, F::SPECIAL_OPERATORS_NAND,
    F::SPECIAL_OPERATORS_NOT, F::SPECIAL_OPERATORS_OPENING_BRACKET, F::SPECIAL_OPERATORS_CLOSING_BRACKET,
    F::SPECIAL_OPERATORS_A, F::SPECIAL_OPERATORS_B, F::SPECIAL_OPERATORS_C,
    F::SPECIAL_OPERATORS_D, F::SPECIAL_OPERATORS_E, F::SPECIAL_OPERATORS_F,
};
// Counts the entries of BOOLEAN_HEX_SEQUENCE before the digit A. It must change together with that
// list when an operator is added or removed.
constexpr int BOOLEAN_OTHER_BASE_COUNT = 9;
// There is a HYP key but no INV key here, so taps reach just the plain and hyperbolic forms of
// sin, cos and tan.
constexpr int COMPLEX_SEQUENCE[] = {
    F::SPECIAL_OPERATORS_SQUARE, F::SPECIAL_OPERATORS_CUBE, F::SPECIAL_OPERATORS_POW,
    F::SPECIAL_OPERATORS_LOG_10, F::SPECIAL_OPERATORS_LOG_E, F::SPECIAL_OPERATORS_SQUARE_ROOT,
    F::SPECIAL_OPERATORS_CUBE_ROOT, F::SPECIAL_OPERATORS_Y_ROOT, F::SPECIAL_OPERATORS_E_POW,
    F::SPECIAL_OPERATORS_EXP, F::SPECIAL_OPERATORS_OPENING_BRACKET, F::SPECIAL_OPERATORS_CLOSING_BRACKET,
    F::SPECIAL_OPERATORS_PI, F::SPECIAL_OPERATORS_E_Constant, F::SPECIAL_OPERATORS_Complex_ABS,
    F::SPECIAL_OPERATORS_HYP, F::SPECIAL_OPERATORS_SIN, F::SPECIAL_OPERATORS_COS,
    F::SPECIAL_OPERATORS_TAN, F::SPECIAL_OPERATORS_Complex_ARG, F::SPECIAL_OPERATORS_Complex_NORM,
    F::SPECIAL_OPERATORS_Complex_CONJ,
};
constexpr int MATRIX_SEQUENCE[] = {
    F::SPECIAL_OPERATORS_Matrix_Adjoint, F::SPECIAL_OPERATORS_Matrix_Transpose, F::SPECIAL_OPERATORS_Matrix_Determinant,
    F::SPECIAL_OPERATORS_Matrix_Trace, F::SPECIAL_OPERATORS_Matrix_Rank, F::SPECIAL_OPERATORS_Matrix_Inverse,
    F::SPECIAL_OPERATORS_Matrix_Decomposition_LU, F::SPECIAL_OPERATORS_Matrix_Decomposition_Cholesky, F::SPECIAL_OPERATORS_Matrix_Decomposition_QR,
    F::SPECIAL_OPERATORS_Matrix_Decomposition_SVD, F::SPECIAL_OPERATORS_Matrix_Decomposition_EIG,
};
// clang-format on

// The operator codes of one trigonometric key: unary and prefix forms for each toggle state.
struct Trigonometric
{
    int id;
    // Used while current_DAL is DAL_OFF; the codes in uono are used otherwise. Prefix makes the
    // choice, so both arrays need the same column order.
    int uo[4];
    int uono[4];
};

// Columns: neither toggle, HYP only, INV only, INV and HYP.
constexpr Trigonometric TRIGONOMETRIC[] = {
    {F::SPECIAL_OPERATORS_SIN,
     {Calc::UO_SIN, Calc::UO_SINH, Calc::UO_ASIN, Calc::UO_ASINH},
     {Calc::UONO_SIN, Calc::UONO_SINH, Calc::UONO_ASIN, Calc::UONO_ASINH}},
    {F::SPECIAL_OPERATORS_COS,
     {Calc::UO_COS, Calc::UO_COSH, Calc::UO_ACOS, Calc::UO_ACOSH},
     {Calc::UONO_COS, Calc::UONO_COSH, Calc::UONO_ACOS, Calc::UONO_ACOSH}},
    {F::SPECIAL_OPERATORS_TAN,
     {Calc::UO_TAN, Calc::UO_TANH, Calc::UO_ATAN, Calc::UO_ATANH},
     {Calc::UONO_TAN, Calc::UONO_TANH, Calc::UONO_ATAN, Calc::UONO_ATANH}},
};

// A postfix or prefix function key: its unary code and its DAL-on code.
struct FunctionKey
{
    int id;
    // Picks Postfix or Prefix in Dispatch_SpecialOperator, and so also the family dalCode must
    // come from: NOUO_ codes when true, UONO_ codes when false. A row that mixed them would be put
    // to the wrong acceptance check.
    bool postfix;
    int uo;
    int dalCode;
};

// Searched before the switch in Dispatch_SpecialOperator, so a case written there for an id in
// this table would not be reached.
constexpr FunctionKey FUNCTION_KEYS[] = {
    {F::SPECIAL_OPERATORS_SQUARE, true, Calc::UO_SQUERE, Calc::NOUO_SQUERE},
    {F::SPECIAL_OPERATORS_CUBE, true, Calc::UO_CUBE, Calc::NOUO_CUBE},
    {F::SPECIAL_OPERATORS_SQUARE_ROOT, false, Calc::UO_SQUERE_ROOT, Calc::UONO_SQUERE_ROOT},
    {F::SPECIAL_OPERATORS_CUBE_ROOT, false, Calc::UO_CUBE_ROOT, Calc::UONO_CUBE_ROOT},
    {F::SPECIAL_OPERATORS_LOG_10, false, Calc::UO_LOG_10, Calc::UONO_LOG_10},
    {F::SPECIAL_OPERATORS_LOG_E, false, Calc::UO_LOG_E, Calc::UONO_LOG_E},
    {F::SPECIAL_OPERATORS_10_POW, false, Calc::UO_10POW, Calc::UONO_10POW},
    {F::SPECIAL_OPERATORS_E_POW, false, Calc::UO_ePOW, Calc::UONO_ePOW},
    {F::SPECIAL_OPERATORS_RECIPROCAL, false, Calc::UO_RECIPROCAL, Calc::UONO_RECIPROCAL},
    {F::SPECIAL_OPERATORS_FACTORIAL, true, Calc::UO_FACTORIAL, Calc::NOUO_FACTORIAL},
    {F::SPECIAL_OPERATORS_PERCENTAGE, true, Calc::UO_PERCENTAGE, Calc::NOUO_PERCENTAGE},
    {F::SPECIAL_OPERATORS_NOT, true, Calc::UO_Boolean_NOT, Calc::NOUO_BooleanNOT},
};

// A key that adds one binary operator.
struct BinaryKey
{
    int id;
    int bo;
};

// Holds keypad and strip keys alike, because Dispatch searches it before it sorts ids by group. A
// new binary operator needs a row here and no case elsewhere.
constexpr BinaryKey BINARY_KEYS[] = {
    {F::ID_PLUS, Calc::BO_PLUS},
    {F::ID_MINUS, Calc::BO_MINUS},
    {F::ID_MULTIPLY, Calc::BO_MULTIPLY},
    {F::ID_DIVISION, Calc::BO_DIVISION},
    {F::SPECIAL_OPERATORS_POW, Calc::BO_POW},
    {F::SPECIAL_OPERATORS_Y_ROOT, Calc::BO_ROOT},
    {F::SPECIAL_OPERATORS_MOD, Calc::BO_MOD},
    {F::SPECIAL_OPERATORS_NPR, Calc::BO_nPr},
    {F::SPECIAL_OPERATORS_NCR, Calc::BO_nCr},
    {F::SPECIAL_OPERATORS_AND, Calc::BO_Boolean_AND},
    {F::SPECIAL_OPERATORS_XOR, Calc::BO_Boolean_XOR},
    {F::SPECIAL_OPERATORS_NOR, Calc::BO_Boolean_NOR},
    {F::SPECIAL_OPERATORS_NAND, Calc::BO_Boolean_NAND},
    {F::SPECIAL_OPERATORS_OR, Calc::BO_Boolean_OR},
};

// A desktop keyboard character and the on-screen key it presses (with INV on for an inverse). A
// character may name several keys: the first one the calculator shows is pressed.
struct KeyboardKey
{
    char character;
    int id;
    // Followed when a key is typed; the lookup for pasted text returns the id alone and ignores
    // it.
    bool inverse = false;
};

// How long a keyboard character shows its on-screen key pressed.
constexpr int KEYBOARD_PRESS_MILLISECONDS = 90;

// The order of rows decides between keys that share a character. 'C' names the inverse cosine
// first and the hex digit C later: with a cosine key on the strip it types the inverse cosine, and
// on the boolean strip, which has none, the search goes on to the digit. The calculator rows must
// therefore stay ahead of the boolean ones. Pasted text takes the first row whatever is shown.
constexpr KeyboardKey KEYBOARD_KEYS[] = {
    {'0', F::ID_DIGIT_0},
    {'1', F::ID_DIGIT_1},
    {'2', F::ID_DIGIT_2},
    {'3', F::ID_DIGIT_3},
    {'4', F::ID_DIGIT_4},
    {'5', F::ID_DIGIT_5},
    {'6', F::ID_DIGIT_6},
    {'7', F::ID_DIGIT_7},
    {'8', F::ID_DIGIT_8},
    {'9', F::ID_DIGIT_9},
    {'.', F::ID_POINT},
    {'+', F::ID_PLUS},
    {'-', F::ID_MINUS},
    {'*', F::ID_MULTIPLY},
    {'/', F::ID_DIVISION},
    {',', F::ID_POINT},
    {'=', F::ID_EQUAL},
    {'\r', F::ID_EQUAL},
    {'\n', F::ID_EQUAL},
    {'\b', F::ID_CLEAR},
    {'(', F::SPECIAL_OPERATORS_OPENING_BRACKET},
    {')', F::SPECIAL_OPERATORS_CLOSING_BRACKET},
    {'^', F::SPECIAL_OPERATORS_POW},
    {'!', F::SPECIAL_OPERATORS_FACTORIAL},
    {'%', F::SPECIAL_OPERATORS_PERCENTAGE},
    {'p', F::SPECIAL_OPERATORS_PI},
    // the function strip
    {'s', F::SPECIAL_OPERATORS_SIN},
    {'c', F::SPECIAL_OPERATORS_COS},
    {'t', F::SPECIAL_OPERATORS_TAN},
    {'S', F::SPECIAL_OPERATORS_SIN, true},
    {'C', F::SPECIAL_OPERATORS_COS, true},
    {'T', F::SPECIAL_OPERATORS_TAN, true},
    {'i', F::SPECIAL_OPERATORS_INV},
    {'h', F::SPECIAL_OPERATORS_HYP},
    {'n', F::SPECIAL_OPERATORS_LOG_E},
    {'N', F::SPECIAL_OPERATORS_E_POW},
    {'l', F::SPECIAL_OPERATORS_LOG_10},
    {'L', F::SPECIAL_OPERATORS_10_POW},
    {'q', F::SPECIAL_OPERATORS_SQUARE},
    {'Q', F::SPECIAL_OPERATORS_SQUARE_ROOT},
    {'k', F::SPECIAL_OPERATORS_CUBE},
    {'K', F::SPECIAL_OPERATORS_CUBE_ROOT},
    {'y', F::SPECIAL_OPERATORS_Y_ROOT},
    {'r', F::SPECIAL_OPERATORS_RECIPROCAL},
    {'m', F::SPECIAL_OPERATORS_MOD},
    {'e', F::SPECIAL_OPERATORS_E_Constant},
    {'E', F::SPECIAL_OPERATORS_EXP},
    {'a', F::SPECIAL_OPERATORS_Angle_Conversion},
    {'x', F::ID_MS},
    // the boolean calculator
    {'&', F::SPECIAL_OPERATORS_AND},
    {'|', F::SPECIAL_OPERATORS_OR},
    {'~', F::SPECIAL_OPERATORS_NOT},
    {'A', F::SPECIAL_OPERATORS_A},
    {'B', F::SPECIAL_OPERATORS_B},
    {'C', F::SPECIAL_OPERATORS_C},
    {'D', F::SPECIAL_OPERATORS_D},
    {'E', F::SPECIAL_OPERATORS_E},
    {'F', F::SPECIAL_OPERATORS_F},
    {'a', F::SPECIAL_OPERATORS_A},
    {'b', F::SPECIAL_OPERATORS_B},
    {'c', F::SPECIAL_OPERATORS_C},
    {'d', F::SPECIAL_OPERATORS_D},
    {'e', F::SPECIAL_OPERATORS_E},
    {'f', F::SPECIAL_OPERATORS_F},
};

// KeyImage("7", "_normal.png") gives "/Res/480x800/ButtonArray/7_normal.png".
String KeyImage(const char* name, const char* state)
{
    return String(KEYPAD_IMAGES) + String(name) + String(state);
}

// The file is named after the id's number: an id of 12 would give "12.png", or "12_Focused.png"
// when focused. Renumbering the SPECIAL_OPERATORS_ ids therefore means renaming the images.
String SpecialOperatorImage(int id, bool focused)
{
    String path(SPECIAL_OPERATOR_IMAGES);
    path.Append(id);
    if (focused)
        path.Append(String("_Focused"));
    path.Append(String(".png"));
    return path;
}

// These two keys stay on after a tap, so their focused image tells that they are on rather than
// that they are being touched.
bool IsModifierKey(int id)
{
    return id == Form1::SPECIAL_OPERATORS_INV || id == Form1::SPECIAL_OPERATORS_HYP;
}

} // namespace

Form1::Form1()
    : r(E_SUCCESS), pHeader(nullptr), pBA(nullptr), Inverse_Selected(false), hyper_Selected(false),
      SBA_1(nullptr), pCalculator(nullptr), pCalculatorLED(nullptr), pForm_Graph_EquationList(nullptr),
      pClickSound(nullptr), pPopup_ExpressionHistory(nullptr), pByteBuffer_OF_CalcData(nullptr),
      currentIndex(0), arExpressionFileName(nullptr), pHost(nullptr), pPopup_Closed(nullptr)
{
}

// Repeats the deletes of OnTerminating for a form that is destroyed without it. When both run, the
// pointers are already null here and the deletes do nothing. The header, display, strip and keypad
// are not deleted, because controls added to a form belong to it.
Form1::~Form1()
{
    delete pPopup_Closed;
    delete pPopup_ExpressionHistory;
    delete pByteBuffer_OF_CalcData;
    Delete_FileNames();
    delete pClickSound;
}

// Neither pointer is owned by the form, so both objects must outlive it. The host may be null, as
// each use of it is checked. The calculator has to be in place before OnInitializing runs, since
// CreateLED hands it to the display.
bool Form1::Initialize(Calc* pCalc, iCalculatorHost* pApplication)
{
    pHost = pApplication;
    r = Construct(String("IDF_FORM1"));
    pCalculator = pCalc;
    return !IsFailed(r);
}

CalculatorLED* Form1::Get_CalculatorLED_Instance()
{
    return pCalculatorLED;
}

result Form1::OnInitializing()
{
    AddCharacterEventListener(*this);
    AddEditCommandListener(*this);
    // This timer ends the pressed look of a key typed on the keyboard, through OnTimerExpired.
    KeyReleaseTimer.Construct(*this);
    // Made before the strip and the keypad because both are handed this pointer below.
    pClickSound = new ClickSound;
    pClickSound->CreateSoundWhenFirstPlayed();

    pHeader = new iHeader;
    // A header that cannot be created is logged and start-up goes on, since the keys work without
    // it.
    if (result created = pHeader->Create(HEADER_HEIGHT, String("Tallix - Scientific")); IsFailed(created))
        AppLog("Error........ creating the header bar: %s", GetErrorMessage(created));
    AddControl(*pHeader);

    SBA_1 = new ScrollButtonArray;
    SBA_1->Create(STRIP_BOUNDS, this);
    AddControl(*SBA_1);
    SBA_1->Set_ClickSound(pClickSound);
    SBA_1->Set_Gap(0, 0);
    SBA_1->Set_DefaultButtonSize(STRIP_BUTTON_WIDTH, STRIP_BUTTON_HEIGHT);

    CreateLED();
    CreateButtons();
    return E_SUCCESS;
}

void Form1::CreateLED()
{
    pCalculatorLED = new CalculatorLED(pCalculator, false, true);
    Rectangle bounds = LED_BOUNDS_WITHOUT_WIDTH;
    bounds.width = GetWidth();
    pCalculatorLED->Construct(bounds);
    AddControl(*pCalculatorLED);
    // A double press on the display arrives in OnActionPerformed like a key, with an id that leads
    // to Show_ExpressionMenu.
    pCalculatorLED->EnableDoublePressedEvent(this, ID_DISPLAY_DOUBLE_PRESS);
}

void Form1::CreateButtons()
{
    pBA = new ButtonArray;
    pBA->Create(KEYPAD_BOUNDS, this);
    AddControl(*pBA);
    pBA->Set_ClickSound(pClickSound);
    for (size_t i = 0; i < KEYPAD.size(); ++i)
    {
        const Key& key = KEYPAD[i];
        // The remainder by 4 is the column and the quotient the row: entry 6, the digit 9, is in
        // column 2 of row 1, at (240, 80). The position is relative to the keypad, not to the
        // form.
        Rectangle bounds(static_cast<int>(i % 4) * KEY_WIDTH, static_cast<int>(i / 4) * KEY_HEIGHT, KEY_WIDTH,
                         KEY_HEIGHT);
        // Just the clear key has a second action: held down, it sends ID_ALL_CLEAR. The -1 stands
        // for no long-press action.
        bool longPress = key.id == ID_CLEAR;
        pBA->Add_Button(bounds, key.id, String(), String(key.name), longPress, longPress ? ID_ALL_CLEAR : -1);
    }
    // One bitmap serves every key and is freed when this function returns, so the code relies on
    // Set_Bitmap not holding on to the pointer. Without a host or a loader it stays null and the
    // keys are given no disabled face.
    std::unique_ptr<Bitmap> disabled;
    if (Orvane::SpeedUP_Functions* loader = pHost ? pHost->Get_BitmapLoader() : nullptr)
        disabled.reset(loader->Get_BitmapN(String(DISABLED_KEY_IMAGE)));
    for (const Key& key : KEYPAD)
        pBA->Set_Bitmap(key.id, KeyImage(key.image, "_normal.png"), KeyImage(key.image, "_pressed.png"),
                        disabled.get());
}

// Empties the strip and fills it for the current calculator type, and for the boolean calculator
// also by number base, so it has to run again after either one changes. The result is that of
// resizing the strip; problems with single buttons are not reported.
result Form1::CreateSpecialOperators()
{
    // The new INV and HYP buttons start with their unselected images, so the flags must start off
    // too, or the first tap on either would turn off something that looks off already.
    Inverse_Selected = false;
    hyper_Selected = false;
    // The scientific keys serve as the default for any type without a case below.
    const int* sequence = SCIENTIFIC_SEQUENCE;
    int count = static_cast<int>(std::size(SCIENTIFIC_SEQUENCE));
    switch (pCalculator->current_CalculatorType)
    {
    case Calc::CalculatorType_GraphCalculator:
        sequence = GRAPH_SEQUENCE;
        count = static_cast<int>(std::size(GRAPH_SEQUENCE));
        break;
    case Calc::CalculatorType_BooleanCalculator:
        sequence = BOOLEAN_HEX_SEQUENCE;
        count = pCalculator->CurrentBase == Calc::BASE_HEX ? static_cast<int>(std::size(BOOLEAN_HEX_SEQUENCE))
                                                           : BOOLEAN_OTHER_BASE_COUNT;
        break;
    case Calc::CalculatorType_ComplexNumberCalculator:
        sequence = COMPLEX_SEQUENCE;
        count = static_cast<int>(std::size(COMPLEX_SEQUENCE));
        break;
    case Calc::CalculatorType_MatrixCalculator:
        sequence = MATRIX_SEQUENCE;
        count = static_cast<int>(std::size(MATRIX_SEQUENCE));
        break;
    default:
        break;
    }
    bool matrix = pCalculator->current_CalculatorType == Calc::CalculatorType_MatrixCalculator;
    r = SBA_1->SetSize(matrix ? MATRIX_STRIP_WIDTH : STRIP_BOUNDS.width, STRIP_BOUNDS.height);
    // This removes the old buttons, so a Button pointer taken before the call must not be used
    // after it. Press_OnScreenKey looks its button up a second time for this reason.
    SBA_1->RemoveAllControls();
    for (int i = 0; i < count; ++i)
    {
        int id = sequence[i];
        SBA_1->Add_Button(id, String(), String());
        // INV and HYP get the plain image for the pressed state as well. Toggle_Modifier later
        // swaps both images together, so the face follows the toggle and not the finger.
        bool focusedWhenPressed = !IsModifierKey(id);
        SBA_1->Set_Bitmap(id, SpecialOperatorImage(id, false), SpecialOperatorImage(id, focusedWhenPressed),
                          nullptr, false);
    }
    SBA_1->Set_BlankFace(String(SPECIAL_OPERATOR_IMAGES) + String("Blank.png"));
    return r;
}

void Form1::Change_FrontFace_AccordingToCalculatorType()
{
    // Kept states belong to the calculator shown before; clearing them stops undo from bringing
    // back an expression of another type.
    Undo.Clear();
    int type = pCalculator->current_CalculatorType;
    // Digits and the point are enabled again if anything had disabled them. For the boolean
    // calculator they are left as they stand.
    if (type != Calc::CalculatorType_BooleanCalculator)
    {
        for (int digit = 0; digit <= 9; ++digit)
        {
            String name;
            name.Append(digit);
            Button* button = pBA->Get_Button(name);
            if (!button)
            {
                AppLog("Error::: no digit button %d", digit);
                continue;
            }
            button->SetEnabled(true);
            button->RequestRedraw();
        }
        if (Button* point = pBA->Get_Button(ID_POINT))
        {
            point->SetEnabled(true);
            point->RequestRedraw();
        }
    }
    if (type == Calc::CalculatorType_ScientificCalculator)
    {
        pHeader->Set_Text(String("Tallix - Scientific"));
        // The face follows what Do_MS_Key will do: with late execution the key stores at once,
        // otherwise it opens a menu of what to store.
        Set_KeyImage(ID_MS,
                     pCalculator->current_ExecutionType == Calc::EXECUTION_TYPE_LATE ? "MS" : "MSOption");
        Set_KeyImage(ID_EQUAL,
                     pCalculator->current_CalculatorMode == Calc::CALCULATOR_MODE_RPN ? "Enter" : "=");
        Set_KeyImage(ID_MEMORY, "MemoryOption");
    }
    else if (type == Calc::CalculatorType_GraphCalculator)
    {
        pHeader->Set_Text(String("Tallix - Graph"));
        // In the graph calculator these three keys change their job: the first types the variable
        // x, the second adds the equation to the list and the third shows the list. The ids stay
        // the same, so Do_MS_Key, Do_Memory_Key and Do_Equal must test the calculator type
        // themselves.
        Set_KeyImage(ID_MS, "varX");
        Set_KeyImage(ID_MEMORY, "SaveEquation");
        Set_KeyImage(ID_EQUAL, "ShowEquList");
    }
    // The = key waits while the equation list has an equation out for editing.
    bool editing = type == Calc::CalculatorType_GraphCalculator && pForm_Graph_EquationList &&
                   pForm_Graph_EquationList->EditEquation;
    if (Button* equal = pBA->Get_Button(ID_EQUAL))
        equal->SetEnabled(!editing);
    // The redraw comes last so that one pass shows both the new faces and the enabled state set
    // just above.
    for (int id : {ID_MS, ID_MEMORY, ID_EQUAL})
        if (Button* button = pBA->Get_Button(id))
            button->RequestRedraw();
}

void Form1::Set_KeyImage(int ActionID, const char* ImageName)
{
    pBA->Set_Bitmap(ActionID, KeyImage(ImageName, "_normal.png"), KeyImage(ImageName, "_pressed.png"),
                    nullptr);
}

result Form1::OnTerminating()
{
    // The volume has to be read before the sound object is deleted below.
    if (pHost && pClickSound)
        pHost->Keep_ClickSoundVolume(pClickSound->Get_Volume());
    delete pClickSound;
    pClickSound = nullptr;
    // Both button arrays hold the pointer just deleted, so it is taken from them in case a button
    // is pressed before they are gone.
    if (pBA)
        pBA->Set_ClickSound(nullptr);
    if (SBA_1)
        SBA_1->Set_ClickSound(nullptr);
    delete pPopup_ExpressionHistory;
    // This and the other pointers are set to null because the destructor deletes them again.
    pPopup_ExpressionHistory = nullptr;
    delete pPopup_Closed;
    pPopup_Closed = nullptr;
    delete pByteBuffer_OF_CalcData;
    pByteBuffer_OF_CalcData = nullptr;
    Delete_FileNames();
    return E_SUCCESS;
}

void Form1::OnUserEventReceivedN(RequestId requestId, IList* pArgs)
{
    if (requestId == REQUEST_DELETE_CLOSED_POPUP)
    {
        // Deletes the closed browser here, once the button handler that closed it has returned.
        delete pPopup_Closed;
        pPopup_Closed = nullptr;
    }
    // The receiver owns the list, so its elements and the list itself are freed here for every
    // request, known or not.
    if (pArgs)
    {
        pArgs->RemoveAll(true);
        delete pArgs;
    }
}

// ---- key dispatch -------------------------------------------------------------------------------

void Form1::OnActionPerformed(const Control&, int actionId)
{
    // An action can come in before OnInitializing has made the display; it is dropped.
    if (!pCalculator || !pCalculatorLED)
        return;
    // Read before Dispatch because the key may open or close the browser. Comparing before and
    // after gives four cases: closed throughout records the change, closed then open holds the
    // starting state, open then closed records from that held state, and open throughout records
    // nothing.
    bool browsing = pPopup_ExpressionHistory != nullptr;
    if (!browsing)
        Undo.Begin(*pCalculator);
    bool drawn = Dispatch(actionId);
    // A browse of the history is one change, from the state it opened on to the one it closed on.
    if (!browsing && pPopup_ExpressionHistory)
        Undo.Hold();
    // Tested after Dispatch, so a key that starts expression editing records nothing, and one that
    // ends it does.
    if (Is_UndoActive() && !pPopup_ExpressionHistory)
    {
        if (browsing)
            Undo.RecordFromHeld(*pCalculator);
        else
            Undo.Record(*pCalculator);
    }
    // False means the key left nothing to show, for example a history step past the end, so the
    // session is not kept either.
    if (!drawn)
        return;
    pCalculatorLED->Draw_Middle_Region(false);
    pCalculatorLED->Draw_Lower_Region(true);
    // A browsed expression is not the session's own until the browser closes.
    if (pHost && !pPopup_ExpressionHistory)
        pHost->Keep_Session();
}

bool Form1::Is_UndoActive() const
{
    // Undo rests while an expression is being edited; that state is left by saving or cancelling
    // instead.
    return pCalculator && !pCalculator->Get_EditExpression_Status();
}

void Form1::Undo_Or_Redo(bool IsUndo)
{
    // While the browser is open the engine holds a browsed expression, and an undo step would
    // replace it under the browser.
    if (!Is_UndoActive() || pPopup_ExpressionHistory)
        return;
    // Nothing is redrawn or kept when there is no step to take.
    if (!(IsUndo ? Undo.Undo(*pCalculator) : Undo.Redo(*pCalculator)))
        return;
    pCalculatorLED->Draw_All_Regions(true);
    if (pHost)
        pHost->Keep_Session();
}

// Tries the groups in turn: digits by range, binary operators by table, single keypad keys, then
// the memory and history ranges, with the rest going to the strip's handler. Returns whether the
// display should be redrawn. Paste_Text calls it directly, so undo and drawing must stay outside
// it.
bool Form1::Dispatch(int actionId)
{
    // Relies on the ten digit ids being consecutive: ID_DIGIT_7 minus ID_DIGIT_0 is 7, which
    // becomes the text "7".
    if (actionId >= ID_DIGIT_0 && actionId <= ID_DIGIT_9)
    {
        String digit;
        digit.Append(actionId - ID_DIGIT_0);
        Operand(digit, Calc::NUMBER_SPECIAL_NOTHING, Calc::Constant_NO_CONSTANT);
        return true;
    }
    for (const BinaryKey& key : BINARY_KEYS)
        if (key.id == actionId)
        {
            Binary(key.bo);
            return true;
        }
    switch (actionId)
    {
    case ID_EQUAL:
        Do_Equal();
        return true;
    case ID_MS:
        Do_MS_Key();
        return true;
    case ID_CLEAR:
        pCalculator->ClearCalculator(false, Error);
        return true;
    case ID_ALL_CLEAR:
        pCalculator->ClearCalculator(true, Error);
        return true;
    case ID_MEMORY:
        Do_Memory_Key();
        return true;
    case ID_POINT:
        Operand(String("."), Calc::NUMBER_SPECIAL_POINT, Calc::Constant_NO_CONSTANT);
        return true;
    case ID_SIGN:
        Operand(String("-"), Calc::NUMBER_SPECIAL_SIGN, Calc::Constant_NO_CONSTANT);
        return true;
    default:
        break;
    }
    // Depends on the ids from ID_STORE_OPERAND to ID_MEMORY_M_MINUS being consecutive. An id added
    // inside that range without a case in Dispatch_Memory would act as M-.
    if (actionId >= ID_STORE_OPERAND && actionId <= ID_MEMORY_M_MINUS)
        return Dispatch_Memory(actionId);
    // Two ranges of ids share one handler, whose default case is the browser's OK. An id added
    // inside either range needs its own case there, or it would close the browser.
    if ((actionId >= ID_DISPLAY_DOUBLE_PRESS && actionId <= ID_HISTORY_OK) ||
        (actionId >= ID_EDIT_EXPRESSION && actionId <= ID_CANCEL_EXPRESSION))
        return Dispatch_History(actionId);
    return Dispatch_SpecialOperator(actionId);
}

bool Form1::Dispatch_Memory(int actionId)
{
    switch (actionId)
    {
    case ID_STORE_OPERAND:
        pCalculator->Do_MS(true);
        break;
    case ID_STORE_RESULT:
    case ID_MEMORY_MS:
        pCalculator->Do_MS(false);
        break;
    case ID_MEMORY_MR:
        pCalculator->Do_MR();
        // Recalling changes the expression as well as the memory, so the whole display is drawn.
        // The other memory keys redraw the upper region alone.
        pCalculatorLED->Draw_All_Regions(true);
        return true;
    case ID_MEMORY_MC:
        pCalculator->Do_MC();
        break;
    case ID_MEMORY_M_PLUS:
        pCalculator->Do_M_Plus();
        break;
    default:
        pCalculator->Do_M_Minus();
        break;
    }
    pCalculatorLED->Draw_Upper_Region(true);
    return true;
}

bool Form1::Dispatch_SpecialOperator(int actionId)
{
    for (const FunctionKey& key : FUNCTION_KEYS)
        if (key.id == actionId)
        {
            if (key.postfix)
                Postfix(key.uo, key.dalCode);
            else
                Prefix(key.uo, key.dalCode);
            return true;
        }
    switch (actionId)
    {
    case SPECIAL_OPERATORS_EXP:
        Operand(String("E"), Calc::NUMBER_SPECIAL_EXP, Calc::Constant_NO_CONSTANT);
        break;
    case SPECIAL_OPERATORS_PI:
        // A constant is passed by its code, with no text.
        Operand(String(), Calc::NUMBER_SPECIAL_NOTHING, Calc::Constant_PI);
        break;
    case SPECIAL_OPERATORS_E_Constant:
        Operand(String(), Calc::NUMBER_SPECIAL_NOTHING, Calc::Constant_e);
        break;
    case SPECIAL_OPERATORS_OPENING_BRACKET:
        // Each element is first offered to the engine and added only when accepted, so a key that
        // does not fit leaves the expression as it was. The index asks about the place where input
        // now goes on.
        if (pCalculator->Is_ElementType_OpeningBracket_Accepted(Calc::CURRENT_WORKING_INDEX, Error))
            pCalculator->Add_ElementType_Bracket_intoCDH(true, Error);
        break;
    case SPECIAL_OPERATORS_CLOSING_BRACKET:
        if (pCalculator->Is_ElementType_ClosingBracket_Accepted(Calc::CURRENT_WORKING_INDEX, Error))
            pCalculator->Add_ElementType_Bracket_intoCDH(false, Error);
        break;
    case SPECIAL_OPERATORS_INV:
    case SPECIAL_OPERATORS_HYP:
        Toggle_Modifier(actionId);
        break;
    case SPECIAL_OPERATORS_SIN:
    case SPECIAL_OPERATORS_COS:
    case SPECIAL_OPERATORS_TAN:
        Do_Trigonometric(actionId);
        break;
    case SPECIAL_OPERATORS_Angle_Conversion:
        Do_AngleConversion();
        break;
    default:
        // Needs the ids for A to F to be consecutive. An id matching nothing at all ends here
        // without effect.
        if (actionId >= SPECIAL_OPERATORS_A && actionId <= SPECIAL_OPERATORS_F)
        {
            String digit;
            // The cast picks the character form of Append. Without it the sum is an int, and the
            // digit D would be written as 68, which is 65 + 3.
            digit.Append(static_cast<mchar>(u'A' + (actionId - SPECIAL_OPERATORS_A)));
            Operand(digit, Calc::NUMBER_SPECIAL_NOTHING, Calc::Constant_NO_CONSTANT);
        }
        break;
    }
    return true;
}

// Digits, the point, the sign, the exponent key and constants all come through here. Special tells
// the acceptance check which of these it is, because a second point, say, has to be judged
// differently from a digit.
void Form1::Operand(const String& Text, int Special, int C)
{
    if (pCalculator->Is_ElementType_Operand_Accepted(Calc::CURRENT_WORKING_INDEX, Calc::OperandType_NUMBER,
                                                     Special, Error))
        pCalculator->Add_OperandType_Decimal_intoCDH(Text, false, C, Error);
}

void Form1::Binary(int BO)
{
    if (pCalculator->Is_ElementType_BinaryOperator_Accepted(Calc::CURRENT_WORKING_INDEX, BO, Error))
        pCalculator->Add_ElementType_BinaryOperator_intoCDH(BO, Error);
}

// With DAL off the function is added as a unary operator. Otherwise it goes in as an element of
// its own, with a different code, check and add call. Prefix does the same with the UONO_ codes.
void Form1::Postfix(int UO, int nouo)
{
    if (pCalculator->current_DAL == Calc::DAL_OFF)
        Unary(UO);
    else if (pCalculator->Is_ElementType_NOUO_Accepted(Calc::CURRENT_WORKING_INDEX, nouo, Error))
        pCalculator->Add_ElementType_NOUOOperator_intoCDH(nouo, Error);
}

void Form1::Prefix(int UO, int uono)
{
    if (pCalculator->current_DAL == Calc::DAL_OFF)
        Unary(UO);
    else if (pCalculator->Is_ElementType_UONO_Accepted(Calc::CURRENT_WORKING_INDEX, uono, Error))
        pCalculator->Add_ElementType_UONOOperator_intoCDH(uono, Error);
}

void Form1::Unary(int UO)
{
    if (pCalculator->Is_ElementType_UnaryOperator_Accepted(Calc::CURRENT_WORKING_INDEX, UO, Error))
        pCalculator->Add_ElementType_UnaryOperator_intoCDH(UO, Error);
}

void Form1::Message(const String& Text, unsigned long Milliseconds)
{
    M.ShowMessageBox(String(), Text, MSGBOX_STYLE_NONE, true, Milliseconds);
}

bool Form1::IsCalculatorType(int Type) const
{
    return pCalculator->current_CalculatorType == Type;
}

void Form1::Do_Equal()
{
    if (pCalculator->current_CalculatorMode == Calc::CALCULATOR_MODE_RPN)
        return;
    if (IsCalculatorType(Calc::CalculatorType_GraphCalculator))
    {
        Show_EquationList();
        return;
    }
    // While an expression is being edited, the key first tries to save the edit. A failed save
    // shows the message and stops; a successful one falls through to the next test, so one press
    // both saves and calculates. Outside editing the && keeps Set_EditExpression from being
    // called.
    if (pCalculator->Get_EditExpression_Status() && !pCalculator->Set_EditExpression(false, true))
        Message(String("Wrong Expression!"), 2000);
    else if (pCalculator->IsExpressionReadyForExecution())
        pCalculator->StartExecutionOfExpression(Error);
    else
        Message(String("Incomplete Expression!"), 2000);
}

void Form1::Do_MS_Key()
{
    if (IsCalculatorType(Calc::CalculatorType_GraphCalculator))
    {
        // In the graph calculator this key types the variable x, under the same accept-then-add
        // rule as other operands.
        if (pCalculator->Is_ElementType_Operand_Accepted(Calc::CURRENT_WORKING_INDEX,
                                                         Calc::OperandType_VariableX,
                                                         Calc::NUMBER_SPECIAL_NOTHING, Error))
            pCalculator->Add_OperandType_VariableX_intoCDH(Error);
        return;
    }
    if (!IsCalculatorType(Calc::CalculatorType_ScientificCalculator) &&
        !IsCalculatorType(Calc::CalculatorType_BooleanCalculator))
        return;
    // With late execution there is no choice to offer, so the result is stored without a menu.
    if (pCalculator->current_ExecutionType == Calc::EXECUTION_TYPE_LATE)
    {
        pCalculator->Do_MS(false);
        pCalculatorLED->Draw_Upper_Region(true);
        return;
    }
    String texts[] = {String("Store Operand"), String("Store Result")};
    // Matched to the texts by position; the chosen entry comes back as an action with the id at
    // the same index.
    int ids[] = {ID_STORE_OPERAND, ID_STORE_RESULT};
    Show_Menu(Point(180, 430), texts, ids, 2);
}

void Form1::Do_Memory_Key()
{
    if (IsCalculatorType(Calc::CalculatorType_ScientificCalculator) ||
        IsCalculatorType(Calc::CalculatorType_BooleanCalculator))
    {
        String texts[] = {String("M-"), String("M+"), String("MC"), String("MR")};
        int ids[] = {ID_MEMORY_M_MINUS, ID_MEMORY_M_PLUS, ID_MEMORY_MC, ID_MEMORY_MR};
        Show_Menu(Point(300, 430), texts, ids, 4);
    }
    else if (IsCalculatorType(Calc::CalculatorType_ComplexNumberCalculator))
    {
        String texts[] = {String("MS"), String("MC"), String("MR")};
        int ids[] = {ID_MEMORY_MS, ID_MEMORY_MC, ID_MEMORY_MR};
        Show_Menu(Point(300, 430), texts, ids, 3);
    }
    else if (IsCalculatorType(Calc::CalculatorType_GraphCalculator))
    {
        // An incomplete equation is refused before the form changes, so the user stays where it
        // can be finished.
        if (!pCalculator->IsExpressionReadyForExecution())
        {
            Message(String("Incomplete Equation!"), 3000);
            return;
        }
        Show_EquationList();
        // The expression is cleared only once the list has taken the equation, so a refused one is
        // still there to correct.
        if (pForm_Graph_EquationList && pForm_Graph_EquationList->Add_Equation(pCalculator))
            pCalculator->ClearCalculator(true, Error);
    }
}

void Form1::Show_EquationList()
{
    // The cast gives null when the form has no parent or the parent is not a frame, and then no
    // form is switched to.
    Frame* frame = dynamic_cast<Frame*>(GetParent());
    if (!pForm_Graph_EquationList || !frame)
        return;
    frame->SetCurrentForm(*pForm_Graph_EquationList);
    pForm_Graph_EquationList->Show();
}

// Texts and IDs must both have Count entries. This form is the listener, so a choice goes through
// OnActionPerformed and is recorded for undo like any key.
void Form1::Show_Menu(Point P, String* Texts, int* IDs, int Count)
{
    M.Show_ContextMenu(P, Texts, IDs, Count, CONTEXT_MENU_STYLE_LIST, *this);
}

void Form1::Toggle_Modifier(int actionId)
{
    // A reference, so the negation below changes the member itself.
    bool& selected = actionId == SPECIAL_OPERATORS_INV ? Inverse_Selected : hyper_Selected;
    selected = !selected;
    // Both states get the same image, so the key looks on or off whether or not it is being
    // touched.
    SBA_1->Set_Bitmap(actionId, SpecialOperatorImage(actionId, selected),
                      SpecialOperatorImage(actionId, selected), nullptr, true);
}

void Form1::Do_Trigonometric(int actionId)
{
    // INV counts 2 and HYP counts 1, matching the columns of TRIGONOMETRIC: INV alone gives column
    // 2, the inverse sine, and both together give 3, the inverse hyperbolic sine. The toggles are
    // left as they are after the key is used.
    int column = (Inverse_Selected ? 2 : 0) + (hyper_Selected ? 1 : 0);
    for (const Trigonometric& key : TRIGONOMETRIC)
        if (key.id == actionId)
            Prefix(key.uo[column], key.uono[column]);
}

void Form1::Do_AngleConversion()
{
    pCalculator->ConvertAngleFromCurrentAngleUnit(Error);
    // An empty Error means the conversion went through. Of the errors, just "Infinity" is reported
    // to the user.
    if (Error == String())
    {
        pCalculatorLED->Draw_Upper_Region(false);
        pCalculatorLED->Draw_Middle_Region(false);
        pCalculatorLED->Draw_Lower_Region(false);
        pCalculatorLED->RequestRedraw();
    }
    else if (Error == String("Infinity"))
        Message(String("Out of Range(Infinity)!"), 2000);
}

// ---- expression editing and history -------------------------------------------------------------

bool Form1::Dispatch_History(int actionId)
{
    switch (actionId)
    {
    case ID_DISPLAY_DOUBLE_PRESS:
        return Show_ExpressionMenu();
    case ID_EDIT_EXPRESSION:
        // The first argument turns editing on or off, and the second tells whether leaving it
        // keeps the edit: save passes (false, true) and cancel passes (false, false).
        pCalculator->Set_EditExpression(true, false);
        return true;
    case ID_SAVE_EXPRESSION:
        if (!pCalculator->Set_EditExpression(false, true))
            Message(String("Wrong Expression!"), 2000);
        return true;
    case ID_CANCEL_EXPRESSION:
        pCalculator->Set_EditExpression(false, false);
        return true;
    case ID_EXPRESSION_HISTORY:
        return Open_ExpressionHistory();
    case ID_HISTORY_PRE:
        return Step_ExpressionHistory(-1);
    case ID_HISTORY_NEXT:
        return Step_ExpressionHistory(1);
    case ID_HISTORY_CLOSE:
        Close_ExpressionHistory(true);
        return true;
    default:
        // OK closes without restoring, so the browsed expression stays as the current one.
        Close_ExpressionHistory(false);
        return true;
    }
}

bool Form1::Show_ExpressionMenu()
{
    if (IsCalculatorType(Calc::CalculatorType_GraphCalculator) ||
        IsCalculatorType(Calc::CalculatorType_MatrixCalculator) ||
        pCalculator->current_CalculatorMode == Calc::CALCULATOR_MODE_RPN)
    {
        Message(String("NOT Accepted!"), 2000);
        // False tells OnActionPerformed that there is nothing to redraw or keep.
        return false;
    }
    Rectangle led = pCalculatorLED->GetBounds();
    // The middle of the display's bottom edge: for a display 480 wide at y 44 and 112 high, that
    // is (240, 156).
    Point below(led.width / 2, led.y + led.height);
    if (pCalculator->Get_EditExpression_Status())
    {
        String texts[] = {String("Save Expression"), String("Cancel Expression")};
        int ids[] = {ID_SAVE_EXPRESSION, ID_CANCEL_EXPRESSION};
        Show_Menu(below, texts, ids, 2);
    }
    else
    {
        String texts[] = {String("Edit Expression"), String("Expression History")};
        int ids[] = {ID_EDIT_EXPRESSION, ID_EXPRESSION_HISTORY};
        Show_Menu(below, texts, ids, 2);
    }
    return true;
}

bool Form1::Open_ExpressionHistory()
{
    if (pPopup_ExpressionHistory)
        return false;
    // A browse closed with OK leaves its copy behind. It is dropped here so that the first step of
    // this browse takes a fresh one; otherwise Close would bring back an expression from the
    // earlier browse.
    delete pByteBuffer_OF_CalcData;
    pByteBuffer_OF_CalcData = nullptr;
    List_ExpressionFiles();

    String error;
    pCalculator->CDH_Copy.ClearAll(error);
    pCalculatorLED->Draw_Lower_Region(true);

    // The popup is held locally until it is complete. If Construct fails it is freed on return and
    // the member stays null, so the form does not count as browsing.
    auto popup = std::make_unique<Popup>();
    if (result constructed = popup->Construct(false, Dimension(480, 100)); IsFailed(constructed))
    {
        AppLog("Error........ opening the history browser: %s", GetErrorMessage(constructed));
        return true;
    }
    // The four buttons share the popup's whole client area, edge to edge.
    Rectangle client = popup->GetClientAreaBounds();
    auto keys = std::make_unique<ButtonArray>();
    keys->Create(Rectangle(0, 0, client.width, client.height), this);
    const struct
    {
        int id;
        const char* text;
    } buttons[] = {{ID_HISTORY_CLOSE, "Close"},
                   {ID_HISTORY_PRE, "Pre"},
                   {ID_HISTORY_NEXT, "Next"},
                   {ID_HISTORY_OK, "OK"}};
    // Ownership is given up before AddControl, because the popup deletes its child controls
    // itself.
    ButtonArray* panel = keys.release();
    popup->AddControl(*panel);
    for (int i = 0; i < 4; ++i)
    {
        // Both edges come from the full width, so rounding leaves no gap and no lost pixels. A
        // client width of 470 gives edges 0, 117, 235, 352 and 470, so the buttons are 117, 118,
        // 117 and 118 wide.
        int left = client.width * i / 4;
        int right = client.width * (i + 1) / 4;
        panel->Add_Button(Rectangle(left, 0, right - left, client.height), buttons[i].id,
                          String(buttons[i].text), String(buttons[i].text), false, -1);
    }
    pPopup_ExpressionHistory = popup.release();
    pPopup_ExpressionHistory->SetShowState(true);
    pPopup_ExpressionHistory->Show();
    return true;
}

void Form1::List_ExpressionFiles()
{
    Delete_FileNames();
    arExpressionFileName = new ArrayListT<String>;
    arExpressionFileName->Construct(10);
    String session = pHost ? pHost->Get_SessionFileName() : String();
    for (const String& name : ExpressionHistory::List_OfCalculatorType(pCalculator->current_CalculatorType))
        if (name != session)
            arExpressionFileName->Add(name);
    // Starts one past the last file. With three files it is 3, so the first Pre shows index 2 and
    // a first Next goes nowhere.
    currentIndex = arExpressionFileName->GetCount();
}

bool Form1::Step_ExpressionHistory(int Step)
{
    if (!pPopup_ExpressionHistory || !arExpressionFileName)
        return false;
    // Copies the user's own expression before the first file is loaded over it. Later steps must
    // not repeat this, or the copy would hold a browsed expression; the null test sees to that.
    if (!pByteBuffer_OF_CalcData)
        pByteBuffer_OF_CalcData = pCalculator->To_ByteBufferN(pCalculator->CDH);
    int next = currentIndex + Step;
    // A step beyond either end leaves the index unchanged. With an empty list the upper bound is
    // -1, so every step is refused.
    if (next < 0 || next > arExpressionFileName->GetCount() - 1)
        return false;
    currentIndex = next;
    String name;
    arExpressionFileName->GetAt(currentIndex, name);
    std::unique_ptr<ByteBuffer> snapshot(ExpressionHistory::ReadN(name));
    // An unreadable file is logged, but the index has already moved, so the next step in the same
    // direction gets past it.
    if (!snapshot || !pCalculator->Load_FromByteBuffer(*snapshot))
        AppLog("Error........ browsing the history: %s cannot be read as an expression snapshot",
               name.ToUtf8().c_str());
    pCalculatorLED->Draw_All_Regions(true);
    return true;
}

void Form1::Close_ExpressionHistory(bool RestoreExpression)
{
    if (!pPopup_ExpressionHistory)
        return;
    Delete_FileNames();
    pPopup_ExpressionHistory->SetShowState(false);
    RequestRedraw();
    // Frees a popup from an earlier close whose event has not come yet, so one closed popup at
    // most is waiting.
    delete pPopup_Closed;
    // The call usually comes from a button inside this popup, which is still in use up the call
    // chain. The popup is therefore set aside and deleted when the user event arrives.
    pPopup_Closed = pPopup_ExpressionHistory;
    // Must be null before control returns to OnActionPerformed, which takes this as the end of the
    // browse and records it as one change.
    pPopup_ExpressionHistory = nullptr;
    SendUserEvent(REQUEST_DELETE_CLOSED_POPUP, nullptr);
    // After OK the copy is kept but no longer used; it is freed when the browser next opens or the
    // form ends. Without any step there is no copy, and nothing needs restoring.
    if (!RestoreExpression || !pByteBuffer_OF_CalcData)
        return;
    pCalculator->Load_FromByteBuffer(*pByteBuffer_OF_CalcData);
    delete pByteBuffer_OF_CalcData;
    pByteBuffer_OF_CalcData = nullptr;
    pCalculatorLED->Draw_All_Regions(true);
}

void Form1::Delete_FileNames()
{
    // Callers need not know whether a list exists; with none, the call does nothing.
    if (!arExpressionFileName)
        return;
    arExpressionFileName->RemoveAll();
    delete arExpressionFileName;
    arExpressionFileName = nullptr;
}

// ---- desktop keyboard ---------------------------------------------------------------------------

namespace
{

// Limits both the characters accepted from a paste and how far WrittenOutNumber may move the
// decimal point, and so how many zeros it writes.
constexpr size_t PASTE_LIMIT = 200;

// The pasted text in plain characters: the typographic operators as their keyboard letters, blanks
// dropped; empty when a character has no key.
std::string PlainPastedText(const String& text)
{
    std::string plain;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        mchar c = text[i];
        // The no-break space counts as a blank too, as it often separates thousands in copied
        // numbers.
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\u00a0')
            continue;
        // U+2212 is the minus sign, U+00D7 and U+22C5 are multiplication signs and U+00F7 is the
        // division sign. "6 × 7" comes out as "6*7".
        if (c == u'\u2212')
            c = u'-';
        else if (c == u'\u00d7' || c == u'\u22c5')
            c = u'*';
        else if (c == u'\u00f7')
            c = u'/';
        // The range test has to come before the cast, which would otherwise cut a wide character
        // down to some unrelated plain one. One unknown character refuses the whole text, so no
        // part of it is typed.
        if (c >= 0x80 ||
            std::string_view("0123456789.,+-*/()^!%eE").find(static_cast<char>(c)) == std::string_view::npos)
            return std::string();
        plain += static_cast<char>(c);
    }
    return plain;
}

// A number with a sign or an exponent ("-2", "1.5E-3", "2,5e4") written out as the digits and
// point the keys type, the minus as a leading "-"; empty when the text is no such number.
std::string WrittenOutNumber(std::string text)
{
    // Without a point, commas are decimal marks: "2,5" becomes "2.5". With a point they are taken
    // as grouping: "1,234.5" becomes "1234.5". Text such as "1,234,567" ends up with two points
    // and is turned down below.
    if (text.find('.') == std::string::npos)
        std::replace(text.begin(), text.end(), ',', '.');
    else
        std::erase(text, ',');
    // Marks either sign at first so that it can be cut off; two lines down the flag is narrowed to
    // a real minus.
    bool negative = !text.empty() && (text[0] == '-' || text[0] == '+');
    std::string body = negative ? text.substr(1) : text;
    negative = negative && text[0] == '-';
    size_t e = body.find_first_of("eE");
    // With no exponent e is npos, and substr then takes the whole body.
    std::string mantissa = body.substr(0, e);
    long exponent = 0;
    if (e != std::string::npos)
    {
        std::string power = body.substr(e + 1);
        char* end = nullptr;
        exponent = power.empty() ? 0 : std::strtol(power.c_str(), &end, 10);
        // The empty test must come first, because end is still null in that case. Stopping short
        // of the terminating zero means something other than a number follows the e, and the
        // length limit keeps the exponent small enough for the sum below.
        if (power.empty() || *end != '\0' || power.size() > 4)
            return std::string();
    }
    size_t point = mantissa.find('.');
    std::string digits = mantissa;
    if (point != std::string::npos)
        digits.erase(point, 1);
    // Just the first point was taken out of digits, so a second one is caught here, as is any
    // operator. This is how "1+2" is found not to be a single number and goes back to be typed key
    // by key.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
        mantissa.find('.', point == std::string::npos ? 0 : point + 1) != std::string::npos)
        return std::string();
    // Where the point belongs, counted from the left end of digits. "1.5E-3" has digits "15" and 1
    // - 3 = -2; "2,5e4" has digits "25" and 1 + 4 = 5.
    long pointAt = static_cast<long>(point == std::string::npos ? digits.size() : point) + exponent;
    if (pointAt < -static_cast<long>(PASTE_LIMIT) || pointAt > static_cast<long>(PASTE_LIMIT))
        return std::string();
    // Three cases: at or left of the digits, -2 with "15" gives "0." plus two zeros, "0.0015"; at
    // or past their end, 5 with "25" adds three zeros, "25000"; in between, 2 with "1234" gives
    // "12.34". So ".5" comes out as "0.5" and "5." as "5".
    if (pointAt <= 0)
        digits = "0." + std::string(static_cast<size_t>(-pointAt), '0') + digits;
    else if (static_cast<size_t>(pointAt) >= digits.size())
        digits += std::string(static_cast<size_t>(pointAt) - digits.size(), '0');
    else
        digits.insert(static_cast<size_t>(pointAt), ".");
    return (negative ? "-" : "") + digits;
}

} // namespace

// Tries the text as one number first, then as a row of keys. False means nothing should be typed,
// and ActionIDs is then empty.
bool Form1::Get_ActionIDs_ForPastedText(const String& Text, std::vector<int>& ActionIDs)
{
    ActionIDs.clear();
    std::string plain = PlainPastedText(Text);
    if (plain.empty() || plain.size() > PASTE_LIMIT)
        return false;
    std::string number = WrittenOutNumber(plain);
    if (!number.empty())
    {
        for (char c : number)
            if (c != '-')
                ActionIDs.push_back(Get_ActionID_ForKeyboardCharacter(c));
        // The minus of a number is typed with the sign key after the digits, not as a subtraction
        // before them: "-2" gives ID_DIGIT_2, then ID_SIGN.
        if (number[0] == '-')
            ActionIDs.push_back(ID_SIGN);
        return true;
    }
    // An e or E is understood only as part of a number. Typed key by key, 'e' would become the
    // constant, so text like "2e3+1" is refused, as is a number too large to write out.
    if (plain.find_first_of("eE") != std::string::npos)
        return false;
    // Each character that can get this far has a row in KEYBOARD_KEYS, so no -1 enters the list. A
    // character newly admitted by PlainPastedText needs a row there as well.
    for (char c : plain)
        ActionIDs.push_back(Get_ActionID_ForKeyboardCharacter(c));
    return true;
}

// Takes the first matching row without checking that its button is on the screen, unlike
// OnCharacterTyped.
int Form1::Get_ActionID_ForKeyboardCharacter(char Character)
{
    for (const KeyboardKey& key : KEYBOARD_KEYS)
        if (key.character == Character)
            return key.id;
    return -1;
}

void Form1::OnCharacterTyped(const Control&, mchar character)
{
    // Escape has no row in the table, because all-clear is the long press of the clear key and has
    // no button of its own. The action and the click are therefore made directly.
    if (character == u'\x1b')
    {
        if (pBA)
        {
            pBA->Play_ClickSound();
            OnActionPerformed(*pBA, ID_ALL_CLEAR);
        }
        return;
    }
    // Keeps the cast to char below from turning a wide character into one that has a key.
    if (character >= 0x80)
        return;
    bool graph = pCalculator && IsCalculatorType(Calc::CalculatorType_GraphCalculator);
    for (const KeyboardKey& key : KEYBOARD_KEYS)
        if (key.character == static_cast<char>(character) && (key.id != ID_MS || graph) &&
            Find_Button(key.id))
        {
            Press_OnScreenKey(key.id, key.inverse);
            return;
        }
}

void Form1::OnEditCommand(const Control&, EditCommand command)
{
    if (!pCalculatorLED)
        return;
    switch (command)
    {
    case EDIT_COMMAND_PASTE:
        Paste_Text(Clipboard::GetText());
        return;
    case EDIT_COMMAND_UNDO:
    case EDIT_COMMAND_REDO:
        Undo_Or_Redo(command == EDIT_COMMAND_UNDO);
        return;
    case EDIT_COMMAND_MENU:
        // Takes the same route as a double press on the display, undo handling included.
        OnActionPerformed(*pCalculatorLED, ID_DISPLAY_DOUBLE_PRESS);
        return;
    case EDIT_COMMAND_COPY:
    case EDIT_COMMAND_COPY_TEXT:
        Copy_Display(command == EDIT_COMMAND_COPY);
        return;
    default:
        return;
    }
}

void Form1::Copy_Display(bool ResultOnly)
{
    String text = ResultOnly ? pCalculatorLED->Get_ResultText() : pCalculatorLED->Get_ExpressionText();
    if (ResultOnly)
    {
        // Only text that begins with "= " counts as a result: "= 42" is copied as "42", and with
        // no result shown the clipboard keeps what it had.
        if (!text.StartsWith(String("= "), 0))
            return;
        text.Remove(0, 2);
    }
    if (!text.IsEmpty())
        Clipboard::SetText(text);
}

void Form1::Paste_Text(const String& Text)
{
    std::vector<int> ids;
    // The whole text is translated before any key acts, so a refused paste leaves the expression
    // untouched.
    if (!Get_ActionIDs_ForPastedText(Text, ids))
    {
        Message(String("Cannot Paste That!"), 2000);
        return;
    }
    if (!pCalculator || !pCalculatorLED)
        return;
    // One Begin and one Record enclose all the keys, so a single undo takes back the entire paste.
    // Sending the ids through OnActionPerformed would make each of them a separate change.
    Undo.Begin(*pCalculator);
    for (int id : ids)
        Dispatch(id);
    if (Is_UndoActive())
        Undo.Record(*pCalculator);
    pCalculatorLED->Draw_Middle_Region(false);
    pCalculatorLED->Draw_Lower_Region(true);
}

// The key acts at once, as a tap on it; its pressed look then stays for a moment. An inverse
// turns INV on for this one key.
void Form1::Press_OnScreenKey(int ActionID, bool Inverse)
{
    // One key at a time can show the pressed look, so the previous one is let go before its timer
    // runs out.
    Release_OnScreenKey();
    Button* button = Find_Button(ActionID);
    if (!button || !button->GetParent())
        return;
    // The press below goes to a point on the screen, so the key must first be scrolled into view.
    // The centre is worked out after this, from the new position.
    if (SBA_1 && button->GetParent() == SBA_1)
        SBA_1->SetScrollPosition(button->GetY());
    // If the user had INV on already, it is neither turned on here nor turned off afterwards.
    bool toggled = Inverse && !Inverse_Selected;
    if (toggled)
        Toggle_Modifier(SPECIAL_OPERATORS_INV);
    Osp::Graphics::Rectangle onScreen = Osp::Ui::GetScreenBoundsOf(*button);
    Osp::Graphics::Point centre(onScreen.x + onScreen.width / 2, onScreen.y + onScreen.height / 2);
    Osp::Ui::PressScreenAt(centre);
    Osp::Ui::ReleaseScreenAt(centre);
    // The key may have rebuilt the strip, which resets the toggles. Without the second test, INV
    // would then be switched on instead of off.
    if (toggled && Inverse_Selected)
        Toggle_Modifier(SPECIAL_OPERATORS_INV);
    // Looked up again because the press may have replaced the buttons, which leaves the earlier
    // pointer dangling.
    if (Button* shown = Find_Button(ActionID))
    {
        shown->ShowPressedLook(true);
        FlashedKeyID = ActionID;
        KeyReleaseTimer.Start(KEYBOARD_PRESS_MILLISECONDS);
    }
}

void Form1::Release_OnScreenKey()
{
    if (FlashedKeyID < 0)
        return;
    // The id is stored rather than the button, so a button removed in the meantime is just not
    // found.
    if (Button* button = Find_Button(FlashedKeyID))
        button->ShowPressedLook(false);
    FlashedKeyID = -1;
    // Without this, a timer started for the old key could cut short the look of the next one.
    KeyReleaseTimer.Cancel();
}

void Form1::OnTimerExpired(Osp::Base::Runtime::Timer&)
{
    Release_OnScreenKey();
}

Button* Form1::Find_Button(int ActionID) const
{
    // An id from KEYPAD is looked for on the keypad and nowhere else; any other id is asked of the
    // strip, whose buttons change with the calculator type. OnCharacterTyped uses a null result to
    // tell that a key is not shown at present.
    if (pBA)
        for (const Key& key : KEYPAD)
            if (key.id == ActionID)
                return pBA->Get_Button(ActionID);
    return SBA_1 ? SBA_1->Get_Button(ActionID) : nullptr;
}
