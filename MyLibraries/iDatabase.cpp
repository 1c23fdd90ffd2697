/*
 * Builds the SQL for creating a table or inserting a row and runs it on a database opened for that
 * single call. Both operations check their arguments first, then open the database, then execute,
 * and stop at the first failure with its text in Error. No state is kept between calls: the
 * database and statement are local objects, released on every return. Names are written into the
 * SQL text, while row values are bound to placeholders.
 */
#include "iDatabase.h"

#include <osp/Io.h>

#include <memory>
#include <new>

using namespace Osp::Base;
using namespace Osp::Io;

namespace Orvane
{

namespace
{

const char* const DATABASE_NOT_FOUND = "Database NOT Found!";
const char* const INVALID_NAME = "Invalid table or column name!";
const char* const INVALID_COLUMNS = "Invalid columns!";
const char* const INVALID_KEY_INDEX = "Invalid primary key index!";

// The SQL type name of each DataType, in the enumeration's order.
const char* const SQL_TYPE_NAMES[] = {"NULL", "INTEGER", "DOUBLE", "TEXT", "DATETIME", "BLOB"};

bool IsDataType(int type)
{
    // Values that pass can index SQL_TYPE_NAMES; a number outside the range would read past that
    // array.
    return type >= iDatabase::DT_NULL && type <= iDatabase::DT_BYTEBUFFER;
}

// Ends an operation: logs the failure and puts its text into Error.
void Fail(String& Error, const String& text)
{
    AppLog("Error........");
    Error = text;
}

void Fail(String& Error, result r)
{
    Fail(Error, String(GetErrorMessage(r)));
}

// The reason the table layout is refused, or null when it is sound.
const char* CheckTable(const String& TableName, const String* ColumnNames, const iDatabase::DataType* DT,
                       int ColCount, int PK_Index)
{
    // Count and pointers come first, because the loop below reads both arrays.
    if (ColCount < 1 || !ColumnNames || !DT)
        return INVALID_COLUMNS;
    // With three columns the accepted indices are -1 to 2, where -1 means no primary key.
    if (PK_Index < -1 || PK_Index >= ColCount)
        return INVALID_KEY_INDEX;
    // Names cannot be bound like values and go straight into the SQL, so only plain identifiers
    // may pass.
    if (!Database::IsPlainName(TableName))
        return INVALID_NAME;
    for (int i = 0; i < ColCount; ++i)
    {
        if (!Database::IsPlainName(ColumnNames[i]))
            return INVALID_NAME;
        if (!IsDataType(DT[i]))
            return INVALID_COLUMNS;
    }
    return nullptr;
}

// The reason the row is refused, or null when it is sound.
const char* CheckRow(const String& TableName, void* const* Data, const iDatabase::DataType* DT, int ColCount)
{
    if (ColCount < 1 || !Data || !DT)
        return INVALID_COLUMNS;
    if (!Database::IsPlainName(TableName))
        return INVALID_NAME;
    // A DT_NULL column may come with a null pointer, since its value is not read; for the other
    // types Bind dereferences the pointer.
    for (int i = 0; i < ColCount; ++i)
        if (!IsDataType(DT[i]) || (DT[i] != iDatabase::DT_NULL && !Data[i]))
            return INVALID_COLUMNS;
    return nullptr;
}

String CreateTableSql(const String& TableName, const String* ColumnNames, const iDatabase::DataType* DT,
                      int ColCount, int PK_Index)
{
    // For table t with columns id and name, types DT_INTEGER and DT_TEXT and key index 0, the
    // result is CREATE TABLE IF NOT EXISTS t (id INTEGER PRIMARY KEY, name TEXT).
    String sql = "CREATE TABLE IF NOT EXISTS " + TableName + " (";
    for (int i = 0; i < ColCount; ++i)
    {
        if (i > 0)
            sql += ", ";
        sql += ColumnNames[i] + " " + SQL_TYPE_NAMES[DT[i]];
        if (i == PK_Index)
            sql += " PRIMARY KEY";
    }
    sql += ")";
    return sql;
}

String InsertSql(const String& TableName, int ColCount)
{
    // Three columns give INSERT INTO t Values (?, ?, ?). No column names are listed, so the values
    // must follow the table's own column order and match its column count.
    String sql = "INSERT INTO " + TableName + " Values (";
    for (int i = 0; i < ColCount; ++i)
        sql += i > 0 ? ", ?" : "?";
    sql += ")";
    return sql;
}

result Bind(DbStatement& statement, int i, void* value, iDatabase::DataType type)
{
    // The type tag alone decides how the pointer is read, so it must match the object the caller
    // passed; nothing here can detect a mismatch. DT_NULL leaves the switch and binds a null
    // without touching the pointer.
    switch (type)
    {
    case iDatabase::DT_INTEGER:
        return statement.BindInt(i, *static_cast<const int*>(value));
    case iDatabase::DT_DOUBLE:
        return statement.BindDouble(i, *static_cast<const double*>(value));
    case iDatabase::DT_TEXT:
        return statement.BindString(i, *static_cast<const String*>(value));
    case iDatabase::DT_DATETIME:
        return statement.BindDateTime(i, *static_cast<const DateTime*>(value));
    case iDatabase::DT_BYTEBUFFER:
        return statement.BindByteBuffer(i, *static_cast<const ByteBuffer*>(value));
    case iDatabase::DT_NULL:
        break;
    }
    return statement.BindNull(i);
}

// A new database object opened on the file, or null with Error set.
std::unique_ptr<Database> OpenDatabase(const String& DatabaseName, bool create, String& Error)
{
    // The nothrow form returns null when memory runs out, which is what the test below relies on.
    std::unique_ptr<Database> db(new (std::nothrow) Database);
    if (!db)
    {
        AppLog("Error = Out Of Memory!");
        Error = GetErrorMessage(E_OUT_OF_MEMORY);
        return nullptr;
    }
    result r = db->Construct(DatabaseName, create);
    if (IsFailed(r))
    {
        Fail(Error, r);
        return nullptr;
    }
    return db;
}

// Runs the prepared insert in a transaction; a transaction begun is rolled back on failure.
result ExecuteInTransaction(Database& db, const DbStatement& statement)
{
    result r = db.BeginTransaction();
    // Nothing was begun, so there is nothing to roll back.
    if (IsFailed(r))
        return r;
    std::unique_ptr<DbEnumerator> rows(db.ExecuteStatementN(statement));
    // The outcome is taken from the last result, not from the returned pointer, and must be read
    // before another call can replace it.
    r = GetLastResult();
    if (!IsFailed(r))
        r = db.CommitTransaction();
    // Covers a failed insert and a failed commit alike; the caller gets that first error, not the
    // result of the rollback.
    if (IsFailed(r))
        db.RollbackTransaction();
    return r;
}

} // namespace

void iDatabase::DO_CreateTable(String DatabaseName, String TableName, String* ColumnNames, DataType* DT,
                               int ColCount, int PK_Index, String& Error)
{
    // Checked before opening, because opening creates the database: a refused layout leaves no new
    // database behind.
    if (const char* refusal = CheckTable(TableName, ColumnNames, DT, ColCount, PK_Index))
        return Fail(Error, refusal);
    std::unique_ptr<Database> db = OpenDatabase(DatabaseName, true, Error);
    if (!db)
        return;
    result r = db->ExecuteSql(CreateTableSql(TableName, ColumnNames, DT, ColCount, PK_Index), true);
    if (IsFailed(r))
        Fail(Error, r);
}

void iDatabase::DO_InsertIntoTable(String DatabaseName, String TableName, void** Data, DataType* DT,
                                   int ColCount, String& Error)
{
    // Comes before the row check, so a missing database is reported even when the row is also
    // invalid.
    if (!Database::Exists(DatabaseName))
        return Fail(Error, DATABASE_NOT_FOUND);
    if (const char* refusal = CheckRow(TableName, Data, DT, ColCount))
        return Fail(Error, refusal);
    std::unique_ptr<Database> db = OpenDatabase(DatabaseName, false, Error);
    if (!db)
        return;
    // Declared after the database, so the statement is destroyed before the database it belongs
    // to.
    std::unique_ptr<DbStatement> statement(db->CreateStatementN(InsertSql(TableName, ColCount)));
    if (!statement)
        return Fail(Error, GetLastResult());
    for (int i = 0; i < ColCount; ++i)
    {
        result r = Bind(*statement, i, Data[i], DT[i]);
        // Leaves before any transaction has begun, so a value that cannot be bound inserts
        // nothing.
        if (IsFailed(r))
            return Fail(Error, r);
    }
    result r = ExecuteInTransaction(*db, *statement);
    if (IsFailed(r))
        Fail(Error, r);
}

} // namespace Orvane
