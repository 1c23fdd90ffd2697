// The element tree of a page through the gumbo HTML5 parser.
#include "HtmlDocument.h"

#include <gumbo.h>

namespace Osp
{
namespace Web
{
namespace Controls
{

namespace
{

// Copies each string into the HtmlNode, since the originals belong to gumbo's output, which
// ParseHtmlTree destroys right afterwards.
void Convert(const GumboNode& from, HtmlNode& to)
{
    if (from.type == GUMBO_NODE_TEXT || from.type == GUMBO_NODE_WHITESPACE || from.type == GUMBO_NODE_CDATA)
    {
        to.isText = true;
        to.text = from.v.text.text;
        return;
    }
    const GumboElement& element = from.v.element;
    // Empty for a tag gumbo doesn't know, which TagOf maps to Tag::Other, so the children are
    // still walked.
    to.tag = gumbo_normalized_tagname(element.tag);
    for (unsigned i = 0; i < element.attributes.length; ++i)
    {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        to.attributes.emplace(attribute->name, attribute->value);
    }
    for (unsigned i = 0; i < element.children.length; ++i)
    {
        const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
        if (child->type == GUMBO_NODE_COMMENT || child->type == GUMBO_NODE_DOCUMENT)
            continue;
        // The child is filled completely before the next emplace_back, which may move the vector's
        // elements.
        to.children.emplace_back();
        Convert(*child, to.children.back());
    }
}

} // namespace

bool ParseHtmlTree(const std::string& html, HtmlNode& root)
{
    GumboOptions options = kGumboDefaultOptions;
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    root = HtmlNode();
    Convert(*output->root, root);
    // Takes the same options as the parse, because they carry the deallocator that matches its
    // allocator.
    gumbo_destroy_output(&options, output);
    return true;
}

} // namespace Controls
} // namespace Web
} // namespace Osp
