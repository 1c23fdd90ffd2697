/*
 * Limits how often a save runs, with the running timer itself marking a save that is still owed.
 */
#include "iThrottledSave.h"

#include <osp/System.h>

#include <utility>

namespace
{

long long Now()
{
    long long ticks = 0;
    Osp::System::SystemTime::GetTicks(ticks);
    return ticks;
}

} // namespace

iThrottledSave::iThrottledSave(std::function<void()> Save) : save_(std::move(Save))
{
    timer_.Construct(*this);
}

void iThrottledSave::Request()
{
    if (timer_.IsRunning())
        return;
    // A last run 300 ms ago leaves the timer 700 ms to wait.
    long long elapsed = Now() - lastRun_;
    // A clock set back counts as a full interval.
    if (!ranBefore_ || elapsed >= INTERVAL_MS || elapsed < 0)
        Run();
    else
        timer_.Start(static_cast<int>(INTERVAL_MS - elapsed));
}

void iThrottledSave::Cancel()
{
    timer_.Cancel();
}

void iThrottledSave::OnTimerExpired(Osp::Base::Runtime::Timer&)
{
    Run();
}

void iThrottledSave::Run()
{
    // Noted before saving, so the interval counts from the start of a save.
    ranBefore_ = true;
    lastRun_ = Now();
    save_();
}
