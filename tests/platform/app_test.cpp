/*
 * Checks the registry, the application's life cycle and user events, the notices of failed saves,
 * and timers, using real files in temporary folders and a headless host with a virtual clock. The
 * hosted tests follow one order: create the host, queue its steps and waits, then call
 * TestApplication::Run, which plays them and returns when they run out. Callbacks only record what
 * they see in local variables, and the expectations on those come after the run. UserEvents is
 * static and Run clears it at the end, so a test has to set it before each run that needs it.
 */
#include <osp/App.h>
#include <osp/Io.h>
#include <osp/Runtime.h>
#include <osp/System.h>

#include "../../platform/src/io/Replacements.h"
#include "RealFiles.h"
#include "TestApplication.h"

#include "LogCapture.h"
#include "SpecialFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

using namespace Osp::App;
using namespace Osp::Base;
using namespace Osp::Base::Runtime;
using namespace Osp::Hosts;
using namespace Osp::Ui::Controls;

namespace
{

// Records the virtual time of each expiry, by timer name.
class RecordingTimers : public ITimerEventListener
{
public:
    // Finds the timer's name by comparing addresses, then notes the time since start: a timer "a"
    // that expires 100 ms after start gives "a@100".
    void OnTimerExpired(Timer& timer) override
    {
        long long now = 0;
        Osp::System::SystemTime::GetTicks(now);
        for (auto& [name, t] : timers)
            if (t.get() == &timer)
                fired.push_back(name + "@" + std::to_string(now - start));
    }
    // The returned reference stays good when later calls make the vector grow, because each timer
    // lives on the heap and only its pointer moves.
    Timer& Add(const std::string& name)
    {
        timers.emplace_back(name, std::make_unique<Timer>());
        timers.back().second->Construct(*this);
        return *timers.back().second;
    }
    // Must be set from the virtual clock before the first expiry, or the recorded times are not
    // relative to the test's own start.
    long long start = 0;
    std::vector<std::pair<std::string, std::unique_ptr<Timer>>> timers;
    std::vector<std::string> fired;
};

// Opens the registry on PATH and saves it holding A = 1.
result SaveWithOneKey(AppRegistry& registry, const std::filesystem::path& path)
{
    registry.Construct(path.string());
    registry.Add("A", 1);
    return registry.Save();
}

} // namespace

// registry

TEST(AppRegistryTest, ValuesSurviveSaveAndReload)
{
    TempRoots roots;
    std::string path = (roots.Data() / "reg.txt").string();
    {
        // The inner scope destroys the first registry, so the values read below can only come from
        // the file.
        AppRegistry registry;
        ASSERT_EQ(registry.Construct(path), E_SUCCESS);
        EXPECT_EQ(registry.Add("CalculatorType", 1), E_SUCCESS);
        // The smallest int is written as a subtraction because 2147483648 does not fit an int, so
        // negating it would not give an int expression.
        EXPECT_EQ(registry.Add("Negative", -2147483647 - 1), E_SUCCESS);
        EXPECT_EQ(registry.Add("Ratio", 0.1), E_SUCCESS);
        // Tab and newline separate the fields and lines of the file and the backslash starts an
        // escape, so each must be escaped on saving to come back unchanged; the key with a tab
        // below tests the same for keys.
        EXPECT_EQ(registry.Add("Name", String("tab\there\nline \\ back")), E_SUCCESS);
        EXPECT_EQ(registry.Add("Key with\ttab", 7), E_SUCCESS);
        EXPECT_EQ(registry.Save(), E_SUCCESS);
    }
    AppRegistry reread;
    ASSERT_EQ(reread.Construct(path), E_SUCCESS);
    int type = 0, negative = 0, tabbed = 0;
    double ratio = 0;
    String name;
    EXPECT_EQ(reread.Get("CalculatorType", type), E_SUCCESS);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(reread.Get("Negative", negative), E_SUCCESS);
    EXPECT_EQ(negative, -2147483647 - 1);
    EXPECT_EQ(reread.Get("Ratio", ratio), E_SUCCESS);
    EXPECT_EQ(ratio, 0.1);
    EXPECT_EQ(reread.Get("Name", name), E_SUCCESS);
    EXPECT_EQ(name, String("tab\there\nline \\ back"));
    EXPECT_EQ(reread.Get("Key with\ttab", tabbed), E_SUCCESS);
    EXPECT_EQ(tabbed, 7);
}

// Add makes only new keys, Set changes only existing ones, and a failed call changes nothing. The
// 42 is there to show that a failed Get leaves its output argument alone.
TEST(AppRegistryTest, KeysFollowAddSetGetRemoveRules)
{
    TempRoots roots;
    AppRegistry registry;
    registry.Construct((roots.Data() / "reg.txt").string());
    int value = 42;
    EXPECT_EQ(registry.Get("Never", value), E_KEY_NOT_FOUND);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(registry.Set("Never", 1), E_KEY_NOT_FOUND);
    EXPECT_EQ(registry.Remove("Never"), E_KEY_NOT_FOUND);
    EXPECT_EQ(registry.Add("", 1), E_INVALID_ARG);
    EXPECT_EQ(registry.Add("Sound", 99), E_SUCCESS);
    EXPECT_EQ(registry.Add("Sound", 50), E_KEY_ALREADY_EXIST);
    EXPECT_EQ(registry.Set("Sound", 50), E_SUCCESS);
    EXPECT_EQ(registry.Get("Sound", value), E_SUCCESS);
    EXPECT_EQ(value, 50);
    double asDouble = 0;
    // The key exists but holds an int: asking for a double, or setting one, is a wrong argument
    // and not a missing key, and no conversion takes place.
    EXPECT_EQ(registry.Get("Sound", asDouble), E_INVALID_ARG);
    EXPECT_EQ(registry.Set("Sound", 1.5), E_INVALID_ARG);
    EXPECT_EQ(registry.Add("Bad", Double::GetNaN()), E_INVALID_ARG);
    EXPECT_EQ(registry.Remove("Sound"), E_SUCCESS);
    EXPECT_EQ(registry.Get("Sound", value), E_KEY_NOT_FOUND);
}

TEST(AppRegistryTest, CorruptFileReadsAsEmptyWithALogLine)
{
    // Each text breaks the format in one way: no header, a value that is not a number, one above
    // the int limit of 2147483647, an unknown type letter, a missing value, a repeated key, an
    // unknown escape and an infinite double. The last needs its explicit length of 3, since it
    // begins with a zero byte that would otherwise end the string at once.
    const std::string corrupt[] = {
        "garbage\n",
        "tallix-registry 1\ni\tSound\tninety\n",
        "tallix-registry 1\ni\tSound\t99999999999\n",
        "tallix-registry 1\nx\tSound\t1\n",
        "tallix-registry 1\ni\tSound\n",
        "tallix-registry 1\ni\tSound\t1\ni\tSound\t2\n",
        "tallix-registry 1\ns\tName\tbad \\q escape\n",
        "tallix-registry 1\nd\tRatio\tinf\n",
        std::string("\x00\xff\xfe", 3),
    };
    for (const std::string& content : corrupt)
    {
        TempRoots roots;
        auto path = roots.Data() / "reg.txt";
        WriteReal(path, content);
        AppRegistry registry;
        LogCapture capture;
        EXPECT_EQ(registry.Construct(path.string()), E_SUCCESS);
        std::string log = capture.Text();
        EXPECT_NE(log.find("corrupt"), std::string::npos) << "content: " << content;
        EXPECT_NE(log.find(path.string()), std::string::npos) << "content: " << content;
        int value = 0;
        // One bad line discards the whole file: in the repeated-key text the first Sound line is
        // valid by itself, yet the key must not be found. Adding it afterwards shows that the
        // registry is still usable.
        EXPECT_EQ(registry.Get("Sound", value), E_KEY_NOT_FOUND) << "content: " << content;
        EXPECT_EQ(registry.Add("Sound", 3), E_SUCCESS);
    }
}

TEST(AppRegistryTest, ASpecialFileReadsAsEmptyWithoutWaitingAndSaveReplacesIt)
{
    for (const SpecialFiles::Named& special : SpecialFiles::All())
    {
        TempRoots roots;
        auto path = roots.Data() / "reg.txt";
        // One byte above the limit is the smallest size that has to be refused; the other kinds
        // ignore this argument.
        SpecialFiles::Make(path, special.kind, Osp::Io::REGISTRY_BYTES_MAX + 1);
        AppRegistry registry;
        LogCapture capture;
        EXPECT_EQ(registry.Construct(path.string()), E_SUCCESS) << special.name;
        std::string log = capture.Text();
        EXPECT_NE(log.find(path.string()), std::string::npos) << special.name << ": " << log;
        int value = 0;
        EXPECT_EQ(registry.Get("Sound", value), E_KEY_NOT_FOUND) << special.name;
        ASSERT_EQ(registry.Add("Sound", 1), E_SUCCESS);
        // Saving is not tried over a folder, because a file cannot be renamed over a folder.
        if (special.kind == SpecialFiles::Kind::Folder)
            continue;
        EXPECT_EQ(registry.Save(), E_SUCCESS) << special.name;
        // Compares the exact text: the header line, then type letter, key and value separated by
        // tabs. This also shows that an ordinary file now stands where the special one was.
        EXPECT_EQ(ReadReal(path), "tallix-registry 1\ni\tSound\t1\n") << special.name;
    }
}

TEST(AppRegistryTest, SaveReplacesTheFileWhole)
{
    TempRoots roots;
    auto path = roots.Data() / "reg.txt";
    AppRegistry registry;
    ASSERT_EQ(SaveWithOneKey(registry, path), E_SUCCESS);
    std::string first = ReadReal(path);
    registry.Remove("A");
    registry.Add("B", 2);
    ASSERT_EQ(registry.Save(), E_SUCCESS);
    std::string second = ReadReal(path);
    // The tabs around the key tie the search to the key field, so a letter elsewhere in the text
    // cannot match.
    EXPECT_NE(first.find("\tA\t1"), std::string::npos);
    EXPECT_EQ(second.find("\tA\t"), std::string::npos);
    EXPECT_NE(second.find("\tB\t2"), std::string::npos);
    // Looks through the folder after two saves, since replacing a file by way of a temporary one
    // could leave the temporary behind.
    for (const auto& entry : std::filesystem::directory_iterator(roots.Data()))
    {
        if (entry.is_regular_file())
        {
            EXPECT_EQ(entry.path().filename(), "reg.txt") << "a temporary file was left behind";
        }
    }
}

// An unchanged save leaves the file in place (same inode); a changed or deleted file is written.
TEST(AppRegistryTest, SaveWritesOnlyWhatTheFileDoesNotHold)
{
    TempRoots roots;
    auto path = roots.Data() / "reg.txt";
    AppRegistry registry;
    ASSERT_EQ(SaveWithOneKey(registry, path), E_SUCCESS);
    // Files are written in the background, so the first write has to be finished before its inode
    // is taken as the reference.
    Osp::Io::WaitForWrites();
    struct stat first;
    ASSERT_EQ(stat(path.c_str(), &first), 0);
    ASSERT_EQ(registry.Save(), E_SUCCESS);
    struct stat again;
    ASSERT_EQ(stat(path.c_str(), &again), 0);
    EXPECT_EQ(first.st_ino, again.st_ino) << "an unchanged save replaced the file";
    registry.Set("A", 2);
    ASSERT_EQ(registry.Save(), E_SUCCESS);
    EXPECT_NE(ReadReal(path).find("\tA\t2"), std::string::npos);
    // The registry's values have not changed since the last save, so remembering them is not
    // enough to skip the write: Save must also notice that the file is gone.
    std::filesystem::remove(path);
    ASSERT_EQ(registry.Save(), E_SUCCESS);
    EXPECT_NE(ReadReal(path).find("\tA\t2"), std::string::npos);
}

// Save does not create the missing folders "no" and "such". The failure must not cost the values
// in memory, so that a later save could still write them.
TEST(AppRegistryTest, SaveIntoAMissingFolderFailsAndKeepsTheValues)
{
    TempRoots roots;
    AppRegistry registry;
    registry.Construct((roots.Data() / "no" / "such" / "reg.txt").string());
    registry.Add("A", 1);
    {
        LogCapture quiet;
        EXPECT_NE(registry.Save(), E_SUCCESS);
    }
    int value = 0;
    EXPECT_EQ(registry.Get("A", value), E_SUCCESS);
    EXPECT_EQ(value, 1);
}

// application lifecycle

TEST(ApplicationTest, ExecuteNeedsAHostAndAFactory)
{
    // This call has to come before the host is declared, because it expects the state error given
    // when there is none. With a host in place, a null factory is a bad argument, while a factory
    // that returns null is a plain failure.
    EXPECT_EQ(Application::Execute(&TestApplication::Create, nullptr), E_INVALID_STATE);
    HeadlessHost host;
    EXPECT_EQ(Application::Execute(nullptr, nullptr), E_INVALID_ARG);
    EXPECT_EQ(Application::Execute([]() -> Application* { return nullptr; }, nullptr), E_FAILURE);
}

TEST(ApplicationTest, RegistryIsKeptInTheDataFolderAcrossRuns)
{
    TempRoots roots;
    for (int run = 1; run <= 3; ++run)
    {
        HeadlessHost host;
        // Stays -1 if the start callback never runs, which no expected value matches.
        int seen = -1;
        TestApplication::Run(
            [&](TestApplication& app)
            {
                AppRegistry& registry = *app.GetAppRegistry();
                // The first run finds no key, so it sees 0 and stores 1; the second sees 1 and
                // stores 2; the third sees 2. Each run thus sees one less than its own number.
                if (IsFailed(registry.Get("Runs", seen)))
                {
                    seen = 0;
                    registry.Add("Runs", 1);
                }
                else
                    registry.Set("Runs", seen + 1);
                registry.Save();
            });
        EXPECT_EQ(seen, run - 1);
    }
}

// The end of the application waits for the file writer: what it saved is in place when Execute
// returns, though the writer was let go only after the run.
TEST(ApplicationTest, EverySaveIsInPlaceWhenTheApplicationHasEnded)
{
    TempRoots roots;
    HeadlessHost host;
    const std::string target = (roots.Data() / "saved").string();
    std::thread release;
    // The writer is held before the run starts, so the file written during it cannot reach the
    // disk until the release thread lets go.
    Osp::Io::HoldWrites(true);
    TestApplication::Run(
        [&](TestApplication&)
        {
            EXPECT_EQ(E_SUCCESS, Osp::Io::WriteFileAtomically(target, "kept"));
            // The release comes 50 ms of real time later, from another thread, because the main
            // thread is expected to be blocked in the ending application by then. Without this
            // thread that wait would never end.
            release = std::thread(
                []
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    Osp::Io::HoldWrites(false);
                });
        });
    // The file is read before the join, so nothing but the end of the run can have waited for the
    // write.
    std::ifstream in(target);
    EXPECT_EQ("kept", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    release.join();
}

TEST(ApplicationTest, UserEventsArriveAfterTheCurrentHandlerInOrder)
{
    TempRoots roots;
    HeadlessHost host;
    std::vector<std::string> order;
    host.Step(
        [&]
        {
            // The list and its Integer are not deleted here: TestApplication deletes both after
            // the UserEvents callback returns, so the callback may read them but must not keep
            // them.
            auto* args = new Collection::ArrayList;
            args->Construct(1);
            args->Add(*new Integer(5));
            Application::GetInstance()->SendUserEvent(1, args);
            Application::GetInstance()->SendUserEvent(2, nullptr);
            // Recorded after both sends but expected first, which proves that sending only queues
            // an event and does not call the handler.
            order.push_back("handler done");
        });
    TestApplication::UserEvents() = [&](RequestId id, Collection::IList* args)
    {
        std::string entry = "event " + std::to_string(id);
        if (args)
            entry += " arg " + std::to_string(static_cast<Integer*>(args->GetAt(0))->ToInt());
        order.push_back(entry);
    };
    TestApplication::Run([](TestApplication&) {});
    EXPECT_EQ(order, (std::vector<std::string>{"handler done", "event 1 arg 5", "event 2"}));
}

// Both the event sent before Terminate and the step queued after it must be dropped, and ending
// this way still counts as success.
TEST(ApplicationTest, TerminateEndsTheRunAndDropsQueuedEvents)
{
    TempRoots roots;
    HeadlessHost host;
    bool reachedLaterStep = false;
    bool delivered = false;
    host.Step(
        []
        {
            auto* args = new Collection::ArrayList;
            args->Construct(1);
            args->Add(*new String("never read"));
            Application::GetInstance()->SendUserEvent(3, args);
            Application::GetInstance()->Terminate();
        });
    host.Step([&] { reachedLaterStep = true; });
    TestApplication::UserEvents() = [&](RequestId, Collection::IList*) { delivered = true; };
    EXPECT_EQ(TestApplication::Run([](TestApplication&) {}), E_SUCCESS);
    EXPECT_FALSE(reachedLaterStep);
    EXPECT_FALSE(delivered);
}

// notices of failed writes

TEST(ApplicationTest, AFailedSaveShowsOneNoticeForEachKindUntilASaveOfItSucceeds)
{
    TempRoots roots;
    HeadlessHost host;
    const String history("the history was not saved");
    const std::string historyNotice = "The disk is full; the history was not saved.";
    const std::string settingsNotice = "The file was not found; the settings were not saved.";
    std::vector<std::string> seen;
    // Each call keeps a dump of the screen at that moment; the four dumps are then checked by
    // index after the run.
    auto look = [&] { seen.push_back(host.DumpNow()); };
    // An index past the last dump counts as not shown, which would let the negative checks pass by
    // mistake; the number of dumps is therefore asserted first.
    auto shows = [&](size_t at, const std::string& text)
    { return at < seen.size() && seen[at].find("\"text\":\"" + text + "\"") != std::string::npos; };
    host.Step([&] { ReportSaveResult(history, E_STORAGE_FULL); });
    host.Wait(100);
    host.Step(look);
    // Long enough for the first notice to disappear by itself, so that finding it in the next dump
    // would mean it had been shown again.
    host.Wait(5000);
    // Again failing: no second notice. A failed write of the settings is a kind of its own.
    host.Step(
        [&]
        {
            ReportSaveResult(history, E_STORAGE_FULL);
            AppRegistry registry;
            // The folder does not exist, so this save fails with the "not found" reason that the
            // settings notice quotes.
            registry.Construct((roots.Data() / "no" / "such" / "reg.txt").string());
            registry.Save();
        });
    host.Wait(100);
    host.Step(look);
    host.Wait(5000);
    host.Step(look);
    // After a success the next failure is told again.
    host.Step(
        [&]
        {
            // The success ends the silence for this kind even though the next failure follows
            // within the same step.
            ReportSaveResult(history, E_SUCCESS);
            ReportSaveResult(history, E_STORAGE_FULL);
        });
    host.Wait(100);
    host.Step(look);
    {
        LogCapture quiet;
        TestApplication::Run([](TestApplication&) {});
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(shows(0, historyNotice)) << seen[0];
    EXPECT_FALSE(shows(1, historyNotice)) << seen[1];
    EXPECT_TRUE(shows(1, settingsNotice)) << seen[1];
    EXPECT_FALSE(shows(2, historyNotice) || shows(2, settingsNotice))
        << "the notice goes by itself: " << seen[2];
    EXPECT_TRUE(shows(3, historyNotice)) << seen[3];
    // The text joins the reason for the error code and the caller's own words with a semicolon.
    EXPECT_EQ(GetSaveFailureText(String("the picture was not saved"), E_ILLEGAL_ACCESS),
              String("Access was denied; the picture was not saved."));
}

// timers on the virtual clock

TEST(TimerTest, FiresOnceInDueOrderOnTheVirtualClock)
{
    TempRoots roots;
    HeadlessHost host;
    RecordingTimers timers;
    host.Step(
        [&]
        {
            // Taken in the same step as the starts, so that the due times and the recorded times
            // count from the same virtual moment.
            Osp::System::SystemTime::GetTicks(timers.start);
            timers.Add("c").Start(300);
            timers.Add("a").Start(100);
            timers.Add("b").Start(200);
            Timer& cancelled = timers.Add("x");
            cancelled.Start(150);
            // Had the cancel failed, "x@150" would stand between a and b.
            cancelled.Cancel();
            Timer& restarted = timers.Add("r");
            restarted.Start(50);
            // Starting a running timer again replaces its due time: r fires once, at 250, and not
            // at 50 as well.
            restarted.Start(250);
            // Due at the same moment as b but started after it, so this pins down that ties fire
            // in the order of starting.
            timers.Add("same1").Start(200);
        });
    host.Wait(1000);
    TestApplication::Run([](TestApplication&) {});
    EXPECT_EQ(timers.fired, (std::vector<std::string>{"a@100", "b@200", "same1@200", "r@250", "c@300"}));
}

TEST(TimerTest, ATimerRestartedFromItsExpiryRepeatsAtItsPeriod)
{
    TempRoots roots;
    HeadlessHost host;
    // Restarts its timer from the expiry until it fired four times.
    struct Repeater : ITimerEventListener
    {
        void OnTimerExpired(Timer& t) override
        {
            long long now = 0;
            Osp::System::SystemTime::GetTicks(now);
            times.push_back(now - start);
            // The time is added before the test, so the expiries at 25, 50 and 75 restart the
            // timer and the fourth, at 100, leaves it idle. That is why IsRunning is false at the
            // end although the wait lasts 1000.
            if (times.size() < 4)
                t.Start(25);
        }
        long long start = 0;
        std::vector<long long> times;
    } repeater;
    Timer timer;
    timer.Construct(repeater);
    // Neither the refused second Construct nor the refused negative delay may spoil the timer,
    // which is started normally below.
    EXPECT_EQ(timer.Construct(repeater), E_INVALID_STATE);
    EXPECT_EQ(timer.Start(-1), E_INVALID_ARG);
    host.Step(
        [&]
        {
            Osp::System::SystemTime::GetTicks(repeater.start);
            timer.Start(25);
        });
    host.Wait(1000);
    TestApplication::Run([](TestApplication&) {});
    EXPECT_EQ(repeater.times, (std::vector<long long>{25, 50, 75, 100}));
    EXPECT_FALSE(timer.IsRunning());
}

TEST(TimerTest, UnconstructedTimerRefusesToStart)
{
    Timer timer;
    EXPECT_EQ(timer.Start(10), E_INVALID_STATE);
    // Cancelling succeeds even with nothing to cancel, so callers need not check first.
    EXPECT_EQ(timer.Cancel(), E_SUCCESS);
}

// The virtual clock must advance by exactly the time slept, with only a host present and no
// application running; a negative time is refused.
TEST(ThreadTest, SleepMovesTheVirtualClockWithoutRealDelay)
{
    HeadlessHost host;
    long long before = host.Now();
    EXPECT_EQ(Thread::Sleep(5000), E_SUCCESS);
    EXPECT_EQ(host.Now() - before, 5000);
    EXPECT_EQ(Thread::Sleep(-1), E_INVALID_ARG);
}
