// The help page's layout itself: where long words are cut and where list markers go.
#include "../../platform/src/web/WebLayout.h"

#include <gtest/gtest.h>

#include <string>

using namespace Osp::Web::Controls;

namespace
{

// A failed parse is recorded without stopping the test, so the page is still laid out and handed
// back.
WebPage LaidOut(const std::string& html, int width)
{
    WebPage page;
    EXPECT_TRUE(ParseHtml(html, page.document));
    LayOutPage(page, width);
    return page;
}

// Joins the words with nothing between them, so the result can equal the source text when the page
// holds one long word.
std::string AllText(const WebPage& page)
{
    std::string text;
    for (const LaidLine& line : page.lines)
        for (const LaidWord& word : line.words)
            text += word.text.ToUtf8();
    return text;
}

} // namespace

TEST(WebLayoutTest, AWordLongerThanTheLineIsCutIntoPiecesThatEachFit)
{
    for (int width : {480, 101, 37})
    {
        const std::string word(3000, 'W');
        WebPage page = LaidOut("<p>" + word + "</p>", width);
        SCOPED_TRACE(width);
        EXPECT_EQ(AllText(page), word) << "every letter is shown once, in order";
        // More than two lines means the second piece is not the last one, which may be shorter;
        // the length comparison below depends on that.
        ASSERT_GT(page.lines.size(), 2u);
        for (const LaidLine& line : page.lines)
        {
            ASSERT_EQ(line.words.size(), 1u);
            // A single letter wider than the line still takes a line of its own.
            const LaidWord& piece = line.words[0];
            if (piece.text.GetLength() > 1)
            {
                EXPECT_LE(piece.x + piece.width, width - WEB_MARGIN);
            }
        }
        // All pieces but the last are as long as fits: one more letter would not.
        const LaidWord& first = page.lines[0].words[0];
        const LaidWord& second = page.lines[1].words[0];
        EXPECT_EQ(first.text.GetLength(), second.text.GetLength());
    }
}

TEST(WebLayoutTest, ALongWordIsCutAfterItsLastNoBreakSpaceThatFits)
{
    WebPage page = LaidOut("<p>" + std::string(8, 'a') + "&nbsp;" + std::string(200, 'b') + "</p>", 200);
    ASSERT_GT(page.lines.size(), 1u);
    // The eight letters and the no-break space form the first piece, with the space kept at its
    // end; the letters b start on the next line.
    std::string first = page.lines[0].words[0].text.ToUtf8();
    EXPECT_EQ(first, std::string(8, 'a') + "\u00a0");
}

TEST(WebLayoutTest, ListMarkersStayOnThePageAndLeftOfTheirText)
{
    std::string html = "<ol>";
    for (int i = 1; i <= 120; ++i)
        html += "<li>item</li>";
    // 120 numbered items, one dot and one nested dot give the 122 markers. The three-digit numbers
    // need the most room on the left.
    html += "</ol><ul><li>dot<ul><li>nested</li></ul></li></ul>";
    WebPage page = LaidOut(html, 480);
    int markers = 0;
    for (const LaidLine& line : page.lines)
    {
        // Marker and text are separate words of one line, so a marker left alone fails here before
        // words[1] is read.
        ASSERT_GE(line.words.size(), 2u);
        const LaidWord& marker = line.words[0];
        const LaidWord& text = line.words[1];
        EXPECT_GE(marker.x, 0) << marker.text.ToUtf8();
        EXPECT_LT(marker.x + marker.width, text.x) << marker.text.ToUtf8();
        ++markers;
    }
    EXPECT_EQ(markers, 122);
}
