/*
 * Turns the bytes of a PNG, JPEG or BMP file into pixels, by two routes. DecodePicture picks a
 * decoder from the first bytes and fills an RgbaPicture with unpremultiplied RGBA rows.
 * DecodePngToSurface parses a plain 8-bit PNG itself, inflates its rows with libdeflate and
 * converts them straight into a cairo surface; it answers E_UNSUPPORTED_FORMAT for kinds it leaves
 * to another decoder. ReadPngSize looks at the header alone. Each route passes the declared size
 * through CheckDimensions before it allocates pixels or reports a size, and the decoding routes
 * give the reason for a refused picture in `why`.
 */
#include "PictureDecoder.h"

#include "../graphics/PixelRows.h"
#include "../graphics/SurfaceAccess.h"

#include <osp/Media.h>

#include <libdeflate.h>
#include <spng.h>
#include <turbojpeg.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace Osp
{
namespace Media
{

namespace
{

const unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const unsigned char JPEG_START[] = {0xFF, 0xD8};
const unsigned char BMP_START[] = {'B', 'M'};

// N comes from the array itself, so a signature's length can't drift from its bytes. The size test
// must come first: it keeps memcmp from reading past the end of a shorter file.
template <size_t N> bool StartsWith(const std::string& bytes, const unsigned char (&start)[N])
{
    return bytes.size() >= N && std::memcmp(bytes.data(), start, N) == 0;
}

// Returns the result as well as setting the reason, so a caller can refuse in a single return
// statement.
result Refuse(std::string& why, const std::string& reason)
{
    why = reason;
    return E_INVALID_FORMAT;
}

// Takes long long so that unsigned 32-bit sizes from a file arrive without turning negative. A
// picture that is too large gives E_OUT_OF_MEMORY, not E_INVALID_FORMAT: the file may be well
// formed. On success `why` is left as it was.
result CheckDimensions(long long width, long long height, std::string& why)
{
    if (width <= 0 || height <= 0)
        return Refuse(why, "the picture declares no pixels");
    // The sides are tested before the product, so the multiplication only runs on two sides
    // already within IMAGE_MAX_SIDE.
    if (width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE || width * height > IMAGE_MAX_PIXELS)
    {
        why = "the picture declares " + std::to_string(width) + " x " + std::to_string(height) +
              " pixels, more than " + std::to_string(IMAGE_MAX_SIDE) + " a side or " +
              std::to_string(IMAGE_MAX_PIXELS) + " in all";
        return E_OUT_OF_MEMORY;
    }
    return E_SUCCESS;
}

// Sizes the picture for its declared dimensions, checked first.
result Reserve(RgbaPicture& picture, long long width, long long height, std::string& why)
{
    result r = CheckDimensions(width, height, why);
    if (IsFailed(r))
        return r;
    try
    {
        // Four bytes a pixel with no padding between rows: 640 x 480 takes 1,228,800 bytes. The
        // decoders rely on this tight layout.
        picture.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    }
    catch (const std::bad_alloc&)
    {
        why = "no memory for the picture's pixels";
        return E_OUT_OF_MEMORY;
    }
    // Set only once the memory is there, so the dimensions never describe pixels that could not be
    // allocated.
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    return E_SUCCESS;
}

struct SpngDeleter
{
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// Sides beyond the limits set in OpenPng get the same result code as in CheckDimensions, so a
// caller sees one code for a picture that is too large, whichever check stops it.
result PngError(int error, std::string& why)
{
    if (error == SPNG_EUSER_WIDTH || error == SPNG_EUSER_HEIGHT)
    {
        why = std::string("PNG: ") + spng_strerror(error);
        return E_OUT_OF_MEMORY;
    }
    return Refuse(why, std::string("PNG: ") + spng_strerror(error));
}

using SpngContext = std::unique_ptr<spng_ctx, SpngDeleter>;

// A decoder reading the bytes, with the header read and its size checked.
result OpenPng(const std::string& bytes, SpngContext& context, spng_ihdr& header, std::string& why)
{
    context.reset(spng_ctx_new(0));
    if (!context)
    {
        why = "no memory for the PNG decoder";
        return E_OUT_OF_MEMORY;
    }
    // No chunk is longer than the file, and the text chunks kept stay within its size.
    int error = spng_set_image_limits(context.get(), IMAGE_MAX_SIDE, IMAGE_MAX_SIDE);
    // Each step runs only while the ones before it succeeded, so the first error is the one that
    // reaches PngError. The limits are set before the header is read, as libspng applies them
    // while reading.
    if (error == 0)
        error = spng_set_chunk_limits(context.get(), bytes.size(), bytes.size());
    // libspng reads from this buffer without copying it: `bytes` must outlive the context.
    if (error == 0)
        error = spng_set_png_buffer(context.get(), bytes.data(), bytes.size());
    if (error == 0)
        error = spng_get_ihdr(context.get(), &header);
    if (error != 0)
        return PngError(error, why);
    // libspng's limits cover each side separately; this adds the limit on the total number of
    // pixels.
    return CheckDimensions(header.width, header.height, why);
}

result DecodePng(const std::string& bytes, RgbaPicture& picture, std::string& why)
{
    SpngContext context;
    spng_ihdr header = {};
    result r = OpenPng(bytes, context, header, why);
    if (IsFailed(r))
        return r;
    r = Reserve(picture, header.width, header.height, why);
    if (IsFailed(r))
        return r;
    size_t length = 0;
    int error = spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &length);
    // The vector was sized from the header as width * height * 4. libspng is about to write
    // `length` bytes into it, so the two must agree exactly.
    if (error == 0 && length != picture.pixels.size())
        return Refuse(why, "PNG: the decoded size differs from the header's");
    // SPNG_DECODE_TRNS carries a tRNS chunk's transparency into the alpha bytes; without it such
    // pictures would come out opaque.
    if (error == 0)
        error =
            spng_decode_image(context.get(), picture.pixels.data(), length, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    return error == 0 ? E_SUCCESS : PngError(error, why);
}

// ---- PNGs read straight into a surface -------------------------------------------------------------

constexpr unsigned char PNG_COLOR_TRUECOLOR = 2;
constexpr unsigned char PNG_COLOR_TRUECOLOR_ALPHA = 6;
constexpr unsigned char PNG_FILTER_NONE = 0;
constexpr unsigned char PNG_FILTER_UP = 2;
// Width and height take four bytes each, followed by the five single bytes that ReadPlainHeader
// looks at.
constexpr size_t PNG_HEADER_LENGTH = 13;
// A chunk's length, type and CRC around its data.
constexpr size_t PNG_CHUNK_FRAME = 12;

// The casts come before the shifts because an unsigned char promotes to int, where a first byte of
// 0x80 or more would shift into the sign bit. The bytes 00 00 01 00 give 256.
uint32_t BigEndian32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// An 8-bit RGB or RGBA PNG, neither interlaced nor with a transparent colour, as its chunks give it.
struct PlainPng
{
    int width = 0;
    int height = 0;
    // True for RGB data, which has three bytes a pixel and no alpha; false for RGBA with four.
    bool opaque = false;
    // The data of the IDAT chunks, in order.
    std::vector<std::string_view> compressed;
};

// The length of a row as it is inflated: a filter byte, then the pixels. A row 100 pixels wide
// takes 301 bytes as RGB and 401 as RGBA.
size_t RowBytes(const PlainPng& png)
{
    return 1 + static_cast<size_t>(png.width) * (png.opaque ? 3 : 4);
}

// E_UNSUPPORTED_FORMAT for a header of another kind of PNG.
result ReadPlainHeader(const unsigned char* header, PlainPng& png, std::string& why)
{
    // Reads bytes 0 to 12 unchecked: ReadPlainPng has already made sure that the chunk holds
    // exactly PNG_HEADER_LENGTH bytes.
    long long width = BigEndian32(header);
    long long height = BigEndian32(header + 4);
    unsigned char depth = header[8];
    unsigned char colour = header[9];
    bool standard = header[10] == 0 && header[11] == 0;
    bool interlaced = header[12] != 0;
    if (!standard)
        return Refuse(why, "PNG: unknown compression or filter method");
    // No reason is set here: the picture isn't refused, only left to a decoder that handles more
    // kinds.
    if (depth != 8 || (colour != PNG_COLOR_TRUECOLOR && colour != PNG_COLOR_TRUECOLOR_ALPHA) || interlaced)
        return E_UNSUPPORTED_FORMAT;
    result r = CheckDimensions(width, height, why);
    if (IsFailed(r))
        return r;
    png.width = static_cast<int>(width);
    png.height = static_cast<int>(height);
    png.opaque = colour == PNG_COLOR_TRUECOLOR;
    return E_SUCCESS;
}

// Reads the chunks after the signature up to IEND, each checked against its CRC. A transparent
// colour, or a critical chunk this reader does not know, leaves the picture to libspng.
result ReadPlainPng(const std::string& bytes, PlainPng& png, std::string& why)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // The caller must have matched the signature: `bytes.size() - at` below is unsigned and would
    // wrap around for a shorter file.
    size_t at = sizeof PNG_SIGNATURE;
    bool headerRead = false;
    bool rowsEnded = false;
    for (;;)
    {
        // The first test guarantees that the frame can be read, the second that the data fits
        // behind it. Subtracting from the remaining size, not adding to `at`, avoids overflow with
        // a huge declared length. With 40 bytes in all and the IHDR chunk ending at 33, only 7 are
        // left, fewer than the 12 of a frame, and the file is refused.
        if (bytes.size() - at < PNG_CHUNK_FRAME ||
            BigEndian32(data + at) > bytes.size() - at - PNG_CHUNK_FRAME)
            return Refuse(why, "PNG: the file ends inside a chunk");
        size_t length = BigEndian32(data + at);
        const unsigned char* type = data + at + 4;
        const unsigned char* body = type + 4;
        // A chunk's CRC covers its type and data but not its length field, hence length + 4 bytes
        // starting at the type.
        if (libdeflate_crc32(0, type, length + 4) != BigEndian32(body + length))
            return Refuse(why, "PNG: a chunk's CRC does not match its data");
        // Moves on to the next chunk already; `type`, `body` and `length` still describe the
        // current one. The check above keeps `at` within the file.
        at += PNG_CHUNK_FRAME + length;
        std::string_view name(reinterpret_cast<const char*>(type), 4);
        if (!headerRead)
        {
            // A second IHDR later on doesn't come here: it falls to the last branch, where it
            // counts as an unknown critical chunk.
            if (name != "IHDR" || length != PNG_HEADER_LENGTH)
                return Refuse(why, "PNG: the header chunk does not come first");
            result r = ReadPlainHeader(body, png, why);
            if (r != E_SUCCESS)
                return r;
            headerRead = true;
        }
        else if (name == "IEND")
            break;
        else if (name == "IDAT")
        {
            // The IDAT chunks must follow one another, as together they hold one zlib stream.
            // IDAT, tEXt, IDAT is refused, while tEXt before the first or after the last is fine.
            if (rowsEnded)
                return Refuse(why, "PNG: another chunk comes between the rows");
            // The view points into `bytes`, so the PlainPng can only be used while they live.
            png.compressed.emplace_back(reinterpret_cast<const char*>(body), length);
        }
        else
        {
            rowsEnded = !png.compressed.empty();
            // PNG marks optional chunks by a lower-case first letter, which is bit 0x20: 'I'
            // (0x49) is critical, 't' (0x74) is not. PLTE is critical by its name, but in a
            // truecolour picture it only suggests colours and can be skipped.
            bool critical = (type[0] & 0x20) == 0;
            if (name == "tRNS" || (critical && name != "PLTE"))
                return E_UNSUPPORTED_FORMAT;
        }
    }
    // InflateRows takes the front of this list, so it must not be empty.
    return png.compressed.empty() ? Refuse(why, "PNG: the picture has no rows") : E_SUCCESS;
}

struct InflaterDeleter
{
    void operator()(libdeflate_decompressor* inflater) const { libdeflate_free_decompressor(inflater); }
};

// The rows behind their filter bytes, inflated whole into size bytes (the stream's checksum
// checked); every one of them is written.
result InflateRows(const PlainPng& png, unsigned char* rows, size_t size, std::string& why)
{
    // libdeflate wants the whole stream in one piece. A single IDAT chunk is inflated from where
    // it lies in the file; several are copied together here first. `joined` must live as long as
    // `compressed`, which may point into it.
    std::string joined;
    std::string_view compressed = png.compressed.front();
    if (png.compressed.size() > 1)
    {
        for (std::string_view part : png.compressed)
            joined.append(part);
        compressed = joined;
    }
    // Each thread keeps a decompressor of its own and uses it again for its next picture, as
    // libdeflate's decompressors can't be shared by threads running at the same time.
    thread_local std::unique_ptr<libdeflate_decompressor, InflaterDeleter> inflater(
        libdeflate_alloc_decompressor());
    if (!inflater)
    {
        why = "no memory for the picture's pixels";
        return E_OUT_OF_MEMORY;
    }
    // Given a place for the real size, libdeflate reports success for a stream shorter than the
    // buffer too. The comparison with `size` catches that; otherwise the last rows would be
    // whatever the uncleared memory held.
    size_t inflated = 0;
    if (libdeflate_zlib_decompress(inflater.get(), compressed.data(), compressed.size(), rows, size,
                                   &inflated) != LIBDEFLATE_SUCCESS ||
        inflated != size)
        return Refuse(why, "PNG: the rows do not inflate to the picture's size");
    return E_SUCCESS;
}

// Undoes the rows' filters in place; false when one has a filter other than None or Up (the two
// this program writes).
bool UnfilterRows(unsigned char* rows, size_t rowBytes, int height)
{
    // Goes from the top down because Up needs the row above with its filter already undone. When
    // it returns false, the rows before that one have already been changed, so the buffer is of no
    // further use.
    for (int y = 0; y < height; ++y)
    {
        unsigned char* row = rows + static_cast<size_t>(y) * rowBytes;
        // Above the first row PNG assumes zeros, so a first row filtered with Up already holds its
        // pixels and needs no work.
        if (row[0] == PNG_FILTER_UP && y > 0)
        {
            const unsigned char* above = row - rowBytes;
            // The sum wraps at 256, as PNG's filters do: 250 with 10 above it becomes 4. Starting
            // at 1 leaves the filter byte alone.
            for (size_t i = 1; i < rowBytes; ++i)
                row[i] = static_cast<unsigned char>(row[i] + above[i]);
        }
        else if (row[0] != PNG_FILTER_UP && row[0] != PNG_FILTER_NONE)
            return false;
    }
    return true;
}

struct TurboJpegDeleter
{
    void operator()(void* handle) const { tjDestroy(handle); }
};

result DecodeJpeg(const std::string& bytes, RgbaPicture& picture, std::string& why)
{
    std::unique_ptr<void, TurboJpegDeleter> decoder(tjInitDecompress());
    if (!decoder)
    {
        why = "no memory for the JPEG decoder";
        return E_OUT_OF_MEMORY;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(decoder.get(), data, bytes.size(), &width, &height, &subsampling, &colorspace) !=
        0)
        return Refuse(why, std::string("JPEG: ") + tjGetErrorStr2(decoder.get()));
    result r = Reserve(picture, width, height, why);
    if (IsFailed(r))
        return r;
    // A damaged or cut file stops at its first warning; progressive files get at most 500 scans.
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    // A pitch of 0 means rows without padding, which is how Reserve sized the buffer. With
    // TJPF_RGBA, TurboJPEG sets each alpha byte to 255.
    if (tjDecompress2(decoder.get(), data, bytes.size(), picture.pixels.data(), width, 0, height, TJPF_RGBA,
                      flags) != 0)
        return Refuse(why, std::string("JPEG: ") + tjGetErrorStr2(decoder.get()));
    return E_SUCCESS;
}

// The BMP reader: uncompressed 8-bit (with palette), 24-bit and 32-bit pictures, and 32-bit
// pictures with colour masks; bottom-up or top-down rows.
class BmpReader
{
public:
    // Keeps references to both arguments, so they must outlive the reader.
    BmpReader(const std::string& bytes, std::string& why) : bytes_(bytes), why_(why) {}

    result Decode(RgbaPicture& picture)
    {
        const size_t FILE_HEADER = 14;
        const uint32_t BI_RGB = 0;
        const uint32_t BI_BITFIELDS = 3;
        // Covers the first 18 bytes, enough to read the pixel offset at 10 and the header size at
        // 14.
        if (!Fits(FILE_HEADER + 4, 0))
            return Refuse(why_, "BMP: the header is cut short");
        uint32_t pixelsAt = Word(10);
        uint32_t headerSize = Word(FILE_HEADER);
        // With at least 40 bytes of information header present, the fields read below, up to
        // offset 34, lie within the file.
        if (headerSize < 40 || !Fits(FILE_HEADER, headerSize))
            return Refuse(why_, "BMP: unsupported or cut header");
        // Both fields are signed, and a negative height marks rows stored from the top: 0xFFFFFFF6
        // is -10, ten rows top-down. They are widened to long long so that even the lowest 32-bit
        // value can be negated.
        long long width = static_cast<int32_t>(Word(18));
        long long height = static_cast<int32_t>(Word(22));
        bool topDown = height < 0;
        height = topDown ? -height : height;
        bits_ = Half(28);
        uint32_t compression = Word(30);
        bool masked = compression == BI_BITFIELDS && bits_ == 32;
        if (!(compression == BI_RGB && (bits_ == 8 || bits_ == 24 || bits_ == 32)) && !masked)
            return Refuse(why_, "BMP: " + std::to_string(bits_) + "-bit pictures with compression " +
                                    std::to_string(compression) + " are not supported");
        // Has to precede the casts to size_t below, where a negative width would become a huge
        // number.
        result r = CheckDimensions(width, height, why_);
        if (IsFailed(r))
            return r;
        // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 +
        // 31) / 32 gives 4 words, so 16 bytes.
        size_t stride = (static_cast<size_t>(width) * bits_ + 31) / 32 * 4;
        // This one check covers every pixel read in the loop below, where ReadPixel tests nothing.
        // Coming before Reserve, it also keeps a short file that declares a large picture from
        // costing any memory.
        if (!Fits(pixelsAt, stride * static_cast<size_t>(height)))
            return Refuse(why_, "BMP: the pixel rows are cut short");
        if (masked && !ReadMasks(FILE_HEADER + 40, headerSize))
            return Refuse(why_, "BMP: the colour masks are cut short or empty");
        if (bits_ == 8 && !ReadPalette(FILE_HEADER + headerSize, pixelsAt))
            return Refuse(why_, "BMP: the palette is cut short");
        r = Reserve(picture, width, height, why_);
        if (IsFailed(r))
            return r;
        for (long long y = 0; y < height; ++y)
        {
            // The output runs from the top. In a bottom-up file of 3 rows, output row 0 therefore
            // reads stored row 2.
            size_t row = pixelsAt + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
            unsigned char* out =
                picture.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
            for (long long x = 0; x < width; ++x, out += 4)
                ReadPixel(row, static_cast<size_t>(x), out);
        }
        return E_SUCCESS;
    }

private:
    // One channel of a masked pixel: the bits it occupies, how far down they are shifted, and the
    // largest value they then hold. For 0x00FF0000 that is a shift of 16 and a top of 255.
    struct Mask
    {
        uint32_t bits = 0;
        int shift = 0;
        uint32_t top = 0;
    };

    // Compares with what is left after `at` instead of adding the two, as a sum of large values
    // from the file could wrap and seem to fit.
    bool Fits(size_t at, size_t length) const { return at <= bytes_.size() && length <= bytes_.size() - at; }
    // Byte, Half and Word check no bounds: a Fits call must have covered the range before. The
    // cast keeps bytes from 0x80 up from being sign-extended.
    unsigned Byte(size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
    uint32_t Half(size_t at) const { return Byte(at) | Byte(at + 1) << 8; }
    // Little-endian, whatever the machine's own order: 28 00 00 00 in the file gives 40.
    uint32_t Word(size_t at) const { return Half(at) | Half(at + 2) << 16; }

    // Shifts out the zeros below the lowest set bit, and what remains is the largest value: 0x7C00
    // gives a shift of 10 and a top of 31. The test for zero ends the loop for an empty mask.
    static Mask MaskOf(uint32_t bits)
    {
        Mask mask;
        mask.bits = bits;
        while (bits != 0 && (bits & 1) == 0)
        {
            bits >>= 1;
            ++mask.shift;
        }
        mask.top = bits;
        return mask;
    }

    // The masks follow a 40-byte header, or are part of a longer one (with alpha from 56 bytes on).
    bool ReadMasks(size_t at, uint32_t headerSize)
    {
        // Covers the three colour masks. The alpha mask needs no check of its own: it ends at byte
        // 70 of the file, which is the end of a 56-byte header that Decode has already found
        // complete.
        if (!Fits(at, 12))
            return false;
        for (int i = 0; i < 3; ++i)
            masks_[i] = MaskOf(Word(at + 4 * static_cast<size_t>(i)));
        // An empty mask makes Channel return 0xFF, so pictures without an alpha mask come out
        // opaque.
        masks_[3] = headerSize >= 56 ? MaskOf(Word(at + 12)) : Mask{};
        return masks_[0].bits != 0 && masks_[1].bits != 0 && masks_[2].bits != 0;
    }

    // Takes the number of colours from the room between the header and the pixels. With the
    // palette at 54 and the pixels at 1078 there are 1024 bytes, or 256 colours; with the pixels
    // at 118 there are 16.
    bool ReadPalette(size_t at, size_t pixelsAt)
    {
        const size_t COLOURS = 256;
        size_t count = pixelsAt > at ? (pixelsAt - at) / 4 : 0;
        if (count == 0 || !Fits(at, 4 * std::min(count, COLOURS)))
            return false;
        // Always 256 entries, so any index byte stays within the table. Indexes beyond the file's
        // palette find zeros, which is transparent black.
        palette_.assign(COLOURS * 4, 0);
        for (size_t i = 0; i < std::min(count, COLOURS); ++i)
        {
            // The file keeps blue, green, red and a fourth byte that is ignored; the table is in
            // RGBA order so that ReadPixel can copy an entry whole.
            palette_[4 * i] = static_cast<unsigned char>(Byte(at + 4 * i + 2));
            palette_[4 * i + 1] = static_cast<unsigned char>(Byte(at + 4 * i + 1));
            palette_[4 * i + 2] = static_cast<unsigned char>(Byte(at + 4 * i));
            palette_[4 * i + 3] = 0xFF;
        }
        return true;
    }

    // Scales a channel of any width to 0..255, rounded to nearest: 16 out of 31 gives (16 * 255 +
    // 15) / 31 = 132. The empty mask must return first, as its top of 0 would be the divisor. The
    // 64-bit product leaves room for masks up to 32 bits wide.
    static unsigned char Channel(uint32_t pixel, const Mask& mask)
    {
        if (mask.bits == 0)
            return 0xFF;
        uint32_t value = (pixel & mask.bits) >> mask.shift;
        return static_cast<unsigned char>((static_cast<uint64_t>(value) * 255 + mask.top / 2) / mask.top);
    }

    void ReadPixel(size_t row, size_t x, unsigned char* out) const
    {
        if (bits_ == 8)
        {
            std::memcpy(out, &palette_[4 * Byte(row + x)], 4);
            return;
        }
        size_t at = row + x * (bits_ / 8);
        // Only ReadMasks fills the masks, and it insists on a red one, so this tells masked
        // pictures from plain 32-bit ones.
        if (bits_ == 32 && masks_[0].bits != 0)
        {
            uint32_t pixel = Word(at);
            for (int i = 0; i < 4; ++i)
                out[i] = Channel(pixel, masks_[i]);
            return;
        }
        // Plain 24-bit and 32-bit pixels are stored blue first. The fourth byte of a 32-bit pixel
        // is ignored, not taken as alpha.
        out[0] = static_cast<unsigned char>(Byte(at + 2));
        out[1] = static_cast<unsigned char>(Byte(at + 1));
        out[2] = static_cast<unsigned char>(Byte(at));
        out[3] = 0xFF;
    }

    const std::string& bytes_;
    std::string& why_;
    uint32_t bits_ = 0;
    // Red, green, blue and alpha, in the order of the output bytes.
    Mask masks_[4];
    std::vector<unsigned char> palette_;
};

} // namespace

result DecodePicture(const std::string& bytes, RgbaPicture& picture, std::string& why)
{
    picture = RgbaPicture();
    // The result for bytes that match none of the three signatures.
    result r = E_INVALID_FORMAT;
    if (StartsWith(bytes, PNG_SIGNATURE))
        r = DecodePng(bytes, picture, why);
    else if (StartsWith(bytes, JPEG_START))
        r = DecodeJpeg(bytes, picture, why);
    else if (StartsWith(bytes, BMP_START))
        r = BmpReader(bytes, why).Decode(picture);
    else
        why = "not a PNG, JPEG or BMP picture";
    // A decoder may fail after Reserve has sized the picture or halfway through its rows; the
    // caller gets an empty picture, not a partial one.
    if (IsFailed(r))
        picture = RgbaPicture();
    return r;
}

// Where the rows inflate: an RGB picture's into the end of its surface's own memory, from where
// they spread to its start, three bytes a pixel to four. A row's pixels never reach the inflated
// bytes not yet read: height rows take height * (3 * width + 1) bytes inflated beside the surface's
// height * 4 * width. An RGBA picture's rows are larger than the surface: they get memory of their own.
unsigned char* RowsPlace(const PlainPng& png, cairo_surface_t* surface, std::unique_ptr<unsigned char[]>& own)
{
    // For 100 x 10 RGB pixels the rows take 3010 bytes and the surface 4000, so they start at 990.
    // The last row is read from 3700 and written from 3600, both ending at 4000:
    // Graphics::OpaqueRgbRow has to work with input and output that overlap in this way.
    size_t size = RowBytes(png) * static_cast<size_t>(png.height);
    size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    size_t surfaceSize = stride * static_cast<size_t>(png.height);
    if (png.opaque && stride == 4 * static_cast<size_t>(png.width) && size <= surfaceSize)
        return cairo_image_surface_get_data(surface) + (surfaceSize - size);
    // A failed allocation gives null, which the caller reports as E_OUT_OF_MEMORY. `own` must be
    // kept until the rows have been converted.
    own.reset(new (std::nothrow) unsigned char[size]);
    return own.get();
}

// On success the caller owns the surface and has to destroy it; on failure `surface` is null.
// E_UNSUPPORTED_FORMAT can come without a reason in `why`: another decoder may still read the
// picture.
result DecodePngToSurface(const std::string& bytes, cairo_surface_t*& surface, std::string& why)
{
    surface = nullptr;
    if (!StartsWith(bytes, PNG_SIGNATURE))
        return E_UNSUPPORTED_FORMAT;
    PlainPng png;
    result r = ReadPlainPng(bytes, png, why);
    if (IsFailed(r))
        return r;
    cairo_surface_t* pixels = Graphics::CreateUnclearedImageSurface(png.width, png.height);
    std::unique_ptr<unsigned char[]> own;
    unsigned char* rows = pixels != nullptr ? RowsPlace(png, pixels, own) : nullptr;
    size_t rowBytes = RowBytes(png);
    if (rows == nullptr)
    {
        why = "no memory for the picture's pixels";
        r = E_OUT_OF_MEMORY;
    }
    else
        r = InflateRows(png, rows, rowBytes * static_cast<size_t>(png.height), why);
    // The filters are known only after inflating, so a picture with another filter is given up
    // here, with the surface already made.
    if (!IsFailed(r) && !UnfilterRows(rows, rowBytes, png.height))
        r = E_UNSUPPORTED_FORMAT;
    if (IsFailed(r))
    {
        // `pixels` may be null here when the surface could not be created; cairo accepts that.
        cairo_surface_destroy(pixels);
        return r;
    }
    unsigned char* data = cairo_image_surface_get_data(pixels);
    size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(pixels));
    // Row by row from the top: each lands before what is left to read (see RowsPlace).
    for (int y = 0; y < png.height; ++y)
    {
        // The 1 skips the row's filter byte.
        const unsigned char* row = rows + static_cast<size_t>(y) * rowBytes + 1;
        auto* argb = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        if (png.opaque)
            Graphics::OpaqueRgbRow(row, argb, png.width);
        else
            Graphics::PremultiplyRgbaRow(row, argb, png.width);
    }
    // The pixels were written behind cairo's back; this makes it drop anything it has cached about
    // the surface.
    cairo_surface_mark_dirty(pixels);
    if (png.opaque)
        Graphics::MarkOpaque(pixels);
    surface = pixels;
    return E_SUCCESS;
}

// Neither checks a CRC nor looks at the rows, so true doesn't promise that the picture decodes.
// `width` and `height` are left alone when it returns false.
bool ReadPngSize(const std::string& bytes, int& width, int& height)
{
    // The signature, then the header chunk: its length (13), "IHDR", the width and the height.
    constexpr size_t HEADER_END = 24;
    if (!StartsWith(bytes, PNG_SIGNATURE) || bytes.size() < HEADER_END || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    // Collects the value in a long long, so sizes from 2^31 up stay positive and reach the limit
    // check as they are: 00 00 02 80 gives 640.
    auto bigEndian = [&bytes](size_t at)
    {
        long long value = 0;
        for (size_t i = at; i < at + 4; ++i)
            value = value * 256 + static_cast<unsigned char>(bytes[i]);
        return value;
    };
    long long declaredWidth = bigEndian(16);
    long long declaredHeight = bigEndian(20);
    std::string why;
    if (IsFailed(CheckDimensions(declaredWidth, declaredHeight, why)))
        return false;
    width = static_cast<int>(declaredWidth);
    height = static_cast<int>(declaredHeight);
    return true;
}

} // namespace Media
} // namespace Osp
