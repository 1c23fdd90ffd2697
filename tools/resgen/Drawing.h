#pragma once

#include "Picture.h"

#include <string>
#include <vector>

namespace resgen
{

enum class FontStyle
{
    Regular,
    Italic,
    Bold
};

// One piece of a face label: a run of text, possibly raised or shrunk, or a radical over a text.
struct Piece
{
    std::string text;
    FontStyle style = FontStyle::Regular;
    double scale = 1.0; // relative to the label's font size
    double rise = 0.0;  // baseline shift upwards, relative to the label's font size
    bool radical = false;
    std::string rootIndex; // small index of a radical ("3", "y"); empty for a square root
};

using Label = std::vector<Piece>;

// Label pieces: plain, italic (variables), superscript, subscript and radical.
Piece Text(const std::string& text, FontStyle style = FontStyle::Regular);
Piece Var(const std::string& text);
Piece Sup(const std::string& text, FontStyle style = FontStyle::Regular);
Piece Sub(const std::string& text, FontStyle style = FontStyle::Regular);
Piece Root(const std::string& rootIndex, const std::string& radicand);

void SetColor(cairo_t* cr, const Rgba& c);
void SetFont(cairo_t* cr, FontStyle style, double size);

// Adds a rounded rectangle to the path; the corner flags choose which corners are rounded.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius, bool topLeft,
                 bool topRight, bool bottomRight, bool bottomLeft);

// Fills the current path with a vertical gradient from y0 (top colour) to y1 (bottom colour).
void FillVertical(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom);

double LabelWidth(cairo_t* cr, const Label& label, double size);

// Draws the label centred on (cx, cy), shrinking the font until it fits maxWidth.
void DrawLabel(cairo_t* cr, const Label& label, double size, double cx, double cy, double maxWidth,
               const Rgba& color);

// Draws a single line of text with its left edge at x and its baseline at y.
void DrawText(cairo_t* cr, const std::string& text, FontStyle style, double size, double x, double y,
              const Rgba& color);
double TextWidth(cairo_t* cr, const std::string& text, FontStyle style, double size);

} // namespace resgen
