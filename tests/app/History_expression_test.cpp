// The expression history: written at exit, restored at start, browsed and edited from the display.
#include "RealFiles.h"
#include "Tallix_fixture.h"

#include <osp/System.h>

#include <cctype>

using namespace tallix_test;

namespace
{

// The history folder is both input and output: tests plant files, run the app, then look at its
// display or at what it left behind. Planted files mostly start as real snapshots, so tests need
// to know only the few bytes they change.
class HistoryTest : public TallixTest
{
protected:
    // SnapshotOf removes the folder, so it is created again here. The temporary stream closes at
    // the end of its statement, which puts the bytes in the file before the next run.
    void Write(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories(History());
        std::ofstream(History() / name, std::ios::binary) << bytes;
    }
    // Runs once with the keys and returns the snapshot file that run wrote.
    std::string SnapshotOf(const std::string& keys)
    {
        // A file left here would be restored at the start, mixed with the keys and counted with
        // the new one.
        std::filesystem::remove_all(History());
        RunApp([&](Driver& run) { run.Keys(keys); });
        std::vector<std::filesystem::path> files = HistoryFiles();
        // ASSERT_EQ cannot be used in a function that returns a value, so an empty list has to be
        // handled below.
        EXPECT_EQ(files.size(), 1u);
        std::string bytes = files.empty() ? std::string() : ReadReal(files[0]);
        std::filesystem::remove_all(History());
        return bytes;
    }
    // No key is pressed, so the display holds just what the start restored.
    Display ShownAtStart()
    {
        Screen screen;
        RunApp([&](Driver& run) { run.Look(screen); });
        return screen.Led();
    }
    // Not for graph mode, where the double press is refused and no menu opens.
    void OpenBrowser(Driver& run)
    {
        run.DoubleTapDisplay();
        run.TapText("Expression History");
    }
};

// For "123.CDH" the dot is at 3, and 3 + 4 is the length, 7. A bare ".CDH" fails on dot == 0, and
// "1.CDH.CDH" on the length, as find stops at the first match.
bool IsTickName(const std::string& name)
{
    size_t dot = name.find(".CDH");
    if (dot == std::string::npos || dot == 0 || dot + 4 != name.size())
        return false;
    // The cast is needed because isdigit is undefined for negative char values other than EOF.
    for (size_t i = 0; i < dot; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// saving at exit
TEST_F(HistoryTest, AnEmptyExpressionWritesNoFile)
{
    RunApp([](Driver&) {});
    EXPECT_TRUE(HistoryFiles().empty());
}

TEST_F(HistoryTest, ATypedExpressionWritesOneTickNamedFile)
{
    RunApp([](Driver& run) { run.Keys("1 + 2"); });
    std::vector<std::filesystem::path> files = HistoryFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(IsTickName(files[0].filename().string())) << files[0];
}

// A file is planted under the current tick's name and the save follows at once. Within the same
// tick it finds that name taken, and must succeed under another without touching the planted
// bytes.
TEST_F(HistoryTest, SavesInTheSameMillisecondKeepEveryFile)
{
    std::string snapshot = SnapshotOf("5");
    bool written = false;
    std::string taken;
    RunApp(
        [&](Driver& run)
        {
            run.Keys("6");
            run.Check(
                [&]
                {
                    long long ticks = 0;
                    Osp::System::SystemTime::GetTicks(ticks);
                    taken = std::to_string(ticks) + ".CDH";
                    Write(taken, snapshot);
                    written = Driver::App().Save_EquationIn_EqHistory(Driver::App().pCalculator,
                                                                      Driver::App().pCalculator->CDH);
                });
            // An empty expression writes no file at exit, so clearing the 6 keeps the count at
            // two: the planted file and the explicit save.
            run.AllClear();
        });
    EXPECT_TRUE(written);
    EXPECT_EQ(ReadReal(History() / taken), snapshot);
    EXPECT_EQ(HistoryFiles().size(), 2u);
}

// loading at start
TEST_F(HistoryTest, TheSessionsExpressionComesBackAfterARestart)
{
    RunApp([](Driver& run) { run.Keys("1 2 + 3 4"); });
    EXPECT_EQ(ShownAtStart().middle, "12 + 34");
}

// Text order and number order differ for these names: "999" sorts after "1000" as text, but 1000
// is the later tick.
TEST_F(HistoryTest, TheNewestFileIsRestoredWhateverTheListingOrder)
{
    std::string older = SnapshotOf("1 1");
    std::string newer = SnapshotOf("2 2");
    Write("999.CDH", older);
    Write("1000.CDH", newer);
    EXPECT_EQ(ShownAtStart().middle, "22");
}

TEST_F(HistoryTest, WithoutAHistoryFolderTheStartContinuesEmpty)
{
    Screen screen;
    RunApp([&](Driver& run) { run.Look(screen); });
    EXPECT_EQ(screen.Led().middle, "");
}

TEST_F(HistoryTest, CorruptFilesLeaveAnEmptyExpressionAndTheStartGoesOn)
{
    std::string good = SnapshotOf("4 + 4");
    std::string cut = good.substr(0, good.size() / 2);
    std::string wrongCount = good;
    wrongCount[8] = '\x40';
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"garbage", std::string(64, '\xAB')},
        {"cut short", cut},
        {"element count beyond the file", wrongCount},
        {"three bytes", good.substr(0, 3)},
    };
    for (const auto& [what, bytes] : cases)
    {
        // The previous case's run may have saved its own expression, whose later tick would win
        // over 5000.
        std::filesystem::remove_all(History());
        Write("5000.CDH", bytes);
        Screen screen;
        Screen after;
        RunApp(
            [&](Driver& run)
            {
                run.Look(screen);
                // A calculation after the failed load shows that the session still works, not only
                // that the display is empty.
                run.Keys("2 + 3 =");
                run.Look(after);
            });
        EXPECT_EQ(screen.Led().middle, "") << what;
        EXPECT_EQ(after.Led().lower, "= 5") << what;
    }
}

TEST_F(HistoryTest, ASizeFieldBeyondTheFileIsBoundByTheFilesRealSize)
{
    std::string snapshot = SnapshotOf("4 + 4");
    // In little-endian order these bytes are 0x7fffffff, about 2 GB. The rest of the file is
    // intact, so a load that goes by the real length brings the expression back whole.
    snapshot.replace(0, 4, std::string("\xff\xff\xff\x7f", 4));
    Write("5000.CDH", snapshot);
    EXPECT_EQ(ShownAtStart().middle, "4 + 4");
}

// the expression menu
TEST_F(HistoryTest, DoublePressOnTheDisplayOffersEditingAndHistory)
{
    Screen screen;
    RunApp(
        [&](Driver& run)
        {
            run.Keys("3");
            run.DoubleTapDisplay();
            run.Look(screen);
        });
    // The next lines index the first overlay, so the test must stop here if there is none.
    ASSERT_EQ(screen.OverlayTypes(), std::vector<std::string>{"ContextMenu"});
    EXPECT_EQ(screen.dump["overlays"][0]["items"][0]["text"], "Edit Expression");
    EXPECT_EQ(screen.dump["overlays"][0]["items"][1]["text"], "Expression History");
}

TEST_F(HistoryTest, DoublePressInGraphModeIsNotAccepted)
{
    Screen screen;
    Screen later;
    RunGraph(
        [&](Driver& run)
        {
            run.DoubleTapDisplay();
            run.Look(screen);
            // Nothing is tapped: the message has to go away by itself.
            run.Wait(2100);
            run.Look(later);
        });
    EXPECT_EQ(screen.Message(), "NOT Accepted!");
    EXPECT_EQ(later.OverlayTypes(), std::vector<std::string>{});
}

TEST_F(HistoryTest, EditingCanBeCancelledOrSaved)
{
    Screen editing;
    Screen cancelled;
    bool editingOn = false;
    RunApp(
        [&](Driver& run)
        {
            run.Keys("1 + 2");
            run.DoubleTapDisplay();
            run.TapText("Edit Expression");
            // Read in the middle of the run, because the edit is cancelled before it ends.
            run.Check([&] { editingOn = Driver::App().pCalculator->Get_EditExpression_Status(); });
            // During editing the same double press opens another menu, with Save Expression first.
            run.DoubleTapDisplay();
            run.Look(editing);
            run.TapText("Cancel Expression");
            run.Look(cancelled);
        });
    EXPECT_TRUE(editingOn);
    ASSERT_EQ(editing.OverlayTypes(), std::vector<std::string>{"ContextMenu"});
    EXPECT_EQ(editing.dump["overlays"][0]["items"][0]["text"], "Save Expression");
    EXPECT_EQ(cancelled.Led().middle, "1 + 2");
}

// the browser
TEST_F(HistoryTest, BrowserStepsThroughTheFilesAndCloseRestoresTheExpression)
{
    // Each snapshot run empties the folder, so the files are written after all three.
    std::string first = SnapshotOf("1 1");
    std::string second = SnapshotOf("2 2");
    std::string third = SnapshotOf("3 3");
    Write("1000.CDH", first);
    Write("2000.CDH", second);
    Write("3000.CDH", third);
    Screen opened;
    Screen next;
    Screen pre1;
    Screen pre2;
    Screen pre3;
    Screen pre4;
    Screen next2;
    Screen closed;
    RunApp(
        [&](Driver& run)
        {
            run.Keys("C");
            // The start has restored 33 from the newest file, and the 7 has to stand alone.
            run.AllClear();
            run.Keys("7");
            OpenBrowser(run);
            run.Look(opened);
            // Browsing starts at the live expression, placed after the newest file, so Next stays
            // at 7. Pre then gives 33, 22 and 11. One more Pre stays at 11 and is not counted, so
            // a single Next reaches 22.
            run.TapText("Next");
            run.Look(next);
            run.TapText("Pre");
            run.Look(pre1);
            run.TapText("Pre");
            run.Look(pre2);
            run.TapText("Pre");
            run.Look(pre3);
            run.TapText("Pre");
            run.Look(pre4);
            run.TapText("Next");
            run.Look(next2);
            run.TapText("Close");
            run.Look(closed);
        });
    EXPECT_EQ(opened.OverlayTypes(), std::vector<std::string>{"Popup"});
    EXPECT_EQ(next.Led().middle, "7");
    EXPECT_EQ(pre1.Led().middle, "33");
    EXPECT_EQ(pre2.Led().middle, "22");
    EXPECT_EQ(pre3.Led().middle, "11");
    EXPECT_EQ(pre4.Led().middle, "11");
    EXPECT_EQ(next2.Led().middle, "22");
    EXPECT_EQ(closed.Led().middle, "7");
    EXPECT_EQ(closed.OverlayTypes(), std::vector<std::string>{});
}

TEST_F(HistoryTest, BrowserOkKeepsTheLoadedExpression)
{
    // The argument is evaluated before Write begins, so the snapshot run cannot remove the file
    // planted here.
    Write("1000.CDH", SnapshotOf("4 * 5"));
    Screen kept;
    Screen evaluated;
    RunApp(
        [&](Driver& run)
        {
            run.AllClear();
            run.Keys("9");
            OpenBrowser(run);
            run.TapText("Pre");
            run.TapText("OK");
            run.Look(kept);
            // Shows that the loaded expression is live and not only displayed, with nothing left
            // of the 9.
            run.Keys("=");
            run.Look(evaluated);
        });
    EXPECT_EQ(kept.Led().middle, "4 * 5");
    EXPECT_EQ(kept.OverlayTypes(), std::vector<std::string>{});
    EXPECT_EQ(evaluated.Led().lower, "= 20");
}

TEST_F(HistoryTest, BrowserListsOnlyTheFilesOfTheCurrentCalculatorType)
{
    std::string scientific = SnapshotOf("8");
    std::string graph = scientific;
    // The byte at offset 4 tells the calculator types apart. The files are otherwise identical, so
    // nothing else can keep the second one off the list.
    graph[4] = '\x01';
    Write("1000.CDH", scientific);
    Write("2000.CDH", graph);
    // No count can be -1, so a check that did not run cannot pass for a result.
    int listed = -1;
    RunApp(
        [&](Driver& run)
        {
            OpenBrowser(run);
            run.Check([&] { listed = Driver::Screen1().arExpressionFileName->GetCount(); });
            run.TapText("Close");
        });
    EXPECT_EQ(listed, 1);
}

} // namespace
