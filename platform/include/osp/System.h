// System services: the clock, the phone's settings and the vibrator.
#pragma once

#include <osp/Base.h>

#include <vector>

namespace Osp
{
namespace System
{

// Milliseconds since the epoch, as the host's clock says.
using TickSource = long long (*)();

// Installs the clock SystemTime reads; null restores the wall clock.
void SetTickSource(TickSource source);

// The current time.
class SystemTime
{
public:
    // Milliseconds since the epoch (1970-01-01 00:00 UTC).
    static result GetTicks(long long& ticks);
};

// The phone's settings the application may read.
class SettingInfo
{
public:
    // "SilentMode": whether the phone is silenced (off unless the host turns it on).
    // Any other key fails with E_OBJ_NOT_FOUND.
    static result GetValue(const Base::String& key, bool& value);
    static void SetSilentMode(bool silent);
};

// Vibrator levels accepted by Vibrator::Start.
constexpr int VIBRATOR_LEVEL_MIN = 0;
constexpr int VIBRATOR_LEVEL_MAX = 100;

// One request made to the vibrator.
struct VibrationPulse
{
    long long startTicks = 0;
    long onPeriod = 0;
    long offPeriod = 0;
    int count = 1;
    int level = 0;
    bool operator==(const VibrationPulse& other) const = default;
};

// The phone's vibration motor; with no motor here, every start is recorded for tests to read.
class Vibrator : public Base::Object
{
public:
    Vibrator() = default;
    ~Vibrator() override;
    Vibrator(const Vibrator&) = delete;
    Vibrator& operator=(const Vibrator&) = delete;

    result Construct();
    // One pulse of `milliseconds` at level 0 .. 100.
    result Start(long milliseconds, int level);
    // `count` pulses of onPeriod with offPeriod pauses between them.
    result Start(long onPeriod, long offPeriod, int count, int level);
    result Stop();
    bool IsRunning() const { return running_; }

    static const std::vector<VibrationPulse>& GetRecordedPulses();
    static void ClearRecordedPulses();

private:
    bool constructed_ = false;
    bool running_ = false;
};

} // namespace System
} // namespace Osp
