/*
 * Opens and reads regular files, turning away folders, FIFOs, devices and sockets with a logged
 * reason. OpenRegularFile opens first and inspects the descriptor afterwards, so the check and the
 * later reads concern the same file. ReadRegularFile builds on it and applies its limit twice, to
 * the size found at opening and to the bytes that arrive. Outside the resource folder, both first
 * wait for pending replacements.
 */
#include "IoErrors.h"
#include "Replacements.h"

#include <osp/Io.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Osp
{
namespace Io
{

namespace
{

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

result Refuse(const std::string& realPath, const char* reason, result r)
{
    AppLogException("Refusing to read %s: %s", realPath.c_str(), reason);
    return r;
}

} // namespace

result OpenRegularFile(const std::string& realPath, int flags, int& fd, long long& size)
{
    WaitForWritesBefore(realPath);
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer. The mode 0644 counts only
    // when flags ask for the file to be created.
    fd = open(realPath.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return E_FILE_NOT_FOUND;
        // A FIFO without a reader refuses a non-blocking open for writing with ENXIO.
        if (error == ENXIO)
            return Refuse(realPath, "a FIFO", E_INVALID_ARG);
        return Refuse(realPath, std::strerror(error), ResultFromErrno(error));
    }
    struct stat info;
    const char* reason = nullptr;
    // The last test also does work: it clears O_NONBLOCK, which was wanted for the opening alone,
    // once the file is known to be regular.
    if (fstat(fd, &info) != 0)
        reason = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        reason = KindOf(info.st_mode);
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        reason = std::strerror(errno);
    if (reason != nullptr)
    {
        close(fd);
        fd = -1;
        return Refuse(realPath, reason, E_INVALID_ARG);
    }
    size = static_cast<long long>(info.st_size);
    return E_SUCCESS;
}

result ReadRegularFile(const std::string& realPath, long long maxBytes, std::string& bytes)
{
    int fd = -1;
    long long size = 0;
    result r = OpenRegularFile(realPath, O_RDONLY, fd, size);
    if (IsFailed(r))
        return r;
    if (size > maxBytes)
    {
        close(fd);
        return Refuse(realPath, "larger than the limit for its kind", E_OUT_OF_RANGE);
    }
    std::string content;
    content.reserve(static_cast<size_t>(size));
    char chunk[64 * 1024];
    // Reads to the end of the file instead of trusting size, since the file may change length
    // meanwhile. Exactly maxBytes is accepted; bytes is assigned only after a complete read.
    while (true)
    {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            r = ResultFromErrno(errno);
        else if (static_cast<long long>(content.size()) + n > maxBytes)
            r = Refuse(realPath, "grew past the limit for its kind while being read", E_OUT_OF_RANGE);
        if (n <= 0 || IsFailed(r))
            break;
        content.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    if (IsFailed(r))
        return r;
    bytes = std::move(content);
    return E_SUCCESS;
}

} // namespace Io
} // namespace Osp
