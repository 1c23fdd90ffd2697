/*
 * Provides one-shot timers on the event loop, and a sleep that follows the host's clock when there
 * is a host. Construct must come before Start, and the listener is kept by pointer, so it has to
 * outlive any pending expiry.
 */
#include <osp/Runtime.h>

#include "EventLoop.h"

#include <chrono>
#include <thread>

namespace Osp
{
namespace Base
{
namespace Runtime
{

Timer::Timer() = default;

Timer::~Timer()
{
    // The scheduled task holds this, so it must not outlive the timer.
    Cancel();
}

result Timer::Construct(const ITimerEventListener& listener)
{
    if (listener_)
        return E_INVALID_STATE;
    listener_ = const_cast<ITimerEventListener*>(&listener);
    return E_SUCCESS;
}

result Timer::Start(int milliseconds)
{
    if (!listener_)
        return E_INVALID_STATE;
    if (milliseconds < 0)
        return E_INVALID_ARG;
    // Restarting replaces the pending expiry instead of adding a second one.
    Cancel();
    App::EventLoop& loop = App::EventLoop::Get();
    scheduledId_ = loop.Schedule(loop.Now() + milliseconds, [this] { Expire(); });
    return E_SUCCESS;
}

result Timer::Cancel()
{
    if (scheduledId_ != 0)
        App::EventLoop::Get().Unschedule(scheduledId_);
    scheduledId_ = 0;
    return E_SUCCESS;
}

void Timer::Expire()
{
    // Cleared first, because the listener may call Start again and the new id must stay.
    scheduledId_ = 0;
    listener_->OnTimerExpired(*this);
}

result Thread::Sleep(long milliseconds)
{
    if (milliseconds < 0)
        return E_INVALID_ARG;
    App::HostDriver* host = App::EventLoop::Get().GetHost();
    if (host)
        host->Sleep(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return E_SUCCESS;
}

} // namespace Runtime
} // namespace Base
} // namespace Osp
