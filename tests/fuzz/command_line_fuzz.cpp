// Feeds arbitrary arguments (the bytes split at NUL) to the command-line parser: it accepts them with
// options in their ranges, or refuses them with exactly one short line on standard error.

#include "CommandLine.h"
#include "Script.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> words(1, "tallix");
    words.emplace_back();
    for (std::size_t i = 0; i < size; ++i)
    {
        if (data[i] == '\0')
            words.emplace_back();
        else
            words.back().push_back(static_cast<char>(data[i]));
    }
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    std::ostringstream complaint;
    std::streambuf* before = std::cerr.rdbuf(complaint.rdbuf());
    Osp::Hosts::Options options;
    bool parsed = Osp::Hosts::ParseOptions("tallix", static_cast<int>(words.size()), argv.data(), options);
    std::cerr.rdbuf(before);

    const std::string text = complaint.str();
    if (parsed)
    {
        Check(text.empty());
        Check(options.scale == 0 || (options.scale >= 0.5 && options.scale <= 8));
        Check(!options.scripted || !options.script.empty());
        return 0;
    }
    Check(text.rfind("tallix: ", 0) == 0);
    Check(!text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1);
    Check(text.size() <= 2 * Osp::Hosts::QUOTED_MAX_BYTES + 100);
    return 0;
}
