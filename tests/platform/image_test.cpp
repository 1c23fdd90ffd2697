/*
 * Exercises picture encoding and decoding against real files in fresh folders, where a program
 * path such as /Home/a.png stands for data/Home/a.png under base, and /Res for res. The fixture's
 * tests write a picture through the encoder or as hand-built bytes, decode it with DecodeN and
 * compare pixels, results or log text. Pictures under /Res follow rules of their own: their bytes
 * are read when DecodeN is called, decoded at first use and shared between bitmaps until one is
 * written. Towards the end, tests call the encoders, the row conversions and the PNG-to-surface
 * reader directly.
 */
#include <osp/Graphics.h>
#include <osp/Io.h>
#include <osp/Media.h>

#include "../../platform/src/graphics/PixelRows.h"
#include "../../platform/src/media/ImageEncoders.h"
#include "../../platform/src/media/PictureDecoder.h"
#include "FreshRootsTest.h"
#include "LogCapture.h"
#include "RealFiles.h"
#include "SpecialFiles.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Osp::Graphics;
using namespace Osp::Media;
using Osp::Base::String;
namespace fs = std::filesystem;

namespace
{

// A 64 x 48 picture of four opaque colour blocks; alpha 255 everywhere.
std::unique_ptr<Bitmap> MakeBlocks()
{
    // Red and green lie above blue and a mixed colour whose three channels all differ, so swapped
    // channels, rows or columns give a wrong colour at some block.
    Canvas canvas;
    canvas.Construct(Rectangle(0, 0, 64, 48));
    canvas.FillRectangle(Color::COLOR_RED, Rectangle(0, 0, 32, 24));
    canvas.FillRectangle(Color::COLOR_GREEN, Rectangle(32, 0, 32, 24));
    canvas.FillRectangle(Color::COLOR_BLUE, Rectangle(0, 24, 32, 24));
    canvas.FillRectangle(Color(200, 150, 100), Rectangle(32, 24, 32, 24));
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->Construct(canvas, Rectangle(0, 0, 64, 48));
    return bitmap;
}

// Writes the low size bytes of value, lowest first, over bytes that must already exist: 62 in four
// bytes becomes 3E 00 00 00. A negative number keeps its two's complement form, so a height of -2
// is stored as FE FF FF FF.
void PutLittleEndian(std::string& bytes, size_t at, long long value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A BMP file: the 14-byte file header, a 40-byte information header, then the extra bytes (masks or a
// palette) and the pixel rows as given.
std::string Bmp(int width, int height, int bits, int compression, const std::string& extra,
                const std::string& rows)
{
    // All 54 header bytes start as zero, so a field not set below reads as 0. Nothing is checked:
    // the header states what the arguments say even when the rows are too short for it, which is
    // how tests build damaged files. Rows have to arrive in file order and padded to four bytes.
    std::string bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLittleEndian(bytes, 2, static_cast<long long>(54 + extra.size() + rows.size()), 4);
    // Where the pixel rows begin, after any palette or masks: 54 + 8 = 62 with a palette of two
    // colours.
    PutLittleEndian(bytes, 10, static_cast<long long>(54 + extra.size()), 4);
    PutLittleEndian(bytes, 14, 40, 4);
    PutLittleEndian(bytes, 18, width, 4);
    // A negative height marks rows stored from the top down.
    PutLittleEndian(bytes, 22, height, 4);
    PutLittleEndian(bytes, 26, 1, 2);
    PutLittleEndian(bytes, 28, bits, 2);
    PutLittleEndian(bytes, 30, compression, 4);
    return bytes + extra + rows;
}

// The sum of the differences in the four channels, from 0 for equal colours to 4 * 255 = 1020.
// Alpha counts like the others, so an opaque and a clear pixel are at least 255 apart.
int Distance(const Color& a, const Color& b)
{
    return std::abs(a.GetRed() - b.GetRed()) + std::abs(a.GetGreen() - b.GetGreen()) +
           std::abs(a.GetBlue() - b.GetBlue()) + std::abs(a.GetAlpha() - b.GetAlpha());
}

class ImageTest : public FreshRootsTest
{
protected:
    // The base class goes first, so that the roots are ready before image is set up. A failed
    // assertion here keeps the test body from running with an unconstructed image.
    void SetUp() override
    {
        FreshRootsTest::SetUp();
        ASSERT_EQ(E_SUCCESS, image.Construct());
    }

    // Encodes, decodes and returns the largest per-pixel difference at the block centres.
    int RoundTrip(ImageFormat format, const char* path)
    {
        std::unique_ptr<Bitmap> original = MakeBlocks();
        // The checks in this method are EXPECT ones because ASSERT cannot be used in a function
        // that returns a value; the null case below therefore needs a return of its own.
        EXPECT_EQ(E_SUCCESS, image.EncodeToFile(*original, format, String(path), true)) << path;
        std::unique_ptr<Bitmap> decoded(image.DecodeN(String(path), BITMAP_PIXEL_FORMAT_ARGB8888));
        EXPECT_NE(nullptr, decoded) << path << ": " << GetErrorMessage(GetLastResult());
        // Far above the differences that callers accept, so a failed decode also fails their
        // comparison.
        if (decoded == nullptr)
            return 1000;
        EXPECT_EQ(64, decoded->GetWidth());
        EXPECT_EQ(48, decoded->GetHeight());
        int worst = 0;
        // The block centres lie away from the colour edges, where JPEG blurs; the two corners add
        // the first and the last pixel of the picture.
        for (Point p :
             {Point(16, 12), Point(48, 12), Point(16, 36), Point(48, 36), Point(0, 0), Point(63, 47)})
        {
            Color want, got;
            original->GetPixel(p, want);
            decoded->GetPixel(p, got);
            worst = std::max(worst, Distance(want, got));
        }
        return worst;
    }

    Image image;
};

} // namespace

// round trips

TEST_F(ImageTest, PngAndBmpRoundTripExactlyJpegClosely)
{
    // PNG and BMP lose nothing on opaque pixels, so the distance must be 0. JPEG is lossy, and its
    // worst point may be off by 30 over the four channels together.
    EXPECT_EQ(0, RoundTrip(IMG_FORMAT_PNG, "/Media/Images/blocks.png"));
    EXPECT_EQ(0, RoundTrip(IMG_FORMAT_BMP, "/Storagecard/Media/Images/blocks.bmp"));
    EXPECT_LE(RoundTrip(IMG_FORMAT_JPG, "/Home/blocks.jpg"), 30);
    // The first bytes tell the formats apart, and the real paths show where each program folder
    // lies under base.
    EXPECT_EQ("\x89PNG", ReadReal((base / "data/Media/Images/blocks.png").string()).substr(0, 4));
    EXPECT_EQ("BM", ReadReal((base / "data/Storagecard/Media/Images/blocks.bmp").string()).substr(0, 2));
    EXPECT_EQ("\xFF\xD8", ReadReal((base / "data/Home/blocks.jpg").string()).substr(0, 2));
}

TEST_F(ImageTest, PngKeepsPartialTransparency)
{
    Canvas canvas;
    canvas.Construct(Rectangle(0, 0, 8, 8));
    // The right half is left undrawn and must come back fully clear.
    canvas.FillRectangle(Color(10, 200, 90, 100), Rectangle(0, 0, 4, 8));
    Bitmap bitmap;
    bitmap.Construct(canvas, Rectangle(0, 0, 8, 8));
    ASSERT_EQ(E_SUCCESS, image.EncodeToFile(bitmap, IMG_FORMAT_PNG, String("/Home/alpha.png"), false));
    std::unique_ptr<Bitmap> decoded(image.DecodeN(String("/Home/alpha.png"), BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, decoded);
    Color translucent, clear;
    decoded->GetPixel(Point(1, 1), translucent);
    decoded->GetPixel(Point(6, 6), clear);
    // Pixels are held premultiplied, which costs some precision: green 200 at alpha 100 becomes
    // (200 * 100 + 127) / 255 = 78, and 78 * 255 / 100 gives back about 199.
    EXPECT_LE(Distance(Color(10, 200, 90, 100), translucent), 4);
    EXPECT_EQ(0, clear.GetAlpha());
}

TEST_F(ImageTest, DecodeToASizeScales)
{
    ASSERT_EQ(E_SUCCESS, image.EncodeToFile(*MakeBlocks(), IMG_FORMAT_PNG, String("/Home/b.png"), false));
    // The width is doubled and the height halved, so each axis needs a scale of its own.
    std::unique_ptr<Bitmap> decoded(
        image.DecodeN(String("/Home/b.png"), BITMAP_PIXEL_FORMAT_ARGB8888, 128, 24));
    ASSERT_NE(nullptr, decoded);
    EXPECT_EQ(128, decoded->GetWidth());
    EXPECT_EQ(24, decoded->GetHeight());
    Color c;
    // Point 100, 20 comes from 50, 40 in the 64 x 48 original, inside the bottom right block. The
    // tolerance leaves room for rounding while scaling.
    decoded->GetPixel(Point(100, 20), c);
    EXPECT_LE(Distance(Color(200, 150, 100), c), 6);
    // A width of 0 is an argument error, not a request for the picture's own width.
    EXPECT_EQ(nullptr, image.DecodeN(String("/Home/b.png"), BITMAP_PIXEL_FORMAT_ARGB8888, 0, 24));
    EXPECT_EQ(E_INVALID_ARG, GetLastResult());
}

TEST_F(ImageTest, WritePngWritesTheWholeCanvas)
{
    Canvas canvas;
    canvas.Construct(Rectangle(0, 0, 30, 20));
    // The clip limits the fill to pixels 5 to 9 on both axes. It must not limit WritePng, which
    // still saves all 30 x 20 pixels.
    canvas.SetClipBounds(Rectangle(5, 5, 5, 5));
    canvas.FillRectangle(Color::COLOR_RED, Rectangle(0, 0, 30, 20));
    std::string real = (base / "data/Home/shot.png").string();
    // WritePng takes a real path, unlike EncodeToFile, so the path is built from base and the
    // picture is then read back through /Home.
    ASSERT_EQ(E_SUCCESS, WritePng(canvas, real));
    std::unique_ptr<Bitmap> decoded(image.DecodeN(String("/Home/shot.png"), BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, decoded);
    EXPECT_EQ(30, decoded->GetWidth());
    EXPECT_EQ(20, decoded->GetHeight());
    Color inside, outside;
    decoded->GetPixel(Point(7, 7), inside);
    decoded->GetPixel(Point(20, 15), outside);
    EXPECT_EQ(Color::COLOR_RED, inside);
    EXPECT_EQ(0, outside.GetAlpha());
    // The target's folder has to exist already.
    EXPECT_EQ(E_FILE_NOT_FOUND, WritePng(canvas, (base / "nowhere/shot.png").string()));
}

// The reverse of PutLittleEndian for up to four bytes, all of which must lie within the string. It
// starts from the highest byte, so 36 00 gives 0x36 = 54. The cast to unsigned char keeps a byte
// of 0x80 or more from being sign-extended over the bits already gathered.
uint32_t LittleEndianAt(const std::string& bytes, size_t at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// A 5 x 3 picture needs row padding; its top-left pixel is the last row in the file.
TEST_F(ImageTest, BmpHasTheHeaderFieldsAViewerChecksAndPaddedBottomUpRows)
{
    Canvas canvas;
    canvas.Construct(Rectangle(0, 0, 5, 3));
    canvas.FillRectangle(Color(10, 20, 30), Rectangle(0, 0, 5, 3));
    canvas.FillRectangle(Color(200, 100, 50), Rectangle(0, 0, 1, 1));
    Bitmap bitmap;
    bitmap.Construct(canvas, Rectangle(0, 0, 5, 3));
    ASSERT_EQ(E_SUCCESS, image.EncodeToFile(bitmap, IMG_FORMAT_BMP, String("/Home/p.bmp"), false));
    std::string bmp = ReadReal((base / "data/Home/p.bmp").string());
    // Five pixels of three bytes make 15, padded to the next multiple of four.
    const size_t rowSize = 16;
    // Asserted first, since the reads below go to fixed offsets in these 54 + 48 = 102 bytes.
    ASSERT_EQ(54 + 3 * rowSize, bmp.size());
    // In order: file size, start of the pixels, length of the information header, width, height,
    // compression and size of the pixel data, at the offsets the BMP format gives them.
    const std::pair<size_t, uint32_t> fields[] = {{2, static_cast<uint32_t>(bmp.size())},
                                                  {10, 54},
                                                  {14, 40},
                                                  {18, 5},
                                                  {22, 3},
                                                  {30, 0},
                                                  {34, 3 * rowSize}};
    for (const auto& [at, value] : fields)
        EXPECT_EQ(value, LittleEndianAt(bmp, at, 4)) << "offset " << at;
    EXPECT_EQ(1u, LittleEndianAt(bmp, 26, 2));
    EXPECT_EQ(24u, LittleEndianAt(bmp, 28, 2));
    // Rows run bottom up, so the top one is the third, at 54 + 32 = 86. BMP stores blue, green,
    // red, hence the bytes 50, 100, 200 for the colour 200, 100, 50.
    std::string topLeft = bmp.substr(54 + 2 * rowSize, 3);
    EXPECT_EQ(std::string("\x32\x64\xC8", 3), topLeft);
    EXPECT_EQ(std::string("\x1E\x14\x0A", 3), bmp.substr(54, 3));
}

// Byte 25 of a PNG is its colour type: 2 RGB, 6 RGBA.
TEST_F(ImageTest, PngDropsTheAlphaChannelOnlyWhenEveryPixelIsOpaque)
{
    ASSERT_EQ(E_SUCCESS,
              image.EncodeToFile(*MakeBlocks(), IMG_FORMAT_PNG, String("/Home/opaque.png"), false));
    // The offset adds up from 8 signature bytes, 8 for the chunk's length and type, 8 for width
    // and height and 1 for the bit depth.
    EXPECT_EQ(2, ReadReal((base / "data/Home/opaque.png").string())[25]);
    Canvas canvas;
    canvas.Construct(Rectangle(0, 0, 4, 4));
    canvas.FillRectangle(Color::COLOR_WHITE, Rectangle(0, 0, 4, 4));
    // The one clear pixel is the last in reading order, so a scan that stopped early would take
    // the picture for opaque.
    canvas.Clear(Rectangle(3, 3, 1, 1));
    Bitmap bitmap;
    bitmap.Construct(canvas, Rectangle(0, 0, 4, 4));
    ASSERT_EQ(E_SUCCESS, image.EncodeToFile(bitmap, IMG_FORMAT_PNG, String("/Home/hole.png"), false));
    EXPECT_EQ(6, ReadReal((base / "data/Home/hole.png").string())[25]);
}

// Every write goes through a temporary beside the target; none is left behind, and a refused
// replacement keeps the old file.
TEST_F(ImageTest, EncodingLeavesOnlyTheTargetInItsFolder)
{
    std::unique_ptr<Bitmap> blocks = MakeBlocks();
    // The three formats go to one name without an extension: the format comes from the argument,
    // and each file replaces the one before, so the BMP written last remains.
    for (ImageFormat format : {IMG_FORMAT_PNG, IMG_FORMAT_JPG, IMG_FORMAT_BMP})
        ASSERT_EQ(E_SUCCESS, image.EncodeToFile(*blocks, format, String("/Media/Images/same"), true));
    // A folder in the target's place is refused even though overwriting is allowed.
    fs::create_directories(base / "data/Media/Images/folder.png");
    EXPECT_EQ(E_INVALID_ARG,
              image.EncodeToFile(*blocks, IMG_FORMAT_PNG, String("/Media/Images/folder.png"), true));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(base / "data/Media/Images"))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no set order, so they are sorted first. Comparing the
    // complete list shows that no temporary file is left.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"folder.png", "same"}), names);
    EXPECT_EQ("BM", ReadReal((base / "data/Media/Images/same").string()).substr(0, 2));
    EXPECT_TRUE(fs::is_empty(base / "data/Media/Images/folder.png"));
}

TEST_F(ImageTest, BmpReaderTakesPalettesMasksAndTopDownRows)
{
    // Two pixels a row, two rows; rows are padded to four bytes.
    const std::string palette = std::string("\x00\x00\xFF\x00", 4) + std::string("\xFF\x00\x00\x00", 4);
    // The length is passed because the bytes include zeros, at which a plain C string would end.
    const std::string masks = std::string("\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\x00", 12);
    struct Case
    {
        const char* name;
        std::string bytes;
        Color bottomLeft;
        Color topRight;
    };
    // The two 24-bit cases hold the same picture with the rows in opposite order and the sign of
    // the height changed, so they must decode alike. In the 32-bit case each pixel's fourth byte
    // is 0 and no mask covers it, so the pixels must still come out opaque.
    const Case cases[] = {
        {"8-bit with a palette", Bmp(2, 2, 8, 0, palette, std::string("\x00\x01\0\0\x01\x01\0\0", 8)),
         Color(255, 0, 0), Color(0, 0, 255)},
        {"24-bit bottom-up",
         Bmp(2, 2, 24, 0, "",
             std::string("\x00\x00\xFF\x00\xFF\x00\0\0", 8) + std::string("\xFF\x00\x00\x01\x02\x03\0\0", 8)),
         Color(255, 0, 0), Color(3, 2, 1)},
        {"24-bit top-down",
         Bmp(2, -2, 24, 0, "",
             std::string("\xFF\x00\x00\x01\x02\x03\0\0", 8) + std::string("\x00\x00\xFF\x00\xFF\x00\0\0", 8)),
         Color(255, 0, 0), Color(3, 2, 1)},
        {"32-bit with masks",
         Bmp(2, 2, 32, 3, masks,
             std::string("\x00\x00\xFF\x00\x00\xFF\x00\x00", 8) +
                 std::string("\xFF\x00\x00\x00\x10\x20\x30\x00", 8)),
         Color(255, 0, 0), Color(0x30, 0x20, 0x10)},
    };
    for (const Case& c : cases)
    {
        WriteReal((base / "data/Home/case.bmp").string(), c.bytes);
        std::unique_ptr<Bitmap> decoded(
            image.DecodeN(String("/Home/case.bmp"), BITMAP_PIXEL_FORMAT_ARGB8888));
        ASSERT_NE(nullptr, decoded) << c.name << ": " << GetErrorMessage(GetLastResult());
        ASSERT_EQ(2, decoded->GetWidth()) << c.name;
        Color bottomLeft, topRight;
        // Opposite corners, so rows or columns taken in the wrong order would show.
        decoded->GetPixel(Point(0, 1), bottomLeft);
        decoded->GetPixel(Point(1, 0), topRight);
        EXPECT_EQ(0, Distance(c.bottomLeft, bottomLeft)) << c.name;
        EXPECT_EQ(0, Distance(c.topRight, topRight)) << c.name;
    }
}

// failures

TEST_F(ImageTest, MalformedPicturesAreRefusedWithALogLineBeforeTheirPixelsAreReserved)
{
    ASSERT_EQ(E_SUCCESS, image.EncodeToFile(*MakeBlocks(), IMG_FORMAT_JPG, String("/Home/whole.jpg"), false));
    const std::string jpeg = ReadReal((base / "data/Home/whole.jpg").string());
    ASSERT_EQ(E_SUCCESS, image.EncodeToFile(*MakeBlocks(), IMG_FORMAT_PNG, String("/Home/whole.png"), false));
    const std::string png = ReadReal((base / "data/Home/whole.png").string());
    // The start of frame's height and width, big-endian, after its marker, length and precision.
    std::string hugeJpeg = jpeg;
    // Finds the start-of-frame marker of a baseline JPEG. Height and width follow five bytes on
    // and are set to 4096 and 16384, while the data stays that of a 64 x 48 picture. The assertion
    // stops the test if the marker is absent, since there would be no valid place to replace.
    size_t frame = hugeJpeg.find("\xFF\xC0");
    ASSERT_NE(std::string::npos, frame);
    hugeJpeg.replace(frame + 5, 4, std::string("\x10\x00\x40\x00", 4));
    // The first 33 bytes are the signature and the header chunk: 8 + 4 + 4 + 13 + 4. An image data
    // chunk of length 0 and the end chunk follow, so the sequence is complete but holds no pixels.
    std::string emptyIdat = png.substr(0, 33) + std::string("\0\0\0\0IDAT\x35\xAF\x06\x1E", 12) +
                            std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    std::string badCrc = png;
    // Byte 29 is the first of the header chunk's checksum, after 8 + 4 + 4 + 13 bytes. XOR with a
    // nonzero value is sure to change it.
    badCrc[29] = static_cast<char>(badCrc[29] ^ 0x55);
    // One row of two 24-bit pixels: six bytes padded to eight.
    const std::string row = std::string(8, '\0');
    struct Case
    {
        const char* name;
        std::string bytes;
        result expected;
    };
    // E_INVALID_FORMAT stands for data that breaks its format or ends early, E_OUT_OF_MEMORY for a
    // declared size that is too large, even where the rows are missing as well. At four bytes a
    // pixel, 16384 x 8192 would take 512 MiB. The lowest height, -2147483648, has no positive
    // counterpart in an int, so a row count made from it needs a wider type; it is written as a
    // difference because 2147483648 is not an int literal.
    const Case cases[] = {
        {"JPEG cut after its header", jpeg.substr(0, jpeg.size() / 3), E_INVALID_FORMAT},
        {"JPEG without its end", jpeg.substr(0, jpeg.size() - 2), E_INVALID_FORMAT},
        {"JPEG cut and declaring 16384 x 4096", hugeJpeg.substr(0, hugeJpeg.size() / 2), E_INVALID_FORMAT},
        {"JPEG start alone", std::string("\xFF\xD8", 2), E_INVALID_FORMAT},
        {"PNG with an empty image data chunk", emptyIdat, E_INVALID_FORMAT},
        {"PNG with a wrong header checksum", badCrc, E_INVALID_FORMAT},
        {"PNG signature alone", png.substr(0, 8), E_INVALID_FORMAT},
        {"BMP cut rows", Bmp(2, 2, 24, 0, "", row), E_INVALID_FORMAT},
        {"BMP with run-length compression", Bmp(2, 2, 8, 1, std::string(8, '\0'), row + row),
         E_INVALID_FORMAT},
        {"BMP of no width", Bmp(0, 2, 24, 0, "", row), E_INVALID_FORMAT},
        {"BMP of the lowest height", Bmp(2, -2147483647 - 1, 24, 0, "", row), E_OUT_OF_MEMORY},
        {"BMP declaring 20000 x 20000", Bmp(20000, 20000, 24, 0, "", row), E_OUT_OF_MEMORY},
        {"BMP declaring 16384 x 8192", Bmp(16384, 8192, 32, 0, "", row), E_OUT_OF_MEMORY},
        {"BMP masks of zero", Bmp(2, 2, 32, 3, std::string(12, '\0'), row + row), E_INVALID_FORMAT},
        {"BMP header alone", Bmp(2, 2, 24, 0, "", "").substr(0, 20), E_INVALID_FORMAT},
    };
    for (const Case& c : cases)
    {
        WriteReal((base / "data/Home/bad").string(), c.bytes);
        LogCapture log;
        // Cleared so that the result read below comes from this decode and not from an earlier
        // case. The log is captured anew for each case for the same reason.
        SetLastResult(E_SUCCESS);
        std::unique_ptr<Bitmap> decoded(image.DecodeN(String("/Home/bad"), BITMAP_PIXEL_FORMAT_ARGB8888));
        EXPECT_EQ(nullptr, decoded) << c.name;
        EXPECT_EQ(c.expected, GetLastResult()) << c.name;
        EXPECT_NE(std::string::npos, log.Text().find("Cannot decode /Home/bad: "))
            << c.name << ": " << log.Text();
    }
    // The same Image object has to work as before after all these failures.
    EXPECT_EQ(0, RoundTrip(IMG_FORMAT_PNG, "/Home/after.png"));
}

TEST_F(ImageTest, DecodeFailuresReturnNullAndSayWhy)
{
    WriteReal((base / "data/Home/text.png").string(), "this is not a picture at all");
    WriteReal((base / "data/Home/empty.png").string(), "");
    ASSERT_EQ(E_SUCCESS, image.EncodeToFile(*MakeBlocks(), IMG_FORMAT_PNG, String("/Home/whole.png"), false));
    std::string whole = ReadReal((base / "data/Home/whole.png").string());
    WriteReal((base / "data/Home/cut.png").string(), whole.substr(0, whole.size() / 2));
    std::string header = whole.substr(0, 33);
    // Sets the width to 17000 and the height to 100. The header's checksum is not brought up to
    // date, so the expected E_OUT_OF_MEMORY also means that the size is judged before the
    // checksum.
    header.replace(16, 8, std::string("\0\0\x42\x68\0\0\0\x64", 8));
    WriteReal((base / "data/Home/huge.png").string(), header);
    // A Huffman table of 512 codes, twice what a JPEG decoder's table holds.
    WriteReal((base / "data/Home/huffman.jpg").string(),
              std::string("\xFF\xD8\xFF\xC4\x00\x13\x00", 7) + std::string(16, '\x20'));
    // An image data chunk that claims two gigabytes in a file of a few dozen bytes.
    std::string longChunk = whole.substr(0, 33) + std::string("\x7F\xFF\xFF\xF0IDATxx", 10);
    WriteReal((base / "data/Home/long_chunk.png").string(), longChunk);
    // The same table with one more FF byte at the start of the file, which must not carry it past
    // the check.
    WriteReal((base / "data/Home/filled.jpg").string(),
              std::string("\xFF\xFF\xD8\xFF\xC4\x00\x13\x00", 8) + std::string(16, '\x20'));

    struct Case
    {
        const char* path;
        result expected;
    };
    // A path that climbs with .. or starts outside the program's folders is refused as illegal,
    // while a folder named as a picture counts as not found.
    const Case cases[] = {
        {"/Res/missing.png", E_FILE_NOT_FOUND},     {"/Home/text.png", E_INVALID_FORMAT},
        {"/Home/empty.png", E_INVALID_FORMAT},      {"/Home/cut.png", E_INVALID_FORMAT},
        {"/Home/huge.png", E_OUT_OF_MEMORY},        {"/Home/../etc/passwd", E_ILLEGAL_ACCESS},
        {"/etc/passwd", E_ILLEGAL_ACCESS},          {"/Home", E_FILE_NOT_FOUND},
        {"/Home/huffman.jpg", E_INVALID_FORMAT},    {"/Home/filled.jpg", E_INVALID_FORMAT},
        {"/Home/long_chunk.png", E_INVALID_FORMAT},
    };
    for (const Case& c : cases)
    {
        SetLastResult(E_SUCCESS);
        Bitmap* bitmap = image.DecodeN(String(c.path), BITMAP_PIXEL_FORMAT_ARGB8888);
        EXPECT_EQ(nullptr, bitmap) << c.path;
        // Frees the bitmap should a decode succeed against expectation; on null it does nothing.
        delete bitmap;
        EXPECT_EQ(c.expected, GetLastResult()) << c.path << ": " << GetErrorMessage(GetLastResult());
    }
    // The file itself is good here, so it is the pixel format number that is refused.
    EXPECT_EQ(nullptr, image.DecodeN(String("/Home/whole.png"), static_cast<BitmapPixelFormat>(99)));
    EXPECT_EQ(E_UNSUPPORTED_FORMAT, GetLastResult());

    for (const SpecialFiles::Named& special : SpecialFiles::All())
    {
        // The size passed is one byte above the limit for picture files. The oversized kind gives
        // E_OUT_OF_MEMORY for it, and the other kinds count as not found.
        SpecialFiles::Make(base / "data/Home/special.png", special.kind, Osp::Io::PICTURE_BYTES_MAX + 1);
        EXPECT_EQ(nullptr, image.DecodeN(String("/Home/special.png"), BITMAP_PIXEL_FORMAT_ARGB8888))
            << special.name;
        result expected = special.kind == SpecialFiles::Kind::Oversized ? E_OUT_OF_MEMORY : E_FILE_NOT_FOUND;
        EXPECT_EQ(expected, GetLastResult()) << special.name;
    }
}

// Resources are read-only for a run: a PNG is read at once, decoded at its first use and only once;
// a data file is decoded as it is now.
TEST_F(ImageTest, AResourceIsDecodedOnceWhenFirstUsedADataPictureEachTime)
{
    std::unique_ptr<Bitmap> blocks = MakeBlocks();
    ASSERT_EQ(E_SUCCESS, image.EncodeToFile(*blocks, IMG_FORMAT_PNG, String("/Home/blocks.png"), true));
    // copy_file reads the real file, so the encoded picture has to be written out in full first.
    Osp::Io::WaitForWrites();
    fs::copy_file(base / "data" / "Home" / "blocks.png", base / "res" / "blocks.png");
    fs::copy_file(base / "data" / "Home" / "blocks.png", base / "res" / "unused.png");
    // From here on both resources have had their bytes read. The pixels of first are decoded when
    // GetPixel asks for one below, while unused is asked just for its size, which a PNG states in
    // its header.
    std::unique_ptr<Bitmap> first(image.DecodeN(String("/Res/blocks.png"), BITMAP_PIXEL_FORMAT_ARGB8888));
    std::unique_ptr<Bitmap> unused(image.DecodeN(String("/Res/unused.png"), BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, unused);
    EXPECT_EQ(64, unused->GetWidth());
    EXPECT_EQ(48, unused->GetHeight());
    Color want;
    first->GetPixel(Point(48, 36), want);
    // Each stream is a temporary that closes at the end of its statement, so the new contents are
    // written out before the next decode.
    for (const char* file : {"res/blocks.png", "res/unused.png", "data/Home/blocks.png"})
        std::ofstream(base / file, std::ios::binary | std::ios::trunc) << "not a picture";
    // Still the picture, though the file now holds text, because what was decoded for this path is
    // kept. In the loop below unused is decoded for the first time, from bytes read before its
    // file changed.
    std::unique_ptr<Bitmap> again(image.DecodeN(String("/Res/blocks.png"), BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, again);
    for (const Bitmap* bitmap : {again.get(), unused.get()})
    {
        Color got;
        bitmap->GetPixel(Point(48, 36), got);
        EXPECT_EQ(0, Distance(want, got));
    }
    // A data picture is read again at each call, so here the new contents count and are refused.
    EXPECT_EQ(nullptr, image.DecodeN(String("/Home/blocks.png"), BITMAP_PIXEL_FORMAT_ARGB8888));
    EXPECT_EQ(E_INVALID_FORMAT, GetLastResult());
}

// Copies of a decoded resource share its pixels until one is written: writing one changes no other.
TEST_F(ImageTest, WritingOneCopyOfAResourceLeavesTheOthersAsDecoded)
{
    std::unique_ptr<Bitmap> blocks = MakeBlocks();
    ASSERT_EQ(E_SUCCESS, image.EncodeToFile(*blocks, IMG_FORMAT_PNG, String("/Home/blocks.png"), true));
    Osp::Io::WaitForWrites();
    fs::copy_file(base / "data" / "Home" / "blocks.png", base / "res" / "blocks.png");
    std::unique_ptr<Bitmap> first(image.DecodeN(String("/Res/blocks.png"), BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, first);
    Color want;
    ASSERT_EQ(E_SUCCESS, first->GetPixel(Point(0, 0), want));
    Bitmap copy;
    ASSERT_EQ(E_SUCCESS, copy.Construct(*first, Rectangle(0, 0, 64, 48)));
    std::unique_ptr<Bitmap> second(image.DecodeN(String("/Res/blocks.png"), BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, second);
    for (Bitmap* written : {first.get(), &copy})
    {
        BufferInfo info;
        // Lock gives direct access to the pixels, so by now a bitmap that shares them needs its
        // own. Zeroing pitch * height bytes covers any row padding too and makes each pixel clear.
        ASSERT_EQ(E_SUCCESS, written->Lock(info));
        std::memset(info.pPixels, 0, static_cast<size_t>(info.pitch) * static_cast<size_t>(info.height));
        written->Unlock();
        Color got;
        written->GetPixel(Point(0, 0), got);
        EXPECT_EQ(0, got.GetAlpha());
    }
    // Decoded after both writes, so it shows that the picture kept for the path is untouched;
    // second was made before them and must not have changed either.
    std::unique_ptr<Bitmap> third(image.DecodeN(String("/Res/blocks.png"), BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, third);
    for (const Bitmap* kept : {second.get(), third.get()})
    {
        Color got;
        kept->GetPixel(Point(0, 0), got);
        EXPECT_EQ(0, Distance(want, got));
    }
}

// A resource's rows are decoded straight into its picture; they are the pixels the same file gives
// as a data picture, opaque or translucent.
TEST_F(ImageTest, AResourceDecodedRowByRowHasTheDataPicturesPixels)
{
    Canvas translucent;
    translucent.Construct(Rectangle(0, 0, 37, 29));
    // Column x has alpha 7 * x, from 0 at the left edge to 252 in column 36, so each row mixes
    // clear and translucent pixels and the products still fit a byte.
    for (int x = 0; x < 37; ++x)
        translucent.FillRectangle(
            Color(static_cast<byte>(x * 7), static_cast<byte>(255 - x * 3), 90, static_cast<byte>(x * 7)),
            Rectangle(x, 0, 1, 29));
    Bitmap translucentPicture;
    ASSERT_EQ(E_SUCCESS, translucentPicture.Construct(translucent, Rectangle(0, 0, 37, 29)));
    std::unique_ptr<Bitmap> opaquePicture = MakeBlocks();
    const std::pair<const Bitmap*, std::string> pictures[] = {{opaquePicture.get(), "opaque.png"},
                                                              {&translucentPicture, "translucent.png"}};
    for (const auto& [picture, name] : pictures)
    {
        ASSERT_EQ(E_SUCCESS,
                  image.EncodeToFile(*picture, IMG_FORMAT_PNG, String(("/Home/" + name).c_str()), true));
        Osp::Io::WaitForWrites();
        fs::copy_file(base / "data/Home" / name, base / "res" / name);
        std::unique_ptr<Bitmap> resource(
            image.DecodeN(String(("/Res/" + name).c_str()), BITMAP_PIXEL_FORMAT_ARGB8888));
        std::unique_ptr<Bitmap> data(
            image.DecodeN(String(("/Home/" + name).c_str()), BITMAP_PIXEL_FORMAT_ARGB8888));
        ASSERT_NE(nullptr, resource);
        ASSERT_NE(nullptr, data);
        BufferInfo got;
        BufferInfo want;
        ASSERT_EQ(E_SUCCESS, resource->Lock(got));
        ASSERT_EQ(E_SUCCESS, data->Lock(want));
        // Pitch and height must agree before the bytes are compared, because size is worked out
        // from want and then used to read both buffers.
        ASSERT_EQ(want.pitch, got.pitch);
        ASSERT_EQ(want.height, got.height);
        const auto* gotBytes = static_cast<const unsigned char*>(got.pPixels);
        const auto* wantBytes = static_cast<const unsigned char*>(want.pPixels);
        const size_t size = static_cast<size_t>(want.pitch) * static_cast<size_t>(want.height);
        EXPECT_EQ(std::vector<unsigned char>(wantBytes, wantBytes + size),
                  std::vector<unsigned char>(gotBytes, gotBytes + size));
        resource->Unlock();
        data->Unlock();
    }
}

// An opaque resource drawn one on one (clipped, partly outside the canvas) covers what is under it
// as the same picture from a data file does; once written with translucent pixels, it blends.
TEST_F(ImageTest, AnOpaqueResourceCoversAsItsDataPictureDoesAndBlendsOnceWritten)
{
    std::unique_ptr<Bitmap> blocks = MakeBlocks();
    ASSERT_EQ(E_SUCCESS, image.EncodeToFile(*blocks, IMG_FORMAT_PNG, String("/Home/opaque.png"), true));
    Osp::Io::WaitForWrites();
    fs::copy_file(base / "data/Home/opaque.png", base / "res/opaque.png");
    std::unique_ptr<Bitmap> resource(image.DecodeN(String("/Res/opaque.png"), BITMAP_PIXEL_FORMAT_ARGB8888));
    std::unique_ptr<Bitmap> data(image.DecodeN(String("/Home/opaque.png"), BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, resource);
    ASSERT_NE(nullptr, data);
    // Returns four numbers a pixel, row by row, so pixel x, y starts at 4 * (80 * y + x). Drawn
    // from 30, 20, the 64 x 48 picture would reach 94, 68 and so runs past the clip, which ends at
    // 75, 55, and past the canvas. The translucent background makes a difference between covering
    // and blending visible.
    auto drawnOver = [](const Bitmap& picture)
    {
        Canvas canvas;
        canvas.Construct(Rectangle(0, 0, 80, 60));
        canvas.FillRectangle(Color(30, 60, 90, 128), Rectangle(0, 0, 80, 60));
        canvas.SetClipBounds(Rectangle(5, 5, 70, 50));
        canvas.DrawBitmap(Point(30, 20), picture);
        std::vector<int> pixels;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x)
            {
                Color color;
                canvas.GetPixel(Point(x, y), color);
                pixels.insert(pixels.end(),
                              {color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()});
            }
        return pixels;
    };
    EXPECT_EQ(drawnOver(*data), drawnOver(*resource));

    BufferInfo info;
    ASSERT_EQ(E_SUCCESS, resource->Lock(info));
    // Makes each pixel clear. From now on the bitmap must not be drawn as an opaque one, or its
    // zeros would replace the background.
    std::memset(info.pPixels, 0, static_cast<size_t>(info.pitch) * static_cast<size_t>(info.height));
    resource->Unlock();
    std::vector<int> written = drawnOver(*resource);
    // Pixel 50, 40 lies under the picture, at 20, 20 within it, and has to keep the background's
    // colour.
    EXPECT_EQ(std::vector<int>({30, 60, 90, 128}),
              std::vector<int>(written.begin() + 4 * (40 * 80 + 50), written.begin() + 4 * (40 * 80 + 51)));
}

// A resource damaged past its header logs why at its first use and shows nothing.
TEST_F(ImageTest, AResourceDamagedPastItsHeaderIsTransparent)
{
    std::unique_ptr<Bitmap> blocks = MakeBlocks();
    ASSERT_EQ(E_SUCCESS, image.EncodeToFile(*blocks, IMG_FORMAT_PNG, String("/Home/blocks.png"), true));
    std::string png = ReadReal((base / "data/Home/blocks.png").string());
    // Forty bytes hold the signature and the header chunk, 33 bytes together, and the first 7 of
    // the next chunk. The size can be read, so DecodeN succeeds, and the damage shows once pixels
    // are needed.
    std::ofstream(base / "res" / "cut.png", std::ios::binary) << png.substr(0, 40);
    std::unique_ptr<Bitmap> cut(image.DecodeN(String("/Res/cut.png"), BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, cut);
    // Capturing starts after DecodeN, so the line looked for below has to come from GetPixel.
    LogCapture log;
    Color got;
    EXPECT_EQ(E_SUCCESS, cut->GetPixel(Point(48, 36), got));
    EXPECT_EQ(0, got.GetAlpha());
    EXPECT_NE(std::string::npos, log.Text().find("Cannot decode /Res/cut.png")) << log.Text();
}

TEST_F(ImageTest, EncodeRefusesBadTargetsAndKeepsExistingFiles)
{
    std::unique_ptr<Bitmap> blocks = MakeBlocks();
    std::string existing = (base / "data/Media/Images/old.png").string();
    WriteReal(existing, "keep me");
    EXPECT_EQ(E_FILE_ALREADY_EXIST,
              image.EncodeToFile(*blocks, IMG_FORMAT_PNG, String("/Media/Images/old.png"), false));
    EXPECT_EQ("keep me", ReadReal(existing));
    // Overwriting is allowed in these calls, so the refusals come from the paths: resources are
    // read-only, climbing with .. and folders outside the program's are illegal, and the target's
    // folder has to exist.
    EXPECT_EQ(E_ILLEGAL_ACCESS, image.EncodeToFile(*blocks, IMG_FORMAT_PNG, String("/Res/x.png"), true));
    EXPECT_EQ(E_ILLEGAL_ACCESS, image.EncodeToFile(*blocks, IMG_FORMAT_PNG, String("/Home/../x.png"), true));
    EXPECT_EQ(E_ILLEGAL_ACCESS, image.EncodeToFile(*blocks, IMG_FORMAT_PNG, String("/tmp/x.png"), true));
    EXPECT_EQ(E_FILE_NOT_FOUND, image.EncodeToFile(*blocks, IMG_FORMAT_PNG, String("/Home/no/x.png"), true));
    EXPECT_EQ(E_UNSUPPORTED_FORMAT,
              image.EncodeToFile(*blocks, static_cast<ImageFormat>(42), String("/Home/x.png"), true));
    // A bitmap that was never constructed has no pixels to encode.
    Bitmap empty;
    EXPECT_EQ(E_INVALID_ARG, image.EncodeToFile(empty, IMG_FORMAT_PNG, String("/Home/x.png"), true));
    EXPECT_FALSE(fs::exists(base / "res/x.png"));
    // This is where /Home/../x.png would have led.
    EXPECT_FALSE(fs::exists(base / "data/x.png"));

    // Now the old file may be replaced. The format argument decides what is written, not the .png
    // in the name.
    ASSERT_EQ(E_SUCCESS, image.EncodeToFile(*blocks, IMG_FORMAT_BMP, String("/Media/Images/old.png"), true));
    EXPECT_EQ("BM", ReadReal(existing).substr(0, 2));
}

// Each encoder says why it failed and leaves the bytes alone; on success it says nothing.
TEST(ImageEncodersTest, AFailureComesWithItsReason)
{
    const uint32_t pixel = 0xFF102030;
    const Argb32Pixels one{reinterpret_cast<const unsigned char*>(&pixel), 1, 1, 4};
    const Argb32Pixels none{nullptr, 0, 0, 0};
    // Too large for BMP's 32-bit size field and for PNG's one compression call; no pixel is read
    // before the check.
    const Argb32Pixels huge{nullptr, 70000, 70000, 280000};
    struct Case
    {
        const char* name;
        std::function<EncodeOutcome(const Argb32Pixels&, std::string&)> encode;
        Argb32Pixels pixels;
        const char* failurePrefix; // null: succeeds
    };
    // The lambdas give the three encoders one signature, as JPEG also takes a quality.
    auto png = [](const Argb32Pixels& p, std::string& out) { return EncodePng(p, out); };
    auto jpeg = [](const Argb32Pixels& p, std::string& out) { return EncodeJpeg(p, 90, out); };
    auto bmp = [](const Argb32Pixels& p, std::string& out) { return EncodeBmp(p, out); };
    const Case cases[] = {
        {"png", png, one, nullptr},       {"jpeg", jpeg, one, nullptr},
        {"bmp", bmp, one, nullptr},       {"empty png", png, none, "PNG: "},
        {"huge png", png, huge, "PNG: "}, {"empty jpeg", jpeg, none, "TurboJPEG: "},
        {"huge bmp", bmp, huge, "BMP: "},
    };
    for (const Case& c : cases)
    {
        // A known value shows whether a failed call touched the output. A success has to replace
        // it with more than these four bytes.
        std::string bytes = "kept";
        EncodeOutcome outcome = c.encode(c.pixels, bytes);
        if (c.failurePrefix == nullptr)
        {
            EXPECT_TRUE(outcome.Succeeded()) << c.name << ": " << outcome.failure;
            EXPECT_GT(bytes.size(), 4u) << c.name;
            continue;
        }
        EXPECT_FALSE(outcome.Succeeded()) << c.name;
        // Searching backwards from position 0 can match at the start alone, so this is a
        // starts-with check. The size check after it asks for some text behind the prefix.
        EXPECT_EQ(outcome.failure.rfind(c.failurePrefix, 0), 0u) << c.name << ": " << outcome.failure;
        EXPECT_GT(outcome.failure.size(), std::string(c.failurePrefix).size()) << c.name;
        EXPECT_EQ(bytes, "kept") << c.name;
    }
}

// The row conversions skip the multiply for opaque and clear pixels; every pixel comes out as the
// general rounding (value * alpha + 127) / 255 gives it.
TEST(PixelRowsTest, OpaqueClearAndTranslucentPixelsPremultiplyAsTheGeneralRounding)
{
    // Both ends of the byte range and values near its middle; with 256 alphas they make 2304
    // pixels.
    const unsigned char values[] = {0, 1, 2, 100, 127, 128, 200, 254, 255};
    std::vector<unsigned char> rgba;
    std::vector<uint32_t> want;
    for (unsigned alpha = 0; alpha < 256; ++alpha)
        for (unsigned char value : values)
        {
            const unsigned char pixel[] = {value, static_cast<unsigned char>(255 - value),
                                           static_cast<unsigned char>(value / 2),
                                           static_cast<unsigned char>(alpha)};
            rgba.insert(rgba.end(), pixel, pixel + 4);
            uint32_t argb = alpha << 24;
            // Builds the expected word channel by channel; the division binds tighter than the
            // shift. Value 200 at alpha 100 gives red 78, green (55 * 100 + 127) / 255 = 22 and
            // blue (100 * 100 + 127) / 255 = 39, so the word is 0x644E1627.
            for (int i = 0; i < 3; ++i)
                argb |= (pixel[i] * alpha + 127) / 255 << (16 - 8 * i);
            want.push_back(argb);
        }
    std::vector<uint32_t> got(want.size());
    PremultiplyRgbaRow(rgba.data(), got.data(), static_cast<int>(got.size()));
    EXPECT_EQ(want, got);

    std::vector<unsigned char> rgb;
    std::vector<unsigned char> opaque;
    // The same colours once without alpha and once with alpha 255: OpaqueRgbRow has to give the
    // words that PremultiplyRgbaRow gives for opaque pixels.
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        rgb.insert(rgb.end(), &rgba[i], &rgba[i] + 3);
        opaque.insert(opaque.end(), {rgba[i], rgba[i + 1], rgba[i + 2], 0xFF});
    }
    std::vector<uint32_t> fromRgb(want.size());
    std::vector<uint32_t> fromRgba(want.size());
    OpaqueRgbRow(rgb.data(), fromRgb.data(), static_cast<int>(fromRgb.size()));
    PremultiplyRgbaRow(opaque.data(), fromRgba.data(), static_cast<int>(fromRgba.size()));
    EXPECT_EQ(fromRgba, fromRgb);
    std::vector<unsigned char> back(rgb.size());
    // The way back must restore the bytes exactly, since alpha 255 loses nothing: (v * 255 + 127)
    // / 255 is v.
    RgbOfOpaqueRow(fromRgb.data(), back.data(), static_cast<int>(fromRgb.size()));
    EXPECT_EQ(rgb, back);
    // Short rows, each read from and written to buffers that end with it.
    for (int width = 1; width <= 9; ++width)
    {
        std::vector<unsigned char> row(rgb.begin(), rgb.begin() + 3 * width);
        std::vector<uint32_t> got(static_cast<size_t>(width));
        OpaqueRgbRow(row.data(), got.data(), width);
        EXPECT_EQ(std::vector<uint32_t>(fromRgba.begin(), fromRgba.begin() + width), got) << width;
        std::vector<unsigned char> gotBack(row.size());
        RgbOfOpaqueRow(got.data(), gotBack.data(), width);
        EXPECT_EQ(row, gotBack) << width;
        // Translucent pixels from the middle of the table, where every alpha comes.
        const size_t from = 9 * 100;
        // Nine values share each alpha in the table, so pixel 900 is the first with alpha 100, and
        // a row of up to nine pixels stays at that alpha.
        std::vector<unsigned char> translucent(rgba.begin() + 4 * from, rgba.begin() + 4 * (from + width));
        PremultiplyRgbaRow(translucent.data(), got.data(), width);
        EXPECT_EQ(std::vector<uint32_t>(want.begin() + from, want.begin() + from + width), got) << width;
    }
}

namespace
{

// A PNG of a picture with the given premultiplied pixel at each point.
std::string PngOf(int width, int height, const std::function<uint32_t(int, int)>& pixel)
{
    // The words are stored row by row from the top without padding, which is why the encoder is
    // told width * 4 bytes per row.
    std::vector<uint32_t> words;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            words.push_back(pixel(x, y));
    std::string png;
    EXPECT_TRUE(
        EncodePng({reinterpret_cast<const unsigned char*>(words.data()), width, height, width * 4}, png)
            .Succeeded());
    return png;
}

// An RGB PNG of the pixels, its rows filtered by libspng as the choice allows.
std::string SpngPng(int width, int height, const std::function<uint32_t(int, int)>& pixel, int filterChoice)
{
    std::vector<unsigned char> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Takes red, green and blue out of the word and drops its alpha, so the file describes
            // an opaque picture whatever the word says.
            uint32_t argb = pixel(x, y);
            rgb.insert(rgb.end(), {static_cast<unsigned char>(argb >> 16),
                                   static_cast<unsigned char>(argb >> 8), static_cast<unsigned char>(argb)});
        }
    spng_ctx* context = spng_ctx_new(SPNG_CTX_ENCODER);
    // The options and the header have to be set before the encoding call. This option makes
    // libspng gather the file in memory.
    spng_set_option(context, SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(context, SPNG_FILTER_CHOICE, filterChoice);
    spng_ihdr header = {
        static_cast<uint32_t>(width), static_cast<uint32_t>(height), 8, SPNG_COLOR_TYPE_TRUECOLOR, 0, 0, 0};
    spng_set_ihdr(context, &header);
    EXPECT_EQ(0, spng_encode_image(context, rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE));
    size_t size = 0;
    int error = 0;
    // The buffer now belongs to the caller and is released with free, apart from the context. The
    // string copies the bytes before that.
    void* bytes = spng_get_png_buffer(context, &size, &error);
    std::string png(static_cast<const char*>(bytes), size);
    std::free(bytes);
    spng_ctx_free(context);
    return png;
}

} // namespace

// Resource PNGs decode to their pixels whatever filters their rows: rows filtered by None or Up (as
// resgen and the export write them) go straight into a surface (an RGB picture's inflated into the
// end of that surface's own memory: narrow ones too), the others through DecodePicture.
TEST_F(ImageTest, ResourcePngsOfEveryRowFilterDecodeToTheirPixels)
{
    // The colour changes in both directions, so a row undone with the wrong filter shows. For
    // these sizes the sum reaches at most 22 * 40503 + 16 * 9973 = 1050634, which stays below the
    // alpha byte.
    auto pixel = [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 40503 + y * 9973); };
    // The flag says whether DecodePngToSurface takes rows filtered this way.
    const std::pair<int, bool> filters[] = {{SPNG_FILTER_CHOICE_NONE, true},
                                            {SPNG_FILTER_CHOICE_UP, true},
                                            {SPNG_FILTER_CHOICE_SUB, false},
                                            {SPNG_FILTER_CHOICE_PAETH, false}};
    const std::pair<int, int> sizes[] = {{23, 17}, {1, 1}, {2, 3}, {5, 4}, {7, 2}};
    for (const auto& [width, height] : sizes)
        for (const auto& [choice, readStraight] : filters)
        {
            std::string png = SpngPng(width, height, pixel, choice);
            // Filter and size are both in the name because a resource is kept for its path: a name
            // used twice could bring back the earlier picture.
            std::string name = "filtered" + std::to_string(choice) + "-" + std::to_string(width) + "x" +
                               std::to_string(height);
            if (!readStraight)
            {
                cairo_surface_t* surface = nullptr;
                std::string why;
                // This result does not mean damage. It says that this reader leaves the file
                // alone: surface stays null, and DecodeN below still has to decode the same bytes.
                EXPECT_EQ(E_UNSUPPORTED_FORMAT, DecodePngToSurface(png, surface, why)) << name;
                EXPECT_EQ(nullptr, surface);
            }
            std::ofstream(base / "res" / (name + ".png"), std::ios::binary) << png;
            std::unique_ptr<Bitmap> decoded(
                image.DecodeN(String(("/Res/" + name + ".png").c_str()), BITMAP_PIXEL_FORMAT_ARGB8888));
            ASSERT_NE(nullptr, decoded) << name;
            BufferInfo info;
            ASSERT_EQ(E_SUCCESS, decoded->Lock(info));
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    uint32_t got;
                    // Rows start pitch bytes apart, which may be more than width * 4. memcpy reads
                    // the word whatever the type and alignment behind the pointer. The pixels are
                    // opaque, so the premultiplied word equals the one encoded.
                    std::memcpy(&got,
                                static_cast<const unsigned char*>(info.pPixels) + y * info.pitch + 4 * x, 4);
                    ASSERT_EQ(pixel(x, y), got) << name << " at " << x << "," << y;
                }
            decoded->Unlock();
        }
}

// A cut or damaged PNG makes no surface and says why; another kind of picture is left to DecodePicture.
TEST(PictureDecoderTest, BadRowsMakeNoSurfaceAndOtherPicturesAreLeftToTheRgbaPath)
{
    std::string png = PngOf(40, 30, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * y); });
    std::string damaged = png;
    damaged[png.size() / 2] = static_cast<char>(damaged[png.size() / 2] ^ 0x55);
    // The header chunk followed directly by the 12-byte end chunk: a complete sequence without
    // image data.
    std::string noRows = png.substr(0, 33) + png.substr(png.size() - 12);
    // The cuts fall inside the header chunk, shortly after it, and 20 bytes before the end, which
    // removes the end chunk and 8 bytes in front of it.
    for (const std::string& bad :
         {png.substr(0, 20), png.substr(0, 60), png.substr(0, png.size() - 20), damaged, noRows})
    {
        cairo_surface_t* surface = nullptr;
        std::string why;
        EXPECT_TRUE(IsFailed(DecodePngToSurface(bad, surface, why))) << bad.size();
        EXPECT_EQ(nullptr, surface) << bad.size();
        EXPECT_EQ(0u, why.rfind("PNG: ", 0)) << bad.size() << ": " << why;
    }
    cairo_surface_t* surface = nullptr;
    std::string why;
    // One 24-bit pixel takes three bytes, padded to four. A file that is no PNG gets the same
    // answer as a PNG whose row filters this reader does not take.
    EXPECT_EQ(E_UNSUPPORTED_FORMAT,
              DecodePngToSurface(Bmp(1, 1, 24, 0, "", std::string(4, '\0')), surface, why));
    EXPECT_EQ(nullptr, surface);
}
