// A parsed HTML page reduced to what the web control shows: a title and a sequence of blocks of
// styled text.
#pragma once

#include <osp/Base.h>

#include <map>
#include <string>
#include <vector>

namespace Osp
{
namespace Web
{
namespace Controls
{

// Text in one style; a run with lineBreak set stands for a <br>.
struct TextRun
{
    Base::String text;
    bool bold = false;
    bool italic = false;
    bool lineBreak = false;
    // The href of the enclosing link, empty outside links.
    std::string link;
};

enum class BlockKind
{
    Heading1,
    Heading2,
    Heading3,
    Paragraph,
    ListItem,
    TableRow
};

// One heading, paragraph, list item or table row.
struct Block
{
    BlockKind kind = BlockKind::Paragraph;
    std::vector<TextRun> runs;
    // Table rows: the runs of each cell, and whether the cells are header cells.
    std::vector<std::vector<TextRun>> cells;
    bool header = false;
    // List items: "•" or "3.", and how deep the list is nested (1 for a top-level list).
    Base::String marker;
    int depth = 0;
    // The first row of a table.
    bool startsTable = false;
    // Ids of elements that begin in this block, the targets of "#id" links.
    std::vector<std::string> anchors;
};

// What the control shows of a page.
struct HtmlDocument
{
    Base::String title;
    std::vector<Block> blocks;
};

// One node of a parsed page: an element with its lower-case tag name, attributes and children, or a
// run of text.
struct HtmlNode
{
    bool isText = false;
    std::string tag;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<HtmlNode> children;

    // The attribute's value, empty when the element has none.
    std::string Attribute(const char* name) const;
};

// Parses UTF-8 HTML into its element tree as a browser does (the parser recovers from malformed
// markup; html, head and body are implied where missing); false when no parser is available.
bool ParseHtmlTree(const std::string& html, HtmlNode& root);

// Pages whose tags nest deeper than this are refused: the parser's work grows with the square of
// the depth.
constexpr int NESTING_LIMIT = 1500;

// Parses UTF-8 HTML (the parser recovers from malformed markup); false for a page nested deeper
// than NESTING_LIMIT.
bool ParseHtml(const std::string& html, HtmlDocument& document);

} // namespace Controls
} // namespace Web
} // namespace Osp
