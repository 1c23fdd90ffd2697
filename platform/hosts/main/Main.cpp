// The program's main(): reads the common options, sets the folders, picks the host and hands over to
// the application's OspMain.
#include <osp/App.h>
#include <osp/Io.h>
#include <osp/System.h>

#include "DesktopHost.h"
#include "HeadlessHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{

// The window's title and icon.
constexpr char APPLICATION_TITLE[] = "Tallix";
constexpr char APPLICATION_ICON[] = "/Res/icons/hicolor/64x64/apps/org.tallix.Tallix.png";

// The options every host understands. The application gets the program name only.
struct Options
{
    bool headless = false;
    // Empty when no script was given, in which case a headless run gets no steps; - stands for
    // standard input.
    std::string script;
    // Empty means not given: main then picks the default, and RunDesktop looks for the user's own
    // pictures folder.
    std::string dataDir;
    std::string resDir;
    bool silent = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
    // 0: fit the screen.
    double scale = 0;
};

// The same limits are spelled out in HELP and in ParseScale's message and have to change with
// them.
constexpr double SCALE_MIN = 0.5;
constexpr double SCALE_MAX = 8;

// A printf format that takes the program's name twice, so each call passes two arguments.
const char USAGE[] = "usage: %s [--headless --script FILE|-] [--data-dir DIR] [--res-dir DIR] [--scale N] "
                     "[--silent] [--verbose]\n"
                     "       %s --help | --version\n";

const char HELP[] = "A scientific and graphing calculator.\n"
                    "\n"
                    "  --headless        run without a window, driven by a script\n"
                    "  --script FILE     the script to run with --headless (- reads standard input)\n"
                    "  --data-dir DIR    keep settings, history and the log in DIR\n"
                    "                    (default $XDG_DATA_HOME/tallix or ~/.local/share/tallix)\n"
                    "  --res-dir DIR     read the resources from DIR\n"
                    "  --scale N         window scale from 0.5 to 8, such as 1.5 (default: fit the screen)\n"
                    "  --silent          no key clicks\n"
                    "  --verbose         echo the whole log on standard error\n"
                    "  -h, --help        show this help and exit\n"
                    "  -v, --version     show the version and exit\n"
                    "\n"
                    "The script commands and the dump are described in the manual page tallix(1).\n";

// Takes the word after option i as its value and moves i onto it, so the loop in ParseOptions does
// not read it again as an option. The word is not examined, which lets --script - through.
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

bool ParseScale(const char* program, const std::string& text, double& scale)
{
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // Written as a negated range so that nan, which strtod accepts and which fails both
    // comparisons, is refused. 1.5x is refused because end stops at the x. Since 0 lies below the
    // range, it keeps its meaning of fit the screen.
    if (text.empty() || *end != '\0' || !(value >= SCALE_MIN && value <= SCALE_MAX))
    {
        std::cerr << program << ": --scale takes a number from 0.5 to 8\n";
        return false;
    }
    scale = value;
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    // Each spelling maps to the member it sets, so -h and --help share one. A new plain flag needs
    // a row here and a member in Options.
    const std::pair<const char*, bool Options::*> flags[] = {
        {"--headless", &Options::headless}, {"--silent", &Options::silent}, {"--verbose", &Options::verbose},
        {"--help", &Options::help},         {"-h", &Options::help},         {"--version", &Options::version},
        {"-v", &Options::version}};
    const std::pair<const char*, std::string Options::*> valued[] = {
        {"--script", &Options::script}, {"--data-dir", &Options::dataDir}, {"--res-dir", &Options::resDir}};
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        auto flag =
            std::find_if(std::begin(flags), std::end(flags), [&](const auto& f) { return arg == f.first; });
        auto value =
            std::find_if(std::begin(valued), std::end(valued), [&](const auto& v) { return arg == v.first; });
        std::string scale;
        if (flag != std::end(flags))
            options.*(flag->second) = true;
        else if (value != std::end(valued))
        {
            if (!TakeValue(argc, argv, i, options.*(value->second)))
                return false;
        }
        else if (arg == "--scale")
        {
            if (!TakeValue(argc, argv, i, scale) || !ParseScale(argv[0], scale, options.scale))
                return false;
        }
        else if (arg.size() > 1 && arg[0] == '-')
        {
            std::cerr << argv[0] << ": unknown option " << arg << '\n';
            return false;
        }
        else
        {
            std::cerr << argv[0] << ": unexpected argument " << arg << '\n';
            return false;
        }
    }
    return true;
}

// An empty variable counts as unset. With HOME=/home/u alone the result is
// /home/u/.local/share/tallix; with neither set it is ./.local/share/tallix, under the current
// folder.
std::string DefaultDataDir()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg)
        return std::string(xdg) + "/tallix";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/tallix";
}

// Beside the program in a build tree, else the installed share/tallix next to its bin/.
std::string DefaultResDir()
{
    namespace fs = std::filesystem;
    std::error_code error;
    // On Linux this link names the running program's file, whatever the current folder or PATH.
    // Where it cannot be read, Res in the current folder is used.
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return "Res";
    fs::path beside = exe.parent_path() / "Res";
    // For /usr/bin/tallix the two candidates are /usr/bin/Res and /usr/share/tallix.
    fs::path installed = exe.parent_path().parent_path() / "share" / "tallix";
    // The installed folder wins only when it exists and the one beside the program does not; with
    // neither present, the path beside the program is returned.
    if (!fs::is_directory(beside, error) && fs::is_directory(installed, error))
        return installed.string();
    return beside.string();
}

// Returns false only when a named file cannot be opened; an empty one yields no lines and
// succeeds.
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

int RunApplication(char* program)
{
    char* args[] = {program, nullptr};
    return OspMain(1, args);
}

int RunHeadless(const Options& options, char* program)
{
    // Has to exist before OspMain starts and until it returns, since it is the platform's host and
    // clock only while it lives.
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
    int status = RunApplication(program);
    // A failed step overrides the application's own status, so a script that broke off gives 2
    // even if OspMain returned 0.
    return host.Failed() ? 2 : status;
}

std::string ProgramName(const char* argv0)
{
    return std::filesystem::path(argv0).filename().string();
}

int RunDesktop(const Options& options, const std::string& dataDir, char* program)
{
    // Without a data folder of its own, the desktop saves pictures where the user keeps them.
    std::string pictures = options.dataDir.empty() ? Osp::Io::UserPicturesFolder() : "";
    if (!pictures.empty())
    {
        // Starts from the roots main has set, so that only the pictures folder changes and the
        // resource and data folders stay.
        Osp::Io::Roots roots = Osp::Io::GetRoots();
        roots.picturesDir = pictures + "/Tallix";
        Osp::Io::SetRoots(roots);
    }
    return Osp::Hosts::RunDesktop(APPLICATION_TITLE, APPLICATION_ICON, options.scale, dataDir, program,
                                  [program] { return RunApplication(program); });
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string program = ProgramName(argv[0]);
    // The whole command line is parsed before any option acts, so --help followed by an unknown
    // option still ends with the usage on standard error and status 2.
    if (!ParseOptions(argc, argv, options))
    {
        std::fprintf(stderr, USAGE, argv[0], argv[0]);
        return 2;
    }
    if (options.help)
    {
        std::printf(USAGE, argv[0], argv[0]);
        std::printf("\n%s", HELP);
        return 0;
    }
    if (options.version)
    {
        std::printf("%s %s\n", program.c_str(), TALLIX_VERSION);
        return 0;
    }
    if (!options.headless && !options.script.empty())
    {
        std::cerr << argv[0] << ": --script needs --headless\n";
        return 2;
    }
    std::string data = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::string res = options.resDir.empty() ? DefaultResDir() : options.resDir;
    std::error_code error;
    // Makes missing parents too and does not treat an existing folder as an error. It precedes the
    // log setup because Log.txt lies in this folder.
    std::filesystem::create_directories(data, error);
    if (error)
    {
        std::cerr << argv[0] << ": cannot create the data folder " << data << ": " << error.message() << '\n';
        return 1;
    }
    Osp::Io::SetRoots({res, data});
    Osp::Base::Log::SetTerminal(
        options.verbose ? Osp::Base::Log::TERMINAL_EVERYTHING : Osp::Base::Log::TERMINAL_PROBLEMS, program);
    Osp::Base::Log::SetFile(data + "/Log.txt");
    Osp::System::SettingInfo::SetSilentMode(options.silent);
    return options.headless ? RunHeadless(options, argv[0]) : RunDesktop(options, data, argv[0]);
}
