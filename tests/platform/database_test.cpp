/*
 * Runs the Osp::Io database classes against real files below temporary roots. SQL goes in either
 * at once through ExecuteSql or as a DbStatement that is bound and then executed, and rows come
 * back through a DbEnumerator that must be moved onto a row before its getters work. Failures show
 * as a result code, or as a null pointer whose reason is in GetLastResult. Two plain tests at the
 * end need no open database: one for accepted names, one for the text form of DateTime.
 */
#include "RealFiles.h"
#include "TestApplication.h"

#include <osp/Io.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using namespace Osp::Io;
using Osp::Base::ByteBuffer;
using Osp::Base::DateTime;
using Osp::Base::String;
namespace fs = std::filesystem;

namespace
{

// Gives each test its own roots and an unopened db. A path such as "/Home/test.db" is the
// application's view of a file; on disk the tests find it as roots.Data() / "Home" / "test.db",
// and "/Res/x" as roots.Res() / "x".
class DatabaseTest : public ::testing::Test
{
protected:
    // An open database "/Home/test.db" holding table T (i INTEGER, d DOUBLE, s TEXT, b BLOB).
    void OpenWithTable()
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so later failures
        // in the same test may stem from here.
        ASSERT_EQ(db.Construct("/Home/test.db", true), E_SUCCESS);
        ASSERT_EQ(db.ExecuteSql("CREATE TABLE T (i INTEGER, d DOUBLE, s TEXT, b BLOB)", true), E_SUCCESS);
    }

    // Returns -1 when the count cannot be read, so comparing with 0 tells an empty table from a
    // failed query. The enumerator is declared after its statement and is therefore destroyed
    // before it.
    int CountRows(Database& database, const char* table = "T")
    {
        std::unique_ptr<DbStatement> count(
            database.CreateStatementN(String("SELECT count(*) FROM ") + table));
        if (!count)
            return -1;
        std::unique_ptr<DbEnumerator> rows(database.ExecuteStatementN(*count));
        int n = -1;
        if (rows && rows->MoveNext() == E_SUCCESS)
            rows->GetIntAt(0, n);
        return n;
    }

    // Declared before db, so the folders exist before a database is opened in them and db is
    // destroyed first, while they are still there.
    TempRoots roots;
    Database db;
};

} // namespace

// ---- opening --------------------------------------------------------------------------------------

TEST_F(DatabaseTest, OpensOnlyUnderTheRootsAndCreatesOnlyWhenAsked)
{
    EXPECT_FALSE(Database::Exists("/Home/new.db"));
    {
        Database missing;
        EXPECT_EQ(missing.Construct("/Home/new.db", false), E_FILE_NOT_FOUND);
    }
    EXPECT_FALSE(fs::exists(roots.Data() / "Home" / "new.db"));

    struct Refused
    {
        const char* path;
        result expected;
    };
    // Creation is asked for each time, yet leaving a root through "..", an outside or relative
    // path and a new file below /Res are all E_ILLEGAL_ACCESS. The root itself is E_INVALID_ARG,
    // and a permitted path whose parent folder is missing is E_DATABASE.
    for (const Refused& c :
         {Refused{"/Home/../escape.db", E_ILLEGAL_ACCESS}, Refused{"/etc/escape.db", E_ILLEGAL_ACCESS},
          Refused{"relative.db", E_ILLEGAL_ACCESS}, Refused{"/Res/new.db", E_ILLEGAL_ACCESS},
          Refused{"/Home", E_INVALID_ARG}, Refused{"/Home/no/folder.db", E_DATABASE}})
    {
        Database refused;
        EXPECT_EQ(refused.Construct(c.path, true), c.expected) << c.path;
        EXPECT_EQ(refused.ExecuteSql("CREATE TABLE x (a)", true), E_INVALID_STATE) << c.path;
    }
    // This is where "/Home/../escape.db" would land if the ".." were simply followed on disk.
    EXPECT_FALSE(fs::exists(roots.Data() / "escape.db"));
    EXPECT_FALSE(fs::exists(roots.Res() / "new.db"));

    ASSERT_EQ(db.Construct("/Home/new.db", true), E_SUCCESS);
    EXPECT_EQ(db.Construct("/Home/new.db", true), E_INVALID_STATE) << "a database opens once";
    EXPECT_TRUE(Database::Exists("/Home/new.db"));
    EXPECT_FALSE(Database::Exists("/Home/../new.db"));
}

TEST_F(DatabaseTest, AFileThatIsNotADatabaseIsRefusedAndKept)
{
    std::string notes = "these are my notes, not a database\n";
    notes.resize(4096, 'x');
    std::ofstream(roots.Data() / "Home" / "notes.db", std::ios::binary) << notes;
    // The create flag is true, and still an existing file with foreign content must be neither
    // replaced nor cut short.
    EXPECT_EQ(db.Construct("/Home/notes.db", true), E_DATABASE);
    EXPECT_STREQ(GetErrorMessage(E_DATABASE), "file is not a database");
    EXPECT_EQ(ReadReal(roots.Data() / "Home" / "notes.db"), notes);
}

TEST_F(DatabaseTest, ResourcesOpenReadOnly)
{
    {
        // The scope closes this database before its file is copied, so the copy holds the finished
        // table.
        Database made;
        ASSERT_EQ(made.Construct("/Home/shipped.db", true), E_SUCCESS);
        ASSERT_EQ(made.ExecuteSql("CREATE TABLE T (a INTEGER)", true), E_SUCCESS);
    }
    fs::copy_file(roots.Data() / "Home" / "shipped.db", roots.Res() / "shipped.db");
    ASSERT_EQ(db.Construct("/Res/shipped.db", false), E_SUCCESS);
    EXPECT_EQ(CountRows(db), 0);
    EXPECT_EQ(db.ExecuteSql("INSERT INTO T VALUES (1)", true), E_DATABASE);
    EXPECT_STREQ(GetErrorMessage(E_DATABASE), "attempt to write a readonly database");
}

// ---- statements -----------------------------------------------------------------------------------

TEST_F(DatabaseTest, FailedSqlGivesTheDatabasesOwnText)
{
    OpenWithTable();
    struct Case
    {
        const char* sql;
        result expected;
        const char* message;
    };
    // Errors found by the database itself carry its message. Two statements in one text, or none,
    // give E_INVALID_ARG; their message is null here so that the text check is skipped.
    for (const Case& c : {
             Case{"CREATE TABLE T (a)", E_DATABASE, "table T already exists"},
             Case{"INSERT INTO Missing VALUES (1)", E_DATABASE, "no such table: Missing"},
             Case{"SELEC 1", E_DATABASE, "near \"SELEC\": syntax error"},
             Case{"INSERT INTO T VALUES (1, 2.0, 'a', x'00'); DROP TABLE T", E_INVALID_ARG, nullptr},
             Case{"", E_INVALID_ARG, nullptr},
             Case{"   ", E_INVALID_ARG, nullptr},
         })
    {
        EXPECT_EQ(db.ExecuteSql(c.sql, true), c.expected) << c.sql;
        if (c.message)
        {
            EXPECT_STREQ(GetErrorMessage(E_DATABASE), c.message) << c.sql;
        }
        // Preparing must refuse the same texts with the same code as running them at once. The
        // pointer is null, so the code has to be fetched from GetLastResult before another call.
        EXPECT_EQ(db.CreateStatementN(c.sql), nullptr) << c.sql;
        EXPECT_EQ(GetLastResult(), c.expected) << c.sql;
    }
    EXPECT_EQ(CountRows(db), 0) << "nothing of the two-statement text ran";
    EXPECT_EQ(db.ExecuteSql("SELECT 1 ; ", true), E_SUCCESS) << "blanks after the statement are fine";
}

TEST_F(DatabaseTest, BoundValuesComeBackAsTheyWent)
{
    OpenWithTable();
    ASSERT_EQ(db.ExecuteSql("CREATE TABLE W (when_ DATETIME, big INTEGER, note TEXT)", true), E_SUCCESS);
    std::unique_ptr<DbStatement> insert(db.CreateStatementN("INSERT INTO T VALUES (?, ?, ?, ?)"));
    ASSERT_NE(insert, nullptr);
    ByteBuffer blob;
    blob.Construct(3);
    // A zero byte, a byte above 127 and a single quote would be spoiled if the blob were handled
    // as a C string or pasted into the SQL text.
    for (byte b : {0x00, 0xFF, 0x27})
        blob.SetByte(b);
    String text("it's π; DROP TABLE T; --");
    // The smallest int is written as a subtraction because 2147483648 does not fit an int and the
    // minus sign is applied only afterwards.
    EXPECT_EQ(insert->BindInt(0, -2147483647 - 1), E_SUCCESS);
    EXPECT_EQ(insert->BindDouble(1, 0.1), E_SUCCESS);
    EXPECT_EQ(insert->BindString(2, text), E_SUCCESS);
    EXPECT_EQ(insert->BindByteBuffer(3, blob), E_SUCCESS) << "a filled buffer binds whole, unflipped";
    // Four question marks take the indexes 0 to 3, so 4 is the first one too high. The refused
    // value 1 must not land on any parameter: the row read back below still has the earlier
    // integer.
    for (int bad : {-1, 4, 2147483647})
        EXPECT_EQ(insert->BindInt(bad, 1), E_OUT_OF_RANGE) << bad;
    // A null enumerator alone is no sign of failure; only GetLastResult tells an insert that
    // worked from one that did not.
    EXPECT_EQ(db.ExecuteStatementN(*insert), nullptr);
    EXPECT_EQ(GetLastResult(), E_SUCCESS) << "an insert gives no rows";
    EXPECT_EQ(insert->BindNull(2), E_SUCCESS);
    ByteBuffer empty;
    empty.Construct(4);
    // Flipping the unfilled buffer leaves no bytes between its position and its limit, so a blob
    // of length 0 is bound.
    empty.Flip();
    EXPECT_EQ(insert->BindByteBuffer(3, empty), E_SUCCESS);
    EXPECT_EQ(db.ExecuteStatementN(*insert), nullptr) << "the statement runs again with the bindings it has";

    // The rowid grows with each insert here, so the fully bound row comes first and the one with
    // the NULL and the empty blob second.
    std::unique_ptr<DbStatement> select(db.CreateStatementN("SELECT i, d, s, b FROM T ORDER BY rowid"));
    std::unique_ptr<DbEnumerator> rows(db.ExecuteStatementN(*select));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetColumnCount(), 4);
    EXPECT_EQ(rows->GetColumnName(1), "d");
    int i = 0;
    EXPECT_EQ(rows->GetIntAt(0, i), E_INVALID_STATE) << "before the first row";
    ASSERT_EQ(rows->MoveNext(), E_SUCCESS);
    double d = 0;
    String s;
    ByteBuffer readBlob;
    readBlob.Construct(8);
    EXPECT_EQ(rows->GetColumnType(0), DB_COLUMNTYPE_INT);
    EXPECT_EQ(rows->GetIntAt(0, i), E_SUCCESS);
    EXPECT_EQ(i, -2147483647 - 1);
    EXPECT_EQ(rows->GetColumnType(1), DB_COLUMNTYPE_DOUBLE);
    EXPECT_EQ(rows->GetDoubleAt(1, d), E_SUCCESS);
    // Exact equality holds because the value is kept as a 64-bit double and does not pass through
    // rounded text.
    EXPECT_EQ(d, 0.1);
    EXPECT_EQ(rows->GetStringAt(2, s), E_SUCCESS);
    EXPECT_EQ(s, text);
    EXPECT_EQ(rows->GetColumnType(3), DB_COLUMNTYPE_BLOB);
    EXPECT_EQ(rows->GetBlobAt(3, readBlob), E_SUCCESS);
    // GetBlobAt fills the 8-byte buffer from its start and leaves the position behind the last
    // byte, at 3. Both strings below need the explicit length, since the first byte is zero and
    // would end a C string.
    EXPECT_EQ(readBlob.GetPosition(), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(readBlob.GetPointer()), 3),
              std::string("\x00\xFF\x27", 3));
    ByteBuffer tooSmall;
    tooSmall.Construct(2);
    // Two bytes of room for a blob of three: the call fails as a whole and the position stays at
    // 0.
    EXPECT_EQ(rows->GetBlobAt(3, tooSmall), E_OVERFLOW);
    EXPECT_EQ(tooSmall.GetPosition(), 0);
    EXPECT_EQ(rows->GetStringAt(0, s), E_INVALID_FORMAT) << "an integer is not a text";
    EXPECT_EQ(rows->GetIntAt(4, i), E_OUT_OF_RANGE);
    EXPECT_EQ(rows->GetColumnType(-1), DB_COLUMNTYPE_UNDEFINED);

    ASSERT_EQ(rows->MoveNext(), E_SUCCESS);
    EXPECT_EQ(rows->GetColumnType(2), DB_COLUMNTYPE_NULL);
    EXPECT_EQ(rows->GetColumnType(3), DB_COLUMNTYPE_BLOB) << "an empty buffer is an empty blob, not a null";
    EXPECT_EQ(rows->MoveNext(), E_OUT_OF_RANGE);
    EXPECT_EQ(rows->GetIntAt(0, i), E_INVALID_STATE) << "after the last row";
    // Reset works even after the end was reached and puts the enumerator back before the first
    // row, so MoveNext has to come before any getter.
    EXPECT_EQ(rows->Reset(), E_SUCCESS);
    EXPECT_EQ(rows->MoveNext(), E_SUCCESS);

    std::unique_ptr<DbStatement> dates(db.CreateStatementN("INSERT INTO W VALUES (?, ?, NULL)"));
    DateTime when;
    ASSERT_EQ(when.SetValue(2026, 2, 28, 23, 59, 7), E_SUCCESS);
    EXPECT_EQ(dates->BindDateTime(0, when), E_SUCCESS);
    EXPECT_EQ(dates->BindInt64(1, 1LL << 40), E_SUCCESS);
    db.ExecuteStatementN(*dates);
    // The third column compares inside the database, so it is 1 only if the date was stored as
    // exactly this text, with a T in the middle. Reading it back through GetDateTimeAt alone would
    // not show the stored form.
    std::unique_ptr<DbStatement> readDates(
        db.CreateStatementN("SELECT when_, big, when_ = '2026-02-28T23:59:07' FROM W"));
    std::unique_ptr<DbEnumerator> dateRows(db.ExecuteStatementN(*readDates));
    ASSERT_NE(dateRows, nullptr);
    ASSERT_EQ(dateRows->MoveNext(), E_SUCCESS);
    DateTime back;
    EXPECT_EQ(dateRows->GetDateTimeAt(0, back), E_SUCCESS);
    EXPECT_EQ(back, when);
    long long big = 0;
    EXPECT_EQ(dateRows->GetIntAt(1, i), E_OUT_OF_RANGE) << "beyond 32 bits";
    EXPECT_EQ(dateRows->GetInt64At(1, big), E_SUCCESS);
    EXPECT_EQ(big, 1LL << 40);
    EXPECT_EQ(dateRows->GetIntAt(2, i), E_SUCCESS);
    EXPECT_EQ(i, 1) << "stored as ISO 8601 text";
}

TEST_F(DatabaseTest, AStatementRunsOnlyOnItsOwnDatabaseAndOutlivesIt)
{
    OpenWithTable();
    Database other;
    ASSERT_EQ(other.Construct("/Home/other.db", true), E_SUCCESS);
    std::unique_ptr<DbStatement> count(db.CreateStatementN("SELECT count(*) FROM T"));
    EXPECT_EQ(other.ExecuteStatementN(*count), nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_ARG);

    // A second connection to test.db, deleted by hand so that its statement is still alive when
    // the Database object is gone.
    auto* owner = new Database;
    ASSERT_EQ(owner->Construct("/Home/test.db", false), E_SUCCESS);
    std::unique_ptr<DbStatement> kept(owner->CreateStatementN("INSERT INTO T (i) VALUES (?)"));
    delete owner;
    EXPECT_EQ(kept->BindInt(0, 5), E_SUCCESS) << "the statement keeps its connection";
}

// ---- transactions ---------------------------------------------------------------------------------

TEST_F(DatabaseTest, TransactionsCommitOrRollBackTogether)
{
    OpenWithTable();
    EXPECT_EQ(db.CommitTransaction(), E_INVALID_STATE);
    EXPECT_EQ(db.RollbackTransaction(), E_INVALID_STATE);
    ASSERT_EQ(db.BeginTransaction(), E_SUCCESS);
    // The refused second begin leaves the first transaction open: both inserts below still vanish
    // with the one rollback.
    EXPECT_EQ(db.BeginTransaction(), E_INVALID_STATE);
    EXPECT_EQ(db.ExecuteSql("INSERT INTO T (i) VALUES (1)", true), E_SUCCESS);
    EXPECT_EQ(db.ExecuteSql("INSERT INTO T (i) VALUES (2)", true), E_SUCCESS);
    EXPECT_EQ(db.RollbackTransaction(), E_SUCCESS);
    EXPECT_EQ(CountRows(db), 0);

    EXPECT_EQ(db.ExecuteSql("INSERT INTO T (i) VALUES (3)", false), E_SUCCESS) << "begins a transaction";
    {
        // Another connection sees committed rows only, whereas db would count its own pending row.
        // The scope closes this reader before the commit, so it cannot hold a lock on the file
        // that the commit needs.
        Database reader;
        ASSERT_EQ(reader.Construct("/Home/test.db", false), E_SUCCESS);
        EXPECT_EQ(CountRows(reader), 0) << "not committed yet";
    }
    EXPECT_EQ(db.CommitTransaction(), E_SUCCESS);
    EXPECT_EQ(db.ExecuteSql("INSERT INTO T (i) VALUES (4)", true), E_SUCCESS);
    Database reader;
    ASSERT_EQ(reader.Construct("/Home/test.db", false), E_SUCCESS);
    // Row 3 came with the commit and row 4 committed itself; rows 1 and 2 were rolled back.
    EXPECT_EQ(CountRows(reader), 2);
}

// ---- names ----------------------------------------------------------------------------------------

TEST(DatabaseNames, OnlyPlainIdentifiersPass)
{
    struct Case
    {
        const char* name;
        bool plain;
    };
    // The table below stores bare c_str() pointers, so these strings need names that live through
    // the loop. 64 characters is the longest name that passes.
    const std::string longest(64, 'a');
    const std::string tooLong(65, 'a');
    for (const Case& c : {
             // Keywords are refused in either case, as "select" and "TABLE" show, and "nothing" is
             // one too (ON CONFLICT DO NOTHING). "key" passes because SQLite still takes it as a
             // name. Letters outside ASCII fail, and so does the sqlite_ prefix, which SQLite
             // keeps for itself.
             Case{"T", true},
             Case{"_x9", true},
             Case{"Values2", true},
             Case{"key", true},
             Case{longest.c_str(), true},
             Case{tooLong.c_str(), false},
             Case{"", false},
             Case{"9lives", false},
             Case{"a b", false},
             Case{"T; DROP TABLE x", false},
             Case{"\"q\"", false},
             Case{"[q]", false},
             Case{"na\xC3\xAFve", false},
             Case{"select", false},
             Case{"TABLE", false},
             Case{"nothing", false},
             Case{"sqlite_master", false},
         })
        EXPECT_EQ(Database::IsPlainName(c.name), c.plain) << c.name;
}

// ---- dates ----------------------------------------------------------------------------------------

TEST(DateTimeText, WritesAndReadsIso8601)
{
    DateTime d;
    EXPECT_EQ(d.ToString(), "0001-01-01T00:00:00");
    ASSERT_EQ(d.SetValue(2024, 2, 29, 7, 5, 9), E_SUCCESS);
    EXPECT_EQ(d.ToString(), "2024-02-29T07:05:09");
    for (int bad : {0, 13})
        EXPECT_EQ(d.SetValue(2024, bad, 1), E_OUT_OF_RANGE);
    // February 29 was accepted for the leap year 2024 above but is refused for 2023; hours end at
    // 23.
    EXPECT_EQ(d.SetValue(2023, 2, 29), E_OUT_OF_RANGE);
    EXPECT_EQ(d.SetValue(2024, 1, 1, 24), E_OUT_OF_RANGE);
    EXPECT_EQ(d.ToString(), "2024-02-29T07:05:09") << "a refused value changes nothing";

    struct Case
    {
        const char* text;
        result expected;
    };
    // A blank may stand in for the T when reading, though writing gives the T. Month 13 is
    // E_INVALID_FORMAT here, unlike the E_OUT_OF_RANGE of SetValue, and anything after the
    // seconds, even a zone letter, is refused.
    for (const Case& c : {Case{"1999-12-31T23:59:59", E_SUCCESS}, Case{"1999-12-31 23:59:59", E_SUCCESS},
                          Case{"1999-12-31", E_INVALID_FORMAT}, Case{"1999-13-01T00:00:00", E_INVALID_FORMAT},
                          Case{"1999-12-31T23:59:5x", E_INVALID_FORMAT}, Case{"", E_INVALID_FORMAT},
                          Case{"1999-12-31T23:59:59Z", E_INVALID_FORMAT}})
    {
        DateTime parsed;
        EXPECT_EQ(DateTime::Parse(c.text, parsed), c.expected) << c.text;
        if (c.expected == E_SUCCESS)
        {
            EXPECT_EQ(parsed.ToString(), "1999-12-31T23:59:59");
        }
    }
}
