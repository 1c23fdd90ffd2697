/*
 * Checks how ClickSound plays a short clip: its volume limits, silent mode, the number of players
 * it holds and its handling of unusable clips. A test body first queues steps and waits on the
 * headless host, and nothing queued runs until Run starts the application, makes the sound and
 * lets the host work through the script. Assertions on the sound's state therefore sit inside
 * steps, while the plays recorded by the host are also checked after Run. Files written directly
 * in a test body are in place before the sound exists.
 */
#include "ClickSound.h"

#include "../platform/TestApplication.h"

#include <osp/System.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Osp::Base;
using namespace Osp::Hosts;
using Orvane::ClickSound;

namespace
{

// Sets the clip length that the waits and the expected durations are derived from: 5 * 1152
// samples last 130.6 ms, and the division rounds up, so kClipMs is 131.
constexpr int kClipFrames = 5;
// Five frames of 1152 samples at 44.1 kHz.
constexpr long long kClipMs = (kClipFrames * 1152LL * 1000 + 44100 - 1) / 44100;

// Silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, 417 bytes each), a valid click clip.
std::string SilentClip(int frames)
{
    std::string bytes;
    // The explicit length 4 is needed because the header ends in a zero byte, which would
    // otherwise end the literal after three bytes. 4 header bytes and 413 zeros make up the 417 of
    // a frame.
    for (int i = 0; i < frames; ++i)
        bytes += std::string("\xFF\xFB\x90\x00", 4) + std::string(417 - 4, '\0');
    return bytes;
}

// A click sound on the headless host, with the clip the test writes into its resources.
class ClickSoundTest : public ::testing::Test
{
protected:
    // A valid clip exists before a test body starts, so tests about bad clips must replace, grow
    // or remove it.
    ClickSoundTest() { WriteClip(SilentClip(kClipFrames)); }
    // Silent mode is set through a static call and outlives the fixture, so it is switched off
    // here for the tests that follow.
    ~ClickSoundTest() override { Osp::System::SettingInfo::SetSilentMode(false); }

    void WriteClip(const std::string& bytes)
    {
        std::filesystem::create_directories(roots.Res() / "sounds");
        // The stream is a temporary that closes at the end of the statement, so the bytes are
        // written out before the next read. Truncation keeps a shorter clip from retaining the
        // tail of a longer one.
        std::ofstream(roots.Res() / "sounds" / "A2.mp3", std::ios::binary | std::ios::trunc) << bytes;
    }

    // Runs the steps with a sound made at start; created tells whether its clip was read.
    void Run()
    {
        TestApplication::Run(
            [this](TestApplication&)
            {
                sound = std::make_unique<ClickSound>();
                created = sound->CreateSound();
            });
        EXPECT_FALSE(host.Failed()) << host.GetError();
    }
    // Queues work for Run. Steps must capture loop variables by value, because the loop is over by
    // the time they execute.
    void Step(std::function<void()> step) { host.Step(std::move(step)); }
    // Clicks now and checks how many players the ring then holds.
    void Click(int heldAfter, const std::string& what)
    {
        Step(
            [this, heldAfter, what]
            {
                sound->PlaySound();
                EXPECT_EQ(sound->Get_PlayerCount(), heldAfter) << what;
            });
    }
    void ExpectHeld(int held, const std::string& what)
    {
        Step([this, held, what] { EXPECT_EQ(sound->Get_PlayerCount(), held) << what; });
    }

    // Members are destroyed in reverse order: the sound goes before the host that it plays on, and
    // the resource folder goes last.
    TempRoots roots;
    HeadlessHost host;
    std::unique_ptr<ClickSound> sound;
    bool created = false;
};

} // namespace

// ---- defaults and volume ------------------------------------------------------------------------

TEST_F(ClickSoundTest, AClickPlaysTheWholeClipAtTheDefaultVolume)
{
    Step([this] { EXPECT_EQ(sound->Get_Volume(), 99); });
    Step([this] { EXPECT_FALSE(sound->Is_SoundON_InSilentMode); });
    Click(1, "one click");
    Run();
    EXPECT_TRUE(created);
    ASSERT_EQ(host.GetSoundPlays().size(), 1u);
    EXPECT_EQ(host.GetSoundPlays()[0].volume, 99);
    EXPECT_EQ(host.GetSoundPlays()[0].durationMs, kClipMs);
}

TEST_F(ClickSoundTest, VolumeIsPassedOnAndKeptWithinThePlayersRange)
{
    const struct
    {
        // Out-of-range values are clamped, not refused: 100 is kept as 99 and -1 as 0. The last
        // case is the smallest int, written as a subtraction because its digits alone don't fit an
        // int.
        int set;
        int kept;
    } cases[] = {{50, 50}, {1, 1}, {99, 99}, {100, 99}, {1000000, 99}, {-1, 0}, {-2147483647 - 1, 0}};
    for (const auto& c : cases)
        Step(
            [this, c]
            {
                sound->Set_Volume(c.set);
                EXPECT_EQ(sound->Get_Volume(), c.kept) << "set " << c.set;
            });
    Step([this] { sound->Set_Volume(42); });
    Click(1, "at 42");
    Run();
    ASSERT_EQ(host.GetSoundPlays().size(), 1u);
    EXPECT_EQ(host.GetSoundPlays()[0].volume, 42);
}

TEST_F(ClickSoundTest, VolumeZeroCreatesNoPlayer)
{
    Step([this] { sound->Set_Volume(0); });
    Click(0, "volume 0");
    Step([this] { sound->Set_Volume(-7); });
    Click(0, "a negative volume is 0");
    Run();
    EXPECT_TRUE(host.GetSoundPlays().empty());
}

// ---- silent mode --------------------------------------------------------------------------------

TEST_F(ClickSoundTest, SilentModeSilencesUnlessTheSoundIsAllowedInIt)
{
    const struct
    {
        bool silentMode;
        bool soundInSilentMode;
        bool plays;
    } cases[] = {{false, false, true}, {false, true, true}, {true, false, false}, {true, true, true}};
    size_t expected = 0;
    for (const auto& c : cases)
    {
        // Counts the plays expected so far, since the host's list grows across the cases: 1, 2, 2,
        // 3.
        expected += c.plays ? 1 : 0;
        Step(
            [this, c, expected]
            {
                Osp::System::SettingInfo::SetSilentMode(c.silentMode);
                sound->Is_SoundON_InSilentMode = c.soundInSilentMode;
                sound->PlaySound();
                EXPECT_EQ(host.GetSoundPlays().size(), expected)
                    << "silent mode " << c.silentMode << ", sound in silent mode " << c.soundInSilentMode;
            });
        // Lets the clip end before the next case, so that the cases don't overlap in the ring.
        host.Wait(kClipMs + 10);
    }
    Run();
}

// ---- the player ring ----------------------------------------------------------------------------

TEST_F(ClickSoundTest, TwoEndingClipsReleaseBothPlayers)
{
    Click(1, "first");
    Click(2, "second");
    host.Wait(kClipMs + 10);
    ExpectHeld(0, "both ended");
    Run();
    EXPECT_EQ(host.GetSoundPlays().size(), 2u);
}

TEST_F(ClickSoundTest, SixQuickClicksOverlapInFivePlayers)
{
    for (int i = 1; i <= 5; ++i)
        Click(i, "click " + std::to_string(i));
    Click(5, "the sixth takes the oldest player's place");
    host.Wait(kClipMs + 10);
    ExpectHeld(0, "all ended");
    for (int i = 1; i <= 3; ++i)
        Click(i, "after the ring emptied, click " + std::to_string(i));
    host.Wait(kClipMs + 10);
    ExpectHeld(0, "all ended again");
    Run();
    // The replaced click still counts as a play: 5 + 1 + 3 = 9.
    EXPECT_EQ(host.GetSoundPlays().size(), 9u);
}

// Clicks at uneven intervals, round the ring several times: at every moment the ring holds the clicks
// whose clip is still sounding (at most five, the latest ones).
TEST_F(ClickSoundTest, TheRingFollowsStaggeredClicksRoundAndRound)
{
    const long long gaps[] = {0, 30, 30, 200, 10, 10, 10, 10, 10, 10,  60, 0,  0,  90, 150, 400, 5,  5,
                              5, 5,  5,  5,   5,  5,  5,  5,  5,  300, 40, 40, 40, 40, 40,  40,  40, 40};
    long long now = 0;
    std::vector<long long> starts;
    for (long long gap : gaps)
    {
        host.Wait(gap);
        now += gap;
        starts.push_back(now);
        // Models the ring independently. A clip started at 0 counts until 130 ms and is gone at
        // 131. With gaps of 40 ms the count settles at 4, as starts 0, 40, 80 and 120 ms ago still
        // sound; the runs of 5 and 10 ms gaps reach the cap of five.
        long long sounding = std::count_if(starts.begin(), starts.end(),
                                           [now](long long start) { return start + kClipMs > now; });
        Click(static_cast<int>(std::min<long long>(sounding, ClickSound::PLAYER_COUNT)),
              "click " + std::to_string(starts.size()) + " at " + std::to_string(now) + " ms");
    }
    host.Wait(kClipMs + 10);
    ExpectHeld(0, "all ended");
    Run();
    EXPECT_EQ(host.GetSoundPlays().size(), std::size(gaps));
}

TEST_F(ClickSoundTest, DeletingTheSoundWhilePlayingReleasesItsPlayers)
{
    Click(1, "first");
    Click(2, "second");
    // No later step may touch the sound. The wait that follows runs past the end of both clips,
    // and Run then checks that the host reports no failure.
    Step([this] { sound.reset(); });
    host.Wait(kClipMs + 10);
    Run();
    EXPECT_EQ(host.GetSoundPlays().size(), 2u);
}

// ---- bad clips ----------------------------------------------------------------------------------

TEST_F(ClickSoundTest, AMissingClipIsReportedAndPlaysNothing)
{
    std::filesystem::remove(roots.Res() / "sounds" / "A2.mp3");
    Click(0, "no clip");
    Run();
    EXPECT_FALSE(created);
    EXPECT_TRUE(host.GetSoundPlays().empty());
}

TEST_F(ClickSoundTest, ClipsThatAreNoSoundPlayNothingAndHoldNoPlayer)
{
    // The last clip is a frame header cut off after three bytes. The sound has already read the
    // valid clip at start, so a count of 0 also shows that the earlier clip is no longer played
    // after a bad one is read.
    const std::string clips[] = {"", "not an mp3 at all", std::string(4096, '\xFF'),
                                 SilentClip(1).substr(0, 3)};
    for (const std::string& clip : clips)
        Step(
            [this, clip]
            {
                WriteClip(clip);
                sound->CreateSound();
                sound->PlaySound();
                EXPECT_EQ(sound->Get_PlayerCount(), 0) << "clip of " << clip.size() << " bytes";
            });
    Run();
    EXPECT_TRUE(host.GetSoundPlays().empty());
}

TEST_F(ClickSoundTest, AnOversizedClipIsNotRead)
{
    // Growing the file pads it with zeros behind the valid frames, so its size is the reason for
    // refusing it.
    std::filesystem::resize_file(roots.Res() / "sounds" / "A2.mp3", ClickSound::MAX_CLIP_BYTES + 1);
    Click(0, "oversized clip");
    Run();
    EXPECT_FALSE(created);
    EXPECT_TRUE(host.GetSoundPlays().empty());
}

// The clip on disk is valid just between the two rewrites. It is empty when the sound is set up,
// which a read at that point would pick up, and empty again before the second click, whose full
// duration shows that the bytes were kept.
TEST_F(ClickSoundTest, AClipReadOnFirstPlayIsReadThenAndOnlyOnce)
{
    WriteClip("");
    Step([this] { sound = std::make_unique<ClickSound>(); });
    Step([this] { sound->CreateSoundWhenFirstPlayed(); });
    Step([this] { WriteClip(SilentClip(kClipFrames)); });
    Click(1, "first play");
    Step([this] { WriteClip(""); });
    Click(2, "second play");
    // Starts the application directly, because the fixture's Run would make a sound and read the
    // clip at once.
    TestApplication::Run([](TestApplication&) {});
    EXPECT_FALSE(host.Failed()) << host.GetError();
    ASSERT_EQ(host.GetSoundPlays().size(), 2u);
    EXPECT_EQ(host.GetSoundPlays()[1].durationMs, kClipMs);
}

TEST_F(ClickSoundTest, ReadingTheClipAgainKeepsOneCopy)
{
    Step([this] { EXPECT_TRUE(sound->CreateSound()); });
    Click(1, "after a second read");
    Run();
    ASSERT_EQ(host.GetSoundPlays().size(), 1u);
    // A second read that appended to the first would give a clip of about twice this length.
    EXPECT_EQ(host.GetSoundPlays()[0].durationMs, kClipMs);
}
