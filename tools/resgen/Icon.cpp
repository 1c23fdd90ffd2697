/*
 * Draws one vector icon on a 64-unit grid and emits it as PNGs in several sizes and as one SVG.
 * GenerateIcon runs the same DrawIcon on a Picture's context for each size, while IconSvg runs it
 * on a cairo SVG surface that streams into a byte vector through Collect. Failures of either kind
 * end up in the shared Output.
 */
#include "Icon.h"

#include "Drawing.h"

#include <cairo-svg.h>

#include <cmath>
#include <string>
#include <vector>

namespace resgen
{

namespace
{

// The name the desktop entry and the window use for the icon.
const char* const kIconName = "org.tallix.Tallix";
const int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

// A key of the icon's keypad: its place on the 64-unit grid and colour.
struct IconKey
{
    double x, y;
    unsigned colour;
};

const IconKey kKeys[] = {
    {11.5, 34, 0x4A515C}, {26, 34, 0x4A515C}, {40.5, 34, 0x3A5F8F},
    {11.5, 46, 0x4A515C}, {26, 46, 0x4A515C}, {40.5, 46, 0xF7931E},
};

// Draws the icon on a 64-unit square: a dark body, a green display with a curve, six keys.
void DrawIcon(cairo_t* cr, double size)
{
    // The scale lets the coordinates below stay in grid units: at size 16 a unit is 0.25 pixel, at
    // 512 it is 8. The restore at the end hands the context back unscaled.
    cairo_save(cr);
    cairo_scale(cr, size / 64.0, size / 64.0);
    RoundedRect(cr, 3, 2, 58, 60, 11);
    FillVertical(cr, 2, 62, Hex(0x3B4352), Hex(0x1D2129));
    RoundedRect(cr, 9, 9, 46, 19, 3);
    FillVertical(cr, 9, 28, Hex(0xC4D8B4), Hex(0x93AE84));
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColor(cr, Hex(0x1F3A2A));
    for (int i = 0; i <= 40; ++i)
    {
        double x = 13 + i;
        // One full wave around the display's middle (9 + 19 / 2 = 18.5), subtracted because y
        // grows downwards: i = 10 gives 13, i = 30 gives 24.
        double y = 18.5 - 5.5 * std::sin(i / 40.0 * 2 * M_PI);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
    for (const IconKey& key : kKeys)
    {
        RoundedRect(cr, key.x, key.y, 12, 9.5, 2.5);
        SetColor(cr, Hex(key.colour));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Cairo may call this several times for one document, so it appends; closure is the vector given
// to the surface in IconSvg.
cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length)
{
    auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<unsigned char> IconSvg()
{
    std::vector<unsigned char> bytes;
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(&Collect, &bytes, 64, 64);
    cairo_t* cr = cairo_create(surface);
    DrawIcon(cr, 64);
    cairo_destroy(cr);
    // Finishing writes what is left of the document through Collect, so it must come before the
    // status check and while bytes is still alive.
    cairo_surface_finish(surface);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok ? bytes : std::vector<unsigned char>();
}

} // namespace

void GenerateIcon(Output& out)
{
    for (int size : kIconSizes)
    {
        Picture picture(size, size);
        DrawIcon(picture.Cr(), size);
        std::string folder = std::to_string(size) + "x" + std::to_string(size);
        out.Png(picture, "icons/hicolor/" + folder + "/apps/" + kIconName + ".png");
    }
    std::vector<unsigned char> svg = IconSvg();
    if (svg.empty())
        out.Fail("cannot draw the icon as SVG");
    else
        out.Bytes(svg, std::string("icons/hicolor/scalable/apps/") + kIconName + ".svg");
}

} // namespace resgen
