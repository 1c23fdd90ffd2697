/*
 * Lets an application open a picture in the registered image viewer. A lookup hands out a control
 * only while a viewer is set and both ids match; starting that control parses the argument list,
 * confines the path to the picture folders and passes it on. The viewer pointer is shared by all
 * controls and is not owned here.
 */
#include <osp/App.h>
#include <osp/Io.h>

#include "ImageViewer.h"

#include <algorithm>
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
        // Items may come in either order, but a non-string, unknown or repeated one fails the
        // whole list: once its flag is set, a second match falls through to the error.
        const auto* text = dynamic_cast<const Base::String*>(pDataList->GetAt(i));
        if (!text)
            return E_INVALID_ARG;
        if (*text == Base::String(TYPE_IMAGE) && !typed)
            typed = true;
        else if (text->StartsWith(pathKey, 0) && !pathed)
        {
            pathed = true;
            // "path:/Media/Images/a.jpg" loses its first 5 characters and leaves
            // "/Media/Images/a.jpg".
            text->SubString(pathKey.GetLength(), path);
        }
        else
            return E_INVALID_ARG;
    }
    return typed && pathed ? E_SUCCESS : E_INVALID_ARG;
}

// The picture folder the virtual path lies in, as a real path, or empty.
std::filesystem::path PictureFolder(const Base::String& path)
{
    for (const char* folder : PICTURE_FOLDERS)
    {
        Base::String prefix(folder);
        Base::String entry(prefix);
        // The dummy name gives parent_path() something to strip, so the result is the folder
        // itself.
        entry += "x";
        std::string real;
        if (path.StartsWith(prefix, 0) && path.GetLength() > prefix.GetLength() &&
            !IsFailed(Io::ToRealPath(entry, real)))
            return std::filesystem::path(real).parent_path();
    }
    return {};
}

// Whether the file, links followed, still lies inside the folder.
bool StaysInside(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::path realFile = std::filesystem::canonical(file, error);
    if (error)
        return false;
    std::filesystem::path realFolder = std::filesystem::canonical(folder, error);
    if (error)
        return false;
    // Compares whole path components, so a sibling such as "Images2" does not pass for "Images".
    auto [end, unused] =
        std::mismatch(realFolder.begin(), realFolder.end(), realFile.begin(), realFile.end());
    return end == realFolder.end();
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
    std::filesystem::path folder = PictureFolder(path);
    if (folder.empty() || IsFailed(Io::ToRealPath(path, real)))
        return E_ILLEGAL_ACCESS;
    std::error_code error;
    // Must precede StaysInside, whose canonical() fails on a missing file and would turn
    // E_FILE_NOT_FOUND into E_ILLEGAL_ACCESS.
    if (!std::filesystem::is_regular_file(real, error))
        return E_FILE_NOT_FOUND;
    if (!StaysInside(real, folder))
        return E_ILLEGAL_ACCESS;
    // The viewer may have been cleared since this control was found.
    if (!imageViewer)
        return E_INVALID_STATE;
    return imageViewer->Open(path, std::filesystem::canonical(real, error).string());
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
    // The caller owns the returned control.
    return new AppControl();
}

} // namespace App
} // namespace Osp
