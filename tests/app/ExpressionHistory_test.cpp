// The history folder: names by tick count, listing, the header, bounded reading and safe writing.
#include "ExpressionHistory.h"
#include "ProcessTag.h"

#include <osp/Io.h>
#include <osp/System.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Osp::Base;

namespace
{

// The moment used as "now", both as an argument and through the replaced tick source, so that
// names and limits are predictable.
constexpr long long FIXED_TICKS = 1234567890123LL;

long long FixedTicks()
{
    return FIXED_TICKS;
}

// A snapshot-like file: the size field, the calculator type and some payload.
std::string Snapshot(int type, const std::string& payload)
{
    // The size counts the 8 header bytes too, and both fields are stored low byte first.
    // Snapshot(1, "graph") gives size 13, so the file starts with 0D 00 00 00 01 00 00 00.
    std::string bytes(8, '\0');
    int size = static_cast<int>(8 + payload.size());
    for (int i = 0; i < 4; ++i)
    {
        bytes[i] = static_cast<char>((size >> (8 * i)) & 0xff);
        bytes[4 + i] = static_cast<char>((type >> (8 * i)) & 0xff);
    }
    return bytes + payload;
}

// Converts names to standard strings, which the tests can compare with literals and sort.
std::vector<std::string> Utf8(const std::vector<String>& names)
{
    std::vector<std::string> out;
    for (const String& name : names)
        out.push_back(name.ToUtf8());
    return out;
}

// Gives each test an empty data folder and points the Osp::Io roots at it. The folder name joins a
// process tag and the test name, which keeps tests in different processes apart. The history
// folder itself is not created here, because some tests need it to be absent or to be something
// else.
class ExpressionHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data_ = std::filesystem::temp_directory_path() /
                ("tallix-history-" + test_folders::ProcessTag() + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        Osp::Io::SetRoots({data_.string(), data_.string()});
    }
    void TearDown() override
    {
        // The tick source is shared by the whole process, so a fixed clock must not stay behind
        // for the next test.
        Osp::System::SetTickSource(nullptr);
        // With an error code the removal reports failure instead of throwing, so a leftover folder
        // doesn't fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(data_, ignored);
    }
    // The place on disk of "/Home/ExpressionHistory" as seen through Osp::Io.
    std::filesystem::path Folder() const { return data_ / "Home" / "ExpressionHistory"; }
    void Put(const std::string& name, const std::string& bytes)
    {
        // The helpers reach the disk past Osp::Io, so they first wait for its outstanding writes.
        Osp::Io::WaitForWrites();
        std::filesystem::create_directories(Folder());
        std::ofstream(Folder() / name, std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string, so it can't be told from an empty file here.
    std::string Get(const std::string& name) const
    {
        Osp::Io::WaitForWrites();
        std::ifstream in(Folder() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> FolderEntries() const
    {
        // Lists whatever is in the folder, not just history names, so that a stray temporary file
        // would show up in a comparison. The order of a directory iterator is unspecified, hence
        // the sort.
        std::vector<std::string> names;
        Osp::Io::WaitForWrites();
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path data_;
};

TEST_F(ExpressionHistoryTest, NamesStandForTickCounts)
{
    // The digits must fit an unsigned 64-bit number, whose maximum is 18446744073709551615:
    // nineteen nines fit, twenty do not. The extension is case-sensitive and must end the name.
    const struct
    {
        const char* name;
        bool valid;
        unsigned long long ticks;
    } cases[] = {
        {"1234567890123.CDH", true, 1234567890123ULL},
        {"0.CDH", true, 0},
        {"9999999999999999999.CDH", true, 9999999999999999999ULL},
        {"99999999999999999999.CDH", false, 0},
        {".CDH", false, 0},
        {"12a4.CDH", false, 0},
        {"-12.CDH", false, 0},
        {"1234.cdh", false, 0},
        {"1234.CDH.bak", false, 0},
        {"CDH", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases)
    {
        unsigned long long ticks = 0;
        EXPECT_EQ(ExpressionHistory::Get_Ticks(String(c.name), ticks), c.valid) << c.name;
        // The tick count is compared for valid names alone; what a refused name leaves in it is
        // not laid down.
        if (c.valid)
        {
            EXPECT_EQ(ticks, c.ticks) << c.name;
        }
    }
    EXPECT_EQ(ExpressionHistory::Get_Name(FIXED_TICKS).ToUtf8(), "1234567890123.CDH");
    EXPECT_EQ(ExpressionHistory::Get_Path(String("5.CDH")).ToUtf8(), "/Home/ExpressionHistory/5.CDH");
}

TEST_F(ExpressionHistoryTest, TheNewestIsTheLargestTickCountNotInTheFutureOrElseTheLastListed)
{
    // The result is an index into the list, or -1 if no name qualifies. Tick counts are compared
    // as numbers, so 1000 beats 999 although it sorts first as text. A usable tick count beats a
    // name without one, wherever it stands; among names without one, the last listed wins. A day
    // is 86400000 ms, so 1234654290123 is the last moment accepted and 1234654290124 is ignored.
    const struct
    {
        std::vector<const char*> names;
        int newest;
    } cases[] = {
        {{}, -1},
        {{"5.CDH"}, 0},
        {{"5.CDH", "10.CDH", "7.CDH"}, 1},
        {{"999.CDH", "1000.CDH"}, 1},
        {{"1000.CDH", "999.CDH"}, 0},
        {{"9.CDH", "old.CDH"}, 0},
        {{"old.CDH", "older.CDH"}, 1},
        // names ahead of the clock (now is 1234567890123): up to a day counts, beyond is ignored
        {{"1234567890123.CDH", "9999999999999999999.CDH"}, 0},
        {{"9999999999999999999.CDH", "1234567890000.CDH"}, 1},
        {{"1234567890123.CDH", "1234654290123.CDH"}, 1},
        {{"1234567890123.CDH", "1234654290124.CDH"}, 0},
        {{"9999999999999999999.CDH"}, -1},
        {{"old.CDH", "9999999999999999999.CDH"}, 0},
    };
    for (const auto& c : cases)
    {
        std::vector<String> names;
        for (const char* name : c.names)
            names.push_back(String(name));
        EXPECT_EQ(ExpressionHistory::Get_IndexOfNewest(names, FIXED_TICKS), c.newest)
            << testing::PrintToString(c.names);
    }
}

TEST_F(ExpressionHistoryTest, ListingKeepsSnapshotFilesAndTheTypeFilterReadsTheirHeaders)
{
    std::vector<String> names;
    // A missing folder makes List return false, which differs from a folder that holds no
    // snapshots.
    EXPECT_FALSE(ExpressionHistory::List(names)) << "no folder yet";
    EXPECT_TRUE(names.empty());

    Put("100.CDH", Snapshot(0, "scientific"));
    Put("200.CDH", Snapshot(1, "graph"));
    // One byte short of a full header. This file and the empty one below are still listed, since
    // List doesn't judge the content, but the type filter drops them.
    Put("300.CDH", Snapshot(0, "").substr(0, 7));
    Put("400.CDH", "");
    // The content is a valid snapshot, so the name alone keeps it out; the folder 500.CDH has a
    // fitting name and is left out for not being a file.
    Put("notes.txt", Snapshot(0, "not history"));
    std::filesystem::create_directories(Folder() / "500.CDH");

    ASSERT_TRUE(ExpressionHistory::List(names));
    std::vector<std::string> listed = Utf8(names);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"100.CDH", "200.CDH", "300.CDH", "400.CDH"}));
    EXPECT_EQ(Utf8(ExpressionHistory::List_OfCalculatorType(0)), std::vector<std::string>{"100.CDH"});
    EXPECT_EQ(Utf8(ExpressionHistory::List_OfCalculatorType(1)), std::vector<std::string>{"200.CDH"});
    EXPECT_TRUE(ExpressionHistory::List_OfCalculatorType(7).empty());

    ExpressionHistory::Header header;
    ASSERT_TRUE(ExpressionHistory::Read_Header(String("200.CDH"), header));
    // 8 header bytes and the 5 of "graph".
    EXPECT_EQ(header.BufferSize, 13);
    EXPECT_EQ(header.CalculatorType, 1);
    EXPECT_FALSE(ExpressionHistory::Read_Header(String("300.CDH"), header)) << "seven bytes";
    EXPECT_FALSE(ExpressionHistory::Read_Header(String("missing.CDH"), header));
}

TEST_F(ExpressionHistoryTest, ReadingIsBoundedAndRefusesWhatIsNoFile)
{
    std::string bytes = Snapshot(0, "payload");
    Put("1.CDH", bytes);
    // The caller owns the returned buffer. Its position stands behind the last byte read, 8 + 7 =
    // 15 here, so the buffer has not been flipped for reading.
    std::unique_ptr<ByteBuffer> whole(ExpressionHistory::ReadN(String("1.CDH")));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->GetPosition(), static_cast<int>(bytes.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(whole->GetPointer()), bytes.size()), bytes);

    Put("2.CDH", "");
    Put("3.CDH", "");
    // One byte over the limit, made by growing an empty file, so nothing that large has to be
    // written by the test.
    std::filesystem::resize_file(Folder() / "3.CDH", ExpressionHistory::MAX_FILE_BYTES + 1);
    std::filesystem::create_directories(Folder() / "4.CDH");
    for (const char* refused : {"2.CDH", "3.CDH", "4.CDH", "missing.CDH"})
        EXPECT_EQ(std::unique_ptr<ByteBuffer>(ExpressionHistory::ReadN(String(refused))), nullptr) << refused;
}

TEST_F(ExpressionHistoryTest, WritesInTheSameMillisecondTakeTheNextFreeNameAndLeaveNoTemporaryFile)
{
    // Stops the clock, so both writes below start from the same tick count, whose name is already
    // taken.
    Osp::System::SetTickSource(&FixedTicks);
    std::string first = Snapshot(0, "first");
    std::string second = Snapshot(1, "second");
    Put("1234567890123.CDH", first);
    ByteBuffer snapshot;
    ASSERT_FALSE(IsFailed(snapshot.Construct(static_cast<int>(second.size()))));
    snapshot.SetArray(reinterpret_cast<const byte*>(second.data()), 0, static_cast<int>(second.size()));
    // Flip sets the limit to the end of the data and the position back to the start, ready for
    // Write.
    snapshot.Flip();

    EXPECT_TRUE(ExpressionHistory::Write(snapshot));
    // The same buffer is written again without another Flip, so the first Write must leave it
    // usable; the contents checked below show that both files are complete.
    EXPECT_TRUE(ExpressionHistory::Write(snapshot));
    // ...123 is taken, so the first write moves on to ...124 and the second to ...125. The exact
    // list also rules out a leftover temporary file.
    EXPECT_EQ(FolderEntries(),
              (std::vector<std::string>{"1234567890123.CDH", "1234567890124.CDH", "1234567890125.CDH"}));
    EXPECT_EQ(Get("1234567890123.CDH"), first);
    EXPECT_EQ(Get("1234567890124.CDH"), second);
    EXPECT_EQ(Get("1234567890125.CDH"), second);
}

TEST_F(ExpressionHistoryTest, AFolderThatIsAFileFailsTheWriteAndKeepsTheFile)
{
    // Creates just the parent, so that the history folder's own path is free to become a plain
    // file.
    std::filesystem::create_directories(Folder().parent_path());
    std::ofstream(Folder(), std::ios::binary) << "the user's own file";
    ByteBuffer snapshot;
    ASSERT_FALSE(IsFailed(snapshot.Construct(8)));
    // The smallest snapshot: a size of 8, which covers the header alone, and calculator type 0.
    snapshot.SetInt(8);
    snapshot.SetInt(0);
    snapshot.Flip();
    EXPECT_FALSE(ExpressionHistory::Write(snapshot));
    // Opened directly, because Get looks for a file inside the folder and here the folder's path
    // is itself the file.
    std::ifstream in(Folder(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "the user's own file");
    std::vector<String> names;
    EXPECT_FALSE(ExpressionHistory::List(names));
}

TEST_F(ExpressionHistoryTest, ASessionNameTakenByAFolderFailsTheWriteAndKeepsTheFolder)
{
    // The session's name is taken by a folder holding a file: the write fails and the folder is kept.
    std::filesystem::create_directories(Folder() / "1234567890123.CDH");
    // The file inside makes the folder non-empty and lets the test see that its content survives.
    std::ofstream(Folder() / "1234567890123.CDH" / "kept", std::ios::binary) << "kept";
    ByteBuffer snapshot;
    ASSERT_FALSE(IsFailed(snapshot.Construct(8)));
    snapshot.SetInt(8);
    snapshot.SetInt(0);
    snapshot.Flip();
    String session("1234567890123.CDH");
    EXPECT_FALSE(ExpressionHistory::Write_Session(snapshot, session));
    // Unlike Write, which steps to the next free tick count, Write_Session keeps to the name it is
    // given and fails. No second name and no temporary file may appear beside the folder.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"1234567890123.CDH"}));
    std::ifstream in(Folder() / "1234567890123.CDH" / "kept", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "kept");
}

} // namespace
