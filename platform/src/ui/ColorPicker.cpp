/*
 * Draws one row per colour component, each with a caption, a track and two arrows, and turns
 * touches on them into a colour. The bar values and the colour are both stored, because a grey or
 * black colour cannot tell which hue the user had chosen. SetColor derives the bar values from a
 * colour and reports nothing. A touch goes the other way: OnTouchEvent picks the bar, SetBarValue
 * stores the value, FromHsv rebuilds the colour, and the listeners hear of it if the colour really
 * changed.
 */
#include "Screen.h"
#include "TextBox.h"

#include <algorithm>
#include <cmath>

namespace Osp
{
namespace Ui
{
namespace Controls
{

namespace
{

// The division drops any remainder, so a few pixels below the last row may belong to no bar; BarAt
// relies on this row height too.
constexpr int BAR_ROW_HEIGHT = COLOR_PICKER_HEIGHT / ColorPicker::BAR_COUNT;
constexpr int CAPTION_HEIGHT = 28;
constexpr int TRACK_HEIGHT = 44;
constexpr int ARROW_WIDTH = 52;
constexpr int ARROW_GAP = 8;
constexpr int CAPTION_SIZE = 22;

const Color PICKER_COLOR(34, 36, 42);
const Color ARROW_COLOR(58, 64, 76);
const Color TEXT_COLOR(255, 255, 255);
const Color THUMB_COLOR(255, 255, 255);
const Color THUMB_SHADOW(0, 0, 0);

const char* const BAR_NAMES[ColorPicker::BAR_COUNT] = {"Hue", "Saturation", "Brightness", "Transparency"};

// The largest value a bar can hold. Hue stops one step short of the full circle, because the step
// after the last is step 0 again.
int BarMaximum(ColorPicker::Bar bar)
{
    return bar == ColorPicker::BAR_HUE ? ColorPicker::HUE_STEPS - 1 : 255;
}

// Takes numerator/255 of value, rounded to nearest: Scaled(200, 128) is 25600 / 255 = 100.4, so
// 100.
int Scaled(int value, int numerator)
{
    return static_cast<int>(std::lround(value * numerator / 255.0));
}

// The colour of hue steps (6 x 255 around the circle), saturation and brightness in 0 .. 255.
Color FromHsv(int hue, int saturation, int brightness, int alpha)
{
    // The largest channel equals the brightness and the smallest lies below it by the saturation's
    // share; the third moves between the two. Hue 300 at full saturation and brightness is sextant
    // 1, 45 steps in, so red has fallen to 210 and the result is (210, 255, 0).
    int high = brightness;
    int low = brightness - Scaled(brightness, saturation);
    int range = high - low;
    int sextant = hue / 255;
    int rise = low + Scaled(range, hue % 255);
    int fall = high - Scaled(range, hue % 255);
    int r = 0, g = 0, b = 0;
    switch (sextant)
    {
    case 0:
        r = high, g = rise, b = low;
        break;
    case 1:
        r = fall, g = high, b = low;
        break;
    case 2:
        r = low, g = high, b = rise;
        break;
    case 3:
        r = low, g = fall, b = high;
        break;
    case 4:
        r = rise, g = low, b = high;
        break;
    default:
        r = high, g = low, b = fall;
        break;
    }
    return Color(static_cast<byte>(r), static_cast<byte>(g), static_cast<byte>(b), static_cast<byte>(alpha));
}

// The hue step of a colour with distinct channels.
int HueOf(int r, int g, int b)
{
    // Inverse of the sextants in FromHsv. The channels must not all be equal, or range is 0 and
    // step divides by it; SetColor checks this before calling.
    int high = std::max({r, g, b});
    int low = std::min({r, g, b});
    double range = high - low;
    auto step = [range](int from) { return static_cast<int>(std::lround(255.0 * from / range)); };
    int hue = 0;
    // The order of the tests matters, since two channels can share the maximum. Each later branch
    // relies on the earlier ones having failed: the third needs only g == high, because b == low
    // was already ruled out. (210, 255, 0) takes the second branch and gives 255 + 45 = 300.
    if (r == high && b == low)
        hue = step(g - low);
    else if (g == high && b == low)
        hue = 255 + step(high - r);
    else if (g == high)
        hue = 2 * 255 + step(b - low);
    else if (b == high && r == low)
        hue = 3 * 255 + step(high - g);
    else if (b == high)
        hue = 4 * 255 + step(r - low);
    else
        hue = 5 * 255 + step(high - b);
    return hue % ColorPicker::HUE_STEPS;
}

void DrawCaption(Canvas& canvas, const char* text, const Rectangle& box)
{
    TextBox caption(Base::String(text), Graphics::FONT_STYLE_PLAIN, CAPTION_SIZE);
    caption.Draw(canvas, box, ALIGNMENT_LEFT, ALIGNMENT_MIDDLE, TEXT_COLOR);
}

void DrawArrow(Canvas& canvas, const Rectangle& box, bool left)
{
    canvas.FillRoundRectangle(ARROW_COLOR, box, Dimension(10, 10));
    Base::Collection::ArrayList points;
    points.Construct();
    int cx = box.x + box.width / 2;
    int cy = box.y + box.height / 2;
    // The tip lies 9 pixels to one side of the centre and the base 9 pixels to the other, so the
    // sign of dx alone turns the arrow.
    int dx = left ? -9 : 9;
    Point tip(cx + dx, cy), top(cx - dx, cy - 12), bottom(cx - dx, cy + 12);
    points.Add(tip);
    points.Add(top);
    points.Add(bottom);
    canvas.FillPolygon(TEXT_COLOR, points);
    // The points are locals, so the list must let go of them without deleting them.
    points.RemoveAll(false);
}

void DrawChecks(Canvas& canvas, const Rectangle& track)
{
    constexpr int cell = 11;
    for (int y = track.y; y < track.y + track.height; y += cell)
        for (int x = track.x; x < track.x + track.width; x += cell)
        {
            // Counting cells from the track's corner keeps the pattern fixed to the track wherever
            // it lies. Cells at the right and bottom edges are cut to the track's size.
            bool dark = ((x - track.x) / cell + (y - track.y) / cell) % 2 == 1;
            canvas.FillRectangle(dark ? Color(150, 150, 150) : Color(230, 230, 230),
                                 Rectangle(x, y, std::min(cell, track.x + track.width - x),
                                           std::min(cell, track.y + track.height - y)));
        }
}

} // namespace

ColorPicker::~ColorPicker() = default;

// The caller chooses only the position; the size is fixed. A second call fails with
// E_INVALID_STATE.
result ColorPicker::Construct(const Point& point)
{
    if (IsConstructed())
        return E_INVALID_STATE;
    return ConstructControl(Rectangle(point.x, point.y, COLOR_PICKER_WIDTH, COLOR_PICKER_HEIGHT));
}

// Listeners are not told, so a listener may call this without setting off another event. Example:
// (200, 100, 50) gives brightness 200, saturation 255 * 150 / 200 = 191 and hue 255 * 50 / 150 =
// 85.
void ColorPicker::SetColor(const Color& color)
{
    color_ = color;
    int r = color.GetRed(), g = color.GetGreen(), b = color.GetBlue();
    int high = std::max({r, g, b});
    int low = std::min({r, g, b});
    values_[BAR_BRIGHTNESS] = high;
    // Black has no saturation of its own; taking 0 also avoids dividing by zero.
    values_[BAR_SATURATION] = high == 0 ? 0 : static_cast<int>(std::lround(255.0 * (high - low) / high));
    // Grey has no hue, so the hue bar stays where it was.
    if (high != low)
        values_[BAR_HUE] = HueOf(r, g, b);
    values_[BAR_TRANSPARENCY] = color.GetAlpha();
    RequestRedraw();
}

// Keeps a plain pointer, so the listener must be removed before it is destroyed. Adding the same
// one twice has no effect.
void ColorPicker::AddColorChangeEventListener(const IColorChangeEventListener& listener)
{
    auto* pointer = const_cast<IColorChangeEventListener*>(&listener);
    if (std::find(listeners_.begin(), listeners_.end(), pointer) == listeners_.end())
        listeners_.push_back(pointer);
}

void ColorPicker::RemoveColorChangeEventListener(const IColorChangeEventListener& listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

// The same margin of ARROW_WIDTH + ARROW_GAP = 60 pixels is left on both sides, so the track is
// 120 pixels narrower than the control.
Rectangle ColorPicker::GetBarTrack(Bar bar) const
{
    int top = bar * BAR_ROW_HEIGHT + CAPTION_HEIGHT;
    int left = ARROW_WIDTH + ARROW_GAP;
    return Rectangle(left, top, GetWidth() - 2 * left, TRACK_HEIGHT);
}

// The whole row counts, caption included. Returns -1 above the first row or below the last, which
// keeps the result usable as an index into values_.
int ColorPicker::BarAt(const Point& point) const
{
    if (point.y < 0 || point.y >= BAR_COUNT * BAR_ROW_HEIGHT)
        return -1;
    return point.y / BAR_ROW_HEIGHT;
}

// Clamps the value first, so an arrow pressed at the end of a bar changes nothing and causes no
// repaint.
void ColorPicker::SetBarValue(Bar bar, int value)
{
    value = std::clamp(value, 0, BarMaximum(bar));
    if (values_[bar] == value)
        return;
    values_[bar] = value;
    Color changed = FromHsv(values_[BAR_HUE], values_[BAR_SATURATION], values_[BAR_BRIGHTNESS],
                            values_[BAR_TRANSPARENCY]);
    RequestRedraw();
    // A bar can move without changing the colour, as hue does at saturation 0. The thumb still
    // needs the repaint, but there is nothing to report.
    if (changed == color_)
        return;
    color_ = changed;
    // A listener may delete this picker, so the loop looks it up by serial before each call
    // instead of touching its members.
    unsigned long long serial = UiAccess::Serial(*this);
    // The loop walks a copy because a listener may add or remove listeners. One removed during the
    // loop is still called in this round.
    std::vector<IColorChangeEventListener*> listeners = listeners_;
    for (IColorChangeEventListener* listener : listeners)
    {
        if (!ControlRegistry::Find(serial))
            return;
        listener->OnColorChanged(*this, changed);
    }
}

void ColorPicker::OnTouchEvent(const TouchEventInfo& info)
{
    Point at = info.GetCurrentPosition();
    TouchStatus status = info.GetTouchStatus();
    if (status == TOUCH_RELEASED)
    {
        draggedBar_ = -1;
        return;
    }
    // Which bar is meant is decided at the press alone. Beside the track the value moves by one
    // step; on the track a drag starts and keeps its bar even if the finger strays into another
    // row.
    if (status == TOUCH_PRESSED)
    {
        int bar = BarAt(at);
        if (bar < 0)
            return;
        Rectangle track = GetBarTrack(static_cast<Bar>(bar));
        if (at.x < track.x)
            SetBarValue(static_cast<Bar>(bar), values_[bar] - 1);
        else if (at.x >= track.x + track.width)
            SetBarValue(static_cast<Bar>(bar), values_[bar] + 1);
        else
            draggedBar_ = bar;
    }
    if (draggedBar_ < 0 || (status != TOUCH_PRESSED && status != TOUCH_MOVED))
        return;
    Bar bar = static_cast<Bar>(draggedBar_);
    Rectangle track = GetBarTrack(bar);
    // Dividing by width - 1 lets the first and last pixel reach 0 and the maximum exactly. On a
    // track 101 pixels wide with maximum 255, offset 50 gives 127.5, rounded to 128.
    int offset = std::clamp(at.x - track.x, 0, track.width - 1);
    SetBarValue(bar, static_cast<int>(
                         std::lround(offset * static_cast<double>(BarMaximum(bar)) / (track.width - 1))));
}

void ColorPicker::DrawBar(Canvas& canvas, Bar bar) const
{
    Rectangle track = GetBarTrack(bar);
    int top = bar * BAR_ROW_HEIGHT;
    DrawCaption(canvas, BAR_NAMES[bar], Rectangle(track.x, top, track.width, CAPTION_HEIGHT));
    DrawArrow(canvas, Rectangle(0, track.y, ARROW_WIDTH, track.height), true);
    DrawArrow(canvas, Rectangle(track.x + track.width + ARROW_GAP, track.y, ARROW_WIDTH, track.height),
              false);
    if (bar == BAR_TRANSPARENCY)
        DrawChecks(canvas, track);
    int maximum = BarMaximum(bar);
    for (int i = 0; i < track.width; ++i)
    {
        int value = static_cast<int>(std::lround(i * static_cast<double>(maximum) / (track.width - 1)));
        // Each pixel column shows the colour that this bar's value there would give with the other
        // bars as they are. Alpha stays 255 except on the transparency bar, where the checks must
        // show through.
        int v[BAR_COUNT] = {values_[BAR_HUE], values_[BAR_SATURATION], values_[BAR_BRIGHTNESS], 255};
        // Full saturation and brightness keep the hues distinct here even when the current colour
        // is grey or black.
        if (bar == BAR_HUE)
            v[BAR_SATURATION] = v[BAR_BRIGHTNESS] = 255;
        if (bar == BAR_TRANSPARENCY)
            v[BAR_TRANSPARENCY] = value;
        else
            v[bar] = value;
        canvas.FillRectangle(FromHsv(v[BAR_HUE], v[BAR_SATURATION], v[BAR_BRIGHTNESS], v[BAR_TRANSPARENCY]),
                             Rectangle(track.x + i, track.y, 1, track.height));
    }
    // The inverse of the mapping in OnTouchEvent, so the thumb lands under the finger. Both
    // rectangles have odd widths and are centred on x.
    int x = track.x +
            static_cast<int>(std::lround(values_[bar] * static_cast<double>(track.width - 1) / maximum));
    canvas.FillRectangle(THUMB_SHADOW, Rectangle(x - 4, track.y - 4, 9, track.height + 8));
    canvas.FillRectangle(THUMB_COLOR, Rectangle(x - 2, track.y - 2, 5, track.height + 4));
}

void ColorPicker::DrawLook(Canvas& canvas)
{
    canvas.FillRoundRectangle(PICKER_COLOR, Rectangle(0, 0, GetWidth(), GetHeight()), Dimension(12, 12));
    for (int bar = 0; bar < BAR_COUNT; ++bar)
        DrawBar(canvas, static_cast<Bar>(bar));
}

void ColorPicker::OnDump(DumpEntry& entry) const
{
    DumpEntry color = entry.SetArray("color");
    color.Append(static_cast<int>(color_.GetRed()));
    color.Append(static_cast<int>(color_.GetGreen()));
    color.Append(static_cast<int>(color_.GetBlue()));
    color.Append(static_cast<int>(color_.GetAlpha()));
    DumpEntry bars = entry.SetObject("bars");
    bars.Set("hue", values_[BAR_HUE]);
    bars.Set("saturation", values_[BAR_SATURATION]);
    bars.Set("brightness", values_[BAR_BRIGHTNESS]);
    bars.Set("transparency", values_[BAR_TRANSPARENCY]);
}

} // namespace Controls
} // namespace Ui
} // namespace Osp
