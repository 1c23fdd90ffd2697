#include "Stb.h"

// The decoder's code is inlined into the functions below, so its one false positive is turned off
// for the whole file (clang has no such warning).
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <climits>
#include <cstring>

namespace Osp
{
namespace Media
{

namespace
{

// Whether the Huffman tables of a JPEG's DHT segment, read the way the decoder reads them, each hold
// at most the 256 codes its tables have room for. The decoder does not check that count, so a
// hostile file would write past them.
bool HuffmanTablesFit(const unsigned char* bytes, size_t size, size_t at, long length)
{
    const size_t COUNTS = 16;
    const int MAX_CODES = 256;
    // Past the end of the file the decoder reads zeros.
    while (length > 0 && at < size)
    {
        int codes = 0;
        for (size_t i = at + 1; i <= at + COUNTS && i < size; ++i)
            codes += bytes[i];
        if (codes > MAX_CODES)
            return false;
        at += 1 + COUNTS + static_cast<size_t>(codes);
        length -= static_cast<long>(1 + COUNTS) + codes;
    }
    return true;
}

// False for a JPEG with a Huffman table the decoder cannot hold; true for everything else.
bool JpegTablesFit(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    // The decoder takes fill bytes before the start marker too.
    size_t at = 0;
    while (at < size && bytes[at] == 0xFF)
        ++at;
    if (at == 0 || at >= size || bytes[at] != 0xD8)
        return true;
    ++at;
    while (at + 4 <= size)
    {
        unsigned char marker = bytes[at + 1];
        // Entropy-coded data, stuffed bytes, fill bytes and markers without a length are stepped over.
        if (bytes[at] != 0xFF || marker == 0xFF)
        {
            ++at;
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
        {
            at += 2;
            continue;
        }
        if (marker == 0xD9)
            break;
        size_t length = static_cast<size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
        if (marker == 0xC4 && !HuffmanTablesFit(bytes, size, at + 4, static_cast<long>(length) - 2))
            return false;
        at += 2 + std::max<size_t>(length, 2);
    }
    return true;
}

// False for a PNG with a chunk longer than the rest of the file: the decoder would reserve memory
// for the length the chunk claims before finding the file too short.
bool PngChunksFit(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    const unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const size_t FRAME = 12;
    if (size < sizeof SIGNATURE || std::memcmp(bytes, SIGNATURE, sizeof SIGNATURE) != 0)
        return true;
    for (size_t at = sizeof SIGNATURE; at + FRAME <= size;)
    {
        size_t length = static_cast<size_t>(bytes[at]) << 24 | static_cast<size_t>(bytes[at + 1]) << 16 |
                        static_cast<size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
        if (length > size - at - FRAME)
            return false;
        at += FRAME + length;
    }
    return true;
}

bool FitsStbLength(const std::string& bytes)
{
    return !bytes.empty() && bytes.size() <= static_cast<size_t>(INT_MAX) && JpegTablesFit(bytes) &&
           PngChunksFit(bytes);
}

} // namespace

bool ReadPictureSize(const std::string& bytes, int& width, int& height)
{
    if (!FitsStbLength(bytes))
        return false;
    int components = 0;
    return stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                 static_cast<int>(bytes.size()), &width, &height, &components) == 1;
}

bool DecodePicture(const std::string& bytes, RgbaPicture& picture)
{
    if (!FitsStbLength(bytes))
        return false;
    int components = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                              &picture.width, &picture.height, &components, 4);
    if (pixels == nullptr)
        return false;
    size_t size = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4;
    picture.pixels.assign(pixels, pixels + size);
    stbi_image_free(pixels);
    return true;
}

} // namespace Media
} // namespace Osp
