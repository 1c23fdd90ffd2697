/*
 * Checks the clock, the settings and the vibrator against a time that the tests set by hand. A
 * test writes g_virtualNow and installs VirtualClock with SetTickSource; from then on both
 * GetTicks and the start time of a recorded pulse follow that number. The tick source, the silent
 * mode and the pulse record are static state that outlives a test, so the fixture puts them back
 * after each one.
 */
#include <osp/System.h>

#include <gtest/gtest.h>

#include <chrono>

using namespace Osp::System;
using Osp::Base::String;

namespace
{

long long g_virtualNow = 0;

long long VirtualClock()
{
    return g_virtualNow;
}

// Leaves the clock, the silent mode and the pulse record as it found them.
class SystemTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SetTickSource(nullptr);
        SettingInfo::SetSilentMode(false);
        Vibrator::ClearRecordedPulses();
    }
};

} // namespace

// clock

TEST_F(SystemTest, TicksComeFromTheInstalledClock)
{
    long long ticks = 0;
    ASSERT_EQ(E_SUCCESS, SystemTime::GetTicks(ticks));
    long long wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    EXPECT_LE(std::llabs(wall - ticks), 60000);
    // The floor is a moment in September 2020, in milliseconds since 1970. A count in seconds or
    // from the start of the machine would fall far below it.
    EXPECT_GT(ticks, 1600000000000LL);

    g_virtualNow = 1234567890123LL;
    SetTickSource(&VirtualClock);
    ASSERT_EQ(E_SUCCESS, SystemTime::GetTicks(ticks));
    EXPECT_EQ(1234567890123LL, ticks);
    g_virtualNow += 2000;
    SystemTime::GetTicks(ticks);
    EXPECT_EQ(1234567892123LL, ticks);

    // A null source brings the default clock back. The last virtual time, 1234567892123, lies
    // below the floor, so a virtual clock still in place would fail here.
    SetTickSource(nullptr);
    SystemTime::GetTicks(ticks);
    EXPECT_GT(ticks, 1600000000000LL);
}

// settings

TEST_F(SystemTest, SilentModeIsOffUntilTheHostTurnsItOn)
{
    bool silent = true;
    ASSERT_EQ(E_SUCCESS, SettingInfo::GetValue(String("SilentMode"), silent));
    EXPECT_FALSE(silent);
    SettingInfo::SetSilentMode(true);
    ASSERT_EQ(E_SUCCESS, SettingInfo::GetValue(String("SilentMode"), silent));
    EXPECT_TRUE(silent);
    silent = false;
    // Keys are compared with their case, and a failed lookup leaves the output alone: it stays
    // false although the mode is on.
    EXPECT_EQ(E_OBJ_NOT_FOUND, SettingInfo::GetValue(String("silentmode"), silent));
    EXPECT_EQ(E_OBJ_NOT_FOUND, SettingInfo::GetValue(String(""), silent));
    EXPECT_FALSE(silent);
}

// vibrator

TEST_F(SystemTest, VibratorRecordsEveryPulse)
{
    g_virtualNow = 5000;
    SetTickSource(&VirtualClock);
    {
        Vibrator vibrator;
        EXPECT_EQ(E_INVALID_STATE, vibrator.Start(100, 50));
        ASSERT_EQ(E_SUCCESS, vibrator.Construct());
        ASSERT_EQ(E_SUCCESS, vibrator.Start(18000, 300, 2, 100));
        EXPECT_TRUE(vibrator.IsRunning());
        g_virtualNow = 5050;
        ASSERT_EQ(E_SUCCESS, vibrator.Start(40, 0));
        ASSERT_EQ(E_SUCCESS, vibrator.Stop());
        EXPECT_FALSE(vibrator.IsRunning());
    }
    const auto& pulses = Vibrator::GetRecordedPulses();
    // The Start refused before Construct left no entry, so two remain, and they can be read after
    // the vibrator is gone.
    ASSERT_EQ(2u, pulses.size());
    EXPECT_EQ((VibrationPulse{5000, 18000, 300, 2, 100}), pulses[0]);
    EXPECT_EQ((VibrationPulse{5050, 40, 0, 1, 0}), pulses[1]);
}

TEST_F(SystemTest, VibratorRefusesAbsurdRequests)
{
    Vibrator vibrator;
    ASSERT_EQ(E_SUCCESS, vibrator.Construct());
    EXPECT_EQ(E_INVALID_STATE, vibrator.Construct());
    EXPECT_EQ(E_INVALID_ARG, vibrator.Start(0, 50));
    EXPECT_EQ(E_INVALID_ARG, vibrator.Start(100, 101));
    EXPECT_EQ(E_INVALID_ARG, vibrator.Start(100, -1));
    EXPECT_EQ(E_INVALID_ARG, vibrator.Start(100, -5, 1, 50));
    EXPECT_EQ(E_INVALID_ARG, vibrator.Start(100, 5, 0, 50));
    EXPECT_TRUE(Vibrator::GetRecordedPulses().empty());
}
