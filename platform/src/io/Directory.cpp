/*
 * Lists, creates and removes folders. Construct checks a folder and remembers its real path, and
 * ReadN then takes a sorted snapshot of it, which the enumerator walks with a cursor that starts
 * before the first entry. Create and Remove are independent of that state: they map the path,
 * refuse protected places, change the file system and tell the storage hook once the change has
 * succeeded.
 */
#include "IoErrors.h"
#include "StorageHook.h"

#include <osp/Io.h>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Osp
{
namespace Io
{

namespace
{

// Leaves the stream open; ReadN closes it.
std::vector<DirEntry> ListFolder(DIR* dir, const std::string& realPath)
{
    std::vector<std::pair<std::string, DirEntry>> named;
    while (dirent* item = readdir(dir))
    {
        std::string name = item->d_name;
        // Temporary files of replacing writes are no entries of their own.
        if (name == "." || name == ".." || IsReplacementTemporary(name))
            continue;
        struct stat info;
        // stat follows links. An entry that has vanished or a link without a target is still
        // listed, as a non-folder of size 0.
        bool found = stat((realPath + "/" + name).c_str(), &info) == 0;
        bool directory = found && S_ISDIR(info.st_mode);
        long long size = found && !directory ? static_cast<long long>(info.st_size) : 0;
        named.emplace_back(name, DirEntry(Base::String(Base::Utf8ToUtf16(name)), directory, size));
    }
    // readdir promises no order. Comparing the UTF-8 bytes gives the same order on each run, with
    // "B" before "a".
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DirEntry> entries;
    entries.reserve(named.size());
    for (auto& item : named)
        entries.push_back(item.second);
    return entries;
}

} // namespace

result DirEnumerator::MoveNext()
{
    // With two entries the cursor goes -1, 0, 1 and then rests at 2, however often this is called
    // again. An empty folder moves it straight to 0, which is already past the end.
    if (current_ + 1 >= static_cast<int>(entries_.size()))
    {
        current_ = static_cast<int>(entries_.size());
        return E_OUT_OF_RANGE;
    }
    ++current_;
    return E_SUCCESS;
}

result DirEnumerator::Reset()
{
    current_ = -1;
    return E_SUCCESS;
}

DirEntry DirEnumerator::GetCurrentDirEntry() const
{
    // Before the first MoveNext and after the last entry, the caller gets a default entry instead
    // of an error.
    if (current_ < 0 || current_ >= static_cast<int>(entries_.size()))
        return DirEntry();
    return entries_[static_cast<size_t>(current_)];
}

result Directory::Construct(const Base::String& dirPath)
{
    std::string realPath;
    result r = ToRealPath(dirPath, realPath);
    if (IsFailed(r))
        return r;
    struct stat info;
    if (stat(realPath.c_str(), &info) != 0)
        return ResultFromErrno(errno);
    if (!S_ISDIR(info.st_mode))
        return E_INVALID_ARG;
    // Set once all checks have passed, because ReadN takes an empty path to mean that Construct
    // has not succeeded.
    realPath_ = realPath;
    return E_SUCCESS;
}

DirEnumerator* Directory::ReadN()
{
    if (realPath_.empty())
    {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    DIR* dir = opendir(realPath_.c_str());
    if (dir == nullptr)
    {
        SetLastResult(ResultFromErrno(errno));
        return nullptr;
    }
    DirEnumerator* enumerator = new (std::nothrow) DirEnumerator(ListFolder(dir, realPath_));
    // The entries are copies, so the enumerator does not need the stream any more.
    closedir(dir);
    SetLastResult(enumerator != nullptr ? E_SUCCESS : E_OUT_OF_MEMORY);
    return enumerator;
}

result Directory::Create(const Base::String& dirPath, bool createParentDirectories)
{
    std::string realPath;
    result r = ToRealPath(dirPath, realPath);
    if (IsFailed(r))
        return r;
    if (IsReadOnlyPath(dirPath))
        return E_ILLEGAL_ACCESS;
    struct stat info;
    // A file of that name counts too. The check is needed because create_directories reports no
    // error for a folder that already exists.
    if (stat(realPath.c_str(), &info) == 0)
        return E_FILE_ALREADY_EXIST;
    if (createParentDirectories)
    {
        // With an error code the library reports failures here instead of throwing.
        std::error_code error;
        std::filesystem::create_directories(realPath, error);
        if (error)
            return ResultFromErrno(error.value());
    }
    else if (mkdir(realPath.c_str(), 0755) != 0)
        return ResultFromErrno(errno);
    TellStorage(realPath);
    return E_SUCCESS;
}

result Directory::Remove(const Base::String& dirPath, bool recursive)
{
    std::string realPath;
    result r = ToRealPath(dirPath, realPath);
    if (IsFailed(r))
        return r;
    if (IsReadOnlyPath(dirPath) || IsRootPath(dirPath))
        return E_ILLEGAL_ACCESS;
    struct stat info;
    // lstat looks at a link itself, so a link to a folder is refused below and its target keeps
    // its contents.
    if (lstat(realPath.c_str(), &info) != 0)
        return ResultFromErrno(errno);
    if (!S_ISDIR(info.st_mode))
        return E_INVALID_ARG;
    // rmdir refuses a folder that still has entries, and that error goes to the caller.
    if (!recursive && rmdir(realPath.c_str()) != 0)
        return ResultFromErrno(errno);
    std::error_code error;
    if (recursive)
        std::filesystem::remove_all(realPath, error);
    if (error)
        return ResultFromErrno(error.value());
    TellStorage(realPath);
    return E_SUCCESS;
}

} // namespace Io
} // namespace Osp
