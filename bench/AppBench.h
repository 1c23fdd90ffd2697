#pragma once

// What the benchmarks that run the whole application share: finding the build's resources, a
// throw-away data folder, and a reporter that keeps each run's processor milliseconds for a table.

#include <osp/Io.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace app_bench
{

// The build's Res/ folder above this program that holds the named form resource; empty when none does.
inline std::filesystem::path FindResources(const std::string& formResource)
{
    std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (; !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (std::filesystem::exists(dir / "Res" / "480x800" / "forms" / (formResource + ".json")))
            return dir / "Res";
    return {};
}

// A data folder of this process, mapped with the resources as the application's roots, removed at the end.
class TemporaryData
{
public:
    explicit TemporaryData(const std::filesystem::path& resources)
        : path(std::filesystem::temp_directory_path() / ("tallix-bench-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(path);
        Osp::Io::SetRoots({resources.string(), path.string()});
    }
    ~TemporaryData()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TemporaryData(const TemporaryData&) = delete;
    TemporaryData& operator=(const TemporaryData&) = delete;

    const std::filesystem::path path;
};

// The console report, plus each iteration run's processor milliseconds by benchmark name.
class TableReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                ms[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    std::map<std::string, double> ms;
};

} // namespace app_bench
