// The time from a keyboard key going down to the presented frame that shows its effect, in the
// window host (SDL: the display in DISPLAY, say Xvfb, or SDL_VIDEODRIVER=offscreen or dummy) and in
// the headless host. The window gets SDL key and text events as the keyboard sends them; each key
// is timed from the moment it is queued to the end of the first frame presented after it. Prints the
// median, the fastest and the slowest of 20 keys in milliseconds as "figure" lines, and beside them the
// window's floor: one whole frame put on a window (the blit and the update of the window's surface).

#include "AppBench.h"
#include "HeadlessHost.h"
#include "SdlHost.h"
#include "Tallix_GraphEdition.h"

#include "app/EventLoop.h"

#include <osp/App.h>
#include <osp/Ui.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int kKeys = 20;
constexpr int kFrames = 200;
// The first key waits until the calculator has drawn itself; the others follow at a typist's pace.
constexpr long long kFirstKeyMs = 500;
constexpr long long kKeyGapMs = 60;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The keys typed: "1+1+…", so that every key changes the display.
const char* KeyText(int i)
{
    return i % 2 == 0 ? "1" : "+";
}

// Stands between the loop and the window host, noting when a frame was presented after a key.
class TimedPresent : public Osp::App::HostDriver
{
public:
    explicit TimedPresent(Osp::App::HostDriver& window) : window_(window) {}

    long long Now() const override { return window_.Now(); }
    // The keys are scheduled once the application runs (starting it drops earlier timers).
    void Idle(long long nextTimerDue) override
    {
        if (!scheduled_)
            ScheduleKeys();
        window_.Idle(nextTimerDue);
    }
    void Sleep(long milliseconds) override { window_.Sleep(milliseconds); }
    void Present(const Osp::Graphics::Canvas& screen,
                 const std::vector<Osp::Graphics::Rectangle>& areas) override
    {
        window_.Present(screen, areas);
        if (waiting_)
        {
            times.push_back(Milliseconds(keyDown_, Clock::now()));
            waiting_ = false;
        }
    }

    void KeyDown(const char* text, SDL_Keycode sym)
    {
        keyDown_ = Clock::now();
        waiting_ = true;
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.state = SDL_PRESSED;
        key.key.keysym.sym = sym;
        SDL_PushEvent(&key);
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        std::strncpy(typed.text.text, text, sizeof typed.text.text - 1);
        SDL_PushEvent(&typed);
        key.type = SDL_KEYUP;
        key.key.state = SDL_RELEASED;
        SDL_PushEvent(&key);
    }

    std::vector<double> times;

private:
    void ScheduleKeys()
    {
        scheduled_ = true;
        Osp::App::EventLoop& loop = Osp::App::EventLoop::Get();
        long long start = loop.Now() + kFirstKeyMs;
        for (int i = 0; i < kKeys; ++i)
            loop.Schedule(start + i * kKeyGapMs,
                          [this, i] { KeyDown(KeyText(i), static_cast<SDL_Keycode>(KeyText(i)[0])); });
        loop.Schedule(start + kKeys * kKeyGapMs + kFirstKeyMs, [&loop] { loop.Quit(); });
    }

    Osp::App::HostDriver& window_;
    Clock::time_point keyDown_;
    bool waiting_ = false;
    bool scheduled_ = false;
};

std::vector<double> WindowTimes(const std::filesystem::path& res, std::string& error)
{
    app_bench::TemporaryData data(res);
    Osp::Hosts::SdlHost host;
    if (!host.Open("tallix", 1, data.path.string(), error))
        return {};
    Osp::App::EventLoop& loop = Osp::App::EventLoop::Get();
    TimedPresent timed(*loop.GetHost());
    loop.SetHost(&timed);
    Osp::App::Application::Execute(Tallix_GraphEdition::CreateInstance, nullptr, 1);
    loop.SetHost(nullptr);
    return timed.times;
}

std::vector<double> HeadlessTimes(const std::filesystem::path& res)
{
    app_bench::TemporaryData data(res);
    std::vector<double> times;
    Osp::Hosts::HeadlessHost host;
    Clock::time_point start;
    for (int i = 0; i < kKeys; ++i)
    {
        Osp::Ui::KeyStroke key;
        key.name = Osp::Ui::KeyNameOfCharacter(static_cast<char32_t>(KeyText(i)[0]));
        host.Step([&] { start = Clock::now(); });
        host.Keys({key});
        host.Step([&] { times.push_back(Milliseconds(start, Clock::now())); });
    }
    Osp::App::Application::Execute(Tallix_GraphEdition::CreateInstance, nullptr, 1);
    return times;
}

bool Report(const char* host, std::vector<double> times)
{
    if (times.size() != kKeys)
    {
        std::fprintf(stderr, "key_down_to_frame: %zu of %d keys reached a frame in the %s host\n",
                     times.size(), kKeys, host);
        return false;
    }
    std::sort(times.begin(), times.end());
    std::printf("figure %s-key-down-to-frame-ms-median %.3f\n", host, times[kKeys / 2]);
    std::printf("figure %s-key-down-to-frame-ms-min %.3f\n", host, times.front());
    std::printf("figure %s-key-down-to-frame-ms-max %.3f\n", host, times.back());
    return true;
}

// Milliseconds to put one whole screen-sized frame on a window.
double FrameFloor()
{
    SDL_Window* window = SDL_CreateWindow("floor", 0, 0, 480, 800, SDL_WINDOW_HIDDEN);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* target = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!frame || !target)
    {
        std::fprintf(stderr, "key_down_to_frame: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kFrames; ++i)
    {
        SDL_FillRect(frame, nullptr, static_cast<Uint32>(i));
        SDL_BlitSurface(frame, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(window);
    }
    double ms = Milliseconds(start, Clock::now()) / kFrames;
    SDL_FreeSurface(frame);
    SDL_DestroyWindow(window);
    return ms;
}

} // namespace

int main()
{
    std::filesystem::path res = app_bench::FindResources("IDF_FORM1");
    if (res.empty())
    {
        std::fprintf(stderr, "key_down_to_frame: the build's Res/ folder was not found\n");
        return 1;
    }
    bool reported = Report("headless", HeadlessTimes(res));
    std::string error;
    std::vector<double> window = WindowTimes(res, error);
    if (!error.empty())
    {
        std::fprintf(stderr, "key_down_to_frame: no window (%s); set DISPLAY or SDL_VIDEODRIVER=offscreen\n",
                     error.c_str());
        return 1;
    }
    SDL_Init(SDL_INIT_VIDEO);
    std::printf("figure window-frame-floor-ms %.3f\n", FrameFloor());
    SDL_Quit();
    return Report("window", window) && reported ? 0 : 1;
}
