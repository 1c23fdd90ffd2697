/*
 * Loads small HTML pages into a Web control inside a headless application and checks what the
 * control shows, how it scrolls and which pages it refuses. A test writes its page below temporary
 * roots, queues steps, drags or taps on a HeadlessHost, and then calls TestApplication::Run, whose
 * callback builds the control through AddWeb. The queued input and steps run during that call, so
 * they must be queued before it. They usually copy the control's JSON dump or scroll position into
 * locals, which are checked after Run returns.
 */
#include <osp/App.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>
#include <osp/Web.h>

#include "RealFiles.h"
#include "TestApplication.h"

#include "SpecialFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <sstream>

using namespace hosted_test_names;
using Osp::Web::Controls::Web;

namespace
{

// The doubled space in the title must collapse, the style rule must not show as text, and the br
// must start a new line. The paragraphs around the far heading make the page long enough to scroll
// and let that heading reach the top of the view.
const char* const SAMPLE_PAGE = R"(<!DOCTYPE html>
<html><head><title>Sample  Page</title><style>p { color: red }</style></head>
<body>
<h1 id="top">Sample</h1>
<p>Some <b>bold</b> and <i>italic</i> words,<br>then a new line.</p>
<ul><li>First item</li><li>Second item</li></ul>
<ol><li>One</li><li>Two</li></ol>
<table>
<tr><th>Key</th><th>Meaning</th></tr>
<tr><td>M</td><td>In use.</td></tr>
</table>
<p><a href="#far">Go far</a></p>
<p>Filler one.</p><p>Filler two.</p><p>Filler three.</p><p>Filler four.</p><p>Filler five.</p>
<p>Filler six.</p><p>Filler seven.</p><p>Filler eight.</p><p>Filler nine.</p><p>Filler ten.</p>
<h2 id="far">Far away</h2>
<p>After one.</p><p>After two.</p><p>After three.</p><p>After four.</p><p>After five.</p>
<p>After six.</p><p>After seven.</p><p>After eight.</p><p>After nine.</p><p>After ten.</p>
</body></html>)";

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is closed and complete when this statement ends.
    // Binary mode keeps the bytes exactly as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Loads the page last, when the control has its bounds and its parent. LoadUrl's outcome is not
// checked here, so tests of refused pages can share this helper and read loadError from the dump.
Web* AddWeb(TestApplication& app, const Rectangle& bounds, const char* url)
{
    auto* form = new Form;
    form->Construct(FORM_STYLE_NORMAL);
    form->SetName("IDF_TEST");
    app.GetAppFrame()->AddControl(*form);
    auto* web = new Web;
    EXPECT_EQ(web->Construct(bounds), E_SUCCESS);
    web->SetName("web");
    form->AddControl(*web);
    web->LoadUrl(url);
    return web;
}

nlohmann::json WebEntry(const HeadlessHost& host)
{
    // Relies on the web control being the first entry under controls. The entry is copied out,
    // because the parsed document lasts only until the end of this statement.
    return nlohmann::json::parse(host.DumpNow())["controls"][0];
}

bool HasLine(const nlohmann::json& entry, const std::string& line)
{
    // Whole lines are compared: "First item" does not match the line that has a bullet in front of
    // it.
    for (const nlohmann::json& shown : entry["lines"])
        if (shown == line)
            return true;
    return false;
}

} // namespace

// rendering

TEST(WebTest, ShowsHeadingsParagraphsListsAndTablesAsTextLines)
{
    TempRoots roots;
    WriteFile(roots.Res() / "Help" / "sample.htm", SAMPLE_PAGE);
    HeadlessHost host;
    nlohmann::json entry;
    host.Step([&] { entry = WebEntry(host); });
    TestApplication::Run([&](TestApplication& app)
                         { AddWeb(app, Rectangle(0, 0, 480, 800), "/Res/Help/sample.htm"); });
    EXPECT_EQ(entry["type"], "Web");
    EXPECT_EQ(entry["title"], "Sample Page");
    EXPECT_EQ(entry["loadError"], false);
    EXPECT_EQ(entry["headings"], nlohmann::json::array({"Sample", "Far away"}));
    // List items carry a bullet or their number, and the cells of a table row are joined with " |
    // " into one line.
    const char* const lines[] = {"Sample",
                                 "Some bold and italic words,",
                                 "then a new line.",
                                 "\u2022 First item",
                                 "1. One",
                                 "2. Two",
                                 "Key | Meaning",
                                 "M | In use.",
                                 "Go far"};
    for (const char* line : lines)
        EXPECT_TRUE(HasLine(entry, line)) << "missing line \"" << line << "\" in " << entry["lines"].dump();
    EXPECT_FALSE(HasLine(entry, "p { color: red }"));
}

TEST(WebTest, TextWrapsToTheControlsWidth)
{
    TempRoots roots;
    std::string words;
    for (int i = 0; i < 60; ++i)
        words += "word" + std::to_string(i) + " ";
    // The second paragraph is 200 letters without a space. It has no word break to wrap at, so it
    // must be cut inside the run to fit.
    WriteFile(roots.Res() / "long.htm", "<p>" + words + "</p><p>" + std::string(200, 'x') + "</p>");
    HeadlessHost host;
    nlohmann::json entry;
    host.Step([&] { entry = WebEntry(host); });
    TestApplication::Run([&](TestApplication& app)
                         { AddWeb(app, Rectangle(0, 0, 300, 4000), "/Res/long.htm"); });
    Font font;
    font.Construct(FONT_STYLE_PLAIN, 26);
    std::string joined;
    int wrapped = 0;
    for (const nlohmann::json& line : entry["lines"])
    {
        String text(line.get<std::string>().c_str());
        Dimension extent;
        font.GetTextExtent(text, text.GetLength(), extent);
        // 300 pixels less 12 on both sides leaves 276 for the text, measured in the plain 26 font
        // made above.
        EXPECT_LE(extent.width, 300 - 2 * 12) << line;
        // Lines of the first paragraph start with w and those of the long run with x, so this
        // gathers the words alone. Joined by single spaces they must give back the input, which
        // has one more space at its end.
        if (line.get<std::string>()[0] == 'w')
            joined += (joined.empty() ? "" : " ") + line.get<std::string>();
        ++wrapped;
    }
    EXPECT_GT(wrapped, 10);
    // No word is lost or split at the breaks.
    EXPECT_EQ(joined + " ", words);
}

// scrolling and links

TEST(WebTest, DraggingScrollsWithinThePageAndATapOnALinkJumpsToItsAnchor)
{
    TempRoots roots;
    WriteFile(roots.Res() / "sample.htm", SAMPLE_PAGE);
    HeadlessHost host;
    // Still null while the steps are queued. The lambdas hold it by reference and read it once Run
    // has built the control.
    Web* web = nullptr;
    std::vector<int> scrolls;
    // The finger moves up from 350 to 250, so the position must be 100: the short first move of 20
    // counts as well.
    Drag(host, {{240, 350}, {240, 330}, {240, 250}});
    host.Step([&] { scrolls.push_back(web->GetScrollPosition()); });
    // Pulling down by 1900 would go past the start of the page, so the position must stop at 0.
    Drag(host, {{240, 100}, {240, 2000}});
    host.Step([&] { scrolls.push_back(web->GetScrollPosition()); });
    Drag(host, {{240, 390}, {240, -3000}});
    host.Step([&] { scrolls.push_back(web->GetScrollPosition()); });
    host.Step([&] { web->ScrollTo(0); });
    TestApplication::Run([&](TestApplication& app)
                         { web = AddWeb(app, Rectangle(0, 0, 480, 400), "/Res/sample.htm"); });
    ASSERT_EQ(scrolls.size(), 3u);
    EXPECT_EQ(scrolls[0], 100);
    EXPECT_EQ(scrolls[1], 0);
    EXPECT_GT(scrolls[2], 100);
}

// Instead of computing where the link is drawn, the test taps from y 10 to 550 in steps of 20.
// Once the link is hit, the remaining taps land on the scrolled page and must leave its position
// alone.
TEST(WebTest, ATapOnALinkScrollsItsAnchorToTheTop)
{
    TempRoots roots;
    WriteFile(roots.Res() / "sample.htm", SAMPLE_PAGE);
    HeadlessHost host;
    nlohmann::json before, after;
    host.Step([&] { before = WebEntry(host); });
    // Taps down the left edge: only the link's line reacts, and nothing below it is a link.
    for (int y = 10; y < 560; y += 20)
        host.Tap(30, y);
    host.Step([&] { after = WebEntry(host); });
    TestApplication::Run([&](TestApplication& app)
                         { AddWeb(app, Rectangle(0, 0, 480, 560), "/Res/sample.htm"); });
    ASSERT_TRUE(HasLine(before, "Go far"));
    EXPECT_EQ(before["scroll"], 0);
    ASSERT_GT(after["scroll"].get<int>(), 0);
    // The dump lists lines from the scroll position on, so the heading that holds the anchor comes
    // first.
    EXPECT_EQ(after["lines"][0], "Far away");
}

TEST(WebTest, AnAnchorInTheUrlScrollsTheLoadedPage)
{
    TempRoots roots;
    WriteFile(roots.Res() / "sample.htm", SAMPLE_PAGE);
    HeadlessHost host;
    nlohmann::json entry;
    host.Step([&] { entry = WebEntry(host); });
    // The part from the hash on names the anchor and is no part of the file name, which is just
    // sample.htm.
    TestApplication::Run([&](TestApplication& app)
                         { AddWeb(app, Rectangle(0, 0, 480, 300), "/Res/sample.htm#far"); });
    EXPECT_GT(entry["scroll"].get<int>(), 0);
    EXPECT_EQ(entry["lines"][0], "Far away");
}

// pages that cannot be shown

TEST(WebTest, APageThatCannotBeShownIsReplacedByAShortError)
{
    TempRoots roots;
    // The private page is really written, so its text could show up in the lines if one of the
    // URLs reached it.
    WriteFile(roots.Data() / "Home" / "private.htm", "<p>secret</p>");
    const char* const urls[] = {"/Res/missing.htm", "/Home/private.htm", "/Res/../Home/private.htm",
                                "relative.htm", ""};
    for (const char* url : urls)
    {
        HeadlessHost host;
        nlohmann::json entry;
        host.Step([&] { entry = WebEntry(host); });
        TestApplication::Run([&](TestApplication& app) { AddWeb(app, Rectangle(0, 0, 480, 400), url); });
        SCOPED_TRACE(url);
        EXPECT_EQ(entry["loadError"], true);
        EXPECT_EQ(entry["lines"][0], "Cannot show the page");
        EXPECT_EQ(entry["url"], url);
        EXPECT_FALSE(HasLine(entry, "secret"));
    }
}

TEST(WebTest, APageThatIsNoRegularFileOrTooLargeIsRefusedWithoutWaiting)
{
    for (const SpecialFiles::Named& special : SpecialFiles::All())
    {
        TempRoots roots;
        // Asks for one byte more than the page limit, the smallest size that is too large.
        SpecialFiles::Make(roots.Res() / "page.htm", special.kind, Osp::Io::HELP_PAGE_BYTES_MAX + 1);
        HeadlessHost host;
        nlohmann::json entry;
        host.Step([&] { entry = WebEntry(host); });
        TestApplication::Run([&](TestApplication& app)
                             { AddWeb(app, Rectangle(0, 0, 480, 400), "/Res/page.htm"); });
        SCOPED_TRACE(special.name);
        EXPECT_EQ(entry["loadError"], true);
        EXPECT_EQ(entry["lines"][0], "Cannot show the page");
    }
}

TEST(WebTest, MalformedAndBinaryPagesStillShowWhatTheyHold)
{
    TempRoots roots;
    std::string binary;
    // 37 is odd, so i * 37 modulo 256 runs through all 256 byte values, 16 times over in 4096
    // steps, zero bytes included.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 37) & 0xff);
    WriteFile(roots.Res() / "broken.htm",
              "<h1>Open<p><b>never <i>closed <table><tr><td>cell<li>item</ul></h2>");
    WriteFile(roots.Res() / "binary.htm", binary);
    WriteFile(roots.Res() / "empty.htm", "");
    std::string deep;
    // Opens 100000 elements inside one another and closes none. Such a page must be refused as a
    // whole, although readable text comes first.
    for (int i = 0; i < 50000; ++i)
        deep += "<div><b>";
    WriteFile(roots.Res() / "deep.htm", "<p>Shallow text</p>" + deep + "deep text");
    std::vector<nlohmann::json> entries;
    for (const char* url : {"/Res/broken.htm", "/Res/binary.htm", "/Res/empty.htm", "/Res/deep.htm"})
    {
        HeadlessHost host;
        host.Step([&] { entries.push_back(WebEntry(host)); });
        TestApplication::Run([&](TestApplication& app) { AddWeb(app, Rectangle(0, 0, 480, 800), url); });
    }
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0]["loadError"], false);
    EXPECT_EQ(entries[0]["headings"], nlohmann::json::array({"Open"}));
    EXPECT_TRUE(HasLine(entries[0], "never closed")) << entries[0]["lines"].dump();
    EXPECT_EQ(entries[1]["loadError"], false);
    // An empty page gives no lines at all, not the error text.
    EXPECT_EQ(entries[2]["lines"], nlohmann::json::array());
    EXPECT_EQ(entries[3]["loadError"], true);
    EXPECT_EQ(entries[3]["lines"][0], "Cannot show the page");
}

// the application's help page

TEST(WebTest, TheHelpPageHasItsTopicsAndEveryInPageLinkFindsItsAnchor)
{
    // The page is located from this source file's path, so the test needs the source tree at run
    // time.
    std::filesystem::path help = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "Res" /
                                 "480x800" / "Help" / "Tallix-Help_v1.1.0.htm";
    std::string html = ReadReal(help);
    ASSERT_FALSE(html.empty()) << help;
    TempRoots roots;
    WriteFile(roots.Res() / "480x800" / "Help" / "Tallix-Help_v1.1.0.htm", html);
    std::vector<std::string> targets;
    std::regex href("href=\"#([^\"]+)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it)
        targets.push_back((*it)[1]);
    ASSERT_GT(targets.size(), 10u);
    HeadlessHost host;
    Web* web = nullptr;
    nlohmann::json entry;
    host.Step(
        [&]
        {
            // The dump is taken before the jumps, so it shows the page as it was loaded.
            entry = WebEntry(host);
            for (const std::string& target : targets)
                EXPECT_TRUE(web->ScrollToAnchor(target.c_str())) << target;
            web->ScrollTo(0);
        });

    TestApplication::Run(
        [&](TestApplication& app)
        { web = AddWeb(app, Rectangle(0, 0, 480, 800), "/Res/480x800/Help/Tallix-Help_v1.1.0.htm"); });
    EXPECT_EQ(entry["title"], "Tallix Help");
    EXPECT_EQ(entry["headings"][0], "Tallix Help");
    // The count is exact, so adding or removing a heading in the help page means changing it here
    // too.
    EXPECT_EQ(entry["headings"].size(), 22u);
    EXPECT_GT(entry["contentHeight"].get<int>(), 5000);
}
