// The program's main(): reads the common options, sets the folders, picks the host and hands over to
// the application's OspMain.
#include <osp/App.h>
#include <osp/Io.h>
#include <osp/System.h>

#include "HeadlessHost.h"
#include "SdlHost.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{

// The options every host understands; the rest of the command line goes to the application.
struct Options
{
    bool headless = false;
    std::string script;
    std::string dataDir;
    std::string resDir;
    bool silent = false;
    int scale = 1;
    std::vector<char*> rest;
};

const char USAGE[] = "usage: %s [--headless] [--script FILE|-] [--data-dir DIR] [--res-dir DIR] [--silent] "
                     "[--scale N]\n";

bool TakeValue(int argc, char** argv, int& i, std::string& value)
{
    if (i + 1 >= argc)
    {
        std::cerr << argv[0] << ": " << argv[i] << " needs a value\n";
        return false;
    }
    value = argv[++i];
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    options.rest.push_back(argv[0]);
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        std::string scale;
        if (arg == "--headless")
            options.headless = true;
        else if (arg == "--silent")
            options.silent = true;
        else if (arg == "--script")
        {
            if (!TakeValue(argc, argv, i, options.script))
                return false;
        }
        else if (arg == "--data-dir")
        {
            if (!TakeValue(argc, argv, i, options.dataDir))
                return false;
        }
        else if (arg == "--res-dir")
        {
            if (!TakeValue(argc, argv, i, options.resDir))
                return false;
        }
        else if (arg == "--scale")
        {
            if (!TakeValue(argc, argv, i, scale))
                return false;
            char* end = nullptr;
            long value = std::strtol(scale.c_str(), &end, 10);
            if (*end != '\0' || value < 1 || value > 8)
            {
                std::cerr << argv[0] << ": --scale takes a whole number from 1 to 8\n";
                return false;
            }
            options.scale = static_cast<int>(value);
        }
        else if (arg.rfind("--", 0) == 0)
        {
            std::cerr << argv[0] << ": unknown option " << arg << '\n';
            return false;
        }
        else
            options.rest.push_back(argv[i]);
    }
    return true;
}

std::string DefaultDataDir()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg)
        return std::string(xdg) + "/tallix";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/tallix";
}

std::string DefaultResDir()
{
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "Res";
    return (exe.parent_path() / "Res").string();
}

bool ReadScript(const std::string& name, std::vector<std::string>& lines)
{
    std::ifstream file;
    std::istream* in = &std::cin;
    if (name != "-")
    {
        file.open(name);
        if (!file)
            return false;
        in = &file;
    }
    for (std::string line; std::getline(*in, line);)
        lines.push_back(line);
    return true;
}

int RunApplication(const Options& options)
{
    std::vector<char*> args = options.rest;
    args.push_back(nullptr);
    return OspMain(static_cast<int>(options.rest.size()), args.data());
}

int RunHeadless(const Options& options)
{
    Osp::Hosts::HeadlessHost host;
    if (!options.script.empty())
    {
        std::vector<std::string> lines;
        if (!ReadScript(options.script, lines))
        {
            std::cerr << "cannot read the script " << options.script << '\n';
            return 2;
        }
        std::string error;
        if (!host.LoadScript(lines, error))
        {
            std::cerr << error << '\n';
            return 2;
        }
    }
    int status = RunApplication(options);
    return host.Failed() ? 2 : status;
}

std::string ProgramName(const char* argv0)
{
    return std::filesystem::path(argv0).filename().string();
}

int RunDesktop(const Options& options, const std::string& dataDir)
{
    Osp::Hosts::SdlHost host;
    std::string error;
    if (!host.Open(ProgramName(options.rest[0]), options.scale, dataDir, error))
    {
        std::cerr << options.rest[0] << ": no display is available (" << error << "); use --headless\n";
        return 1;
    }
    return RunApplication(options);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fprintf(stderr, USAGE, argv[0]);
        return 2;
    }
    if (!options.headless && !options.script.empty())
    {
        std::cerr << argv[0] << ": --script needs --headless\n";
        return 2;
    }
    std::string data = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::string res = options.resDir.empty() ? DefaultResDir() : options.resDir;
    std::error_code error;
    std::filesystem::create_directories(data, error);
    if (error)
    {
        std::cerr << argv[0] << ": cannot create the data folder " << data << ": " << error.message() << '\n';
        return 1;
    }
    Osp::Io::SetRoots({res, data});
    Osp::Base::Log::SetFile(data + "/Log.txt");
    Osp::System::SettingInfo::SetSilentMode(options.silent);
    return options.headless ? RunHeadless(options) : RunDesktop(options, data);
}
