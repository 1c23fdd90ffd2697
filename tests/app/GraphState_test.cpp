// The graph state file: its text, and the equations, colours, draw flags and views it keeps from
// one run of the application to the next, and what a missing, corrupt or newer file gives.
#include "GraphState.h"

#include "../engine/Calc_keys_test.h"
#include "CalculatorLED.h"
#include "Form_Graph_EquationList.h"
#include "Form_Graph_Paper.h"
#include "Tallix_fixture.h"
#include "iThrottledSave.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using namespace tallix_test;
using json = nlohmann::json;
using Osp::Graphics::Color;

namespace
{

// Types the keys into a fresh graph calculator and takes from it the fields a saved equation
// holds. The key errors gathered in error are not checked here, which lets a test ask for an
// unfinished equation such as "x +" and still get a snapshot of it.
GraphState::Equation Typed(const std::string& keys, int angleUnit = Calc::AngleUnit_RADIAN)
{
    Calc calc;
    Osp::Base::String error;
    calc.Change_CalculatorType(Calc::CalculatorType_GraphCalculator, error);
    calc.current_AngleUnit = static_cast<byte>(angleUnit);
    calc_keys::Keys(calc, keys, error);
    // The pointer takes over the buffer that To_ByteBufferN returns, so it is freed when the
    // function ends. The bytes are copied into the equation's string before that.
    std::unique_ptr<Osp::Base::ByteBuffer> snapshot(calc.To_ByteBufferN(calc.CDH));
    GraphState::Equation equation;
    // The buffer is read from its start, and its position serves as the number of bytes. Anything
    // that moved the position before this line would change the length of the snapshot.
    equation.Snapshot.assign(reinterpret_cast<const char*>(snapshot->GetPointer()),
                             static_cast<size_t>(snapshot->GetPosition()));
    equation.CalculatorMode = calc.current_CalculatorMode;
    equation.DAL = calc.current_DAL;
    equation.AngleUnit = calc.current_AngleUnit;
    equation.Text = keys;
    return equation;
}

// A state in which the checked values differ from what a fresh start gives. The tests below edit
// its text by literal pieces such as "140 -20000" or "slot 2 200", so a number changed here must
// be changed there too.
GraphState Sample()
{
    GraphState state = GraphState::Initial(480, 800);
    state.Shown = GraphViewport::CoordinateSystem_Polar;
    state.Cartesian.center_x = 140;
    state.Cartesian.center_y = -20000;
    state.Cartesian.zoom = 0.00625;
    // The polar origin sits exactly on the limit of 5500 in both directions. It must still be
    // read, while -5501 is refused below.
    state.Polar.center_x = -5500;
    state.Polar.center_y = 5500;
    // A third has no exact binary or short decimal form, so it comes back equal only if the text
    // carries enough digits.
    state.Polar.zoom = 1.0 / 3;
    // Slots count from 0 here and from 1 in the text: this one is written as "slot 2 200 10 20 255
    // 0", the last number being the draw flag.
    state.Slots[1] = {Color(200, 10, 20, 255), false};
    state.Equations = {Typed("x sq - 2"), Typed("sin x", Calc::AngleUnit_DEGREE)};
    return state;
}

// Spells bytes the way the state text holds a snapshot, two lower-case digits each with the high
// half first: the byte 175 gives 175 >> 4 = 10 and 175 & 15 = 15, so "af".
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // The bytes are taken as unsigned because a negative char would give an index outside the
    // digits.
    for (unsigned char b : bytes)
        text += {digits[b >> 4], digits[b & 15]};
    return text;
}

// Changes the first occurrence only. A piece that is not found fails the test, since the
// unchanged, valid text would otherwise be tested in place of the intended one.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

} // namespace

// the text
TEST(GraphStateTextTest, AStateReadsBackAsItWasWritten)
{
    const GraphState state = Sample();
    const std::string text = state.To_Text();
    GraphState read;
    std::string reason;
    ASSERT_TRUE(GraphState::From_Text(text, read, reason)) << reason << "\n" << text;
    // Writing the read state again and comparing the texts covers the fields that the single
    // checks below leave out.
    EXPECT_EQ(read.To_Text(), text);
    EXPECT_EQ(read.Shown, GraphViewport::CoordinateSystem_Polar);
    EXPECT_EQ(read.Polar.zoom, 1.0 / 3) << "the scale keeps every bit";
    EXPECT_EQ(read.Cartesian.center_y, -20000);
    EXPECT_EQ(read.Polar.width, 480);
    EXPECT_EQ(read.Slots[1].LineColor, Color(200, 10, 20, 255));
    EXPECT_FALSE(read.Slots[1].Draw);
    ASSERT_EQ(read.Equations.size(), 2u);
    EXPECT_EQ(read.Equations[1].AngleUnit, Calc::AngleUnit_DEGREE);
    EXPECT_EQ(read.Equations[0].Snapshot, state.Equations[0].Snapshot);
    EXPECT_NE(text.find("\nequation 1 "), std::string::npos) << text;
    EXPECT_NE(text.find(" x sq - 2\n"), std::string::npos) << "the equation's text, for people: " << text;
}

TEST(GraphStateTextTest, ATextOutOfPlaceOrOutOfRangeIsRefused)
{
    const std::string text = Sample().To_Text();
    const std::string equation1 = text.substr(text.find("equation 1 "));
    // Cuts the first equation's line out, with its line end, because equation1 runs on to the end
    // of the text and holds the second equation too.
    const std::string sixMore = equation1.substr(0, equation1.find('\n') + 1);
    std::string sevenEquations = text;
    // The sample ends with equation 2, so the lines numbered 3 to 7 follow in the right order and
    // the count of seven is the only thing wrong with the text.
    for (int k = 3; k <= 7; ++k)
        sevenEquations += Replaced(sixMore, "equation 1 ", "equation " + std::to_string(k) + " ");
    // This snapshot is made in the same way as the valid ones, so the refusal has to come from the
    // equation it holds and not from the form of its bytes.
    const std::string incomplete = Hex(Typed("x +").Snapshot);
    const std::string hex = Hex(Sample().Equations[0].Snapshot);
    struct Case
    {
        const char* what;
        std::string text;
    };
    // Each altered text differs from the valid one in one respect, so that a refusal can be put
    // down to it. Several numbers lie just past a limit: -5501 for 5500, 256 for 255,
    // 1000000000000001 for 1e15. The snapshot cut short loses eight digits, an even number, so
    // that it does not fail for its odd length instead.
    const Case cases[] = {
        {"empty", ""},
        {"another header", Replaced(text, "tallix-graph 1", "tallix-plot 1")},
        {"a newer version", Replaced(text, "tallix-graph 1", "tallix-graph 2")},
        {"a version that is no number", Replaced(text, "tallix-graph 1", "tallix-graph one")},
        {"no shown system", Replaced(text, "shown polar\n", "")},
        {"an unknown shown system", Replaced(text, "shown polar", "shown spherical")},
        {"a paper twice", Replaced(text, "paper 480 800\n", "paper 480 800\npaper 480 800\n")},
        {"a word after the paper", Replaced(text, "paper 480 800", "paper 480 800 1")},
        {"an unknown line", text + "colour 1 2 3\n"},
        {"a scale of 0", Replaced(text, "0.00625", "0")},
        {"a scale beyond 1e10", Replaced(text, "0.00625", "2e10")},
        {"a scale that is no number", Replaced(text, "0.00625", "nan")},
        {"a polar origin beyond 5500", Replaced(text, "view polar -5500", "view polar -5501")},
        {"a Cartesian origin beyond 1e15", Replaced(text, "140 -20000", "1000000000000001 -20000")},
        {"a colour component of 256", Replaced(text, "slot 2 200", "slot 2 256")},
        {"a draw flag of 2", Replaced(text, "20 255 0\n", "20 255 2\n")},
        {"a slot out of order", Replaced(text, "slot 3 ", "slot 4 ")},
        {"five slots",
         Replaced(text, text.substr(text.find("slot 6"), text.find("equation 1") - text.find("slot 6")), "")},
        {"an equation out of order", Replaced(text, "equation 1 ", "equation 2 ")},
        {"a seventh equation", sevenEquations},
        {"a calculator mode out of range", Replaced(text, "equation 1 0", "equation 1 9")},
        {"a snapshot that is no hexadecimal", Replaced(text, hex, "zz" + hex.substr(2))},
        {"a snapshot of odd length", Replaced(text, hex, hex + "0")},
        {"a snapshot cut short", Replaced(text, hex, hex.substr(0, hex.size() - 8))},
        {"an incomplete equation", Replaced(text, hex, incomplete)},
    };
    for (const Case& c : cases)
    {
        // A paper of 1 by 1 marks the state as untouched: had the refused text's "paper 480 800"
        // got through, the width would be 480.
        GraphState read = GraphState::Initial(1, 1);
        std::string reason;
        EXPECT_FALSE(GraphState::From_Text(c.text, read, reason)) << c.what << ":\n" << c.text;
        EXPECT_FALSE(reason.empty()) << c.what;
        EXPECT_EQ(read.Cartesian.width, 1) << c.what << ": a refused text changes nothing";
    }
    std::string reason;
    GraphState read;
    GraphState::From_Text(Replaced(text, "tallix-graph 1", "tallix-graph 2"), read, reason);
    // The reason has to name the version found, so that a newer file can be told from a damaged
    // one.
    EXPECT_NE(reason.find("version 2"), std::string::npos) << reason;
}

// between runs
namespace
{

using dump_query::Find;

// Gives the equation shown in each row, in the order of the controls in the dump. A display holds
// its text in pieces, whose first elements are joined without a separator. A row without a display
// adds nothing, so the result can be shorter than the number of rows.
std::vector<std::string> RowTexts(const json& dump)
{
    std::vector<std::string> texts;
    for (const json& control : dump["controls"])
        if (control.value("name", "").rfind("PanelIndex-", 0) == 0)
            if (const json* led = Find(control["children"], dump_query::OfType("CalculatorLED")))
            {
                std::string text;
                for (const json& piece : (*led)["middle"])
                    text += piece[0].get<std::string>();
                texts.push_back(text);
            }
    return texts;
}

class GraphStateAppTest : public TallixTest
{
protected:
    // Taps the middle of the first shown control that passes the test.
    void TapNode(Driver& run, std::function<bool(const json&)> test)
    {
        // The step runs after this method has returned, so the test is captured by value. A
        // reference to the parameter would dangle by then.
        run.Do(
            [this, test]
            {
                // The dump is taken when the step runs and so shows the screen as the earlier
                // steps left it. It must stay alive as long as node, which points into it.
                json dump = json::parse(host_->DumpNow());
                const json* node = dump_query::FindOnTop(dump, test);
                ASSERT_NE(node, nullptr) << dump.dump();
                Osp::Graphics::Point at = dump_query::Centre(*node);
                host_->Tap(at.x, at.y);
            });
    }
    // Opens the paper's option menu and taps its item with the text.
    void MenuTap(Driver& run, const std::string& text)
    {
        run.Tap(240, 776);
        run.Do(
            [this, text]
            {
                json dump = json::parse(host_->DumpNow());
                // An overlay without items counts as an empty list. The return after the tap keeps
                // a second item with the same text from being tapped, and reaching the end of the
                // loops is a failure.
                for (const json& overlay : dump["overlays"])
                    for (const json& item : overlay.value("items", json::array()))
                        if (item.value("text", "") == text)
                        {
                            Osp::Graphics::Point at = dump_query::Centre(item);
                            host_->Tap(at.x, at.y);
                            return;
                        }
                ADD_FAILURE() << "no menu item " << text;
            });
    }
    void TapText(Driver& run, const std::string& text)
    {
        TapNode(run, [text](const json& n) { return n.value("text", "") == text; });
    }
    void TapAction(Driver& run, int action)
    {
        // A button without an action reads as -1, so it does not match the identifiers passed
        // here.
        TapNode(run, [action](const json& n)
                { return n.value("type", "") == "Button" && n.value("action", -1) == action; });
    }
    // Types the keys, saves them as an equation and goes back to the calculator.
    void SaveEquation(Driver& run, const std::string& keys)
    {
        // The MS key enters the variable in graph mode: "MS + 1" shows up in the list as "x + 1".
        // Saving leads to the equation list, so its Back button has to be tapped before further
        // keys can reach the calculator.
        run.Keys(keys);
        run.Key(Form1::ID_MEMORY);
        TapAction(run, Form_Graph_EquationList::ID_BUTTON_BACK);
    }
    void Look(Driver& run, json& into)
    {
        // The dump is stored when the step runs, not when Look is called. The caller's variable
        // must outlive the run, and its contents are to be read after RunGraph or in a later step.
        run.Do([this, &into] { into = json::parse(host_->DumpNow()); });
    }
    std::filesystem::path StateFile() const { return data_ / "Home" / "GraphState.txt"; }
    std::filesystem::path AsideFile() const { return data_ / "Home" / "GraphState.unreadable.txt"; }
    std::string Read(const std::filesystem::path& path) const
    {
        // Writes may still be under way, so they are awaited before the file is opened. A file
        // that does not exist reads as an empty string.
        Osp::Io::WaitForWrites();
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& text) const
    {
        // The folder may not be there yet, as the tests call this before the application has run.
        std::filesystem::create_directories(StateFile().parent_path());
        // The stream is a temporary and closes at the end of the statement, so the whole text is
        // in the file before a run starts.
        std::ofstream(StateFile()) << text;
    }
};

// Needs the running application with its equation list made, so it is called from within steps.
Form_Graph_EquationList& List()
{
    return *Driver::Screen1().pForm_Graph_EquationList;
}

} // namespace

TEST_F(GraphStateAppTest, EquationsColoursFlagsAndViewsSurviveARestart)
{
    const Color violet = Color::COLOR_VIOLET;
    std::string written;
    RunGraph(
        [&](Driver& run)
        {
            SaveEquation(run, "MS + 1");
            SaveEquation(run, "MS * MS");
            run.Key(Form1::ID_EQUAL);
            // Y2 turns violet and is not drawn.
            run.Check([&] { List().ColorOfGraphLine[1] = violet; });
            TapText(run, "Y2 =");
            TapNode(run, [](const json& n) { return n.value("name", "") == "ckb_draw"; });
            TapText(run, "OK");
            // Cartesian zoomed in about the origin and left with Back; polar shown at the end.
            TapAction(run, Form_Graph_EquationList::ID_BUTTON_CARTESIAN);
            run.Tap(435, 655);
            MenuTap(run, "Back");
            TapAction(run, Form_Graph_EquationList::ID_BUTTON_POLAR);
            run.Tap(435, 745);
            // Waits past the longer of the two save intervals, so that the last change of view is
            // due as well. The file is then read while the application still runs, which shows
            // that the saving does not depend on its closing.
            run.Wait(Tallix_GraphEdition::VIEW_SAVE_INTERVAL_MS + 100);
            run.Check([&] { written = Read(StateFile()); });
        });
    // Kept within an interval of each change (a view's longer one), before the end of the run.
    for (const char* line : {"equation 2 ", "shown polar\n", "view cartesian 240 400 0.00625\n",
                             "view polar 240 400 0.025\n", "slot 2 238 130 238 255 0\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line << " in\n" << written;

    json list;
    json cartesian;
    json polar;
    GraphViewport kept;
    RunGraph(
        [&](Driver& run)
        {
            // This check comes before any key, so the list, its paper and the polar view must have
            // been restored by the start itself and not by opening the list.
            run.Check(
                [&]
                {
                    Form_Graph_Paper& paper = *List().pForm_Graph_Paper;
                    EXPECT_EQ(paper.View.system, GraphViewport::CoordinateSystem_Polar);
                    kept = paper.PolarView;
                });
            run.Key(Form1::ID_EQUAL);
            Look(run, list);
            TapAction(run, Form_Graph_EquationList::ID_BUTTON_CARTESIAN);
            Look(run, cartesian);
            MenuTap(run, "Back");
            TapAction(run, Form_Graph_EquationList::ID_BUTTON_POLAR);
            Look(run, polar);
        });
    EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"x + 1", "x * x"}));
    EXPECT_EQ(list["equations"], 2);
    EXPECT_EQ(list["slots"][1]["color"],
              json::array({violet.GetRed(), violet.GetGreen(), violet.GetBlue(), 255}));
    EXPECT_EQ(list["slots"][1]["draw"], false);
    EXPECT_EQ(list["slots"][0]["draw"], true);
    // The two views were left at different scales, 0.00625 and 0.025, so a mix-up between the
    // systems would show.
    EXPECT_EQ(cartesian["view"],
              json({{"system", "cartesian"}, {"center_x", 240}, {"center_y", 400}, {"zoom", 0.00625}}));
    EXPECT_EQ(polar["view"],
              json({{"system", "polar"}, {"center_x", 240}, {"center_y", 400}, {"zoom", 0.025}}));
    EXPECT_EQ(kept.zoom, 0.025);
}

TEST_F(GraphStateAppTest, ACorruptOrNewerFileGivesTheEmptyListAndIsKeptAside)
{
    const std::string valid = Sample().To_Text();
    // Three ways to fail: broken lines after a good header, a version too new, and a single bad
    // scale. The last still holds two sound equations, yet the list must come up empty, because a
    // file is taken whole or not at all.
    const std::string files[] = {"tallix-graph 1\nshown polar\n\x01\x02 garbage",
                                 Replaced(valid, "tallix-graph 1", "tallix-graph 7"),
                                 Replaced(valid, "0.00625", "-1")};
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file.substr(0, 20));
        Write(file);
        json list;
        json paper;
        RunGraph(
            [&](Driver& run)
            {
                run.Key(Form1::ID_EQUAL);
                Look(run, list);
                TapAction(run, Form_Graph_EquationList::ID_BUTTON_CARTESIAN);
                Look(run, paper);
            });
        EXPECT_EQ(list["equations"], 0);
        EXPECT_EQ(paper["view"],
                  json({{"system", "cartesian"}, {"center_x", 240}, {"center_y", 400}, {"zoom", 0.0125}}));
        EXPECT_EQ(Read(AsideFile()), file) << "nothing of the file is lost";
        EXPECT_EQ(Read(StateFile()).rfind("tallix-graph 1\n", 0), 0u)
            << "the next save writes a file of its own";
    }
}

TEST_F(GraphStateAppTest, WithoutAFileTheGraphStartsEmptyAndWritesNothingUntilItChanges)
{
    json list;
    // Starts as true so that the expectation below holds only if the step ran and found no file.
    // Opening the list is not a change worth saving.
    bool existed = true;
    RunGraph(
        [&](Driver& run)
        {
            run.Key(Form1::ID_EQUAL);
            Look(run, list);
            run.Check([&] { existed = std::filesystem::exists(StateFile()); });
        });
    EXPECT_EQ(list["equations"], 0);
    EXPECT_FALSE(existed);
    EXPECT_FALSE(std::filesystem::exists(AsideFile()));
}

// A pan writes the file at most once a view interval, an equation as often as the session.
TEST_F(GraphStateAppTest, AViewAloneIsKeptAtMostOnceAViewInterval)
{
    // Gives the Cartesian line of the file as it stands at that moment, or an empty string when
    // there is none. Comparing this line alone keeps other changes in the file out of the result.
    auto cartesianView = [this]
    {
        std::string text = Read(StateFile());
        size_t at = text.find("view cartesian ");
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    std::string opened, afterShortWait, afterViewWait;
    RunGraph(
        [&](Driver& run)
        {
            SaveEquation(run, "MS + 1");
            run.Key(Form1::ID_EQUAL);
            TapAction(run, Form_Graph_EquationList::ID_BUTTON_CARTESIAN);
            run.Check([&] { opened = cartesianView(); });
            run.Do(
                [this]
                {
                    host_->Press(240, 300);
                    host_->Move(300, 360);
                    host_->Release(300, 360);
                });
            run.Wait(iThrottledSave::INTERVAL_MS + 100);
            run.Check([&] { afterShortWait = cartesianView(); });
            // Together with the wait before it, this passes the view's interval by more than 100
            // ms, counted from the pan.
            run.Wait(Tallix_GraphEdition::VIEW_SAVE_INTERVAL_MS);
            run.Check([&] { afterViewWait = cartesianView(); });
        });
    // Without this check, a file that was never written would make the next comparison pass with
    // two empty strings.
    EXPECT_FALSE(opened.empty());
    EXPECT_EQ(afterShortWait, opened) << "a pan is not written within the session's interval";
    EXPECT_NE(afterViewWait, opened) << "the pan is written once the view's interval is over";
}

TEST_F(GraphStateAppTest, ViewsKeptOnATurnedPaperKeepTheirPlaceOnIt)
{
    std::string text = Sample().To_Text();
    // The file now tells of a paper lying on its side, while the application runs on one of 480 by
    // 800, so the origins have to be converted on reading.
    text = Replaced(text, "paper 480 800", "paper 800 480");
    text = Replaced(text, "view cartesian 140 -20000", "view cartesian 400 240");
    text = Replaced(text, "view polar -5500 5500", "view polar 5000 -240");
    Write(text);
    json cartesian;
    json polar;
    RunGraph(
        [&](Driver& run)
        {
            run.Key(Form1::ID_EQUAL);
            TapAction(run, Form_Graph_EquationList::ID_BUTTON_CARTESIAN);
            Look(run, cartesian);
            MenuTap(run, "Back");
            TapAction(run, Form_Graph_EquationList::ID_BUTTON_POLAR);
            Look(run, polar);
        });
    // The origin was in the middle, 400 of 800 and 240 of 480, and stays there as 240 of 480 and
    // 400 of 800. In the polar view -240 of 480 likewise becomes -400 of 800. The scales are not
    // converted.
    EXPECT_EQ(cartesian["view"],
              json({{"system", "cartesian"}, {"center_x", 240}, {"center_y", 400}, {"zoom", 0.00625}}));
    // The origins keep their fraction of the paper: 5000 of 800 is 3000 of 480.
    EXPECT_EQ(polar["view"],
              json({{"system", "polar"}, {"center_x", 3000}, {"center_y", -400}, {"zoom", 1.0 / 3}}));
}
