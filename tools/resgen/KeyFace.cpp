/*
 * Paints key faces in layers: an opaque base, a body with shadow and gradient, a lamp for toggles,
 * then symbol and caption. DrawKeyFace turns the KeyState into body colours, text colour and a
 * vertical shift, and the helpers take their measures from the Picture and the gap, so keys of
 * different sizes share the code. DrawDisabledFace reuses base and body but puts a hatch in place
 * of the symbol.
 */
#include "KeyFace.h"

namespace resgen
{

// Hex fills these two at run time, so namespace-scope constants in other source files must not be
// computed from them: the order of initialisation between files is not fixed.
const Rgba kKeypadBase = Hex(0x15171A);
const Rgba kAccent = Hex(0xFFA726);

namespace
{

constexpr double kCaptionSize = 13.0;

double CornerRadius(const Picture& picture)
{
    return picture.Height() / 8.0;
}

void FillBase(const Picture& picture)
{
    cairo_t* cr = picture.Cr();
    SetColor(cr, kKeypadBase);
    cairo_paint(cr);
}

// The key body with a soft top highlight and a darker lower edge.
void DrawBody(const Picture& picture, const Rgba& top, const Rgba& bottom, double gap, bool raised)
{
    cairo_t* cr = picture.Cr();
    const double w = picture.Width() - 2 * gap;
    const double h = picture.Height() - 2 * gap;
    const double radius = CornerRadius(picture);
    // The shadow goes first and sits lower than the body: with height 80 and gap 3 it ends at 78
    // and the body at 76, which leaves a dark edge of two units.
    RoundedRect(cr, gap, gap + 1, w, h, radius);
    SetColor(cr, Hex(0x000000, 0.55));
    cairo_fill(cr);
    RoundedRect(cr, gap, gap, w, h - 1, radius);
    FillVertical(cr, gap, gap + h, top, bottom);
    if (raised)
    {
        RoundedRect(cr, gap + 0.5, gap + 0.5, w - 1, h - 2, radius - 0.5);
        cairo_set_line_width(cr, 1);
        cairo_pattern_t* rim = cairo_pattern_create_linear(0, gap, 0, gap + h);
        cairo_pattern_add_color_stop_rgba(rim, 0, 1, 1, 1, 0.22);
        cairo_pattern_add_color_stop_rgba(rim, 0.5, 1, 1, 1, 0.04);
        cairo_pattern_add_color_stop_rgba(rim, 1, 0, 0, 0, 0.25);
        cairo_set_source(cr, rim);
        cairo_stroke(cr);
        // The context keeps its own reference to the pattern, so this one can be released here.
        cairo_pattern_destroy(rim);
    }
}

void DrawToggleLamp(const Picture& picture, bool lit, double gap)
{
    cairo_t* cr = picture.Cr();
    const double w = picture.Width() * 0.36;
    const double x = (picture.Width() - w) / 2;
    const double y = gap + 7;
    if (lit)
    {
        RoundedRect(cr, x - 3, y - 3, w + 6, 11, 5.5);
        SetColor(cr, Hex(0xFFA726, 0.30));
        cairo_fill(cr);
    }
    RoundedRect(cr, x, y, w, 5, 2.5);
    SetColor(cr, lit ? Hex(0xFFC061) : Hex(0x4A4F57));
    cairo_fill(cr);
}

void DrawSymbolAndCaption(const Picture& picture, const KeyFace& face, const Rgba& color, double dy,
                          double gap)
{
    cairo_t* cr = picture.Cr();
    const double cx = picture.Width() / 2.0;
    // Room for the symbol between the body's sides: 120 - 6 - 12 = 102 on a keypad key with gap 3.
    const double usable = picture.Width() - 2 * gap - 12;
    double cy = picture.Height() / 2.0 + dy;
    if (!face.caption.empty())
    {
        cy -= 7;
        const double width = TextWidth(cr, face.caption, FontStyle::Regular, kCaptionSize);
        DrawText(cr, face.caption, FontStyle::Regular, kCaptionSize, cx - width / 2,
                 picture.Height() - gap - 9 + dy, Rgba{color.r, color.g, color.b, 0.70});
    }
    DrawLabel(cr, face.symbol, face.symbolSize, cx, cy, usable, color);
}

} // namespace

void DrawKeyFace(Picture& picture, const KeyFace& face, KeyState state, double gap)
{
    FillBase(picture);
    const KeyTheme& theme = face.theme;
    Rgba text = theme.text;
    switch (state)
    {
    case KeyState::Normal:
    case KeyState::Unlit:
        DrawBody(picture, theme.top, theme.bottom, gap, true);
        break;
    case KeyState::Pressed:
        // The gradient's ends trade places and are lightened, and the rim is left out, so the key
        // looks pushed in.
        DrawBody(picture, Mix(theme.bottom, Hex(0xFFFFFF), 0.22), Mix(theme.top, Hex(0xFFFFFF), 0.22), gap,
                 false);
        break;
    case KeyState::Lit:
        DrawBody(picture, Mix(theme.top, kAccent, 0.18), Mix(theme.bottom, kAccent, 0.12), gap, true);
        text = Hex(0xFFC061);
        break;
    }
    if (state == KeyState::Lit || state == KeyState::Unlit)
    {
        DrawToggleLamp(picture, state == KeyState::Lit, gap);
    }
    // A pressed symbol sinks by one unit; toggles shift by 3 in both states, so the symbol clears
    // the lamp and does not jump when switched.
    const double dy = state == KeyState::Pressed ? 1.0 : (state == KeyState::Normal ? 0.0 : 3.0);
    DrawSymbolAndCaption(picture, face, text, dy, gap);
}

void DrawDisabledFace(Picture& picture, double gap)
{
    FillBase(picture);
    DrawBody(picture, Hex(0x2A2D32), Hex(0x24272B), gap, false);
    cairo_t* cr = picture.Cr();
    const double w = picture.Width() - 2 * gap;
    const double h = picture.Height() - 2 * gap;
    RoundedRect(cr, gap, gap, w, h - 1, CornerRadius(picture));
    cairo_clip(cr);
    cairo_set_line_width(cr, 1);
    SetColor(cr, Hex(0xFFFFFF, 0.035));
    // Starts at -h because each line moves right by h on its way up; starting at 0 would leave the
    // upper left corner without hatching.
    for (double x = -h; x < w + h; x += 8)
    {
        cairo_move_to(cr, gap + x, gap + h);
        cairo_line_to(cr, gap + x + h, gap);
    }
    cairo_stroke(cr);
    cairo_reset_clip(cr);
}

} // namespace resgen
