// The element tree of a page through the HTML parser of the JavaScript side: the browser's own
// DOMParser on a page, an npm HTML5 parser under node (web.js). The tree comes back as JSON: a text
// node is a string, an element [tag, {attributes}, children...].
#include "HtmlDocument.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>

EM_JS(char*, tallix_parse_html, (const char* html, int length), {
    if (!Module.tallixParseHtml)
        return 0;
    const json = Module.tallixParseHtml(UTF8ToString(html, length));
    const size = lengthBytesUTF8(json) + 1;
    const out = _malloc(size);
    stringToUTF8(json, out, size);
    return out;
});

namespace Osp
{
namespace Web
{
namespace Controls
{

namespace
{

void Convert(const nlohmann::json& from, HtmlNode& to)
{
    if (from.is_string())
    {
        to.isText = true;
        to.text = from.get<std::string>();
        return;
    }
    if (!from.is_array() || from.empty() || !from[0].is_string())
        return;
    to.tag = from[0].get<std::string>();
    if (from.size() > 1 && from[1].is_object())
        for (const auto& [name, value] : from[1].items())
            if (value.is_string())
                to.attributes.emplace(name, value.get<std::string>());
    for (size_t i = 2; i < from.size(); ++i)
    {
        to.children.emplace_back();
        Convert(from[i], to.children.back());
    }
}

} // namespace

bool ParseHtmlTree(const std::string& html, HtmlNode& root)
{
    std::unique_ptr<char, decltype(&std::free)> json(
        tallix_parse_html(html.data(), static_cast<int>(html.size())), &std::free);
    if (!json)
        return false;
    nlohmann::json tree = nlohmann::json::parse(json.get(), nullptr, false);
    if (tree.is_discarded())
        return false;
    root = HtmlNode();
    Convert(tree, root);
    return true;
}

} // namespace Controls
} // namespace Web
} // namespace Osp
