// The desktop host's image viewer: the desktop's default program for the picture.
#pragma once

#include "app/ImageViewer.h"

namespace Osp
{
namespace Hosts
{

// Opens a picture with xdg-open, started directly (no shell) with the path as its one argument.
class DesktopViewer : public App::ImageViewer
{
public:
    result Open(const Base::String& virtualPath, const std::string& realPath) override;
};

} // namespace Hosts
} // namespace Osp
