// What keeps a session's work on disk while it runs: the expression after handled keys (at most once
// an interval, always under the session's one file name), the registry after a setting changes, the
// exit work on a stop signal, and the removal of what killed writes left behind.
#include "RealFiles.h"
#include "Tallix_fixture.h"
#include "iThrottledSave.h"

#include <csignal>
#include <sys/stat.h>

using namespace tallix_test;

namespace
{

// The helpers compare two sides of a save: the engine's expression as bytes and the bytes in the
// history folder. EngineSnapshot needs the running application and so belongs inside a step, while
// SessionFile also works after the run.
class SessionTest : public TallixTest
{
protected:
    // The engine's expression as the history stores it.
    static std::string EngineSnapshot()
    {
        Calc& engine = *Driver::App().pCalculator;
        // The buffer belongs to the caller, so the unique_ptr frees it once its bytes are copied.
        std::unique_ptr<Osp::Base::ByteBuffer> bytes(engine.To_ByteBufferN(engine.CDH));
        // After writing, the buffer's position stands behind the last byte and so gives the
        // length. Passing it explicitly keeps zero bytes that a plain C string would end at.
        return std::string(reinterpret_cast<const char*>(bytes->GetPointer()),
                           static_cast<size_t>(bytes->GetPosition()));
    }
    // What the one history file holds now ("" without one; "several" with more than one).
    std::string SessionFile() const
    {
        std::vector<std::filesystem::path> files = HistoryFiles();
        if (files.size() > 1)
            return "several";
        return files.empty() ? std::string() : ReadReal(files[0]);
    }
    static void MakeOld(const std::filesystem::path& path)
    {
        // Dating the file back makes it look left over from an earlier run; a file just written
        // counts as too young to remove.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::minutes(5));
    }
};

TEST_F(SessionTest, HandledKeysKeepTheExpressionInOneFileAtMostOnceAnInterval)
{
    std::vector<std::string> seen;
    std::vector<std::string> expected;
    RunApp(
        [&](Driver& run)
        {
            // File and engine are recorded in the same step, so both describe the same moment.
            auto look = [&]
            {
                seen.push_back(SessionFile());
                expected.push_back(EngineSnapshot());
            };
            run.Keys("1");
            run.Check(look); // the first key saves at once
            run.Keys("+");
            // Only the file is recorded here, so the lists shift against each other: seen has four
            // entries and expected three, and seen[2] pairs with expected[1], seen[3] with
            // expected[2].
            run.Check([&] { seen.push_back(SessionFile()); });
            run.Wait(iThrottledSave::INTERVAL_MS);
            run.Check(look); // the keys within the interval are saved when it is over
            run.Keys("2 =");
            run.Wait(iThrottledSave::INTERVAL_MS);
            run.Check(look); // "=" rewrites the same file
            // No wait follows, so these keys are still unsaved when the run ends and only the exit
            // save can bring them to the file.
            run.Keys("* 3");
        });
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], expected[0]);
    EXPECT_EQ(seen[1], expected[0]) << "saved again within the interval";
    EXPECT_EQ(seen[2], expected[1]);
    EXPECT_EQ(seen[3], expected[2]);
    ASSERT_EQ(HistoryFiles().size(), 1u) << "one file per session";
    EXPECT_NE(SessionFile(), expected[2]) << "the exit save writes the last keys into the same file";
}

TEST_F(SessionTest, WhatTheDisplayShowedLastIsWhatTheNextStartShows)
{
    // This earlier session leaves 12 behind, which the last start would show if it skipped the
    // cleared session.
    RunApp([](Driver& run) { run.Keys("1 2"); });
    RunApp(
        [](Driver& run)
        {
            run.Keys("3 4");
            run.Wait(1000);
            run.AllClear();
        });
    Screen restarted;
    RunApp([&](Driver& run) { run.Look(restarted); });
    EXPECT_EQ(restarted.Led().middle, "") << "the cleared session, not the one before it";
    // Three runs leave two files: the cleared session keeps its own, and the last run, which only
    // looks, adds none.
    EXPECT_EQ(HistoryFiles().size(), 2u);
}

TEST_F(SessionTest, TheBrowserDoesNotListTheSessionsOwnFile)
{
    RunApp([](Driver& run) { run.Keys("4 2"); });
    Screen opened;
    Screen first;
    RunApp(
        [&](Driver& run)
        {
            // The start brings back the 42 of the session before, so it is cleared before this
            // session types its own 9.
            run.AllClear();
            run.Keys("9");
            // The pause gives the 9 time to reach this session's file before the browser lists the
            // folder.
            run.Wait(1000);
            run.DoubleTapDisplay();
            run.TapText("Expression History");
            run.TapText("Pre");
            run.Look(first);
            // Stepping back a second time must still show 42. If the session's own file were
            // listed, one of the two looks would show 9.
            run.TapText("Pre");
            run.Look(opened);
        });
    EXPECT_EQ(first.Led().middle, "42");
    EXPECT_EQ(opened.Led().middle, "42") << "only the earlier session's file is listed";
}

TEST_F(SessionTest, AChangedSettingIsWrittenAtOnce)
{
    std::string before;
    std::string after;
    RunApp(
        [&](Driver& run)
        {
            // A digit changes the expression but no setting, so the registry must still be empty
            // after it.
            run.Keys("1");
            run.Check([&] { before = RegistryText(); });
            run.Keys("ang");
            run.Check([&] { after = RegistryText(); });
        });
    EXPECT_EQ(before, "") << "nothing changed yet, so nothing was written";
    EXPECT_NE(after.find("i\tAngle\t"), std::string::npos) << after;
    // The right-hand side is read after the run has ended, so it holds what the exit save wrote.
    EXPECT_EQ(after, RegistryText()) << "the exit save writes the same settings";
}

TEST_F(SessionTest, StopSignalsRunTheExitWork)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        // Each signal starts from empty storage. Files left by the previous signal's run would
        // otherwise satisfy the expectations below, or bring its expression back at the start. On
        // the first pass there is nothing to remove, which these calls accept.
        std::filesystem::remove_all(History());
        std::filesystem::remove(Registry());
        bool after = false;
        RunApp(
            [&](Driver& run)
            {
                run.Keys("7 *");
                // The signal is raised in the test's own process. By default each of the three
                // would end the whole test program, so reaching the expectations at all shows that
                // the application handles it.
                run.Check([signal] { std::raise(signal); });
                run.Keys("8");
                run.Check([&] { after = true; });
            });
        SCOPED_TRACE(signal);
        EXPECT_FALSE(after) << "the run ends at the signal";
        EXPECT_EQ(HistoryFiles().size(), 1u);
        EXPECT_NE(RegistryText().find("i\tCalculatorType\t0"), std::string::npos);
    }
}

TEST_F(SessionTest, AStartRemovesOnlyStaleTemporaryFilesOfInterruptedWrites)
{
    std::filesystem::create_directories(History());
    const std::filesystem::path pictures = data_ / "Media" / "Images";
    const std::filesystem::path card = data_ / "Storagecard" / "Media" / "Images";
    std::filesystem::create_directories(pictures);
    std::filesystem::create_directories(card);
    // A name counts as left over when it starts with a dot and ends in ".tmp" plus six letters or
    // digits, as in "tmpAb12Cd". One example lies in each folder the start has to look through.
    const std::filesystem::path stale[] = {data_ / ".AppRegistry.txt.tmpAb12Cd",
                                           History() / ".12345.CDH.tmpZZ9x0q",
                                           pictures / ".Graph.png.tmpQw3rty", card / ".Graph.jpg.tmp0a1B2c"};
    // Each of these misses at least one condition: age, the leading dot, or the tail of six
    // letters or digits. "Ab-12C" has six characters but fails on its hyphen.
    const std::filesystem::path kept[] = {
        data_ / ".AppRegistry.txt.tmpFresh1", // too young
        data_ / "AppRegistry.txt.tmpAb12Cd",  // not hidden
        data_ / ".notes.tmp12",               // too short a tail
        History() / ".1.CDH.tmpAb-12C",       // not the unique tail mkstemp makes
        History() / "500.CDH",                // a stored expression
        pictures / "holiday.png",             // the user's own pictures
        pictures / ".holiday.png",
        card / "Graph.bmp.tmpAb12Cd",
    };
    for (const auto& path : stale)
    {
        // The temporary stream closes at the end of this statement, before the file is dated back;
        // a later write would make it young again.
        std::ofstream(path) << "half";
        MakeOld(path);
    }
    for (const auto& path : kept)
    {
        std::ofstream(path) << "keep";
        if (path.filename() != ".AppRegistry.txt.tmpFresh1")
            MakeOld(path);
    }
    // The name fits the pattern and the age fits too, so only its being a directory can save it
    // from removal.
    std::filesystem::create_directory(History() / ".9.CDH.tmpDirect");
    MakeOld(History() / ".9.CDH.tmpDirect");
    RunApp([](Driver&) {});
    for (const auto& path : stale)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    // The content is compared as well, so a file that was emptied or rewritten fails just like one
    // that was removed.
    for (const auto& path : kept)
        EXPECT_EQ(ReadReal(path), "keep") << path;
    EXPECT_TRUE(std::filesystem::is_directory(History() / ".9.CDH.tmpDirect"));
}

} // namespace
