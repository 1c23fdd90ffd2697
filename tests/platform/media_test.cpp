/*
 * Exercises Player and TouchEffect against a HeadlessHost, which keeps a virtual clock and a list
 * of the sounds played. The clips are silent MP3 streams built in memory, so their length follows
 * from the frame count alone. Tests of opening call the player directly. Tests of playing first
 * queue steps and waits on the host, and TestApplication::Run then carries them out, so whatever a
 * step refers to must live until Run returns. The recorded plays and the times kept by the
 * Listener are compared after that.
 */
#include <osp/Media.h>
#include <osp/System.h>
#include <osp/Uix.h>

#include "HeadlessHost.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Osp;
using namespace Osp::Media;
using Osp::Hosts::HeadlessHost;

namespace
{

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417 bytes and 1152 samples a frame; zero side
// information decodes to silence.
constexpr int FRAME_BYTES = 417;
constexpr int FRAME_SAMPLES = 1152;
constexpr int RATE = 44100;

std::vector<byte> SilentMp3(int frames, bool stereo = true)
{
    std::vector<byte> bytes;
    for (int i = 0; i < frames; ++i)
    {
        // The top two bits of the fourth byte choose the channels: 00 is stereo, 11 (0xC0) is
        // mono. The frame length depends on bit rate and sample rate only, so both kinds take 417
        // bytes.
        const byte header[] = {0xFF, 0xFB, 0x90, static_cast<byte>(stereo ? 0x00 : 0xC0)};
        bytes.insert(bytes.end(), header, header + 4);
        bytes.resize(bytes.size() + FRAME_BYTES - 4, 0);
    }
    return bytes;
}

// Length of the frames in milliseconds, rounded up: 20 frames are 23040 samples or 522.4 ms, which
// gives 523. The product is taken in 64 bits because 1865 frames times 1152000 already overflow a
// 32-bit int.
long long FramesMs(int frames)
{
    return (static_cast<long long>(frames) * FRAME_SAMPLES * 1000 + RATE - 1) / RATE;
}

// A buffer holding the bytes, flipped for reading as a file read leaves it.
std::unique_ptr<Base::ByteBuffer> Buffer(const std::vector<byte>& bytes, int capacity = -1)
{
    auto buffer = std::make_unique<Base::ByteBuffer>();
    buffer->Construct(capacity < 0 ? static_cast<int>(bytes.size()) : capacity);
    // data() of an empty vector may be null, so nothing is copied; Flip then leaves a buffer with
    // nothing to read.
    if (!bytes.empty())
        buffer->SetArray(bytes.data(), 0, static_cast<int>(bytes.size()));
    buffer->Flip();
    return buffer;
}

// Counts the events a player sends, and can run code on the end of a clip.
class Listener : public IPlayerEventListener
{
public:
    void OnPlayerOpened(result r) override { opened.push_back(r); }
    void OnPlayerEndOfClip() override
    {
        // The time is stored before onEnd runs, so the end is counted even when onEnd deletes the
        // player that sent it.
        ends.push_back(Now());
        if (onEnd)
            onEnd();
    }
    void OnPlayerSeekCompleted(result) override {}
    void OnPlayerBuffering(int) override {}
    void OnPlayerErrorOccurred(PlayerErrorReason) override {}
    void OnPlayerInterrupted() override {}
    void OnPlayerReleased() override {}

    static long long Now()
    {
        long long ticks = 0;
        System::SystemTime::GetTicks(ticks);
        return ticks;
    }

    std::vector<result> opened;
    std::vector<long long> ends;
    std::function<void()> onEnd;
};

// Failures are reported with EXPECT because gtest's ASSERT macros need a function returning void.
// The temporary buffer dies with the OpenBuffer statement, so the player has to manage without it
// from then on.
std::unique_ptr<Player> OpenPlayer(Listener& listener, const std::vector<byte>& bytes)
{
    auto player = std::make_unique<Player>();
    EXPECT_EQ(player->Construct(listener, nullptr), E_SUCCESS);
    EXPECT_EQ(player->OpenBuffer(*Buffer(bytes), false), E_SUCCESS);
    return player;
}

// A step of the host that opens a player of a silent MP3 of the frames and plays it.
void StepOpenAndPlay(HeadlessHost& host, Listener& listener, std::unique_ptr<Player>& player, int frames)
{
    // The step runs during TestApplication::Run, after this function has returned: frames is
    // therefore copied, while the listener and the player pointer belong to the caller and must
    // still exist then.
    host.Step(
        [&listener = listener, &player = player, frames]
        {
            player = OpenPlayer(listener, SilentMp3(frames));
            player->Play();
        });
}

} // namespace

// decoding

TEST(PlayerTest, DecodesMonoAndStereoClipsFromMemory)
{
    HeadlessHost host;
    Listener listener;
    for (bool stereo : {true, false})
    {
        auto player = OpenPlayer(listener, SilentMp3(20, stereo));
        EXPECT_EQ(player->GetState(), PLAYER_STATE_OPENED);
        // One frame of tolerance, 27 ms around 523, leaves room for a decoder that yields a frame
        // more or less.
        EXPECT_NEAR(player->GetDuration(), FramesMs(20), FramesMs(1)) << "stereo " << stereo;
    }
}

TEST(PlayerTest, PlayersOpenedOnTheSameOrOtherBytesEachHaveTheirOwnSound)
{
    HeadlessHost host;
    Listener listener;
    // Each player and its bytes are gone before the next clip is opened, so a later clip may reuse
    // the same memory. A sound mixed up with an earlier one would show as 523 ms instead of 131,
    // or the reverse.
    for (int frames : {20, 20, 5, 20, 5})
        EXPECT_NEAR(OpenPlayer(listener, SilentMp3(frames))->GetDuration(), FramesMs(frames), FramesMs(1))
            << frames << " frames";
}

TEST(PlayerTest, ReadsOnlyFromThePositionToTheLimit)
{
    HeadlessHost host;
    Listener listener;
    std::vector<byte> bytes = SilentMp3(40);
    auto buffer = Buffer(bytes);
    // Frames 10 to 29 stay readable, bytes 4170 up to 12510 of 16680, so the duration must be that
    // of 20 frames and not of 40.
    ASSERT_EQ(buffer->SetPosition(10 * FRAME_BYTES), E_SUCCESS);
    ASSERT_EQ(buffer->SetLimit(30 * FRAME_BYTES), E_SUCCESS);
    Player player;
    player.Construct(listener);
    ASSERT_EQ(player.OpenBuffer(*buffer), E_SUCCESS);
    EXPECT_NEAR(player.GetDuration(), FramesMs(20), FramesMs(1));
    // Opening reads the bytes without consuming them: the caller's position has not moved.
    EXPECT_EQ(buffer->GetPosition(), 10 * FRAME_BYTES);
}

TEST(PlayerTest, BytesWithoutSoundAreRefusedAndLeaveThePlayerClosed)
{
    HeadlessHost host;
    Listener listener;
    // The remainders run from 0 to 250, so the byte 0xFF that starts a frame header never occurs.
    std::vector<byte> noise;
    for (int i = 0; i < 5000; ++i)
        noise.push_back(static_cast<byte>(i * 7919 % 251));
    std::vector<byte> headerOnly = {0xFF, 0xFB, 0x90, 0x00};
    // Well-formed frames except for the third header byte, whose sample rate bits become 11, a
    // reserved value. The loop steps by whole frames, so each header is changed.
    std::vector<byte> badRate = SilentMp3(5);
    for (size_t i = 0; i < badRate.size(); i += FRAME_BYTES)
        badRate[i + 2] = 0x9C;
    const std::vector<std::vector<byte>> cases = {{}, noise, headerOnly, badRate};
    for (size_t i = 0; i < cases.size(); ++i)
    {
        Player player;
        player.Construct(listener);
        EXPECT_EQ(player.OpenBuffer(*Buffer(cases[i])), E_INVALID_FORMAT) << "case " << i;
        EXPECT_EQ(player.GetState(), PLAYER_STATE_INITIALIZED) << "case " << i;
        EXPECT_EQ(player.Play(), E_INVALID_STATE) << "case " << i;
    }
    EXPECT_TRUE(host.GetSoundPlays().empty());
}

TEST(PlayerTest, AClipPastTheLongestAllowedIsRefused)
{
    HeadlessHost host;
    Listener listener;
    // The division gives the whole frames that fit into the limit; ten more put the clip past it
    // whatever was rounded off.
    int frames = static_cast<int>(PLAYER_MAX_CLIP_MS * RATE / 1000 / FRAME_SAMPLES) + 10;
    Player player;
    player.Construct(listener);
    EXPECT_EQ(player.OpenBuffer(*Buffer(SilentMp3(frames, false))), E_OUT_OF_MEMORY);
    EXPECT_EQ(player.GetState(), PLAYER_STATE_INITIALIZED);
}

// construction and states

TEST(PlayerTest, RefusesCallsOutOfTurn)
{
    HeadlessHost host;
    Listener listener;
    Graphics::BufferInfo video;
    Player unbuilt;
    EXPECT_EQ(unbuilt.OpenBuffer(*Buffer(SilentMp3(3))), E_INVALID_STATE);
    // The failed OpenBuffer does not construct the player, so this call is refused for its video
    // buffer and not for its state.
    EXPECT_EQ(unbuilt.Construct(listener, &video), E_UNSUPPORTED_OPERATION);

    auto player = OpenPlayer(listener, SilentMp3(3));
    EXPECT_EQ(player->Construct(listener), E_INVALID_STATE);
    EXPECT_EQ(player->OpenBuffer(*Buffer(SilentMp3(3))), E_INVALID_STATE);
    EXPECT_EQ(player->Stop(), E_INVALID_STATE);
    EXPECT_EQ(player->SetVolume(-1), E_OUT_OF_RANGE);
    EXPECT_EQ(player->SetVolume(100), E_OUT_OF_RANGE);
    // A refused volume leaves the old one in place, here the maximum a new player starts with.
    EXPECT_EQ(player->GetVolume(), PLAYER_VOLUME_MAX);
    EXPECT_EQ(player->Close(), E_SUCCESS);
    EXPECT_EQ(player->GetState(), PLAYER_STATE_CLOSED);
    EXPECT_EQ(player->Play(), E_INVALID_STATE);
    EXPECT_EQ(player->Close(), E_INVALID_STATE);
    // A closed player can be opened again without a second Construct.
    EXPECT_EQ(player->OpenBuffer(*Buffer(SilentMp3(3))), E_SUCCESS);
}

// playing on the headless host

TEST(PlayerTest, APlayIsRecordedAndItsEndArrivesAfterTheClipOnTheVirtualClock)
{
    HeadlessHost host;
    Listener listener;
    std::unique_ptr<Player> player;
    long long started = 0;
    host.Step(
        [&]
        {
            player = OpenPlayer(listener, SilentMp3(30));
            player->SetVolume(40);
            started = Listener::Now();
            EXPECT_EQ(player->Play(), E_SUCCESS);
            EXPECT_EQ(player->Play(), E_INVALID_STATE);
            EXPECT_EQ(player->GetState(), PLAYER_STATE_PLAYING);
        });
    // 30 frames last 784 ms. At 783 ms no end may have arrived, and two more milliseconds take the
    // clock past it, so the event is pinned down to about a millisecond.
    host.Wait(FramesMs(30) - 1);
    host.Step([&] { EXPECT_TRUE(listener.ends.empty()); });
    host.Wait(2);
    ASSERT_EQ(TestApplication::Run(nullptr), E_SUCCESS);

    ASSERT_EQ(host.GetSoundPlays().size(), 1u);
    EXPECT_EQ(host.GetSoundPlays()[0].time, started);
    EXPECT_EQ(host.GetSoundPlays()[0].volume, 40);
    EXPECT_EQ(host.GetSoundPlays()[0].durationMs, player->GetDuration());
    ASSERT_EQ(listener.ends.size(), 1u);
    EXPECT_EQ(listener.ends[0], started + player->GetDuration());
    EXPECT_EQ(player->GetState(), PLAYER_STATE_ENDOFCLIP);
}

TEST(PlayerTest, PlayersOverlapAndASilentOneStillEnds)
{
    HeadlessHost host;
    Listener listener;
    std::unique_ptr<Player> loud;
    std::unique_ptr<Player> silent;
    // The 40 frames run from 0 to 1045 ms and the silent 10 from 100 to 362 ms. The player started
    // second therefore ends first, which is why the ends below are in the opposite order to the
    // plays.
    StepOpenAndPlay(host, listener, loud, 40);
    host.Wait(100);
    host.Step(
        [&]
        {
            silent = OpenPlayer(listener, SilentMp3(10));
            silent->SetVolume(0);
            silent->Play();
        });
    host.Wait(2000);
    ASSERT_EQ(TestApplication::Run(nullptr), E_SUCCESS);

    const auto& plays = host.GetSoundPlays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].time - plays[0].time, 100);
    EXPECT_EQ(plays[0].volume, 99);
    EXPECT_EQ(plays[1].volume, 0);
    ASSERT_EQ(listener.ends.size(), 2u);
    EXPECT_EQ(listener.ends[0], plays[1].time + silent->GetDuration());
    EXPECT_EQ(listener.ends[1], plays[0].time + loud->GetDuration());
}

TEST(PlayerTest, StopCancelsTheEndAndPlayStartsOver)
{
    HeadlessHost host;
    Listener listener;
    std::unique_ptr<Player> player;
    StepOpenAndPlay(host, listener, player, 20);
    host.Wait(100);
    host.Step([&] { EXPECT_EQ(player->Stop(), E_SUCCESS); });
    host.Wait(1000);
    host.Step([&] { EXPECT_EQ(player->Play(), E_SUCCESS); });
    host.Wait(1000);
    host.Step([&] { EXPECT_EQ(player->Play(), E_SUCCESS); });
    host.Wait(1000);
    ASSERT_EQ(TestApplication::Run(nullptr), E_SUCCESS);

    // The first play is stopped at 100 ms of its 523 and must send no end, though the wait after
    // it is long enough for one. The second and third run out, the third starting from the
    // end-of-clip state.
    EXPECT_EQ(host.GetSoundPlays().size(), 3u);
    EXPECT_EQ(listener.ends.size(), 2u);
}

TEST(PlayerTest, TheListenerMayDeleteItsPlayersAtTheEndOfAClip)
{
    HeadlessHost host;
    Listener listener;
    std::unique_ptr<Player> first;
    std::unique_ptr<Player> second;
    // Both players are deleted inside the first one's own event, after 131 ms, so that player must
    // not touch itself once the listener returns. The second would have ended at 1307 ms, well
    // within the wait, but its end must not arrive.
    listener.onEnd = [&]
    {
        first.reset();
        second.reset();
    };
    host.Step(
        [&]
        {
            first = OpenPlayer(listener, SilentMp3(5));
            second = OpenPlayer(listener, SilentMp3(50));
            first->Play();
            second->Play();
        });
    host.Wait(3000);
    ASSERT_EQ(TestApplication::Run(nullptr), E_SUCCESS);
    EXPECT_EQ(listener.ends.size(), 1u);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
}

TEST(PlayerTest, AnAsynchronousOpenReportsItsResultLater)
{
    HeadlessHost host;
    Listener listener;
    Player good;
    Player bad;
    host.Step(
        [&]
        {
            good.Construct(listener);
            bad.Construct(listener);
            // E_SUCCESS means only that the open was accepted, even for the bad bytes. The verdict
            // reaches the listener after this step, in the order of the calls, when the temporary
            // buffers no longer exist.
            EXPECT_EQ(good.OpenBuffer(*Buffer(SilentMp3(3)), true), E_SUCCESS);
            EXPECT_EQ(bad.OpenBuffer(*Buffer({1, 2, 3}), true), E_SUCCESS);
            EXPECT_TRUE(listener.opened.empty());
        });
    ASSERT_EQ(TestApplication::Run(nullptr), E_SUCCESS);
    EXPECT_EQ(listener.opened, (std::vector<result>{E_SUCCESS, E_INVALID_FORMAT}));
    EXPECT_EQ(good.GetState(), PLAYER_STATE_OPENED);
    EXPECT_EQ(bad.GetState(), PLAYER_STATE_INITIALIZED);
}

// touch effect

TEST(TouchEffectTest, PlaysAShortSoundUnlessThePhoneIsSilent)
{
    HeadlessHost host;
    EXPECT_EQ(Uix::TouchEffect::Play(Uix::TOUCH_EFFECT_SOUND), E_SUCCESS);
    ASSERT_EQ(host.GetSoundPlays().size(), 1u);
    EXPECT_EQ(host.GetSoundPlays()[0].volume, PLAYER_VOLUME_MAX);
    EXPECT_GT(host.GetSoundPlays()[0].durationMs, 0);
    EXPECT_LT(host.GetSoundPlays()[0].durationMs, 100);

    // Silent mode is a global setting, so it is put back before the test goes on. Play still
    // succeeds under it but adds no sound, and the final count of one covers this call and the
    // invalid one.
    System::SettingInfo::SetSilentMode(true);
    EXPECT_EQ(Uix::TouchEffect::Play(Uix::TOUCH_EFFECT_SOUND), E_SUCCESS);
    System::SettingInfo::SetSilentMode(false);
    EXPECT_EQ(Uix::TouchEffect::Play(static_cast<Uix::TouchEffectType>(7)), E_INVALID_ARG);
    EXPECT_EQ(host.GetSoundPlays().size(), 1u);
}
