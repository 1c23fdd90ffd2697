/*
 * Draws shapes, text, bitmaps and parts of other canvases through cairo onto an image surface,
 * which a canvas makes itself or shares with the canvas it was built on. Drawing checks its input,
 * cuts or limits the coordinates, changes the context inside a saved state and returns cairo's
 * status. What can be painted is the user's clip, kept within a limit set at construction,
 * narrowed by a repaint area the user does not see. SurfaceAccess sets that area and keeps a list
 * of the canvases it applies to, which canvases leave when destroyed.
 */
#include "SurfaceAccess.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Osp
{
namespace Graphics
{

namespace
{

// Coordinates beyond this are cut away before cairo sees them (its fixed-point range is small).
constexpr double COORDINATE_LIMIT = 1 << 21;

// Canvases without a font of their own draw with this one.
constexpr int DEFAULT_FONT_SIZE = 26;

// Cairo takes colour parts from 0 to 1 and premultiplies them itself.
void SetSource(cairo_t* cr, const Color& color)
{
    cairo_set_source_rgba(cr, color.GetRed() / 255.0, color.GetGreen() / 255.0, color.GetBlue() / 255.0,
                          color.GetAlpha() / 255.0);
}

// Saves the state of a cairo context and restores it when it goes out of scope.
class SavedState
{
public:
    // Cairo's saved state covers matrix, clip, source, operator and line settings but not the
    // current path. A path built inside a scope therefore outlives it, which the arc helpers below
    // rely on.
    explicit SavedState(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
    ~SavedState() { cairo_restore(cr_); }
    // A copy would restore the state twice for one save.
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    cairo_t* cr_;
};

// Fills the path that addPath adds with the colour, leaving the context's state as it was.
template <typename AddPath> void FillPath(cairo_t* cr, const Color& color, AddPath addPath)
{
    SavedState saved(cr);
    SetSource(cr, color);
    // addPath may also change settings such as the operator, as the saved state is restored
    // afterwards.
    addPath();
    // Filling also clears the path, so the next shape starts without leftovers; cairo_stroke does
    // the same.
    cairo_fill(cr);
}

// Strokes the path that addPath adds with the colour and line width, leaving the state as it was.
template <typename AddPath> void StrokePath(cairo_t* cr, const Color& color, int lineWidth, AddPath addPath)
{
    SavedState saved(cr);
    SetSource(cr, color);
    cairo_set_line_width(cr, lineWidth);
    addPath();
    cairo_stroke(cr);
}

// Fills the part of rect inside clip with the colour, blending it over (OVER) or replacing (SOURCE)
// what is there.
void FillClipped(cairo_t* cr, const Rectangle& clip, const Rectangle& rect, const Color& color,
                 cairo_operator_t op)
{
    // Cutting to the clip in integers keeps large rectangles away from cairo's small range, so
    // callers need no limit check of their own.
    Rectangle area = rect.GetIntersection(clip);
    if (area.IsEmpty())
        return;
    FillPath(cr, color,
             [&]
             {
                 cairo_set_operator(cr, op);
                 cairo_rectangle(cr, area.x, area.y, area.width, area.height);
             });
}

// Offset that puts a line of this width on pixel centres.
double CentreOffset(int lineWidth)
{
    return lineWidth % 2 == 1 ? 0.5 : 0.0;
}

// Cuts the segment to the box (Liang-Barsky); false when nothing of it is inside.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double left, double top, double right,
                 double bottom)
{
    // t0 and t1 bound the visible part as fractions of the segment. From (0, 5) to (100, 5) in a
    // box from x 10 to 50 and y 0 to 20, the left side raises t0 to 0.1 and the right side lowers
    // t1 to 0.5, so the result runs from x 10 to x 50.
    double t0 = 0.0;
    double t1 = 1.0;
    double dx = x2 - x1;
    double dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
    for (int i = 0; i < 4; ++i)
    {
        // The segment runs parallel to this side: it lies wholly beyond it or is not cut by it,
        // and dividing would be by zero.
        if (p[i] == 0.0)
        {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        double t = q[i] / p[i];
        // A negative p means the segment enters across this side, a positive one that it leaves.
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // The new start is held back until the end is computed, because the end is measured from the
    // old x1 and y1. With t0 = 0 the start keeps its exact value.
    double startX = x1 + t0 * dx;
    double startY = y1 + t0 * dy;
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
    x1 = startX;
    y1 = startY;
    return true;
}

// The part of a rectangle (given in wide integers) that lies within the clip.
Rectangle PartWithin(const Rectangle& clip, long long x, long long y, long long width, long long height)
{
    // Wide integers keep x + width from overflowing when a shape starts near the int limits. The
    // result lies within the clip, so the casts back to int lose nothing.
    long long left = std::max<long long>(x, clip.x);
    long long top = std::max<long long>(y, clip.y);
    long long right = std::min<long long>(x + width, static_cast<long long>(clip.x) + clip.width);
    long long bottom = std::min<long long>(y + height, static_cast<long long>(clip.y) + clip.height);
    // An empty result can be passed on to FillRectangle, which then draws nothing.
    if (right <= left || bottom <= top)
        return Rectangle(clip.x, clip.y, 0, 0);
    return Rectangle(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                     static_cast<int>(bottom - top));
}

// Converted to double first, as the absolute value of the lowest int does not fit an int. Negative
// sizes pass; emptiness is tested elsewhere.
bool WithinLimits(const Rectangle& rect)
{
    return std::abs(static_cast<double>(rect.x)) < COORDINATE_LIMIT &&
           std::abs(static_cast<double>(rect.y)) < COORDINATE_LIMIT && rect.width < COORDINATE_LIMIT &&
           rect.height < COORDINATE_LIMIT;
}

// Whether a shape in rect is to be drawn (draw), and else what its drawing returns: E_INVALID_STATE
// on a canvas not constructed, E_OUT_OF_RANGE beyond the coordinate limits, E_SUCCESS for an empty one.
result CheckShape(bool constructed, const Rectangle& rect, bool& draw)
{
    // Callers return the result whenever draw is false, so E_SUCCESS without draw means there is
    // nothing to do. The limits are tested before emptiness: an empty rect far outside gives
    // E_OUT_OF_RANGE.
    draw = false;
    if (!constructed)
        return E_INVALID_STATE;
    if (!WithinLimits(rect))
        return E_OUT_OF_RANGE;
    draw = !rect.IsEmpty();
    return E_SUCCESS;
}

// The points of the list, at least minimum of them (E_INVALID_ARG otherwise).
result CollectPoints(const Base::Collection::IList& list, size_t minimum, std::vector<Point>& points)
{
    // The first unusable item decides the result. Points gathered before it stay in the vector,
    // which callers drop on failure.
    for (int i = 0; i < list.GetCount(); ++i)
    {
        // A null item and one of another type both give null here.
        const Point* point = dynamic_cast<const Point*>(list.GetAt(i));
        if (point == nullptr)
            return E_INVALID_ARG;
        if (std::abs(static_cast<double>(point->x)) >= COORDINATE_LIMIT ||
            std::abs(static_cast<double>(point->y)) >= COORDINATE_LIMIT)
            return E_OUT_OF_RANGE;
        points.push_back(*point);
    }
    return points.size() < minimum ? E_INVALID_ARG : E_SUCCESS;
}

// Width and height must not be negative, since clamp needs its upper bound at or above zero;
// callers ensure this.
void AddRoundRectanglePath(cairo_t* cr, double x, double y, double width, double height, double radiusX,
                           double radiusY)
{
    // A radius is held to half its side, so opposite corners meet at most: arcs 40 high in a
    // rectangle 30 high get a radius of 15, not 20.
    radiusX = std::clamp(radiusX, 0.0, width / 2);
    radiusY = std::clamp(radiusY, 0.0, height / 2);
    // A radius may arrive negative when a thick line's half width was taken off; square corners
    // are drawn then. Scaling by zero below would put the context in error.
    if (radiusX <= 0.0 || radiusY <= 0.0)
    {
        cairo_rectangle(cr, x, y, width, height);
        return;
    }
    // A quarter arc: its centre and the angle it starts at.
    struct Corner
    {
        double centreX, centreY, from;
    };
    // Clockwise from the top right. Angles grow clockwise because y points down, so -M_PI / 2 is
    // straight up.
    const Corner corners[4] = {{x + width - radiusX, y + radiusY, -M_PI / 2},
                               {x + width - radiusX, y + height - radiusY, 0},
                               {x + radiusX, y + height - radiusY, M_PI / 2},
                               {x + radiusX, y + radiusY, M_PI}};
    // Keeps the first arc from being joined by a line to an earlier point.
    cairo_new_sub_path(cr);
    for (const Corner& corner : corners)
    {
        // The matrix is restored after each arc but the path stays, so the unit circle becomes an
        // elliptic corner while the later stroke keeps an even width. Cairo links each arc to the
        // previous end by a straight line, which draws the sides.
        SavedState saved(cr);
        cairo_translate(cr, corner.centreX, corner.centreY);
        cairo_scale(cr, radiusX, radiusY);
        cairo_arc(cr, 0, 0, 1, corner.from, corner.from + M_PI / 2);
    }
    cairo_close_path(cr);
}

// Both radii must be above zero, as cairo rejects a matrix scaled by zero. As with the round
// corners, restoring the matrix before the stroke keeps the line width even.
void AddEllipsePath(cairo_t* cr, double centreX, double centreY, double radiusX, double radiusY)
{
    SavedState saved(cr);
    cairo_translate(cr, centreX, centreY);
    cairo_scale(cr, radiusX, radiusY);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
}

// Fine pixels per canvas pixel of a surface (1 but for the screen of a scaled window).
double DeviceScale(cairo_surface_t* surface)
{
    double x = 1;
    double y = 1;
    // The x scale stands for both directions; ConstructScaled sets them equal.
    cairo_surface_get_device_scale(surface, &x, &y);
    return x;
}

const Font& DefaultFont()
{
    // Shared by canvases without a font and built at first need. If its construction fails, the
    // next call tries again.
    static Font font;
    if (!font.IsConstructed())
        font.Construct(FONT_STYLE_PLAIN, DEFAULT_FONT_SIZE);
    return font;
}

} // namespace

// The pixels a canvas draws into and its cairo context, translated to the canvas's origin.
struct Canvas::Impl
{
    // Takes a reference of its own, so a caller that made the surface still has to drop its own,
    // and a canvas built on another keeps the pixels alive after that one is gone.
    Impl(cairo_surface_t* target, int x, int y, int w, int h, const Rectangle& constructedBounds)
        : surface(cairo_surface_reference(target)), cr(cairo_create(target)), originX(x), originY(y),
          width(w), height(h), bounds(constructedBounds)
    {
        // Left untranslated at the surface's origin, cairo knows the matrix for the identity and
        // transforms no point.
        if (originX != 0 || originY != 0)
            cairo_translate(cr, originX, originY);
    }
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Must run after a change to clip, reach or drawsNothing, as cairo does not see those fields.
    void ApplyClip()
    {
        Rectangle drawn = drawsNothing ? Rectangle(0, 0, 0, 0) : clip.GetIntersection(reach);
        // cairo_clip can only narrow the present clip, so without the reset a clip could never
        // grow again.
        cairo_reset_clip(cr);
        // An empty area still gives a rectangle of zero size, and clipping to that shuts out all
        // drawing.
        cairo_rectangle(cr, drawn.x, drawn.y, std::max(0, drawn.width), std::max(0, drawn.height));
        cairo_clip(cr);
    }
    // Cairo errors stick to a context: after one, later drawing on this canvas reports E_SYSTEM
    // too.
    result Status() const { return cairo_status(cr) == CAIRO_STATUS_SUCCESS ? E_SUCCESS : E_SYSTEM; }

    cairo_surface_t* surface;
    cairo_t* cr;
    // Origin in the surface, in canvas units; fine pixels come from the surface's device scale.
    int originX;
    int originY;
    int width;
    int height;
    // The rectangle given at construction, kept for GetBounds; drawing does not use its position.
    Rectangle bounds;
    // The part of the canvas drawing reaches, in canvas coordinates.
    Rectangle clip;
    // Clip set at construction; SetClipBounds narrows within it.
    Rectangle limit;
    // Where drawing reaches besides the clip, unseen by the canvas's user (the part being repainted).
    Rectangle reach = Everywhere();
    // Pixels no one reads: every drawing is clipped away.
    bool drawsNothing = false;
    // Spans -2^29 to 2^29, so position plus size stays well inside an int when intersected.
    static Rectangle Everywhere() { return Rectangle(-(1 << 29), -(1 << 29), 1 << 30, 1 << 30); }
};

// Holds plain pointers that it does not own; the Impl destructor removes its own entry.
std::vector<Canvas::Impl*>& SurfaceAccess::RestrictedCanvases()
{
    static std::vector<Canvas::Impl*> restricted;
    return restricted;
}

Canvas::Impl::~Impl()
{
    // Leaves the list first, or LiftDrawingRestrictions would later write to a destroyed canvas.
    std::vector<Impl*>& restricted = SurfaceAccess::RestrictedCanvases();
    restricted.erase(std::remove(restricted.begin(), restricted.end(), this), restricted.end());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

namespace
{

// Shared by the whole program and read when a canvas is constructed; existing canvases keep their
// scale.
double offscreenScale = 1;

} // namespace

void SurfaceAccess::SetOffscreenScale(double scale)
{
    // Zero, a negative number and NaN all give 1.
    offscreenScale = scale > 0 ? scale : 1;
}

// Makes a canvas with pixels of its own. The position of rect is kept as bounds, while drawing
// coordinates start at 0, 0. A canvas is constructed once; a second try is refused.
result Canvas::Construct(const Rectangle& rect)
{
    if (impl_ != nullptr)
        return E_INVALID_STATE;
    // Sizes of zero or less go on to the plain path, where CreateImageSurface refuses them.
    if (offscreenScale != 1 && rect.width > 0 && rect.height > 0)
    {
        result r = SurfaceAccess::ConstructScaled(*this, Dimension(rect.width, rect.height), offscreenScale);
        // ConstructScaled puts the bounds at 0, 0, so the caller's position is set afterwards, if
        // there is an Impl.
        if (impl_)
            impl_->bounds = rect;
        return r;
    }
    cairo_surface_t* surface = CreateImageSurface(rect.width, rect.height);
    if (surface == nullptr)
        return GetLastResult();
    impl_ = std::make_unique<Impl>(surface, 0, 0, rect.width, rect.height, rect);
    // The Impl holds its own reference now.
    cairo_surface_destroy(surface);
    impl_->limit = impl_->clip = Rectangle(0, 0, rect.width, rect.height);
    impl_->ApplyClip();
    return impl_->Status();
}

result SurfaceAccess::ConstructScaled(Canvas& canvas, const Dimension& size, double scale)
{
    // The size is in canvas units and the surface is made larger or smaller by the scale, rounded
    // up so that the last part pixel has room: 101 units at scale 1.5 need 151.5, so 152 pixels.
    if (canvas.impl_ != nullptr)
        return E_INVALID_STATE;
    // Written as a negation so that NaN is refused as well.
    if (!(scale > 0) || size.width <= 0 || size.height <= 0)
        return E_INVALID_ARG;
    cairo_surface_t* surface = CreateImageSurface(static_cast<int>(std::ceil(size.width * scale)),
                                                  static_cast<int>(std::ceil(size.height * scale)));
    if (surface == nullptr)
        return GetLastResult();
    // Cairo then multiplies coordinates by the scale itself, so drawing code goes on in canvas
    // units.
    cairo_surface_set_device_scale(surface, scale, scale);
    Rectangle bounds(0, 0, size.width, size.height);
    canvas.impl_ = std::make_unique<Canvas::Impl>(surface, 0, 0, size.width, size.height, bounds);
    cairo_surface_destroy(surface);
    canvas.impl_->limit = canvas.impl_->clip = bounds;
    canvas.impl_->ApplyClip();
    return canvas.impl_->Status();
}

void SurfaceAccess::RestrictDrawing(Canvas& canvas, const Rectangle& reach)
{
    if (canvas.impl_ == nullptr)
        return;
    // The area is in this canvas's own coordinates and replaces an earlier one. GetClipBounds
    // keeps reporting the clip without it.
    canvas.impl_->reach = reach;
    canvas.impl_->ApplyClip();
    std::vector<Canvas::Impl*>& restricted = RestrictedCanvases();
    // A canvas restricted twice is listed once, so its destructor and the lifting handle one
    // entry.
    if (std::find(restricted.begin(), restricted.end(), canvas.impl_.get()) == restricted.end())
        restricted.push_back(canvas.impl_.get());
}

void SurfaceAccess::DrawNothingOn(Canvas& canvas)
{
    if (canvas.impl_ == nullptr)
        return;
    // Lasts for the canvas's life, as LiftDrawingRestrictions leaves this flag alone. Canvases
    // later built on this one take it over.
    canvas.impl_->drawsNothing = true;
    canvas.impl_->ApplyClip();
}

void SurfaceAccess::LiftDrawingRestrictions()
{
    std::vector<Canvas::Impl*> lifted;
    // Empties the shared list in one step and walks the local copy. An Impl's later destructor
    // then finds no entry, which is harmless.
    lifted.swap(RestrictedCanvases());
    for (Canvas::Impl* impl : lifted)
    {
        impl->reach = Canvas::Impl::Everywhere();
        impl->ApplyClip();
    }
}

// Makes a canvas that draws into part of another one's surface, without pixels of its own. Its
// size is the whole area even where the parent's clip hides some of it.
result Canvas::Construct(const Canvas& target, const Rectangle& area)
{
    if (impl_ != nullptr)
        return E_INVALID_STATE;
    if (target.impl_ == nullptr || area.IsEmpty() || !WithinLimits(area))
        return E_INVALID_ARG;
    const Impl& parent = *target.impl_;
    Rectangle visible = area.GetIntersection(parent.clip);
    // Origins add up: a parent at (10, 20) and an area at (5, 5) put the new origin at (15, 25) on
    // the surface.
    impl_ = std::make_unique<Impl>(parent.surface, parent.originX + area.x, parent.originY + area.y,
                                   area.width, area.height, area);
    impl_->drawsNothing = parent.drawsNothing;
    // The visible part is moved into the new canvas's coordinates and becomes its limit. It is
    // fixed here, so a later change of the parent's clip does not reach this canvas.
    impl_->limit = impl_->clip =
        visible.IsEmpty() ? Rectangle(0, 0, 0, 0)
                          : Rectangle(visible.x - area.x, visible.y - area.y, visible.width, visible.height);
    impl_->ApplyClip();
    return impl_->Status();
}

result Canvas::Clear()
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    // The clip is already in canvas coordinates, so clearing it clears whatever may be drawn on.
    return Clear(impl_->clip);
}

result Canvas::Clear(const Rectangle& rect)
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    // SOURCE replaces what is there, alpha included, so clearing twice with a translucent
    // background gives the same pixels as clearing once.
    FillClipped(impl_->cr, impl_->clip, rect, background_, CAIRO_OPERATOR_SOURCE);
    return impl_->Status();
}

result Canvas::Clear(const std::vector<Rectangle>& rects)
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    // All parts go into one path and one fill, which spares a saved state and a fill per
    // rectangle. Where they overlap, the colour is still set once.
    FillPath(impl_->cr, background_,
             [&]
             {
                 cairo_set_operator(impl_->cr, CAIRO_OPERATOR_SOURCE);
                 for (const Rectangle& rect : rects)
                 {
                     const Rectangle area = rect.GetIntersection(impl_->clip);
                     if (!area.IsEmpty())
                         cairo_rectangle(impl_->cr, area.x, area.y, area.width, area.height);
                 }
             });
    return impl_->Status();
}

// The destination takes the source's size, so nothing is scaled.
result Canvas::Copy(const Point& destPoint, const Canvas& srcCanvas, const Rectangle& srcRect)
{
    return Copy(Rectangle(destPoint.x, destPoint.y, srcRect.width, srcRect.height), srcCanvas, srcRect);
}

result Canvas::Copy(const Rectangle& destRect, const Canvas& srcCanvas, const Rectangle& srcRect)
{
    return Transfer(destRect, srcCanvas, srcRect, false);
}

// Unlike Copy, overwrites the destination's alpha too, so transparent source pixels leave
// transparent ones behind.
result Canvas::Replace(const Point& destPoint, const Canvas& srcCanvas, const Rectangle& srcRect)
{
    return Transfer(Rectangle(destPoint.x, destPoint.y, srcRect.width, srcRect.height), srcCanvas, srcRect,
                    true);
}

// Checks come first, so bad arguments are reported even on a canvas that draws nothing.
result Canvas::Transfer(const Rectangle& destRect, const Canvas& srcCanvas, const Rectangle& srcRect,
                        bool replace)
{
    if (impl_ == nullptr || srcCanvas.impl_ == nullptr)
        return E_INVALID_STATE;
    const Impl& source = *srcCanvas.impl_;
    if (srcRect.IsEmpty() || destRect.IsEmpty() || !WithinLimits(destRect))
        return E_INVALID_ARG;
    // The intersection equals srcRect only if the source area lies wholly within the source
    // canvas, which also keeps its coordinates small; just destRect needs the limit check.
    if (!Rectangle(0, 0, source.width, source.height).GetIntersection(srcRect).Equals(srcRect))
        return E_OUT_OF_RANGE;
    if (impl_->drawsNothing)
        return E_SUCCESS;
    cairo_surface_flush(source.surface);
    // A copy within one surface reads from a snapshot of the source area.
    cairo_surface_t* picture = nullptr;
    int pictureX = source.originX + srcRect.x;
    int pictureY = source.originY + srcRect.y;
    // True for one canvas copied onto itself and also for two canvases that share a surface.
    // Reading while writing there could pick up pixels already changed.
    if (source.surface == impl_->surface)
    {
        double scale = DeviceScale(source.surface);
        // The snapshot gets the same fine pixels as the surface, so a scaled canvas loses no
        // detail in it.
        picture = CreateImageSurface(static_cast<int>(std::ceil(srcRect.width * scale)),
                                     static_cast<int>(std::ceil(srcRect.height * scale)));
        if (picture == nullptr)
            return GetLastResult();
        cairo_surface_set_device_scale(picture, scale, scale);
        cairo_t* snapshot = cairo_create(picture);
        cairo_set_source_surface(snapshot, source.surface, -pictureX, -pictureY);
        cairo_set_operator(snapshot, CAIRO_OPERATOR_SOURCE);
        cairo_paint(snapshot);
        cairo_destroy(snapshot);
        // The snapshot begins at the source area's corner, so the offsets no longer apply.
        pictureX = 0;
        pictureY = 0;
    }
    else
        picture = cairo_surface_reference(source.surface);
    cairo_t* cr = impl_->cr;
    {
        // The clip is set before the matrix changes, while destRect is still in canvas
        // coordinates. After translating and scaling, the source offset puts the corner of srcRect
        // on the corner of destRect; a 100 wide source in a 50 wide destination gives a factor of
        // 0.5.
        SavedState saved(cr);
        cairo_rectangle(cr, destRect.x, destRect.y, destRect.width, destRect.height);
        cairo_clip(cr);
        cairo_translate(cr, destRect.x, destRect.y);
        cairo_scale(cr, static_cast<double>(destRect.width) / srcRect.width,
                    static_cast<double>(destRect.height) / srcRect.height);
        cairo_set_source_surface(cr, picture, -pictureX, -pictureY);
        if (destRect.width != srcRect.width || destRect.height != srcRect.height)
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        // The clip to destRect keeps this from wiping pixels outside it.
        if (replace)
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    }
    // Comes after the saved state has ended, when the context has let go of its source pattern.
    cairo_surface_destroy(picture);
    return impl_->Status();
}

result Canvas::DrawBitmap(const Point& point, const Bitmap& bitmap)
{
    // A bitmap without a picture has size 0 by 0, so the last overload refuses it as an empty
    // rectangle.
    return DrawBitmap(Rectangle(point.x, point.y, bitmap.GetWidth(), bitmap.GetHeight()), bitmap);
}

result Canvas::DrawBitmap(const Rectangle& rect, const Bitmap& bitmap)
{
    return DrawBitmap(rect, bitmap, Rectangle(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
}

// srcRect must lie wholly within the bitmap and is stretched to destRect. HasPicture is used for
// the test because asking for the surface would make deferred pixels.
result Canvas::DrawBitmap(const Rectangle& destRect, const Bitmap& bitmap, const Rectangle& srcRect)
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    if (!SurfaceAccess::HasPicture(bitmap) || destRect.IsEmpty() || srcRect.IsEmpty() ||
        !WithinLimits(destRect))
        return E_INVALID_ARG;
    if (!Rectangle(0, 0, bitmap.GetWidth(), bitmap.GetHeight()).GetIntersection(srcRect).Equals(srcRect))
        return E_OUT_OF_RANGE;
    // A picture not yet decoded stays so.
    if (impl_->drawsNothing)
        return E_SUCCESS;
    // Deferred pixels are made here, after the checks have passed.
    cairo_surface_t* picture = SurfaceAccess::SurfaceOf(bitmap);
    cairo_t* cr = impl_->cr;
    SavedState saved(cr);
    cairo_rectangle(cr, destRect.x, destRect.y, destRect.width, destRect.height);
    // Without this clip cairo_paint would also draw the bitmap's parts outside srcRect.
    cairo_clip(cr);
    cairo_translate(cr, destRect.x, destRect.y);
    bool scaled = destRect.width != srcRect.width || destRect.height != srcRect.height;
    cairo_scale(cr, static_cast<double>(destRect.width) / srcRect.width,
                static_cast<double>(destRect.height) / srcRect.height);
    cairo_set_source_surface(cr, picture, -srcRect.x, -srcRect.y);
    if (scaled)
    {
        // Filtering follows the bitmap's own quality, and padding keeps transparency from bleeding
        // into the picture's border.
        cairo_pattern_set_filter(cairo_get_source(cr), FilterFor(bitmap.GetScalingQuality()));
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    }
    // Opaque pixels drawn over others, one on one, replace them: copied, not blended.
    else if (IsMarkedOpaque(picture) && DeviceScale(impl_->surface) == 1.0)
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    return impl_->Status();
}

// Far points are allowed here: the segment is cut near the clip before cairo gets it.
result Canvas::DrawLine(const Point& point1, const Point& point2)
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    cairo_t* cr = impl_->cr;
    if (point1 == point2)
    {
        // A line of no length becomes a square. With width 3, half is 1 and a point at 10 fills
        // pixels 9 to 11; with width 4 it fills 9 to 12. Taken in long long so that the
        // subtraction below cannot overflow.
        long long half = (lineWidth_ - 1) / 2;
        return FillRectangle(
            foreground_, PartWithin(impl_->clip, point1.x - half, point1.y - half, lineWidth_, lineWidth_));
    }
    double offset = CentreOffset(lineWidth_);
    double x1 = point1.x + offset;
    double y1 = point1.y + offset;
    double x2 = point2.x + offset;
    double y2 = point2.y + offset;
    const Rectangle& clip = impl_->clip;
    // The box is wider than the clip, so the square caps at cut ends fall outside what is seen.
    double margin = lineWidth_ + 2.0;
    // A line wholly out of sight counts as drawn.
    if (!ClipSegment(x1, y1, x2, y2, clip.x - margin, clip.y - margin, clip.x + clip.width + margin,
                     clip.y + clip.height + margin))
        return E_SUCCESS;
    StrokePath(cr, foreground_, lineWidth_,
               [&]
               {
                   // Square caps extend the line by half its width at both ends, so the end
                   // points' own pixels are covered.
                   cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
                   cairo_move_to(cr, x1, y1);
                   cairo_line_to(cr, x2, y2);
               });
    return impl_->Status();
}

namespace
{

// Adds the lines of DrawLines to the current path, moved by the canvas's origin, joining a line to the
// one before when it starts where that one ended; collects the lines of no length.
void AddLinesToPath(cairo_t* cr, const std::vector<Point>& ends, double offset, const Point& origin,
                    const Rectangle& clip, double margin, std::vector<Point>& dots)
{
    // Same margin box as in DrawLine, worked out once for the whole list.
    const double left = clip.x - margin;
    const double top = clip.y - margin;
    const double right = clip.x + clip.width + margin;
    const double bottom = clip.y + clip.height + margin;
    auto within = [&](double x, double y) { return x >= left && x <= right && y >= top && y <= bottom; };
    // Where the path's current line ended, when it ended unclipped.
    bool open = false;
    // Points into ends and is read only while open is true, which happens after it has been set.
    const Point* end = nullptr;
    // Points are taken in pairs; an odd last one is ignored.
    for (size_t i = 0; i + 1 < ends.size(); i += 2)
    {
        const Point& from = ends[i];
        const Point& to = ends[i + 1];
        // Comes before the dot test, so a dot lying on the previous end leaves the path joined,
        // while one elsewhere breaks it.
        open = open && from == *end;
        if (from == to)
        {
            dots.push_back(from);
            continue;
        }
        double x1 = from.x + offset;
        double y1 = from.y + offset;
        double x2 = to.x + offset;
        double y2 = to.y + offset;
        // A line within the box is cut to itself.
        const bool inside = within(x1, y1) && within(x2, y2);
        if (!inside && !ClipSegment(x1, y1, x2, y2, left, top, right, bottom))
        {
            // Nothing was added for this line, so the next one must start afresh.
            open = false;
            continue;
        }
        // A start that was cut moved away from the shared corner, so it begins a new part even if
        // the lines were joined.
        if (!open || x1 != from.x + offset || y1 != from.y + offset)
            cairo_move_to(cr, x1 + origin.x, y1 + origin.y);
        cairo_line_to(cr, x2 + origin.x, y2 + origin.y);
        // Exact comparison works because an uncut end is returned unchanged: these whole and half
        // numbers are exact in a double. An end that was cut must not be joined to the next line.
        open = x2 == to.x + offset && y2 == to.y + offset;
        end = &to;
    }
}

} // namespace

// Strokes all lines as one path, so a translucent colour is not blended twice where they cross or
// meet. Points are taken two by two; lines that share an end are joined.
result Canvas::DrawLines(const std::vector<Point>& ends)
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    cairo_t* cr = impl_->cr;
    const Rectangle& clip = impl_->clip;
    // Lines of no length are squares, filled once the path is stroked.
    std::vector<Point> dots;
    {
        SavedState saved(cr);
        // Starts from an empty path, as the helper appends to the current one.
        cairo_new_path(cr);
        // The points come with the canvas's origin added: cairo need not translate each of them.
        cairo_identity_matrix(cr);
        AddLinesToPath(cr, ends, CentreOffset(lineWidth_), Point(impl_->originX, impl_->originY), clip,
                       lineWidth_ + 2.0, dots);
        SetSource(cr, foreground_);
        cairo_set_line_width(cr, lineWidth_);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        // A bevel stays within half a line width of the corner, as the square ends of two lines do.
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
        cairo_stroke(cr);
    }
    const long long half = (lineWidth_ - 1) / 2;
    // Runs after the matrix is restored, because FillRectangle expects canvas coordinates without
    // the origin added.
    for (const Point& dot : dots)
        FillRectangle(foreground_, PartWithin(clip, dot.x - half, dot.y - half, lineWidth_, lineWidth_));
    return impl_->Status();
}

// Draws the border inside rect as four filled strips cut to the clip, so a rectangle far larger
// than cairo's range can still be drawn.
result Canvas::DrawRectangle(const Rectangle& rect)
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    if (rect.IsEmpty())
        return E_SUCCESS;
    long long w = lineWidth_;
    // When the two opposite strips would meet or overlap, there is no inside left and one fill
    // does it: width 20 with lines of 10 is filled.
    if (2 * w >= rect.width || 2 * w >= rect.height)
        return FillRectangle(foreground_, rect);
    long long x = rect.x;
    long long y = rect.y;
    const Rectangle& clip = impl_->clip;
    // The side strips leave out the corners, so no pixel is blended twice. For 100 by 50 at 0, 0
    // with lines of 10, top and bottom are 100 by 10 at y 0 and 40, the sides 10 by 30 from y 10.
    const Rectangle edges[4] = {PartWithin(clip, x, y, rect.width, w),
                                PartWithin(clip, x, y + rect.height - w, rect.width, w),
                                PartWithin(clip, x, y + w, w, rect.height - 2 * w),
                                PartWithin(clip, x + rect.width - w, y + w, w, rect.height - 2 * w)};
    for (const Rectangle& edge : edges)
    {
        result r = FillRectangle(foreground_, edge);
        if (IsFailed(r))
            return r;
    }
    return E_SUCCESS;
}

// The stroke lies half on either side of its path, so the path is moved in by half a line and the
// outer edge meets rect.
result Canvas::DrawRoundRectangle(const Rectangle& rect, const Dimension& arcDim)
{
    bool draw = false;
    if (result r = CheckShape(impl_ != nullptr, rect, draw); !draw)
        return r;
    cairo_t* cr = impl_->cr;
    double half = lineWidth_ / 2.0;
    StrokePath(cr, foreground_, lineWidth_,
               [&]
               {
                   // With line width 4, a rectangle 100 wide gets a path 96 wide, and an arc 20
                   // wide gives a path radius of 8 and an outer radius of 10. Sizes are held at
                   // zero when the line is thicker than the rectangle.
                   AddRoundRectanglePath(cr, rect.x + half, rect.y + half,
                                         std::max(0.0, rect.width - 2 * half),
                                         std::max(0.0, rect.height - 2 * half), arcDim.width / 2.0 - half,
                                         arcDim.height / 2.0 - half);
               });
    return impl_->Status();
}

result Canvas::DrawEllipse(const Rectangle& rect)
{
    bool draw = false;
    if (result r = CheckShape(impl_ != nullptr, rect, draw); !draw)
        return r;
    double half = lineWidth_ / 2.0;
    double radiusX = rect.width / 2.0 - half;
    double radiusY = rect.height / 2.0 - half;
    // A line that reaches the centre leaves no hole, so the ellipse is filled: 10 by 10 with line
    // width 10 gives radius 0. It also keeps zero radii from AddEllipsePath.
    if (radiusX <= 0.0 || radiusY <= 0.0)
        return FillEllipse(foreground_, rect);
    cairo_t* cr = impl_->cr;
    StrokePath(
        cr, foreground_, lineWidth_,
        [&] { AddEllipsePath(cr, rect.x + rect.width / 2.0, rect.y + rect.height / 2.0, radiusX, radiusY); });
    return impl_->Status();
}

// Goes through DrawLine for each pair of neighbours, so segments are cut to the clip and repeated
// points become squares. The first failure ends the drawing, with earlier segments already in
// place.
result Canvas::DrawPolyline(const Base::Collection::IList& points)
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    std::vector<Point> corners;
    result r = CollectPoints(points, 2, corners);
    if (IsFailed(r))
        return r;
    for (size_t i = 1; i < corners.size() && r == E_SUCCESS; ++i)
        r = DrawLine(corners[i - 1], corners[i]);
    return r;
}

// One closed path, in contrast to DrawPolyline, so the corners are true mitre joins and the last
// point connects to the first. Two points are enough and give a line there and back.
result Canvas::DrawPolygon(const Base::Collection::IList& points)
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    std::vector<Point> corners;
    // The path is not cut to the clip before cairo gets it, so the coordinate check in here is
    // what keeps it in range.
    result r = CollectPoints(points, 2, corners);
    if (IsFailed(r))
        return r;
    double offset = CentreOffset(lineWidth_);
    cairo_t* cr = impl_->cr;
    StrokePath(cr, foreground_, lineWidth_,
               [&]
               {
                   cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
                   cairo_move_to(cr, corners[0].x + offset, corners[0].y + offset);
                   for (size_t i = 1; i < corners.size(); ++i)
                       cairo_line_to(cr, corners[i].x + offset, corners[i].y + offset);
                   cairo_close_path(cr);
               });
    return impl_->Status();
}

// Blends over what is there, unlike Clear. The dots of DrawLine and DrawLines and the strips of
// DrawRectangle end up here too.
result Canvas::FillRectangle(const Color& color, const Rectangle& rect)
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    FillClipped(impl_->cr, impl_->clip, rect, color, CAIRO_OPERATOR_OVER);
    return impl_->Status();
}

// The shape fills rect to its edges, so no half line is taken off as in DrawRoundRectangle.
result Canvas::FillRoundRectangle(const Color& color, const Rectangle& rect, const Dimension& arcDim)
{
    bool draw = false;
    if (result r = CheckShape(impl_ != nullptr, rect, draw); !draw)
        return r;
    cairo_t* cr = impl_->cr;
    FillPath(cr, color,
             [&]
             {
                 AddRoundRectanglePath(cr, rect.x, rect.y, rect.width, rect.height, arcDim.width / 2.0,
                                       arcDim.height / 2.0);
             });
    return impl_->Status();
}

result Canvas::FillEllipse(const Color& color, const Rectangle& rect)
{
    bool draw = false;
    if (result r = CheckShape(impl_ != nullptr, rect, draw); !draw)
        return r;
    cairo_t* cr = impl_->cr;
    FillPath(cr, color,
             [&]
             {
                 // A rect that is not empty gives radii of at least half a pixel, never zero.
                 AddEllipsePath(cr, rect.x + rect.width / 2.0, rect.y + rect.height / 2.0, rect.width / 2.0,
                                rect.height / 2.0);
             });
    return impl_->Status();
}

result Canvas::FillPolygon(const Color& color, const Base::Collection::IList& points)
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    std::vector<Point> corners;
    // Three points are the fewest that enclose an area.
    result r = CollectPoints(points, 3, corners);
    if (IsFailed(r))
        return r;
    cairo_t* cr = impl_->cr;
    FillPath(cr, color,
             [&]
             {
                 cairo_move_to(cr, corners[0].x, corners[0].y);
                 for (size_t i = 1; i < corners.size(); ++i)
                     cairo_line_to(cr, corners[i].x, corners[i].y);
                 // Joins the last corner to the first.
                 cairo_close_path(cr);
             });
    return impl_->Status();
}

result Canvas::DrawText(const Point& point, const Base::String& text)
{
    return DrawText(point, text, text.GetLength());
}

// length counts UTF-16 units from the start of the text, as it cuts the string before conversion.
result Canvas::DrawText(const Point& point, const Base::String& text, int length)
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    if (length < 0 || length > text.GetLength())
        return E_OUT_OF_RANGE;
    if (std::abs(static_cast<double>(point.x)) >= COORDINATE_LIMIT ||
        std::abs(static_cast<double>(point.y)) >= COORDINATE_LIMIT)
        return E_OUT_OF_RANGE;
    // Returns before the font is looked up, so empty text succeeds even when no font is usable.
    if (length == 0)
        return E_SUCCESS;
    const Font& font = GetFont();
    cairo_scaled_font_t* scaled = SurfaceAccess::ScaledFontOf(font);
    // Asked before drawsNothing, so a font that cannot be used is reported on such a canvas as
    // well; just the conversion and drawing are spared.
    if (scaled == nullptr)
        return E_SYSTEM;
    if (impl_->drawsNothing)
        return E_SUCCESS;
    std::string utf8 = Base::Utf16ToUtf8(text.GetStdString().substr(0, static_cast<size_t>(length)));
    cairo_t* cr = impl_->cr;
    SavedState saved(cr);
    SetSource(cr, foreground_);
    cairo_set_scaled_font(cr, scaled);
    // point is the top left of the text, while cairo starts at the baseline, so the ascender is
    // added.
    cairo_move_to(cr, point.x, point.y + font.GetAscender());
    cairo_show_text(cr, utf8.c_str());
    return impl_->Status();
}

result Canvas::SetPixel(const Point& point)
{
    // Blends and respects the clip like other fills; a translucent colour therefore does not
    // simply replace the pixel.
    return FillRectangle(foreground_, Rectangle(point.x, point.y, 1, 1));
}

// Reads whatever the surface holds at this place, whether or not the clip lets drawing reach it.
result Canvas::GetPixel(const Point& point, Color& color) const
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    if (!Rectangle(0, 0, impl_->width, impl_->height).Contains(point))
        return E_OUT_OF_RANGE;
    double scale = DeviceScale(impl_->surface);
    // Takes the first fine pixel of the canvas pixel: at scale 1.5 and origin 0, point 3 becomes
    // 4.5 and is read at 4.
    int x = static_cast<int>((impl_->originX + point.x) * scale);
    int y = static_cast<int>((impl_->originY + point.y) * scale);
    // A canvas built on another may stick out of the surface, so being inside the canvas is not
    // enough.
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(impl_->surface) ||
        y >= cairo_image_surface_get_height(impl_->surface))
        return E_OUT_OF_RANGE;
    // Drawing still pending in cairo has to land before the memory is read.
    cairo_surface_flush(impl_->surface);
    const unsigned char* row = cairo_image_surface_get_data(impl_->surface) +
                               static_cast<size_t>(y) * cairo_image_surface_get_stride(impl_->surface);
    color = UnpremultipliedPixel(row, x);
    return E_SUCCESS;
}

result Canvas::SetLineWidth(int width)
{
    // Line code relies on a width of at least 1; a refused value leaves the old one in place.
    if (width < 1 || width > 1000)
        return E_OUT_OF_RANGE;
    lineWidth_ = width;
    return E_SUCCESS;
}

result Canvas::SetAntialiasing(bool on)
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    antialiasing_ = on;
    // Set on the context outside a saved state, so it stays until changed, and saved states return
    // to it.
    cairo_set_antialias(impl_->cr, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    return E_SUCCESS;
}

result Canvas::SetFont(const Font& font)
{
    // Refusing such a font keeps the earlier choice instead of falling back to the default.
    if (!font.IsConstructed())
        return E_INVALID_ARG;
    font_ = font;
    return E_SUCCESS;
}

const Font& Canvas::GetFont() const
{
    return font_.IsConstructed() ? font_ : DefaultFont();
}

// For a canvas built on another, this is its area in the other's coordinates.
Rectangle Canvas::GetBounds() const
{
    return impl_ != nullptr ? impl_->bounds : Rectangle();
}

Rectangle Canvas::GetClipBounds() const
{
    return impl_ != nullptr ? impl_->clip : Rectangle();
}

result Canvas::SetClipBounds(const Rectangle& rect)
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    // Cut against the limit, not the present clip, so a later call may widen the clip again up to
    // what construction allowed.
    Rectangle clip = rect.GetIntersection(impl_->limit);
    // A rectangle outside the limit is no error: the clip becomes empty and later drawing has no
    // effect.
    impl_->clip = clip.IsEmpty() ? Rectangle(0, 0, 0, 0) : clip;
    impl_->ApplyClip();
    return E_SUCCESS;
}

result Canvas::Show()
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    // Brings pending drawing into the pixels.
    cairo_surface_flush(impl_->surface);
    return E_SUCCESS;
}

// Gives direct access to premultiplied pixels in fine pixels, so on a scaled canvas width and
// height differ from the canvas's own. The clip does not hold for such writes, and Unlock must
// follow them.
result Canvas::Lock(BufferInfo& info)
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    Rectangle surfaceArea(0, 0, cairo_image_surface_get_width(impl_->surface),
                          cairo_image_surface_get_height(impl_->surface));
    double scale = DeviceScale(impl_->surface);
    // Rounded up like the surface in ConstructScaled, then held to the surface's size, so rounding
    // alone cannot push the area past the edge.
    Rectangle area(static_cast<int>(impl_->originX * scale), static_cast<int>(impl_->originY * scale),
                   std::min(static_cast<int>(std::ceil(impl_->width * scale)), surfaceArea.width),
                   std::min(static_cast<int>(std::ceil(impl_->height * scale)), surfaceArea.height));
    // A canvas that sticks out of its surface is refused, since rows of its full size would run
    // into other pixels or past the memory.
    if (!surfaceArea.GetIntersection(area).Equals(area))
        return E_INVALID_OPERATION;
    cairo_surface_flush(impl_->surface);
    int stride = cairo_image_surface_get_stride(impl_->surface);
    info.width = area.width;
    info.height = area.height;
    info.pitch = stride;
    info.bitsPerPixel = 32;
    // Moves to the canvas's first pixel: x 10, y 2 and a stride of 400 give 2 * 400 + 10 * 4 = 840
    // bytes. The pitch is the whole surface's, so a row step skips the pixels beside this canvas.
    info.pPixels = cairo_image_surface_get_data(impl_->surface) + static_cast<long long>(area.y) * stride +
                   static_cast<long long>(area.x) * 4;
    return E_SUCCESS;
}

result Canvas::Unlock()
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    // Tells cairo that pixels were written without it, so it does not rely on what it had before.
    cairo_surface_mark_dirty(impl_->surface);
    return E_SUCCESS;
}

CanvasSurface SurfaceAccess::SurfaceOf(const Canvas& canvas)
{
    if (canvas.impl_ == nullptr)
        return CanvasSurface();
    const Canvas::Impl& impl = *canvas.impl_;
    // The surface is lent without a new reference, so it must not be destroyed by the receiver,
    // nor kept beyond the canvas without one. Origin and size are in canvas units.
    return CanvasSurface{impl.surface, impl.originX, impl.originY, impl.width, impl.height};
}

} // namespace Graphics
} // namespace Osp
