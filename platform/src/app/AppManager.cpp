#include <osp/App.h>
#include <osp/Io.h>

#include "ImageViewer.h"

#include <filesystem>

namespace Osp
{
namespace App
{

namespace
{

ImageViewer* imageViewer = nullptr;

const char TYPE_IMAGE[] = "type:image";
const char PATH_KEY[] = "path:";
const char* const PICTURE_FOLDERS[] = {"/Media/Images/", "/Storagecard/Media/Images/"};

// The picture path of the viewer's arguments: exactly "type:image" and one "path:" text.
result PicturePath(const Base::Collection::IList* pDataList, Base::String& path)
{
    if (!pDataList)
        return E_INVALID_ARG;
    bool typed = false;
    bool pathed = false;
    const Base::String pathKey(PATH_KEY);
    for (int i = 0; i < pDataList->GetCount(); ++i)
    {
        const auto* text = dynamic_cast<const Base::String*>(pDataList->GetAt(i));
        if (!text)
            return E_INVALID_ARG;
        if (*text == Base::String(TYPE_IMAGE) && !typed)
            typed = true;
        else if (text->StartsWith(pathKey, 0) && !pathed)
        {
            pathed = true;
            text->SubString(pathKey.GetLength(), path);
        }
        else
            return E_INVALID_ARG;
    }
    return typed && pathed ? E_SUCCESS : E_INVALID_ARG;
}

bool InPictureFolder(const Base::String& path)
{
    for (const char* folder : PICTURE_FOLDERS)
    {
        Base::String prefix(folder);
        if (path.StartsWith(prefix, 0) && path.GetLength() > prefix.GetLength())
            return true;
    }
    return false;
}

} // namespace

void SetImageViewer(ImageViewer* viewer)
{
    imageViewer = viewer;
}

result AppControl::Start(const Base::Collection::IList* pDataList)
{
    Base::String path;
    result r = PicturePath(pDataList, path);
    if (IsFailed(r))
        return r;
    std::string real;
    if (!InPictureFolder(path) || IsFailed(Io::ToRealPath(path, real)))
        return E_ILLEGAL_ACCESS;
    std::error_code error;
    if (!std::filesystem::is_regular_file(real, error))
        return E_FILE_NOT_FOUND;
    std::filesystem::path absolute = std::filesystem::absolute(real, error);
    if (error)
        return E_SYSTEM;
    if (!imageViewer)
        return E_INVALID_STATE;
    return imageViewer->Open(path, absolute.lexically_normal().string());
}

AppControl* AppManager::FindAppControlN(const Base::String& appControlId, const Base::String& operationId)
{
    if (!imageViewer || appControlId != Base::String(APPCONTROL_IMAGE) ||
        operationId != Base::String(OPERATION_VIEW))
    {
        SetLastResult(E_OBJ_NOT_FOUND);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return new AppControl();
}

} // namespace App
} // namespace Osp
