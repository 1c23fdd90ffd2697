#include "ImageEncoders.h"

#include <spng.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace Osp
{
namespace Media
{

namespace
{

// Graph pictures are flat areas and thin straight lines: rows filtered against the row above and
// run-length matching at zlib level 3 come within a third of the best compression in a twentieth of
// its time.
constexpr int PNG_COMPRESSION_LEVEL = 3;
constexpr int PNG_COMPRESSION_STRATEGY = Z_RLE;
constexpr std::pair<spng_option, int> PNG_OPTIONS[] = {
    {SPNG_ENCODE_TO_BUFFER, 1},
    {SPNG_IMG_COMPRESSION_LEVEL, PNG_COMPRESSION_LEVEL},
    {SPNG_IMG_COMPRESSION_STRATEGY, PNG_COMPRESSION_STRATEGY},
    {SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP},
};

uint32_t PixelAt(const Argb32Pixels& pixels, int x, int y)
{
    uint32_t pixel;
    std::memcpy(&pixel, pixels.data + static_cast<size_t>(y) * static_cast<size_t>(pixels.stride) + 4 * x, 4);
    return pixel;
}

bool IsOpaque(const Argb32Pixels& pixels)
{
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if ((PixelAt(pixels, x, y) >> 24) != 0xFF)
                return false;
    return true;
}

unsigned char Unpremultiply(uint32_t component, uint32_t alpha)
{
    return static_cast<unsigned char>((component * 255 + alpha / 2) / alpha);
}

// Rows of RGB (opaque) or unpremultiplied RGBA bytes, the way PNG stores them.
std::vector<unsigned char> PngRows(const Argb32Pixels& pixels, bool opaque)
{
    int components = opaque ? 3 : 4;
    std::vector<unsigned char> rows(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) *
                                    static_cast<size_t>(components));
    unsigned char* out = rows.data();
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            uint32_t pixel = PixelAt(pixels, x, y);
            uint32_t alpha = pixel >> 24;
            uint32_t red = (pixel >> 16) & 0xFF;
            uint32_t green = (pixel >> 8) & 0xFF;
            uint32_t blue = pixel & 0xFF;
            if (!opaque && alpha != 0xFF)
            {
                red = alpha == 0 ? 0 : Unpremultiply(red, alpha);
                green = alpha == 0 ? 0 : Unpremultiply(green, alpha);
                blue = alpha == 0 ? 0 : Unpremultiply(blue, alpha);
            }
            *out++ = static_cast<unsigned char>(red);
            *out++ = static_cast<unsigned char>(green);
            *out++ = static_cast<unsigned char>(blue);
            if (!opaque)
                *out++ = static_cast<unsigned char>(alpha);
        }
    return rows;
}

struct SpngContextDeleter
{
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

void PutLittleEndian(std::string& bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

EncodeOutcome EncodePng(const Argb32Pixels& pixels, std::string& bytes)
{
    std::unique_ptr<spng_ctx, SpngContextDeleter> context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context)
        return {"libspng: no encoder context"};
    bool opaque = IsOpaque(pixels);
    spng_ihdr header = {};
    header.width = static_cast<uint32_t>(pixels.width);
    header.height = static_cast<uint32_t>(pixels.height);
    header.bit_depth = 8;
    header.color_type = opaque ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    std::vector<unsigned char> rows = PngRows(pixels, opaque);
    int error = 0;
    for (const auto& [option, value] : PNG_OPTIONS)
        if (error == 0)
            error = spng_set_option(context.get(), option, value);
    if (error == 0)
        error = spng_set_ihdr(context.get(), &header);
    if (error == 0)
        error =
            spng_encode_image(context.get(), rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    size_t length = 0;
    void* encoded = error == 0 ? spng_get_png_buffer(context.get(), &length, &error) : nullptr;
    if (encoded == nullptr || error != 0)
    {
        std::free(encoded);
        return {std::string("libspng: ") + (error != 0 ? spng_strerror(error) : "no encoded picture")};
    }
    bytes.assign(static_cast<const char*>(encoded), length);
    std::free(encoded);
    return {};
}

EncodeOutcome EncodeJpeg(const Argb32Pixels& pixels, int quality, std::string& bytes)
{
    tjhandle handle = tjInitCompress();
    if (handle == nullptr)
        return {std::string("TurboJPEG: ") + tjGetErrorStr2(nullptr)};
    unsigned char* encoded = nullptr;
    unsigned long length = 0;
    // Premultiplied pixels read as BGRX are exactly the picture over black.
    int status = tjCompress2(handle, pixels.data, pixels.width, pixels.stride, pixels.height, TJPF_BGRX,
                             &encoded, &length, TJSAMP_444, quality, 0);
    EncodeOutcome outcome;
    if (status == 0)
        bytes.assign(reinterpret_cast<const char*>(encoded), length);
    else
        outcome.failure = std::string("TurboJPEG: ") + tjGetErrorStr2(handle);
    tjFree(encoded);
    tjDestroy(handle);
    return outcome;
}

// 24 bits per pixel, rows bottom-up and padded to four bytes, behind the 14-byte file header and
// the 40-byte information header.
EncodeOutcome EncodeBmp(const Argb32Pixels& pixels, std::string& bytes)
{
    constexpr uint32_t HEADERS_SIZE = 14 + 40;
    constexpr uint32_t PIXELS_PER_METRE = 2835;
    uint64_t rowSize = (static_cast<uint64_t>(pixels.width) * 3 + 3) / 4 * 4;
    uint64_t imageSize = rowSize * static_cast<uint64_t>(pixels.height);
    if (HEADERS_SIZE + imageSize > UINT32_MAX)
        return {"BMP: the picture is larger than the format's 4 GiB"};
    std::string out(HEADERS_SIZE + imageSize, '\0');
    out[0] = 'B';
    out[1] = 'M';
    PutLittleEndian(out, 2, static_cast<uint32_t>(out.size()), 4);
    PutLittleEndian(out, 10, HEADERS_SIZE, 4);
    PutLittleEndian(out, 14, 40, 4);
    PutLittleEndian(out, 18, static_cast<uint32_t>(pixels.width), 4);
    PutLittleEndian(out, 22, static_cast<uint32_t>(pixels.height), 4);
    PutLittleEndian(out, 26, 1, 2);
    PutLittleEndian(out, 28, 24, 2);
    PutLittleEndian(out, 34, static_cast<uint32_t>(imageSize), 4);
    PutLittleEndian(out, 38, PIXELS_PER_METRE, 4);
    PutLittleEndian(out, 42, PIXELS_PER_METRE, 4);
    for (int y = 0; y < pixels.height; ++y)
    {
        char* row = out.data() + HEADERS_SIZE + static_cast<size_t>(pixels.height - 1 - y) * rowSize;
        for (int x = 0; x < pixels.width; ++x)
        {
            uint32_t pixel = PixelAt(pixels, x, y);
            *row++ = static_cast<char>(pixel & 0xFF);
            *row++ = static_cast<char>((pixel >> 8) & 0xFF);
            *row++ = static_cast<char>((pixel >> 16) & 0xFF);
        }
    }
    bytes = std::move(out);
    return {};
}

} // namespace Media
} // namespace Osp
