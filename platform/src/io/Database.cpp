/*
 * Runs SQL on an SQLite file through a connection shared by the database object and its
 * statements. Construct opens and checks the file, after which text goes through PrepareOne and
 * then RunToEnd, either once in ExecuteSql or repeatedly through a DbStatement. Transaction state
 * is not stored here but asked of SQLite by its autocommit flag. Methods that return pointers or
 * bools report their result through SetLastResult.
 */
#include "DatabaseHandles.h"
#include "IoErrors.h"

#include <osp/Io.h>

#include <cctype>
#include <sys/stat.h>

namespace Osp
{
namespace Io
{

namespace
{

// How long SQLite keeps retrying when another connection holds a lock, before a call fails as
// busy.
constexpr int BUSY_TIMEOUT_MS = 1000;
constexpr int MAX_PLAIN_NAME_LENGTH = 64;

// Follows symbolic links; a missing path, a folder or a device all give false.
bool IsRegularFile(const std::string& realPath)
{
    struct stat info;
    return stat(realPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Reads the schema, which fails for a file that is not a database.
result CheckIsDatabase(sqlite3* db)
{
    // Opening alone does not read the file's contents, so this first query is what exposes a file
    // of another kind.
    return ResultOf(db, sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr));
}

// Steps the statement to its end; the rows it gives are added to rows when that is not null.
result RunToEnd(sqlite3* db, sqlite3_stmt* statement, DbEnumeratorFiller* rows)
{
    // A failed AddRow leaves the statement in mid-run; the callers end it by finalizing or
    // resetting it.
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW)
        if (rows)
        {
            result r = rows->AddRow(statement);
            if (IsFailed(r))
                return r;
        }
    return code == SQLITE_DONE ? E_SUCCESS : ResultOf(db, code);
}

bool HasOnlyBlanks(const char* text)
{
    // isspace is undefined for negative values, hence the cast for bytes above 127. Empty text
    // counts as blank.
    for (; *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text)))
            return false;
    return true;
}

// Accepts ASCII letters, digits and underscores, not starting with a digit: "_a1" passes, "1a"
// does not. No quote, blank or semicolon gets through, which lets IsPlainName put the text
// unquoted into SQL.
bool IsPlainNameText(const std::string& name)
{
    if (name.empty() || name.size() > MAX_PLAIN_NAME_LENGTH)
        return false;
    auto isAsciiLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isAsciiLetter(name[0]) && name[0] != '_')
        return false;
    for (char c : name)
        if (!isAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '_')
            return false;
    return true;
}

result OpenConnection(const std::string& realPath, int flags, std::shared_ptr<DbConnection>& opened)
{
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(realPath.c_str(), &db, flags, nullptr);
    // SQLite usually hands out a handle even when opening fails, and it must still be closed.
    // Wrapping it before the check does that on each return, after ResultOf has read the message
    // from it.
    auto connection = std::make_shared<DbConnection>(db);
    if (code != SQLITE_OK)
        return ResultOf(db, code);
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    result r = CheckIsDatabase(db);
    // The caller's pointer is set on success alone, so after a failure Construct can be tried
    // again.
    if (!IsFailed(r))
        opened = std::move(connection);
    return r;
}

} // namespace

std::shared_ptr<DbConnection> OpenMemoryConnection()
{
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto connection = std::make_shared<DbConnection>(db);
    return code == SQLITE_OK ? connection : nullptr;
}

result PrepareOne(sqlite3* db, const Base::String& sql, sqlite3_stmt*& statement)
{
    std::string text = sql.ToUtf8();
    const char* tail = nullptr;
    statement = nullptr;
    // The length counts the terminating zero, which spares SQLite a copy of the text.
    int code = sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()) + 1, &statement, &tail);
    if (code != SQLITE_OK)
        return ResultOf(db, code);
    // SQLite reports success with a null statement for blank or comment-only text. "SELECT 1; "
    // passes, while "SELECT 1; SELECT 2" is refused, as is a comment after the semicolon, since
    // the tail may hold only blanks.
    if (statement == nullptr || (tail && !HasOnlyBlanks(tail)))
    {
        sqlite3_finalize(statement);
        statement = nullptr;
        return E_INVALID_ARG;
    }
    return E_SUCCESS;
}

Database::Database() = default;
Database::~Database() = default;

result Database::Construct(const Base::String& dbPath, bool createIfNotExist)
{
    if (connection_)
        return E_INVALID_STATE;
    std::string realPath;
    result r = ToRealPath(dbPath, realPath);
    if (IsFailed(r))
        return r;
    if (IsDirectoryPath(realPath))
        return E_INVALID_ARG;
    bool readOnly = IsReadOnlyPath(dbPath);
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (!IsRegularFile(realPath))
    {
        // For a missing file, not asking for creation is reported before a read-only place is.
        if (!createIfNotExist)
            return E_FILE_NOT_FOUND;
        if (readOnly)
            return E_ILLEGAL_ACCESS;
        flags |= SQLITE_OPEN_CREATE;
    }
    return OpenConnection(realPath, flags, connection_);
}

result Database::ExecuteSql(const Base::String& sql, bool autoCommit)
{
    if (!connection_)
        return E_INVALID_STATE;
    sqlite3* db = connection_->db;
    sqlite3_stmt* statement = nullptr;
    result r = PrepareOne(db, sql, statement);
    if (IsFailed(r))
        return r;
    // A non-zero autocommit flag means that no transaction is open, so one starts here and stays
    // open until CommitTransaction or RollbackTransaction. The statement is already prepared, so a
    // syntax error opens no transaction. BeginTransaction calls back with autoCommit true, which
    // ends the recursion.
    if (!autoCommit && sqlite3_get_autocommit(db))
        r = BeginTransaction();
    if (!IsFailed(r))
        r = RunToEnd(db, statement, nullptr);
    sqlite3_finalize(statement);
    return r;
}

DbStatement* Database::CreateStatementN(const Base::String& sql)
{
    if (!connection_)
    {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    sqlite3_stmt* statement = nullptr;
    result r = PrepareOne(connection_->db, sql, statement);
    SetLastResult(r);
    if (IsFailed(r))
        return nullptr;
    // The handle shares the connection, so the file stays open while a statement outlives its
    // Database.
    auto* made = new (std::nothrow) DbStatement(std::make_unique<DbStatementHandle>(connection_, statement));
    SetLastResult(made ? E_SUCCESS : E_OUT_OF_MEMORY);
    return made;
}

DbEnumerator* Database::ExecuteStatementN(const DbStatement& statement)
{
    // A statement made on another connection is refused, because errors are read from this one.
    if (!connection_ || !statement.handle_ || statement.handle_->connection != connection_)
    {
        SetLastResult(!connection_ ? E_INVALID_STATE : E_INVALID_ARG);
        return nullptr;
    }
    sqlite3_stmt* handle = statement.handle_->statement;
    // Resetting rewinds an earlier run but keeps the bound parameters, so one statement can run
    // many times.
    sqlite3_reset(handle);
    DbEnumeratorFiller rows;
    result r = rows.Start(handle);
    if (!IsFailed(r))
        r = RunToEnd(connection_->db, handle, &rows);
    // Ends the run even after a failure, so that the statement does not go on holding its locks.
    sqlite3_reset(handle);
    SetLastResult(r);
    if (IsFailed(r))
        return nullptr;
    // Null can also come with success: the statement ran but gave no rows, as an INSERT does.
    return rows.TakeN();
}

result Database::BeginTransaction()
{
    if (!connection_ || !sqlite3_get_autocommit(connection_->db))
        return E_INVALID_STATE;
    return ExecuteSql("BEGIN", true);
}

result Database::CommitTransaction()
{
    // SQLite rolls back by itself after some errors; asking it each time notices that, where a
    // flag kept here would go stale.
    if (!connection_ || sqlite3_get_autocommit(connection_->db))
        return E_INVALID_STATE;
    return ExecuteSql("COMMIT", true);
}

result Database::RollbackTransaction()
{
    if (!connection_ || sqlite3_get_autocommit(connection_->db))
        return E_INVALID_STATE;
    return ExecuteSql("ROLLBACK", true);
}

bool Database::Exists(const Base::String& dbPath)
{
    std::string realPath;
    result r = ToRealPath(dbPath, realPath);
    if (!IsFailed(r) && !IsRegularFile(realPath))
        r = E_FILE_NOT_FOUND;
    SetLastResult(r);
    return r == E_SUCCESS;
}

bool Database::IsPlainName(const Base::String& name)
{
    std::string text = name.ToUtf8();
    if (!IsPlainNameText(text))
        return false;
    // A reserved word is refused where the parser will not take it as a name; try both places.
    static const std::shared_ptr<DbConnection> probe = OpenMemoryConnection();
    if (!probe)
        return false;
    // The statement is prepared but never stepped, so the probe stays without tables and no name
    // can clash with an earlier one. "order" fails to parse, and names starting with "sqlite_" are
    // reserved.
    sqlite3_stmt* statement = nullptr;
    std::string sql = "CREATE TABLE " + text + " (" + text + " INTEGER)";
    int code = sqlite3_prepare_v2(probe->db, sql.c_str(), -1, &statement, nullptr);
    sqlite3_finalize(statement);
    return code == SQLITE_OK;
}

} // namespace Io
} // namespace Osp
