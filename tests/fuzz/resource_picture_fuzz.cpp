// Feeds arbitrary bytes to the reader of resource PNGs, which takes the chunks apart itself: a
// surface comes back with the size the header gives, or none with a reason; another kind of
// picture is left to the general decoder.

#include "graphics/SurfaceAccess.h"
#include "media/PictureDecoder.h"

#include <osp/Graphics.h>

#include <libdeflate.h>

#include <cstdlib>
#include <string>

namespace
{

uint32_t BigEndian32(const std::string& bytes, size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<unsigned char>(bytes[at + 3]);
}

// Mutated bytes rarely keep a chunk's CRC right: the odd inputs put it right, so that the rows and
// the header past the CRCs are fuzzed too (the even ones test the CRCs).
void RightChunkCrcs(std::string& bytes)
{
    for (size_t at = 8; bytes.size() >= at + 12;)
    {
        size_t length = BigEndian32(bytes, at);
        if (length > bytes.size() - at - 12)
            return;
        uint32_t crc = libdeflate_crc32(0, bytes.data() + at + 4, length + 4);
        for (int i = 0; i < 4; ++i)
            bytes[at + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size % 2 == 1)
        RightChunkCrcs(bytes);
    cairo_surface_t* surface = nullptr;
    std::string why;
    result r = Osp::Media::DecodePngToSurface(bytes, surface, why);
    if (IsFailed(r) != (surface == nullptr) || (IsFailed(r) && r != E_UNSUPPORTED_FORMAT && why.empty()))
        std::abort();
    if (surface == nullptr)
        return 0;
    int width = 0;
    int height = 0;
    if (!Osp::Media::ReadPngSize(bytes, width, height) || cairo_image_surface_get_width(surface) != width ||
        cairo_image_surface_get_height(surface) != height)
        std::abort();
    Osp::Graphics::Bitmap picture;
    Osp::Graphics::SurfaceAccess::Adopt(picture, surface);
    return 0;
}
