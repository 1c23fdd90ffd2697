/*
 * Draws the buttons of the graph paper screen, zoom in, zoom out and a menu tab, each in a normal
 * and a pressed state, and writes them as PNG files. The state changes only the face colour and
 * the file name; rim and symbols stay the same.
 */
#include "GraphPaper.h"

#include "Drawing.h"

#include <numbers>
#include <string>

namespace resgen
{

namespace
{

const char* const kFolder = "480x800/Form_GraphPaper/";
const Rgba kFace = Hex(0x2B3038, 0.85);
const Rgba kFacePressed = Hex(0xF57C00, 0.95);
const Rgba kRim = Hex(0xFFFFFF, 0.35);
const Rgba kSymbol = Hex(0xFFFFFF);

void DrawFace(cairo_t* cr, double x, double y, double w, double h, double radius, bool pressed)
{
    RoundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, radius);
    SetColor(cr, pressed ? kFacePressed : kFace);
    // Keeps the path, so the rim is stroked along the very same outline.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    SetColor(cr, kRim);
    cairo_stroke(cr);
}

// A magnifying glass with a plus or a minus in its lens.
void DrawZoomButton(Output& out, bool zoomIn, bool pressed)
{
    Picture p(90, 90);
    cairo_t* cr = p.Cr();
    DrawFace(cr, 4, 4, 82, 82, 14, pressed);
    // The lens sits up and left of the picture's centre at 45, leaving room for the handle.
    const double cx = 39;
    const double cy = 39;
    const double lens = 20;
    SetColor(cr, kSymbol);
    cairo_set_line_width(cr, 5);
    cairo_arc(cr, cx, cy, lens, 0, 2 * std::numbers::pi);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 8);
    // Starts at (54, 54), about 21.2 from the centre, which falls within the ring's 5 wide stroke,
    // so the two join.
    cairo_move_to(cr, cx + lens * 0.75, cy + lens * 0.75);
    cairo_line_to(cr, 72, 72);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, cx - 10, cy);
    cairo_line_to(cr, cx + 10, cy);
    if (zoomIn)
    {
        cairo_move_to(cr, cx, cy - 10);
        cairo_line_to(cr, cx, cy + 10);
    }
    cairo_stroke(cr);
    std::string name = zoomIn ? "ZoomIn_" : "ZoomOut_";
    out.Png(p, kFolder + name + (pressed ? "Pressed.png" : "Normal.png"));
}

// A tab on the bottom edge with three bars and the word "Menu".
void DrawOptionKey(Output& out, bool pressed)
{
    Picture p(110, 48);
    cairo_t* cr = p.Cr();
    // The shape is 60 high on a picture of 48, so its lower edge and rim fall outside and the tab
    // looks open at the bottom.
    RoundedRect(cr, 0.5, 0.5, 109, 60, 12, true, true, false, false);
    SetColor(cr, pressed ? kFacePressed : kFace);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    SetColor(cr, kRim);
    cairo_stroke(cr);
    SetColor(cr, kSymbol);
    for (int i = -1; i <= 1; ++i)
    {
        // The bars are centred at y = 17, 24 and 31; a radius of half their height rounds the ends
        // fully.
        RoundedRect(cr, 14, 24 + i * 7 - 1.5, 22, 3, 1.5);
        cairo_fill(cr);
    }
    DrawText(cr, "Menu", FontStyle::Bold, 18, 44, 31, kSymbol);
    // One operand must be a std::string, as two character pointers cannot be added.
    out.Png(p, std::string(kFolder) + (pressed ? "OptionKey_Pressed.png" : "OptionKey_Normal.png"));
}

} // namespace

void GenerateGraphPaper(Output& out)
{
    for (bool pressed : {false, true})
    {
        DrawZoomButton(out, true, pressed);
        DrawZoomButton(out, false, pressed);
        DrawOptionKey(out, pressed);
    }
}

} // namespace resgen
