/*
 * Tests of the calculator's three-line display, driven through real key sequences and touches.
 * Plain tests build the display on a local engine and read its texts directly; the fixture tests
 * queue steps, touches and waits first, and these take effect when Run builds a form with the
 * panel and plays them in order. Panel and test share one engine, so a step types keys into the
 * engine and then asks the panel to lay out or draw. Results are read as piece strings, dump
 * entries, scroll positions or pixels. Locals captured by a step must therefore live until Run
 * returns.
 */
#include "CalculatorLED.h"

#include "../engine/Calc_keys_test.h"
#include "../platform/TestApplication.h"
#include "DumpQuery.h"
#include "ShotCheck.h"
#include "TestFolders.h"

#include <osp/Media.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <random>

using namespace hosted_test_names;
using calc_keys::Keys;

namespace
{

// Top of the panel on the screen. Touch positions need it added, while region rectangles and
// canvas pixels are relative to the panel or its buffers and do not.
constexpr int kPanelY = 44;
// Relative to a resource root, so the same path serves for the temporary root of a test and for
// the built resources.
const char* const kOverlayPath = "480x800/CalculatorLED/CalculatorLED_Background.png";

// The pieces of the whole line: pieces of one element joined by "|", elements by ";". Normal text
// stands alone, raised text gets "^", lowered text "_", any other level "{text:size@y}".
std::string Layout(CalculatorLED& led)
{
    // The plain size and offset depend on the editing state: 40 at y 2 while editing, 30 at y 4
    // otherwise. A root sign is 40 at y 4, so it matches neither pair and is written out in
    // braces, as in "{√:40@4}".
    Calc& calc = *led.Get_CalculatorInstance();
    int normalSize = calc.Get_EditExpression_Status() ? 40 : 30;
    int normalY = calc.Get_EditExpression_Status() ? 2 : 4;
    String error;
    std::string line;
    // Elements are asked for in order from the first, because a bracket opened at one element may
    // be closed several elements later. In "sin cos 30" the "[" comes with sin and the "]" with
    // 30.
    for (int i = 0; i < calc.CDH.GetCount(error); ++i)
    {
        // The vectors start afresh for each element with one empty piece of size 0 at offset 0. A
        // result of "{:0@0}" thus means that the element ended with these starting values, and a
        // leftover from the previous element cannot be mistaken for its text.
        std::vector<String> texts(1);
        std::vector<int> sizes(1, 0), offsets(1, 0);
        led.Get_DisplayProperties(i, texts, sizes, offsets);
        EXPECT_EQ(texts.size(), sizes.size());
        EXPECT_EQ(texts.size(), offsets.size());
        if (i > 0)
            line += ";";
        for (size_t j = 0; j < texts.size(); ++j)
        {
            std::string text = texts[j].ToUtf8();
            if (j > 0)
                line += "|";
            if (sizes[j] == normalSize && offsets[j] == normalY)
                line += text;
            else if (sizes[j] == 20 && offsets[j] == 1)
                line += "^" + text;
            else if (sizes[j] == 20 && offsets[j] == 22)
                line += "_" + text;
            else
                line += "{" + text + ":" + std::to_string(sizes[j]) + "@" + std::to_string(offsets[j]) + "}";
        }
    }
    return line;
}

// Switches the engine through its own call and then sets the field as well. The error text is
// dropped, so the assignment is what guarantees that the field holds the requested value whatever
// the call reported.
void SetDal(Calc& calc, int dal)
{
    String error;
    calc.Change_DALStatus(dal, error);
    calc.current_DAL = static_cast<byte>(dal);
}

// Brings a used engine back to an empty chain-mode decimal expression outside editing, so that
// many cases can share one engine and panel. The expression is cleared before the DAL value
// changes. Calculator type, execution type, angle unit and memory are left as they are; a test
// that changes those has to restore them itself.
void StartOver(Calc& calc, int dal)
{
    String error;
    calc.ClearCalculator(true, error);
    calc.Set_EditExpression(false, false);
    calc.current_CalculatorMode = Calc::CALCULATOR_MODE_CHAIN;
    calc.CurrentBase = Calc::BASE_DEC;
    calc.RPN_ENTER_CLICKED = false;
    SetDal(calc, dal);
}

// The bounds of the dark (text) pixels of a canvas within a rectangle; empty when there are none.
Rectangle InkBounds(const Canvas& canvas, const Rectangle& area)
{
    // The bounds start inside out, so the first dark pixel sets all four. For an area 480 wide at
    // x 0, left starts at 480 and right at -1; if no pixel qualifies, right stays below left and
    // the empty rectangle is returned.
    int left = area.x + area.width, right = area.x - 1, top = area.y + area.height, bottom = area.y - 1;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
        {
            Color c;
            // Dark is judged by the red channel alone: the default background has red 183 and
            // black text is near 0, so 90 separates them and leaves out the palest edges of
            // smoothed glyphs. It would not work on a display whose background is itself dark.
            if (IsFailed(canvas.GetPixel(Point(x, y), c)) || c.GetRed() > 90)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    // The bounds are inclusive, hence the added 1: ink from x 5 to x 9 is 5 pixels wide.
    return right < left ? Rectangle() : Rectangle(left, top, right - left + 1, bottom - top + 1);
}

// Finds the display's entry in a dump by its control type. The found pointer leads into the local
// parsed document, so the entry is returned as a copy; a null value means that there was no such
// control.
nlohmann::json DisplayEntry(const std::string& dump)
{
    nlohmann::json parsed = nlohmann::json::parse(dump);
    const nlohmann::json* led = dump_query::Find(parsed["controls"], dump_query::OfType("CalculatorLED"));
    return led ? *led : nlohmann::json();
}

// Records the action events it receives.
class ActionRecorder : public IActionEventListener
{
public:
    void OnActionPerformed(const Control&, int actionId) override { actions.push_back(actionId); }
    std::vector<int> actions;
};

// A display that counts its paints.
class CountedDisplay : public CalculatorLED
{
public:
    using CalculatorLED::CalculatorLED;
    result OnDraw() override
    {
        // Counts before handing over to the real paint, so a paint is counted even if the base
        // call returns a failure.
        ++draws;
        return CalculatorLED::OnDraw();
    }
    int draws = 0;
};

// Runs a display panel at the calculator screen's place in a form, sharing the test's engine.
class DisplayTest : public ::testing::Test
{
protected:
    // Builds the form and panel inside the application's start callback and then plays what was
    // queued. A test may call it again: led is then replaced by a new panel, while calc, a member
    // of the fixture, keeps its expression and editing state.
    void Run(bool saveSettingsOnExit = false)
    {
        TestApplication::Run(
            [this, saveSettingsOnExit](TestApplication& app)
            {
                auto* form = new Form;
                form->Construct(FORM_STYLE_NORMAL);
                app.GetAppFrame()->AddControl(*form);
                app.GetAppFrame()->SetCurrentForm(*form);
                // Both branches pass false as the second argument, since the engine is a member of
                // the fixture and must not be deleted by the panel.
                if (countDraws)
                    led = counted = new CountedDisplay(&calc, false, saveSettingsOnExit);
                else
                    led = new CalculatorLED(&calc, false, saveSettingsOnExit);
                led->Construct(Rectangle(0, kPanelY, 480, 112));
                form->AddControl(*led);
            });
        // A problem met by the host during the run shows up here, after the queued work, and not
        // at the step that caused it.
        EXPECT_FALSE(host.Failed()) << host.GetError();
    }

    // Queues a step on the panel.
    void Step(std::function<void()> step) { host.Step(std::move(step)); }

    // Screen y of a point in the middle region.
    int MiddleY() const { return kPanelY + 26 + 20; }

    // Resource files that the panel should find, such as the overlay, have to be written below
    // this root before Run creates the panel.
    TempRoots roots;
    HeadlessHost host;
    Calc calc;
    CalculatorLED* led = nullptr;
    // Whether Run makes a display that counts its paints (its dump's type is its own then).
    bool countDraws = false;
    // The same object as led under its own type, set by Run when countDraws is true and null
    // otherwise.
    CountedDisplay* counted = nullptr;
};

// One expression to type and the text that Layout must give for it under the stated DAL value.
struct LayoutCase
{
    int dal;
    const char* keys;
    const char* pieces;
};

} // namespace

// ---- element text -------------------------------------------------------------------------------

TEST(CalculatorLEDTables, NameTablesHoldTheOperatorTexts)
{
    // Some names carry a trailing space, "Magnitude " and "Determinant Of ", because they are put
    // directly before their operand. The tables are indexed by the engine's operator codes, so a
    // changed order of those codes shows up here as a wrong name.
    Calc calc;
    CalculatorLED led(&calc, false, false);
    EXPECT_EQ(led.ConstantSymbols[Calc::Constant_PI], "Pi");
    EXPECT_EQ(led.Binary_Operators[Calc::BO_ROOT], "yRoot");
    EXPECT_EQ(led.Binary_Operators[Calc::BO_Boolean_NAND], "NAND");
    EXPECT_EQ(led.Unary_Operators[Calc::UO_Complex_ABS], "Magnitude ");
    EXPECT_EQ(led.Unary_Operators[Calc::UO_Matrix_Inverse], "Inverse");
    EXPECT_EQ(led.UONO_Operators[Calc::UONO_10POW], "pow10");
    EXPECT_EQ(led.UONO_Operators[Calc::UONO_LOG_E], "loge");
    EXPECT_EQ(led.UONO_Operators[Calc::UONO_Matrix_Determinant], "Determinant Of ");
    EXPECT_EQ(led.NOUO_Operators[Calc::NOUO_BooleanNOT], "NOT");
    EXPECT_EQ(led.MatrixDecomposition[4], "EIG-Decomposition");
    EXPECT_EQ(led.NoOfThirdBarcketsToBePrintedAfterNOUO, 0);
}

// Reads texts by position, first from an empty store, then from five elements. The last number is
// read from the typing buffer, which is why the point survives in "3."; the others come from their
// stored values. Positions outside the list give an empty text.
TEST(CalculatorLEDText, ElementTextsFollowTheStore)
{
    Calc calc;
    CalculatorLED led(&calc, false, false);
    EXPECT_EQ(led.Get_InputElement(-1), "");
    EXPECT_EQ(led.Get_InputElement(0), "");

    Keys(calc, "12 + pi * 3 .");
    EXPECT_EQ(led.Get_InputElement(0), "12");
    EXPECT_EQ(led.Get_InputElement(1), "+");
    EXPECT_EQ(led.Get_InputElement(2), "Pi");
    EXPECT_EQ(led.Get_InputElement(3), "*");
    EXPECT_EQ(led.Get_InputElement(4), "3.") << "the typed number keeps its trailing point";
    EXPECT_EQ(led.Get_InputElement(99), "");
    EXPECT_EQ(led.Get_InputElement(0), "12") << "a read past the end must not blank later reads";

    // A negative constant shows its symbol after a minus sign.
    double minusE = -calc.ConstantValues[Calc::Constant_e];
    String error;
    // The element carries both a value and a constant code. Its value is the negative of the
    // constant's, and the text is made from the code's symbol with a minus sign, not from the
    // digits of 2.718.
    calc.CDH.Add(Calc::Element_Type_Operand, Calc::OperandType_NUMBER, new double(minusE), Calc::Constant_e,
                 error);
    EXPECT_EQ(led.Get_InputElement(5), "-e");

    // Unknown detail codes have no text.
    EXPECT_EQ(led.Get_InputElement(Calc::Element_Type_BINARY_OPERATOR, 14, 0), "");
    EXPECT_EQ(led.Get_InputElement(Calc::Element_Type_UNARY_OPERATOR, -3, 0), "");
    EXPECT_EQ(led.Get_InputElement(Calc::Element_Type_Matrix_Decomposition, 1, 0), "Cholesky-Decomposition");
    EXPECT_EQ(led.Get_InputElement(Calc::Element_Type_NO_Element, 0, 0), "");
    // The codes are valid here, but the store holds six elements, so there is no value at position
    // 99 to format.
    EXPECT_EQ(led.Get_InputElement(Calc::Element_Type_Operand, Calc::OperandType_NUMBER, 99), "");
}

TEST(CalculatorLEDText, TypedNumberShowsAsTypedUntilAnotherElementFollows)
{
    Calc calc;
    CalculatorLED led(&calc, false, false);
    Keys(calc, "1.5 E 3");
    // While the number is the last element its text is the typing buffer, exponent included. Once
    // "+" follows, the stored value is formatted instead, and "1.5E+3" becomes "1500".
    EXPECT_EQ(led.Get_InputElement(0), calc.IncompletedNumber);
    EXPECT_EQ(led.Get_InputElement(0), "1.5E+3");
    Keys(calc, "+");
    EXPECT_EQ(led.Get_InputElement(0), "1500");
}

TEST(CalculatorLEDText, EditedOperandShowsTheEditBuffer)
{
    Calc calc;
    CalculatorLED led(&calc, false, false);
    Keys(calc, "12 + 34 + 5");
    ASSERT_TRUE(calc.Set_EditExpression(true, false));
    // Position 2 is the 34. The edit buffer replaces the text of that one position, so "3" appears
    // there although the store still holds 34, and position 0 is unaffected.
    calc.cwi_InEditExpression = 2;
    calc.IncompletedNumber_WhenEdittingExpression = "3";
    EXPECT_EQ(led.Get_InputElement(0), "12");
    EXPECT_EQ(led.Get_InputElement(2), "3");
}

TEST(CalculatorLEDText, VariableCoefficients)
{
    Calc calc;
    CalculatorLED led(&calc, false, false);
    String error;
    // A coefficient of 1 or -1 is reduced to nothing or a bare minus sign; others are written
    // before the x.
    for (double coefficient : {1.0, -1.0, 2.5})
        calc.CDH.Add(Calc::Element_Type_Operand, Calc::OperandType_VariableX, new double(coefficient), 0,
                     error);
    // The last variable takes its coefficient from the typing buffer. Its stored value is -1, yet
    // an empty buffer gives "x" and not "-x", which shows that the typed text wins. Typed zeros
    // are kept, as in "2.50x", while "1." counts as 1 and disappears.
    calc.CDH.Add(Calc::Element_Type_Operand, Calc::OperandType_VariableX, new double(-1), 0, error);
    const struct
    {
        const char* typed;
        const char* shown;
    } lastCases[] = {{"-", "-x"}, {"1", "x"}, {"-1", "-x"}, {"", "x"}, {"2.50", "2.50x"}, {"1.", "x"}};
    EXPECT_EQ(led.Get_InputElement(0), "x");
    EXPECT_EQ(led.Get_InputElement(1), "-x");
    EXPECT_EQ(led.Get_InputElement(2), "2.5x");
    for (const auto& c : lastCases)
    {
        calc.IncompletedNumber = c.typed;
        EXPECT_EQ(led.Get_InputElement(3), c.shown) << "typed coefficient \"" << c.typed << "\"";
    }
}

TEST(CalculatorLEDText, NumbersHaveNoTextInBooleanAndStatisticsTypes)
{
    Calc calc;
    CalculatorLED led(&calc, false, false);
    Keys(calc, "1 + pi");
    // The type is switched after typing, so the same three elements are read under both types. A
    // plain number loses its text, while an operator and a named constant keep theirs.
    for (int type : {Calc::CalculatorType_BooleanCalculator, Calc::CalculatorType_StatisticsCalculator})
    {
        calc.current_CalculatorType = static_cast<byte>(type);
        EXPECT_EQ(led.Get_InputElement(0), "") << "type " << type;
        EXPECT_EQ(led.Get_InputElement(1), "+");
        EXPECT_EQ(led.Get_InputElement(2), "Pi");
    }
}

TEST(CalculatorLEDText, RunCounters)
{
    Calc calc;
    CalculatorLED led(&calc, false, false);
    // The elements are 2, sq, sq, !, +, 3. Counting runs forward from the given position: from 1
    // it meets three unary operators and stops at the "+", and from 4 it starts on the "+" and
    // gives 0.
    Keys(calc, "2 sq sq ! + 3");
    EXPECT_EQ(led.Get_NoOfConsicutiveUO(1), 3);
    EXPECT_EQ(led.Get_NoOfConsicutiveUO(4), 0);
    EXPECT_EQ(led.Get_NoOfConsicutiveUO(-1), 0);
    calc.current_DAL = Calc::DAL_ON;
    EXPECT_EQ(led.Get_NoOfConsicutiveUO(1), 0) << "unary runs count only with DAL off";

    StartOver(calc, Calc::DAL_ON);
    // The two counters run in opposite directions. The elements are sin, cos, 2, sq, cube:
    // functions before the operand are counted back towards the start, so position 1 gives 2 and
    // position 0 gives 1; those after it are counted forward, so position 3 gives 2 and position 4
    // gives 1. Position 5 is past the end.
    Keys(calc, "sin cos 2 sq cube");
    EXPECT_EQ(led.Get_NoOfConsicutiveUONO(1), 2);
    EXPECT_EQ(led.Get_NoOfConsicutiveUONO(0), 1);
    EXPECT_EQ(led.Get_NoOfConsicutiveUONO(2), 0);
    EXPECT_EQ(led.Get_NoOfConsicutiveUONO(-1), 0);
    EXPECT_EQ(led.Get_NoOfConsicutiveNOUO(3), 2);
    EXPECT_EQ(led.Get_NoOfConsicutiveNOUO(4), 1);
    EXPECT_EQ(led.Get_NoOfConsicutiveNOUO(5), 0);
    EXPECT_EQ(led.Get_NoOfConsicutiveNOUO(-1), 0);
}

TEST(CalculatorLEDText, PlainTextForEditing)
{
    Calc calc;
    CalculatorLED led(&calc, false, false);
    // The old content shows that the text is replaced and not appended to.
    String text = "old";
    led.To_ExpressionText_ForEditting(text);
    EXPECT_EQ(text, "");
    Keys(calc, "( 2 + 3 ) sq * 4 sin");
    led.To_ExpressionText_ForEditting(text);
    // Elements are joined by one space, and the typed numbers contribute nothing, so a double
    // space marks where each of them stood. Operators appear under their names, "square" and not a
    // raised 2.
    EXPECT_EQ(text, "(  +  ) square *  sin");
}

// ---- expression layout --------------------------------------------------------------------------

TEST_F(DisplayTest, LayoutOfElementLists)
{
    // With DAL off functions follow their operand, and a later function encloses what came before:
    // "30 sin cos" gives "[30;sin;]cos", one bracket pair for two functions. With DAL on,
    // functions standing before the operand open a bracket that is closed at the operand's end,
    // after its own trailing operators. In "sin cos 2 sq !", sin opens one, the 2 opens another
    // for its two trailing operators, "!" closes that one before its sign and the one of sin after
    // it: "sin[;cos;[2;^2;]|!|]".
    const LayoutCase cases[] = {
        // DAL off
        {Calc::DAL_OFF, "30 sin cos", "[30;sin;]cos"},
        {Calc::DAL_OFF, "( 2 + 3 ) sin cos", "[(;2; + ;3;);sin;]cos"},
        {Calc::DAL_OFF, "( 2 + 3 ) * 4", "(;2; + ;3;); * ;4"},
        {Calc::DAL_OFF, "2 sq sq", "[2;^2;]|^2"},
        {Calc::DAL_OFF, "5 ! cube", "[5;!;]|^3"},
        {Calc::DAL_OFF, "2 1/x", "2;^-1"},
        {Calc::DAL_OFF, "2 sq 1/x", "[2;^2;]|^-1"},
        {Calc::DAL_OFF, "8 sqrt", "8;sqrt"},
        {Calc::DAL_OFF, "8 cbrt sin", "[8;cubeRoot;]sin"},
        {Calc::DAL_OFF, "100 log", "100;log|_10"},
        {Calc::DAL_OFF, "5 ln sq", "[5;log|_e;]|^2"},
        {Calc::DAL_OFF, "2 sq ln", "[2;^2;]|log|_e"},
        {Calc::DAL_OFF, "0.5 asin", "0.5;sin|^-1"},
        {Calc::DAL_OFF, "0.5 sin acos", "[0.5;sin;]cos|^-1"},
        {Calc::DAL_OFF, "2 10^ e^", "[2;tPow;]ePow"},
        {Calc::DAL_OFF, "pi sin", "[Pi];sin"},
        {Calc::DAL_OFF, "pi sq", "[Pi];^2"},
        {Calc::DAL_OFF, "2 + pi", "2; + ;Pi"},
        // operands
        {Calc::DAL_OFF, "5 neg", "[-5]"},
        {Calc::DAL_OFF, "5 neg + 1", "[-5]; + ;1"},
        {Calc::DAL_OFF, "1.5 E 10", "1.5[E+10]"},
        {Calc::DAL_OFF, "1.5 neg E 10", "[-1.5[E+10]]"},
        {Calc::DAL_OFF, "1.5 E 10 neg", "1.5[E-10]"},
        {Calc::DAL_OFF, "1.5 neg E 10 + 1", "[-15000000000]; + ;1"},
        {Calc::DAL_OFF, "2 .", "2."},
        // DAL on
        {Calc::DAL_ON, "sin cos 30", "sin[;cos;30]"},
        {Calc::DAL_ON, "2 sq sq", "[2;^2;]|^2"},
        {Calc::DAL_ON, "sin cos 2 sq !", "sin[;cos;[2;^2;]|!|]"},
        {Calc::DAL_ON, "pi sq", "Pi;^2"},
        {Calc::DAL_ON, "sin pi", "sin;[Pi]"},
        {Calc::DAL_ON, "sqrt 4", "^|{\u221A:40@4};4"},
        {Calc::DAL_ON, "cbrt 8", "^3|{\u221A:40@4};8"},
        {Calc::DAL_ON, "sqrt sin 4", "^|{\u221A:40@4}|[;sin;4]"},
        {Calc::DAL_ON, "log 100", "log|_10;100"},
        {Calc::DAL_ON, "ln sin 1", "log|_e|[;sin;1]"},
        {Calc::DAL_ON, "asin cos 1", "sin|^-1|[;cos;1]"},
        {Calc::DAL_ON, "1/x sin 2", "1/[;sin;2]"},
        {Calc::DAL_ON, "1/x 2", "1/;2"},
        {Calc::DAL_ON, "10^ sin 2", "tPow[;sin;2]"},
        {Calc::DAL_ON, "sin ( 30 + 2 ) sq", "sin;(;30; + ;2;);^2"},
        {Calc::DAL_ON, "sin cos ( 1 + 2 )", "sin[;cos;(;1; + ;2;)]"},
        {Calc::DAL_ON, "sin cos ( 1 + 2 ) sq", "sin[;cos;(;1; + ;2;);^2|]"},
        {Calc::DAL_ON, "( 1 + 2 ) sq !", "[(;1; + ;2;);^2;]|!"},
        {Calc::DAL_ON, "sqrt sin ( 3 ) sq + 1", "^|{\u221A:40@4}|[;sin;(;3;);^2|]; + ;1"},
    };
    Step(
        [&]
        {
            for (const LayoutCase& c : cases)
            {
                // Engine and panel are shared by the whole table, so what one case leaves behind
                // must be cleared before the next.
                StartOver(calc, c.dal);
                Keys(calc, c.keys);
                EXPECT_EQ(Layout(*led), c.pieces)
                    << (c.dal == Calc::DAL_ON ? "DAL on: " : "DAL off: ") << c.keys;
            }
        });
    Run();
}

// Compares the layout that the panel keeps and updates from key to key with one made from scratch.
// Checking after each key matters, since a stale piece could be hidden again by a later key.
// Brackets and "C" are listed several times to make them come up more often, so that groups get
// closed and expressions also shrink.
TEST_F(DisplayTest, TheKeptLayoutFollowsEveryKeyAsAWholeLayoutWould)
{
    const char* const words[] = {"1",   "2",   ".",   "neg", "E", "+",    "*", "^",  "sqrt", "log",
                                 "sin", "cos", "1/x", "sq",  "!", "cube", "%", "pi", "e",    "(",
                                 "(",   ")",   ")",   ")",   "C", "C",    "C", "="};
    Step(
        [&]
        {
            // A fixed seed and a plain remainder give the same 4800 keys on each run, 2 x 40 x 60.
            // A standard distribution in place of the remainder could pick different words with
            // another library.
            std::mt19937 random(29);
            for (int dal : {Calc::DAL_OFF, Calc::DAL_ON})
                for (int round = 0; round < 40; ++round)
                {
                    StartOver(calc, dal);
                    std::string typed;
                    for (int k = 0; k < 60; ++k)
                    {
                        const char* word = words[random() % std::size(words)];
                        typed += std::string(word) + " ";
                        String error;
                        // Random keys are often refused where they stand. The error is ignored on
                        // purpose, because the two layouts must agree after a refused key too.
                        calc_keys::Key(calc, word, error);
                        ASSERT_EQ(led->Get_LaidOutExpressionText().ToUtf8(),
                                  led->Get_ExpressionText().ToUtf8())
                            << (dal == Calc::DAL_ON ? "DAL on: " : "DAL off: ") << typed;
                    }
                }
        });
    Run();
}

TEST_F(DisplayTest, NumbersInOtherBasesKeepTheirE)
{
    Step(
        [&]
        {
            Keys(calc, "1.5 E 10");
            // In decimal the same number is shown as "1.5[E+10]". The base is changed after
            // typing, so only the layout is affected.
            calc.CurrentBase = Calc::BASE_HEX;
            EXPECT_EQ(Layout(*led), "1.5E+10");
        });
    Run();
}

TEST_F(DisplayTest, RpnSeparatesElements)
{
    Step(
        [&]
        {
            // The separator belongs to the element before it, so the last element has none until
            // the ENTER flag is set. Then the line ends in ", " as well.
            Keys(calc, "2 + 3 sin");
            calc.current_CalculatorMode = Calc::CALCULATOR_MODE_RPN;
            EXPECT_EQ(Layout(*led), "2, ;+, ;3, ;sin");
            calc.RPN_ENTER_CLICKED = true;
            EXPECT_EQ(Layout(*led), "2, ;+, ;3, ;sin, ");
        });
    Run();
}

TEST_F(DisplayTest, EditingPadsEveryElementAtTheLargerSize)
{
    Step(
        [&]
        {
            Keys(calc, "5");
            EXPECT_EQ(Layout(*led), "5");
            Keys(calc, "neg sq + ( 2 ) * pi");
            ASSERT_TRUE(calc.Set_EditExpression(true, false));
            calc.IncompletedNumber_WhenEdittingExpression = "-5";
            // While editing, each element gets a space on both sides, which also widens the area a
            // finger can hit. Operators are spelled out, "square" and not a raised 2, and the
            // grouping brackets for functions are left out.
            EXPECT_EQ(Layout(*led), " [-5] ; square ; + ; ( ; 2 ; ) ; * ; Pi ");
            std::vector<String> texts(1);
            std::vector<int> sizes(1), offsets(1);
            led->Get_DisplayProperties(0, texts, sizes, offsets);
            EXPECT_EQ(sizes, std::vector<int>{40});
            EXPECT_EQ(offsets, std::vector<int>{2});
        });
    Run();
}

TEST_F(DisplayTest, OperandsAndBracketsHaveNoTextForAnUnknownDalValue)
{
    Step(
        [&]
        {
            Keys(calc, "( 2 ) + 3 sin");
            calc.current_DAL = Calc::DAL_NONE;
            // The three pieces before the "+" and the 3 after it keep the zero size and offset
            // that Layout starts with. The operator and the function do not depend on the DAL
            // value here and still have their text.
            EXPECT_EQ(Layout(*led), "{:0@0};{:0@0};{:0@0}; + ;{:0@0};sin");
        });
    Run();
}

TEST_F(DisplayTest, UnknownAndOutOfRangeElementsGetAnEmptyPiece)
{
    Step(
        [&]
        {
            Keys(calc, "2 + 3");
            String error;
            // An element type that the display has no case for. It must still yield one piece, so
            // that callers looping over the pieces need no special case.
            calc.CDH.Add(99, 7, nullptr, 0, error);
            EXPECT_EQ(Layout(*led), "2; + ;3;{:1@0}");
            calc.current_CalculatorMode = Calc::CALCULATOR_MODE_RPN;
            // The store holds four elements, so 4 is the first position past the end. The vectors
            // are passed in empty and come back with one entry. RPN mode is on to show that no ",
            // " is added to such a piece.
            for (int index : {-1, 4, 1000})
            {
                std::vector<String> texts;
                std::vector<int> sizes, offsets;
                led->Get_DisplayProperties(index, texts, sizes, offsets);
                EXPECT_EQ(texts, std::vector<String>{String()}) << "index " << index;
                EXPECT_EQ(sizes, std::vector<int>{1});
                EXPECT_EQ(offsets, std::vector<int>{0});
            }
        });
    Run();
}

// ---- auto-scroll and dragging -------------------------------------------------------------------

TEST_F(DisplayTest, AutoScrollKeepsTheEndOfALongLineInView)
{
    Step(
        [&]
        {
            Keys(calc, "1");
            led->Draw_Middle_Region(true);
            // Positions are in the middle buffer, which is three windows of 480 wide with the
            // visible one from 480 to 960. A short line therefore starts at 480 + 3.
            EXPECT_EQ(led->pointToDrawExpression.x, 483) << "a short line starts 3 pixels from the left edge";
            for (int i = 0; i < 20; ++i)
                Keys(calc, "+ 12345");
            led->Draw_Middle_Region(true);
            EXPECT_GT(led->TotalLengthOfMiddleText, 480);
            // The visible window ends at 960, and 100 pixels are kept free for what is typed next,
            // so a long line has to end at 860. Its start moves left as it grows, out of the
            // window and possibly below zero.
            EXPECT_EQ(led->pointToDrawExpression.x + led->TotalLengthOfMiddleText, 860)
                << "a long line ends 100 pixels left of the window's right edge";
            String error;
            calc.ClearCalculator(true, error);
            Keys(calc, "7");
            led->Draw_Middle_Region(true);
            EXPECT_EQ(led->pointToDrawExpression.x, 483) << "a line left of the window starts again at 483";
        });
    Run();
}

TEST(CalculatorLEDLayout, ALineIsMeasuredAndScrolledEvenWithoutBuffers)
{
    Calc calc;
    CalculatorLED led(&calc, false, false);
    // The panel is constructed but not put on a form, and the text is built directly without a
    // draw call. Measuring and scrolling must give the same end position as in a shown panel.
    ASSERT_EQ(led.Construct(Rectangle(0, 0, 480, 112)), E_SUCCESS);
    Keys(calc, "1");
    for (int i = 0; i < 20; ++i)
        Keys(calc, "+ 12345");
    led.Create_MiddleText();
    EXPECT_EQ(led.pointToDrawExpression.x + led.TotalLengthOfMiddleText, 860);
}

TEST_F(DisplayTest, DraggingFarRightStopsAt620AndTheNextKeyScrollsAgain)
{
    Step(
        [&]
        {
            Keys(calc, "1 + 2");
            led->Draw_All_Regions(true);
        });
    // Queued between the two steps, so the finger goes down on a line that has already been laid
    // out and drawn.
    host.Press(100, MiddleY());
    host.Move(250, MiddleY());
    Step(
        [&]
        {
            // The finger moved 150 pixels: the line start goes from 483 to 633, and the buffer's
            // position from -480 to -330. During the drag the painted buffer is shifted along with
            // the finger.
            EXPECT_EQ(led->pointToDrawExpression.x, 633);
            EXPECT_EQ(led->FixedCoordinateOf_pCanvasBufferForMiddleText, -330) << "the painted line slides";
        });
    host.Move(450, MiddleY());
    host.Release(450, MiddleY());
    Step(
        [&]
        {
            // At 450 the finger has moved 350, which would put the start at 833. On release it is
            // pulled back to 620, and the buffer returns to -480 because the line is now painted
            // at its new place.
            EXPECT_EQ(led->pointToDrawExpression.x, 620);
            EXPECT_EQ(led->FixedCoordinateOf_pCanvasBufferForMiddleText, -480);
            EXPECT_FALSE(led->DrawAfterTouchReleased) << "the release's own repaint used the flag";
            for (int i = 0; i < 20; ++i)
                Keys(calc, "+ 12345");
            led->Draw_Middle_Region(true);
            EXPECT_EQ(led->pointToDrawExpression.x + led->TotalLengthOfMiddleText, 860);
        });
    Run();
}

TEST_F(DisplayTest, ALineDraggedByHandStaysUntilTheNextKey)
{
    // Set in the first step and read in a later one, as the start of a scrolled line depends on
    // the measured text width.
    int start = 0;
    Step(
        [&]
        {
            for (int i = 0; i < 20; ++i)
                Keys(calc, "12345 +");
            Keys(calc, "1");
            led->Draw_All_Regions(true);
            start = led->pointToDrawExpression.x;
        });
    host.Press(100, MiddleY());
    host.Move(300, MiddleY());
    host.Release(300, MiddleY());
    Step(
        [&]
        {
            // The line starts far to the left, so moving it 200 pixels does not reach the limit of
            // 620 and the full distance is kept. The next key changes the line and brings the
            // automatic position back.
            EXPECT_EQ(led->pointToDrawExpression.x, start + 200) << "no auto-scroll right after a drag";
            Keys(calc, "2");
            led->Draw_Middle_Region(true);
            EXPECT_EQ(led->pointToDrawExpression.x + led->TotalLengthOfMiddleText, 860);
        });
    Run();
}

// ---- editing by touch ---------------------------------------------------------------------------

TEST_F(DisplayTest, TapSelectsTheElementUnderTheFingerWhileEditing)
{
    std::vector<Rectangle> boxes;
    Step(
        [&]
        {
            Keys(calc, "12 + 345 * 6");
            ASSERT_TRUE(calc.Set_EditExpression(true, false));
            led->Draw_All_Regions(true);
            ASSERT_NE(led->arRegion, nullptr);
            // A copy is taken, so the boxes can be checked and used for tapping after this run has
            // ended.
            boxes = led->arRegion->Items();
        });
    Run();
    ASSERT_EQ(boxes.size(), 5u);
    // The boxes use buffer positions like the line itself. They must touch without gaps, since a
    // gap between two elements would swallow a tap.
    EXPECT_EQ(boxes[0].x, 483);
    EXPECT_EQ(boxes[0].y, 2);
    for (size_t i = 1; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i].x, boxes[i - 1].x + boxes[i - 1].width) << "boxes follow each other";

    // The same expression on a new run of the panel, tapped by box.
    auto tapOn = [&](int x)
    {
        // Drawing creates the boxes that a tap is looked up in; a new panel has none. The tap's x
        // is the box position less 480, as the visible window starts there in the buffer.
        Step([&] { led->Draw_All_Regions(true); });
        host.Tap(x - 480, MiddleY());
        host.Wait(500);
    };
    tapOn(boxes[2].x + boxes[2].width / 2);
    Step(
        [&]
        {
            EXPECT_EQ(calc.cwi_InEditExpression, 2);
            // Selecting a number loads its text into the edit buffer. Selecting the operator in
            // the next tap empties the buffer again, so the 345 cannot leak into another element.
            EXPECT_EQ(calc.IncompletedNumber_WhenEdittingExpression, "345");
        });
    tapOn(boxes[3].x + 1);
    Step(
        [&]
        {
            EXPECT_EQ(calc.cwi_InEditExpression, 3);
            EXPECT_EQ(calc.IncompletedNumber_WhenEdittingExpression, "");
        });
    tapOn(boxes[4].x + boxes[4].width + 20);
    Step([&] { EXPECT_EQ(calc.cwi_InEditExpression, 3) << "a tap past the last box selects nothing"; });
    Run();
}

TEST_F(DisplayTest, EditedElementCarriesAFrame)
{
    Step(
        [&]
        {
            Keys(calc, "12 + 345");
            ASSERT_TRUE(calc.Set_EditExpression(true, false));
            calc.cwi_InEditExpression = 1;
            led->Draw_Middle_Region(true);
            Rectangle box;
            ASSERT_EQ(led->arRegion->GetAt(1, box), E_SUCCESS);
            Color c;
            led->pCanvasBufferForMiddleText->GetPixel(Point(box.x, box.y + box.height / 2), c);
            EXPECT_LT(c.GetRed(), 90) << "the frame's left edge";
            // Six pixels left of the framed box lies in the trailing space of the first element,
            // so half way down there is neither a digit nor a frame and the plain background must
            // show.
            led->pCanvasBufferForMiddleText->GetPixel(Point(box.x - 1 - 5, box.y + box.height / 2), c);
            EXPECT_EQ(c.GetRed(), 183) << "no frame around the neighbour";
        });
    Run();
}

TEST_F(DisplayTest, TapWhileNotEditingChangesNothing)
{
    Step(
        [&]
        {
            Keys(calc, "12 + 3");
            led->Draw_All_Regions(true);
        });
    host.Tap(10, MiddleY());
    host.Wait(500);
    Step(
        [&]
        {
            EXPECT_EQ(calc.cwi_InEditExpression, -1);
            EXPECT_EQ(led->pointToDrawExpression.x, 483);
            for (int i = 0; i < 20; ++i)
                Keys(calc, "+ 12345");
            led->Draw_Middle_Region(true);
            EXPECT_EQ(led->pointToDrawExpression.x + led->TotalLengthOfMiddleText, 860)
                << "a tap must not hold back the next auto-scroll";
        });
    Run();
}

TEST_F(DisplayTest, DoublePressGoesToTheListener)
{
    // The recorder outlives the run. Of the three double taps, the first comes before the listener
    // is set and the third after it is removed, so exactly one action with the given id may
    // arrive.
    ActionRecorder recorder;
    host.DoubleTap(200, MiddleY());
    host.Wait(500);
    Step([&] { led->EnableDoublePressedEvent(&recorder, 10000); });
    host.DoubleTap(200, MiddleY());
    host.Wait(500);
    Step([&] { led->DisableDoublePressedEvent(); });
    host.DoubleTap(200, MiddleY());
    host.Wait(500);
    Run();
    EXPECT_EQ(recorder.actions, std::vector<int>{10000});
}

// ---- regions ------------------------------------------------------------------------------------

TEST(CalculatorLEDRegions, GeometryFollowsTheShownRegions)
{
    Calc calc;
    CalculatorLED led(&calc, false, false);
    const struct
    {
        bool upper, middle, lower;
        Rectangle rectUpper, rectMiddle, rectLower;
        int height;
    } cases[] = {
        {true, true, true, {0, 2, 480, 22}, {0, 26, 480, 42}, {0, 70, 480, 40}, 110},
        {false, true, true, {0, 0, 480, 0}, {0, 2, 480, 42}, {0, 46, 480, 40}, 86},
        {true, false, true, {0, 2, 480, 22}, {0, 0, 480, 0}, {0, 2, 480, 40}, 66},
        {true, true, false, {0, 2, 480, 22}, {0, 26, 480, 42}, {0, 0, 480, 0}, 68},
        {false, false, false, {0, 0, 480, 0}, {0, 0, 480, 0}, {0, 0, 480, 0}, 0},
    };
    for (const auto& c : cases)
    {
        led.Set_RenderingRegion(c.upper, c.middle, c.lower);
        std::string shown = std::to_string(c.upper) + std::to_string(c.middle) + std::to_string(c.lower);
        EXPECT_EQ(led.Rect_Upper, c.rectUpper) << shown;
        EXPECT_EQ(led.Rect_Middle, c.rectMiddle) << shown;
        EXPECT_EQ(led.Rect_Lower, c.rectLower) << shown;
        EXPECT_EQ(led.Y_Cord_Of_MiddleRegion, c.rectMiddle.y) << shown;
        EXPECT_EQ(led.Height_Of_LowerRegion, c.rectLower.height) << shown;
        EXPECT_EQ(led.Get_HeightOfTheLED(), c.height) << shown;
    }
}

TEST_F(DisplayTest, InitialisationSetsUpTheBuffersAndTheLine)
{
    Step(
        [&]
        {
            EXPECT_EQ(led->pointToDrawExpression, Point(483, 0));
            EXPECT_EQ(led->FixedCoordinateOf_pCanvasBufferForMiddleText, -480);
            ASSERT_NE(led->pCanvasBufferForMiddleText, nullptr);
            // Three windows wide, with -480 above placing the middle third in view. The spare
            // windows on both sides are what a drag can slide in without repainting.
            EXPECT_EQ(led->pCanvasBufferForMiddleText->GetClipBounds(), Rectangle(0, 0, 1440, 42));
            ASSERT_NE(led->pCanvasBuffer, nullptr);
            EXPECT_EQ(led->pCanvasBuffer->GetClipBounds(), Rectangle(0, 0, 480, 112));
            EXPECT_EQ(led->BackColor, Color(183, 183, 183, 255));
            EXPECT_EQ(led->MAX_No_Of_DecimalDigits, calc.MaxDecimalDigits_For_CalculatorLED);
            EXPECT_EQ(led->arRegion, nullptr);
            EXPECT_EQ(led->pBitmap_Background, nullptr) << "no overlay in an empty resource folder";
        });
    Run();
}

// ---- status line --------------------------------------------------------------------------------

TEST(CalculatorLEDStatus, StatusLinePerTypeAndSettings)
{
    // Marks an empty memory. A stored 0.0 is not empty and still shows "M", so emptiness cannot be
    // tested by comparing with zero.
    const double nan = std::nan("");
    const struct
    {
        int type, mode, dal, base, wordSize, angle, execution, output;
        double memory;
        const char* status;
    } cases[] = {
        {Calc::CalculatorType_ScientificCalculator, Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_ON, Calc::BASE_DEC,
         0, Calc::AngleUnit_DEGREE, Calc::EXECUTION_TYPE_CONTINUOUS, 0, nan,
         "    CHN    D-ON    DEC    DEG    Cont.    Norm."},
        {Calc::CalculatorType_ScientificCalculator, Calc::CALCULATOR_MODE_ALGEBRAIC, Calc::DAL_OFF,
         Calc::BASE_HEX, 0, Calc::AngleUnit_RADIAN, Calc::EXECUTION_TYPE_LATE, 1, 0.0,
         "M    ALG    D-OFF    HEX    RAD    Late    SCI"},
        {Calc::CalculatorType_ScientificCalculator, Calc::CALCULATOR_MODE_RPN, Calc::DAL_OFF, Calc::BASE_OCT,
         0, Calc::AngleUnit_GRAD, Calc::EXECUTION_TYPE_LATE, 2, nan,
         "    RPN    D-OFF    OCT    GRAD    Late    ENG"},
        {Calc::CalculatorType_GraphCalculator, Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_OFF, Calc::BASE_DEC, 0,
         Calc::AngleUnit_GRAD, Calc::EXECUTION_TYPE_LATE, 0, 5.0, "    CHN    D-OFF    GRAD"},
        {Calc::CalculatorType_BooleanCalculator, Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_OFF, Calc::BASE_BIN,
         Calc::BaseWordSize_16, Calc::AngleUnit_DEGREE, Calc::EXECUTION_TYPE_CONTINUOUS, 0, 3.0,
         "M    CHN    D-OFF    BIN-16bit    Cont."},
        {Calc::CalculatorType_BooleanCalculator, Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_OFF, Calc::BASE_HEX,
         Calc::BaseWordSize_8, Calc::AngleUnit_DEGREE, Calc::EXECUTION_TYPE_LATE, 0, nan,
         "    CHN    D-OFF    HEX-8bit    Late"},
        {Calc::CalculatorType_ComplexNumberCalculator, Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_OFF,
         Calc::BASE_DEC, 0, Calc::AngleUnit_DEGREE, Calc::EXECUTION_TYPE_LATE, 2, 1.0,
         "M    CHN    D-OFF    DEG    Late    ENG"},
        {Calc::CalculatorType_MatrixCalculator, Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_OFF, Calc::BASE_DEC, 0,
         Calc::AngleUnit_DEGREE, Calc::EXECUTION_TYPE_LATE, 0, 1.0, "    CHN    D-OFF    Late"},
        {Calc::CalculatorType_StatisticsCalculator, Calc::CALCULATOR_MODE_CHAIN, Calc::DAL_ON, Calc::BASE_DEC,
         0, Calc::AngleUnit_DEGREE, Calc::EXECUTION_TYPE_LATE, 0, 1.0, "    CHN    D-ON"},
    };
    for (const auto& c : cases)
    {
        Calc calc;
        CalculatorLED led(&calc, false, false);
        calc.current_CalculatorType = static_cast<byte>(c.type);
        calc.current_CalculatorMode = static_cast<byte>(c.mode);
        calc.current_DAL = static_cast<byte>(c.dal);
        calc.CurrentBase = static_cast<byte>(c.base);
        calc.CurrentBaseWordSize = static_cast<byte>(c.wordSize);
        calc.current_AngleUnit = static_cast<byte>(c.angle);
        calc.current_ExecutionType = static_cast<byte>(c.execution);
        led.current_OutputMode = static_cast<CalculatorLED::Output_Mode>(c.output);
        // The three memories are set alike, so a case need not know which of them its type reads.
        calc.MemoryDouble_InSceientific = calc.MemoryDouble_InBoolean = calc.MemoryDouble_InComplex =
            c.memory;
        EXPECT_EQ(led.Get_StatusText(), c.status) << "type " << c.type;
    }
}

TEST_F(DisplayTest, StatusLineIsDrawnInTheUpperRegion)
{
    Step(
        [&]
        {
            led->Draw_All_Regions(true);
            Rectangle ink = InkBounds(*led->pCanvasBuffer, led->Rect_Upper);
            EXPECT_FALSE(ink.IsEmpty());
            EXPECT_GE(ink.x, 5);
            EXPECT_LE(ink.x + ink.width, 480);
            led->Set_RenderingRegion(false, true, true);
            led->Draw_All_Regions(true);
            // With the upper region hidden, the middle one moves up to y 2. Rows 0 and 1 must then
            // be bare, which also shows that the old status text was wiped.
            EXPECT_TRUE(InkBounds(*led->pCanvasBuffer, Rectangle(0, 0, 480, 2)).IsEmpty());
        });
    Run();
}

// ---- result line --------------------------------------------------------------------------------

TEST_F(DisplayTest, ResultTexts)
{
    Step(
        [&]
        {
            EXPECT_EQ(led->Get_ResultText(), "") << "an empty working copy shows nothing";
            Keys(calc, "2 + 3");
            EXPECT_EQ(led->Get_ResultText(), "") << "late execution waits for =";
            Keys(calc, "=");
            EXPECT_EQ(led->Get_ResultText(), "= 5");
            led->current_OutputMode = CalculatorLED::OUTPUT_MODE_SCIENTIFIC;
            // The expected text comes from the engine's own formatter with the scientific mode, so
            // this checks that the panel passes its output mode on and not how the digits are
            // written.
            EXPECT_EQ(led->Get_ResultText(), "= " + calc.iStr.Get_ValueInViewFormat(calc.pN, 5, 12, 1));

            StartOver(calc, Calc::DAL_OFF);
            led->current_OutputMode = CalculatorLED::OUTPUT_MODE_NORMAL;
            // Choosing 5 out of 2 cannot be calculated, and the engine's error text takes the
            // place of the value after "= ".
            Keys(calc, "2 nCr 5 =");
            ASSERT_FALSE(calc.Get_LastResultError().IsEmpty());
            EXPECT_EQ(led->Get_ResultText(), "= " + calc.Get_LastResultError());

            StartOver(calc, Calc::DAL_OFF);
            Keys(calc, "2 + 3 =");
            String error;
            // After "=" the working copy holds the one result. A second operand leaves two
            // elements, which cannot be a finished chain-mode result, so a fixed message is shown
            // in place of either number.
            calc.CDH_Copy.Add(Calc::Element_Type_Operand, Calc::OperandType_NUMBER, new double(1), 0, error);
            EXPECT_EQ(led->Get_ResultText(), "= Coding Error");

            calc.current_CalculatorType = Calc::CalculatorType_GraphCalculator;
            EXPECT_EQ(led->Get_ResultText(), "") << "graph mode shows no result";
            calc.current_CalculatorType = Calc::CalculatorType_ScientificCalculator;
        });
    Run();
}

TEST_F(DisplayTest, BooleanAndComplexResults)
{
    Step(
        [&]
        {
            Keys(calc, "2 + 3 =");
            calc.current_CalculatorType = Calc::CalculatorType_BooleanCalculator;
            EXPECT_EQ(led->Get_ResultText(), "");
            calc.current_CalculatorType = Calc::CalculatorType_ComplexNumberCalculator;
            EXPECT_EQ(led->Get_ResultText(), "= 5");
            String error;
            calc.CDH_Copy.ClearAll(error);
            calc.CDH_Copy.Add(Calc::Element_Type_Operand, Calc::OperandType_COMPLEX_Number, nullptr, 0,
                              error);
            // Makes sure that the element without data really was added; otherwise the empty text
            // below could come from an empty copy and prove nothing.
            ASSERT_TRUE(error.IsEmpty()) << error;
            EXPECT_EQ(led->Get_ResultText(), "");
            calc.current_CalculatorType = Calc::CalculatorType_ScientificCalculator;
        });
    Run();
}

TEST_F(DisplayTest, RpnResultListsTheStack)
{
    Step(
        [&]
        {
            String error;
            calc.current_CalculatorMode = Calc::CALCULATOR_MODE_RPN;
            calc.CDH_Copy.Add(Calc::Element_Type_Operand, Calc::OperandType_NUMBER, new double(2), 0, error);
            calc.CDH_Copy.Add(Calc::Element_Type_BINARY_OPERATOR, Calc::BO_PLUS, nullptr, 0, error);
            calc.CDH_Copy.Add(Calc::Element_Type_UNARY_OPERATOR, Calc::UO_SIN, nullptr, 0, error);
            calc.CDH_Copy.Add(Calc::Element_Type_Operand, Calc::OperandType_NUMBER, new double(0.5), 0,
                              error);
            // In RPN mode several elements in the working copy are normal, so they are listed with
            // ", " between them, where chain mode would report an error.
            EXPECT_EQ(led->Get_ResultText(), "= 2, +, sin, 0.5");
        });
    Run();
}

TEST_F(DisplayTest, ResultIsRightAlignedAndShrunkToFit)
{
    Rectangle shortInk;
    Step(
        [&]
        {
            Keys(calc, "2 + 3 =");
            led->Draw_All_Regions(true);
            shortInk = InkBounds(*led->pCanvasBuffer, led->Rect_Lower);
            ASSERT_FALSE(shortInk.IsEmpty());
            // The width is 480 and the margin 5, so the ink should end at 475. The tolerance
            // allows for the blank strip that a glyph has at its side.
            EXPECT_NEAR(shortInk.x + shortInk.width, 475, 3) << "5-pixel right margin";
            int middle = shortInk.y + shortInk.height / 2;
            // The lower region starts at 70 and is 40 high, so its centre is at 90. Digits do not
            // fill the whole line height evenly, hence the wider tolerance.
            EXPECT_NEAR(middle, 70 + 20, 6) << "centred vertically";

            String error;
            calc.current_CalculatorMode = Calc::CALCULATOR_MODE_RPN;
            // Together with the 5 already there this makes 31 entries, far too wide at the normal
            // size. The text has to shrink and still keep its right margin.
            for (int i = 0; i < 30; ++i)
                calc.CDH_Copy.Add(Calc::Element_Type_Operand, Calc::OperandType_NUMBER, new double(123.25), 0,
                                  error);
            led->Draw_Lower_Region(true);
            Rectangle longInk = InkBounds(*led->pCanvasBuffer, led->Rect_Lower);
            ASSERT_FALSE(longInk.IsEmpty());
            EXPECT_GE(longInk.x, 0);
            EXPECT_NEAR(longInk.x + longInk.width, 475, 3);
            EXPECT_LT(longInk.height, shortInk.height) << "a long result is drawn smaller";

            calc.CDH_Copy.ClearAll(error);
            led->Draw_Lower_Region(true);
            EXPECT_TRUE(InkBounds(*led->pCanvasBuffer, led->Rect_Lower).IsEmpty())
                << "an empty copy clears the line";
        });
    Run();
}

// ---- dump ---------------------------------------------------------------------------------------

TEST_F(DisplayTest, DumpShowsTheThreeLines)
{
    std::string dump;
    Step(
        [&]
        {
            SetDal(calc, Calc::DAL_ON);
            Keys(calc, "sin cos 30 =");
            led->Draw_All_Regions(true);
            // Taken inside the step, while the panel exists; the text is parsed after the run.
            dump = host.DumpNow();
            EXPECT_EQ(led->NoOfThirdBarcketsToBePrintedAfterNOUO, 0);
        });
    Run();
    nlohmann::json display = DisplayEntry(dump);
    ASSERT_FALSE(display.is_null()) << dump;
    EXPECT_EQ(display["bounds"], nlohmann::json::parse("[0,44,480,112]"));
    EXPECT_EQ(display["upper"], "    CHN    D-ON    DEC    DEG    Late    Norm.");
    // A piece is listed as text, size and y offset. The brackets are part of the pieces: sin opens
    // one and the 30 closes it.
    EXPECT_EQ(display["middle"], nlohmann::json::parse(R"([["sin[",30,4],["cos",30,4],["30]",30,4]])"));
    // Only the start is compared, so the test does not depend on the digits of the computed value.
    EXPECT_EQ(display["lower"].get<std::string>().substr(0, 2), "= ");
}

TEST_F(DisplayTest, DumpOfHiddenRegionsIsEmpty)
{
    std::string dump;
    Step(
        [&]
        {
            Keys(calc, "2 + 3 =");
            led->Set_RenderingRegion(false, false, false);
            dump = host.DumpNow();
        });
    Run();
    nlohmann::json display = DisplayEntry(dump);
    // There are an expression and a result here, so the empty entries come from the hidden regions
    // and not from missing content.
    EXPECT_EQ(display["upper"], "");
    EXPECT_EQ(display["middle"], nlohmann::json::array());
    EXPECT_EQ(display["lower"], "");
}

// ---- overlay and lifetime -----------------------------------------------------------------------

TEST_F(DisplayTest, OverlayIsDrawnOverTheRegions)
{
    std::filesystem::create_directories((roots.Res() / kOverlayPath).parent_path());
    // Four bytes per pixel, zero-filled and so fully transparent. Only the 4 x 4 corner gets red
    // in byte 0 and full opacity in byte 3; the pixel at (1, 1) must then be pure red, and the one
    // at (100, 1) the display's own grey.
    std::vector<byte> rgba(480 * 112 * 4, 0);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            byte* p = &rgba[(y * 480 + x) * 4];
            p[0] = 255;
            p[3] = 255;
        }
    Bitmap overlay;
    ASSERT_EQ(overlay.Construct(rgba.data(), Dimension(480, 112), BITMAP_PIXEL_FORMAT_ARGB8888), E_SUCCESS);
    ASSERT_EQ(Osp::Media::WritePng(overlay, (roots.Res() / kOverlayPath).string()), E_SUCCESS);
    Step(
        [&]
        {
            ASSERT_NE(led->pBitmap_Background, nullptr);
            led->Draw();
            std::unique_ptr<Canvas> screen(led->GetCanvasN());
            ASSERT_NE(screen, nullptr);
            Color c;
            screen->GetPixel(Point(1, 1), c);
            EXPECT_EQ(c, Color(255, 0, 0, 255));
            screen->GetPixel(Point(100, 1), c);
            EXPECT_EQ(c, Color(183, 183, 183, 255)) << "transparent overlay pixels show the display";
        });
    Run();
}

// Every pixel of the display, text or background, shows the overlay blended over the buffer's pixel.
TEST_F(DisplayTest, OverlayIsBlendedOverEveryPixelOfTheBuffer)
{
    std::filesystem::create_directories((roots.Res() / kOverlayPath).parent_path());
    std::vector<byte> rgba(480 * 112 * 4);
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 480; ++x)
        {
            byte* p = &rgba[(y * 480 + x) * 4];
            p[0] = static_cast<byte>(x);
            p[1] = static_cast<byte>(y * 2);
            p[2] = static_cast<byte>(x + y);
            // 7 and 256 share no factor, so the first 256 pixels of a row already take each alpha
            // from 0 to 255 once. Blending is thus tried at each opacity, and the other channels
            // vary so that a shifted or swapped pixel shows up.
            p[3] = static_cast<byte>((x * 7 + y * 3) % 256);
        }
    Bitmap overlay;
    ASSERT_EQ(overlay.Construct(rgba.data(), Dimension(480, 112), BITMAP_PIXEL_FORMAT_ARGB8888), E_SUCCESS);
    ASSERT_EQ(Osp::Media::WritePng(overlay, (roots.Res() / kOverlayPath).string()), E_SUCCESS);
    auto expectBlendedBuffer = [&](const char* shown)
    {
        // Rebuilds the expected picture with general canvas calls: the buffer is copied first and
        // the overlay drawn on top. It reads the panel's current buffer, so it has to be called
        // right after a Draw.
        Canvas expected;
        ASSERT_EQ(expected.Construct(Rectangle(0, 0, 480, 112)), E_SUCCESS);
        expected.Replace(Point(0, 0), *led->pCanvasBuffer, Rectangle(0, 0, 480, 112));
        expected.DrawBitmap(Point(0, 0), *led->pBitmap_Background);
        std::unique_ptr<Canvas> screen(led->GetCanvasN());
        ASSERT_NE(screen, nullptr);
        // Differences are counted and checked once, since a check per pixel could report up to
        // 53760 failures.
        int differ = 0;
        for (int y = 0; y < 112; ++y)
            for (int x = 0; x < 480; ++x)
            {
                Color want, got;
                expected.GetPixel(Point(x, y), want);
                screen->GetPixel(Point(x, y), got);
                differ += want != got;
            }
        EXPECT_EQ(differ, 0) << shown;
    };
    Step(
        [&]
        {
            ASSERT_NE(led->pBitmap_Background, nullptr);
            led->Draw();
            expectBlendedBuffer("the empty display");
            Keys(calc, "12 + sin 30 - 4");
            led->Draw_All_Regions(true);
            led->Draw();
            expectBlendedBuffer("an expression");
            // Changing the colour alone leaves the buffer as it is. The regions are drawn again to
            // fill it, and then Draw brings it to the screen.
            led->BackColor = Color(20, 40, 60, 255);
            led->Draw_All_Regions(true);
            led->Draw();
            expectBlendedBuffer("another background colour");
        });
    Run();
}

// The middle buffer's window after a change shows what a new display shows for the same line: a paint
// is left out only when nothing it shows changed.
TEST_F(DisplayTest, EveryChangeOfTheLineIsPainted)
{
    // Reads the visible third of the middle buffer, 480 to 960, over its height of 42. What lies
    // outside the window is not compared.
    auto windowOf = [](Canvas& buffer)
    {
        std::vector<Color> pixels;
        for (int y = 0; y < 42; ++y)
            for (int x = 480; x < 960; ++x)
            {
                Color c;
                buffer.GetPixel(Point(x, y), c);
                pixels.push_back(c);
            }
        return pixels;
    };
    const struct
    {
        const char* change;
        std::function<void(CalculatorLED&)> apply;
    } changes[] = {
        {"a digit", [&](CalculatorLED&) { Keys(calc, "7"); }},
        {"the same again", [](CalculatorLED&) {}},
        {"an operator", [&](CalculatorLED&) { Keys(calc, "+ sin 30"); }},
        {"the background colour",
         [](CalculatorLED& display) { display.BackColor = Color(90, 120, 150, 255); }},
        {"the text colour", [](CalculatorLED& display) { display.ForeColor = Color(200, 0, 0, 255); }},
        {"a long line", [&](CalculatorLED&) { Keys(calc, "+ 123456 + 654321 * 111111 - 222222"); }},
        {"editing",
         [&](CalculatorLED&)
         {
             calc.Set_EditExpression(true, false);
             calc.cwi_InEditExpression = 2;
         }},
        {"another edited element", [&](CalculatorLED&) { calc.cwi_InEditExpression = 4; }},
        {"the expression off",
         [&](CalculatorLED& display) { display.current_Expression = CalculatorLED::Expression_OFF; }},
        {"another last element", [&](CalculatorLED&) { Keys(calc, "+ 9"); }},
    };
    Step(
        [&]
        {
            Keys(calc, "12");
            led->Draw_Middle_Region(true);
            for (const auto& c : changes)
            {
                c.apply(*led);
                led->Draw_Middle_Region(true);
                // A new panel has no earlier paint to rely on, so it draws the line in full and
                // serves as the reference.
                auto* fresh = new CalculatorLED(&calc, false, false);
                fresh->Construct(Rectangle(0, 300, 480, 112));
                fresh->BackColor = led->BackColor;
                fresh->ForeColor = led->ForeColor;
                fresh->current_Expression = led->current_Expression;
                led->GetParent()->AddControl(*fresh);
                // Set after the panel is on the form, because its initialisation puts the start at
                // 483. Without the copy, a scrolled line would be compared at two different
                // positions.
                fresh->pointToDrawExpression = led->pointToDrawExpression;
                fresh->Draw_Middle_Region(false);
                EXPECT_TRUE(windowOf(*fresh->pCanvasBufferForMiddleText) ==
                            windowOf(*led->pCanvasBufferForMiddleText))
                    << c.change;
                // Taken off again so that the form does not collect one more panel with each
                // change.
                led->GetParent()->RemoveControl(*fresh);
            }
        });
    Run();
}

// Drawing the regions again when nothing they show changed (a digit past the longest number) asks for
// no repaint; a change does.
TEST_F(DisplayTest, ADrawThatChangesNothingRepaintsNothing)
{
    // Has to be set before Run, which decides there what kind of display to create.
    countDraws = true;
    int draws = 0;
    auto typed = [&](const char* keys)
    {
        Keys(calc, keys);
        led->Draw_Middle_Region(false);
        led->Draw_Lower_Region(true);
    };
    Step([&] { typed("12345678901234567"); });
    // A requested repaint happens after the step. The wait lets it take place before the counter
    // is read in the next one.
    host.Wait(50);
    Step(
        [&]
        {
            draws = counted->draws;
            // The number already has 17 digits and the engine refuses an 18th, so both regions are
            // drawn again with unchanged content.
            typed("8");
            EXPECT_EQ(led->Get_ExpressionText(), "12345678901234567") << "a digit too many is refused";
        });
    host.Wait(50);
    Step(
        [&]
        {
            EXPECT_EQ(counted->draws, draws) << "nothing to repaint";
            typed("+");
        });
    host.Wait(50);
    Step(
        [&]
        {
            // One paint although both the middle and the lower region were asked to draw, so the
            // difference must be exactly 1.
            EXPECT_EQ(counted->draws, draws + 1) << "an operator changes the line";
            draws = counted->draws;
            led->Draw_All_Regions(true);
        });
    host.Wait(50);
    Step([&] { EXPECT_EQ(counted->draws, draws + 1) << "the whole display is drawn again"; });
    Run();
}

// The line painted beyond the window shows when a drag slides it in.
TEST_F(DisplayTest, ADragShowsTheLineBesideTheWindow)
{
    Step(
        [&]
        {
            for (int i = 0; i < 20; ++i)
                Keys(calc, "12345 +");
            Keys(calc, "1");
            led->Draw_All_Regions(true);
        });
    // The finger moves 300 pixels to the right, so the left 300 columns of the display now show
    // buffer columns 180 to 479, which lay outside the window when the line was drawn.
    host.Press(100, MiddleY());
    host.Move(400, MiddleY());
    Step(
        [&]
        {
            std::unique_ptr<Canvas> screen(led->GetCanvasN());
            ASSERT_NE(screen, nullptr);
            Rectangle slid(0, led->Rect_Middle.y, 300, led->Rect_Middle.height);
            int unpainted = 0;
            for (int y = slid.y; y < slid.y + slid.height; ++y)
                for (int x = slid.x; x < slid.x + slid.width; ++x)
                {
                    Color c;
                    screen->GetPixel(Point(x, y), c);
                    // A pixel that was not painted would lack full opacity. This is checked apart
                    // from the ink, because text could be there while the background around it is
                    // missing.
                    unpainted += c.GetAlpha() != 255;
                }
            EXPECT_EQ(unpainted, 0);
            Rectangle ink = InkBounds(*screen, slid);
            EXPECT_FALSE(ink.IsEmpty()) << "the line left of the window slid into it";
            EXPECT_LT(ink.x, 20) << "from the display's left edge";
        });
    // Ends the gesture after the check; releasing earlier would repaint the line at its new place
    // and hide what the drag showed.
    host.Release(400, MiddleY());
    Run();
}

TEST(CalculatorLEDLifetime, SettingsAreWrittenBackOnlyWhenAsked)
{
    Calc calc;
    for (bool save : {false, true})
    {
        // Reset for both rounds, so the values found afterwards come from this panel. The
        // write-back happens when the panel is destroyed, so the engine has to outlive it.
        calc.OM_For_CalculatorLED = 0;
        calc.MaxDecimalDigits_For_CalculatorLED = 12;
        auto led = std::make_unique<CalculatorLED>(&calc, false, save);
        led->current_OutputMode = CalculatorLED::OUTPUT_MODE_ENGINEERING;
        led->MAX_No_Of_DecimalDigits = 7;
        led.reset();
        EXPECT_EQ(calc.OM_For_CalculatorLED, save ? 2 : 0);
        EXPECT_EQ(calc.MaxDecimalDigits_For_CalculatorLED, save ? 7 : 12);
    }
}

TEST(CalculatorLEDLifetime, OwnedAndMissingEngines)
{
    // Both flags are set: destroying the panel writes its settings into the engine and also ends
    // the engine's life, so the writing has to come first.
    auto owned = std::make_unique<CalculatorLED>(new Calc, true, true);
    Keys(*owned->Get_CalculatorInstance(), "1 + 2");
    EXPECT_EQ(owned->Get_InputElement(0), "1");
    owned.reset();

    CalculatorLED without(nullptr, false, false);
    ASSERT_NE(without.Get_CalculatorInstance(), nullptr) << "a missing engine is replaced by an own one";
    EXPECT_EQ(without.Get_InputElement(0), "");
    // The line also pins down the state of a new engine: chain mode, DAL off, decimal, degrees,
    // late execution, normal output and an empty memory.
    EXPECT_EQ(without.Get_StatusText(), "    CHN    D-OFF    DEC    DEG    Late    Norm.");
}

// ---- screenshot ---------------------------------------------------------------------------------

// CalculatorLED_display.png, _long.png, _editing.png and _dal_off.png, written beside the test program
// and compared with their references:
// a DAL-on expression that fits, a longer one scrolled to its end, that one being edited, and a DAL-off
// expression, over the build's overlay picture when there is one.
TEST_F(DisplayTest, ScreenshotsOfDalOnExpressions)
{
    std::filesystem::path here = test_folders::ProgramFolder();
    std::filesystem::path built = test_folders::Resources() / kOverlayPath;
    // The copy goes into the temporary root before Run creates the panel. Without a built picture
    // the shots are taken with no overlay.
    if (std::filesystem::exists(built))
    {
        std::filesystem::create_directories((roots.Res() / kOverlayPath).parent_path());
        std::filesystem::copy_file(built, roots.Res() / kOverlayPath);
    }
    std::filesystem::path shot = here / "CalculatorLED_display.png";
    std::filesystem::path longShot = here / "CalculatorLED_display_long.png";
    std::filesystem::path editShot = here / "CalculatorLED_display_editing.png";
    std::filesystem::path dalOffShot = here / "CalculatorLED_display_dal_off.png";
    Step(
        [&]
        {
            SetDal(calc, Calc::DAL_ON);
            // With continuous execution a result appears without "=", so the lower line has
            // content in these pictures. StartOver does not change this setting later on.
            calc.current_ExecutionType = Calc::EXECUTION_TYPE_CONTINUOUS;
            Keys(calc, "sqrt sin ( 2 sq + log 100 ) - cbrt 8");
            led->Draw_All_Regions(true);
        });
    // Queued after the step that draws, so each picture shows the state left by the step before
    // it.
    host.Shot(shot.string());
    Step(
        [&]
        {
            Keys(calc, "* 5 neg / ( 3 + 2 ) cube + asin 0.5");
            led->Draw_All_Regions(true);
        });
    host.Shot(longShot.string());
    Step(
        [&]
        {
            ASSERT_TRUE(calc.Set_EditExpression(true, false));
            calc.cwi_InEditExpression = 6;
            led->Draw_All_Regions(true);
        });
    host.Shot(editShot.string());
    Step(
        [&]
        {
            StartOver(calc, Calc::DAL_OFF);
            Keys(calc, "30 sin cos + 2 sq 1/x - 100 log * 5 neg + 1.5 E 3 =");
            led->Draw_All_Regions(true);
        });
    host.Shot(dalOffShot.string());
    Run();
    // The files exist once the run is over, so they are compared here and not inside the steps.
    for (const std::filesystem::path& written : {shot, longShot, editShot, dalOffShot})
        shot_check::ExpectMatchesReference(written);
}

// Dumping the panel and reading its line lay the line out afresh and leave the panel as it was.
TEST_F(DisplayTest, LayingTheLineOutForADumpChangesNothing)
{
    Step(
        [&]
        {
            StartOver(calc, Calc::DAL_ON);
            Keys(calc, "sin cos 2 sq !");
            led->Draw_Middle_Region(false);
            // The number of closing brackets still to come is kept in the panel and changes while
            // a line is laid out. Laying it out for a dump or a text must put it back, or the next
            // drawing would print too many or too few.
            const int owed = led->NoOfThirdBarcketsToBePrintedAfterNOUO;
            std::string first = host.DumpNow();
            EXPECT_EQ(led->Get_ExpressionText().ToUtf8(), "sin[cos[22]!]");
            EXPECT_EQ(host.DumpNow(), first);
            EXPECT_EQ(led->NoOfThirdBarcketsToBePrintedAfterNOUO, owed);
            // The last "]" is the one that sin opened, printed after the "!". Finding it as a
            // piece of its own shows that the dump's layout counted the open brackets itself.
            EXPECT_NE(first.find(R"(["]",30,4])"), std::string::npos) << first;
        });
    Run();
}
