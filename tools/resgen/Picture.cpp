/*
 * Keeps an in-memory cairo surface that callers draw on through its context, then encodes the
 * pixels to disk as PNG or JPEG; two small helpers compute colours. Both save paths flush cairo
 * first, read the surface's premultiplied 32-bit words, repack them as plain bytes, and hand those
 * to libspng or TurboJPEG. PNG keeps transparency by undoing the premultiplication, while JPEG
 * flattens the picture onto black. Failures come back as text that starts with the file's path,
 * and an empty string means the file was written.
 */
#include "Picture.h"

#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace resgen
{

// Bits above the low 24 are ignored. Hex(0xFF8000) gives r = 1.0, g = 128/255, about 0.502, and b
// = 0.
Rgba Hex(unsigned rgb, double alpha)
{
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// t is not clamped, so a value outside 0 to 1 extrapolates past the two colours. Alpha is mixed
// like the rest: 0.2 towards 0.6 at t = 0.25 gives 0.3.
Rgba Mix(const Rgba& a, const Rgba& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace
{

// Fixed text rendering options, so the pictures do not depend on the user's font configuration.
void SetTextOptions(cairo_t* cr)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Without hinting of outlines or metrics, glyph shapes and advances are not snapped to the
    // pixel grid, so measured text widths scale evenly with the font size.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    // The context took its own copy of the options, so they can be released here.
    cairo_font_options_destroy(options);
}

} // namespace

// The context is created from surface_, so surface_ has to stay declared before cr_ in the class:
// members are initialised in declaration order.
Picture::Picture(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr_(cairo_create(surface_))
{
    SetTextOptions(cr_);
}

// Both handles are owned here, which is why copying is deleted: a copy would release them a second
// time.
Picture::~Picture()
{
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

namespace
{

struct SpngDeleter
{
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// Cairo's premultiplied ARGB words as unpremultiplied RGBA bytes, rounded as cairo's own PNG writer
// rounds; RGB bytes when every pixel is opaque. Whether the picture is opaque is returned.
bool UnpremultipliedBytes(cairo_surface_t* surface, std::vector<unsigned char>& bytes)
{
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Rows are found by stride in bytes, since cairo may pad them; x then counts whole 32-bit
    // pixels.
    auto pixel = [&](int x, int y)
    { return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x]; };
    // Opacity is settled in a pass of its own because it decides between three and four bytes per
    // pixel before the first one is stored. The first pixel with alpha below 255 ends both loops.
    bool opaque = true;
    for (int y = 0; y < height && opaque; ++y)
        for (int x = 0; x < width && opaque; ++x)
            opaque = pixel(x, y) >> 24 == 0xFF;
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(width) * height * (opaque ? 3 : 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t argb = pixel(x, y);
            const unsigned alpha = argb >> 24;
            auto channel = [&](int shift) -> unsigned char
            {
                const unsigned value = (argb >> shift) & 0xFF;
                // Adding alpha / 2 rounds to nearest: value 64 at alpha 128 gives (16320 + 64) /
                // 128 = 128. Zero alpha is caught first, as it would divide by zero.
                return alpha == 0 ? 0 : static_cast<unsigned char>((value * 255 + alpha / 2) / alpha);
            };
            bytes.insert(bytes.end(), {channel(16), channel(8), channel(0)});
            if (!opaque)
                bytes.push_back(static_cast<unsigned char>(alpha));
        }
    return opaque;
}

} // namespace

// Rows without filters, deflated at the highest level: smaller than adaptively filtered rows for
// these drawn pictures, and decoded with no unfiltering.
std::string Picture::SavePng(const std::filesystem::path& file) const
{
    // Cairo may hold back drawing; flushing completes it before the pixels are read directly.
    cairo_surface_flush(surface_);
    std::vector<unsigned char> bytes;
    const bool opaque = UnpremultipliedBytes(surface_, bytes);
    std::unique_ptr<spng_ctx, SpngDeleter> encoder(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!encoder)
        return file.string() + ": no memory for the PNG encoder";
    spng_ihdr header = {};
    header.width = static_cast<std::uint32_t>(width_);
    header.height = static_cast<std::uint32_t>(height_);
    header.bit_depth = 8;
    // The colour type must agree with the byte layout just built, because SPNG_FMT_PNG below takes
    // the bytes as already being in the header's format.
    header.color_type = opaque ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    // Each step runs only while error is still 0, so the first failure is the one reported.
    int error = spng_set_option(encoder.get(), SPNG_ENCODE_TO_BUFFER, 1);
    if (error == 0)
        error = spng_set_option(encoder.get(), SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
    if (error == 0)
        error = spng_set_option(encoder.get(), SPNG_IMG_COMPRESSION_LEVEL, 9);
    if (error == 0)
        error = spng_set_ihdr(encoder.get(), &header);
    if (error == 0)
        error =
            spng_encode_image(encoder.get(), bytes.data(), bytes.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    if (error != 0)
        return file.string() + ": " + spng_strerror(error);
    std::size_t size = 0;
    // The finished buffer passes from the encoder to the caller and comes from malloc, hence
    // std::free as the deleter.
    std::unique_ptr<void, decltype(&std::free)> png(spng_get_png_buffer(encoder.get(), &size, &error),
                                                    &std::free);
    if (png == nullptr)
        return file.string() + ": " + spng_strerror(error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(png.get()), static_cast<std::streamsize>(size));
    // Closing before the check pushes out buffered bytes, so a late write failure still shows in
    // the stream's state.
    out.close();
    return out ? "" : file.string() + ": cannot write the file";
}

// Quality is clamped to 1 to 100, so 0 encodes as 1 and 150 as 100.
std::string Picture::SaveJpeg(const std::filesystem::path& file, int quality) const
{
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width_) * height_ * 3);
    for (int y = 0; y < height_; ++y)
    {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width_; ++x)
        {
            // Premultiplied ARGB over black: the colour bytes are already the composited values.
            const std::uint32_t pixel = row[x];
            // Output rows are packed without padding, three bytes per pixel: with width 10, pixel
            // (2, 1) starts at (10 + 2) * 3 = 36.
            unsigned char* out = &rgb[(static_cast<std::size_t>(y) * width_ + x) * 3];
            out[0] = static_cast<unsigned char>((pixel >> 16) & 0xFF);
            out[1] = static_cast<unsigned char>((pixel >> 8) & 0xFF);
            out[2] = static_cast<unsigned char>(pixel & 0xFF);
        }
    }
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // A null jpeg pointer lets TurboJPEG allocate the output itself. The 0 after the width is the
    // pitch, meaning tightly packed rows.
    bool encoded = encoder != nullptr && tjCompress2(encoder, rgb.data(), width_, 0, height_, TJPF_RGB, &jpeg,
                                                     &size, TJSAMP_420, std::clamp(quality, 1, 100), 0) == 0;
    std::string why = encoded ? "" : file.string() + ": cannot encode JPEG";
    if (encoded)
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(jpeg), static_cast<std::streamsize>(size));
        // An explicit flush brings out write errors that the stream's destructor would swallow.
        if (!out.flush())
            why = file.string() + ": cannot write JPEG";
    }
    // Reached on success and failure alike; the buffer is TurboJPEG's and must go back through
    // tjFree, which accepts null.
    tjFree(jpeg);
    if (encoder != nullptr)
        tjDestroy(encoder);
    return why;
}

} // namespace resgen
