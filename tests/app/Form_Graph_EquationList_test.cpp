// The equation list of the graph calculator, driven through the real application: saving equations
// from the keypad, the options popup, deleting, modifying, the bottom buttons and leaving graph mode.
#include "Form_Graph_EquationList.h"

#include "CalculatorLED.h"
#include "Tallix_fixture.h"

using namespace tallix_test;
using json = nlohmann::json;

namespace
{

// Numbers sent as application events; they have to stay equal to the ones the application handles.
constexpr int RD_SHOW_FORM_MAIN = 0;
constexpr int RD_BACK_TO_SCIENTIFIC = 8;
constexpr int RD_BACK_TO_GRAPH = 12;

using dump_query::Find;
using dump_query::FindOnTop;
using dump_query::Named;
using dump_query::NodeTest;
using dump_query::Showing;

// A node without an action counts as -1, so it matches no real id. The test keeps its own copy of
// the id and can outlive this call.
NodeTest ButtonWithAction(int action)
{
    return [action](const json& node)
    { return node.value("type", "") == "Button" && node.value("action", -1) == action; };
}

// Looks the form up on each call because leaving graph mode sets the pointer to null. Call it only
// from a step that runs while the list exists.
Form_Graph_EquationList& List()
{
    Form_Graph_EquationList* list = Driver::Screen1().pForm_Graph_EquationList;
    EXPECT_NE(list, nullptr);
    return *list;
}

// The dump splits the middle line of an LED into pieces, each an array that starts with its text.
// Joining them gives the whole line, such as "x + 1".
std::string Middle(const json& led)
{
    std::string text;
    for (const json& piece : led["middle"])
        text += piece[0].get<std::string>();
    return text;
}

class EquationListTest : public TallixTest
{
public:
    // Taps the middle of what the dump shows for the first node passing the test.
    void TapNode(Driver& run, NodeTest test, const std::string& what)
    {
        // The step holds copies of the test and the description, so it does not depend on how long
        // the arguments live. It takes its dump when it runs, so the node is tapped where the
        // earlier steps have left it.
        run.Do(
            [this, test, what]
            {
                json dump = json::parse(host_->DumpNow());
                const json* node = FindOnTop(dump, test);
                // ASSERT leaves only this step; nothing is tapped, and the message carries the
                // whole dump to show what was on the screen instead.
                ASSERT_NE(node, nullptr) << "nothing on the screen is " << what << ": " << dump.dump();
                Osp::Graphics::Point at = dump_query::Centre(*node);
                host_->Tap(at.x, at.y);
            });
    }
    void TapText(Driver& run, const std::string& text) { TapNode(run, Showing(text), text); }
    // A row of the options list, tapped where the dump says it lies.
    void TapOption(Driver& run, const std::string& text)
    {
        // The rows of a list are entries of its "items", not child nodes, so they get a search of
        // their own through the overlays. The first match is tapped and ends the step; getting
        // past the loops means that the option was not offered.
        run.Do(
            [this, text]
            {
                json dump = json::parse(host_->DumpNow());
                for (const json& overlay : dump["overlays"])
                    if (const json* list = Find(overlay["children"], dump_query::OfType("List")))
                        for (const json& item : (*list)["items"])
                            if (item.value("text1", "") == text)
                            {
                                Osp::Graphics::Point at = dump_query::Centre(item);
                                host_->Tap(at.x, at.y);
                                return;
                            }
                ADD_FAILURE() << "no option " << text << ": " << dump["overlays"].dump();
            });
    }
    // The bottom buttons are found by their action ids, so these helpers do not depend on the
    // captions.
    void Back(Driver& run)
    {
        TapNode(run, ButtonWithAction(Form_Graph_EquationList::ID_BUTTON_BACK), "Back");
    }
    void Polar(Driver& run)
    {
        TapNode(run, ButtonWithAction(Form_Graph_EquationList::ID_BUTTON_POLAR), "Polar");
    }
    void Cartesian(Driver& run)
    {
        TapNode(run, ButtonWithAction(Form_Graph_EquationList::ID_BUTTON_CARTESIAN), "Cartesian");
    }
    // Types the keys on the calculator, saves them as an equation and returns to the calculator.
    void SaveEquation(Driver& run, const std::string& keys)
    {
        // Needs the calculator in front. The memory key stores the expression and shows the list,
        // and a successful save also empties the calculator, so the next call can type from a
        // clean start.
        run.Keys(keys);
        run.Key(Form1::ID_MEMORY);
        Back(run);
    }
    // Saves x + 1 to x + count and shows the list.
    void ShowListWith(Driver& run, int count)
    {
        // MS types x here, so a count of 2 saves "x + 1" and "x + 2". They are added behind the
        // equations already there, and the numbers start at 1 on each call.
        for (int i = 1; i <= count; ++i)
            SaveEquation(run, "MS + " + std::to_string(i));
        run.Key(Form1::ID_EQUAL);
    }
    // Writes through the reference when the step runs, so the caller's variable has to stay in
    // place until then.
    void Look(Driver& run, json& into)
    {
        run.Do([this, &into] { into = json::parse(host_->DumpNow()); });
    }

protected:
};

std::vector<json> Rows(const json& dump)
{
    // Keeps the order of the dump and leaves out the other controls. Finding the prefix at
    // position 0 means that the name starts with it.
    std::vector<json> rows;
    for (const json& control : dump["controls"])
        if (control.value("name", "").rfind("PanelIndex-", 0) == 0)
            rows.push_back(control);
    return rows;
}

const json& RowChild(const json& row, const std::string& name)
{
    // Static, so that the returned reference stays valid when the child is missing. A child that
    // is found lies inside row, so a temporary row serves only within the same expression.
    static const json none;
    const json* child = Find(row["children"], Named(name));
    return child ? *child : none;
}

} // namespace

// adding
TEST_F(EquationListTest, RowsStackUnderTheHeaderAndTheSeventhEquationIsRefused)
{
    json six;
    json refused;
    json after;
    int kept = -1;
    RunGraph(
        [&](Driver& run)
        {
            ShowListWith(run, 6);
            Back(run);
            // The list is full now, so this expression can be typed but not saved.
            run.Keys("MS - 7");
            run.Key(Form1::ID_MEMORY);
            Look(run, refused);
            // Gives the message time to go away by itself; the dump that follows has to show none.
            run.Wait(3100);
            Look(run, after);
            run.Check([&] { kept = Driver::App().pCalculator->CDH.GetCount(Driver::Screen1().Error); });
            Back(run);
            Look(run, six);
        });
    EXPECT_EQ(refused["form"], "IDF_FORM_Graph_EquationList");
    EXPECT_EQ(Screen{refused}.Message(), "Max 6 Equations Accepted..");
    EXPECT_EQ(Screen{after}.Message(), "");
    // The three elements are x, the minus sign and 7.
    EXPECT_EQ(kept, 3) << "the refused equation stays on the calculator";
    EXPECT_EQ(Screen{six}.Led().middle, "x - 7");

    std::vector<json> rows = Rows(after);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(after["equations"], 6);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]["name"], "PanelIndex-" + std::to_string(i));
        // Rows are 100 high with a gap of 5, and the first starts 5 below the header. Row 5 starts
        // at 48 + 5 * 105 = 573 and ends at 673. The button sits 10 pixels inside its row, so its
        // top is at 58 + 105 * i.
        EXPECT_EQ(rows[i]["screen"], json::array({5, 48 + 105 * i, 470, 100}));
        EXPECT_EQ(RowChild(rows[i], "Button")["text"], "Y" + std::to_string(i + 1) + " =");
        EXPECT_EQ(RowChild(rows[i], "Button")["screen"], json::array({15, 58 + 105 * i, 75, 80}));
        EXPECT_EQ(Middle(RowChild(rows[i], "LED")), "x + " + std::to_string(i + 1));
    }
    // The sixth row ends 630 pixels below the 43-pixel header, above the bottom buttons.
    EXPECT_EQ(rows[5]["bounds"][1].get<int>() + rows[5]["bounds"][3].get<int>(), 43 + 630);
}

TEST_F(EquationListTest, SavingACompleteEquationShowsTheListAndClearsTheCalculator)
{
    json list;
    json calculator;
    RunGraph(
        [&](Driver& run)
        {
            run.Keys("MS * MS");
            run.Key(Form1::ID_MEMORY);
            Look(run, list);
            run.Event(RD_SHOW_FORM_MAIN);
            Look(run, calculator);
            // Key 114 shows the list without adding anything.
            run.Key(Form1::ID_EQUAL);
            // Replaces the dump taken after the save, so the single row found below also shows
            // that the equal key added nothing.
            Look(run, list);
        });
    EXPECT_EQ(list["form"], "IDF_FORM_Graph_EquationList");
    ASSERT_EQ(Rows(list).size(), 1u);
    EXPECT_EQ(Middle(RowChild(Rows(list)[0], "LED")), "x * x");
    EXPECT_EQ(calculator["form"], "IDF_FORM1");
    EXPECT_EQ(Screen{calculator}.Led().middle, "");
}

// deleting
TEST_F(EquationListTest, DeletingY2OfThreeMovesY3UpWithItsColourAndFlag)
{
    const Osp::Graphics::Color violet = Osp::Graphics::Color::COLOR_VIOLET;
    json deleted;
    json added;
    Osp::Graphics::Color rowButton;
    Osp::Graphics::Color newButton;
    RunGraph(
        [&](Driver& run)
        {
            ShowListWith(run, 3);
            // Y3 gets its own colour and loses its draw flag.
            run.Check([&] { List().ColorOfGraphLine[2] = violet; });
            // Turns Y3's draw flag off through the popup; OK is what stores it. Slot 2 now differs
            // from the others in both colour and flag, so a move to slot 1 can be told from a mere
            // renaming of the row.
            TapText(run, "Y3 =");
            TapNode(run, Named("ckb_draw"), "the Draw check button");
            TapText(run, "OK");
            TapText(run, "Y2 =");
            TapOption(run, "Delete Equation");
            TapText(run, "Yes");
            Look(run, deleted);
            // The dump gives the stored colours, so the colour the row's button really has is read
            // from the control itself.
            run.Check(
                [&] {
                    rowButton =
                        List().Get_ButtonFromIndex(1)->GetColor(Osp::Ui::Controls::BUTTON_STATUS_NORMAL);
                });
            Back(run);
            SaveEquation(run, "MS + 4");
            run.Key(Form1::ID_EQUAL);
            Look(run, added);
            run.Check(
                [&] {
                    newButton =
                        List().Get_ButtonFromIndex(2)->GetColor(Osp::Ui::Controls::BUTTON_STATUS_NORMAL);
                });
        });
    std::vector<json> rows = Rows(deleted);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(deleted["equations"], 2);
    EXPECT_EQ(rows[1]["name"], "PanelIndex-1");
    // Index 1 lies at 48 + 105 = 153, where the deleted row was.
    EXPECT_EQ(rows[1]["bounds"], json::array({5, 153, 470, 100}));
    EXPECT_EQ(RowChild(rows[1], "Button")["text"], "Y2 =");
    EXPECT_EQ(Middle(RowChild(rows[1], "LED")), "x + 3");
    EXPECT_EQ(deleted["slots"][1]["draw"], false);
    EXPECT_EQ(deleted["slots"][1]["color"],
              json::array({violet.GetRed(), violet.GetGreen(), violet.GetBlue(), 255}));
    EXPECT_TRUE(rowButton == violet);
    // The freed slot kept what the old Y3 had, and the next equation takes it over.
    rows = Rows(added);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2]["bounds"], json::array({5, 258, 470, 100}));
    EXPECT_EQ(RowChild(rows[2], "Button")["text"], "Y3 =");
    EXPECT_EQ(Middle(RowChild(rows[2], "LED")), "x + 4");
    EXPECT_EQ(added["slots"][2]["draw"], false);
    EXPECT_TRUE(newButton == violet);
}

TEST_F(EquationListTest, AnsweringNoOrLettingTheQuestionTimeOutDeletesNothing)
{
    json answeredNo;
    json timedOut;
    RunGraph(
        [&](Driver& run)
        {
            ShowListWith(run, 1);
            TapText(run, "Y1 =");
            TapOption(run, "Delete Equation");
            TapText(run, "No");
            Look(run, answeredNo);
            TapText(run, "Y1 =");
            TapOption(run, "Delete Equation");
            // Leaves the question unanswered until it closes by itself, which must count as a no.
            run.Wait(8100);
            Look(run, timedOut);
        });
    for (const json* dump : {&answeredNo, &timedOut})
    {
        EXPECT_EQ(Rows(*dump).size(), 1u);
        EXPECT_EQ((*dump)["equations"], 1);
        EXPECT_EQ((*dump)["overlays"].size(), 0u);
    }
}

// the options popup
TEST_F(EquationListTest, TheColourPickerSavesThePickedColourAndCancelKeepsTheOldOne)
{
    json cancelled;
    json saved;
    Osp::Graphics::Color picked;
    RunGraph(
        [&](Driver& run)
        {
            ShowListWith(run, 1);
            TapText(run, "Y1 =");
            TapOption(run, "Set Colour");
            // Tapping the middle of the picker chooses a colour there, so Cancel has a change to
            // throw away.
            TapNode(run, Named("CP1"), "the colour picker");
            TapText(run, "Cancel");
            Look(run, cancelled);
            TapText(run, "Y1 =");
            TapOption(run, "Set Colour");
            // Save without touching the picker keeps the colour the picker started with.
            TapText(run, "Save");
            TapText(run, "Y1 =");
            TapOption(run, "Set Colour");
            TapNode(run, Named("CP1"), "the colour picker");
            // Read before Save closes the popup, as the value the slot has to take over.
            run.Check([&] { picked = List().M.CurrentColor; });
            TapText(run, "Save");
            Look(run, saved);
        });
    const Osp::Graphics::Color b = Osp::Graphics::Color::COLOR_BLUE;
    const json blue = json::array({b.GetRed(), b.GetGreen(), b.GetBlue(), 255});
    EXPECT_EQ(cancelled["slots"][0]["color"], blue);
    EXPECT_EQ(cancelled["overlays"].size(), 0u) << "both popups closed";
    // Without this, a tap that happened to pick the starting blue would let the saved colour pass
    // unchanged.
    EXPECT_FALSE(picked == Osp::Graphics::Color::COLOR_BLUE);
    EXPECT_EQ(saved["slots"][0]["color"],
              json::array({picked.GetRed(), picked.GetGreen(), picked.GetBlue(), picked.GetAlpha()}));
    EXPECT_EQ(saved["overlays"].size(), 0u);
}

TEST_F(EquationListTest, CloseLeavesTheDrawFlagAndOkStoresIt)
{
    json closed;
    json stored;
    RunGraph(
        [&](Driver& run)
        {
            ShowListWith(run, 1);
            TapText(run, "Y1 =");
            // The flag starts as true and this tap unticks it, but Close must drop that. The popup
            // then opens ticked again, so one more tap and OK store false. Had Close stored the
            // change, the second tap would have turned the flag back to true.
            TapNode(run, Named("ckb_draw"), "the Draw check button");
            TapText(run, "Close");
            Look(run, closed);
            TapText(run, "Y1 =");
            TapNode(run, Named("ckb_draw"), "the Draw check button");
            TapText(run, "OK");
            Look(run, stored);
        });
    EXPECT_EQ(closed["slots"][0]["draw"], true);
    EXPECT_EQ(stored["slots"][0]["draw"], false);
    EXPECT_EQ(stored["overlays"].size(), 0u);
}

TEST_F(EquationListTest, ARowWhoseNameDoesNotEndInItsIndexOpensNothing)
{
    json shown;
    RunGraph(
        [&](Driver& run)
        {
            ShowListWith(run, 1);
            // There is one row, with index 0. The names try a letter for the index, an index
            // beyond the rows, an empty name and a right index behind a wrong prefix.
            for (const char* name : {"PanelIndex-x", "PanelIndex-7", "", "Other-0"})
                run.Check(
                    [&, name]
                    {
                        Osp::Ui::Controls::Panel* row = List().Get_PanelFromIndex(0);
                        ASSERT_NE(row, nullptr);
                        row->SetName(name);
                        // Calls the handler directly with the row's own button, so the name is the
                        // only thing wrong with the event.
                        List().OnActionPerformed(*row->GetControl("Button"),
                                                 Form_Graph_EquationList::ID_BUTTON_EQUATION);
                        EXPECT_FALSE(List().pPopup->GetShowState()) << name;
                        // Each round, and the tap after the loop, has to start from a properly
                        // named row.
                        row->SetName("PanelIndex-0");
                    });
            // Shows that the same row opens its popup once its name is right, so the refusals
            // above come from the names.
            TapText(run, "Y1 =");
            Look(run, shown);
        });
    ASSERT_EQ(shown["overlays"].size(), 1u);
    EXPECT_EQ(shown["overlays"][0]["text"], "Option");
}

// modifying
TEST_F(EquationListTest, ModifyEditsTheEquationOnTheCalculatorAndTheNextSaveReplacesIt)
{
    json editing;
    json replaced;
    json back;
    RunGraph(
        [&](Driver& run)
        {
            ShowListWith(run, 2);
            TapText(run, "Y1 =");
            TapOption(run, "Modify Equation");
            Look(run, editing);
            // The keys carry on at the end of the equation brought back, which turns "x + 1" into
            // "x + 1 * 5".
            run.Keys("* 5");
            run.Key(Form1::ID_MEMORY);
            Look(run, replaced);
            Back(run);
            Look(run, back);
        });
    EXPECT_EQ(editing["form"], "IDF_FORM1");
    EXPECT_EQ(Screen{editing}.Led().middle, "x + 1");
    // The equal key stays off while an equation is out for editing. The default is the opposite of
    // what is expected, here and at the end of the test, so a dump without the field fails instead
    // of passing.
    EXPECT_EQ(FindOnTop(editing, ButtonWithAction(Form1::ID_EQUAL))->value("enabled", true), false);
    EXPECT_EQ(editing["overlays"].size(), 0u);

    EXPECT_EQ(replaced["form"], "IDF_FORM_Graph_EquationList");
    EXPECT_EQ(replaced["edit"], false);
    std::vector<json> rows = Rows(replaced);
    // Still two rows: the save went back into Y1's place and left Y2 alone.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Middle(RowChild(rows[0], "LED")), "x + 1 * 5");
    EXPECT_EQ(Middle(RowChild(rows[1], "LED")), "x + 2");

    EXPECT_EQ(Screen{back}.Led().middle, "");
    EXPECT_EQ(FindOnTop(back, ButtonWithAction(Form1::ID_EQUAL))->value("enabled", false), true);
}

// the bottom buttons
TEST_F(EquationListTest, PolarRefusesMoreThanThreeDrawnEquationsAndCartesianTakesSix)
{
    json fourDrawn;
    json threeDrawn;
    json cartesian;
    RunGraph(
        [&](Driver& run)
        {
            ShowListWith(run, 6);
            // Indexes 4 and 5 are Y5 and Y6, which leaves four equations drawn, one more than
            // polar takes.
            for (int off : {4, 5})
                run.Check([off] { List().GraphsToBeDrawn[off] = false; });
            Polar(run);
            Look(run, fourDrawn);
            // Waits until the refusal has gone, so that it neither covers the row tapped next nor
            // shows up in the later dump.
            run.Wait(3100);
            TapText(run, "Y4 =");
            TapNode(run, Named("ckb_draw"), "the Draw check button");
            TapText(run, "OK");
            Polar(run);
            Look(run, threeDrawn);
            run.Check(
                []
                {
                    for (bool& draw : List().GraphsToBeDrawn)
                        draw = true;
                });
            // The polar graph paper is in front now, so the list is made current again directly.
            run.Do([] { Driver::App().GetAppFrame()->SetCurrentForm(List()); });
            Cartesian(run);
            Look(run, cartesian);
        });
    EXPECT_EQ(Screen{fourDrawn}.Message(), "Max 3 Equations can be drawn!");
    EXPECT_EQ(fourDrawn["form"], "IDF_FORM_Graph_EquationList");
    EXPECT_EQ(Screen{threeDrawn}.Message(), "");
    EXPECT_EQ(threeDrawn["form"], "IDF_FORM_GraphPaper");
    EXPECT_EQ(threeDrawn["view"]["system"], "polar");
    EXPECT_EQ(Screen{cartesian}.Message(), "");
    EXPECT_EQ(cartesian["form"], "IDF_FORM_GraphPaper");
    EXPECT_EQ(cartesian["view"]["system"], "cartesian");
}

TEST_F(EquationListTest, BackReturnsToTheCalculator)
{
    json back;
    RunGraph(
        [&](Driver& run)
        {
            // No equation has been saved, so this opens an empty list.
            run.Key(Form1::ID_EQUAL);
            Back(run);
            Look(run, back);
        });
    EXPECT_EQ(back["form"], "IDF_FORM1");
    EXPECT_EQ(Screen{back}.Title(), "Tallix - Graph");
}

// leaving graph mode
TEST_F(EquationListTest, LeavingGraphModeWithAnyPopupOpenRemovesTheGraphFormsAndEveryOverlay)
{
    // Each opener leaves another popup in front: the options, the colour picker opened from them,
    // and the question before deleting.
    const std::function<void(EquationListTest&, Driver&)> openers[] = {
        [](EquationListTest& t, Driver& run) { t.TapText(run, "Y1 ="); },
        [](EquationListTest& t, Driver& run)
        {
            t.TapText(run, "Y1 =");
            t.TapOption(run, "Set Colour");
        },
        [](EquationListTest& t, Driver& run)
        {
            t.TapText(run, "Y2 =");
            t.TapOption(run, "Delete Equation");
        },
    };
    for (size_t i = 0; i < std::size(openers); ++i)
    {
        SCOPED_TRACE(i);
        json left;
        bool listGone = false;
        int forms = -1;
        RunGraph(
            [&](Driver& run)
            {
                // Equations are kept from one run to the next, so the three passes work with 2, 4
                // and 6 of them, which just fits the limit of six.
                ShowListWith(run, 2);
                openers[i](*this, run);
                run.Event(RD_BACK_TO_SCIENTIFIC);
                run.Wait(100);
                // A question still waiting is answered after its form has gone.
                run.Do(
                    [this]
                    {
                        // Only the last opener can leave a question on the screen, so the answer
                        // is sent only when the dump shows one. The yes then reaches code whose
                        // form has already been removed, and that must do no harm.
                        if (host_->DumpNow().find("Are You Sure?") != std::string::npos)
                            host_->Answer(Osp::Ui::Controls::MSGBOX_RESULT_YES);
                    });
                run.Wait(100);
                Look(run, left);
                run.Check(
                    [&]
                    {
                        // Reads the pointer itself, because List() expects the form to exist.
                        listGone = Driver::Screen1().pForm_Graph_EquationList == nullptr;
                        forms = Driver::App().GetAppFrame()->GetControlCount();
                    });
            });
        EXPECT_EQ(left["form"], "IDF_FORM1");
        EXPECT_EQ(left["overlays"].size(), 0u) << left["overlays"].dump();
        EXPECT_TRUE(listGone);
        // Only the calculator is left in the frame.
        EXPECT_EQ(forms, 1);
        EXPECT_EQ(Screen{left}.Title(), "Tallix - Scientific");
    }
}

TEST_F(EquationListTest, ComingBackToGraphModeBringsTheEquationsBack)
{
    json again;
    RunGraph(
        [&](Driver& run)
        {
            SaveEquation(run, "MS + 1");
            run.Event(RD_BACK_TO_SCIENTIFIC);
            run.Event(RD_BACK_TO_GRAPH);
            // Opens the list without adding to it, so the one row found must be the equation saved
            // before leaving.
            run.Key(Form1::ID_EQUAL);
            Look(run, again);
        });
    EXPECT_EQ(again["form"], "IDF_FORM_Graph_EquationList");
    ASSERT_EQ(Rows(again).size(), 1u);
    EXPECT_EQ(Middle(RowChild(Rows(again)[0], "LED")), "x + 1");
    EXPECT_EQ(again["equations"], 1);
}

TEST_F(EquationListTest, AStartInGraphModeHasTheKeptEquationsAndTakesMore)
{
    // This run ends with two equations saved; the next one starts the application anew and has to
    // find them.
    RunGraph([&](Driver& run) { ShowListWith(run, 2); });
    json restarted;
    RunGraph(
        [&](Driver& run)
        {
            ShowListWith(run, 1);
            Look(run, restarted);
        });
    EXPECT_EQ(restarted["form"], "IDF_FORM_Graph_EquationList");
    ASSERT_EQ(Rows(restarted).size(), 3u);
    // The second run counts from 1 again, so the rows read "x + 1", "x + 2", "x + 1".
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Middle(RowChild(Rows(restarted)[i], "LED")), i == 1 ? "x + 2" : "x + 1") << i;
}

TEST_F(EquationListTest, LeavingGraphModeWhileAnEquationIsOutForEditingFreesTheEqualKey)
{
    json scientific;
    RunGraph(
        [&](Driver& run)
        {
            ShowListWith(run, 1);
            TapText(run, "Y1 =");
            TapOption(run, "Modify Equation");
            // Leaves while the equal key is still off for the edit, with no save to turn it on
            // again.
            run.Event(RD_BACK_TO_SCIENTIFIC);
            // C removes the equation under edit first. The result "= 5" then shows that the equal
            // key really works and is not merely drawn as enabled.
            run.Keys("C 2 + 3 =");
            Look(run, scientific);
        });
    EXPECT_EQ(Screen{scientific}.Title(), "Tallix - Scientific");
    EXPECT_EQ(FindOnTop(scientific, ButtonWithAction(Form1::ID_EQUAL))->value("enabled", false), true);
    EXPECT_EQ(Screen{scientific}.Led().lower, "= 5");
}

TEST_F(EquationListTest, AddingDeletingAndModifyingInAnyOrderKeepsTheRowsInStep)
{
    // Each step: "+" saves the next equation, "-N" deletes YN, "mN" modifies YN by appending " * 2".
    const std::vector<std::string> steps = {"+",  "+",  "+",  "-1", "+",  "m2", "-3", "+",  "+", "+",
                                            "-5", "-1", "m1", "+",  "-4", "-3", "-2", "-1", "+"};
    // Entry s holds the equation texts the list must show after step s.
    std::vector<std::vector<std::string>> expected;
    std::vector<json> seen;
    // Look keeps a reference to the element it is to fill. Without the reserve, a growing vector
    // would move its elements and leave the earlier references dangling.
    seen.reserve(steps.size());
    RunGraph(
        [&](Driver& run)
        {
            std::vector<std::string> equations;
            // Never reused after a delete, so each equation has its own text and a mixed up row
            // shows.
            int next = 1;
            // Each step starts from the list: "+" goes back to the calculator first, and both
            // saving and deleting end on the list again.
            run.Key(Form1::ID_EQUAL);
            for (const std::string& step : steps)
            {
                if (step == "+")
                {
                    Back(run);
                    equations.push_back("x + " + std::to_string(next));
                    run.Keys("MS + " + std::to_string(next++));
                    run.Key(Form1::ID_MEMORY);
                }
                else
                {
                    // The steps count from 1 as the captions do: "m2" gives row 1 and taps "Y2 =".
                    int row = std::stoi(step.substr(1)) - 1;
                    TapText(run, "Y" + std::to_string(row + 1) + " =");
                    if (step[0] == '-')
                    {
                        TapOption(run, "Delete Equation");
                        TapText(run, "Yes");
                        equations.erase(equations.begin() + row);
                    }
                    else
                    {
                        TapOption(run, "Modify Equation");
                        run.Keys("* 2");
                        run.Key(Form1::ID_MEMORY);
                        // Follows the replacement in place. The first six steps leave "x + 2", "x
                        // + 3 * 2" and "x + 4". The list later grows to five rows at most, is
                        // emptied by the four deletes near the end, and finishes with "x + 9"
                        // alone.
                        equations[row] += " * 2";
                    }
                }
                expected.push_back(equations);
                Look(run, seen.emplace_back());
            }
        });
    // Asserted first because the loop uses s as an index into steps and expected as well.
    ASSERT_EQ(seen.size(), steps.size());
    for (size_t s = 0; s < seen.size(); ++s)
    {
        SCOPED_TRACE("after step " + std::to_string(s) + " \"" + steps[s] + "\"");
        std::vector<json> rows = Rows(seen[s]);
        ASSERT_EQ(rows.size(), expected[s].size());
        EXPECT_EQ(seen[s]["equations"], expected[s].size());
        for (size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_EQ(rows[i]["name"], "PanelIndex-" + std::to_string(i));
            // After each delete the rows below must close the gap, so the position follows from
            // the index alone: 48, 153, 258 and so on.
            EXPECT_EQ(rows[i]["bounds"][1], 48 + 105 * static_cast<int>(i));
            EXPECT_EQ(RowChild(rows[i], "Button")["text"], "Y" + std::to_string(i + 1) + " =");
            EXPECT_EQ(Middle(RowChild(rows[i], "LED")), expected[s][i]);
        }
    }
}
