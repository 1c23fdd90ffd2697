// Feeds arbitrary bytes as a picture file to the platform's decoder, at its own size and scaled: a
// picture comes back with the size it claims, anything else is refused with a reason.

#include "FuzzScratch.h"

#include <osp/Graphics.h>
#include <osp/Media.h>

#include <memory>

using Osp::Graphics::Bitmap;

namespace
{

void Decode(const Osp::Media::Image& image, bool scaled)
{
    const Osp::Base::String path("/Home/picture");
    std::unique_ptr<Bitmap> bitmap(
        scaled ? image.DecodeN(path, Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 33, 17)
               : image.DecodeN(path, Osp::Graphics::BITMAP_PIXEL_FORMAT_RGB565));
    result r = GetLastResult();
    if (!bitmap)
    {
        if (r == E_SUCCESS)
            std::abort();
        return;
    }
    if (bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0 ||
        (scaled && (bitmap->GetWidth() != 33 || bitmap->GetHeight() != 17)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    fuzz::WriteScratch(fuzz::Scratch() / "data" / "Home" / "picture", data, size);
    Osp::Media::Image image;
    image.Construct();
    Decode(image, false);
    Decode(image, true);
    return 0;
}
