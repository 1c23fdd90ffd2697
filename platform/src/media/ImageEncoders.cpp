#include "ImageEncoders.h"

#include "../graphics/PixelRows.h"

#include <libdeflate.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <algorithm>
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
constexpr int PNG_WINDOW_BITS = 15;
// The zlib stream around the raw deflate data: its header (a 32 KiB window, the level flag zlib
// gives run-length matching) and the Adler-32 of the rows after it, both written here.
constexpr unsigned char ZLIB_HEADER[] = {0x78, 0x01};
constexpr int PNG_MEMORY_LEVEL = 8;
constexpr unsigned char PNG_FILTER_UP = 2;
constexpr unsigned char PNG_COLOR_TRUECOLOR = 2;
constexpr unsigned char PNG_COLOR_TRUECOLOR_ALPHA = 6;
// Compressed pixels go into IDAT chunks of at most this many bytes.
constexpr size_t PNG_IDAT_BYTES = 1u << 20;

// Copies the four bytes into an integer instead of casting the pointer, which avoids alignment and
// aliasing trouble. In native order alpha is then the top byte, followed by red, green and blue.
uint32_t PixelAt(const Argb32Pixels& pixels, int x, int y)
{
    uint32_t pixel;
    std::memcpy(&pixel, pixels.data + static_cast<size_t>(y) * static_cast<size_t>(pixels.stride) + 4 * x, 4);
    return pixel;
}

bool IsOpaque(const Argb32Pixels& pixels)
{
    for (int y = 0; y < pixels.height; ++y)
    {
        uint32_t all = 0xFFFFFFFFu;
        for (int x = 0; x < pixels.width; ++x)
            all &= PixelAt(pixels, x, y);
        if ((all >> 24) != 0xFF)
            return false;
    }
    return true;
}

// Alpha must not be zero. Adding half of it rounds to nearest: component 64 at alpha 128 gives
// (16320 + 64) / 128 = 128. A component no larger than its alpha stays within 255.
unsigned char Unpremultiply(uint32_t component, uint32_t alpha)
{
    return static_cast<unsigned char>((component * 255 + alpha / 2) / alpha);
}

// One row of RGB (opaque) or unpremultiplied RGBA bytes, the way PNG stores them.
void PngRow(const Argb32Pixels& pixels, int y, bool opaque, unsigned char* out)
{
    if (opaque)
    {
        Graphics::RgbOfOpaqueRow(
            reinterpret_cast<const uint32_t*>(pixels.data +
                                              static_cast<size_t>(y) * static_cast<size_t>(pixels.stride)),
            out, pixels.width);
        return;
    }
    for (int x = 0; x < pixels.width; ++x)
    {
        uint32_t pixel = PixelAt(pixels, x, y);
        uint32_t alpha = pixel >> 24;
        uint32_t red = (pixel >> 16) & 0xFF;
        uint32_t green = (pixel >> 8) & 0xFF;
        uint32_t blue = pixel & 0xFF;
        if (alpha != 0xFF)
        {
            red = alpha == 0 ? 0 : Unpremultiply(red, alpha);
            green = alpha == 0 ? 0 : Unpremultiply(green, alpha);
            blue = alpha == 0 ? 0 : Unpremultiply(blue, alpha);
        }
        *out++ = static_cast<unsigned char>(red);
        *out++ = static_cast<unsigned char>(green);
        *out++ = static_cast<unsigned char>(blue);
        *out++ = static_cast<unsigned char>(alpha);
    }
}

void PutBigEndian(std::string& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutChunk(std::string& bytes, const char* type, const unsigned char* data, size_t length)
{
    PutBigEndian(bytes, static_cast<uint32_t>(length));
    size_t start = bytes.size();
    bytes.append(type, 4);
    bytes.append(reinterpret_cast<const char*>(data), length);
    PutBigEndian(bytes, libdeflate_crc32(0, bytes.data() + start, 4 + length));
}

// The picture's rows, each behind its filter byte as the difference from the row above (the first
// from zeros), compressed row by row as one zlib stream; empty with the reason when zlib fails.
// libdeflate's checksums are vectorised: zlib only deflates.
std::string CompressedRows(const Argb32Pixels& pixels, bool opaque, std::string& why)
{
    z_stream stream = {};
    if (deflateInit2(&stream, PNG_COMPRESSION_LEVEL, Z_DEFLATED, -PNG_WINDOW_BITS, PNG_MEMORY_LEVEL,
                     PNG_COMPRESSION_STRATEGY) != Z_OK)
    {
        why = "zlib: no compressor";
        return {};
    }
    size_t rowBytes = static_cast<size_t>(pixels.width) * (opaque ? 3 : 4);
    std::vector<unsigned char> above(rowBytes, 0);
    std::vector<unsigned char> row(rowBytes);
    std::vector<unsigned char> filtered(rowBytes + 1);
    filtered[0] = PNG_FILTER_UP;
    std::string compressed(reinterpret_cast<const char*>(ZLIB_HEADER), sizeof ZLIB_HEADER);
    uint32_t checksum = libdeflate_adler32(1, nullptr, 0);
    std::vector<unsigned char> chunk(1 << 16);
    int status = Z_OK;
    for (int y = 0; y < pixels.height && status == Z_OK; ++y)
    {
        PngRow(pixels, y, opaque, row.data());
        for (size_t i = 0; i < rowBytes; ++i)
            filtered[i + 1] = static_cast<unsigned char>(row[i] - above[i]);
        row.swap(above);
        checksum = libdeflate_adler32(checksum, filtered.data(), filtered.size());
        int flush = y + 1 == pixels.height ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = filtered.data();
        stream.avail_in = static_cast<uInt>(filtered.size());
        do
        {
            stream.next_out = chunk.data();
            stream.avail_out = static_cast<uInt>(chunk.size());
            status = deflate(&stream, flush);
            compressed.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - stream.avail_out);
        } while (status == Z_OK && stream.avail_out == 0);
        // Output that filled the chunk exactly leaves nothing for the call after it.
        if (status == Z_BUF_ERROR)
            status = Z_OK;
    }
    if (status == Z_STREAM_END)
        PutBigEndian(compressed, checksum);
    else
    {
        why = std::string("zlib: ") + (stream.msg != nullptr ? stream.msg : "the compression failed");
        compressed.clear();
    }
    deflateEnd(&stream);
    return compressed;
}

// Writes the low bytes of the value, lowest first, whatever the host's byte order: 54 in four
// bytes becomes 36 00 00 00 in hex. The string must already reach past the last byte written.
void PutLittleEndian(std::string& bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

EncodeOutcome EncodePng(const Argb32Pixels& pixels, std::string& bytes)
{
    static const unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (pixels.width <= 0 || pixels.height <= 0)
        return {"PNG: the picture has no pixels"};
    // A chunk's length has 31 bits; compressed rows may come close to the rows' size.
    if (static_cast<uint64_t>(pixels.width) * static_cast<uint64_t>(pixels.height) * 5 > INT32_MAX)
        return {"PNG: the picture is too large"};
    bool opaque = IsOpaque(pixels);
    std::string why;
    std::string compressed = CompressedRows(pixels, opaque, why);
    if (!why.empty())
        return {why};
    std::string out(reinterpret_cast<const char*>(SIGNATURE), sizeof SIGNATURE);
    std::string header;
    PutBigEndian(header, static_cast<uint32_t>(pixels.width));
    PutBigEndian(header, static_cast<uint32_t>(pixels.height));
    header += {8, static_cast<char>(opaque ? PNG_COLOR_TRUECOLOR : PNG_COLOR_TRUECOLOR_ALPHA), 0, 0, 0};
    PutChunk(out, "IHDR", reinterpret_cast<const unsigned char*>(header.data()), header.size());
    for (size_t at = 0; at < compressed.size(); at += PNG_IDAT_BYTES)
        PutChunk(out, "IDAT", reinterpret_cast<const unsigned char*>(compressed.data()) + at,
                 std::min(PNG_IDAT_BYTES, compressed.size() - at));
    PutChunk(out, "IEND", nullptr, 0);
    bytes = std::move(out);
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
