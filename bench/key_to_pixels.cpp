// The time from a typed key to the repainted screen, natively on the headless host: the calculator
// starts on an empty data folder and gets the same keys the browser benchmark types
// (bench/web_page.js), "1+2*3-" over and over, each of which changes the expression shown, each timed from a
// step just before it to a step after its repaint. Prints the median and the spread in milliseconds, as a
// "figure" line that bench/web_page.js reads, and the floor: the median time to copy one whole frame of the
// screen's size.

#include "AppBench.h"
#include "HeadlessHost.h"
#include "Tallix_GraphEdition.h"

#include <osp/App.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int kKeys = 50;

double Milliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Median milliseconds to copy one 480 × 800 frame of 32-bit pixels.
double FrameCopyMs()
{
    std::vector<uint32_t> from(480 * 800, 0x00808080u);
    std::vector<uint32_t> to(from.size());
    std::vector<double> copies;
    for (int i = 0; i < kKeys; ++i)
    {
        from[i] = static_cast<uint32_t>(i);
        auto start = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), from.size() * sizeof from[0]);
        copies.push_back(Milliseconds(start, std::chrono::steady_clock::now()));
        if (to[i] != from[i])
            return -1;
    }
    std::sort(copies.begin(), copies.end());
    return copies[copies.size() / 2];
}

} // namespace

int main()
{
    std::filesystem::path res = app_bench::FindResources("IDF_FORM1");
    if (res.empty())
    {
        std::fprintf(stderr, "key_to_pixels: the build's Res/ folder was not found\n");
        return 1;
    }
    app_bench::TemporaryData data(res);
    std::vector<double> times;
    {
        Osp::Hosts::HeadlessHost host;
        std::chrono::steady_clock::time_point start;
        for (int i = 0; i < kKeys; ++i)
        {
            host.Step([&] { start = std::chrono::steady_clock::now(); });
            host.Type(std::string(1, "1+2*3-"[i % 6]));
            host.Step([&] { times.push_back(Milliseconds(start, std::chrono::steady_clock::now())); });
        }
        Osp::App::Application::Execute(Tallix_GraphEdition::CreateInstance, nullptr, 1);
        if (host.Failed())
            return 1;
    }
    if (times.size() != kKeys)
    {
        std::fprintf(stderr, "key_to_pixels: %zu of %d keys were timed\n", times.size(), kKeys);
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("figure native-key-to-pixels-ms-median %.3f\n", times[kKeys / 2]);
    std::printf("figure native-key-to-pixels-ms-min %.3f\n", times.front());
    std::printf("figure native-key-to-pixels-ms-max %.3f\n", times.back());
    std::printf("figure native-frame-copy-ms-median %.3f\n", FrameCopyMs());
    return 0;
}
