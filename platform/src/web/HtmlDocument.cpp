/*
 * Turns HTML text into an HtmlDocument in three steps. ParseHtml estimates how deep the tags nest
 * and refuses the page when that passes NESTING_LIMIT, then has ParseHtmlTree build the element
 * tree, then hands the tree to a fresh BlockBuilder. The builder walks the tree recursively and
 * keeps at most one block open, the last one in its document: Start opens it, CurrentRuns gives
 * the run list that text goes to, and Finish closes it and drops it when blank. Inline styles
 * travel down as arguments, while list counters, waiting anchors and table state live in the
 * builder's members.
 */
#include "HtmlDocument.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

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

// Only ASCII blanks count, so a no-break space stays part of the text, and the test never matches
// a byte inside a multi-byte UTF-8 character.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// HTML's white-space rule: every run of blanks and line ends becomes one blank.
std::string CollapseSpaces(const char* text)
{
    // A blank at either end shrinks to one but is kept, because it may separate this text from a
    // neighbouring inline element. Tokenize later merges the blanks of adjacent runs.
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

// Joins the text of the whole subtree in document order and ignores its markup.
std::string TextOf(const HtmlNode& node)
{
    if (node.isText)
        return node.text;
    std::string text;
    for (const HtmlNode& child : node.children)
        text += TextOf(child);
    return text;
}

// The elements the walk treats apart from the rest.
enum class Tag
{
    // Stands for tags that the table in TagOf lacks, such as span or tbody. The walk passes
    // through them to their children.
    Other,
    A,
    B,
    Blockquote,
    Br,
    Caption,
    Cite,
    Dd,
    Div,
    Dt,
    Em,
    H1,
    H2,
    H3,
    H4,
    H5,
    H6,
    Head,
    I,
    Li,
    Ol,
    P,
    Pre,
    Script,
    Strong,
    Style,
    Table,
    Td,
    Th,
    Title,
    Tr,
    Ul,
    Var
};

// The lookup is exact and relies on HtmlNode holding lower-case tag names. The table is built
// once, on the first call.
Tag TagOf(const HtmlNode& node)
{
    static const std::unordered_map<std::string, Tag> tags = {{"a", Tag::A},
                                                              {"b", Tag::B},
                                                              {"blockquote", Tag::Blockquote},
                                                              {"br", Tag::Br},
                                                              {"caption", Tag::Caption},
                                                              {"cite", Tag::Cite},
                                                              {"dd", Tag::Dd},
                                                              {"div", Tag::Div},
                                                              {"dt", Tag::Dt},
                                                              {"em", Tag::Em},
                                                              {"h1", Tag::H1},
                                                              {"h2", Tag::H2},
                                                              {"h3", Tag::H3},
                                                              {"h4", Tag::H4},
                                                              {"h5", Tag::H5},
                                                              {"h6", Tag::H6},
                                                              {"head", Tag::Head},
                                                              {"i", Tag::I},
                                                              {"li", Tag::Li},
                                                              {"ol", Tag::Ol},
                                                              {"p", Tag::P},
                                                              {"pre", Tag::Pre},
                                                              {"script", Tag::Script},
                                                              {"strong", Tag::Strong},
                                                              {"style", Tag::Style},
                                                              {"table", Tag::Table},
                                                              {"td", Tag::Td},
                                                              {"th", Tag::Th},
                                                              {"title", Tag::Title},
                                                              {"tr", Tag::Tr},
                                                              {"ul", Tag::Ul},
                                                              {"var", Tag::Var}};
    auto found = tags.find(node.tag);
    return found == tags.end() ? Tag::Other : found->second;
}

// Text made of blanks only gives an empty string, which Finish uses as its test for a blank run.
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
    // Can be used once per builder, since the result is moved out. The last Finish closes a
    // paragraph that loose text at the end of the page opened, which no element closes by itself.
    HtmlDocument Build(const HtmlNode& root)
    {
        Walk(root, InlineStyle());
        Finish();
        return std::move(document_);
    }

private:
    // Each step down the tree passes through here, so depth_ is the true level of the node, text
    // nodes included. With the root at level 1, nodes at level 200 are still visited and anything
    // below them is dropped.
    void Walk(const HtmlNode& node, const InlineStyle& style)
    {
        if (depth_ >= NESTING_MAX)
            return;
        ++depth_;
        WalkNode(node, style);
        --depth_;
    }

    void WalkNode(const HtmlNode& node, const InlineStyle& style)
    {
        if (node.isText)
            AddText(node.text.c_str(), style);
        else
            WalkElement(node, style);
    }

    void WalkChildren(const HtmlNode& node, const InlineStyle& style)
    {
        for (const HtmlNode& child : node.children)
            Walk(child, style);
    }

    void WalkElement(const HtmlNode& node, const InlineStyle& style)
    {
        Tag tag = TagOf(node);
        std::string id = node.Attribute("id");
        // Older pages mark link targets with a name on the a element; an id takes precedence.
        if (id.empty() && tag == Tag::A)
            id = node.Attribute("name");
        // Works on a copy, so a style set here reaches this element's children but not its
        // following siblings.
        InlineStyle inner = style;
        switch (tag)
        {
        case Tag::Title:
            // The title's text goes to this field alone and never becomes a block. A later title
            // element would replace it.
            document_.title = Trimmed(CollapseSpaces(TextOf(node).c_str()));
            return;
        case Tag::Script:
        case Tag::Style:
        case Tag::Head:
            // The head is entered only to find the title. Script and style contents are text nodes
            // too and would otherwise show up as page text.
            if (tag == Tag::Head)
                WalkChildren(node, style);
            return;
        case Tag::H1:
            WalkBlock(node, BlockKind::Heading1, id, style);
            return;
        case Tag::H2:
            WalkBlock(node, BlockKind::Heading2, id, style);
            return;
        case Tag::H3:
        case Tag::H4:
        case Tag::H5:
        case Tag::H6:
            WalkBlock(node, BlockKind::Heading3, id, style);
            return;
        case Tag::P:
        case Tag::Div:
        case Tag::Pre:
        case Tag::Blockquote:
        case Tag::Dt:
        case Tag::Dd:
        case Tag::Caption:
            WalkBlock(node, BlockKind::Paragraph, id, style);
            return;
        case Tag::Ul:
        case Tag::Ol:
            WalkList(node, tag == Tag::Ol, id, style);
            return;
        case Tag::Li:
            WalkListItem(node, id, style);
            return;
        case Tag::Table:
            Finish();
            NoteAnchor(id);
            // The first row takes this mark and clears it. Clearing it again after the table keeps
            // a table without rows from marking the row of a later one.
            tableStarting_ = true;
            WalkChildren(node, style);
            Finish();
            tableStarting_ = false;
            return;
        case Tag::Tr:
            WalkRow(node, id, style);
            return;
        case Tag::Td:
        case Tag::Th:
            WalkCell(node, tag == Tag::Th, id, style);
            return;
        case Tag::Br:
            // Opens a paragraph when no block is open, so a break between two blocks makes a block
            // of its own, which Finish keeps.
            CurrentRuns().push_back(TextRun{Base::String(), style.bold, style.italic, true, style.link});
            return;
        case Tag::B:
        case Tag::Strong:
            inner.bold = true;
            break;
        case Tag::I:
        case Tag::Em:
        case Tag::Cite:
        case Tag::Var:
            inner.italic = true;
            break;
        case Tag::A:
            // An a element without href is just a link target and leaves the link of an enclosing
            // element in force.
            if (!node.Attribute("href").empty())
                inner.link = node.Attribute("href");
            break;
        default:
            break;
        }
        // Inline and unknown elements open no block. Their id goes to the open block or waits for
        // the next one.
        NoteAnchor(id);
        WalkChildren(node, inner);
    }

    // Inside a cell or list item no new block is opened, because that would end the row or item.
    // The content joins the current runs instead, after a line break if there are runs already: an
    // item with the paragraphs "one" and "two" becomes "one", a break, "two".
    void WalkBlock(const HtmlNode& node, BlockKind kind, const std::string& id, const InlineStyle& style)
    {
        // open_ has to be tested first, since the document may have no blocks yet and its last
        // block may already be closed.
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
        // Noted after Start, so that the id belongs to this block and not to the waiting list.
        NoteAnchor(id);
        WalkChildren(node, style);
        Finish();
    }

    void WalkList(const HtmlNode& node, bool ordered, const std::string& id, const InlineStyle& style)
    {
        // Closes the item around a nested list, so the item's own text becomes a block ahead of
        // the nested items.
        Finish();
        NoteAnchor(id);
        // Each list has its own counter: a nested ordered list starts at 1, and the outer one goes
        // on where it stopped. The size of the stack is the depth of its items.
        lists_.push_back(ListState{ordered, 1});
        WalkChildren(node, style);
        Finish();
        lists_.pop_back();
    }

    void WalkListItem(const HtmlNode& node, const std::string& id, const InlineStyle& style)
    {
        Finish();
        Start(BlockKind::ListItem);
        Block& item = document_.blocks.back();
        // An item outside any list is treated as part of a top-level one and gets a bullet.
        item.depth = std::max(1, static_cast<int>(lists_.size()));
        if (!lists_.empty() && lists_.back().ordered)
        {
            Base::String number;
            // The number is used up even if Finish later drops the item as blank, so "a", a blank
            // item and "c" are numbered "1." and "3." as far as they show.
            number.Format(16, "%d.", lists_.back().next++);
            item.marker = number;
        }
        else
            item.marker = Base::String(u"\u2022");
        NoteAnchor(id);
        WalkChildren(node, style);
        Finish();
    }

    void WalkRow(const HtmlNode& node, const std::string& id, const InlineStyle& style)
    {
        Finish();
        Start(BlockKind::TableRow);
        // The mark moves from the builder to the row. Finish hands it back when the row turns out
        // to have no cells.
        document_.blocks.back().startsTable = tableStarting_;
        tableStarting_ = false;
        NoteAnchor(id);
        WalkChildren(node, style);
        Finish();
    }

    void WalkCell(const HtmlNode& node, bool header, const std::string& id, const InlineStyle& style)
    {
        // A list or table inside an earlier cell closes the row, so a cell can't count on finding
        // one open.
        if (!open_ || document_.blocks.back().kind != BlockKind::TableRow)
        {
            Finish();
            Start(BlockKind::TableRow);
        }
        Block& row = document_.blocks.back();
        row.cells.emplace_back();
        // One header cell marks the whole row, while only the text of the header cells themselves
        // becomes bold.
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

    // Text goes to the last cell of a table row and to the block's own runs otherwise. With no
    // block open a paragraph is started, which is how loose text gets its block. The reference
    // points into document_.blocks and holds only until the next block or cell is added.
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

    // An anchor met between blocks waits for the next Start, so a link to an empty element ahead
    // of a heading leads to that heading.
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
        // The swap also empties the waiting list, so an id isn't handed to a second block.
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
        // A row is blank only when it has no cells, so a row of empty cells keeps its place in the
        // table. Other blocks need a line break or some text besides blanks.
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
            // Without this the next row would not count as the table's first. It has to be read
            // before pop_back destroys the block.
            if (block.startsTable)
                tableStarting_ = true;
            document_.blocks.pop_back();
        }
    }

    HtmlDocument document_;
    std::vector<ListState> lists_;
    std::vector<std::string> pendingAnchors_;
    int depth_ = 0;
    // True while the last block of document_ still takes content. The code looks at blocks.back()
    // for an open block only after checking this.
    bool open_ = false;
    bool inCell_ = false;
    bool tableStarting_ = false;
};

// HTML gives these elements no end tag, so counting their start tags would raise the estimated
// depth for good.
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
        // A bracket followed by neither a letter nor a digit, as in a comparison, a comment or a
        // doctype, starts no tag.
        if (end == start)
            continue;
        // Lowered because IsVoidElement compares exactly, while HTML tag names ignore case.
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

std::string HtmlNode::Attribute(const char* name) const
{
    auto found = attributes.find(name);
    return found == attributes.end() ? std::string() : found->second;
}

// The document is assigned only after both checks have passed, so a false return leaves the
// caller's document as it was.
bool ParseHtml(const std::string& html, HtmlDocument& document)
{
    if (EstimatedNesting(html) > NESTING_LIMIT)
        return false;
    HtmlNode root;
    if (!ParseHtmlTree(html, root))
        return false;
    document = BlockBuilder().Build(root);
    return true;
}

} // namespace Controls
} // namespace Web
} // namespace Osp
