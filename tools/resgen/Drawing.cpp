/*
 * Draws text, labels with raised, lowered or radical parts, and filled shapes on a cairo context.
 * A label is a row of pieces: it is measured first, shrunk if too wide, then drawn from left to
 * right, each piece moving the pen by its measured width. Measuring and drawing must therefore use
 * the same proportions. Font and colour are state of the context and stay changed after these
 * calls.
 */
#include "Drawing.h"

#include <algorithm>
#include <numbers>

namespace resgen
{

namespace
{

constexpr double kCapHeight = 0.73; // DejaVu Sans capital height, relative to the font size
constexpr double kMinFontSize = 8.0;

// Uses the advance, not the inked width, so spaces and side bearings count and neighbouring pieces
// line up. Selects the font on the context as a side effect.
double PieceTextWidth(cairo_t* cr, const std::string& text, FontStyle style, double size)
{
    SetFont(cr, style, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

double RootIndexWidth(cairo_t* cr, const Piece& piece, double size)
{
    return piece.rootIndex.empty() ? 0.0 : PieceTextWidth(cr, piece.rootIndex, FontStyle::Italic, size * 0.5);
}

// Space the root index needs left of the radical's tick.
double RootLead(cairo_t* cr, const Piece& piece, double size)
{
    // The index may reach 0.16 of the size over the tick, and only the excess needs room. At size
    // 40 an index 10 wide needs 10 - 6.4 = 3.6; one narrower than 6.4 needs nothing.
    return std::max(0.0, RootIndexWidth(cr, piece, size) - 0.16 * size);
}

// Takes the label's size and applies the piece's scale itself. For a radical, 0.56 is the sign
// before the text and 0.10 the bar's overhang; both must match DrawRadical, or the next piece
// would overlap or leave a gap.
double PieceWidth(cairo_t* cr, const Piece& piece, double size)
{
    const double own = size * piece.scale;
    const double body = PieceTextWidth(cr, piece.text, piece.style, own);
    if (!piece.radical)
    {
        return body;
    }
    return RootLead(cr, piece, own) + 0.56 * own + body + 0.10 * own;
}

// Expects the size already scaled for this piece, unlike PieceWidth. All strokes are fractions of
// it, so the sign grows with the text.
void DrawRadical(cairo_t* cr, const Piece& piece, double size, double x, double baseline, const Rgba& color)
{
    const double lead = RootLead(cr, piece, size);
    const double body = PieceTextWidth(cr, piece.text, piece.style, size);
    const double top = baseline - 0.82 * size;
    const double left = x + lead;
    SetColor(cr, color);
    cairo_set_line_width(cr, 0.07 * size);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, left, baseline - 0.30 * size);
    cairo_line_to(cr, left + 0.10 * size, baseline - 0.36 * size);
    cairo_line_to(cr, left + 0.26 * size, baseline + 0.02 * size);
    cairo_line_to(cr, left + 0.46 * size, top);
    cairo_line_to(cr, left + 0.56 * size + body + 0.10 * size, top);
    cairo_stroke(cr);
    if (!piece.rootIndex.empty())
    {
        // The index ends 0.16 of the size past the tick's left end. When it needed extra room,
        // this puts its left edge exactly at x.
        const double indexWidth = RootIndexWidth(cr, piece, size);
        DrawText(cr, piece.rootIndex, FontStyle::Italic, size * 0.5, left + 0.16 * size - indexWidth,
                 baseline - 0.44 * size, color);
    }
    DrawText(cr, piece.text, piece.style, size, left + 0.56 * size, baseline, color);
}

} // namespace

Piece Text(const std::string& text, FontStyle style)
{
    Piece piece;
    piece.text = text;
    piece.style = style;
    return piece;
}

Piece Var(const std::string& text)
{
    return Text(text, FontStyle::Italic);
}

Piece Sup(const std::string& text, FontStyle style)
{
    Piece piece = Text(text, style);
    piece.scale = 0.6;
    piece.rise = 0.42;
    return piece;
}

Piece Sub(const std::string& text, FontStyle style)
{
    Piece piece = Text(text, style);
    piece.scale = 0.6;
    piece.rise = -0.18;
    return piece;
}

Piece Root(const std::string& rootIndex, const std::string& radicand)
{
    Piece piece = Var(radicand);
    piece.radical = true;
    piece.rootIndex = rootIndex;
    return piece;
}

void SetColor(cairo_t* cr, const Rgba& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void SetFont(cairo_t* cr, FontStyle style, double size)
{
    const bool italic = style == FontStyle::Italic;
    const bool bold = style == FontStyle::Bold;
    cairo_select_font_face(cr, "DejaVu Sans", italic ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius)
{
    RoundedRect(cr, x, y, w, h, radius, true, true, true, true);
}

// Goes clockwise from the top right corner. cairo_arc joins its start to the current point with a
// straight line, which draws the sides; a square corner is just one point.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius, bool topLeft,
                 bool topRight, bool bottomRight, bool bottomLeft)
{
    // Limits the radius to half the shorter side so that arcs cannot overlap: a 10 by 4 box with
    // radius 5 gets 2.
    const double r = std::min({radius, w / 2, h / 2});
    constexpr double quarter = std::numbers::pi / 2;
    // Drops the current point, otherwise a line would run from an earlier path to the first
    // corner.
    cairo_new_sub_path(cr);
    if (topRight)
        cairo_arc(cr, x + w - r, y + r, r, -quarter, 0);
    else
        cairo_line_to(cr, x + w, y);
    if (bottomRight)
        cairo_arc(cr, x + w - r, y + h - r, r, 0, quarter);
    else
        cairo_line_to(cr, x + w, y + h);
    if (bottomLeft)
        cairo_arc(cr, x + r, y + h - r, r, quarter, 2 * quarter);
    else
        cairo_line_to(cr, x, y + h);
    if (topLeft)
        cairo_arc(cr, x + r, y + r, r, 2 * quarter, 3 * quarter);
    else
        cairo_line_to(cr, x, y);
    cairo_close_path(cr);
}

void FillVertical(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(gradient, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    // The context holds its own reference to the gradient, so this one can be released.
    cairo_pattern_destroy(gradient);
}

double LabelWidth(cairo_t* cr, const Label& label, double size)
{
    double width = 0;
    for (const Piece& piece : label)
    {
        width += PieceWidth(cr, piece, size);
    }
    return width;
}

void DrawLabel(cairo_t* cr, const Label& label, double size, double cx, double cy, double maxWidth,
               const Rgba& color)
{
    // Shrinks in steps of 1 and stops once the size is 8 or less, so a very long label may remain
    // wider than maxWidth; it is still centred.
    while (size > kMinFontSize && LabelWidth(cr, label, size) > maxWidth)
    {
        size -= 1;
    }
    double x = cx - LabelWidth(cr, label, size) / 2;
    // Centres the capitals on cy: at size 40 the baseline lies 40 * 0.73 / 2 = 14.6 below it.
    const double baseline = cy + size * kCapHeight / 2;
    for (const Piece& piece : label)
    {
        const double own = size * piece.scale;
        // The rise is taken from the label's size, not the piece's own; y grows downwards, hence
        // the minus.
        const double y = baseline - piece.rise * size;
        if (piece.radical)
        {
            DrawRadical(cr, piece, own, x, y, color);
        }
        else
        {
            DrawText(cr, piece.text, piece.style, own, x, y, color);
        }
        x += PieceWidth(cr, piece, size);
    }
}

void DrawText(cairo_t* cr, const std::string& text, FontStyle style, double size, double x, double y,
              const Rgba& color)
{
    SetFont(cr, style, size);
    SetColor(cr, color);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
    // Showing text leaves a current point behind it, which would join the next shape. This also
    // discards any path the caller had begun.
    cairo_new_path(cr);
}

double TextWidth(cairo_t* cr, const std::string& text, FontStyle style, double size)
{
    return PieceTextWidth(cr, text, style, size);
}

} // namespace resgen
