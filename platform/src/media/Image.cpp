/*
 * Decodes picture files into bitmaps and encodes bitmaps and canvases to image files. Pictures
 * under the read-only root take a shorter way: a PNG's pixels are decoded on first use, and
 * decoded resources are shared through a cache of limited size. Other pictures are read and
 * decoded at each call. Encoding builds the whole file in memory before WriteFileAtomically
 * replaces the target, so a failed encoding leaves the old file alone. Decoding reports failure as
 * null with the last result set, while encoding returns its result.
 */
#include "../graphics/SurfaceAccess.h"
#include "ImageEncoders.h"
#include "PictureDecoder.h"

#include <osp/Io.h>
#include <osp/Media.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace Osp
{
namespace Media
{

using Graphics::Bitmap;
using Graphics::BitmapPixelFormat;

namespace
{

constexpr int JPEG_QUALITY = 90;

// A folder, FIFO or device reads as missing; an oversized file as too large to hold.
result ReadPictureFile(const std::string& realPath, std::string& bytes)
{
    result r = Io::ReadRegularFile(realPath, Io::PICTURE_BYTES_MAX, bytes);
    if (r == E_INVALID_ARG)
        return E_FILE_NOT_FOUND;
    return r == E_OUT_OF_RANGE ? E_OUT_OF_MEMORY : r;
}

// Logs the failure and sets the last result, and returns null so that a decoding method can end
// with one statement.
Bitmap* Fail(const Base::String& path, result r, const std::string& why = std::string())
{
    std::string detail = why.empty() ? std::string() : " (" + why + ")";
    AppLogException("Cannot decode %s: %s%s", path.ToUtf8().c_str(), GetErrorMessage(r), detail.c_str());
    SetLastResult(r);
    return nullptr;
}

// Read-only resources cannot change during a run: each is decoded once, within a budget of pixel
// memory (those past it are decoded each time).
constexpr size_t RESOURCE_CACHE_BYTES = 32u << 20;

// The mutex guards both the map and the byte count. Entries are not removed, so bytes only grows.
struct ResourceCache
{
    std::mutex lock;
    std::map<std::string, std::shared_ptr<const Bitmap>> pictures;
    size_t bytes = 0;
};

ResourceCache& Resources()
{
    static ResourceCache cache;
    return cache;
}

// Returns a shared pointer, so the picture can be used after the lock is released.
std::shared_ptr<const Bitmap> CachedResource(const std::string& realPath)
{
    ResourceCache& cache = Resources();
    std::lock_guard<std::mutex> hold(cache.lock);
    auto found = cache.pictures.find(realPath);
    return found == cache.pictures.end() ? nullptr : found->second;
}

void KeepResource(const std::string& realPath, const std::shared_ptr<const Bitmap>& picture)
{
    ResourceCache& cache = Resources();
    std::lock_guard<std::mutex> hold(cache.lock);
    // Counts 4 bytes a pixel: a 1024 x 1024 picture takes 4,194,304 bytes, so eight of them fill
    // the 32 MiB budget. One that does not fit is passed over, but a smaller one may still be kept
    // later.
    size_t size = static_cast<size_t>(picture->GetWidth()) * static_cast<size_t>(picture->GetHeight()) * 4;
    if (cache.bytes + size > RESOURCE_CACHE_BYTES)
        return;
    // Another thread may have kept the same picture first; emplace then inserts nothing and the
    // size is not counted twice.
    if (cache.pictures.emplace(realPath, picture).second)
        cache.bytes += size;
}

// The picture as a premultiplied surface: plain PNG rows straight into it, any other picture
// through its RGBA pixels.
result DecodeToSurface(const std::string& bytes, cairo_surface_t*& surface, std::string& why)
{
    result r = DecodePngToSurface(bytes, surface, why);
    // Only E_UNSUPPORTED_FORMAT goes on to the general decoder; success and other failures are
    // final here.
    if (r != E_UNSUPPORTED_FORMAT)
        return r;
    RgbaPicture decoded;
    r = DecodePicture(bytes, decoded, why);
    if (IsFailed(r))
        return r;
    surface = Graphics::CreateSurfaceFromRgba(decoded.pixels.data(),
                                              Graphics::Dimension(decoded.width, decoded.height));
    return surface != nullptr ? E_SUCCESS : GetLastResult();
}

// The resource's picture from the cache, or decoded from its bytes and kept.
result ResourcePicture(const std::string& realPath, const std::string& bytes,
                       std::shared_ptr<const Bitmap>& picture, std::string& why)
{
    // The cache's lock is not held while decoding, so two threads may decode the same resource at
    // once; each gets a usable picture and KeepResource keeps the first.
    picture = CachedResource(realPath);
    if (picture)
        return E_SUCCESS;
    cairo_surface_t* surface = nullptr;
    result r = DecodeToSurface(bytes, surface, why);
    if (IsFailed(r))
        return r;
    auto bitmap = std::make_shared<Bitmap>();
    Graphics::SurfaceAccess::Adopt(*bitmap, surface);
    picture = bitmap;
    KeepResource(realPath, picture);
    return E_SUCCESS;
}

// A resource PNG is decoded when its pixels are first used (drawn, read or copied in part); one
// damaged past its header then logs why and stays transparent.
Bitmap* DeferredResource(const Base::String& virtualPath, const std::string& realPath,
                         std::shared_ptr<const std::string> bytes, int width, int height)
{
    Bitmap* bitmap = new (std::nothrow) Bitmap;
    if (bitmap == nullptr)
        return Fail(virtualPath, E_OUT_OF_MEMORY);
    // The lambda shares ownership of the file's bytes, so the later decoding needs no second read.
    // It goes through ResourcePicture, which looks in the cache again because another bitmap of
    // the same file may have been decoded meanwhile.
    Graphics::SurfaceAccess::Defer(
        *bitmap, Graphics::Dimension(width, height),
        [virtualPath, realPath, bytes]() -> cairo_surface_t*
        {
            std::shared_ptr<const Bitmap> picture;
            std::string why;
            result r = ResourcePicture(realPath, *bytes, picture, why);
            if (IsFailed(r))
            {
                AppLogException("Cannot decode %s: %s (%s)", virtualPath.ToUtf8().c_str(), GetErrorMessage(r),
                                why.c_str());
                return nullptr;
            }
            // The extra reference keeps the surface alive when picture goes out of scope, as
            // picture may be the only holder if the cache had no room.
            return cairo_surface_reference(Graphics::SurfaceAccess::SurfaceOf(*picture));
        });
    SetLastResult(E_SUCCESS);
    return bitmap;
}

// A new bitmap with the pixels of a decoded resource.
Bitmap* CopyOfResource(const Base::String& virtualPath, const Bitmap& picture)
{
    Bitmap* bitmap = new (std::nothrow) Bitmap;
    if (bitmap == nullptr)
        return Fail(virtualPath, E_OUT_OF_MEMORY);
    result r = bitmap->Construct(picture, Graphics::Rectangle(0, 0, picture.GetWidth(), picture.GetHeight()));
    if (IsFailed(r))
    {
        delete bitmap;
        return Fail(virtualPath, r);
    }
    SetLastResult(E_SUCCESS);
    return bitmap;
}

// The result borrows the surface's memory, so the bitmap must outlive it. The flush finishes
// pending cairo drawing before the bytes are read directly.
Argb32Pixels PixelsOf(const Bitmap& bitmap)
{
    cairo_surface_t* surface = Graphics::SurfaceAccess::SurfaceOf(bitmap);
    cairo_surface_flush(surface);
    return Argb32Pixels{cairo_image_surface_get_data(surface), bitmap.GetWidth(), bitmap.GetHeight(),
                        cairo_image_surface_get_stride(surface)};
}

result Encode(const Argb32Pixels& pixels, ImageFormat format, std::string& bytes)
{
    EncodeOutcome outcome;
    switch (format)
    {
    case IMG_FORMAT_PNG:
        outcome = EncodePng(pixels, bytes);
        break;
    case IMG_FORMAT_JPG:
        outcome = EncodeJpeg(pixels, JPEG_QUALITY, bytes);
        break;
    case IMG_FORMAT_BMP:
        outcome = EncodeBmp(pixels, bytes);
        break;
    default:
        return E_UNSUPPORTED_FORMAT;
    }
    if (outcome.Succeeded())
        return E_SUCCESS;
    AppLogException("Cannot encode the picture: %s", outcome.failure.c_str());
    return E_SYSTEM;
}

} // namespace

result Image::Construct()
{
    return E_SUCCESS;
}

// The steps run from cheap to costly: a cached resource is copied without reading its file, a
// resource PNG is only measured, and the rest is decoded now. The caller owns the returned bitmap.
// For a deferred PNG, success means that its header was read, not that its pixels are sound.
Bitmap* Image::DecodeN(const Base::String& srcImagePath, BitmapPixelFormat pixelFormat) const
{
    if (pixelFormat < Graphics::BITMAP_PIXEL_FORMAT_MIN || pixelFormat > Graphics::BITMAP_PIXEL_FORMAT_MAX)
        return Fail(srcImagePath, E_UNSUPPORTED_FORMAT);
    std::string realPath;
    result r = Io::ToRealPath(srcImagePath, realPath);
    if (IsFailed(r))
        return Fail(srcImagePath, r);
    bool resource = Io::IsReadOnlyPath(srcImagePath);
    std::shared_ptr<const Bitmap> cached = resource ? CachedResource(realPath) : nullptr;
    if (cached)
        return CopyOfResource(srcImagePath, *cached);
    auto bytes = std::make_shared<std::string>();
    r = ReadPictureFile(realPath, *bytes);
    if (IsFailed(r))
        return Fail(srcImagePath, r);
    std::string why;
    int width = 0;
    int height = 0;
    if (resource && ReadPngSize(*bytes, width, height))
        return DeferredResource(srcImagePath, realPath, bytes, width, height);
    // Reached by resources whose size ReadPngSize could not tell, such as other formats. They are
    // decoded at once, so a failure is reported to the caller with its reason.
    if (resource)
    {
        r = ResourcePicture(realPath, *bytes, cached, why);
        return IsFailed(r) ? Fail(srcImagePath, r, why) : CopyOfResource(srcImagePath, *cached);
    }
    // Files outside the resources may change between calls, so they are not cached.
    RgbaPicture picture;
    r = DecodePicture(*bytes, picture, why);
    if (IsFailed(r))
        return Fail(srcImagePath, r, why);
    Bitmap* bitmap = new (std::nothrow) Bitmap;
    if (bitmap == nullptr)
        return Fail(srcImagePath, E_OUT_OF_MEMORY);
    r = bitmap->Construct(picture.pixels.data(), Graphics::Dimension(picture.width, picture.height),
                          pixelFormat);
    if (IsFailed(r))
    {
        delete bitmap;
        return Fail(srcImagePath, r);
    }
    SetLastResult(E_SUCCESS);
    return bitmap;
}

Bitmap* Image::DecodeN(const Base::String& srcImagePath, BitmapPixelFormat pixelFormat, int destWidth,
                       int destHeight) const
{
    // The size is checked before the file is touched, so a bad one costs no decoding.
    if (destWidth <= 0 || destHeight <= 0 || destWidth > IMAGE_MAX_SIDE || destHeight > IMAGE_MAX_SIDE)
        return Fail(srcImagePath, E_INVALID_ARG);
    Bitmap* bitmap = DecodeN(srcImagePath, pixelFormat);
    // The other overload has already logged the failure and set the last result.
    if (bitmap == nullptr)
        return nullptr;
    bitmap->SetScalingQuality(Graphics::BITMAP_SCALING_QUALITY_HIGH);
    result r = bitmap->Scale(Graphics::Dimension(destWidth, destHeight));
    if (IsFailed(r))
    {
        delete bitmap;
        return Fail(srcImagePath, r);
    }
    return bitmap;
}

// Each check on the arguments and the target comes before the encoding, so a refused call does no
// costly work and writes nothing.
result Image::EncodeToFile(const Bitmap& srcBitmap, ImageFormat destImageFormat,
                           const Base::String& destImagePath, bool overwrite) const
{
    if (Graphics::SurfaceAccess::SurfaceOf(srcBitmap) == nullptr)
        return E_INVALID_ARG;
    if (destImageFormat != IMG_FORMAT_PNG && destImageFormat != IMG_FORMAT_JPG &&
        destImageFormat != IMG_FORMAT_BMP)
        return E_UNSUPPORTED_FORMAT;
    std::string realPath;
    result r = Io::ToRealPath(destImagePath, realPath);
    if (IsFailed(r))
        return r;
    if (Io::IsReadOnlyPath(destImagePath))
        return E_ILLEGAL_ACCESS;
    struct stat info;
    // ToRealPath has waited for the writer, so a file saved just before is found here and
    // overwrite is honoured for it.
    bool exists = stat(realPath.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        return E_INVALID_ARG;
    if (exists && !overwrite)
        return E_FILE_ALREADY_EXIST;
    std::string bytes;
    r = Encode(PixelsOf(srcBitmap), destImageFormat, bytes);
    if (IsFailed(r))
        return r;
    // For a file in the application's state the rename may still be pending on return, and the
    // result may tell of an earlier save of that file.
    return Io::WriteFileAtomically(realPath, bytes);
}

// Takes a real path, so there is no mapping of roots and no overwrite check: a file already there
// is replaced.
result WritePng(const Bitmap& bitmap, const std::string& realPath)
{
    if (Graphics::SurfaceAccess::SurfaceOf(bitmap) == nullptr)
        return E_INVALID_ARG;
    std::string bytes;
    result r = Encode(PixelsOf(bitmap), IMG_FORMAT_PNG, bytes);
    return IsFailed(r) ? r : Io::WriteFileAtomically(realPath, bytes);
}

result WritePng(const Graphics::Canvas& canvas, const std::string& realPath)
{
    Graphics::CanvasSurface area = Graphics::SurfaceAccess::SurfaceOf(canvas);
    if (area.surface == nullptr)
        return E_INVALID_ARG;
    double scaleX = 1;
    double scaleY = 1;
    cairo_surface_get_device_scale(area.surface, &scaleX, &scaleY);
    // At a device scale of 2, a canvas of 100 x 50 covers 200 x 100 pixels, so reading area.width
    // by area.height pixels directly would take only a quarter of it.
    if (scaleX != 1 || scaleY != 1)
    {
        // Drawn at a finer resolution: the picture is the canvas's pixels scaled to its size.
        Graphics::Bitmap bitmap;
        result r = bitmap.Construct(canvas, Graphics::Rectangle(0, 0, area.width, area.height));
        return IsFailed(r) ? r : WritePng(bitmap, realPath);
    }
    cairo_surface_flush(area.surface);
    int stride = cairo_image_surface_get_stride(area.surface);
    // The canvas may be a part of a larger surface. With a stride of 400, originX 10 and originY
    // 2, its first pixel lies 2 * 400 + 4 * 10 = 840 bytes in. The surface's own stride is passed
    // on, so each row skips the pixels outside the area.
    const unsigned char* topLeft = cairo_image_surface_get_data(area.surface) +
                                   static_cast<ptrdiff_t>(area.originY) * stride + 4 * area.originX;
    std::string bytes;
    result r = Encode(Argb32Pixels{topLeft, area.width, area.height, stride}, IMG_FORMAT_PNG, bytes);
    return IsFailed(r) ? r : Io::WriteFileAtomically(realPath, bytes);
}

} // namespace Media
} // namespace Osp
