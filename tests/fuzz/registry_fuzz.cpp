// Feeds arbitrary bytes to the registry reader: whatever it makes of them must save to a text that
// reads back and saves again to the very same text.

#include "../support/RealFiles.h"
#include "FuzzScratch.h"

#include <osp/App.h>

namespace
{

// Reads the registry file and saves it in place.
std::string Resaved(const std::filesystem::path& path)
{
    Osp::App::AppRegistry registry;
    if (IsFailed(registry.Construct(path.string())) || IsFailed(registry.Save()))
        std::abort();
    return ReadReal(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& dir = fuzz::Scratch();
    fuzz::WriteScratch(dir / "input.txt", data, size);
    std::string first = Resaved(dir / "input.txt");
    std::string second = Resaved(dir / "input.txt");
    if (first != second)
        std::abort();
    return 0;
}
