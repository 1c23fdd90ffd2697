// The time from a typed key to the frame shown in a window: the calculator runs in the desktop host
// on SDL's display-less driver (software surfaces, as on a desktop without acceleration) and gets
// the digit keys as SDL text events, each handled, repainted and shown before the next. The keys'
// time is the run with them less the run without them. Beside it, the floor: one whole frame put
// on the same window (the blit and the update of the window's surface). Prints "figure" lines.

#include "AppBench.h"
#include "SdlHost.h"
#include "Tallix_GraphEdition.h"

#include <osp/App.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

constexpr int kKeys = 200;
constexpr int kFrames = 200;
constexpr int kRounds = 3;

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void PushText(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
    SDL_PushEvent(&event);
}

// Seconds for one run of the calculator in a window with the given number of keys typed.
double RunWithKeys(const std::filesystem::path& res, int keys)
{
    app_bench::TemporaryData data(res);
    Osp::Hosts::SdlHost host;
    std::string error;
    if (!host.Open("tallix", 1, data.path.string(), error))
    {
        std::fprintf(stderr, "key_to_window: %s\n", error.c_str());
        std::exit(1);
    }
    for (int i = 0; i < keys; ++i)
        PushText(std::to_string(i % 10).c_str());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    auto start = std::chrono::steady_clock::now();
    Osp::App::Application::Execute(Tallix_GraphEdition::CreateInstance, nullptr, 1);
    return Seconds(start);
}

// Milliseconds to put one whole screen-sized frame on a window.
double FrameFloor()
{
    SDL_Window* window = SDL_CreateWindow("floor", 0, 0, 480, 800, SDL_WINDOW_HIDDEN);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* target = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!frame || !target)
    {
        std::fprintf(stderr, "key_to_window: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i)
    {
        SDL_FillRect(frame, nullptr, static_cast<Uint32>(i));
        SDL_BlitSurface(frame, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(window);
    }
    double ms = Seconds(start) * 1000 / kFrames;
    SDL_FreeSurface(frame);
    SDL_DestroyWindow(window);
    return ms;
}

} // namespace

int main()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    std::filesystem::path res = app_bench::FindResources("IDF_FORM1");
    if (res.empty())
    {
        std::fprintf(stderr, "key_to_window: the build's Res/ folder was not found\n");
        return 1;
    }
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round)
    {
        double without = RunWithKeys(res, 0);
        double with = RunWithKeys(res, kKeys);
        best = std::min(best, (with - without) * 1000 / kKeys);
    }
    SDL_Init(SDL_INIT_VIDEO);
    double floor = FrameFloor();
    SDL_Quit();
    std::printf("figure window-key-to-frame-ms %.3f\n", std::max(best, 0.0));
    std::printf("figure window-frame-floor-ms %.3f\n", floor);
    return 0;
}
