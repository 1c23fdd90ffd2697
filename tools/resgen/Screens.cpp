/*
 * Draws the calculator's larger screen parts: display overlay, header, menu buttons, switch
 * segments, list rows, equation list, sliding menu, help button and about picture. GenerateScreens
 * calls one function per part, with a flag where a part has two looks, and each function creates
 * its own Picture, paints it back to front and passes it to Output. The small icon and text
 * helpers work on a given context and save nothing. Coordinates are absolute pixels for fixed
 * picture sizes, so a changed size means going through the numbers of that function.
 */
#include "Screens.h"

#include "Drawing.h"
#include "KeyFace.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace resgen
{

namespace
{

// Gradient shared by the header and the sliding menu's bar, so the two look alike.
const Rgba kBarTop = Hex(0x2B3038);
const Rgba kBarBottom = Hex(0x1B1F24);
const Rgba kWhite = Hex(0xFFFFFF);
const Rgba kDark = Hex(0x15171A);

// Display overlay (480x112): a thin bezel and an LCD tint over the three text regions
// (status 2..24, expression 26..68, result 70..110), which stay clear and readable.
void DrawDisplayOverlay(Output& out)
{
    Picture p(480, 112);
    cairo_t* cr = p.Cr();
    cairo_rectangle(cr, 0, 0, 480, 112);
    // The tint is mostly transparent, so what lies beneath the overlay shows through in the
    // finished PNG.
    SetColor(cr, Hex(0xA9C49A, 0.22));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, 480, 56);
    FillVertical(cr, 0, 56, Hex(0xFFFFFF, 0.10), Hex(0xFFFFFF, 0.0));
    cairo_rectangle(cr, 0, 2, 480, 5);
    FillVertical(cr, 2, 7, Hex(0x000000, 0.18), Hex(0x000000, 0.0));
    cairo_set_line_width(cr, 1);
    SetColor(cr, Hex(0x000000, 0.14));
    // The lines run in the two-pixel gaps between the text regions. A one-pixel line centred on
    // 25.5 fills exactly row 25, between 24 and 26; on a whole number it would blur over two rows.
    for (double y : {25.5, 69.5})
    {
        cairo_move_to(cr, 8, y);
        cairo_line_to(cr, 472, y);
    }
    cairo_stroke(cr);
    // The bezel: a 2-pixel frame with rounded inner corners.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // Under the even-odd rule, the area between the two outlines is enclosed once and filled,
    // while the inside is enclosed twice and stays open. Both shapes must therefore be in the same
    // path when it is filled.
    cairo_rectangle(cr, 0, 0, 480, 112);
    RoundedRect(cr, 2, 2, 476, 108, 5);
    SetColor(cr, Hex(0x1B1E22));
    cairo_fill(cr);
    // The fill rule is context state, so it goes back to cairo's default for anything drawn later.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    out.Png(p, "480x800/CalculatorLED/CalculatorLED_Background.png");
}

// Three bars, 24 wide and 3 high, spaced 7 apart; x is their left edge and cy the middle of the
// centre bar. With cy = 21.5 the bars start at 13, 20 and 27, on whole pixels.
void DrawMenuIcon(cairo_t* cr, double x, double cy, const Rgba& color)
{
    SetColor(cr, color);
    for (int i = -1; i <= 1; ++i)
    {
        RoundedRect(cr, x, cy + i * 7 - 1.5, 24, 3, 1.5);
        cairo_fill(cr);
    }
}

// Header bar (480x43): the title label is drawn over it on the left; the rightmost 140 pixels are the menu
// button.
void DrawHeader(Output& out, bool focused)
{
    Picture p(480, 43);
    cairo_t* cr = p.Cr();
    cairo_rectangle(cr, 0, 0, 480, 43);
    FillVertical(cr, 0, 43, kBarTop, kBarBottom);
    const double menuX = 480 - 140;
    if (focused)
    {
        // The highlight fills the whole button area but stops at 41, where the accent line begins.
        cairo_rectangle(cr, menuX, 0, 140, 41);
        FillVertical(cr, 0, 41, Hex(0xFFB74D), Hex(0xF57C00));
    }
    else
    {
        RoundedRect(cr, 376.5, 6.5, 97, 29, 8);
        SetColor(cr, Hex(0xFFFFFF, 0.07));
        // Keeps the path, so the stroke below outlines the same shape that was just filled.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1);
        SetColor(cr, Hex(0xFFFFFF, 0.14));
        cairo_stroke(cr);
    }
    // Dark ink on the orange highlight, light ink on the dark bar, so the caption stays legible in
    // both states.
    const Rgba ink = focused ? Hex(0x1B1F24) : Hex(0xE8EAED);
    DrawMenuIcon(cr, 385, 21.5, ink);
    DrawText(cr, "Menu", FontStyle::Bold, 16, 416, 27, ink);
    cairo_rectangle(cr, 0, 41, 480, 2);
    SetColor(cr, kAccent);
    cairo_fill(cr);
    out.Png(p, focused ? "480x800/HeaderImage/Header_Focussed.png" : "480x800/HeaderImage/Header_Normal.png");
}

// Menu popup buttons (121x121, also stretched for Cancel); their captions are white.
void DrawMenuButton(Output& out, bool pressed)
{
    Picture p(121, 121);
    cairo_t* cr = p.Cr();
    // The shadow reaches down to 119 and the face drawn over it only to 117, so a soft edge of two
    // pixels remains below.
    RoundedRect(cr, 3, 4, 115, 115, 14);
    SetColor(cr, Hex(0x000000, 0.45));
    cairo_fill(cr);
    RoundedRect(cr, 3, 3, 115, 114, 14);
    if (pressed)
        FillVertical(cr, 3, 117, Hex(0xFFB74D), Hex(0xF57C00));
    else
        FillVertical(cr, 3, 117, Hex(0x4F5A68), Hex(0x343C47));
    // Inset by half a pixel, so the one-pixel outline lies inside the face and stays sharp.
    RoundedRect(cr, 3.5, 3.5, 114, 113, 13.5);
    cairo_set_line_width(cr, 1);
    SetColor(cr, Hex(0xFFFFFF, pressed ? 0.30 : 0.16));
    cairo_stroke(cr);
    out.Png(p, pressed ? "480x800/MenuImages/Button3.png" : "480x800/MenuImages/Button2.png");
}

// Segments of the settings switch (117x80); captions are black when off and white when on.
void DrawSwitchSegment(Output& out, const std::string& part, bool pressed)
{
    Picture p(117, 80);
    cairo_t* cr = p.Cr();
    // Any part other than Left or Right counts as a middle piece. The text also goes into the file
    // name as it is.
    const bool left = part == "Left";
    const bool right = part == "Right";
    // Only the outer ends of the switch are rounded: Left and Right each set two of the four
    // corner flags, and Middle sets none, so the three segments join with straight edges.
    RoundedRect(cr, 0.5, 0.5, 116, 79, 12, left, right, right, left);
    if (pressed)
        FillVertical(cr, 0, 80, Hex(0x4A94E0), Hex(0x2363AA));
    else
        FillVertical(cr, 0, 80, Hex(0xF7F9FA), Hex(0xDCE2E7));
    RoundedRect(cr, 0.5, 0.5, 116, 79, 12, left, right, right, left);
    cairo_set_line_width(cr, 1);
    SetColor(cr, pressed ? Hex(0x1B4E88) : Hex(0x8795A1));
    cairo_stroke(cr);
    if (!pressed)
    {
        // The highlight keeps clear of rounded corners: it starts at 12, the corner radius, on the
        // left piece and ends at 117 - 12 = 105 on the right one. Elsewhere it runs to within a
        // pixel of the edge.
        cairo_move_to(cr, left ? 12 : 1, 1.5);
        cairo_line_to(cr, right ? 105 : 116, 1.5);
        SetColor(cr, Hex(0xFFFFFF, 0.9));
        cairo_stroke(cr);
    }
    out.Png(p, "480x800/iSwitch/Switch_" + part + (pressed ? "_Pressed.png" : "_Normal.png"));
}

// Menu list rows (430x90) under black item text.
void DrawListItem(Output& out, bool focused)
{
    Picture p(430, 90);
    cairo_t* cr = p.Cr();
    cairo_rectangle(cr, 0, 0, 430, 90);
    if (focused)
        FillVertical(cr, 0, 90, Hex(0xFFD08A), Hex(0xFFB74D));
    else
        FillVertical(cr, 0, 90, Hex(0xF6F7F9), Hex(0xE4E8EC));
    // The separator belongs to the row's own picture, so rows stacked in a list are divided
    // without further drawing.
    cairo_rectangle(cr, 0, 88, 430, 2);
    SetColor(cr, focused ? Hex(0xE08E0B) : Hex(0xC3CAD1));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, 430, 1);
    SetColor(cr, Hex(0xFFFFFF, 0.8));
    cairo_fill(cr);
    out.Png(p, focused ? "Bitmap/ItemImage_Focused.png" : "Bitmap/ItemImage_Normal.png");
}

// A faint graph-paper grid over a dark backdrop.
void DrawGraphPaper(cairo_t* cr, double width, double height, double alpha)
{
    cairo_rectangle(cr, 0, 0, width, height);
    FillVertical(cr, 0, height, Hex(0x1E232A), Hex(0x111418));
    cairo_set_line_width(cr, 1);
    // One loop serves both directions and runs up to the longer side; the two checks below drop
    // lines beyond the shorter one. For 480x800 it makes 34 passes, and the vertical lines end at
    // 456.5.
    for (int i = 0; i * 24 < std::max(width, height); ++i)
    {
        // Each fourth line, 96 pixels apart, is twice as strong, starting with the one at the
        // edge.
        const double a = i % 4 == 0 ? alpha * 2 : alpha;
        SetColor(cr, Hex(0xFFFFFF, a));
        const double at = i * 24 + 0.5;
        if (at < width)
        {
            cairo_move_to(cr, at, 0);
            cairo_line_to(cr, at, height);
        }
        if (at < height)
        {
            cairo_move_to(cr, 0, at);
            cairo_line_to(cr, width, at);
        }
        // Strokes on each pass because the opacity changes from line to line; a single stroke
        // after the loop would give all lines the last colour.
        cairo_stroke(cr);
    }
}

void DrawBackArrow(cairo_t* cr, double cx, double cy, const Rgba& color)
{
    SetColor(cr, color);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Shaft and head are two subpaths of one stroke. The shaft ends one unit short of the tip at
    // cx - 15, where the round caps and joins merge them.
    cairo_move_to(cr, cx + 16, cy);
    cairo_line_to(cr, cx - 14, cy);
    cairo_move_to(cr, cx - 2, cy - 12);
    cairo_line_to(cr, cx - 15, cy);
    cairo_line_to(cr, cx - 2, cy + 12);
    cairo_stroke(cr);
}

void DrawPolarIcon(cairo_t* cr, double cx, double cy, const Rgba& color)
{
    SetColor(cr, Rgba{color.r, color.g, color.b, 0.35});
    cairo_set_line_width(cr, 1.5);
    for (double r : {11.0, 22.0})
    {
        cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
        // Each circle is stroked on its own, since cairo_arc would otherwise add a straight line
        // from the end of the first circle to the start of the second.
        cairo_stroke(cr);
    }
    // Four full diameters at steps of 45 degrees give eight rays, which reach 4 units past the
    // outer circle.
    for (int k = 0; k < 4; ++k)
    {
        const double a = k * std::numbers::pi / 4;
        cairo_move_to(cr, cx - 26 * std::cos(a), cy - 26 * std::sin(a));
        cairo_line_to(cr, cx + 26 * std::cos(a), cy + 26 * std::sin(a));
    }
    cairo_stroke(cr);
    // A four-petal rose, r = 22 cos 2θ.
    SetColor(cr, kAccent);
    cairo_set_line_width(cr, 2.5);
    for (int i = 0; i <= 360; ++i)
    {
        const double t = i * std::numbers::pi / 180;
        // The radius turns negative for part of the turn, which puts the point on the opposite
        // side and makes four petals from a double angle. At i = 90 it is -22, so the point lands
        // at cy + 22, below the centre.
        const double r = 22 * std::cos(2 * t);
        const double x = cx + r * std::cos(t);
        const double y = cy - r * std::sin(t);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    // Joins the last point to the first, so the curve has no line caps where it meets itself.
    cairo_close_path(cr);
    cairo_stroke(cr);
}

void DrawCartesianIcon(cairo_t* cr, double cx, double cy, const Rgba& color)
{
    SetColor(cr, Rgba{color.r, color.g, color.b, 0.45});
    cairo_set_line_width(cr, 1.5);
    // The half units keep the thin axes close to the pixel grid; the curve below is centred on cx
    // and cy.
    cairo_move_to(cr, cx - 32, cy + 0.5);
    cairo_line_to(cr, cx + 32, cy + 0.5);
    cairo_move_to(cr, cx + 0.5, cy - 25);
    cairo_line_to(cr, cx + 0.5, cy + 25);
    cairo_stroke(cr);
    SetColor(cr, kAccent);
    cairo_set_line_width(cr, 2.5);
    for (int i = 0; i <= 64; ++i)
    {
        const double x = cx - 32 + i;
        // A full wave takes 42 units, so the 64 units of width show about one and a half. Counting
        // from i = 32 makes the curve cross the axis at the centre.
        const double y = cy - 17 * std::sin((i - 32) * std::numbers::pi / 21);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
}

// Selects icon, caption and file name in DrawEquationListButton. A new value needs a case there,
// or its caption and name stay empty, and an entry in the loop of DrawEquationList, or it is not
// drawn at all.
enum class ListButton
{
    Back,
    Polar,
    Cartesian
};

// Bottom buttons of the equation list (160x100): an icon over a caption.
void DrawEquationListButton(Output& out, ListButton kind, bool pressed)
{
    Picture p(160, 100);
    cairo_t* cr = p.Cr();
    const KeyTheme theme{Hex(0x3B4A63), Hex(0x2E3A4F), kWhite};
    // With no symbol and no caption, DrawKeyFace supplies just the key body and its pressed look;
    // icon and caption are then drawn on top here.
    const KeyFace blank{theme, {}, "", 10};
    DrawKeyFace(p, blank, pressed ? KeyState::Pressed : KeyState::Normal, 4);
    // The same one-unit shift that DrawKeyFace gives the symbol of a pressed key, applied here to
    // icon and caption.
    const double dy = pressed ? 1 : 0;
    std::string caption;
    std::string name;
    switch (kind)
    {
    case ListButton::Back:
        DrawBackArrow(cr, 80, 40 + dy, kWhite);
        caption = "Back";
        name = "btn_Back_";
        break;
    case ListButton::Polar:
        DrawPolarIcon(cr, 80, 38 + dy, kWhite);
        caption = "Polar";
        name = "btn_Polar_";
        break;
    case ListButton::Cartesian:
        DrawCartesianIcon(cr, 80, 38 + dy, kWhite);
        caption = "Cartesian";
        name = "btn_Cartesian_";
        break;
    }
    // Must measure with the same style and size as the drawing call below, or the caption is no
    // longer centred on 80.
    const double width = TextWidth(cr, caption, FontStyle::Bold, 20);
    DrawText(cr, caption, FontStyle::Bold, 20, 80 - width / 2, 86 + dy, kWhite);
    out.Png(p, "480x800/Form_GraphEquationList/" + name + (pressed ? "Pressed.png" : "Normal.png"));
}

void DrawEquationList(Output& out)
{
    Picture p(480, 800);
    DrawGraphPaper(p.Cr(), 480, 800, 0.035);
    // A plain dark strip covers the grid along the bottom. Its 110 pixels hold the 100-pixel
    // buttons with 10 to spare, and three buttons of 160 fill the width of 480.
    cairo_rectangle(p.Cr(), 0, 690, 480, 110);
    SetColor(p.Cr(), kDark);
    cairo_fill(p.Cr());
    out.Png(p, "480x800/Form_GraphEquationList/Background.png");
    for (ListButton kind : {ListButton::Back, ListButton::Polar, ListButton::Cartesian})
    {
        DrawEquationListButton(out, kind, false);
        DrawEquationListButton(out, kind, true);
    }
}

// The sliding menu's bar: a handle with a caption and a chevron.
void DrawMenuBar(cairo_t* cr, bool open)
{
    cairo_rectangle(cr, 0, 0, 480, 38);
    FillVertical(cr, 0, 38, kBarTop, kBarBottom);
    cairo_rectangle(cr, 0, 36, 480, 2);
    SetColor(cr, kAccent);
    cairo_fill(cr);
    DrawMenuIcon(cr, 178, 18, Hex(0xE8EAED));
    // The small triangle points up while the menu is open and down while it is closed.
    DrawText(cr, open ? "Menu \u25B4" : "Menu \u25BE", FontStyle::Bold, 18, 212, 25, Hex(0xE8EAED));
}

void DrawSlidingMenu(Output& out)
{
    Picture closed(480, 38);
    DrawMenuBar(closed.Cr(), false);
    out.Png(closed, "Images/iMenu.png");

    // The open picture is the same 38-pixel bar with a 400-pixel shade below it, which is black at
    // 0.55 opacity and so lets the content behind show dimly.
    Picture full(480, 438);
    cairo_rectangle(full.Cr(), 0, 38, 480, 400);
    SetColor(full.Cr(), Hex(0x000000, 0.55));
    cairo_fill(full.Cr());
    DrawMenuBar(full.Cr(), true);
    out.Png(full, "Images/iMenu_Full.png");

    Picture panel(480, 300);
    cairo_t* cr = panel.Cr();
    // Starts 20 pixels above the picture, so the upper corners with their radius of 16 are cut
    // off. The panel gets a straight top edge and rounded corners only at the bottom, at y = 300.
    RoundedRect(cr, 0, -20, 480, 320, 16);
    FillVertical(cr, 0, 300, Hex(0x2B3038), Hex(0x1F2329));
    cairo_rectangle(cr, 200, 284, 80, 4);
    SetColor(cr, Hex(0xFFFFFF, 0.35));
    cairo_fill(cr);
    out.Png(panel, "Images/MovingPanel.png");
}

// The help screen's close button (64x56).
void DrawHelpClose(Output& out)
{
    Picture p(64, 56);
    cairo_t* cr = p.Cr();
    RoundedRect(cr, 8, 6, 48, 44, 10);
    FillVertical(cr, 6, 50, Hex(0x4F5A68), Hex(0x2E3540));
    RoundedRect(cr, 8.5, 6.5, 47, 43, 9.5);
    cairo_set_line_width(cr, 1);
    SetColor(cr, Hex(0xFFFFFF, 0.25));
    cairo_stroke(cr);
    SetColor(cr, kWhite);
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The cross spans 23..41 by 19..37, so its centre (32, 28) is also the middle of the 64x56
    // picture.
    cairo_move_to(cr, 23, 19);
    cairo_line_to(cr, 41, 37);
    cairo_move_to(cr, 41, 19);
    cairo_line_to(cr, 23, 37);
    cairo_stroke(cr);
    out.Png(p, "480x800/Help/Button_FormHelp_Close.png");
}

// Centres one line of text on x = 240, half of 480, so it suits only pictures of that width. The
// text is measured with the style and size it is drawn in.
void DrawCentred(cairo_t* cr, const std::string& text, FontStyle style, double size, double y,
                 const Rgba& color)
{
    DrawText(cr, text, style, size, 240 - TextWidth(cr, text, style, size) / 2, y, color);
}

// The about picture (480x800); the Close button covers 144..334 x 720..800.
void DrawAbout(Output& out)
{
    Picture p(480, 800);
    cairo_t* cr = p.Cr();
    cairo_rectangle(cr, 0, 0, 480, 800);
    FillVertical(cr, 0, 800, Hex(0x1F2A38), Hex(0x0C0F13));
    // A small graph: grid, axes, a sine and a parabola.
    cairo_save(cr);
    // The clip keeps the graph inside its frame. It is needed for the parabola, which reaches y =
    // 50 at both ends while the frame starts at 60.
    cairo_rectangle(cr, 40, 60, 400, 190);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1);
    SetColor(cr, Hex(0xFFFFFF, 0.06));
    // Both grid loops hit the axes drawn below: 40.5 + 8 * 25 = 240.5 and 60.5 + 4 * 25 = 160.5.
    // Changing the step or a start value would move the grid off them.
    for (double x = 40.5; x < 440; x += 25)
    {
        cairo_move_to(cr, x, 60);
        cairo_line_to(cr, x, 250);
    }
    for (double y = 60.5; y < 250; y += 25)
    {
        cairo_move_to(cr, 40, y);
        cairo_line_to(cr, 440, y);
    }
    cairo_stroke(cr);
    SetColor(cr, Hex(0xFFFFFF, 0.30));
    cairo_move_to(cr, 40, 160.5);
    cairo_line_to(cr, 440, 160.5);
    cairo_move_to(cr, 240.5, 60);
    cairo_line_to(cr, 240.5, 250);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3);
    SetColor(cr, kAccent);
    for (int i = 0; i <= 400; ++i)
    {
        // Two full waves over 400 pixels, crossing the axis at i = 200, where x is 240; the curve
        // swings between 105 and 215.
        const double y = 160 - 55 * std::sin((i - 200) * std::numbers::pi / 100);
        if (i == 0)
            cairo_move_to(cr, 40 + i, y);
        else
            cairo_line_to(cr, 40 + i, y);
    }
    cairo_stroke(cr);
    SetColor(cr, Hex(0x4FC3F7));
    for (int i = 0; i <= 400; ++i)
    {
        const double u = (i - 200) / 100.0;
        // u runs from -2 to 2, so the peak lies at y = 230 in value but at the bottom of the
        // frame: the curve opens upwards on screen, with 185 at u = 1.
        const double y = 230 - 45 * u * u;
        if (i == 0)
            cairo_move_to(cr, 40 + i, y);
        else
            cairo_line_to(cr, 40 + i, y);
    }
    cairo_stroke(cr);
    // Lifts the clip; without this the lines of text below, from y = 370 on, would not appear.
    cairo_restore(cr);

    DrawCentred(cr, "Tallix", FontStyle::Bold, 88, 370, kWhite);
    DrawCentred(cr, "Graph Edition", FontStyle::Italic, 34, 425, kAccent);
    // The version is plain text within the picture, so a new version means editing this line and
    // generating the file again.
    DrawCentred(cr, "Version 1.1.0", FontStyle::Regular, 24, 470, Hex(0xCFD8DC));
    cairo_rectangle(cr, 140, 500, 200, 1);
    SetColor(cr, Hex(0xFFFFFF, 0.2));
    cairo_fill(cr);
    const Rgba soft = Hex(0xB0BEC5);
    DrawCentred(cr, "Scientific and graphing calculator", FontStyle::Regular, 20, 545, soft);
    DrawCentred(cr, "Chain calculation \u00B7 memory \u00B7 history", FontStyle::Regular, 18, 585, soft);
    DrawCentred(cr, "Up to six equations, Cartesian and polar", FontStyle::Regular, 18, 615, soft);
    DrawCentred(cr, "graphs, tracing and point tables", FontStyle::Regular, 18, 640, soft);
    // JPEG stores no alpha, which costs nothing here because the opaque gradient covers the whole
    // picture first.
    out.Jpeg(p, "480x800/About.jpg", 92);
}

} // namespace

// The calls do not depend on each other, as each part has its own Picture and file names. Their
// order only decides which failure Output meets first and keeps; the parts after it are still
// drawn but no longer written.
void GenerateScreens(Output& out)
{
    DrawDisplayOverlay(out);
    DrawHeader(out, false);
    DrawHeader(out, true);
    DrawMenuButton(out, false);
    DrawMenuButton(out, true);
    for (const char* part : {"Left", "Middle", "Right"})
    {
        DrawSwitchSegment(out, part, false);
        DrawSwitchSegment(out, part, true);
    }
    DrawListItem(out, false);
    DrawListItem(out, true);
    DrawEquationList(out);
    DrawSlidingMenu(out);
    DrawHelpClose(out);
    DrawAbout(out);
}

} // namespace resgen
