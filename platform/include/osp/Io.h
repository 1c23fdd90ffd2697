// Files and folders through the application's virtual paths.
#pragma once

#include <osp/Base.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Osp
{
namespace Io
{

// The real folders behind the virtual roots, set once by the host.
struct Roots
{
    std::string resDir;
    std::string dataDir;
    // The phone picture folder; empty keeps it at dataDir/Media/Images.
    std::string picturesDir = "";
};

// Sets the real folders and creates the writable roots (Home, Media/Images,
// Storagecard/Media/Images) when they are missing.
void SetRoots(const Roots& roots);
const Roots& GetRoots();
// The user's own pictures folder: the one `xdg-user-dir PICTURES` names, else ~/Pictures; empty
// without a home folder.
std::string UserPicturesFolder();

// Maps a virtual path to a real one: "/Res/" -> resDir, "/Home/" -> dataDir/Home/,
// "/Media/Images/" -> picturesDir or dataDir/Media/Images/, "/Storagecard/Media/Images/" ->
// dataDir/Storagecard/Media/Images/. A path outside these roots, relative, with a ".." or "."
// component, an empty component or a NUL character is refused with E_ILLEGAL_ACCESS; before
// the host has set the roots, every path fails with E_INVALID_STATE. Waits for the file writer
// (WaitForWrites) unless the path is a resource.
result ToRealPath(const Base::String& virtualPath, std::string& realPath);
// True when the virtual path lies under "/Res/" (read-only).
bool IsReadOnlyPath(const Base::String& virtualPath);

// Writes bytes to a real path whole or not at all: a temporary file beside the target, synced
// to disk, then renamed over it. For a file of the data folder outside the picture folders, where
// the file system syncs files itself, the call returns once the bytes are in the temporary and a
// writer thread syncs and renames, replacements in the order made (one whose file is replaced
// again before its turn is skipped); a failure there is logged, the temporary removed, and the
// next replacement of the same file returns it unless a later one of it succeeded first. A
// picture saved, or a file elsewhere such as a screenshot, is in place when the call returns.
// Every call here that observes files (mapping a virtual path, reading, listing, removing) first
// waits for the writer, as does the application's end.
result WriteFileAtomically(const std::string& realPath, const std::string& bytes);
// Waits until every replacement made so far (WriteFileAtomically, closing a "w" or "w+" File) is
// in place or has failed.
void WaitForWrites();
// Removes from the real folder the temporary files that such writes leave behind when the program
// is killed (".<name>.tmpXXXXXX", regular files only) once they are older than olderThanSeconds;
// returns how many were removed. Nothing else is touched.
int RemoveStaleTemporaries(const std::string& realDir, long long olderThanSeconds);
constexpr long long STALE_TEMPORARY_SECONDS = 60;

// Upper bounds, in bytes, of what each kind of reader takes in.
constexpr long long REGISTRY_BYTES_MAX = 1LL << 20;
constexpr long long FORM_RESOURCE_BYTES_MAX = 1LL << 20;
constexpr long long HELP_PAGE_BYTES_MAX = 4LL << 20;
constexpr long long SOUND_BYTES_MAX = 4LL << 20;
constexpr long long PICTURE_BYTES_MAX = 256LL << 20;

// Opens a real path without blocking (O_NONBLOCK | O_CLOEXEC added to flags) and refuses, before
// anything is read, what is not a regular file: a FIFO, a device or a folder. On success fd is
// open in blocking mode and size holds the file's size. A refusal is logged with the path and the
// reason; a missing file gives E_FILE_NOT_FOUND without a log line.
result OpenRegularFile(const std::string& realPath, int flags, int& fd, long long& size);
// Reads a whole regular file of at most maxBytes the same way; a larger one is refused with
// E_OUT_OF_RANGE (logged), also when it grows while being read.
result ReadRegularFile(const std::string& realPath, long long maxBytes, std::string& bytes);

enum FileSeekPosition
{
    FILESEEKPOSITION_BEGIN,
    FILESEEKPOSITION_CURRENT,
    FILESEEKPOSITION_END
};

// Facts about a file.
class FileAttributes : public Base::Object
{
public:
    long long GetFileSize() const { return size_; }
    bool IsDirectory() const { return directory_; }
    bool IsReadOnly() const { return readOnly_; }

private:
    friend class File;
    long long size_ = 0;
    bool directory_ = false;
    bool readOnly_ = false;
};

// An open file. Modes: "r" read, "r+" read and write, "w" write new, "w+" write new and read,
// "a" append, "a+" append and read. A file opened with "w" or "w+" is written beside its target
// and renamed into place when closed, so it appears whole or not at all (as WriteFileAtomically).
class File : public Base::Object
{
public:
    File();
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    result Construct(const Base::String& filePath, const Base::String& openMode,
                     bool createParentDirectories = false);

    // Reads into the buffer from its position up to its limit; the position advances.
    // E_END_OF_FILE when nothing is left.
    result Read(Base::ByteBuffer& buffer);
    // Reads the rest of the file as UTF-8 text. E_END_OF_FILE when nothing is left.
    result Read(Base::String& buffer);
    // Returns the number of bytes read (0 at the end, with the last result E_END_OF_FILE).
    int Read(void* buffer, int length);

    // Writes the bytes from the buffer's position up to its limit.
    result Write(const Base::ByteBuffer& buffer);
    // Writes the text as UTF-8.
    result Write(const Base::String& buffer);
    result Write(const void* buffer, int length);

    // Closes the file now; one opened with "w" or "w+" is renamed into place, and a failure to do so
    // is this result (one found by the writer thread comes as WriteFileAtomically's). Closing a
    // closed file succeeds.
    result Close();
    // Closes the file as Close does and, for "w" and "w+", waits until it is in place: the result
    // is then that of the whole replacement, a failure of the writer thread's part included.
    result CloseInPlace();

    result Seek(FileSeekPosition position, long long offset);
    // The position from the start, or -1 (last result set) when not open.
    long long Tell() const;
    result Flush();
    result Truncate(long long length);

    static result GetAttributes(const Base::String& filePath, FileAttributes& attribute);
    static bool IsFileExist(const Base::String& filePath);
    static result Remove(const Base::String& filePath);

private:
    enum class LastOperation
    {
        None,
        Read,
        Write
    };
    result PrepareFor(LastOperation operation);
    result OpenReplacement(bool readable);
    result Commit();

    std::FILE* file_ = nullptr;
    LastOperation lastOperation_ = LastOperation::None;
    std::string targetPath_;
    std::string tempPath_;
    bool readable_ = false;
    bool writable_ = false;
    bool failed_ = false;
};

// One entry of a folder listing.
class DirEntry : public Base::Object
{
public:
    DirEntry() = default;
    DirEntry(const Base::String& name, bool directory, long long size)
        : name_(name), directory_(directory), size_(size)
    {
    }
    Base::String GetName() const { return name_; }
    bool IsDirectory() const { return directory_; }
    long long GetFileSize() const { return size_; }

private:
    Base::String name_;
    bool directory_ = false;
    long long size_ = 0;
};

// Walks the entries of a folder listing, sorted by name ("." and ".." left out).
class DirEnumerator : public Base::Object
{
public:
    explicit DirEnumerator(std::vector<DirEntry> entries) : entries_(std::move(entries)) {}
    // E_OUT_OF_RANGE past the last entry.
    result MoveNext();
    result Reset();
    // The entry MoveNext moved to (an empty entry before the first or after the last).
    DirEntry GetCurrentDirEntry() const;

private:
    std::vector<DirEntry> entries_;
    int current_ = -1;
};

// A folder, opened for listing.
class Directory : public Base::Object
{
public:
    result Construct(const Base::String& dirPath);
    // A new listing of the folder's entries, or null with the last result set.
    DirEnumerator* ReadN();

    static result Create(const Base::String& dirPath, bool createParentDirectories = false);
    static result Remove(const Base::String& dirPath, bool recursive = false);

private:
    std::string realPath_;
};

// ---- database ------------------------------------------------------------------------------------

// The kind of value a column of the current row holds.
enum DbColumnType
{
    DB_COLUMNTYPE_INT,
    DB_COLUMNTYPE_DOUBLE,
    DB_COLUMNTYPE_TEXT,
    DB_COLUMNTYPE_BLOB,
    DB_COLUMNTYPE_NULL,
    DB_COLUMNTYPE_UNDEFINED
};

struct DbConnection;
struct DbStatementHandle;
class DbEnumeratorFiller;

// The rows a statement gave, walked one at a time; MoveNext before the first row. Column indexes
// count from 0; a bad index fails with E_OUT_OF_RANGE, a read before the first row or after the
// last with E_INVALID_STATE, and a value of another kind with E_INVALID_FORMAT.
class DbEnumerator : public Base::Object
{
public:
    // E_OUT_OF_RANGE past the last row.
    result MoveNext();
    result Reset();
    int GetColumnCount() const { return static_cast<int>(columnNames_.size()); }
    // DB_COLUMNTYPE_UNDEFINED (last result set) for a bad index or outside the rows.
    DbColumnType GetColumnType(int columnIndex) const;
    Base::String GetColumnName(int columnIndex) const;

    // E_OUT_OF_RANGE for an integer beyond 32 bits.
    result GetIntAt(int columnIndex, int& value) const;
    result GetInt64At(int columnIndex, long long& value) const;
    // Integers are read as doubles too.
    result GetDoubleAt(int columnIndex, double& value) const;
    result GetStringAt(int columnIndex, Base::String& value) const;
    // Reads a text written as ISO 8601 ("YYYY-MM-DDTHH:MM:SS").
    result GetDateTimeAt(int columnIndex, Base::DateTime& value) const;
    // Puts the bytes of a blob (or a text) at the buffer's position; E_OVERFLOW, writing nothing,
    // when they do not fit before its limit.
    result GetBlobAt(int columnIndex, Base::ByteBuffer& value) const;

private:
    friend class DbEnumeratorFiller;
    struct Value
    {
        DbColumnType type = DB_COLUMNTYPE_NULL;
        long long integer = 0;
        double real = 0;
        std::string bytes;
    };
    result Find(int columnIndex, const Value*& value) const;

    std::vector<Base::String> columnNames_;
    std::vector<std::vector<Value>> rows_;
    int current_ = -1;
};

// One prepared SQL statement with its "?" parameters, bound by 0-based index. Bindings stay until
// replaced, so a statement can run again with new values. An index outside the parameters fails
// with E_OUT_OF_RANGE.
class DbStatement : public Base::Object
{
public:
    ~DbStatement() override;
    DbStatement(const DbStatement&) = delete;
    DbStatement& operator=(const DbStatement&) = delete;

    result BindInt(int columnIndex, int value);
    result BindInt64(int columnIndex, long long value);
    result BindDouble(int columnIndex, double value);
    result BindString(int columnIndex, const Base::String& value);
    // Bound as its ISO 8601 text ("YYYY-MM-DDTHH:MM:SS").
    result BindDateTime(int columnIndex, const Base::DateTime& value);
    // Binds the buffer's bytes from 0 to its limit, as a blob (a filled buffer binds whole, flipped
    // or not).
    result BindByteBuffer(int columnIndex, const Base::ByteBuffer& value);
    result BindNull(int columnIndex);

private:
    friend class Database;
    explicit DbStatement(std::unique_ptr<DbStatementHandle> handle);
    std::unique_ptr<DbStatementHandle> handle_;
};

// An SQL database in one file under the virtual roots. Failures of SQL itself are E_DATABASE,
// whose message (GetErrorMessage) is then the database's own text.
class Database : public Base::Object
{
public:
    Database();
    ~Database() override;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the database file; with createIfNotExist a missing one is made (its folder must
    // exist). A file that is not a database fails with E_DATABASE and is left as it is. Files under
    // "/Res/" open read-only.
    result Construct(const Base::String& dbPath, bool createIfNotExist);

    // Runs one SQL statement (text after it fails with E_INVALID_ARG). With autoCommit its change
    // is committed at once unless a transaction is open; without, it joins the open transaction,
    // beginning one when none is.
    result ExecuteSql(const Base::String& sql, bool autoCommit);
    // A new prepared statement of one SQL statement, or null with the last result set.
    DbStatement* CreateStatementN(const Base::String& sql);
    // Runs the statement with its bindings: a new enumerator of the rows it gave, or null, with
    // the last result E_SUCCESS when it gave none, or set to the failure.
    DbEnumerator* ExecuteStatementN(const DbStatement& statement);

    // E_INVALID_STATE when a transaction is already open (Begin) or none is (Commit, Rollback).
    result BeginTransaction();
    result CommitTransaction();
    result RollbackTransaction();

    // True when a file lies at the virtual path (the last result says why not).
    static bool Exists(const Base::String& dbPath);
    // True when the name can stand unquoted as a table or column name: an ASCII letter or "_",
    // then letters, digits or "_", at most 64 characters, and no word the SQL reserves there.
    static bool IsPlainName(const Base::String& name);

private:
    std::shared_ptr<DbConnection> connection_;
};

} // namespace Io
} // namespace Osp
