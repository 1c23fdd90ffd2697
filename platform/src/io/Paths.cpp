/*
 * Maps virtual paths onto real folders and replaces files whole through a temporary file. A
 * virtual path is split into components, matched against a fixed table of roots and rebuilt under
 * the folders that SetRoots stored, so SetRoots has to run first: a root without a folder gives
 * E_INVALID_STATE. ToRealPath also waits for pending replacements, which MapToRealPath does not.
 * WriteFileAtomically fills a temporary and then either renames it itself or hands it to the
 * writer thread.
 */
#include "IoErrors.h"
#include "Replacements.h"
#include "StorageHook.h"

#include <osp/Io.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Osp
{
namespace Io
{

namespace
{

// Folders are kept without trailing slashes (a lone "/" excepted), which the joins in RealRootOf
// and the prefix test in IsInFolder count on.
Roots g_roots;

// One virtual root: its leading components and where it lives.
struct VirtualRoot
{
    std::vector<std::string> components;
    bool inResources;
    const char* dataSubdir;
    // Lives in Roots::picturesDir when the host set one.
    bool phonePictures;
};

const std::array<VirtualRoot, 4>& VirtualRoots()
{
    static const std::array<VirtualRoot, 4> roots = {{
        {{"Res"}, true, "", false},
        {{"Home"}, false, "Home", false},
        {{"Media", "Images"}, false, "Media/Images", true},
        {{"Storagecard", "Media", "Images"}, false, "Storagecard/Media/Images", false},
    }};
    return roots;
}

// Splits "/a/b/c" (one trailing slash allowed) into its components; false for anything unsafe.
bool SplitAbsolutePath(const std::u16string& path, std::vector<std::string>& components)
{
    if (path.empty() || path[0] != u'/' || path.find(u'\0') != std::u16string::npos)
        return false;
    std::u16string rest = path.substr(1);
    if (!rest.empty() && rest.back() == u'/')
        rest.pop_back();
    size_t start = 0;
    // The <= lets an empty last part reach the check below: "/" and "/Home//" both end in one and
    // are refused, while "/Home/" lost its slash above and passes.
    while (start <= rest.size())
    {
        size_t end = rest.find(u'/', start);
        if (end == std::u16string::npos)
            end = rest.size();
        std::string part = Base::Utf16ToUtf8(rest.substr(start, end - start));
        // Refusing ".." keeps a path from climbing out of the root it is matched to.
        if (part.empty() || part == "." || part == "..")
            return false;
        components.push_back(part);
        start = end + 1;
    }
    return true;
}

bool StartsWith(const std::vector<std::string>& components, const std::vector<std::string>& prefix)
{
    if (components.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (components[i] != prefix[i])
            return false;
    return true;
}

// Whole components are compared, so "/HomeOld" finds no root, and neither does "/Media" without
// "Images".
const VirtualRoot* FindRoot(const std::vector<std::string>& components)
{
    for (const VirtualRoot& root : VirtualRoots())
        if (StartsWith(components, root.components))
            return &root;
    return nullptr;
}

std::string RealRootOf(const VirtualRoot& root)
{
    if (root.inResources)
        return g_roots.resDir;
    if (root.phonePictures && !g_roots.picturesDir.empty())
        return g_roots.picturesDir;
    if (g_roots.dataDir.empty())
        return "";
    return g_roots.dataDir + "/" + root.dataSubdir;
}

std::string RemoveTrailingSlashes(std::string dir)
{
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

#ifndef __EMSCRIPTEN__
// What `xdg-user-dir PICTURES` prints, run without a shell; empty when it cannot be run.
std::string AskXdgPicturesFolder()
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char program[] = "xdg-user-dir";
    char kind[] = "PICTURES";
    char* argv[] = {program, kind, nullptr};
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before the loop reads, or read would never report the end
    // of the output.
    close(pipeFds[1]);
    std::string output;
    char buffer[512];
    ssize_t n;
    while (spawned == 0 && output.size() < 4096 &&
           ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0)
            output.append(buffer, static_cast<size_t>(n));
    // Closed before waitpid: a child still writing after the loop stopped then gets an error
    // instead of blocking on a full pipe, which would leave both sides waiting.
    close(pipeFds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "";
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output;
}
#endif

} // namespace

// Takes the tool's answer only when it is one absolute path other than the home folder. Otherwise
// HOME decides: "/home/u/" gives "/home/u/Pictures", and an unset or relative HOME gives an empty
// string.
std::string UserPicturesFolder()
{
#ifdef __EMSCRIPTEN__
    // The browser has no folders of the user's: pictures stay in the data folder and its storage.
    return "";
#else
    const char* home = std::getenv("HOME");
    std::string homeDir = home != nullptr ? RemoveTrailingSlashes(home) : "";
    std::string named = RemoveTrailingSlashes(AskXdgPicturesFolder());
    // xdg-user-dir answers with the home folder itself when no pictures folder is configured.
    if (!named.empty() && named[0] == '/' && named != homeDir && named.find('\n') == std::string::npos)
        return named;
    return homeDir.empty() || homeDir[0] != '/' ? "" : homeDir + "/Pictures";
#endif
}

void SetRoots(const Roots& roots)
{
    // Queued replacements belong to the old roots, and IsReplacedInBackground decides by the
    // roots, so the writer must be idle before they change.
    WaitForWrites();
    g_roots.resDir = RemoveTrailingSlashes(roots.resDir);
    g_roots.dataDir = RemoveTrailingSlashes(roots.dataDir);
    g_roots.picturesDir = RemoveTrailingSlashes(roots.picturesDir);
    for (const VirtualRoot& root : VirtualRoots())
    {
        if (root.inResources || RealRootOf(root).empty())
            continue;
        std::error_code error;
        std::filesystem::create_directories(RealRootOf(root), error);
        if (error)
            AppLogException("Cannot create the folder %s: %s", RealRootOf(root).c_str(),
                            error.message().c_str());
    }
}

const Roots& GetRoots()
{
    return g_roots;
}

// The wait follows the mapping because it depends on the real path: one in the resource folder
// needs none. Afterwards the replacements handed over earlier have completed or failed, so the
// caller sees their outcome on disk.
result ToRealPath(const Base::String& virtualPath, std::string& realPath)
{
    result r = MapToRealPath(virtualPath, realPath);
    if (r == E_SUCCESS)
        WaitForWritesBefore(realPath);
    return r;
}

// With dataDir "/d" and no picturesDir, "/Media/Images/a/b.jpg" matches a root of two components
// and the other two are appended, giving "/d/Media/Images/a/b.jpg". A malformed path and an
// unknown root both give E_ILLEGAL_ACCESS. realPath is set only on success.
result MapToRealPath(const Base::String& virtualPath, std::string& realPath)
{
    std::vector<std::string> components;
    if (!SplitAbsolutePath(virtualPath.GetStdString(), components))
        return E_ILLEGAL_ACCESS;
    const VirtualRoot* root = FindRoot(components);
    if (root == nullptr)
        return E_ILLEGAL_ACCESS;
    std::string real = RealRootOf(*root);
    if (real.empty())
        return E_INVALID_STATE;
    for (size_t i = root->components.size(); i < components.size(); ++i)
        real += "/" + components[i];
    realPath = real;
    return E_SUCCESS;
}

bool IsReadOnlyPath(const Base::String& virtualPath)
{
    std::vector<std::string> components;
    if (!SplitAbsolutePath(virtualPath.GetStdString(), components))
        return false;
    const VirtualRoot* root = FindRoot(components);
    return root != nullptr && root->inResources;
}

namespace
{

bool IsInFolder(const std::string& realPath, const std::string& folder)
{
    // The character after the prefix must be a slash, so "/d/HomeOld" is not in "/d/Home". The
    // folder "/" already ends in its slash and is let through separately. An unset folder contains
    // nothing.
    return !folder.empty() && realPath.compare(0, folder.size(), folder) == 0 &&
           (realPath.size() == folder.size() || realPath[folder.size()] == '/' || folder == "/");
}

} // namespace

bool IsInResourceFolder(const std::string& realPath)
{
    return IsInFolder(realPath, g_roots.resDir);
}

bool IsApplicationState(const std::string& realPath)
{
    if (!IsInFolder(realPath, g_roots.dataDir))
        return false;
    // Home is skipped because its files are the state itself. With dataDir "/d" and no
    // picturesDir, "/d/Home/x" gives true and "/d/Media/Images/p.jpg" false; a resource folder
    // inside the data folder is excluded too.
    for (const VirtualRoot& root : VirtualRoots())
        if (std::string(root.dataSubdir) != "Home" && IsInFolder(realPath, RealRootOf(root)))
            return false;
    return true;
}

bool IsRootPath(const Base::String& virtualPath)
{
    std::vector<std::string> components;
    if (!SplitAbsolutePath(virtualPath.GetStdString(), components))
        return false;
    const VirtualRoot* root = FindRoot(components);
    return root != nullptr && root->components.size() == components.size();
}

result ResultFromErrno(int error)
{
    switch (error)
    {
    case ENOENT:
    case ENOTDIR:
        return E_FILE_NOT_FOUND;
    case EEXIST:
        return E_FILE_ALREADY_EXIST;
    case EACCES:
    case EPERM:
    case EROFS:
        return E_ILLEGAL_ACCESS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return E_STORAGE_FULL;
    case EISDIR:
    case EINVAL:
        return E_INVALID_ARG;
    case ENOTEMPTY:
        return E_INVALID_OPERATION;
    case ENOMEM:
        return E_OUT_OF_MEMORY;
    default:
        return E_IO;
    }
}

bool IsDirectoryPath(const std::string& realPath)
{
    struct stat info;
    return stat(realPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string SplitDirectory(const std::string& realPath, std::string& fileName)
{
    size_t slash = realPath.rfind('/');
    if (slash == std::string::npos)
    {
        fileName = realPath;
        return ".";
    }
    fileName = realPath.substr(slash + 1);
    return slash == 0 ? "/" : realPath.substr(0, slash);
}

// Must follow the pattern in CreateTemporaryBeside, as RemoveStaleTemporaries deletes by this
// test. The shortest match has 1 + 1 + 4 + 6 = 12 characters: in ".a.tmpAb12Cd" the mark is looked
// for at 12 - 6 - 4 = 2.
bool IsReplacementTemporary(const std::string& name)
{
    const std::string mark = ".tmp";
    const size_t uniqueLength = 6;
    if (name.size() < 1 + 1 + mark.size() + uniqueLength || name[0] != '.')
        return false;
    size_t at = name.size() - uniqueLength - mark.size();
    if (name.compare(at, mark.size(), mark) != 0)
        return false;
    for (size_t i = at + mark.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

result CreateTemporaryBeside(const std::string& realPath, std::string& tempPath, int& fd)
{
    std::string fileName;
    // The same folder means the same file system, which rename needs to replace the file in one
    // step.
    std::string dir = SplitDirectory(realPath, fileName);
    std::string pattern = dir + "/." + fileName + ".tmpXXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    fd = mkstemp(buffer.data());
    if (fd < 0)
        return ResultFromErrno(errno);
    // mkstemp gives access to the owner only, and the rename would carry that mode over to the
    // final file.
    fchmod(fd, 0644);
    tempPath = buffer.data();
    return E_SUCCESS;
}

// On failure the temporary is left in place, and fd is open either way: WriteFileAtomically and
// the writer's Complete do the closing and unlinking.
result SyncAndRename(int fd, const std::string& tempPath, const std::string& realPath)
{
    if (SyncsFiles() && fsync(fd) != 0)
        return ResultFromErrno(errno);
    // The data is on disk before the name points at it, so the file is found whole or not at all.
    // The folder is not synced: a crash may bring the old file back, never a part of either.
    if (rename(tempPath.c_str(), realPath.c_str()) != 0)
        return ResultFromErrno(errno);
    TellStorage(realPath);
    return E_SUCCESS;
}

result WriteFileAtomically(const std::string& realPath, const std::string& bytes)
{
    std::string tempPath;
    int fd = -1;
    result r = CreateTemporaryBeside(realPath, tempPath, fd);
    if (IsFailed(r))
        return r;
    size_t written = 0;
    // write may take only part of the bytes, so the loop goes on from there; after EINTR the same
    // piece is tried again.
    while (written < bytes.size() && r == E_SUCCESS)
    {
        ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno != EINTR)
            r = ResultFromErrno(errno);
        else if (n > 0)
            written += static_cast<size_t>(n);
    }
    // From here fd and tempPath belong to FinishReplacement, so this path skips the close and
    // unlink below. The result can be the failure of an earlier save of the same file, while this
    // one is still queued.
    if (r == E_SUCCESS && IsReplacedInBackground(realPath))
        return FinishReplacement(fd, tempPath, realPath);
    if (r == E_SUCCESS)
        r = SyncAndRename(fd, tempPath, realPath);
    close(fd);
    if (IsFailed(r))
        unlink(tempPath.c_str());
    return r;
}

int RemoveStaleTemporaries(const std::string& realDir, long long olderThanSeconds)
{
    // Temporaries still queued for the writer would match the name test, so they are finished
    // first.
    WaitForWritesBefore(realDir);
    DIR* dir = opendir(realDir.c_str());
    if (dir == nullptr)
        return 0;
    int removed = 0;
    time_t now = time(nullptr);
    while (dirent* item = readdir(dir))
    {
        std::string name = item->d_name;
        struct stat info;
        // The age limit spares a temporary that is still being written: with 3600, one changed
        // 3599 seconds ago stays and one of 3600 goes. A symbolic link is not followed, so it
        // fails the regular file test.
        if (!IsReplacementTemporary(name) ||
            fstatat(dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            now - info.st_mtime < olderThanSeconds)
            continue;
        if (unlinkat(dirfd(dir), name.c_str(), 0) == 0)
        {
            AppLog("Removed the stale temporary file %s/%s", realDir.c_str(), name.c_str());
            TellStorage(realDir + "/" + name);
            ++removed;
        }
    }
    closedir(dir);
    return removed;
}

} // namespace Io
} // namespace Osp
