// The image viewer a host offers to AppControl (private to the platform and its hosts).
#pragma once

#include <osp/Base.h>

#include <string>

namespace Osp
{
namespace App
{

// Shows a picture file in another program, or records the request.
class ImageViewer
{
public:
    virtual ~ImageViewer() = default;
    // The picture is an existing file inside a picture folder: realPath is absolute.
    virtual result Open(const Base::String& virtualPath, const std::string& realPath) = 0;
};

// Installs the viewer the image application control uses; null (the start) means there is none.
void SetImageViewer(ImageViewer* viewer);

} // namespace App
} // namespace Osp
