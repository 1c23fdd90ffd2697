/*
 * Builds cairo scaled fonts from a style and a pixel size and measures text with them. Construct
 * checks its arguments, gets the typeface from FaceFor, scales it and keeps the result in a shared
 * Impl. Until that succeeds, measuring gives E_INVALID_STATE, the ascender and descender are 0 and
 * ScaledFontOf gives null. Copies of a font share one Impl, which releases the scaled font when
 * the last of them goes.
 */
#include "FontFaces.h"
#include "SurfaceAccess.h"

#include <cairo-ft.h>
#include <cmath>
#include <cstring>
#include <map>

namespace Osp
{
namespace Graphics
{

namespace
{

// Never gives null: cairo reports failure through the status of the returned object, so the caller
// has to check that.
cairo_scaled_font_t* CreateScaledFont(cairo_font_face_t* face, int size)
{
    cairo_matrix_t fontMatrix;
    cairo_matrix_t identity;
    cairo_matrix_init_scale(&fontMatrix, size, size);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &fontMatrix, &identity, options);
    cairo_font_options_destroy(options);
    return scaled;
}

} // namespace

// A scaled face with its vertical metrics in whole pixels.
struct Font::Impl
{
    explicit Impl(cairo_scaled_font_t* font) : scaled(font)
    {
        cairo_font_extents_t extents;
        cairo_scaled_font_extents(scaled, &extents);
        // Rounded once here, so that line heights add up in whole pixels: 18.6 and 4.4 become 19
        // and 4, a height of 23.
        ascent = static_cast<int>(std::lround(extents.ascent));
        descent = static_cast<int>(std::lround(extents.descent));
    }
    ~Impl() { cairo_scaled_font_destroy(scaled); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    cairo_scaled_font_t* scaled;
    int ascent = 0;
    int descent = 0;
};

Font::Font() = default;
Font::~Font() = default;
Font::Font(const Font& other) = default;
Font& Font::operator=(const Font& other) = default;

result Font::Construct(int style, int size)
{
    constexpr int knownStyles = FONT_STYLE_PLAIN | FONT_STYLE_BOLD | FONT_STYLE_ITALIC;
    // At least one known bit is required, so a style of 0 is refused as well as one with unknown
    // bits.
    if ((style & ~knownStyles) != 0 || (style & knownStyles) == 0)
        return E_INVALID_ARG;
    if (size < FONT_SIZE_MIN || size > FONT_SIZE_MAX)
        return E_OUT_OF_RANGE;
    cairo_font_face_t* face = FaceFor(style);
    if (face == nullptr)
        return E_SYSTEM;
    cairo_scaled_font_t* scaled = CreateScaledFont(face, size);
    if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS)
    {
        cairo_scaled_font_destroy(scaled);
        return E_SYSTEM;
    }
    try
    {
        impl_ = std::make_shared<Impl>(scaled);
    }
    catch (const std::bad_alloc&)
    {
        // No Impl took the scaled font over, so it is released here; the font keeps its former
        // state.
        cairo_scaled_font_destroy(scaled);
        return E_OUT_OF_MEMORY;
    }
    style_ = style;
    size_ = size;
    return E_SUCCESS;
}

result Font::GetTextExtent(const Base::String& text, int length, Dimension& dim) const
{
    if (impl_ == nullptr)
        return E_INVALID_STATE;
    if (length < 0 || length > text.GetLength())
        return E_OUT_OF_RANGE;
    if (length == 0)
    {
        dim.SetSize(0, 0);
        return E_SUCCESS;
    }
    std::string utf8 = Base::Utf16ToUtf8(text.GetStdString().substr(0, static_cast<size_t>(length)));
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(impl_->scaled, utf8.c_str(), &extents);
    // The width is the pen's advance rounded up, not the inked area, so trailing spaces count:
    // 41.3 gives 42. The height is the same for any text that is not empty.
    dim.SetSize(static_cast<int>(std::ceil(extents.x_advance)), impl_->ascent + impl_->descent);
    return E_SUCCESS;
}

int Font::GetAscender() const
{
    return impl_ != nullptr ? impl_->ascent : 0;
}

int Font::GetDescender() const
{
    return impl_ != nullptr ? impl_->descent : 0;
}

cairo_scaled_font_t* SurfaceAccess::ScaledFontOf(const Font& font)
{
    // The pointer is borrowed: it lasts only as long as a font sharing this Impl.
    return font.impl_ != nullptr ? font.impl_->scaled : nullptr;
}

} // namespace Graphics
} // namespace Osp
