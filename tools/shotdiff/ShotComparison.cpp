/*
 * Judges two RGBA pictures pixel by pixel and moves pictures between disk and memory through stb.
 * Compare takes two pictures such as Load fills, counts the positions that differ and paints every
 * position into a marked copy, which SavePng can write. All of it relies on tightly packed rows of
 * four-byte pixels.
 */
#include "ShotComparison.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>

namespace
{

constexpr int CHANNELS = 4;

const std::uint8_t* PixelAt(const Picture& picture, int x, int y)
{
    // No bounds check here: callers keep x and y inside the picture.
    return &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * CHANNELS];
}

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
        // The weights add up to 10, so grey stays within 0 to 255. The next line squeezes it into
        // 160 to 255: (200, 100, 50) gives grey 125, then 160 + 46 = 206.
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
    // Leaves differing at 0 and marked empty, so callers must test sameSize first.
    if (!result.sameSize)
        return result;
    result.marked = Picture{reference.width, reference.height, reference.rgba};
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x)
        {
            const std::uint8_t* want = PixelAt(reference, x, y);
            const std::uint8_t* got = PixelAt(actual, x, y);
            // Both directions are needed. Where a thin black line is missing from a white page,
            // the white pixel still finds white beside the line in the reference; only the search
            // for the black one fails.
            bool differs = !Matches(want, got, tolerance) && (!MatchesNear(got, reference, x, y, tolerance) ||
                                                              !MatchesNear(want, actual, x, y, tolerance));
            result.differing += differs ? 1 : 0;
            Mark(result.marked, x, y, differs, want);
        }
    return result;
}

bool Load(const std::string& path, Picture& into, std::string& why)
{
    int channels = 0;
    // Asks for four channels whatever the file holds.
    stbi_uc* pixels = stbi_load(path.c_str(), &into.width, &into.height, &channels, CHANNELS);
    if (!pixels)
    {
        why = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
        return false;
    }
    into.rgba.assign(pixels, pixels + static_cast<size_t>(into.width) * into.height * CHANNELS);
    stbi_image_free(pixels);
    return true;
}

bool SavePng(const std::string& path, const Picture& picture)
{
    return stbi_write_png(path.c_str(), picture.width, picture.height, CHANNELS, picture.rgba.data(),
                          picture.width * CHANNELS) != 0;
}
