/*
 * Decodes one picture at a time into an owned bitmap and paints it, or clears the panel when none
 * is held. SetImage and RemoveImage both drop the old bitmap and ask for a redraw; OnDraw then
 * paints what they left.
 */
#include "ImagePanel.h"

#include <memory>

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Media;

namespace
{

// What a panel partly slid out above its container still paints: this strip of itself.
const Rectangle SLIDING_STRIP(0, 280, 480, 10);

} // namespace

ImagePanel::~ImagePanel()
{
    delete pBitmap;
}

result ImagePanel::SetImage(String ImagePath)
{
    delete pBitmap;
    // Nulled at once, so a failed decode leaves no dangling pointer for OnDraw or the destructor.
    pBitmap = nullptr;
    ShownImagePath.Clear();
    pImage = new (std::nothrow) Image;
    r = pImage ? pImage->Construct() : E_OUT_OF_MEMORY;
    if (!IsFailed(r))
    {
        pBitmap = pImage->DecodeN(ImagePath, BITMAP_PIXEL_FORMAT_ARGB8888);
        r = GetLastResult();
    }
    delete pImage;
    pImage = nullptr;
    if (pBitmap)
        ShownImagePath = ImagePath;
    else
        AppLog("%s Not Found!", ImagePath.ToUtf8().c_str());
    RequestRedraw();
    return r;
}

void ImagePanel::RemoveImage()
{
    delete pBitmap;
    pBitmap = nullptr;
    ShownImagePath.Clear();
    RequestRedraw();
}

result ImagePanel::OnDraw()
{
    // Wholly above the container: y -100 with height 90 ends at -10, so nothing is painted.
    if (GetY() + GetHeight() < 0)
        return E_SUCCESS;
    std::unique_ptr<Canvas> pCanvas(GetY() < 0 ? GetCanvasN(SLIDING_STRIP) : GetCanvasN());
    if (!pCanvas)
        return GetLastResult();
    if (pBitmap)
        r = pCanvas->DrawBitmap(Point(0, 0), *pBitmap);
    else
        r = pCanvas->Clear();
    return r;
}

void ImagePanel::OnDump(Osp::Ui::DumpEntry& entry) const
{
    entry.Set("image", ShownImagePath);
}
