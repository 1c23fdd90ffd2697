// Laying out a help page for the web control's width: a page of one unbroken word and a page of
// ordinary paragraphs, from 16 KB to 1 MB. Time per byte stays flat when layout is linear.

#include "../platform/src/web/WebLayout.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Osp::Web::Controls;

namespace
{

constexpr int kWidth = 480;

std::string OneLongWord(size_t bytes)
{
    return "<p>" + std::string(bytes, 'W') + "</p>";
}

std::string Paragraphs(size_t bytes)
{
    const std::string paragraph =
        "<p>The keypad enters numbers and operators; every key is checked first.</p>\n";
    std::string html;
    while (html.size() < bytes)
        html += paragraph;
    return html;
}

void LayOut(benchmark::State& state, std::string (*page)(size_t))
{
    WebPage web;
    std::string html = page(static_cast<size_t>(state.range(0)));
    if (!ParseHtml(html, web.document))
        state.SkipWithError("the page did not parse");
    for (auto _ : state)
    {
        LayOutPage(web, kWidth);
        benchmark::DoNotOptimize(web.lines.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.counters["lines"] = static_cast<double>(web.lines.size());
}

} // namespace

BENCHMARK_CAPTURE(LayOut, one_long_word, OneLongWord)
    ->RangeMultiplier(4)
    ->Range(16 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayOut, paragraphs, Paragraphs)
    ->RangeMultiplier(4)
    ->Range(16 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond);
