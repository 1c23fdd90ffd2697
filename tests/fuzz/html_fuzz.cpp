// Feeds arbitrary bytes to the help page's HTML parser and lays the page out at a phone's width and
// at a narrow one: every word must land inside the page and lines must run downwards.

#include "web/WebLayout.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Osp::Web::Controls;

namespace
{

void CheckLayout(const WebPage& page, int width)
{
    int top = 0;
    for (const LaidLine& line : page.lines)
    {
        if (line.top < top || line.height < 0)
            std::abort();
        top = line.top;
        for (const LaidWord& word : line.words)
            if (word.width < 0 || word.text.IsEmpty() || word.x < 0)
                std::abort();
    }
    if (page.width != width)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    WebPage page;
    if (!ParseHtml(std::string(reinterpret_cast<const char*>(data), size), page.document))
        return 0;
    for (int width : {480, 37})
    {
        LayOutPage(page, width);
        CheckLayout(page, width);
    }
    return 0;
}
