// Media: decoding and encoding of PNG, JPEG and BMP pictures.
#pragma once

#include <osp/Base.h>
#include <osp/Graphics.h>

#include <string>

namespace Osp
{
namespace Media
{

enum ImageFormat
{
    IMG_FORMAT_JPG = 1,
    IMG_FORMAT_PNG,
    IMG_FORMAT_BMP
};

// Largest picture DecodeN accepts, per side and in pixels.
constexpr int IMAGE_MAX_SIDE = 16384;
constexpr long long IMAGE_MAX_PIXELS = 64LL * 1024 * 1024;

// Turns picture files into bitmaps and bitmaps into picture files, through virtual paths.
class Image : public Base::Object
{
public:
    Image() = default;
    ~Image() override = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    result Construct();

    // A new bitmap decoded from a PNG, JPEG or BMP file, or null with the last result set:
    // E_ILLEGAL_ACCESS (path refused), E_FILE_NOT_FOUND, E_INVALID_FORMAT (not a picture),
    // E_UNSUPPORTED_FORMAT (pixel format), E_OUT_OF_MEMORY (too large).
    Graphics::Bitmap* DecodeN(const Base::String& srcImagePath,
                              Graphics::BitmapPixelFormat pixelFormat) const;
    // The same, scaled to the given size.
    Graphics::Bitmap* DecodeN(const Base::String& srcImagePath, Graphics::BitmapPixelFormat pixelFormat,
                              int destWidth, int destHeight) const;

    // Writes the bitmap as a picture file, whole or not at all. Without overwrite an existing file
    // fails with E_FILE_ALREADY_EXIST. JPEG and BMP drop the alpha channel.
    result EncodeToFile(const Graphics::Bitmap& srcBitmap, ImageFormat destImageFormat,
                        const Base::String& destImagePath, bool overwrite) const;
};

// Writes the pixels of a bitmap or canvas as a PNG file at a real (host) path, atomically.
result WritePng(const Graphics::Bitmap& bitmap, const std::string& realPath);
result WritePng(const Graphics::Canvas& canvas, const std::string& realPath);

} // namespace Media
} // namespace Osp
