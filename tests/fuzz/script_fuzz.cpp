// Feeds arbitrary bytes, in chunks of a size the first byte picks, through the script reader with
// small bounds and then the parser: the reader keeps every byte within its bounds or names the bound
// passed; the parser accepts a script or names the first bad line, quoted short, and every accepted
// command keeps the number of a line that exists.

#include "Script.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr std::size_t LINE_BOUND = 300;
constexpr std::size_t SCRIPT_BOUND = 1 << 16;

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t chunk = 1 + data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Osp::Hosts::ScriptReader reader(LINE_BOUND, SCRIPT_BOUND);
    bool taken = true;
    for (std::size_t at = 0; at < text.size() && taken; at += chunk)
        taken = reader.Take(text.data() + at, std::min(chunk, text.size() - at));
    if (!taken)
    {
        Check(reader.Error().find("is longer than") != std::string::npos);
        return 0;
    }
    std::vector<std::string> lines = reader.Finish();
    for (const std::string& line : lines)
        Check(line.size() <= LINE_BOUND);
    std::string joined = Joined(lines);
    Check(joined == text || joined == text + '\n');

    std::vector<Osp::Hosts::ScriptCommand> commands;
    std::string error;
    if (!Osp::Hosts::ParseScript(lines, commands, error))
    {
        Check(error.rfind("script line ", 0) == 0);
        Check(error.size() <= 2 * Osp::Hosts::QUOTED_MAX_BYTES + 64);
        return 0;
    }
    for (const Osp::Hosts::ScriptCommand& command : commands)
        Check(command.line >= 1 && command.line <= static_cast<int>(lines.size()));
    return 0;
}
