/*
 * Creates tables and inserts rows through iDatabase, then opens the same file with a separate
 * Database object to see what was really stored. The calls under test report failure only as text
 * in their Error argument and leave it alone on success, so a test has to clear it or fill it with
 * a known text before relying on it. Bad arguments must be turned down before they have any
 * effect, which the tests check by looking for the file on disk, or by comparing the schema and
 * row count afterwards. Errors found by SQLite itself are expected to come through word for word.
 */
#include "iDatabase.h"

#include "../platform/TestApplication.h"
#include "LogCapture.h"

#include <osp/Io.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace Osp::Base;
using namespace Osp::Io;
using Orvane::iDatabase;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace
{

// The path as the application sees it; RealDb names the same file on the disk, so the two must
// change together.
const char* const DB = "/Home/tables.db";

class iDatabaseTest : public ::testing::Test
{
protected:
    fs::path RealDb() const { return roots.Data() / "Home" / "tables.db"; }

    // The rows of a query on the database file, or null when it gives none.
    std::unique_ptr<DbEnumerator> Query(const char* sql)
    {
        // Held in a member so that the connection is still there while the caller steps through
        // the rows. The next Query replaces it, so finish with one result before asking for
        // another.
        reader = std::make_unique<Database>();
        if (IsFailed(reader->Construct(DB, false)))
            return nullptr;
        std::unique_ptr<DbStatement> statement(reader->CreateStatementN(sql));
        return std::unique_ptr<DbEnumerator>(statement ? reader->ExecuteStatementN(*statement) : nullptr);
    }

    // SQLite keeps the text of each CREATE statement, so comparing it checks the exact SQL that
    // was run. The result is empty when the table or the database is absent.
    String SchemaOf(const char* table)
    {
        // The name is pasted into the SQL as it stands, so pass only plain table names.
        std::string sql = std::string("SELECT sql FROM sqlite_schema WHERE name = '") + table + "'";
        std::unique_ptr<DbEnumerator> rows = Query(sql.c_str());
        String text;
        if (rows && rows->MoveNext() == E_SUCCESS)
            rows->GetStringAt(0, text);
        return text;
    }

    // Returns -1 when the query gives no row, for example because the table is absent, which keeps
    // that apart from an empty table's 0.
    int CountRows(const char* table)
    {
        std::string sql = std::string("SELECT count(*) FROM ") + table;
        std::unique_ptr<DbEnumerator> rows = Query(sql.c_str());
        int n = -1;
        if (rows && rows->MoveNext() == E_SUCCESS)
            rows->GetIntAt(0, n);
        return n;
    }

    // Creates T (a INTEGER key, b TEXT).
    void CreateKeyedTable()
    {
        String names[] = {"a", "b"};
        iDatabase::DataType types[] = {iDatabase::DT_INTEGER, iDatabase::DT_TEXT};
        String Error;
        // 2 is the number of columns and 0 the index of the key column, here a.
        iDatabase::DO_CreateTable(DB, "T", names, types, 2, 0, Error);
        // A failed ASSERT leaves only this helper; the calling test carries on after it.
        ASSERT_EQ(Error, "");
    }

    TempRoots roots;
    LogCapture quiet;
    // Declared after roots and so destroyed before it, which closes the connection while the
    // temporary folders are still there.
    std::unique_ptr<Database> reader;
};

} // namespace

// ---- creating tables ------------------------------------------------------------------------------

TEST_F(iDatabaseTest, CreateTableWritesTheGivenStatement)
{
    CreateKeyedTable();
    EXPECT_EQ(SchemaOf("T"), "CREATE TABLE T (a INTEGER PRIMARY KEY, b TEXT)");

    String names[] = {"n", "i", "d", "t", "w", "b"};
    iDatabase::DataType types[] = {iDatabase::DT_NULL, iDatabase::DT_INTEGER,  iDatabase::DT_DOUBLE,
                                   iDatabase::DT_TEXT, iDatabase::DT_DATETIME, iDatabase::DT_BYTEBUFFER};
    String Error = "kept";
    // An index of -1 asks for no primary key. One column of each type shows how the types are
    // spelled in SQL, for instance DT_BYTEBUFFER as BLOB.
    iDatabase::DO_CreateTable(DB, "Every", names, types, 6, -1, Error);
    EXPECT_EQ(Error, "kept") << "success leaves Error alone";
    EXPECT_EQ(SchemaOf("Every"),
              "CREATE TABLE Every (n NULL, i INTEGER, d DOUBLE, t TEXT, w DATETIME, b BLOB)");

    // Asks for T again with six other columns and another key. The call has to count as a success
    // and still change nothing.
    iDatabase::DO_CreateTable(DB, "T", names, types, 6, 5, Error);
    EXPECT_EQ(Error, "kept") << "an existing table is left as it is";
    EXPECT_EQ(SchemaOf("T"), "CREATE TABLE T (a INTEGER PRIMARY KEY, b TEXT)");
}

TEST_F(iDatabaseTest, HostileNamesAndCountsExecuteNothing)
{
    // The letters are all ordinary, so only the length can be the reason for refusing this name.
    const std::string tooLong(65, 'c');
    struct Case
    {
        const char* table;
        const char* column;
        int colCount;
        int pkIndex;
    };
    // Table names come first, with embedded SQL, a space, quotes, nothing, too many letters and a
    // keyword; then column names, then numbers. With a single column only 0 and -1 are valid key
    // indexes, so 1 is just past the end and -2 just below.
    for (const Case& c : {
             Case{"T; DROP TABLE x", "a", 1, -1},
             Case{"a b", "a", 1, -1},
             Case{"\"q\"", "a", 1, -1},
             Case{"", "a", 1, -1},
             Case{tooLong.c_str(), "a", 1, -1},
             Case{"select", "a", 1, -1},
             Case{"T", "a INTEGER); DROP TABLE x; --", 1, -1},
             Case{"T", "", 1, -1},
             Case{"T", tooLong.c_str(), 1, -1},
             Case{"T", "a", 0, -1},
             Case{"T", "a", -3, -1},
             Case{"T", "a", 1, 1},
             Case{"T", "a", 1, -2},
         })
    {
        String names[] = {c.column};
        iDatabase::DataType types[] = {iDatabase::DT_INTEGER};
        String Error;
        iDatabase::DO_CreateTable(DB, c.table, names, types, c.colCount, c.pkIndex, Error);
        EXPECT_FALSE(Error.IsEmpty()) << c.table << " / " << c.column;
        // Checked after every case: the arguments must be judged before the database is opened, or
        // an empty file would be left behind.
        EXPECT_FALSE(fs::exists(RealDb()))
            << "not even the database is made: " << c.table << " / " << c.column;
    }
    String names[] = {"a b"};
    iDatabase::DataType types[] = {iDatabase::DT_INTEGER};
    String Error;
    iDatabase::DO_CreateTable(DB, "T", names, types, 1, -1, Error);
    EXPECT_EQ(Error, "Invalid table or column name!");

    iDatabase::DataType unknown[] = {static_cast<iDatabase::DataType>(9)};
    // Cleared before each call, since text left from the call before would satisfy the check below
    // on its own.
    Error = "";
    String plain[] = {"a"};
    iDatabase::DO_CreateTable(DB, "T", plain, unknown, 1, -1, Error);
    EXPECT_FALSE(Error.IsEmpty());
    Error = "";
    iDatabase::DO_CreateTable(DB, "T", nullptr, types, 1, -1, Error);
    EXPECT_FALSE(Error.IsEmpty());
    EXPECT_FALSE(fs::exists(RealDb()));
}

TEST_F(iDatabaseTest, FailuresGiveTheDatabasesText)
{
    // Each name is fine by itself, so the clash is found only when SQLite runs the statement, and
    // its own message has to arrive in Error.
    String names[] = {"a", "a"};
    iDatabase::DataType types[] = {iDatabase::DT_INTEGER, iDatabase::DT_TEXT};
    String Error;
    iDatabase::DO_CreateTable(DB, "T", names, types, 2, -1, Error);
    EXPECT_EQ(Error, "duplicate column name: a");

    Error = "";
    // A column count of 1 uses only the first "a", which leaves the path as the one thing wrong.
    iDatabase::DO_CreateTable("/Home/../outside.db", "T", names, types, 1, -1, Error);
    EXPECT_EQ(Error, GetErrorMessage(E_ILLEGAL_ACCESS));
    EXPECT_FALSE(fs::exists(roots.Data() / "outside.db"));
}

// ---- inserting rows -------------------------------------------------------------------------------

TEST_F(iDatabaseTest, EveryDataTypeMakesTheRoundTrip)
{
    String names[] = {"n", "i", "d", "t", "w", "b"};
    iDatabase::DataType types[] = {iDatabase::DT_NULL, iDatabase::DT_INTEGER,  iDatabase::DT_DOUBLE,
                                   iDatabase::DT_TEXT, iDatabase::DT_DATETIME, iDatabase::DT_BYTEBUFFER};
    String Error;
    // The 1 makes i the primary key, so the -42 below is also stored as the row's key.
    iDatabase::DO_CreateTable(DB, "Every", names, types, 6, 1, Error);
    ASSERT_EQ(Error, "");

    int i = -42;
    double d = 6.02214076e23;
    // The quote, semicolons and comment marker would break or change a statement built by pasting,
    // and π checks text beyond ASCII. Reading back the same string shows it was handled as data.
    String t("O'Brien; DROP TABLE Every; -- \"π\"");
    DateTime w;
    w.SetValue(1999, 12, 31, 23, 59, 58);
    ByteBuffer b;
    b.Construct(4);
    // The zero byte in the middle would cut the blob short if it were treated as a C string.
    for (byte value : {0xDE, 0x00, 0xBE, 0xEF})
        b.SetByte(value);
    // Puts the position back to the start with the limit after the fourth byte, so the insert
    // finds the bytes just written.
    b.Flip();
    // Each entry must point to a variable of the type listed at the same index in types; through
    // void* the compiler can't check this. Null is fine here because its column is DT_NULL.
    void* Data[] = {nullptr, &i, &d, &t, &w, &b};
    iDatabase::DO_InsertIntoTable(DB, "Every", Data, types, 6, Error);
    ASSERT_EQ(Error, "");

    std::unique_ptr<DbEnumerator> rows = Query("SELECT n, i, d, t, w, b FROM Every");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->MoveNext(), E_SUCCESS);
    EXPECT_EQ(rows->GetColumnType(0), DB_COLUMNTYPE_NULL);
    int readInt = 0;
    double readDouble = 0;
    String readText;
    DateTime readDate;
    ByteBuffer readBlob;
    readBlob.Construct(16);
    EXPECT_EQ(rows->GetIntAt(1, readInt), E_SUCCESS);
    EXPECT_EQ(readInt, i);
    EXPECT_EQ(rows->GetDoubleAt(2, readDouble), E_SUCCESS);
    EXPECT_EQ(readDouble, d);
    EXPECT_EQ(rows->GetStringAt(3, readText), E_SUCCESS);
    EXPECT_EQ(readText, t);
    EXPECT_EQ(rows->GetDateTimeAt(4, readDate), E_SUCCESS);
    EXPECT_EQ(readDate, w);
    EXPECT_EQ(rows->GetColumnType(5), DB_COLUMNTYPE_BLOB);
    EXPECT_EQ(rows->GetBlobAt(5, readBlob), E_SUCCESS);
    // The s suffix makes a string of the full four bytes. A plain literal would end at the zero
    // byte when converted.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(readBlob.GetPointer()), 4), "\xDE\x00\xBE\xEF"s);
    EXPECT_EQ(rows->MoveNext(), E_OUT_OF_RANGE) << "one row";
    EXPECT_EQ(CountRows("Every"), 1);
}

TEST_F(iDatabaseTest, InsertingIntoAMissingDatabaseCreatesNothing)
{
    int a = 1;
    void* Data[] = {&a};
    iDatabase::DataType types[] = {iDatabase::DT_INTEGER};
    String Error;
    iDatabase::DO_InsertIntoTable(DB, "T", Data, types, 1, Error);
    EXPECT_EQ(Error, "Database NOT Found!");
    EXPECT_FALSE(fs::exists(RealDb()));
    // An empty folder also rules out side files, such as a journal.
    EXPECT_TRUE(fs::is_empty(roots.Data() / "Home"));
}

TEST_F(iDatabaseTest, AFailedInsertIsNotCommitted)
{
    CreateKeyedTable();
    int key = 7;
    String text("first");
    void* Data[] = {&key, &text};
    iDatabase::DataType types[] = {iDatabase::DT_INTEGER, iDatabase::DT_TEXT};
    String Error;
    iDatabase::DO_InsertIntoTable(DB, "T", Data, types, 2, Error);
    ASSERT_EQ(Error, "");
    // The same key 7 again breaks the uniqueness of column a.
    iDatabase::DO_InsertIntoTable(DB, "T", Data, types, 2, Error);
    EXPECT_EQ(Error, "UNIQUE constraint failed: T.a");
    Error = "";
    // Only the count changes: one value for a table of two columns.
    iDatabase::DO_InsertIntoTable(DB, "T", Data, types, 1, Error);
    EXPECT_EQ(Error, "table T has 2 columns but 1 values were supplied");
    Error = "";
    iDatabase::DO_InsertIntoTable(DB, "Missing", Data, types, 2, Error);
    EXPECT_EQ(Error, "no such table: Missing");
    // Of the four inserts so far only the first may have left a row.
    EXPECT_EQ(CountRows("T"), 1);

    // Then the database takes the next row: no transaction was left open.
    key = 8;
    Error = "";
    iDatabase::DO_InsertIntoTable(DB, "T", Data, types, 2, Error);
    EXPECT_EQ(Error, "");
    EXPECT_EQ(CountRows("T"), 2);
}

TEST_F(iDatabaseTest, HostileRowsExecuteNothing)
{
    CreateKeyedTable();
    int key = 1;
    String text("x");
    void* Data[] = {&key, &text};
    // Null for a text column, which is refused, unlike null for a DT_NULL column.
    void* Missing[] = {&key, nullptr};
    iDatabase::DataType types[] = {iDatabase::DT_INTEGER, iDatabase::DT_TEXT};
    iDatabase::DataType unknown[] = {iDatabase::DT_INTEGER, static_cast<iDatabase::DataType>(-1)};
    struct Case
    {
        const char* table;
        void** data;
        iDatabase::DataType* types;
        int colCount;
    };
    // The second name, pasted into an insert, would add a row and comment out the rest; the first
    // would drop the table. The row count and the schema checked after the loop would show either.
    for (const Case& c : {
             Case{"T; DROP TABLE T", Data, types, 2},
             Case{"T (a) VALUES (1); --", Data, types, 2},
             Case{"", Data, types, 2},
             Case{"T", Data, types, 0},
             Case{"T", nullptr, types, 2},
             Case{"T", Data, nullptr, 2},
             Case{"T", Missing, types, 2},
             Case{"T", Data, unknown, 2},
         })
    {
        String Error;
        iDatabase::DO_InsertIntoTable(DB, c.table, c.data, c.types, c.colCount, Error);
        EXPECT_FALSE(Error.IsEmpty()) << c.table << " " << c.colCount;
    }
    EXPECT_EQ(CountRows("T"), 0);
    EXPECT_EQ(SchemaOf("T"), "CREATE TABLE T (a INTEGER PRIMARY KEY, b TEXT)");
}
