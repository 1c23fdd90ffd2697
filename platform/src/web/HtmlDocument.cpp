#include "HtmlDocument.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>

namespace Osp
{
namespace Web
{
namespace Controls
{

namespace
{

// Elements nested deeper than this are left out, so that no page can exhaust the stack.
constexpr int NESTING_MAX = 200;

// The styles that inline elements set for the text inside them.
struct InlineStyle
{
    bool bold = false;
    bool italic = false;
    std::string link;
};

// A list being walked: its kind, and the number of the next item of an ordered one.
struct ListState
{
    bool ordered = false;
    int next = 1;
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// HTML's white-space rule: every run of blanks and line ends becomes one blank.
std::string CollapseSpaces(const char* text)
{
    std::string collapsed;
    bool inSpace = false;
    for (const char* p = text; *p; ++p)
    {
        if (IsSpace(*p))
        {
            if (!inSpace)
                collapsed += ' ';
            inSpace = true;
        }
        else
        {
            collapsed += *p;
            inSpace = false;
        }
    }
    return collapsed;
}

std::string Attribute(const GumboElement& element, const char* name)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute ? attribute->value : "";
}

std::string TextOf(const GumboNode& node)
{
    if (node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE || node.type == GUMBO_NODE_CDATA)
        return node.v.text.text;
    if (node.type != GUMBO_NODE_ELEMENT)
        return "";
    std::string text;
    const GumboVector& children = node.v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        text += TextOf(*static_cast<const GumboNode*>(children.data[i]));
    return text;
}

Base::String Trimmed(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsSpace(text[first]))
        ++first;
    while (last > first && IsSpace(text[last - 1]))
        --last;
    return Base::String(text.substr(first, last - first).c_str());
}

// Walks the element tree and cuts it into blocks.
class BlockBuilder
{
public:
    HtmlDocument Build(const GumboNode& root)
    {
        Walk(root, InlineStyle());
        Finish();
        return std::move(document_);
    }

private:
    void Walk(const GumboNode& node, const InlineStyle& style)
    {
        if (depth_ >= NESTING_MAX)
            return;
        ++depth_;
        WalkNode(node, style);
        --depth_;
    }

    void WalkNode(const GumboNode& node, const InlineStyle& style)
    {
        switch (node.type)
        {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            AddText(node.v.text.text, style);
            return;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            WalkElement(node, style);
            return;
        default:
            return;
        }
    }

    void WalkChildren(const GumboNode& node, const InlineStyle& style)
    {
        const GumboVector& children = node.v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            Walk(*static_cast<const GumboNode*>(children.data[i]), style);
    }

    void WalkElement(const GumboNode& node, const InlineStyle& style)
    {
        const GumboElement& element = node.v.element;
        std::string id = Attribute(element, "id");
        if (id.empty() && element.tag == GUMBO_TAG_A)
            id = Attribute(element, "name");
        InlineStyle inner = style;
        switch (element.tag)
        {
        case GUMBO_TAG_TITLE:
            document_.title = Trimmed(CollapseSpaces(TextOf(node).c_str()));
            return;
        case GUMBO_TAG_SCRIPT:
        case GUMBO_TAG_STYLE:
        case GUMBO_TAG_HEAD:
            if (element.tag == GUMBO_TAG_HEAD)
                WalkChildren(node, style);
            return;
        case GUMBO_TAG_H1:
            WalkBlock(node, BlockKind::Heading1, id, style);
            return;
        case GUMBO_TAG_H2:
            WalkBlock(node, BlockKind::Heading2, id, style);
            return;
        case GUMBO_TAG_H3:
        case GUMBO_TAG_H4:
        case GUMBO_TAG_H5:
        case GUMBO_TAG_H6:
            WalkBlock(node, BlockKind::Heading3, id, style);
            return;
        case GUMBO_TAG_P:
        case GUMBO_TAG_DIV:
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_BLOCKQUOTE:
        case GUMBO_TAG_DT:
        case GUMBO_TAG_DD:
        case GUMBO_TAG_CAPTION:
            WalkBlock(node, BlockKind::Paragraph, id, style);
            return;
        case GUMBO_TAG_UL:
        case GUMBO_TAG_OL:
            WalkList(node, element.tag == GUMBO_TAG_OL, id, style);
            return;
        case GUMBO_TAG_LI:
            WalkListItem(node, id, style);
            return;
        case GUMBO_TAG_TABLE:
            Finish();
            NoteAnchor(id);
            tableStarting_ = true;
            WalkChildren(node, style);
            Finish();
            tableStarting_ = false;
            return;
        case GUMBO_TAG_TR:
            WalkRow(node, id, style);
            return;
        case GUMBO_TAG_TD:
        case GUMBO_TAG_TH:
            WalkCell(node, element.tag == GUMBO_TAG_TH, id, style);
            return;
        case GUMBO_TAG_BR:
            CurrentRuns().push_back(TextRun{Base::String(), style.bold, style.italic, true, style.link});
            return;
        case GUMBO_TAG_B:
        case GUMBO_TAG_STRONG:
            inner.bold = true;
            break;
        case GUMBO_TAG_I:
        case GUMBO_TAG_EM:
        case GUMBO_TAG_CITE:
        case GUMBO_TAG_VAR:
            inner.italic = true;
            break;
        case GUMBO_TAG_A:
            if (!Attribute(element, "href").empty())
                inner.link = Attribute(element, "href");
            break;
        default:
            break;
        }
        NoteAnchor(id);
        WalkChildren(node, inner);
    }

    void WalkBlock(const GumboNode& node, BlockKind kind, const std::string& id, const InlineStyle& style)
    {
        bool inItem = open_ && document_.blocks.back().kind == BlockKind::ListItem;
        if (inCell_ || inItem)
        {
            std::vector<TextRun>& runs = CurrentRuns();
            if (!runs.empty())
                runs.push_back(TextRun{Base::String(), style.bold, style.italic, true, style.link});
            NoteAnchor(id);
            WalkChildren(node, style);
            return;
        }
        Finish();
        Start(kind);
        NoteAnchor(id);
        WalkChildren(node, style);
        Finish();
    }

    void WalkList(const GumboNode& node, bool ordered, const std::string& id, const InlineStyle& style)
    {
        Finish();
        NoteAnchor(id);
        lists_.push_back(ListState{ordered, 1});
        WalkChildren(node, style);
        Finish();
        lists_.pop_back();
    }

    void WalkListItem(const GumboNode& node, const std::string& id, const InlineStyle& style)
    {
        Finish();
        Start(BlockKind::ListItem);
        Block& item = document_.blocks.back();
        item.depth = std::max(1, static_cast<int>(lists_.size()));
        if (!lists_.empty() && lists_.back().ordered)
        {
            Base::String number;
            number.Format(16, "%d.", lists_.back().next++);
            item.marker = number;
        }
        else
            item.marker = Base::String(u"\u2022");
        NoteAnchor(id);
        WalkChildren(node, style);
        Finish();
    }

    void WalkRow(const GumboNode& node, const std::string& id, const InlineStyle& style)
    {
        Finish();
        Start(BlockKind::TableRow);
        document_.blocks.back().startsTable = tableStarting_;
        tableStarting_ = false;
        NoteAnchor(id);
        WalkChildren(node, style);
        Finish();
    }

    void WalkCell(const GumboNode& node, bool header, const std::string& id, const InlineStyle& style)
    {
        if (!open_ || document_.blocks.back().kind != BlockKind::TableRow)
        {
            Finish();
            Start(BlockKind::TableRow);
        }
        Block& row = document_.blocks.back();
        row.cells.emplace_back();
        row.header = row.header || header;
        InlineStyle inner = style;
        inner.bold = inner.bold || header;
        NoteAnchor(id);
        inCell_ = true;
        WalkChildren(node, inner);
        inCell_ = false;
    }

    void AddText(const char* text, const InlineStyle& style)
    {
        std::string collapsed = CollapseSpaces(text);
        if (collapsed.empty() || (!open_ && collapsed == " "))
            return;
        CurrentRuns().push_back(
            TextRun{Base::String(collapsed.c_str()), style.bold, style.italic, false, style.link});
    }

    std::vector<TextRun>& CurrentRuns()
    {
        if (!open_)
            Start(BlockKind::Paragraph);
        Block& block = document_.blocks.back();
        if (block.kind == BlockKind::TableRow)
        {
            if (block.cells.empty())
                block.cells.emplace_back();
            return block.cells.back();
        }
        return block.runs;
    }

    void NoteAnchor(const std::string& id)
    {
        if (id.empty())
            return;
        if (open_)
            document_.blocks.back().anchors.push_back(id);
        else
            pendingAnchors_.push_back(id);
    }

    void Start(BlockKind kind)
    {
        Block block;
        block.kind = kind;
        block.anchors.swap(pendingAnchors_);
        document_.blocks.push_back(std::move(block));
        open_ = true;
    }

    // Closes the open block; one left without any text is dropped, its anchors passed on.
    void Finish()
    {
        if (!open_)
            return;
        open_ = false;
        Block& block = document_.blocks.back();
        bool empty = block.runs.empty() && block.cells.empty();
        if (!empty && block.kind != BlockKind::TableRow)
        {
            empty = true;
            for (const TextRun& run : block.runs)
                if (run.lineBreak || Trimmed(run.text.ToUtf8()).GetLength() > 0)
                    empty = false;
        }
        if (empty)
        {
            pendingAnchors_.insert(pendingAnchors_.end(), block.anchors.begin(), block.anchors.end());
            if (block.startsTable)
                tableStarting_ = true;
            document_.blocks.pop_back();
        }
    }

    HtmlDocument document_;
    std::vector<ListState> lists_;
    std::vector<std::string> pendingAnchors_;
    int depth_ = 0;
    bool open_ = false;
    bool inCell_ = false;
    bool tableStarting_ = false;
};

bool IsVoidElement(const std::string& name)
{
    static const char* const voids[] = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                        "input", "link", "meta", "param", "source", "track", "wbr"};
    for (const char* element : voids)
        if (name == element)
            return true;
    return false;
}

// The deepest nesting the page's tags reach, counting start tags up and end tags down (tags the
// parser closes by itself count as open, so this is never below the real depth).
int EstimatedNesting(const std::string& html)
{
    int depth = 0;
    int deepest = 0;
    for (size_t i = 0; i + 1 < html.size(); ++i)
    {
        if (html[i] != '<')
            continue;
        bool closing = html[i + 1] == '/';
        size_t start = i + (closing ? 2 : 1);
        size_t end = start;
        while (end < html.size() && std::isalnum(static_cast<unsigned char>(html[end])))
            ++end;
        if (end == start)
            continue;
        std::string name = html.substr(start, end - start);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        size_t close = html.find('>', end);
        bool selfClosing = close != std::string::npos && close > end && html[close - 1] == '/';
        if (closing)
            depth = std::max(0, depth - 1);
        else if (!IsVoidElement(name) && !selfClosing)
            deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

} // namespace

bool ParseHtml(const std::string& html, HtmlDocument& document)
{
    if (EstimatedNesting(html) > NESTING_LIMIT)
        return false;
    GumboOptions options = kGumboDefaultOptions;
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    document = BlockBuilder().Build(*output->root);
    gumbo_destroy_output(&options, output);
    return true;
}

} // namespace Controls
} // namespace Web
} // namespace Osp
