#include "iThrottledSave.h"

#include <utility>

iThrottledSave::iThrottledSave(std::function<void()> Save) : save_(std::move(Save))
{
    timer_.Construct(*this);
}

void iThrottledSave::Request()
{
    if (!timer_.IsRunning())
        timer_.Start(INTERVAL_MS);
}

void iThrottledSave::Cancel()
{
    timer_.Cancel();
}

void iThrottledSave::OnTimerExpired(Osp::Base::Runtime::Timer&)
{
    save_();
}
