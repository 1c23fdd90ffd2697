/*
 * Turns argv into an Options value, one argument at a time, stopping at the first one it cannot
 * accept. ParseOptions looks each argument up in a table of flags, then in a table of options that
 * take a value, and last tests for --scale, whose text also goes through ParseScale. TakeValue
 * moves the caller's index on to the value, so the loop skips it. Options set before a failure
 * keep their new values, so the caller has to stop on false.
 */
#include "CommandLine.h"
#include "Script.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <utility>

namespace Osp
{
namespace Hosts
{

namespace
{

constexpr double SCALE_MIN = 0.5;
constexpr double SCALE_MAX = 8;

// What each option with a value takes, for the message when it is given none.
struct ValuedOption
{
    const char* name;
    std::string Options::*value;
    const char* takes;
};

// A line on standard error, after the program's name.
std::ostream& Complain(const std::string& program)
{
    return std::cerr << program << ": ";
}

// The option is quoted for the message before i moves on, since argv[i] is the value afterwards.
// The next argument is taken whatever it looks like: in --script --silent the value is --silent.
bool TakeValue(const std::string& program, int argc, char** argv, int& i, const char* takes,
               std::string& value)
{
    std::string option = Quoted(argv[i]);
    if (i + 1 >= argc)
    {
        Complain(program) << option << " needs a value\n";
        return false;
    }
    value = argv[++i];
    if (value.empty())
    {
        Complain(program) << option << " needs " << takes << ", not an empty name\n";
        return false;
    }
    return true;
}

bool ParseScale(const std::string& program, const std::string& text, double& scale)
{
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // A text such as 1.5x leaves end at the x and is refused. The negated range test also refuses
    // nan, for which both comparisons are false.
    if (text.empty() || *end != '\0' || !(value >= SCALE_MIN && value <= SCALE_MAX))
    {
        Complain(program) << "--scale takes a number from 0.5 to 8\n";
        return false;
    }
    scale = value;
    return true;
}

} // namespace

bool ParseOptions(const std::string& program, int argc, char** argv, Options& options)
{
    const std::pair<const char*, bool Options::*> flags[] = {
        {"--headless", &Options::headless}, {"--silent", &Options::silent}, {"--verbose", &Options::verbose},
        {"--help", &Options::help},         {"-h", &Options::help},         {"--version", &Options::version},
        {"-v", &Options::version}};
    const ValuedOption valued[] = {{"--script", &Options::script, "a file name (or - for standard input)"},
                                   {"--data-dir", &Options::dataDir, "a folder"},
                                   {"--res-dir", &Options::resDir, "a folder"}};
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        auto flag =
            std::find_if(std::begin(flags), std::end(flags), [&](const auto& f) { return arg == f.first; });
        auto value =
            std::find_if(std::begin(valued), std::end(valued), [&](const auto& v) { return arg == v.name; });
        std::string scale;
        if (flag != std::end(flags))
            options.*(flag->second) = true;
        else if (value != std::end(valued))
        {
            if (!TakeValue(program, argc, argv, i, value->takes, options.*(value->value)))
                return false;
            // Comparing member pointers tells --script from the two folder options; once set,
            // scripted stays set.
            options.scripted = options.scripted || value->value == &Options::script;
        }
        else if (arg == "--scale")
        {
            if (!TakeValue(program, argc, argv, i, "a number", scale) ||
                !ParseScale(program, scale, options.scale))
                return false;
        }
        else if (arg.size() > 1 && arg[0] == '-')
        {
            // A lone - is too short for this branch and ends up as an unexpected argument.
            Complain(program) << "unknown option " << Quoted(arg) << '\n';
            return false;
        }
        else
        {
            Complain(program) << "unexpected argument " << Quoted(arg) << '\n';
            return false;
        }
    }
    return true;
}

} // namespace Hosts
} // namespace Osp
