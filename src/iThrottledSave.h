#pragma once

#include <osp/Runtime.h>

#include <functional>

// Runs a save once the interval after the first request not yet saved is over, so a burst of
// requests ends in one save of the latest state and the saves are at least an interval apart.
class iThrottledSave : public Osp::Base::Runtime::ITimerEventListener
{
public:
    static constexpr int INTERVAL_MS = 3000;

    explicit iThrottledSave(std::function<void()> Save);
    iThrottledSave(const iThrottledSave&) = delete;
    iThrottledSave& operator=(const iThrottledSave&) = delete;

    void Request();
    // Drops a save still waiting for its interval.
    void Cancel();
    void OnTimerExpired(Osp::Base::Runtime::Timer& timer) override;

private:
    std::function<void()> save_;
    Osp::Base::Runtime::Timer timer_;
};
