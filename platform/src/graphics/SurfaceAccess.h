// Access to the cairo objects behind canvases, bitmaps and fonts, for the drawing and image code.
#pragma once

#include <osp/Graphics.h>

#include <cairo.h>

#include <functional>
#include <vector>

namespace Osp
{
namespace Graphics
{

// Where a canvas's pixels are: the shared surface and the canvas's area on it.
struct CanvasSurface
{
    cairo_surface_t* surface = nullptr;
    int originX = 0;
    int originY = 0;
    int width = 0;
    int height = 0;
};

// Makes a picture's surface when it is first used (null when it cannot; the picture is then
// transparent).
using DeferredPixels = std::function<cairo_surface_t*()>;

// Reads and replaces the cairo objects of the graphics classes.
class SurfaceAccess
{
public:
    static CanvasSurface SurfaceOf(const Canvas& canvas);
    static cairo_surface_t* SurfaceOf(const Bitmap& bitmap);
    // Whether the bitmap has a picture, made or deferred (without making it).
    static bool HasPicture(const Bitmap& bitmap);
    // Gives the bitmap a new picture; takes over the reference.
    static void Adopt(Bitmap& bitmap, cairo_surface_t* surface);
    // Gives the bitmap a picture of the size whose pixels are made at their first use.
    static void Defer(Bitmap& bitmap, const Dimension& size, DeferredPixels pixels);
    static cairo_scaled_font_t* ScaledFontOf(const Font& font);
    // A canvas of size pixels drawn at scale times the resolution (cairo's device scale), so that
    // text and lines stay sharp on a larger display; pixel reads and locks see the fine pixels.
    static result ConstructScaled(Canvas& canvas, const Dimension& size, double scale);
    // The scale new off-screen canvases draw at, so that what they hold stays as sharp as the
    // screen they are copied to (1 but in a scaled window).
    static void SetOffscreenScale(double scale);
    // Keeps drawing within the rectangle (canvas coordinates) while the clip the canvas reports stays,
    // until the restrictions are lifted.
    static void RestrictDrawing(Canvas& canvas, const Rectangle& reach);
    // Makes drawing on the canvas, and on the canvases later made on it, do nothing: for pixels no
    // one reads. Drawing calls check their arguments and return as if they had drawn.
    static void DrawNothingOn(Canvas& canvas);
    // Lets every restricted canvas still alive draw within its clip again.
    static void LiftDrawingRestrictions();
    // The canvases whose drawing is restricted.
    static std::vector<Canvas::Impl*>& RestrictedCanvases();
};

// A new ARGB32 image surface, or null (last result set) for a bad or too large size.
cairo_surface_t* CreateImageSurface(int width, int height);
// The same with its pixels left as the memory comes, for a caller that writes every one of them.
cairo_surface_t* CreateUnclearedImageSurface(int width, int height);

// A new ARGB32 image surface holding the unpremultiplied RGBA rows, or null (last result set).
cairo_surface_t* CreateSurfaceFromRgba(const byte* rgba, const Dimension& dim);

// Marks a surface whose every pixel is opaque: drawn unscaled, it replaces what is under it. Writing
// to it must forget the mark.
void MarkOpaque(cairo_surface_t* surface);
void ForgetOpaque(cairo_surface_t* surface);
bool IsMarkedOpaque(cairo_surface_t* surface);

// A new ARGB32 image surface with the pixels of another, or null (last result set).
cairo_surface_t* CopySurface(cairo_surface_t* source);

// The cairo filter for a scaling quality.
cairo_filter_t FilterFor(BitmapScalingQuality quality);

// Pixel of a premultiplied ARGB32 surface as an unpremultiplied colour.
Color UnpremultipliedPixel(const unsigned char* row, int x);

} // namespace Graphics
} // namespace Osp
