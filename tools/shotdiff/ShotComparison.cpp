/*
 * Compares two RGBA pictures while forgiving edges that move by one pixel, and loads and stores
 * such pictures as PNG through libspng. Comparison walks both pictures in step, tests each pixel
 * pair directly, then searches the neighbourhoods in both directions, counting and marking what
 * remains. The pixel helpers share one layout, four bytes per pixel in unpadded rows, which
 * loading produces and saving expects.
 */
#include "ShotComparison.h"

#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace
{

constexpr int CHANNELS = 4;

// Coordinates are not checked, so callers keep them inside the picture. With width 10, pixel (3,
// 2) starts at byte (20 + 3) * 4 = 92.
const std::uint8_t* PixelAt(const Picture& picture, int x, int y)
{
    return &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * CHANNELS];
}

// The limit is inclusive and alpha counts too: at tolerance 24, 100 matches 124 but not 125.
bool Matches(const std::uint8_t* a, const std::uint8_t* b, int tolerance)
{
    for (int c = 0; c < CHANNELS; ++c)
        if (std::abs(a[c] - b[c]) > tolerance)
            return false;
    return true;
}

// Whether the pixel matches some pixel of the other picture within one pixel of (x, y).
bool MatchesNear(const std::uint8_t* pixel, const Picture& other, int x, int y, int tolerance)
{
    // Neighbours outside the picture are skipped, so a corner pixel of a large picture has four
    // candidates instead of nine.
    for (int ny = y - 1; ny <= y + 1; ++ny)
        for (int nx = x - 1; nx <= x + 1; ++nx)
            if (nx >= 0 && ny >= 0 && nx < other.width && ny < other.height &&
                Matches(pixel, PixelAt(other, nx, ny), tolerance))
                return true;
    return false;
}

void Mark(Picture& marked, int x, int y, bool differs, const std::uint8_t* reference)
{
    std::uint8_t* out = &marked.rgba[(static_cast<size_t>(y) * marked.width + x) * CHANNELS];
    if (differs)
    {
        out[0] = 255;
        out[1] = 0;
        out[2] = 0;
    }
    else
    {
        // The weights add up to 10, keeping grey within 0 to 255; the next line lifts it to 160 to
        // 255, so black becomes 160 and the red marks stand out.
        int grey = (reference[0] * 3 + reference[1] * 6 + reference[2]) / 10;
        out[0] = out[1] = out[2] = static_cast<std::uint8_t>(160 + grey * 95 / 255);
    }
    out[3] = 255;
}

} // namespace

Comparison Compare(const Picture& reference, const Picture& actual, int tolerance)
{
    Comparison result;
    result.sameSize = reference.width == actual.width && reference.height == actual.height;
    if (!result.sameSize)
        return result;
    // Copying the reference sizes the buffer; Mark then overwrites every pixel.
    result.marked = Picture{reference.width, reference.height, reference.rgba};
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x)
        {
            const std::uint8_t* want = PixelAt(reference, x, y);
            const std::uint8_t* got = PixelAt(actual, x, y);
            // Both directions are needed. Where a thin line vanished, the new background pixel
            // still finds background nearby in the reference, but the line's pixel finds no
            // partner in the actual picture. An added line fails the other way round.
            bool differs = !Matches(want, got, tolerance) && (!MatchesNear(got, reference, x, y, tolerance) ||
                                                              !MatchesNear(want, actual, x, y, tolerance));
            result.differing += differs ? 1 : 0;
            Mark(result.marked, x, y, differs, want);
        }
    return result;
}

namespace
{

struct SpngDeleter
{
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

} // namespace

bool Load(const std::string& path, Picture& into, std::string& why)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
    {
        why = "cannot be read";
        return false;
    }
    // The decoder reads from bytes without copying, so bytes is declared first and outlives the
    // context.
    std::unique_ptr<spng_ctx, SpngDeleter> context(spng_ctx_new(0));
    spng_ihdr header = {};
    size_t size = 0;
    int error = context ? spng_set_png_buffer(context.get(), bytes.data(), bytes.size()) : SPNG_EMEM;
    if (error == 0)
        error = spng_get_ihdr(context.get(), &header);
    if (error == 0)
        error = spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &size);
    if (error == 0)
    {
        // The buffer is resized before decoding can fail, so after a false return the picture's
        // contents must not be used.
        into.rgba.resize(size);
        // RGBA8 yields four bytes whatever the file's colour type, and SPNG_DECODE_TRNS applies a
        // transparency chunk to alpha.
        error = spng_decode_image(context.get(), into.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    }
    if (error != 0)
    {
        why = spng_strerror(error);
        return false;
    }
    into.width = static_cast<int>(header.width);
    into.height = static_cast<int>(header.height);
    return true;
}

bool SavePng(const std::string& path, const Picture& picture)
{
    std::unique_ptr<spng_ctx, SpngDeleter> context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context)
        return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    spng_ihdr header = {};
    header.width = static_cast<std::uint32_t>(picture.width);
    header.height = static_cast<std::uint32_t>(picture.height);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    // The chain stops at the first failing step. Flushing last makes buffered write errors count,
    // since the result of fclose is discarded.
    return file && spng_set_png_file(context.get(), file.get()) == 0 &&
           spng_set_ihdr(context.get(), &header) == 0 &&
           spng_encode_image(context.get(), picture.rgba.data(), picture.rgba.size(), SPNG_FMT_PNG,
                             SPNG_ENCODE_FINALIZE) == 0 &&
           std::fflush(file.get()) == 0;
}
