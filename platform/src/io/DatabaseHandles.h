// The SQLite handles behind the database classes, and the steps they share.
#pragma once

#include <osp/Io.h>

#include <memory>
#include <sqlite3.h>
#include <string>

namespace Osp
{
namespace Io
{

// One open database file; closed when the last database object or statement using it goes.
struct DbConnection
{
    explicit DbConnection(sqlite3* handle) : db(handle) {}
    ~DbConnection() { sqlite3_close_v2(db); }
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;
    sqlite3* db;
};

// A prepared statement and the connection it belongs to.
struct DbStatementHandle
{
    DbStatementHandle(std::shared_ptr<DbConnection> owner, sqlite3_stmt* prepared)
        : connection(std::move(owner)), statement(prepared)
    {
    }
    ~DbStatementHandle() { sqlite3_finalize(statement); }
    DbStatementHandle(const DbStatementHandle&) = delete;
    DbStatementHandle& operator=(const DbStatementHandle&) = delete;
    std::shared_ptr<DbConnection> connection;
    sqlite3_stmt* statement;
};

// The result for an SQLite code: E_OUT_OF_MEMORY, E_OUT_OF_RANGE (a bad parameter index), or
// E_DATABASE carrying the connection's message.
inline result ResultOf(sqlite3* db, int code)
{
    switch (code & 0xff)
    {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return E_SUCCESS;
    case SQLITE_NOMEM:
        return E_OUT_OF_MEMORY;
    case SQLITE_RANGE:
        return E_OUT_OF_RANGE;
    default:
        SetDatabaseErrorMessage(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
        return E_DATABASE;
    }
}

// Collects the rows of a running statement into a new enumerator.
class DbEnumeratorFiller
{
public:
    // Takes the column names; E_OUT_OF_MEMORY when there is no room for them.
    result Start(sqlite3_stmt* statement);
    result AddRow(sqlite3_stmt* statement);
    // The enumerator, or null when the statement gave no rows.
    DbEnumerator* TakeN();

private:
    std::unique_ptr<DbEnumerator> rows_;
};

// A private database in memory.
std::shared_ptr<DbConnection> OpenMemoryConnection();
// Prepares exactly one statement; E_INVALID_ARG for empty text or text after the statement.
result PrepareOne(sqlite3* db, const Base::String& sql, sqlite3_stmt*& statement);

} // namespace Io
} // namespace Osp
