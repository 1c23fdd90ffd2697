/*
 * Runs the work of the UI thread one piece at a time: a queued task first, then a due timer, and
 * with neither left a repaint and a call to the host's Idle. Timers sit in a map ordered by due
 * time and id, with a second map from id to due time so that Unschedule can find the key; both
 * must change together. A stop signal leaves its number in a variable that Run checks on every
 * round.
 */
#include "EventLoop.h"

#include <csignal>

#include <chrono>

namespace Osp
{
namespace App
{

EventLoop& EventLoop::Get()
{
    static EventLoop loop;
    return loop;
}

long long EventLoop::Now() const
{
    if (host_)
        return host_->Now();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void EventLoop::Post(Task task)
{
    tasks_.push_back(std::move(task));
}

unsigned long long EventLoop::Schedule(long long dueTime, Task task)
{
    unsigned long long id = nextId_++;
    // The id breaks ties: timers 3 and 4, both due at 500, run in the order they were scheduled.
    timers_.emplace(std::make_pair(dueTime, id), std::move(task));
    timerDue_.emplace(id, dueTime);
    return id;
}

void EventLoop::Unschedule(unsigned long long id)
{
    auto due = timerDue_.find(id);
    if (due == timerDue_.end())
        return;
    timers_.erase(std::make_pair(due->second, id));
    timerDue_.erase(due);
}

long long EventLoop::NextDue() const
{
    return timers_.empty() ? -1 : timers_.begin()->first.first;
}

void EventLoop::RepaintIfPending()
{
    if (!repaintPending_)
        return;
    // Cleared before painting, so a repaint requested by the painter itself stays pending for the
    // next round.
    repaintPending_ = false;
    if (painter_)
        painter_();
}

bool EventLoop::RunOne()
{
    if (!tasks_.empty())
    {
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        task();
        return true;
    }
    if (!timers_.empty() && timers_.begin()->first.first <= Now())
    {
        auto first = timers_.begin();
        // Taken out of both maps before it runs, because the task may schedule, unschedule or
        // reset the loop. The id is read before the erase that invalidates first.
        Task task = std::move(first->second);
        timerDue_.erase(first->first.second);
        timers_.erase(first);
        task();
        return true;
    }
    return false;
}

bool EventLoop::RunPending()
{
    bool ran = false;
    while (!quitting_ && RunOne())
        ran = true;
    return ran;
}

void EventLoop::Run(const std::function<bool()>& done)
{
    ++depth_;
    while (!quitting_ && !done())
    {
        if (StopSignals::Received() != 0)
        {
            quitting_ = true;
            break;
        }
        if (RunOne())
            continue;
        RepaintIfPending();
        if (quitting_ || done())
            break;
        // Without a host there is nothing to wait on, so the loop quits, even with timers still to
        // come.
        if (host_)
            host_->Idle(NextDue());
        else
            quitting_ = true;
    }
    --depth_;
}

namespace
{

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int STOP_SIGNAL_COUNT = sizeof STOP_SIGNALS / sizeof STOP_SIGNALS[0];
volatile std::sig_atomic_t stopSignal = 0;
struct sigaction previousActions[STOP_SIGNAL_COUNT];
bool installed[STOP_SIGNAL_COUNT];

void OnStopSignal(int number)
{
    stopSignal = number;
    for (int i = 0; i < STOP_SIGNAL_COUNT; ++i)
    {
        // SIG_DFL and SIG_IGN are markers, not functions to call, and an SA_SIGINFO handler has
        // another signature; only a plain handler is chained.
        const struct sigaction& before = previousActions[i];
        if (STOP_SIGNALS[i] == number && !(before.sa_flags & SA_SIGINFO) && before.sa_handler != SIG_DFL &&
            before.sa_handler != SIG_IGN)
            before.sa_handler(number);
    }
}

} // namespace

StopSignals::StopSignals()
{
    stopSignal = 0;
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < STOP_SIGNAL_COUNT; ++i)
    {
        installed[i] = false;
        // The old action is stored before the new handler goes in, since OnStopSignal reads it.
        if (sigaction(STOP_SIGNALS[i], nullptr, &previousActions[i]) != 0 ||
            previousActions[i].sa_handler == SIG_IGN)
            continue;
        installed[i] = sigaction(STOP_SIGNALS[i], &action, nullptr) == 0;
    }
}

StopSignals::~StopSignals()
{
    for (int i = 0; i < STOP_SIGNAL_COUNT; ++i)
        if (installed[i])
            sigaction(STOP_SIGNALS[i], &previousActions[i], nullptr);
}

int StopSignals::Received()
{
    return stopSignal;
}

// The host, the painter and nextId_ survive. As ids are not handed out again, one kept from before
// can't cancel a newer timer.
void EventLoop::Reset()
{
    tasks_.clear();
    timers_.clear();
    timerDue_.clear();
    repaintPending_ = false;
    quitting_ = false;
}

} // namespace App
} // namespace Osp
