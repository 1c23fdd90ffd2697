// Feeds arbitrary text to the headless script parser: it accepts a script or names the first bad
// line, and every accepted command keeps the number of a line that exists.

#include "Script.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i)
    {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(static_cast<char>(data[i]));
    }
    std::vector<Osp::Hosts::ScriptCommand> commands;
    std::string error;
    if (!Osp::Hosts::ParseScript(lines, commands, error))
    {
        if (error.rfind("script line ", 0) != 0)
            std::abort();
        return 0;
    }
    for (const Osp::Hosts::ScriptCommand& command : commands)
        if (command.line < 1 || command.line > static_cast<int>(lines.size()))
            std::abort();
    return 0;
}
