// The program's main(): reads the common options, sets the folders, picks the host and hands over to
// the application's OspMain.
#include <osp/App.h>
#include <osp/Io.h>
#include <osp/System.h>

#include "CommandLine.h"
#include "DesktopHost.h"
#include "HeadlessHost.h"
#include "Script.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// The window's title and icon.
constexpr char APPLICATION_TITLE[] = "Tallix";
constexpr char APPLICATION_ICON[] = "/Res/icons/hicolor/64x64/apps/org.tallix.Tallix.png";

// A printf format: both %s take argv[0], so a change here must keep the two in step with the call
// in main.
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

using Osp::Hosts::Options;
using Osp::Hosts::Quoted;

// A line on standard error, after the program's name.
std::ostream& Complain(const std::string& program)
{
    return std::cerr << program << ": ";
}

// An empty HOME counts as unset and gives ./.local/share/tallix, relative to the working folder.
std::string DefaultDataDir()
{
    // A relative XDG_DATA_HOME is invalid and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/tallix";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/tallix";
}

// Beside the program in a build tree, else the installed share/tallix next to its bin/.
std::string DefaultResDir()
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return "Res";
    // For a program at /usr/bin/tallix, beside is /usr/bin/Res and installed is /usr/share/tallix.
    fs::path beside = exe.parent_path() / "Res";
    fs::path installed = exe.parent_path().parent_path() / "share" / "tallix";
    // The installed folder wins only if it exists and the one beside does not; with neither
    // present the result is still the one beside.
    if (!fs::is_directory(beside, error) && fs::is_directory(installed, error))
        return installed.string();
    return beside.string();
}

// The application sees an argument count of 1 and a null-terminated array, so no host option
// reaches it.
int RunApplication(char* program)
{
    char* args[] = {program, nullptr};
    return OspMain(1, args);
}

// Reads and checks the script before anything is written; false after its one-line complaint.
bool LoadScript(const std::string& program, const Options& options, Osp::Hosts::HeadlessHost& host)
{
    if (!options.scripted)
        return true;
    std::vector<std::string> lines;
    std::string error;
    // The host is given the lines only if they could be read; error holds the text of whichever
    // step failed.
    if (!Osp::Hosts::ReadScript(options.script, lines, error) || !host.LoadScript(lines, error))
    {
        Complain(program) << error << '\n';
        return false;
    }
    // Asked after the script has loaded, because the answer depends on its commands. A script that
    // takes no shots runs with the screen left undrawn.
    if (!host.ScriptTakesShots())
        host.LeaveScreenUndrawn();
    return true;
}

// A failure the host noted replaces the application's own status, even a 0, with 2.
int RunHeadless(const Osp::Hosts::HeadlessHost& host, char* program)
{
    int status = RunApplication(program);
    return host.Failed() ? 2 : status;
}

// Creates the data folder if need be; false after a complaint when it cannot be made or written.
bool PrepareDataFolder(const std::string& program, const std::string& data)
{
    std::error_code error;
    // The return value is no use here, as it is false for a folder that already exists; only error
    // tells a failure.
    std::filesystem::create_directories(data, error);
    if (error)
    {
        Complain(program) << "cannot create the data folder " << Quoted(data) << ": " << error.message()
                          << '\n';
        return false;
    }
    // AT_EACCESS tests the effective user, the one that file access goes by. Creating a file in a
    // folder takes both write and search permission.
    if (faccessat(AT_FDCWD, data.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    {
        Complain(program) << "cannot write into the data folder " << Quoted(data) << ": "
                          << std::strerror(errno) << '\n';
        return false;
    }
    return true;
}

// /usr/bin/tallix becomes tallix, the form that starts each complaint.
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
        // Changes one member of the roots main has already set, so the resource and data folders
        // survive. This must therefore run after main's SetRoots.
        Osp::Io::Roots roots = Osp::Io::GetRoots();
        roots.picturesDir = pictures + "/Tallix";
        Osp::Io::SetRoots(roots);
    }
    return Osp::Hosts::RunDesktop(APPLICATION_TITLE, APPLICATION_ICON, options.scale, dataDir, program,
                                  [program] { return RunApplication(program); });
}

} // namespace

// The order matters: the script is checked before the data folder is created, and the roots are
// set before the log file is named and the application runs. The status is 2 for a bad command
// line or script and 1 for an unusable data folder.
int main(int argc, char** argv)
{
    Options options;
    std::string program = ProgramName(argv[0]);
    if (!Osp::Hosts::ParseOptions(program, argc, argv, options))
    {
        std::cerr << "Try '" << Quoted(program) << " --help' for more information.\n";
        return 2;
    }
    // Comes before the checks below, so --help works beside --script without --headless and
    // touches no folder; given with --version, it wins.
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
    if (!options.headless && options.scripted)
    {
        Complain(program) << "--script needs --headless\n";
        return 2;
    }
    // Stays empty for a window, which the last line uses to choose the host; it lives until main
    // returns, so RunHeadless can hold a reference.
    std::optional<Osp::Hosts::HeadlessHost> host;
    if (options.headless)
    {
        host.emplace();
        if (!LoadScript(program, options, *host))
            return 2;
    }
    std::string data = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::string res = options.resDir.empty() ? DefaultResDir() : options.resDir;
    if (!PrepareDataFolder(program, data))
        return 1;
    Osp::Io::SetRoots({res, data});
    Osp::Base::Log::SetTerminal(
        options.verbose ? Osp::Base::Log::TERMINAL_EVERYTHING : Osp::Base::Log::TERMINAL_PROBLEMS, program);
    Osp::Base::Log::SetFile(data + "/Log.txt");
    Osp::System::SettingInfo::SetSilentMode(options.silent);
    return host ? RunHeadless(*host, argv[0]) : RunDesktop(options, data, argv[0]);
}
