// A page laid out for a width: lines of positioned words, table cell boxes and anchor positions.
#pragma once

#include "HtmlDocument.h"

#include <osp/Graphics.h>
#include <osp/Web.h>

#include <map>
#include <string>
#include <vector>

namespace Osp
{
namespace Web
{
namespace Controls
{

// A word (or the part of one that fits) at its place in a line.
struct LaidWord
{
    int x = 0;
    // From the line's top to the word's top, so that words of different sizes share a baseline.
    int y = 0;
    int width = 0;
    int height = 0;
    Base::String text;
    bool spaceBefore = false;
    // The first word of a table cell other than the row's first.
    bool cellStart = false;
    int fontStyle = Graphics::FONT_STYLE_PLAIN;
    int fontSize = 0;
    Graphics::Color color;
    std::string link;
};

// One line of text, in page pixels.
struct LaidLine
{
    int top = 0;
    int height = 0;
    bool heading = false;
    std::vector<LaidWord> words;
    // The words joined as shown.
    Base::String Text() const;
};

// A filled or outlined rectangle behind the text (table cells).
struct LaidBox
{
    Graphics::Rectangle bounds;
    Graphics::Color fill;
    Graphics::Color border;
};

// A page as the web control holds it: the parsed document, or the text of why there is none, and
// its layout for the current width.
struct WebPage
{
    HtmlDocument document;
    bool failed = false;
    int width = 0;
    int height = 0;
    std::vector<LaidLine> lines;
    std::vector<LaidBox> boxes;
    std::map<std::string, int> anchors;
    std::vector<Base::String> headings;
};

// Lays the page's document out for the width (in pixels).
void LayOutPage(WebPage& page, int width);

constexpr int WEB_MARGIN = 12;

} // namespace Controls
} // namespace Web
} // namespace Osp
