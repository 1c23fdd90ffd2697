#pragma once

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Media.h>

#include <memory>

namespace Orvane
{

// Decodes the application's pictures through one decoder shared by every screen and widget.
class SpeedUP_Functions
{
public:
    SpeedUP_Functions();
    virtual ~SpeedUP_Functions();
    SpeedUP_Functions(const SpeedUP_Functions&) = delete;
    SpeedUP_Functions& operator=(const SpeedUP_Functions&) = delete;

    // A new ARGB8888 bitmap of the picture at a virtual path such as "/Res/480x800/About.jpg", owned
    // by the caller; null when the file is missing, refused or not a picture.
    Osp::Graphics::Bitmap* Get_BitmapN(const Osp::Base::String& ImagePath);

    std::unique_ptr<Osp::Media::Image> pImage;
};

} // namespace Orvane
