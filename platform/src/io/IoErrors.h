// Helpers shared by the file and folder classes.
#pragma once

#include <osp/Io.h>

#include <string>

namespace Osp
{
namespace Io
{

// The result code for an errno value.
result ResultFromErrno(int error);
// ToRealPath without waiting for the writer: for a replacement, which the writer keeps in order.
result MapToRealPath(const Base::String& virtualPath, std::string& realPath);
// Whether a real path lies in the resource folder.
bool IsInResourceFolder(const std::string& realPath);
// Whether a real path holds the application's own state: in the data folder, outside the folders
// pictures are saved into and the resources.
bool IsApplicationState(const std::string& realPath);
// True for a virtual root itself ("/Home", "/Media/Images/").
bool IsRootPath(const Base::String& virtualPath);
// Whether the real path names a folder (following links).
bool IsDirectoryPath(const std::string& realPath);
// The folder of a real path; the last component goes to fileName.
std::string SplitDirectory(const std::string& realPath, std::string& fileName);
// Creates an empty temporary file beside realPath, open for writing as fd.
result CreateTemporaryBeside(const std::string& realPath, std::string& tempPath, int& fd);
// Whether a file name is one CreateTemporaryBeside makes (".<name>.tmpXXXXXX").
bool IsReplacementTemporary(const std::string& name);
// Syncs fd to disk and renames tempPath over realPath (fd stays open); the folder is not synced.
result SyncAndRename(int fd, const std::string& tempPath, const std::string& realPath);

} // namespace Io
} // namespace Osp
