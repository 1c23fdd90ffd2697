// The UI thread's one event queue, its timers and the host that feeds it (private to the platform).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace Osp
{
namespace Graphics
{
class Canvas;
class Rectangle;
} // namespace Graphics
namespace App
{

// What a host gives the loop: its clock, its input and its display.
class HostDriver
{
public:
    virtual ~HostDriver() = default;
    // Milliseconds since the epoch on the host's clock.
    virtual long long Now() const = 0;
    // Called when nothing is queued and no timer is due: deliver input, move the clock on (never
    // past nextTimerDue when that is not negative), wait for either, or ask the application to end.
    virtual void Idle(long long nextTimerDue) = 0;
    // Puts the given rectangles (screen pixels) of the screen on the display.
    virtual void Present(const Graphics::Canvas& screen, const std::vector<Graphics::Rectangle>& areas) = 0;
    // Blocks the UI thread for the given time on the host's clock.
    virtual void Sleep(long milliseconds) = 0;
    // Keeps a picture of what the display shows where the person will find it (F12).
    virtual void SaveScreenshot() {}
};

// While one lives, SIGINT, SIGTERM and SIGHUP ask the loop to quit, so the application's exit work
// runs; a signal that was ignored stays ignored, and a handler that was there before still runs.
class StopSignals
{
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    // The signal that asked to stop, or 0.
    static int Received();
};

// Runs queued tasks, then due timers, then a pending repaint, then asks the host for more.
class EventLoop
{
public:
    using Task = std::function<void()>;

    static EventLoop& Get();

    void SetHost(HostDriver* host) { host_ = host; }
    HostDriver* GetHost() const { return host_; }
    long long Now() const;

    void Post(Task task);
    // Runs the task once the clock reaches dueTime; returns an id for Unschedule (never 0).
    unsigned long long Schedule(long long dueTime, Task task);
    void Unschedule(unsigned long long id);
    // The earliest due time, or -1 with no timer.
    long long NextDue() const;

    // The painter runs when a repaint was requested, before the host is asked for input.
    void SetPainter(Task painter) { painter_ = std::move(painter); }
    void RequestRepaint() { repaintPending_ = true; }
    bool IsRepaintPending() const { return repaintPending_; }
    // Runs the painter now if a repaint is pending.
    void RepaintIfPending();

    // Runs until done() holds or the loop is told to quit. Nested calls run the same queue.
    void Run(const std::function<bool()>& done);
    // Runs what is queued and what is due, without asking the host; true when anything ran.
    bool RunPending();
    void Quit() { quitting_ = true; }
    bool IsQuitting() const { return quitting_; }
    bool IsRunning() const { return depth_ > 0; }
    // Drops every task and timer and clears the quit request.
    void Reset();

private:
    bool RunOne();

    HostDriver* host_ = nullptr;
    std::map<std::pair<long long, unsigned long long>, Task> timers_;
    std::map<unsigned long long, long long> timerDue_;
    std::deque<Task> tasks_;
    unsigned long long nextId_ = 1;
    Task painter_;
    bool repaintPending_ = false;
    bool quitting_ = false;
    int depth_ = 0;
};

} // namespace App
} // namespace Osp
