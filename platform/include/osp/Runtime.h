// Runtime services of the UI thread: one-shot timers and sleeping on the application's clock.
#pragma once

#include <osp/Base.h>

namespace Osp
{
namespace Base
{
namespace Runtime
{

class Timer;

// Receives the expiry of a timer, on the UI thread.
class ITimerEventListener
{
public:
    virtual ~ITimerEventListener() = default;
    virtual void OnTimerExpired(Timer& timer) = 0;
};

// Fires once per Start, after the given time on the application's clock, on the UI thread.
class Timer : public Object
{
public:
    Timer();
    ~Timer() override;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    result Construct(const ITimerEventListener& listener);
    // Arms the timer; a running timer is re-armed. E_INVALID_STATE before Construct,
    // E_INVALID_ARG for a negative time.
    result Start(int milliseconds);
    // Disarms the timer; cancelling a timer that is not running succeeds.
    result Cancel();
    bool IsRunning() const { return scheduledId_ != 0; }

private:
    void Expire();

    ITimerEventListener* listener_ = nullptr;
    unsigned long long scheduledId_ = 0;
};

// The calling thread's services.
class Thread
{
public:
    // Blocks for the given time on the application's clock (virtual in the headless host).
    static result Sleep(long milliseconds);
};

} // namespace Runtime
} // namespace Base
} // namespace Osp
