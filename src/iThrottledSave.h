#pragma once

#include <osp/Runtime.h>

#include <functional>

// Runs a save at most once per interval: at once when the last run is that old, else when the
// interval is over, so a burst of requests ends in one save of the latest state.
class iThrottledSave : public Osp::Base::Runtime::ITimerEventListener
{
public:
    static constexpr int INTERVAL_MS = 3000;

    explicit iThrottledSave(std::function<void()> Save, int IntervalMs = INTERVAL_MS);
    iThrottledSave(const iThrottledSave&) = delete;
    iThrottledSave& operator=(const iThrottledSave&) = delete;

    void Request();
    // Drops a save still waiting for its interval.
    void Cancel();
    void OnTimerExpired(Osp::Base::Runtime::Timer& timer) override;

private:
    void Run();

    std::function<void()> save_;
    int interval_;
    Osp::Base::Runtime::Timer timer_;
    bool ranBefore_ = false;
    long long lastRun_ = 0;
};
