/*
 * Lays a page's blocks out as positioned words, lines and boxes for a given width. LayOutPage
 * clears the old result and runs a PageLayout, which goes down the page with y_ and passes the
 * text of each block or cell through Flow. There Tokenize splits the runs into words and LineFlow
 * places them into lines that start at y 0, which PageLayout then moves to their place. Table rows
 * are flowed cell by cell and merged into shared lines. One Fonts cache serves the whole pass,
 * since text is measured over and over.
 */
#include "WebLayout.h"

#include <algorithm>
#include <utility>

namespace Osp
{
namespace Web
{
namespace Controls
{

using Graphics::Color;
using Graphics::Font;
using Graphics::Rectangle;

namespace
{

const Color BODY_COLOR(32, 32, 36);
const Color HEADING_COLOR(22, 58, 112);
const Color LINK_COLOR(18, 92, 200);
const Color RULE_COLOR(190, 198, 214);
const Color HEADER_FILL(224, 232, 246);
const Color CELL_FILL(255, 255, 255);
const Color CELL_BORDER(176, 180, 190);

constexpr int BODY_SIZE = 26;
constexpr int TABLE_SIZE = 24;
constexpr int LINE_GAP = 4;
constexpr int PARAGRAPH_GAP = 12;
constexpr int ITEM_GAP = 6;
constexpr int LIST_INDENT = 34;
constexpr int MARKER_GAP = 8;
constexpr int CELL_PADDING = 8;
// Tokenize splits at the ordinary blank only, so text joined by this one stays a single word;
// CutAt may still cut there when the word is too long for a line.
constexpr mchar NO_BREAK_SPACE = u'\u00a0';

// The look of one kind of block.
struct BlockStyle
{
    int size;
    bool bold;
    Color color;
    // Left out for the first block, which starts right at the page margin.
    int gapBefore;
    int gapAfter;
};

BlockStyle StyleOf(BlockKind kind)
{
    switch (kind)
    {
    case BlockKind::Heading1:
        return {40, true, HEADING_COLOR, 8, 14};
    case BlockKind::Heading2:
        return {34, true, HEADING_COLOR, 18, 10};
    case BlockKind::Heading3:
        return {29, true, HEADING_COLOR, 12, 8};
    case BlockKind::ListItem:
        return {BODY_SIZE, false, BODY_COLOR, 0, ITEM_GAP};
    case BlockKind::TableRow:
        // Rows have no gaps so that their borders meet. The space around a table is added in
        // LayOutBlock and StartTable instead.
        return {TABLE_SIZE, false, BODY_COLOR, 0, 0};
    default:
        return {BODY_SIZE, false, BODY_COLOR, 0, PARAGRAPH_GAP};
    }
}

// Fonts by style and size, built once per layout.
class Fonts
{
public:
    // The reference stays valid while further fonts are added, because std::map doesn't move its
    // elements. LineFlow relies on this when it holds one font and asks for others.
    const Font& Get(int style, int size)
    {
        auto key = std::make_pair(style, size);
        auto found = fonts_.find(key);
        if (found != fonts_.end())
            return found->second;
        Font& font = fonts_[key];
        font.Construct(style, size);
        return font;
    }
    int Width(const Font& font, const Base::String& text) const
    {
        Graphics::Dimension extent;
        font.GetTextExtent(text, text.GetLength(), extent);
        return extent.width;
    }

private:
    std::map<std::pair<int, int>, Font> fonts_;
};

// A word of a run, before it is placed.
struct Token
{
    Base::String text;
    int fontStyle = Graphics::FONT_STYLE_PLAIN;
    std::string link;
    // False for a word that directly follows the previous one, as where bold text ends in the
    // middle of a word. LineFlow keeps such words on one line if it can.
    bool spaceBefore = false;
    bool lineBreak = false;
};

Base::String Slice(const Base::String& text, int start, int length)
{
    Base::String part;
    text.SubString(start, length, part);
    return part;
}

// Blanks at the end of one run carry over to the next, so "see " and "here" give two tokens with a
// blank between them, while "un" and "do" give two joined ones. Several blanks in a row count as
// one, and blanks before the first token are dropped.
std::vector<Token> Tokenize(const std::vector<TextRun>& runs, bool bold)
{
    std::vector<Token> tokens;
    bool pendingSpace = false;
    for (const TextRun& run : runs)
    {
        if (run.lineBreak)
        {
            tokens.push_back(Token{Base::String(), Graphics::FONT_STYLE_PLAIN, "", false, true});
            pendingSpace = false;
            continue;
        }
        int style = Graphics::FONT_STYLE_PLAIN;
        if (run.bold || bold)
            style = Graphics::FONT_STYLE_BOLD;
        if (run.italic)
            style = style == Graphics::FONT_STYLE_BOLD
                        ? Graphics::FONT_STYLE_BOLD | Graphics::FONT_STYLE_ITALIC
                        : Graphics::FONT_STYLE_ITALIC;
        Base::String word;
        auto flush = [&]
        {
            if (word.IsEmpty())
                return;
            // Takes the run's link and style along, since a token never spans two runs: flush is
            // called at the end of each.
            tokens.push_back(Token{word, style, run.link, pendingSpace && !tokens.empty(), false});
            pendingSpace = false;
            word.Clear();
        };
        for (int i = 0; i < run.text.GetLength(); ++i)
        {
            mchar c = run.text[i];
            if (c == u' ')
            {
                // The finished word has to be stored first, because flush uses pendingSpace for
                // the blank before that word. Only then is the new blank noted.
                flush();
                pendingSpace = true;
            }
            else
                word.Append(c);
        }
        flush();
    }
    return tokens;
}

// Places tokens into lines of a width, breaking at blanks (a word longer than the width is cut).
class LineFlow
{
public:
    LineFlow(Fonts& fonts, int left, int width, int size, const Color& color)
        : fonts_(fonts), left_(left), width_(std::max(1, width)), size_(size), color_(color)
    {
        // There is at least one line from here on, even for empty text. Current and the callers
        // that take the front or back of the result depend on it.
        lines_.emplace_back();
    }

    // Tries to place the rest of the word on the current line. If it doesn't fit, the word moves
    // to a new line together with the words joined to it and is tried again; if it already starts
    // the line, or its group does, a piece is cut off and the loop goes on with the remainder.
    void Add(const Token& token)
    {
        if (token.lineBreak)
        {
            NewLine();
            return;
        }
        const Font& font = fonts_.Get(token.fontStyle, size_);
        const Base::String& text = token.text;
        int offset = 0;
        bool spaceBefore = token.spaceBefore;
        while (offset < text.GetLength())
        {
            // The blank takes up room only between two words, never at the start of a line.
            int space = spaceBefore && !Current().words.empty() ? fonts_.Width(font, Base::String(" ")) : 0;
            int rest = text.GetLength() - offset;
            int fit = FittingCount(font, text, offset, width_ - x_ - space);
            if (fit == rest)
            {
                Place(token, font, Slice(text, offset, rest), x_ + space, spaceBefore);
                return;
            }
            if (!Current().words.empty() && MoveGroupToNewLine(spaceBefore))
            {
                spaceBefore = false;
                continue;
            }
            // At least one character is taken even when none fits, since otherwise a very narrow
            // column would keep the loop from ending.
            int cut = CutAt(text, offset, std::max(1, fit));
            Place(token, font, Slice(text, offset, cut), x_ + space, spaceBefore);
            offset += cut;
            spaceBefore = false;
            NewLine();
        }
    }

    // The lines from y = 0, with their heights; empty lines keep the height of the text size.
    std::vector<LaidLine> Finish(bool heading)
    {
        // A break at the very end opens a line that nothing follows, and this removes it: "a" and
        // a break give one line, "a" and two breaks give two. A sole empty line is kept.
        if (lines_.size() > 1 && lines_.back().words.empty())
            lines_.pop_back();
        const Font& plain = fonts_.Get(Graphics::FONT_STYLE_PLAIN, size_);
        int top = 0;
        for (LaidLine& line : lines_)
        {
            // Starts from the plain font, which is what gives a line without words its height.
            int ascent = plain.GetAscender();
            int descent = plain.GetDescender();
            for (const LaidWord& word : line.words)
            {
                const Font& font = fonts_.Get(word.fontStyle, word.fontSize);
                ascent = std::max(ascent, font.GetAscender());
                descent = std::max(descent, font.GetDescender());
            }
            // Shifts each word down by what its ascender lacks to the tallest one in the line, so
            // that all words share a baseline.
            for (LaidWord& word : line.words)
                word.y = ascent - fonts_.Get(word.fontStyle, word.fontSize).GetAscender();
            line.top = top;
            line.height = ascent + descent + LINE_GAP;
            line.heading = heading;
            top += line.height;
        }
        // Moves the lines out, so the flow can't be used after this.
        return std::move(lines_);
    }

private:
    LaidLine& Current() { return lines_.back(); }

    void NewLine()
    {
        lines_.emplace_back();
        x_ = 0;
        groupStart_ = 0;
    }

    // The x given here is relative to left_ and already includes the blank; x_ ends up at the
    // right edge of the word.
    void Place(const Token& token, const Font& font, const Base::String& text, int x, bool spaceBefore)
    {
        int width = fonts_.Width(font, text);
        // A word after a blank, or the first one on the line, begins a new group. A joined word
        // leaves groupStart_ alone and so belongs to the group before it.
        if (spaceBefore || Current().words.empty())
            groupStart_ = static_cast<int>(Current().words.size());
        LaidWord word;
        word.x = left_ + x;
        word.width = width;
        word.height = font.GetAscender() + font.GetDescender();
        word.text = text;
        word.spaceBefore = spaceBefore && !Current().words.empty();
        word.fontStyle = token.fontStyle;
        word.fontSize = size_;
        word.color = token.link.empty() ? color_ : LINK_COLOR;
        word.link = token.link;
        Current().words.push_back(word);
        x_ = x + width;
    }

    // Moves the words joined to the next one without a blank onto a new line; false when they
    // already start the line.
    bool MoveGroupToNewLine(bool nextHasSpace)
    {
        // When the next word has a blank before it, nothing is joined to it and the new line
        // starts empty. Otherwise the whole last group moves: with "see" and "un" placed and "do"
        // not fitting, "un" goes down to meet "do".
        int start = nextHasSpace ? static_cast<int>(Current().words.size()) : groupStart_;
        if (start == 0)
            return false;
        // Copied before the resize destroys them and before NewLine changes what Current returns.
        std::vector<LaidWord> moved(Current().words.begin() + start, Current().words.end());
        Current().words.resize(start);
        NewLine();
        for (LaidWord& word : moved)
        {
            word.x = left_ + x_;
            word.spaceBefore = false;
            // No blanks are added here, since the words of a group touch each other.
            x_ += word.width;
            Current().words.push_back(word);
        }
        return true;
    }

    // How many characters of text from start fit into room pixels (0 to all that are left). Prefixes
    // are measured in doubling steps and then halved, so a long word costs time in proportion to
    // the part that fits, and a page with one huge word lays out in linear time.
    int FittingCount(const Font& font, const Base::String& text, int start, int room) const
    {
        int rest = text.GetLength() - start;
        auto fits = [&](int count) { return fonts_.Width(font, Slice(text, start, count)) <= room; };
        int low = 0;
        int high = std::min(rest, FIRST_PROBE);
        while (fits(high))
        {
            if (high == rest)
                return rest;
            // From here on low characters are known to fit and high is the next count to try. With
            // 100 left and room for 40, 16 and 32 fit and 64 doesn't, and halving between 32 and
            // 64 then ends at 40.
            low = high;
            high = std::min(rest, 2 * high);
        }
        while (high - low > 1)
        {
            int middle = low + (high - low) / 2;
            (fits(middle) ? low : high) = middle;
        }
        return low;
    }

    // Where to cut a word too long for the line after at most fit characters: after the last
    // no-break space among them, else after all of them.
    static int CutAt(const Base::String& text, int start, int fit)
    {
        // With fit 10 and a no-break space at index 6 the cut comes after 7 characters, so the
        // space stays at the end of the upper line. One at index 0 is ignored.
        for (int i = fit - 1; i > 0; --i)
            if (text[start + i] == NO_BREAK_SPACE)
                return i + 1;
        return fit;
    }

    static constexpr int FIRST_PROBE = 16;
    Fonts& fonts_;
    int left_;
    int width_;
    int size_;
    Color color_;
    // The next free position on the current line, counted from left_.
    int x_ = 0;
    // Index in the current line of the first word of the last group, the words joined without
    // blanks.
    int groupStart_ = 0;
    std::vector<LaidLine> lines_;
};

std::vector<LaidLine> Flow(Fonts& fonts, const std::vector<TextRun>& runs, int left, int width,
                           const BlockStyle& style, bool heading)
{
    LineFlow flow(fonts, left, width, style.size, style.color);
    for (const Token& token : Tokenize(runs, style.bold))
        flow.Add(token);
    return flow.Finish(heading);
}

// The width of a cell's text on one line.
int NaturalWidth(Fonts& fonts, const std::vector<TextRun>& runs)
{
    int width = 0;
    // The width is set so large that ordinary text doesn't wrap. Line breaks in the cell still
    // count, so the result is the widest of its lines.
    for (const LaidLine& line : Flow(fonts, runs, 0, 1 << 20, StyleOf(BlockKind::TableRow), false))
        for (const LaidWord& word : line.words)
            width = std::max(width, word.x + word.width);
    return width;
}

// Lays the page out block after block.
class PageLayout
{
public:
    PageLayout(WebPage& page, int width) : page_(page), width_(width) {}

    void Run()
    {
        const std::vector<Block>& blocks = page_.document.blocks;
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            const Block& block = blocks[i];
            // A row also starts a table when no row precedes it, even if it doesn't carry the
            // mark. StartTable has to run before LayOutBlock, which needs the column width and the
            // gap it sets.
            if (block.kind == BlockKind::TableRow &&
                (block.startsTable || i == 0 || blocks[i - 1].kind != BlockKind::TableRow))
                StartTable(i);
            LayOutBlock(block);
        }
        page_.height = y_ + WEB_MARGIN;
    }

private:
    // An id used twice keeps its first position, since emplace doesn't overwrite. The target lies
    // half a margin above the block, so that the text isn't flush with the edge after a jump.
    void NoteAnchors(const Block& block, int top)
    {
        for (const std::string& id : block.anchors)
            page_.anchors.emplace(id, std::max(0, top - WEB_MARGIN / 2));
    }

    void Append(std::vector<LaidLine> lines, int top)
    {
        for (LaidLine& line : lines)
        {
            line.top += top;
            page_.lines.push_back(std::move(line));
        }
    }

    void LayOutBlock(const Block& block)
    {
        BlockStyle style = StyleOf(block.kind);
        bool heading = block.kind == BlockKind::Heading1 || block.kind == BlockKind::Heading2 ||
                       block.kind == BlockKind::Heading3;
        // Adds the space below a table once, at the first block that isn't a row.
        if (block.kind != BlockKind::TableRow && inTable_)
        {
            inTable_ = false;
            y_ += PARAGRAPH_GAP;
        }
        if (y_ > WEB_MARGIN)
            y_ += style.gapBefore;
        // Comes after the gaps, so that a jump leads to the text and not to the space above it.
        NoteAnchors(block, y_);
        size_t first = page_.lines.size();
        if (block.kind == BlockKind::TableRow)
        {
            LayOutRow(block);
            return;
        }
        int left = WEB_MARGIN;
        if (block.kind == BlockKind::ListItem)
        {
            // The text is indented by depth and the marker stands to the left of it, its right
            // edge MARKER_GAP away. At depth 1 the text starts 34 after the margin; a marker 40
            // wide is held at the margin and moves the text to 48.
            left += LIST_INDENT * block.depth;
            LaidWord marker;
            const Font& font = fonts_.Get(Graphics::FONT_STYLE_PLAIN, style.size);
            marker.text = block.marker;
            marker.width = fonts_.Width(font, block.marker);
            // A wide marker ("10.") stays on the page and pushes its text to the right.
            marker.x = std::max(WEB_MARGIN, left - MARKER_GAP - marker.width);
            left = std::max(left, marker.x + marker.width + MARKER_GAP);
            marker.height = font.GetAscender() + font.GetDescender();
            marker.fontSize = style.size;
            marker.color = style.color;
            std::vector<LaidLine> lines =
                Flow(fonts_, block.runs, left, width_ - left - WEB_MARGIN, style, false);
            std::vector<LaidWord>& words = lines.front().words;
            // Gives the item a blank after its marker in LaidLine::Text, which would otherwise run
            // the two together.
            if (!words.empty())
                words.front().spaceBefore = true;
            // Inserted only after the text has been flowed, so that the marker takes no part in
            // line breaking. Flow returns at least one line, so even an item without words has a
            // line to hold it.
            words.insert(words.begin(), marker);
            Append(std::move(lines), y_);
        }
        else
            Append(Flow(fonts_, block.runs, left, width_ - 2 * WEB_MARGIN, style, heading), y_);
        y_ = page_.lines.back().top + page_.lines.back().height;
        if (heading)
        {
            page_.headings.push_back(LinesText(first));
            // The rule lies within the gap after the heading and doesn't move y_.
            if (block.kind != BlockKind::Heading3)
                page_.boxes.push_back(
                    LaidBox{Rectangle(WEB_MARGIN, y_, width_ - 2 * WEB_MARGIN, 2), RULE_COLOR, RULE_COLOR});
        }
        y_ += style.gapAfter;
    }

    // The text of the lines from the first one on.
    Base::String LinesText(size_t first) const
    {
        Base::String text;
        for (size_t i = first; i < page_.lines.size(); ++i)
        {
            if (!text.IsEmpty())
                text.Append(" ");
            text.Append(page_.lines[i].Text());
        }
        return text;
    }

    // Fixes the width of the first column for the whole table, so that its two-column rows line
    // up. It looks ahead through the rows up to the next table or other block.
    void StartTable(size_t first)
    {
        const std::vector<Block>& blocks = page_.document.blocks;
        int available = width_ - 2 * WEB_MARGIN;
        int natural = 0;
        for (size_t i = first; i < blocks.size() && blocks[i].kind == BlockKind::TableRow; ++i)
        {
            if (i > first && blocks[i].startsTable)
                break;
            // Rows with a single cell are passed over, since their text spans the table and would
            // make the column too wide.
            if (blocks[i].cells.size() >= 2)
                natural = std::max(natural, NaturalWidth(fonts_, blocks[i].cells[0]));
        }
        // The first column gets its natural width within 25 to 45 percent of the table. With 400
        // available, text 120 wide takes 136 with its padding, and text 300 wide is held to 180
        // and wraps.
        firstColumn_ = std::clamp(natural + 2 * CELL_PADDING, available / 4, available * 45 / 100);
        // One table directly follows another here, a case that LayOutBlock doesn't see because
        // both blocks are rows.
        if (inTable_)
            y_ += PARAGRAPH_GAP;
        inTable_ = true;
    }

    void LayOutRow(const Block& row)
    {
        int available = width_ - 2 * WEB_MARGIN;
        int count = std::max<int>(1, static_cast<int>(row.cells.size()));
        std::vector<int> widths;
        // Rows with another number of cells share the width equally, rounded down: 400 over three
        // cells gives 133 each.
        if (count == 2)
            widths = {firstColumn_, available - firstColumn_};
        else
            widths.assign(count, available / count);
        BlockStyle style = StyleOf(BlockKind::TableRow);
        std::vector<std::vector<LaidLine>> cells;
        int x = WEB_MARGIN;
        int height = 0;
        for (int c = 0; c < static_cast<int>(row.cells.size()); ++c)
        {
            std::vector<LaidLine> lines =
                Flow(fonts_, row.cells[c], x + CELL_PADDING, widths[c] - 2 * CELL_PADDING, style, false);
            // The tallest cell sets the height of the row, so the boxes can be made only after all
            // cells have been flowed.
            height = std::max(height, lines.back().top + lines.back().height);
            x += widths[c];
            cells.push_back(std::move(lines));
        }
        height += 2 * CELL_PADDING;
        x = WEB_MARGIN;
        for (int c = 0; c < count; ++c)
        {
            // One pixel wider and higher than the cell, so that neighbouring borders fall on each
            // other and show as a single line.
            page_.boxes.push_back(LaidBox{Rectangle(x, y_, widths[c] + 1, height + 1),
                                          row.header ? HEADER_FILL : CELL_FILL, CELL_BORDER});
            x += widths[c];
        }
        MergeCellLines(cells, y_ + CELL_PADDING);
        y_ += height;
    }

    // Puts the i-th lines of all cells of a row into one line, so that a row reads across.
    void MergeCellLines(std::vector<std::vector<LaidLine>>& cells, int top)
    {
        size_t most = 0;
        for (const std::vector<LaidLine>& cell : cells)
            most = std::max(most, cell.size());
        for (size_t i = 0; i < most; ++i)
        {
            LaidLine merged;
            // Stands for not set yet; the first cell that has an i-th line replaces it.
            merged.top = -1;
            for (size_t c = 0; c < cells.size(); ++c)
            {
                if (i >= cells[c].size())
                    continue;
                LaidLine& line = cells[c][i];
                if (merged.top < 0 || line.top < merged.top)
                    merged.top = line.top;
                merged.height = std::max(merged.height, line.height);
                for (size_t w = 0; w < line.words.size(); ++w)
                {
                    LaidWord word = line.words[w];
                    // Marks where a further cell begins in the merged line, so that Text can put a
                    // separator there. The cells "Key" and "Opens the menu", the latter wrapped
                    // after "the", read as "Key | Opens the" and then "menu".
                    word.cellStart = w == 0 && !merged.words.empty();
                    merged.words.push_back(word);
                }
            }
            merged.top += top;
            page_.lines.push_back(std::move(merged));
        }
    }

    WebPage& page_;
    int width_;
    Fonts fonts_;
    int y_ = WEB_MARGIN;
    int firstColumn_ = 0;
    bool inTable_ = false;
};

} // namespace

Base::String LaidLine::Text() const
{
    Base::String text;
    for (const LaidWord& word : words)
    {
        // The separator takes the place of a blank, so a cell start never gets both.
        if (word.cellStart && !text.IsEmpty())
            text.Append(" | ");
        else if (word.spaceBefore)
            text.Append(" ");
        text.Append(word.text);
    }
    return text;
}

// Can be called again on the same page for another width, as the document itself isn't changed.
// The clearing is needed because PageLayout only adds, and an old anchor position would win over
// the new one.
void LayOutPage(WebPage& page, int width)
{
    page.width = width;
    page.lines.clear();
    page.boxes.clear();
    page.anchors.clear();
    page.headings.clear();
    PageLayout(page, width).Run();
}

} // namespace Controls
} // namespace Web
} // namespace Osp
