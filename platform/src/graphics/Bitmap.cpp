/*
 * Holds pictures as premultiplied ARGB32 cairo image surfaces and converts rows of RGBA and RGB
 * bytes to and from that layout. A Bitmap owns an Impl, which holds either a surface or a function
 * that makes one at first use, so size can be asked without making pixels. Whole copies share one
 * surface by cairo's reference count, and Lock goes through OwnSurface to separate them before
 * writing. Surface makers return null on failure and leave the reason in GetLastResult.
 * SurfaceAccess is the way other drawing code reaches or replaces a bitmap's surface.
 */
#include "PixelRows.h"
#include "SurfaceAccess.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Osp
{
namespace Graphics
{

namespace
{

// Largest side of a canvas or bitmap surface.
constexpr int MAX_SURFACE_SIDE = 32767;

// Relies on MIN and MAX bounding the enumerators without gaps.
bool IsKnownFormat(BitmapPixelFormat format)
{
    return format >= BITMAP_PIXEL_FORMAT_MIN && format <= BITMAP_PIXEL_FORMAT_MAX;
}

// A new surface holding `rect` of `source` (whose area starts at originX, originY).
cairo_surface_t* CopyArea(cairo_surface_t* source, int originX, int originY, const Rectangle& rect)
{
    // CreateImageSurface also checks the size and sets the last result, which callers read when
    // this returns null.
    cairo_surface_t* copy = CreateImageSurface(rect.width, rect.height);
    if (copy == nullptr)
        return nullptr;
    cairo_t* cr = cairo_create(copy);
    // SOURCE copies alpha as it stands instead of blending.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The shift is negative because the source moves under the new surface: with originX 10 and
    // rect.x 5 it moves by -15, so source column 15 lands in column 0.
    cairo_set_source_surface(cr, source, -(originX + rect.x), -(originY + rect.y));
    cairo_paint(cr);
    cairo_destroy(cr);
    return copy;
}

// The sums are made in long long, so an x near the int maximum plus a width cannot wrap round and
// pass. Negative widths are not caught here; both callers reject an empty rect first.
bool InsideArea(const Rectangle& rect, int width, int height)
{
    return rect.x >= 0 && rect.y >= 0 && static_cast<long long>(rect.x) + rect.width <= width &&
           static_cast<long long>(rect.y) + rect.height <= height;
}

bool IsSurfaceSize(int width, int height)
{
    return width > 0 && height > 0 && width <= MAX_SURFACE_SIDE && height <= MAX_SURFACE_SIDE;
}

// Cairo tells user data keys apart by address, so the content does not matter.
const cairo_user_data_key_t PIXELS_KEY = {};

} // namespace

// The caller owns the surface returned. Cairo clears it, so it starts fully transparent.
cairo_surface_t* CreateImageSurface(int width, int height)
{
    if (!IsSurfaceSize(width, height))
    {
        SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo returns an error surface rather than null, so the status has to be asked.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return surface;
}

// Spares the clearing that CreateImageSurface brings. The pixels start with undefined values, so
// the caller must write them all before reading or drawing them.
cairo_surface_t* CreateUnclearedImageSurface(int width, int height)
{
    if (!IsSurfaceSize(width, height))
    {
        SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    // Cairo refuses a buffer whose stride does not meet its own alignment, so the stride comes
    // from cairo. The product below is taken in size_t: 32767 by 32767 pixels need over four
    // thousand million bytes, more than an int holds.
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    auto* pixels =
        static_cast<unsigned char*>(std::malloc(static_cast<size_t>(stride) * static_cast<size_t>(height)));
    if (pixels == nullptr)
    {
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    // The surface frees its pixels when it goes; until then nothing owns them but this call.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &PIXELS_KEY, pixels, std::free) != CAIRO_STATUS_SUCCESS)
    {
        // In both failing cases the free callback is not attached, so destroying the surface
        // leaves the pixels to be freed here, exactly once.
        cairo_surface_destroy(surface);
        std::free(pixels);
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return surface;
}

// A value outside the three cases gets the middle filter.
cairo_filter_t FilterFor(BitmapScalingQuality quality)
{
    switch (quality)
    {
    case BITMAP_SCALING_QUALITY_LOW:
        return CAIRO_FILTER_NEAREST;
    case BITMAP_SCALING_QUALITY_MID:
        return CAIRO_FILTER_GOOD;
    case BITMAP_SCALING_QUALITY_HIGH:
        return CAIRO_FILTER_BEST;
    }
    return CAIRO_FILTER_GOOD;
}

// Undoes premultiplication, rounding to nearest: a stored 64 with alpha 128 gives (64 * 255 + 64)
// / 128 = 128. Expects the row to hold native-endian ARGB32 pixels.
Color UnpremultipliedPixel(const unsigned char* row, int x)
{
    uint32_t pixel;
    // Copied bytewise, as the row is a char pointer with no promise of alignment for uint32_t.
    std::memcpy(&pixel, row + 4 * x, 4);
    // With alpha zero the colour is lost and the division below would be by zero.
    unsigned alpha = pixel >> 24;
    if (alpha == 0)
        return Color(0, 0, 0, 0);
    auto channel = [alpha](unsigned value) { return static_cast<byte>((value * 255 + alpha / 2) / alpha); };
    return Color(channel((pixel >> 16) & 0xFF), channel((pixel >> 8) & 0xFF), channel(pixel & 0xFF),
                 static_cast<byte>(alpha));
}

// The picture: one ARGB32 image surface, made at its first use when its pixels are deferred. Copies
// of a whole picture share its surface until one of them is written (locked).
struct Bitmap::Impl
{
    // Takes over the caller's reference, which the destructor drops.
    explicit Impl(cairo_surface_t* picture)
        : surface(picture), width(cairo_image_surface_get_width(picture)),
          height(cairo_image_surface_get_height(picture))
    {
    }
    // The size must be known now; Surface() later holds the made picture to it.
    Impl(int pictureWidth, int pictureHeight, DeferredPixels pixels)
        : surface(nullptr), width(pictureWidth), height(pictureHeight), deferred(std::move(pixels))
    {
    }
    ~Impl()
    {
        if (surface != nullptr)
            cairo_surface_destroy(surface);
    }
    // A plain copy would drop the same reference twice.
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // A deferred picture whose pixels cannot be made stays transparent.
    cairo_surface_t* Surface()
    {
        if (surface != nullptr)
            return surface;
        // Runs at most once for this Impl; clearing the function afterwards also releases what it
        // holds. Since Bitmap's const methods come through here, reading a const bitmap can change
        // its Impl.
        surface = deferred ? deferred() : nullptr;
        deferred = nullptr;
        // A surface of another size counts as failure, because width and height have already been
        // given out and index checks rely on them.
        if (surface == nullptr || cairo_image_surface_get_width(surface) != width ||
            cairo_image_surface_get_height(surface) != height)
        {
            if (surface != nullptr)
                cairo_surface_destroy(surface);
            surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        }
        return surface;
    }

    // The surface, first copied when another picture shares it.
    cairo_surface_t* OwnSurface()
    {
        cairo_surface_t* current = Surface();
        // A count above one means that another Bitmap or a cairo object still refers to this
        // surface.
        if (cairo_surface_get_reference_count(current) <= 1)
        {
            // The caller is about to write and may store alpha below 255, which would make the
            // opaque mark false. A fresh copy needs no such step, since painting does not carry
            // user data over.
            ForgetOpaque(current);
            return current;
        }
        cairo_surface_t* copy = CopySurface(current);
        if (copy == nullptr)
            return current;
        // Drops this picture's share; the other holders keep the old surface alive.
        cairo_surface_destroy(current);
        surface = copy;
        return surface;
    }

    // Null while the pixels are still deferred.
    cairo_surface_t* surface;
    int width;
    int height;
    DeferredPixels deferred;
};

Bitmap::Bitmap() = default;
Bitmap::~Bitmap() = default;

// Copies pixels out of the canvas, so later drawing there does not change the bitmap.
result Bitmap::Construct(const Canvas& canvas, const Rectangle& rect)
{
    CanvasSurface source = SurfaceAccess::SurfaceOf(canvas);
    if (source.surface == nullptr)
        return E_INVALID_ARG;
    if (rect.IsEmpty())
        return E_INVALID_ARG;
    if (!InsideArea(rect, source.width, source.height))
        return E_OUT_OF_RANGE;
    // Finishes pending drawing before the pixels are copied.
    cairo_surface_flush(source.surface);
    cairo_surface_t* copy = CopyArea(source.surface, source.originX, source.originY, rect);
    if (copy == nullptr)
        return GetLastResult();
    // Adopt replaces a picture this bitmap already had, so a bitmap may be constructed again; on
    // the failing paths above the old picture stays.
    SurfaceAccess::Adopt(*this, copy);
    return E_SUCCESS;
}

result Bitmap::Construct(const Dimension& dim, BitmapPixelFormat format)
{
    // The format is only checked: the surface is ARGB32 whichever known format is given.
    if (!IsKnownFormat(format))
        return E_UNSUPPORTED_FORMAT;
    cairo_surface_t* surface = CreateImageSurface(dim.width, dim.height);
    if (surface == nullptr)
        return GetLastResult();
    SurfaceAccess::Adopt(*this, surface);
    return E_SUCCESS;
}

result Bitmap::Construct(const Bitmap& bitmap, const Rectangle& rect)
{
    if (bitmap.impl_ == nullptr || rect.IsEmpty())
        return E_INVALID_ARG;
    if (!InsideArea(rect, bitmap.GetWidth(), bitmap.GetHeight()))
        return E_OUT_OF_RANGE;
    // A whole copy of a picture not yet made is made when it is first used, as the original is; one
    // of a made picture shares its surface.
    if (rect == Rectangle(0, 0, bitmap.GetWidth(), bitmap.GetHeight()))
    {
        // The function is copied, so both bitmaps run it for themselves and end with separate
        // surfaces. Otherwise an extra reference is taken, which the new Impl's destructor drops.
        if (bitmap.impl_->surface == nullptr)
            impl_ = std::make_unique<Impl>(rect.width, rect.height, bitmap.impl_->deferred);
        else
            SurfaceAccess::Adopt(*this, cairo_surface_reference(bitmap.impl_->surface));
        return E_SUCCESS;
    }
    // A partial copy needs real pixels, so a deferred source is made here.
    cairo_surface_t* copy = CopyArea(bitmap.impl_->Surface(), 0, 0, rect);
    if (copy == nullptr)
        return GetLastResult();
    SurfaceAccess::Adopt(*this, copy);
    return E_SUCCESS;
}

// Expects dim.width * dim.height * 4 bytes of unpremultiplied RGBA with no padding between rows;
// the length cannot be checked.
result Bitmap::Construct(const byte* rgba, const Dimension& dim, BitmapPixelFormat format)
{
    if (rgba == nullptr)
        return E_INVALID_ARG;
    if (!IsKnownFormat(format))
        return E_UNSUPPORTED_FORMAT;
    cairo_surface_t* surface = CreateSurfaceFromRgba(rgba, dim);
    if (surface == nullptr)
        return GetLastResult();
    SurfaceAccess::Adopt(*this, surface);
    return E_SUCCESS;
}

cairo_surface_t* CreateSurfaceFromRgba(const byte* rgba, const Dimension& dim)
{
    // Rejects bad sizes before rgba is read.
    cairo_surface_t* surface = CreateImageSurface(dim.width, dim.height);
    if (surface == nullptr)
        return nullptr;
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // The two row steps differ: source rows are width * 4 bytes apart, surface rows are a stride
    // apart.
    for (int y = 0; y < dim.height; ++y)
        PremultiplyRgbaRow(
            rgba + static_cast<size_t>(y) * static_cast<size_t>(dim.width) * 4,
            reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride)),
            dim.width);
    // Cairo must be told that the pixels changed behind its back.
    cairo_surface_mark_dirty(surface);
    return surface;
}

namespace
{

// Converts columns from `from` up to width, so it serves both as the whole conversion and as the
// tail of the SSE2 one.
void PremultiplyRgbaPixels(const unsigned char* rgba, uint32_t* argb, int from, int width)
{
    rgba += 4 * from;
    for (int x = from; x < width; ++x, rgba += 4)
    {
        unsigned alpha = rgba[3];
        if (alpha == 0xFF)
            argb[x] = 0xFF000000u | static_cast<uint32_t>(rgba[0]) << 16 |
                      static_cast<uint32_t>(rgba[1]) << 8 | rgba[2];
        else if (alpha == 0)
            argb[x] = 0;
        else
        {
            // Adding 127 rounds to nearest: value 200 with alpha 128 gives (25600 + 127) / 255 =
            // 100. The SSE2 path must give the same numbers, or a pixel's colour would depend on
            // its column.
            auto premultiply = [alpha](unsigned value) { return (value * alpha + 127) / 255; };
            argb[x] = (alpha << 24) | (premultiply(rgba[0]) << 16) | (premultiply(rgba[1]) << 8) |
                      premultiply(rgba[2]);
        }
    }
}

#if defined(__x86_64__)
// Two pixels' RGBA as 16-bit lanes to their premultiplied BGRA lanes. (t + (t >> 8) + 1) >> 8 is
// t / 255 for every t up to 255 * 255 + 127.
__m128i PremultipliedLanes(__m128i pixels)
{
    // Selects lanes 3 and 7, where the two alphas sit.
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    __m128i alpha =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    // The largest sum, 255 * 255 + 127 = 65152, still fits an unsigned 16-bit lane, and so does
    // 65152 + 254 + 1 in the next step. For t = 25727 that step gives (25727 + 100 + 1) >> 8 =
    // 100.
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(pixels, alpha), _mm_set1_epi16(127));
    __m128i divided =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(1)), 8);
    // The alpha lanes were multiplied by themselves too, so the original alpha is put back.
    __m128i withAlpha =
        _mm_or_si128(_mm_andnot_si128(alphaLanes, divided), _mm_and_si128(alphaLanes, pixels));
    // Swaps lanes 0 and 2, red and blue, as a little-endian ARGB32 pixel lies in memory as B, G,
    // R, A.
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(withAlpha, _MM_SHUFFLE(3, 0, 1, 2)),
                               _MM_SHUFFLE(3, 0, 1, 2));
}

// Four pixels at a time, with the scalar rounding exactly.
void PremultiplyRgbaRowSse2(const unsigned char* rgba, uint32_t* argb, int width)
{
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= width; x += 4)
    {
        __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + 4 * x));
        // Interleaving with zero widens bytes to 16-bit lanes; the pack below narrows them again,
        // with values at most 255.
        __m128i low = PremultipliedLanes(_mm_unpacklo_epi8(pixels, zero));
        __m128i high = PremultipliedLanes(_mm_unpackhi_epi8(pixels, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(argb + x), _mm_packus_epi16(low, high));
    }
    // Finishes the up to three pixels that remain.
    PremultiplyRgbaPixels(rgba, argb, x, width);
}
#endif

void OpaqueRgbPixels(const unsigned char* rgb, uint32_t* argb, int from, int width)
{
    for (int x = from; x < width; ++x)
    {
        const unsigned char* pixel = rgb + 3 * x;
        argb[x] = 0xFF000000u | static_cast<uint32_t>(pixel[0]) << 16 | static_cast<uint32_t>(pixel[1]) << 8 |
                  pixel[2];
    }
}

// Drops alpha without dividing by it, which is right just for pixels with alpha 255.
void RgbOfOpaquePixels(const uint32_t* argb, unsigned char* rgb, int from, int width)
{
    for (int x = from; x < width; ++x)
    {
        unsigned char* pixel = rgb + 3 * x;
        pixel[0] = static_cast<unsigned char>(argb[x] >> 16);
        pixel[1] = static_cast<unsigned char>(argb[x] >> 8);
        pixel[2] = static_cast<unsigned char>(argb[x]);
    }
}

#if defined(__x86_64__)
// Four pixels to a shuffle. Each step loads 16 bytes for the 12 it converts: the last pixels, whose
// load would pass the row's end, go one at a time.
__attribute__((target("ssse3"))) void OpaqueRgbRowSsse3(const unsigned char* rgb, uint32_t* argb, int width)
{
    // An index of -1 yields a zero byte, which the OR with opaque then turns into alpha 255.
    const __m128i toArgb = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    // A step reads bytes 3x to 3x + 15, which needs x + 6 pixels in the row. With width 10, steps
    // start at 0 and 4, and pixels 8 and 9 are left for the loop below.
    for (; x + 6 <= width; x += 4)
    {
        __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgb + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(argb + x),
                         _mm_or_si128(_mm_shuffle_epi8(pixels, toArgb), opaque));
    }
    OpaqueRgbPixels(rgb, argb, x, width);
}

// Four pixels to a shuffle, storing 16 bytes for the 12 they give: the last pixels, whose store
// would pass the row's end, go one at a time.
__attribute__((target("ssse3"))) void RgbOfOpaqueRowSsse3(const uint32_t* argb, unsigned char* rgb, int width)
{
    const __m128i toRgb = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int x = 0;
    // The four surplus bytes stored are zeros lying on the next pixels. At least two pixels, six
    // bytes, follow each step, so the next step or the tail loop overwrites them.
    for (; x + 6 <= width; x += 4)
    {
        __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(argb + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rgb + 3 * x), _mm_shuffle_epi8(pixels, toRgb));
    }
    RgbOfOpaquePixels(argb, rgb, x, width);
}

bool Shuffles()
{
    // Asked of the processor once and kept; the SSSE3 functions must not run without it.
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    return ssse3;
}
#endif

} // namespace

void PremultiplyRgbaRow(const unsigned char* rgba, uint32_t* argb, int width)
{
#if defined(__x86_64__)
    // SSE2 is part of x86-64, so no check at run time is needed.
    PremultiplyRgbaRowSse2(rgba, argb, width);
#else
    PremultiplyRgbaPixels(rgba, argb, 0, width);
#endif
}

void OpaqueRgbRow(const unsigned char* rgb, uint32_t* argb, int width)
{
#if defined(__x86_64__)
    if (Shuffles())
    {
        OpaqueRgbRowSsse3(rgb, argb, width);
        return;
    }
#endif
    OpaqueRgbPixels(rgb, argb, 0, width);
}

void RgbOfOpaqueRow(const uint32_t* argb, unsigned char* rgb, int width)
{
#if defined(__x86_64__)
    if (Shuffles())
    {
        RgbOfOpaqueRowSsse3(argb, rgb, width);
        return;
    }
#endif
    RgbOfOpaquePixels(argb, rgb, 0, width);
}

namespace
{

// Distinct from PIXELS_KEY by its address, so both can be attached to one surface.
const cairo_user_data_key_t OPAQUE_KEY = {};

} // namespace

// The caller promises that alpha is 255 throughout, because Canvas::DrawBitmap then copies instead
// of blending. The surface pointer serves merely as a non-null value, and no destructor is
// attached. Bitmaps sharing the surface share the mark.
void MarkOpaque(cairo_surface_t* surface)
{
    cairo_surface_set_user_data(surface, &OPAQUE_KEY, surface, nullptr);
}

void ForgetOpaque(cairo_surface_t* surface)
{
    cairo_surface_set_user_data(surface, &OPAQUE_KEY, nullptr, nullptr);
}

bool IsMarkedOpaque(cairo_surface_t* surface)
{
    return cairo_surface_get_user_data(surface, &OPAQUE_KEY) != nullptr;
}

// Returns a surface the caller owns, or null with the last result set. The copy does not carry the
// opaque mark.
cairo_surface_t* CopySurface(cairo_surface_t* source)
{
    cairo_surface_flush(source);
    return CopyArea(
        source, 0, 0,
        Rectangle(0, 0, cairo_image_surface_get_width(source), cairo_image_surface_get_height(source)));
}

int Bitmap::GetWidth() const
{
    return impl_ != nullptr ? impl_->width : 0;
}

int Bitmap::GetHeight() const
{
    return impl_ != nullptr ? impl_->height : 0;
}

// Builds a new surface and swaps it in at the end, so a failure leaves the picture as it was.
result Bitmap::Scale(const Dimension& dim)
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    cairo_surface_t* scaled = CreateImageSurface(dim.width, dim.height);
    if (scaled == nullptr)
        return GetLastResult();
    cairo_t* cr = cairo_create(scaled);
    // GetWidth still gives the old size here: 100 wide scaled to 50 makes the factor 0.5. The
    // scale comes before the source is set, since cairo fixes a source's matrix at that moment.
    cairo_scale(cr, static_cast<double>(dim.width) / GetWidth(),
                static_cast<double>(dim.height) / GetHeight());
    cairo_set_source_surface(cr, impl_->Surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), FilterFor(quality_));
    // Repeats the border pixels outward, so the filter does not mix transparency into the edges.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    // Releases the context's references before the swap, so the new surface has one holder and
    // OwnSurface will not take it for shared.
    cairo_destroy(cr);
    SurfaceAccess::Adopt(*this, scaled);
    return E_SUCCESS;
}

result Bitmap::SetScalingQuality(BitmapScalingQuality quality)
{
    // Keeps the old quality when the value is refused. The setting takes effect at the next Scale
    // or scaled draw.
    if (quality != BITMAP_SCALING_QUALITY_LOW && quality != BITMAP_SCALING_QUALITY_MID &&
        quality != BITMAP_SCALING_QUALITY_HIGH)
        return E_INVALID_ARG;
    quality_ = quality;
    return E_SUCCESS;
}

// Gives the colour unpremultiplied, so low alphas lose precision against what was drawn.
result Bitmap::GetPixel(const Point& point, Color& color) const
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    if (!Rectangle(0, 0, GetWidth(), GetHeight()).Contains(point))
        return E_OUT_OF_RANGE;
    cairo_surface_t* surface = impl_->Surface();
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) +
                               static_cast<size_t>(point.y) * cairo_image_surface_get_stride(surface);
    color = UnpremultipliedPixel(row, point.x);
    return E_SUCCESS;
}

// Hands out premultiplied ARGB32 pixels for direct writing, rows info.pitch bytes apart. Unlock
// must follow the writing, so that cairo learns of the changes. The pointer ends with the surface,
// for instance at a Scale or a new Construct.
result Bitmap::Lock(BufferInfo& info)
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    cairo_surface_t* surface = impl_->OwnSurface();
    cairo_surface_flush(surface);
    info.width = GetWidth();
    info.height = GetHeight();
    info.pitch = cairo_image_surface_get_stride(surface);
    info.bitsPerPixel = 32;
    info.pPixels = cairo_image_surface_get_data(surface);
    return E_SUCCESS;
}

result Bitmap::Unlock()
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    cairo_surface_mark_dirty(impl_->Surface());
    return E_SUCCESS;
}

// Lends the surface without adding a reference, and makes deferred pixels. HasPicture answers
// whether there is a picture without that cost.
cairo_surface_t* SurfaceAccess::SurfaceOf(const Bitmap& bitmap)
{
    return bitmap.impl_ != nullptr ? bitmap.impl_->Surface() : nullptr;
}

bool SurfaceAccess::HasPicture(const Bitmap& bitmap)
{
    return bitmap.impl_ != nullptr;
}

// Takes over the caller's reference, which must not be dropped again. The bitmap's former picture
// goes.
void SurfaceAccess::Adopt(Bitmap& bitmap, cairo_surface_t* surface)
{
    bitmap.impl_ = std::make_unique<Bitmap::Impl>(surface);
}

// Nothing is made yet, so a failure of the function shows later, as a transparent picture of this
// size.
void SurfaceAccess::Defer(Bitmap& bitmap, const Dimension& size, DeferredPixels pixels)
{
    bitmap.impl_ = std::make_unique<Bitmap::Impl>(size.width, size.height, std::move(pixels));
}

} // namespace Graphics
} // namespace Osp
