/*
 * Holds one image decoder for its whole life and decodes a picture on request, logging the path
 * when that fails.
 */
#include "SpeedUP_Functions.h"

namespace Orvane
{

SpeedUP_Functions::SpeedUP_Functions() : pImage(std::make_unique<Osp::Media::Image>())
{
    result r = pImage->Construct();
    if (IsFailed(r))
    {
        AppLog("Error........ %s", GetErrorMessage(r));
        // Without a decoder, Get_BitmapN returns null at once instead of using one that failed to
        // construct.
        pImage.reset();
    }
}

SpeedUP_Functions::~SpeedUP_Functions() = default;

Osp::Graphics::Bitmap* SpeedUP_Functions::Get_BitmapN(const Osp::Base::String& ImagePath)
{
    if (!pImage)
        return nullptr;
    Osp::Graphics::Bitmap* pBitmap = pImage->DecodeN(ImagePath, Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    if (!pBitmap)
        AppLog("%s Not Found!", ImagePath.ToUtf8().c_str());
    return pBitmap;
}

} // namespace Orvane
