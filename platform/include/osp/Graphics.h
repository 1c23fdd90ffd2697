// Drawing: colours, integer geometry, fonts with real glyph metrics, canvases and bitmaps.
#pragma once

#include <osp/Base.h>

#include <memory>
#include <vector>

namespace Osp
{
namespace Graphics
{

// A point in integer pixels.
class Point final : public Base::Object
{
public:
    Point() = default;
    Point(int x, int y) : x(x), y(y) {}
    bool Equals(const Base::Object& obj) const override;
    int GetHashCode() const override;
    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Point& other) const { return !(*this == other); }
    void SetPosition(int newX, int newY)
    {
        x = newX;
        y = newY;
    }

    int x = 0;
    int y = 0;
};

// A width and a height in integer pixels.
class Dimension : public Base::Object
{
public:
    Dimension() = default;
    Dimension(int width, int height) : width(width), height(height) {}
    bool Equals(const Base::Object& obj) const override;
    int GetHashCode() const override;
    bool operator==(const Dimension& other) const { return width == other.width && height == other.height; }
    bool operator!=(const Dimension& other) const { return !(*this == other); }
    void SetSize(int newWidth, int newHeight)
    {
        width = newWidth;
        height = newHeight;
    }

    int width = 0;
    int height = 0;
};

// An axis-aligned rectangle: top-left corner and size in integer pixels; covers x .. x + width - 1.
class Rectangle : public Base::Object
{
public:
    Rectangle() = default;
    Rectangle(int x, int y, int width, int height) : x(x), y(y), width(width), height(height) {}
    Rectangle(const Point& topLeft, const Dimension& size)
        : x(topLeft.x), y(topLeft.y), width(size.width), height(size.height)
    {
    }
    bool Equals(const Base::Object& obj) const override;
    int GetHashCode() const override;
    bool operator==(const Rectangle& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    bool operator!=(const Rectangle& other) const { return !(*this == other); }

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool Contains(const Point& point) const;
    bool IsIntersected(const Rectangle& other) const;
    // The common part; an empty rectangle (width or height 0) when there is none.
    Rectangle GetIntersection(const Rectangle& other) const;
    Point GetTopLeft() const { return Point(x, y); }
    // The corner just past the rectangle: (x + width, y + height).
    Point GetBottomRight() const;
    void SetBounds(int newX, int newY, int newWidth, int newHeight);
    void SetPosition(int newX, int newY);
    void SetPosition(const Point& point) { SetPosition(point.x, point.y); }
    void SetSize(int newWidth, int newHeight);
    void SetSize(const Dimension& size) { SetSize(size.width, size.height); }

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Names of the predefined colours.
enum ColorId
{
    COLOR_ID_BLACK,
    COLOR_ID_BLUE,
    COLOR_ID_CYAN,
    COLOR_ID_GREEN,
    COLOR_ID_GREY,
    COLOR_ID_MAGENTA,
    COLOR_ID_RED,
    COLOR_ID_VIOLET,
    COLOR_ID_YELLOW,
    COLOR_ID_WHITE,
    COLOR_ID_LIGHT_BLUE,
    COLOR_ID_DARK_GREEN,
    COLOR_ID_ORANGE,
    COLOR_ID_TRANSPARENT
};

// A colour of red, green, blue and alpha bytes (alpha 255 is opaque).
class Color : public Base::Object
{
public:
    constexpr Color() = default;
    constexpr Color(byte red, byte green, byte blue, byte alpha = 255)
        : r_(red), g_(green), b_(blue), a_(alpha)
    {
    }
    // From 0xAARRGGBB.
    explicit Color(unsigned int argb);

    bool Equals(const Base::Object& obj) const override;
    int GetHashCode() const override;
    bool operator==(const Color& other) const
    {
        return r_ == other.r_ && g_ == other.g_ && b_ == other.b_ && a_ == other.a_;
    }
    bool operator!=(const Color& other) const { return !(*this == other); }

    byte GetRed() const { return r_; }
    byte GetGreen() const { return g_; }
    byte GetBlue() const { return b_; }
    byte GetAlpha() const { return a_; }
    void SetRed(byte red) { r_ = red; }
    void SetGreen(byte green) { g_ = green; }
    void SetBlue(byte blue) { b_ = blue; }
    void SetAlpha(byte alpha) { a_ = alpha; }
    void SetColorComponents(byte red, byte green, byte blue, byte alpha = 255);
    // 0xAARRGGBB.
    unsigned int GetRGB32() const;
    void SetRGB32(unsigned int argb);

    static Color GetColor(ColorId id);

    static const Color COLOR_BLACK;
    static const Color COLOR_BLUE;
    static const Color COLOR_CYAN;
    static const Color COLOR_GREEN;
    static const Color COLOR_GREY;
    static const Color COLOR_MAGENTA;
    static const Color COLOR_RED;
    static const Color COLOR_VIOLET;
    static const Color COLOR_YELLOW;
    static const Color COLOR_WHITE;
    static const Color COLOR_LIGHT_BLUE;
    static const Color COLOR_DARK_GREEN;
    static const Color COLOR_ORANGE;
    static const Color COLOR_TRANSPARENT;

private:
    byte r_ = 0;
    byte g_ = 0;
    byte b_ = 0;
    byte a_ = 255;
};

// Font styles; they combine (FONT_STYLE_BOLD | FONT_STYLE_ITALIC).
enum FontStyle
{
    FONT_STYLE_PLAIN = 0x0001,
    FONT_STYLE_BOLD = 0x0002,
    FONT_STYLE_ITALIC = 0x0004
};

// Smallest and largest font size in pixels that Font::Construct accepts.
constexpr int FONT_SIZE_MIN = 1;
constexpr int FONT_SIZE_MAX = 512;

// A face of DejaVu Sans (italic: DejaVu Sans Oblique) at a pixel size, measured with FreeType.
class Font : public Base::Object
{
public:
    Font();
    ~Font() override;
    Font(const Font& other);
    Font& operator=(const Font& other);

    // style: FONT_STYLE_* flags; size: the em size in pixels (FONT_SIZE_MIN .. FONT_SIZE_MAX).
    result Construct(int style, int size);

    // The box of the first `length` characters: width = advance, height = ascent + descent.
    // Empty text gives (0, 0); a length outside 0 .. text length fails with E_OUT_OF_RANGE.
    result GetTextExtent(const Base::String& text, int length, Dimension& dim) const;

    int GetStyle() const { return style_; }
    int GetSize() const { return size_; }
    // Pixels from the top of the text box to the baseline, and from the baseline to its bottom.
    int GetAscender() const;
    int GetDescender() const;
    bool IsConstructed() const { return impl_ != nullptr; }

private:
    friend class SurfaceAccess;
    struct Impl;
    std::shared_ptr<Impl> impl_;
    int style_ = FONT_STYLE_PLAIN;
    int size_ = 0;
};

// Pixel formats of bitmaps. Pixels are kept as premultiplied 32-bit ARGB in native byte order.
enum BitmapPixelFormat
{
    BITMAP_PIXEL_FORMAT_RGB565 = 1,
    BITMAP_PIXEL_FORMAT_ARGB8888,
    BITMAP_PIXEL_FORMAT_MIN = BITMAP_PIXEL_FORMAT_RGB565,
    BITMAP_PIXEL_FORMAT_MAX = BITMAP_PIXEL_FORMAT_ARGB8888
};

enum BitmapScalingQuality
{
    BITMAP_SCALING_QUALITY_LOW,
    BITMAP_SCALING_QUALITY_MID,
    BITMAP_SCALING_QUALITY_HIGH
};

// Direct view of pixels: premultiplied ARGB32 (one uint32 0xAARRGGBB per pixel), rows `pitch` bytes
// apart, pPixels at the top-left pixel.
struct BufferInfo
{
    int width = 0;
    int height = 0;
    int pitch = 0;
    int bitsPerPixel = 32;
    void* pPixels = nullptr;
};

class Canvas;

// A picture held in memory, drawn onto canvases with its alpha.
class Bitmap : public Base::Object
{
public:
    Bitmap();
    ~Bitmap() override;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // A copy of the pixels of `rect` (canvas coordinates); the rectangle must lie inside the canvas.
    result Construct(const Canvas& canvas, const Rectangle& rect);
    // A transparent bitmap of the given size.
    result Construct(const Dimension& dim, BitmapPixelFormat format);
    // A copy of the pixels of `rect` of another bitmap.
    result Construct(const Bitmap& bitmap, const Rectangle& rect);
    // From unpremultiplied RGBA bytes, 4 per pixel, row after row (width * height * 4 bytes).
    result Construct(const byte* rgba, const Dimension& dim, BitmapPixelFormat format);

    int GetWidth() const;
    int GetHeight() const;
    int GetBitsPerPixel() const { return 32; }
    BitmapPixelFormat GetPixelColorFormat() const { return BITMAP_PIXEL_FORMAT_ARGB8888; }

    // Resamples the picture to the new size with the set scaling quality.
    result Scale(const Dimension& dim);
    result SetScalingQuality(BitmapScalingQuality quality);
    BitmapScalingQuality GetScalingQuality() const { return quality_; }

    // The unpremultiplied colour of one pixel.
    result GetPixel(const Point& point, Color& color) const;
    result Lock(BufferInfo& info);
    result Unlock();

private:
    friend class SurfaceAccess;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    BitmapScalingQuality quality_ = BITMAP_SCALING_QUALITY_MID;
};

// Draws lines, shapes, text and bitmaps into pixels: an off-screen picture of its own, or a
// rectangle of another canvas (a control's area of the screen), clipped to it.
// Coordinates are integer pixels from the canvas's top-left; 1-pixel lines run on pixel centres,
// fills cover the pixels inside their edges. The background colour is what Clear paints
// (transparent by default), the foreground colour what lines, outlines and text use (black).
class Canvas : public Base::Object
{
public:
    Canvas();
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // An off-screen canvas of rect's size, transparent; drawing coordinates start at (0, 0).
    result Construct(const Rectangle& rect);
    // A canvas drawing into `area` of `target` (target coordinates): its origin is the area's
    // top-left, and it is clipped to the area within the target's own clip bounds.
    // It shares the target's pixels and stays valid even after the target is deleted.
    result Construct(const Canvas& target, const Rectangle& area);

    // Paints the clip bounds (or the rectangle, within them) with the background colour.
    result Clear();
    result Clear(const Rectangle& rect);
    // Clears the rectangles (overlapping or not) in one fill.
    result Clear(const std::vector<Rectangle>& rects);

    // Composites `srcRect` of `srcCanvas` over this canvas with its top-left at destPoint.
    result Copy(const Point& destPoint, const Canvas& srcCanvas, const Rectangle& srcRect);
    // The same, stretched to destRect.
    result Copy(const Rectangle& destRect, const Canvas& srcCanvas, const Rectangle& srcRect);
    // Puts the pixels of `srcRect` of `srcCanvas` in place of this canvas's, transparency and all, with
    // their top-left at destPoint.
    result Replace(const Point& destPoint, const Canvas& srcCanvas, const Rectangle& srcRect);

    result DrawBitmap(const Point& point, const Bitmap& bitmap);
    result DrawBitmap(const Rectangle& rect, const Bitmap& bitmap);
    result DrawBitmap(const Rectangle& destRect, const Bitmap& bitmap, const Rectangle& srcRect);

    result DrawLine(const Point& point1, const Point& point2);
    // The lines between the points of each pair (ends[0] to ends[1], ends[2] to ends[3], ...) as one
    // path stroked once, covering the pixels DrawLine covers for each; a line that starts where the one
    // before it ended continues it. An odd last point is ignored.
    result DrawLines(const std::vector<Point>& ends);
    // Outline inside the rectangle.
    result DrawRectangle(const Rectangle& rect);
    result DrawRoundRectangle(const Rectangle& rect, const Dimension& arcDim);
    // Outline of the ellipse inscribed in the rectangle.
    result DrawEllipse(const Rectangle& rect);
    // points: a list of Point objects.
    result DrawPolyline(const Base::Collection::IList& points);
    result DrawPolygon(const Base::Collection::IList& points);

    result FillRectangle(const Color& color, const Rectangle& rect);
    // arcDim: the width and height of the ellipse that rounds each corner.
    result FillRoundRectangle(const Color& color, const Rectangle& rect, const Dimension& arcDim);
    result FillEllipse(const Color& color, const Rectangle& rect);
    result FillPolygon(const Color& color, const Base::Collection::IList& points);

    // Text with its box's top-left at point, in the foreground colour and the set font.
    result DrawText(const Point& point, const Base::String& text);
    result DrawText(const Point& point, const Base::String& text, int length);

    result SetPixel(const Point& point);
    result GetPixel(const Point& point, Color& color) const;

    void SetBackgroundColor(const Color& color) { background_ = color; }
    Color GetBackgroundColor() const { return background_; }
    void SetForegroundColor(const Color& color) { foreground_ = color; }
    Color GetForegroundColor() const { return foreground_; }
    result SetLineWidth(int width);
    int GetLineWidth() const { return lineWidth_; }
    // Whether lines and shapes get smoothed edges (the default) or cover whole pixels only; text is
    // always smoothed.
    result SetAntialiasing(bool on);
    bool IsAntialiasing() const { return antialiasing_; }
    result SetFont(const Font& font);
    // The set font; a plain font of size 26 until one is set.
    const Font& GetFont() const;

    // The canvas's rectangle as constructed (for an area canvas: in its target's coordinates).
    Rectangle GetBounds() const;
    // Where drawing lands, in the canvas's own coordinates.
    Rectangle GetClipBounds() const;
    // Narrows drawing to rect (own coordinates) within the canvas's area.
    result SetClipBounds(const Rectangle& rect);

    // Makes what was drawn visible: finishes pending drawing into the pixels.
    result Show();

    // The canvas's pixels; E_INVALID_OPERATION for an area canvas that reaches past its target.
    result Lock(BufferInfo& info);
    result Unlock();

private:
    result Transfer(const Rectangle& destRect, const Canvas& srcCanvas, const Rectangle& srcRect,
                    bool replace);

    friend class SurfaceAccess;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Color background_ = Color(0, 0, 0, 0);
    Color foreground_ = Color(0, 0, 0, 255);
    int lineWidth_ = 1;
    bool antialiasing_ = true;
    Font font_;
};

} // namespace Graphics
} // namespace Osp
