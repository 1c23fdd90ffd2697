/*
 * Supplies the clock, the silent-mode setting and a vibrator that records its pulses in a list.
 * The tick source, the setting and the list are shared by the whole process. Pulses are stamped
 * through the same tick source, so replacing it also controls their start times.
 */
#include <osp/System.h>

#include <chrono>

namespace Osp
{
namespace System
{

namespace
{

long long WallClockTicks()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TickSource g_tickSource = &WallClockTicks;
bool g_silentMode = false;

std::vector<VibrationPulse>& RecordedPulses()
{
    static std::vector<VibrationPulse> pulses;
    return pulses;
}

} // namespace

void SetTickSource(TickSource source)
{
    // Null brings back the wall clock, so GetTicks can call the source without a test.
    g_tickSource = source != nullptr ? source : &WallClockTicks;
}

result SystemTime::GetTicks(long long& ticks)
{
    ticks = g_tickSource();
    return E_SUCCESS;
}

result SettingInfo::GetValue(const Base::String& key, bool& value)
{
    // An unknown key leaves the caller's value untouched.
    if (key != "SilentMode")
        return E_OBJ_NOT_FOUND;
    value = g_silentMode;
    return E_SUCCESS;
}

void SettingInfo::SetSilentMode(bool silent)
{
    g_silentMode = silent;
}

Vibrator::~Vibrator()
{
    Stop();
}

result Vibrator::Construct()
{
    if (constructed_)
        return E_INVALID_STATE;
    constructed_ = true;
    return E_SUCCESS;
}

result Vibrator::Start(long milliseconds, int level)
{
    // A single pulse is a series of one with no pause, which is why a zero offPeriod is accepted
    // below.
    return Start(milliseconds, 0, 1, level);
}

result Vibrator::Start(long onPeriod, long offPeriod, int count, int level)
{
    if (!constructed_)
        return E_INVALID_STATE;
    if (onPeriod <= 0 || offPeriod < 0 || count <= 0 || level < VIBRATOR_LEVEL_MIN ||
        level > VIBRATOR_LEVEL_MAX)
        return E_INVALID_ARG;
    VibrationPulse pulse;
    SystemTime::GetTicks(pulse.startTicks);
    pulse.onPeriod = onPeriod;
    pulse.offPeriod = offPeriod;
    pulse.count = count;
    pulse.level = level;
    RecordedPulses().push_back(pulse);
    running_ = true;
    return E_SUCCESS;
}

result Vibrator::Stop()
{
    if (!constructed_)
        return E_INVALID_STATE;
    // Only the flag changes; the pulse stays recorded at its full length.
    running_ = false;
    return E_SUCCESS;
}

const std::vector<VibrationPulse>& Vibrator::GetRecordedPulses()
{
    // This is the live list, not a copy: later starts and clears show through it.
    return RecordedPulses();
}

void Vibrator::ClearRecordedPulses()
{
    RecordedPulses().clear();
}

} // namespace System
} // namespace Osp
