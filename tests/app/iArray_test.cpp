/*
 * Records the size of heap requests by replacing the global new and delete operators, then runs
 * iArray's search, save and load against files in temporary folders. The fixture writes chosen
 * bytes, clears the recorded maximum, loads the file and hands back all the load reported, so a
 * refusal can be judged by its outputs and by its memory use. The file layout the tests rely on is
 * two counts, rows then columns, followed by the values row by row, all as raw doubles. A loaded
 * table belongs to the caller, who frees it row by row.
 */
#include "RealFiles.h"
#include "iArray.h"

#include "../platform/TestApplication.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Osp::Base;
namespace fs = std::filesystem;

// ---- allocation watch -----------------------------------------------------------------------------

// The largest single allocation since the last reset, so a test can see what reading a file cost.
namespace
{
// Atomic because operator new can run on several threads at once. It holds a maximum and not a
// sum, so many small blocks never add up to a large reading.
std::atomic<size_t> largestAllocation{0};

// Records the size before asking for memory, so even a request that malloc turns down is seen. A
// null result is passed on, and each operator decides whether to throw or return it.
void* Allocate(size_t size)
{
    size_t seen = largestAllocation.load();
    // A failed exchange reloads seen with the current maximum, so the loop ends once this size is
    // stored or another thread has stored one at least as large. Spurious failures of the weak
    // form just go round again.
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size))
    {
    }
    // malloc(0) may return null, which operator new would take for running out of memory, so an
    // empty request asks for one byte.
    return std::malloc(size ? size : 1);
}

// Kept out of line so the compiler does not pair the replaced operator new with free.
[[gnu::noinline]] void Release(void* p) noexcept
{
    std::free(p);
}
} // namespace

// These forms of new all get their memory from malloc, so the matching deletes below have to be
// replaced with them; a block must go back through free.
void* operator new(size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size)
{
    return operator new(size);
}
// The nothrow forms report failure by returning null, so they skip the throw above.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void operator delete(void* p) noexcept
{
    Release(p);
}
void operator delete[](void* p) noexcept
{
    Release(p);
}
// The sized forms ignore the size, as free needs only the pointer.
void operator delete(void* p, size_t) noexcept
{
    Release(p);
}
void operator delete[](void* p, size_t) noexcept
{
    Release(p);
}

namespace
{

// Copies each double as it lies in memory, eight bytes in the machine's own byte order.
// Doubles({1, 1, -3.75}) is therefore 24 bytes long.
std::string Doubles(std::initializer_list<double> values)
{
    std::string bytes;
    for (double v : values)
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    return bytes;
}

// A table of rows x cols with value r * 100 + c, owned here.
class Table
{
public:
    Table(int rows, int cols)
        : values_(static_cast<size_t>(rows), std::vector<double>(static_cast<size_t>(cols)))
    {
        for (int r = 0; r < rows; ++r)
        {
            // Row 2, column 3 holds 203.25. The fraction would expose a value cut to a whole
            // number on its way through the file.
            for (int c = 0; c < cols; ++c)
                values_[r][c] = r * 100 + c + 0.25;
            // The pointer stays good because values_ and its rows get their full size in the
            // initializer and are not resized later.
            rows_.push_back(values_[r].data());
        }
    }
    // With no rows this pointer may be null, and the 0 x 5 case still expects the save to succeed.
    double** Data() { return rows_.data(); }

private:
    std::vector<std::vector<double>> values_;
    // Borrowed pointers into values_. A copied Table would still point at the rows of its source,
    // so pass it by reference.
    std::vector<double*> rows_;
};

// Each row is an array of its own, so the rows go first; the outer array holds the only pointers
// to them.
void DeleteTable(double** table, int rows)
{
    for (int r = 0; r < rows; ++r)
        delete[] table[r];
    delete[] table;
}

class iArrayTest : public ::testing::Test
{
protected:
    fs::path Real(const char* name) const { return roots.Data() / "Home" / name; }

    // A table read from a file and what the read set.
    struct Read
    {
        double** table = nullptr;
        // The counts and the result start at values that a refusal must overwrite: it has to set
        // both counts to 0 and replace the success code, so a load that forgets an output is
        // noticed.
        int rows = -1;
        int cols = -1;
        result r = E_SUCCESS;
    };

    // Writes the bytes as NAME in Home and reads them back, the largest allocation counted afresh.
    Read WriteAndRead(const char* name, const std::string& bytes)
    {
        WriteReal(Real(name), bytes);
        Read read;
        // Cleared after WriteReal, so that preparing the test file does not count towards the cost
        // of reading it.
        largestAllocation = 0;
        read.table = iArray::GetDataFromFileN(String("/Home/") + name, read.rows, read.cols, read.r);
        return read;
    }

    // Reads the file and expects a refusal that allocated no more than the file buffer.
    void ExpectRefused(const std::string& bytes, const std::string& what)
    {
        Read read = WriteAndRead("t.bin", bytes);
        EXPECT_EQ(read.table, nullptr) << what;
        EXPECT_TRUE(IsFailed(read.r)) << what;
        EXPECT_EQ(read.rows, 0) << what;
        EXPECT_EQ(read.cols, 0) << what;
        EXPECT_LE(largestAllocation.load(), static_cast<size_t>(iArray::FILE_BUFFER_SIZE)) << what;
    }

    TempRoots roots;
    LogCapture quiet;
};

} // namespace

// ---- searching ------------------------------------------------------------------------------------

TEST(iArraySearch, IndexOfFindsTheFirstMatchFromTheStart)
{
    // "cos" stands at 1 and 3, so the start index decides which one is found.
    String items[] = {"sin", "cos", "tan", "cos"};
    struct Case
    {
        int count;
        int start;
        const char* value;
        int expected;
    };
    for (const Case& c : {
             // The start is inclusive: from 3 the item at 3 still matches, while from 4 nothing is
             // left. A count of 3 hides the last item, a start of -5 acts like 0, and case
             // matters.
             Case{4, 0, "cos", 1},
             Case{4, 2, "cos", 3},
             Case{4, 3, "cos", 3},
             Case{4, 4, "cos", -1},
             Case{4, 0, "COS", -1},
             Case{4, 0, "", -1},
             Case{3, 2, "cos", -1},
             Case{0, 0, "sin", -1},
             Case{4, -5, "sin", 0},
         })
        EXPECT_EQ(iArray::IndexOf(items, c.count, c.start, c.value), c.expected)
            << c.value << " from " << c.start << " of " << c.count;
    EXPECT_EQ(iArray::IndexOf(nullptr, 4, 0, "sin"), -1);
}

// ---- saving and loading ---------------------------------------------------------------------------

TEST_F(iArrayTest, AOneByOneTableIs24Bytes)
{
    double value = -3.75;
    double* row = &value;
    ASSERT_EQ(iArray::SaveIntoFile(&row, 1, 1, "/Home/one.bin"), E_SUCCESS);
    // The counts are stored as doubles too, so a single value takes 8 + 8 + 8 bytes.
    EXPECT_EQ(ReadReal(Real("one.bin")), Doubles({1.0, 1.0, -3.75}));
}

TEST_F(iArrayTest, TablesMakeTheRoundTripIntoNewFolders)
{
    struct Case
    {
        int rows;
        int cols;
    };
    // Two cases hold exactly MAX_VALUES values, once as a row and once as a column. The 0 x 5 case
    // comes last, so its 16 bytes also show that the longer file before it was cut.
    for (const Case& c : {Case{3, 4}, Case{1, iArray::MAX_VALUES}, Case{iArray::MAX_VALUES, 1}, Case{0, 5}})
    {
        Table table(c.rows, c.cols);
        ASSERT_EQ(iArray::SaveIntoFile(table.Data(), c.rows, c.cols, "/Home/tables/deep/t.bin"), E_SUCCESS);
        // The size below is read straight from the disk, so pending writes must be finished first.
        Osp::Io::WaitForWrites();
        EXPECT_EQ(fs::file_size(roots.Data() / "Home" / "tables" / "deep" / "t.bin"),
                  16u + 8u * static_cast<unsigned>(c.rows * c.cols));
        int rows = -1;
        int cols = -1;
        result r = E_FAILURE;
        double** read = iArray::GetDataFromFileN("/Home/tables/deep/t.bin", rows, cols, r);
        // A table without rows must still come back as a non-null pointer, since null means
        // refusal.
        ASSERT_NE(read, nullptr) << c.rows << "x" << c.cols;
        EXPECT_EQ(r, E_SUCCESS);
        ASSERT_EQ(rows, c.rows);
        ASSERT_EQ(cols, c.cols);
        // Exact comparison is right here, because the doubles travel as raw bytes and are not
        // rounded through text.
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                ASSERT_EQ(read[i][j], table.Data()[i][j]) << i << "," << j;
        DeleteTable(read, rows);
    }
}

TEST_F(iArrayTest, ATableTooBigForTheBufferLeavesTheFileEmpty)
{
    struct Case
    {
        int rows;
        int cols;
    };
    // 113 x 111 makes 12543 values, too many only as a product. The last case has no values at all
    // and fails on its row count alone.
    for (const Case& c : {Case{1, iArray::MAX_VALUES + 1}, Case{113, 111}, Case{iArray::MAX_VALUES + 1, 0}})
    {
        // Old contents are put back each round, so a size of 0 proves that the failed save emptied
        // the file.
        WriteReal(Real("big.bin"), "old contents");
        Table table(c.rows, c.cols);
        EXPECT_EQ(iArray::SaveIntoFile(table.Data(), c.rows, c.cols, "/Home/big.bin"), E_OVERFLOW)
            << c.rows << "x" << c.cols;
        Osp::Io::WaitForWrites();
        EXPECT_TRUE(fs::exists(Real("big.bin")));
        EXPECT_EQ(fs::file_size(Real("big.bin")), 0u) << c.rows << "x" << c.cols;
    }
}

TEST_F(iArrayTest, BadArgumentsLeaveTheFileAlone)
{
    WriteReal(Real("kept.bin"), "precious");
    double value = 1;
    // With one row only the good pointer is used, so such a case fails for another reason. Two
    // rows reach the null.
    double* rowsWithAGap[] = {&value, nullptr};
    struct Case
    {
        double** data;
        int rows;
        int cols;
        const char* path;
    };
    for (const Case& c :
         {Case{rowsWithAGap, -1, 1, "/Home/kept.bin"}, Case{rowsWithAGap, 1, -1, "/Home/kept.bin"},
          Case{nullptr, 1, 1, "/Home/kept.bin"}, Case{rowsWithAGap, 2, 1, "/Home/kept.bin"},
          Case{rowsWithAGap, 1, 1, "/Home/../kept.bin"}, Case{rowsWithAGap, 1, 1, "/Res/kept.bin"}})
        EXPECT_TRUE(IsFailed(iArray::SaveIntoFile(c.data, c.rows, c.cols, c.path)))
            << c.rows << "x" << c.cols << " " << c.path;
    EXPECT_EQ(ReadReal(Real("kept.bin")), "precious");
    // The two refused paths would have landed in these places had they been followed.
    EXPECT_FALSE(fs::exists(roots.Data() / "kept.bin"));
    EXPECT_FALSE(fs::exists(roots.Res() / "kept.bin"));
}

// ---- corrupt files --------------------------------------------------------------------------------

TEST_F(iArrayTest, CorruptCountsAreRefusedBeforeAllocating)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        std::string bytes;
        const char* what;
    };
    // Several counts would look harmless after a careless cast: -0.5 becomes 0, 1.5 becomes 1, and
    // 4294967296 is 2^32, which is 0 in its low 32 bits. 1e300 times 1e300 overflows even a
    // double. The last entry promises 1000 x 10 values, 80000 bytes, in a 16-byte file.
    const Case cases[] = {
        {"", "empty"},
        {Doubles({1}), "no column count"},
        {Doubles({-1, 1, 0}), "negative rows"},
        {Doubles({1, -0.5, 0}), "negative columns"},
        {Doubles({1.5, 1, 0, 0}), "fractional rows"},
        {Doubles({nan, 1, 0}), "NaN rows"},
        {Doubles({1, nan, 0}), "NaN columns"},
        {Doubles({inf, 0}), "infinite rows"},
        {Doubles({1e300, 1e300}), "huge counts"},
        {Doubles({4294967296.0, 1, 0}), "rows beyond int"},
        {Doubles({113, 111}), "more values than a file holds"},
        {Doubles({iArray::MAX_VALUES + 1, 0}), "too many rows, even empty"},
        {Doubles({2, 2, 1, 2, 3}), "values missing"},
        {Doubles({1000, 10}), "counts without values"},
    };
    for (const Case& c : cases)
        ExpectRefused(c.bytes, c.what);
}

TEST_F(iArrayTest, EveryTruncationAndRandomBytesAreRefusedSafely)
{
    Table table(3, 2);
    ASSERT_EQ(iArray::SaveIntoFile(table.Data(), 3, 2, "/Home/whole.bin"), E_SUCCESS);
    std::string whole = ReadReal(Real("whole.bin"));
    // Two counts and six values make 8 x 8 bytes.
    ASSERT_EQ(whole.size(), 64u);
    for (size_t length = 0; length < whole.size(); ++length)
        ExpectRefused(whole.substr(0, length), "truncated to " + std::to_string(length));

    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(20261224);
    for (int round = 0; round < 200; ++round)
    {
        std::string bytes(random() % 200, '\0');
        for (char& b : bytes)
            b = static_cast<char>(random());
        Read read = WriteAndRead("noise.bin", bytes);
        EXPECT_LE(largestAllocation.load(), static_cast<size_t>(iArray::FILE_BUFFER_SIZE));
        // Noise could happen to form a valid header, so a table is accepted as long as the file
        // really holds the values its counts claim.
        if (read.table)
        {
            // The cast comes before the product, so it is worked out in size_t. Bytes left over
            // after the values are allowed, hence no test for equality.
            EXPECT_LE(16u + 8u * static_cast<size_t>(read.rows) * read.cols, bytes.size());
            DeleteTable(read.table, read.rows);
        }
        else
            EXPECT_TRUE(IsFailed(read.r));
    }
}

TEST_F(iArrayTest, MissingOrRefusedFilesSetTheResult)
{
    // These are an absent file, a climb out of Home, a path outside the application's folders and
    // a folder in place of a file. The result starts as success, so the load has to set the
    // failure itself.
    for (const char* path : {"/Home/missing.bin", "/Home/../t.bin", "/etc/passwd", "/Home"})
    {
        int rows = -1;
        int cols = -1;
        result r = E_SUCCESS;
        EXPECT_EQ(iArray::GetDataFromFileN(path, rows, cols, r), nullptr) << path;
        EXPECT_TRUE(IsFailed(r)) << path;
    }
}
