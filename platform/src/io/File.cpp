/*
 * Reads and writes files through stdio streams, in one of two ways. Modes that start afresh write
 * to a temporary file beside the target, which takes the target's place when the file is closed;
 * the other modes work on the target directly. Construct picks the way and a non-empty tempPath_
 * records it. Reads and writes pass through PrepareFor, which checks state and rights, and a
 * failed write is remembered until Commit. Close, CloseInPlace and the destructor all end in
 * Commit, which flushes, replaces and cleans up.
 */
#include "IoErrors.h"
#include "Replacements.h"
#include "StorageHook.h"

#include <osp/Io.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Osp
{
namespace Io
{

namespace
{

// What an open mode allows.
struct ModeInfo
{
    const char* name;
    const char* stdioMode;
    bool readable;
    bool writable;
    // The mode discards the old content, so Construct goes through OpenReplacement and not
    // OpenInPlace.
    bool replaces;
    // Flags for opening the target itself; the replacing modes leave them 0, as they never reach
    // OpenInPlace.
    int openFlags;
};

// The match is exact, so "rb" finds nothing and Construct answers E_INVALID_ARG. The table is
// static, which keeps the returned pointer valid.
const ModeInfo* FindMode(const std::string& mode)
{
    static const ModeInfo modes[] = {
        {"r", "rb", true, false, false, O_RDONLY},
        {"r+", "r+b", true, true, false, O_RDWR},
        {"w", "wb", false, true, true, 0},
        {"w+", "w+b", true, true, true, 0},
        {"a", "ab", false, true, false, O_WRONLY | O_APPEND | O_CREAT},
        {"a+", "a+b", true, true, false, O_RDWR | O_APPEND | O_CREAT},
    };
    for (const ModeInfo& info : modes)
        if (mode == info.name)
            return &info;
    return nullptr;
}

result CreateParentsOf(const std::string& realPath)
{
    std::string fileName;
    std::error_code error;
    // Folders that already exist are no error.
    std::filesystem::create_directories(SplitDirectory(realPath, fileName), error);
    return error ? ResultFromErrno(error.value()) : E_SUCCESS;
}

// Only regular files are opened in place, so a FIFO or a device never blocks or floods a reader.
result OpenInPlace(const std::string& realPath, const ModeInfo& mode, std::FILE*& file)
{
    int fd = -1;
    long long size = 0;
    result r = OpenRegularFile(realPath, mode.openFlags, fd, size);
    if (IsFailed(r))
        return r;
    file = fdopen(fd, mode.stdioMode);
    if (file == nullptr)
    {
        // errno is read before close, which could overwrite it. A failed fdopen has not taken over
        // the descriptor, so it must be closed here.
        r = ResultFromErrno(errno);
        close(fd);
    }
    return r;
}

} // namespace

File::File() = default;

File::~File()
{
    // A destructor cannot return a result, so a failure is logged. After an explicit Close, Commit
    // finds no stream and does nothing.
    result r = Commit();
    if (IsFailed(r))
        AppLogException("Closing %s failed: %s", targetPath_.c_str(), GetErrorMessage(r));
}

result File::Construct(const Base::String& filePath, const Base::String& openMode,
                       bool createParentDirectories)
{
    // Commit clears file_, so a closed object can be constructed again.
    if (file_ != nullptr)
        return E_INVALID_STATE;
    const ModeInfo* mode = FindMode(openMode.ToUtf8());
    if (mode == nullptr)
        return E_INVALID_ARG;
    std::string realPath;
    // A replacement waits for no earlier one: the writer keeps them in order. Whether its target
    // is a folder no pending replacement changes.
    result r = mode->replaces ? MapToRealPath(filePath, realPath) : ToRealPath(filePath, realPath);
    if (IsFailed(r))
        return r;
    if (mode->writable && IsReadOnlyPath(filePath))
        return E_ILLEGAL_ACCESS;
    if (IsDirectoryPath(realPath))
        return E_INVALID_ARG;
    if (createParentDirectories && mode->writable)
    {
        // Must come before the open: a replacement's temporary file needs the folder as well.
        r = CreateParentsOf(realPath);
        if (IsFailed(r))
            return r;
    }
    targetPath_ = realPath;
    readable_ = mode->readable;
    writable_ = mode->writable;
    // Clears what an earlier use of this object left, or an old write failure would spoil the new
    // file.
    failed_ = false;
    lastOperation_ = LastOperation::None;
    if (mode->replaces)
        return OpenReplacement(mode->readable);
    return OpenInPlace(realPath, *mode, file_);
}

// The target keeps its old content until Commit, so other readers do not see a half-written file.
result File::OpenReplacement(bool readable)
{
    int fd = -1;
    result r = CreateTemporaryBeside(targetPath_, tempPath_, fd);
    if (IsFailed(r))
        return r;
    file_ = fdopen(fd, readable ? "w+b" : "wb");
    if (file_ == nullptr)
    {
        r = ResultFromErrno(errno);
        close(fd);
        unlink(tempPath_.c_str());
        // An empty path means no replacement is under way; Commit and CloseInPlace depend on that.
        tempPath_.clear();
    }
    return r;
}

result File::Close()
{
    return Commit();
}

result File::CloseInPlace()
{
    // Asked before Commit, which empties tempPath_.
    bool replaces = !tempPath_.empty();
    result r = Commit();
    // Commit may leave the rename to the background; this waits for it, so that its outcome can be
    // returned. An error from Commit itself takes precedence.
    result placed = replaces ? WaitForReplacementOf(targetPath_) : E_SUCCESS;
    return IsFailed(r) ? r : placed;
}

result File::Commit()
{
    if (file_ == nullptr)
        return E_SUCCESS;
    // One failed write or flush is enough to give up the replacement, even if later writes
    // succeeded: the content would have a gap.
    result r = failed_ ? E_IO : E_SUCCESS;
    // Moves stdio's buffered bytes to the descriptor; a sync or a duplicated descriptor would not
    // cover them otherwise.
    if (std::fflush(file_) != 0 && r == E_SUCCESS)
        r = ResultFromErrno(errno);
    // The writer keeps a descriptor of its own for the sync and rename; else they come before the close.
    bool later = !tempPath_.empty() && r == E_SUCCESS && IsReplacedInBackground(targetPath_);
    // The duplicate refers to the same open file and survives fclose. dup does not copy the
    // close-on-exec flag, so it is set separately below.
    int replacement = later ? dup(fileno(file_)) : -1;
    if (later && replacement < 0)
        r = ResultFromErrno(errno);
    else if (replacement >= 0)
        fcntl(replacement, F_SETFD, FD_CLOEXEC);
    if (!tempPath_.empty() && !later && r == E_SUCCESS)
        r = SyncAndRename(fileno(file_), tempPath_, targetPath_);
    if (std::fclose(file_) != 0 && r == E_SUCCESS)
        r = ResultFromErrno(errno);
    // fclose ends the stream even when it reports an error, so the pointer must not be used again.
    file_ = nullptr;
    std::string tempPath = std::move(tempPath_);
    tempPath_.clear();
    // From here FinishReplacement has the descriptor and the temporary file; this method neither
    // closes nor removes them.
    if (later && r == E_SUCCESS)
        return FinishReplacement(replacement, tempPath, targetPath_);
    // Reached when a background replacement was planned but closing the stream failed.
    if (replacement >= 0)
        close(replacement);
    // A failed replacement leaves no temporary file behind. Writes in place are reported even
    // after a failure, since some bytes may already have changed.
    if (!tempPath.empty() && IsFailed(r))
        unlink(tempPath.c_str());
    else if (tempPath.empty() && writable_)
        TellStorage(targetPath_);
    return r;
}

// Reads and writes on one stream need a seek between them.
result File::PrepareFor(LastOperation operation)
{
    if (file_ == nullptr)
        return E_INVALID_STATE;
    if ((operation == LastOperation::Read && !readable_) || (operation == LastOperation::Write && !writable_))
        return E_ILLEGAL_ACCESS;
    // The seek by 0 keeps the position and merely satisfies the C rule for changing direction.
    if (lastOperation_ != LastOperation::None && lastOperation_ != operation)
        std::fseek(file_, 0, SEEK_CUR);
    lastOperation_ = operation;
    return E_SUCCESS;
}

result File::Read(Base::ByteBuffer& buffer)
{
    result r = PrepareFor(LastOperation::Read);
    if (IsFailed(r))
        return r;
    int room = buffer.GetRemaining();
    if (room <= 0)
        return E_INVALID_ARG;
    // Fills from the buffer's position: with 6 bytes remaining and 4 left in the file, 4 are read
    // and the position moves on by 4.
    size_t n =
        std::fread(buffer.GetWritablePointer() + buffer.GetPosition(), 1, static_cast<size_t>(room), file_);
    // A short read counts as success; the end of the file is reported by the next call, which gets
    // nothing.
    if (n == 0)
        return std::ferror(file_) ? E_IO : E_END_OF_FILE;
    return buffer.SetPosition(buffer.GetPosition() + static_cast<int>(n));
}

// Takes everything from the current position to the end: 5000 bytes come as chunks of 4096 and
// 904. They are converted together, so a character split between chunks stays whole. On failure or
// at the end of the file, the caller's string is unchanged.
result File::Read(Base::String& buffer)
{
    result r = PrepareFor(LastOperation::Read);
    if (IsFailed(r))
        return r;
    std::string bytes;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file_)) > 0)
        bytes.append(chunk, n);
    if (std::ferror(file_))
        return E_IO;
    if (bytes.empty())
        return E_END_OF_FILE;
    buffer = Base::String(Base::Utf8ToUtf16(bytes));
    return E_SUCCESS;
}

int File::Read(void* buffer, int length)
{
    // Arguments are checked first, so a bad call does not alter lastOperation_.
    result r = buffer == nullptr || length < 0 ? E_INVALID_ARG : PrepareFor(LastOperation::Read);
    if (IsFailed(r))
    {
        SetLastResult(r);
        return 0;
    }
    size_t n = std::fread(buffer, 1, static_cast<size_t>(length), file_);
    // Asking for 0 bytes is a success, not the end of the file.
    if (n == 0 && length > 0)
        r = std::ferror(file_) ? E_IO : E_END_OF_FILE;
    SetLastResult(r);
    return static_cast<int>(n);
}

result File::Write(const Base::ByteBuffer& buffer)
{
    // Writes the remaining bytes without advancing the buffer's position.
    return Write(buffer.GetPointer() + buffer.GetPosition(), buffer.GetRemaining());
}

result File::Write(const Base::String& buffer)
{
    // Stores plain UTF-8, with no length and no terminating zero.
    std::string bytes = buffer.ToUtf8();
    return Write(bytes.data(), static_cast<int>(bytes.size()));
}

result File::Write(const void* buffer, int length)
{
    if ((buffer == nullptr && length > 0) || length < 0)
        return E_INVALID_ARG;
    result r = PrepareFor(LastOperation::Write);
    if (IsFailed(r) || length == 0)
        return r;
    // Success may mean no more than that stdio has buffered the bytes; a full disk can show up
    // later, in Flush or Commit. The failure flag makes Commit return E_IO and drop a replacement.
    if (std::fwrite(buffer, 1, static_cast<size_t>(length), file_) != static_cast<size_t>(length))
    {
        failed_ = true;
        return ResultFromErrno(errno);
    }
    return E_SUCCESS;
}

result File::Seek(FileSeekPosition position, long long offset)
{
    if (file_ == nullptr)
        return E_INVALID_STATE;
    int whence;
    switch (position)
    {
    case FILESEEKPOSITION_BEGIN:
        whence = SEEK_SET;
        break;
    case FILESEEKPOSITION_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILESEEKPOSITION_END:
        whence = SEEK_END;
        break;
    default:
        return E_INVALID_ARG;
    }
    if (fseeko(file_, static_cast<off_t>(offset), whence) != 0)
        return ResultFromErrno(errno);
    // A seek already separates reads from writes, so PrepareFor need not add another.
    lastOperation_ = LastOperation::None;
    return E_SUCCESS;
}

long long File::Tell() const
{
    if (file_ == nullptr)
    {
        SetLastResult(E_INVALID_STATE);
        return -1;
    }
    SetLastResult(E_SUCCESS);
    return static_cast<long long>(ftello(file_));
}

result File::Flush()
{
    if (file_ == nullptr)
        return E_INVALID_STATE;
    if (std::fflush(file_) != 0)
    {
        failed_ = true;
        return ResultFromErrno(errno);
    }
    return E_SUCCESS;
}

result File::Truncate(long long length)
{
    if (file_ == nullptr)
        return E_INVALID_STATE;
    if (!writable_)
        return E_ILLEGAL_ACCESS;
    if (length < 0)
        return E_INVALID_ARG;
    // The flush comes first, or buffered bytes written later could grow the file again. The
    // position does not move: after cutting to 4 at position 10, the next write outside append
    // mode leaves zeros in bytes 4 to 9. A greater length extends the file with zeros.
    if (std::fflush(file_) != 0 || ftruncate(fileno(file_), static_cast<off_t>(length)) != 0)
        return ResultFromErrno(errno);
    return E_SUCCESS;
}

result File::GetAttributes(const Base::String& filePath, FileAttributes& attribute)
{
    std::string realPath;
    result r = ToRealPath(filePath, realPath);
    if (IsFailed(r))
        return r;
    struct stat info;
    if (stat(realPath.c_str(), &info) != 0)
        return ResultFromErrno(errno);
    attribute.size_ = static_cast<long long>(info.st_size);
    attribute.directory_ = S_ISDIR(info.st_mode);
    // Read-only covers both a protected place and missing write permission for this process.
    attribute.readOnly_ = IsReadOnlyPath(filePath) || access(realPath.c_str(), W_OK) != 0;
    return E_SUCCESS;
}

bool File::IsFileExist(const Base::String& filePath)
{
    std::string realPath;
    result r = ToRealPath(filePath, realPath);
    struct stat info;
    // Folders count as existing too, and a link counts by its target.
    if (r == E_SUCCESS && stat(realPath.c_str(), &info) != 0)
        r = ResultFromErrno(errno);
    SetLastResult(r);
    return r == E_SUCCESS;
}

result File::Remove(const Base::String& filePath)
{
    std::string realPath;
    result r = ToRealPath(filePath, realPath);
    if (IsFailed(r))
        return r;
    if (IsReadOnlyPath(filePath))
        return E_ILLEGAL_ACCESS;
    // Folders are refused here; Directory::Remove deletes those.
    if (IsDirectoryPath(realPath))
        return E_INVALID_ARG;
    if (unlink(realPath.c_str()) != 0)
        return ResultFromErrno(errno);
    TellStorage(realPath);
    return E_SUCCESS;
}

} // namespace Io
} // namespace Osp
