/*
 * Decides for each request whether to save at once or to start the timer for the rest of the
 * interval. While the timer runs further requests return early, since the pending save will cover
 * them.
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

iThrottledSave::iThrottledSave(std::function<void()> Save, int IntervalMs)
    : save_(std::move(Save)), interval_(IntervalMs)
{
    timer_.Construct(*this);
}

void iThrottledSave::Request()
{
    if (timer_.IsRunning())
        return;
    // With an interval of 3000 and a last run 1200 ticks ago, the timer is started for the
    // remaining 1800.
    long long elapsed = Now() - lastRun_;
    // A clock set back counts as a full interval.
    if (!ranBefore_ || elapsed >= interval_ || elapsed < 0)
        Run();
    else
        timer_.Start(static_cast<int>(interval_ - elapsed));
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
    ranBefore_ = true;
    lastRun_ = Now();
    save_();
}
