// The program's command line: the options every host understands.
#pragma once

#include <string>

namespace Osp
{
namespace Hosts
{

// The options every host understands. The application gets the program name only.
struct Options
{
    bool headless = false;
    bool scripted = false;
    std::string script;
    std::string dataDir;
    std::string resDir;
    bool silent = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
    // 0: fit the screen.
    double scale = 0;
};

// Reads argv[1..argc) into options; false after one line on standard error, after the program's name,
// naming the first bad option or value (cut to about 200 bytes).
bool ParseOptions(const std::string& program, int argc, char** argv, Options& options);

} // namespace Hosts
} // namespace Osp
