/*
 * Checks virtual path mapping, file and folder operations, and the background writer that
 * completes file replacements, all against a real folder tree under base. Tests act through
 * virtual paths such as /Home/x, then look at the matching real file, so result codes and bytes on
 * disk are both checked. A replacement first puts its bytes in a temporary beside the target, and
 * for ordinary data files the writer renames it later. Holding the writer lets a test see the
 * state between those two steps, and waiting for it shows the final one. The writer, the roots and
 * the storage hook are shared by the whole process, so holds and hooks are undone before the next
 * test.
 */
#include <osp/Io.h>

#include "../../platform/src/io/Replacements.h"
#include "../../platform/src/io/StorageHook.h"
#include "RealFiles.h"

#include "FreshRootsTest.h"
#include "LogCapture.h"
#include "SpecialFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Osp::Io;
using Osp::Base::ByteBuffer;
using Osp::Base::String;
namespace fs = std::filesystem;

namespace
{

class IoTest : public FreshRootsTest
{
protected:
    // Builds the real path that a virtual one should map to: Data("Home/a") is base/data/Home/a,
    // the place of /Home/a.
    std::string Data(const std::string& relative) const { return (base / "data" / relative).string(); }
    std::string Res(const std::string& relative) const { return (base / "res" / relative).string(); }
};

} // namespace

// virtual paths

TEST_F(IoTest, RootsMapToTheirRealFolders)
{
    struct Case
    {
        const char* path;
        std::string expected;
    };
    // A trailing slash is dropped from the real path, and a..b is an ordinary name because two
    // dots only climb when they are a whole path component.
    const Case cases[] = {
        {"/Res/480x800/About.jpg", Res("480x800/About.jpg")},
        {"/Home/ExpressionHistory/1.CDH", Data("Home/ExpressionHistory/1.CDH")},
        {"/Home/", Data("Home")},
        {"/Media/Images/graph.png", Data("Media/Images/graph.png")},
        {"/Storagecard/Media/Images/g.bmp", Data("Storagecard/Media/Images/g.bmp")},
        {"/Home/a..b", Data("Home/a..b")},
    };
    for (const Case& c : cases)
    {
        std::string real;
        EXPECT_EQ(E_SUCCESS, ToRealPath(String(c.path), real)) << c.path;
        EXPECT_EQ(c.expected, real) << c.path;
    }
    EXPECT_TRUE(fs::is_directory(Data("Home")));
    EXPECT_TRUE(fs::is_directory(Data("Media/Images")));
    EXPECT_TRUE(fs::is_directory(Data("Storagecard/Media/Images")));
}

TEST_F(IoTest, APicturesFolderTakesOnlyThePhonePictures)
{
    std::string pictures = (base / "Pictures/Tallix").string();
    // The third root is given with a trailing slash, yet the expected paths have single slashes
    // and /Media/Images/ maps to the folder without one, so the mapping has to normalise it.
    SetRoots(Roots{(base / "res").string(), (base / "data").string(), pictures + "/"});
    // Just /Media/Images moves to the pictures folder. The storage card's images and /Home stay
    // under data.
    const std::pair<const char*, std::string> cases[] = {
        {"/Media/Images/graph.png", pictures + "/graph.png"},
        {"/Media/Images/", pictures},
        {"/Storagecard/Media/Images/g.bmp", Data("Storagecard/Media/Images/g.bmp")},
        {"/Home/x", Data("Home/x")},
    };
    for (const auto& [path, expected] : cases)
    {
        std::string real;
        EXPECT_EQ(E_SUCCESS, ToRealPath(String(path), real)) << path;
        EXPECT_EQ(expected, real) << path;
    }
    EXPECT_TRUE(fs::is_directory(pictures));
    // The separate pictures folder needs the same climbing check; otherwise this path would end up
    // in base/Pictures, next to the folder that was granted.
    std::string real;
    EXPECT_EQ(E_ILLEGAL_ACCESS, ToRealPath(String("/Media/Images/../x.png"), real));
}

// xdg-user-dir answers with a configured folder, with the home folder when none is set, or is missing.
TEST_F(IoTest, TheUserPicturesFolderComesFromXdgElseHome)
{
    fs::path bin = base / "bin";
    fs::create_directories(bin);
    // The values are copied into strings because a later setenv may invalidate the pointers getenv
    // returned.
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", (base / "home").c_str(), 1);
    // PATH holds only this folder, so an xdg-user-dir installed on the machine cannot answer. The
    // scripts still run, since /bin/sh is named in full and echo and exit are built into the
    // shell.
    setenv("PATH", bin.c_str(), 1);
    struct Case
    {
        const char* script;
        std::string expected;
    };
    // Only an absolute answer other than the home folder is used, less its trailing slash. The
    // home folder itself, a relative path, a failing exit code and a missing program all end at
    // home/Pictures.
    const Case cases[] = {
        {"echo /srv/pics/", "/srv/pics"},
        {"echo \"$HOME\"", (base / "home/Pictures").string()},
        {"echo relative/pics", (base / "home/Pictures").string()},
        {"exit 3", (base / "home/Pictures").string()},
        {nullptr, (base / "home/Pictures").string()},
    };
    for (const Case& c : cases)
    {
        // Removed in each round so that the null case really has no program, rather than the
        // script of the round before.
        fs::remove(bin / "xdg-user-dir");
        if (c.script)
        {
            std::ofstream(bin / "xdg-user-dir") << "#!/bin/sh\n" << c.script << "\n";
            fs::permissions(bin / "xdg-user-dir", fs::perms::owner_all);
        }
        EXPECT_EQ(c.expected, UserPicturesFolder()) << (c.script ? c.script : "no program");
    }
    setenv("PATH", savedPath.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(IoTest, PathsOutsideTheRootsOrClimbingOutAreRefused)
{
    // The check works on the path's components, not on where it would lead: /Res/a/.. stays inside
    // its root and is still refused. Empty and single-dot components, another letter case, a root
    // name that merely begins alike (/HomeX) and the parents of the image folders are refused too.
    const char* refused[] = {
        "/Home/../x",
        "/etc/passwd",
        "/Home/a/../../b",
        "Home/a",
        "relative.txt",
        "",
        "/",
        "/Home/./a",
        "/Home//a",
        "/home/a",
        "/Res/../Home",
        "/Media/a.png",
        "/Storagecard/a.png",
        "/Res/a/..",
        "../Home/a",
        "/HomeX/a",
        "/Media/Images/..",
        "/Storagecard/Media/",
        "/Home/a/../../../etc/passwd",
    };
    for (const char* path : refused)
    {
        // The marker shows that a refusal leaves the output argument as it was.
        std::string real = "untouched";
        EXPECT_EQ(E_ILLEGAL_ACCESS, ToRealPath(String(path), real)) << "\"" << path << "\"";
        EXPECT_EQ("untouched", real) << path;
        File file;
        // The last argument lets Construct make missing parent folders, so the refusal must come
        // before any folder is created.
        EXPECT_NE(E_SUCCESS, file.Construct(String(path), "w", true)) << path;
    }
    // The zero is pushed in separately because a literal read as a C string would end there. A
    // file call taking C strings would likewise stop at it and reach /Home/a instead of the path
    // that was checked.
    std::u16string withNul = u"/Home/a";
    withNul.push_back(u'\0');
    withNul += u"b";
    std::string real;
    EXPECT_EQ(E_ILLEGAL_ACCESS, ToRealPath(String(withNul), real));
    EXPECT_FALSE(fs::exists(base / "data" / "x"));
    EXPECT_FALSE(fs::exists(base / "b"));
}

TEST_F(IoTest, ResourcesAreReadOnly)
{
    WriteReal(Res("x"), "resource");
    File file;
    // r+ counts as writing even though it also reads. Each refused Construct leaves the File
    // unopened, which is why the same object can be opened with r further down.
    for (const char* mode : {"w", "w+", "a", "a+", "r+"})
        EXPECT_EQ(E_ILLEGAL_ACCESS, file.Construct(String("/Res/x"), String(mode), true)) << mode;
    EXPECT_EQ(E_ILLEGAL_ACCESS, File::Remove(String("/Res/x")));
    EXPECT_EQ(E_ILLEGAL_ACCESS, Directory::Create(String("/Res/new"), true));
    EXPECT_EQ(E_ILLEGAL_ACCESS, Directory::Remove(String("/Home")));
    EXPECT_EQ("resource", ReadReal(Res("x")));
    ASSERT_EQ(E_SUCCESS, file.Construct(String("/Res/x"), "r"));
    String text;
    ASSERT_EQ(E_SUCCESS, file.Read(text));
    EXPECT_EQ(String("resource"), text);
}

// atomic writes

TEST_F(IoTest, WriteModeReplacesTheFileOnlyWhenClosed)
{
    WriteReal(Data("Home/settings"), "old content");
    {
        File file;
        ASSERT_EQ(E_SUCCESS, file.Construct(String("/Home/settings"), "w"));
        ASSERT_EQ(E_SUCCESS, file.Write(String("new")));
        // Flush does not publish the new bytes. Readers keep getting the old content until the
        // File's destructor closes it at the end of the block.
        ASSERT_EQ(E_SUCCESS, file.Flush());
        EXPECT_EQ("old content", ReadReal(Data("Home/settings")));
        Directory dir;
        ASSERT_EQ(E_SUCCESS, dir.Construct(String("/Home")));
        // The caller owns the enumerator ReadN returns, hence the unique_ptr.
        std::unique_ptr<DirEnumerator> entries(dir.ReadN());
        ASSERT_NE(nullptr, entries);
        ASSERT_EQ(E_SUCCESS, entries->MoveNext());
        EXPECT_EQ(String("settings"), entries->GetCurrentDirEntry().GetName());
        EXPECT_EQ(E_OUT_OF_RANGE, entries->MoveNext()) << "the unfinished copy shows in the listing";
    }
    EXPECT_EQ("new", ReadReal(Data("Home/settings")));
    // Counts the real entries, since a leftover temporary would be hidden from the Directory
    // listing above.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(Data("Home")), fs::directory_iterator()));
}

TEST_F(IoTest, WriteFileAtomicallyReplacesWholeOrFails)
{
    std::string target = Data("Home/registry.ini");
    ASSERT_EQ(E_SUCCESS, WriteFileAtomically(target, "first"));
    ASSERT_EQ(E_SUCCESS, WriteFileAtomically(target, std::string(100000, 'x')));
    EXPECT_EQ(std::string(100000, 'x'), ReadReal(target));
    EXPECT_EQ(E_FILE_NOT_FOUND, WriteFileAtomically(Data("Home/missing/registry.ini"), "data"));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(Data("Home")), fs::directory_iterator()));
}

// Every change to stored files reaches the storage hook, and only changes do; failures tell nothing.
TEST_F(IoTest, TheStorageHookHearsOfEveryChangedFileAndFolder)
{
    // Static so that the hook's lambda can reach it without a capture. It outlives the test, so it
    // is cleared in case the test runs again in the same process.
    static std::vector<std::string> told;
    told.clear();
    SetStorageHook([](const std::string& realPath) { told.push_back(realPath); });
    // Written straight to disk, not through the library, so this adds no entry to told.
    WriteReal(Data("Home/kept"), "1");
    ASSERT_EQ(E_SUCCESS, WriteFileAtomically(Data("Home/registry.ini"), "first"));
    EXPECT_EQ(E_FILE_NOT_FOUND, WriteFileAtomically(Data("Home/missing/registry.ini"), "data"));
    // w replaces "1" with "x" and a adds another, which gives the "xx" checked at the end. r
    // changes nothing and must add no entry.
    for (const char* mode : {"w", "a", "r"})
    {
        File file;
        ASSERT_EQ(E_SUCCESS, file.Construct(String("/Home/kept"), mode)) << mode;
        if (std::string(mode) != "r")
        {
            ASSERT_EQ(E_SUCCESS, file.Write(String("x"))) << mode;
        }
    }
    ASSERT_EQ(E_SUCCESS, Directory::Create(String("/Home/a/b"), true));
    ASSERT_EQ(E_SUCCESS, Directory::Remove(String("/Home/a"), true));
    ASSERT_EQ(E_SUCCESS, File::Remove(String("/Home/registry.ini")));
    EXPECT_EQ(E_FILE_NOT_FOUND, File::Remove(String("/Home/registry.ini")));
    SetStorageHook(nullptr);

    // One call gives one entry: creating a/b names the deepest folder and not the parent made on
    // the way, and the recursive removal names just the top folder. The failed write and the
    // second File::Remove are absent.
    EXPECT_EQ((std::vector<std::string>{Data("Home/registry.ini"), Data("Home/kept"), Data("Home/kept"),
                                        Data("Home/a/b"), Data("Home/a"), Data("Home/registry.ini")}),
              told);
    EXPECT_EQ("xx", ReadReal(Data("Home/kept")));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(Data("Home")), fs::directory_iterator()));
}

// the file writer

namespace
{

// The file as it is on disk now, without waiting for the writer.
std::string ReadNow(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps the writer from starting replacements while it lives, once what it had is done.
class HeldWriter
{
public:
    // Waiting has to come first. If the writer were held while replacements were still queued, the
    // wait could not end, as nobody would be left to release it.
    HeldWriter()
    {
        WaitForWrites();
        HoldWrites(true);
    }
    // Releasing in the destructor also covers a failed ASSERT that returns early, which would
    // otherwise leave the writer stopped for the tests that follow.
    ~HeldWriter() { HoldWrites(false); }
    // A copy would release the writer when destroyed, while the other object still relied on the
    // hold.
    HeldWriter(const HeldWriter&) = delete;
    HeldWriter& operator=(const HeldWriter&) = delete;
};

std::vector<std::string> TemporariesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp") != std::string::npos)
            names.push_back(entry.path().string());
    // Directory iteration has no defined order, so the names are sorted to make the result
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Makes the replacement with the writer held, then observes while another thread lets the writer go
// a moment later: an observation that does not wait for the writer sees the files as they were.
std::string ObserveAfterHeldReplacement(const std::function<void()>& replace,
                                        const std::function<std::string()>& observe)
{
    // Kept by pointer so that the other thread can end the hold with reset, before this scope is
    // left.
    auto held = std::make_unique<HeldWriter>();
    replace();
    std::thread release(
        [&held]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            held.reset();
        });
    // Runs while the hold is still on, for about 50 ms. An observation that waits blocks here
    // until the release; one that does not returns the old state and fails its case.
    std::string seen = observe();
    // The thread refers to held, so it must finish before this function returns. Destroying a
    // thread that was not joined would also end the program.
    release.join();
    return seen;
}

} // namespace

TEST_F(IoTest, AReplacementReturnsWithItsBytesWrittenAndLandsInTheOrderMade)
{
    const std::string target = Data("Home/state");
    WriteReal(target, "old");
    auto held = std::make_unique<HeldWriter>();
    for (const char* text : {"1", "22", "333"})
        ASSERT_EQ(E_SUCCESS, WriteFileAtomically(target, text)) << text;
    {
        // Closing a File queues behind the three direct replacements of the same target, so "4444"
        // has to be the content that stays.
        File file;
        ASSERT_EQ(E_SUCCESS, file.Construct(String("/Home/state"), "w"));
        ASSERT_EQ(E_SUCCESS, file.Write(String("4444")));
        ASSERT_EQ(E_SUCCESS, file.Close());
    }
    EXPECT_EQ("old", ReadNow(target)) << "a replacement waited for its sync and rename";
    std::vector<std::string> temporaries = TemporariesIn(Data("Home"));
    // Every waiting replacement has a temporary of its own, so a later one cannot overwrite bytes
    // that an earlier one still has to deliver.
    ASSERT_EQ(4u, temporaries.size());
    // Compared as a set because the names of the temporaries need not sort in the order they were
    // made.
    std::set<std::string> contents;
    for (const std::string& temporary : temporaries)
        contents.insert(ReadNow(temporary));
    EXPECT_EQ((std::set<std::string>{"1", "22", "333", "4444"}), contents)
        << "the bytes were not written at once";
    held.reset();
    WaitForWrites();
    EXPECT_EQ("4444", ReadNow(target));
    EXPECT_TRUE(TemporariesIn(Data("Home")).empty());
}

// Each observation follows a replacement of /Home/d/f ("old" before) and a first write of /Home/d/g.
TEST_F(IoTest, WhatObservesFilesWaitsForTheReplacementsBeforeIt)
{
    struct Case
    {
        const char* what;
        std::function<std::string()> observe;
        std::string expected;
    };
    const std::string f = Data("Home/d/f");
    const std::string g = Data("Home/d/g");
    // A failure comes back as its error message, so a mismatch shows the reason. The a+ case also
    // shows that reading starts at the beginning of the file although writes go to its end.
    auto readAsFile = [](const char* mode)
    {
        File file;
        String text;
        result r = file.Construct(String("/Home/d/f"), mode);
        if (!IsFailed(r))
            r = file.Read(text);
        return IsFailed(r) ? GetErrorMessage(r) : text.ToUtf8();
    };
    const Case cases[] = {
        {"ReadRegularFile",
         [&]
         {
             std::string bytes;
             ReadRegularFile(f, 100, bytes);
             return bytes;
         },
         "new!"},
        {"File r", [&] { return readAsFile("r"); }, "new!"},
        {"File a+", [&] { return readAsFile("a+"); }, "new!"},
        {"GetAttributes",
         []
         {
             // "old" has 3 bytes and "new!" has 4, so the size tells which of the two was seen.
             FileAttributes attributes;
             File::GetAttributes(String("/Home/d/f"), attributes);
             return std::to_string(attributes.GetFileSize());
         },
         "4"},
        {"IsFileExist", [] { return File::IsFileExist(String("/Home/d/g")) ? "yes" : "no"; }, "yes"},
        {"Database::Exists", [] { return Database::Exists(String("/Home/d/g")) ? "yes" : "no"; }, "yes"},
        {"a listing",
         []
         {
             Directory dir;
             dir.Construct(String("/Home/d"));
             std::unique_ptr<DirEnumerator> entries(dir.ReadN());
             std::string names;
             while (entries && entries->MoveNext() == E_SUCCESS)
                 names += entries->GetCurrentDirEntry().GetName().ToUtf8() + " ";
             return names;
         },
         "f g "},
        {"ToRealPath, then the file",
         [&]
         {
             // ReadNow does not wait, so the waiting has to happen inside ToRealPath, before the
             // caller gets a path it can open by itself.
             std::string real;
             ToRealPath(String("/Home/d/f"), real);
             return ReadNow(real);
         },
         "new!"},
        {"File::Remove",
         [&]
         {
             // If the removal did not wait, the pending rename could bring g back afterwards.
             // WaitForWrites gives such a late rename the chance to show.
             File::Remove(String("/Home/d/g"));
             WaitForWrites();
             return fs::exists(g) ? "kept" : "removed";
         },
         "removed"},
        {"Directory::Remove",
         [&]
         {
             // Anything logged is appended to the answer, so a replacement that failed because its
             // folder had vanished would also fail this case.
             LogCapture capture;
             Directory::Remove(String("/Home/d"), true);
             WaitForWrites();
             return std::string(fs::exists(Data("Home/d")) ? "kept" : "removed") + capture.Text();
         },
         "removed"},
        {"RemoveStaleTemporaries",
         [&]
         {
             // The temporaries of waiting replacements are not stale: none may be counted as
             // removed, and f must still receive its new bytes.
             int removed = RemoveStaleTemporaries(Data("Home/d"), 0);
             WaitForWrites();
             return std::to_string(removed) + " " + ReadNow(f);
         },
         "0 new!"},
        {"SetRoots",
         [&]
         {
             // Even setting the same roots again must first let the replacements already queued
             // land.
             SetRoots(GetRoots());
             return ReadNow(f);
         },
         "new!"},
    };
    for (const Case& c : cases)
    {
        // Each round starts with f holding "old" and no g, whatever the previous observation
        // removed.
        fs::remove_all(Data("Home"));
        WriteReal(f, "old");
        std::string seen = ObserveAfterHeldReplacement(
            [&]
            {
                // A failed ASSERT leaves only this lambda. The observation still runs, and the
                // comparison after it reports the case by name.
                ASSERT_EQ(E_SUCCESS, WriteFileAtomically(f, "new!"));
                ASSERT_EQ(E_SUCCESS, WriteFileAtomically(g, "g"));
            },
            c.observe);
        EXPECT_EQ(c.expected, seen) << c.what;
    }
}

// A rename that fails on the writer thread (a folder now stands where the file was) is logged with the
// file and the reason, its temporary removed, and returned by the next replacement of that file, once.
TEST_F(IoTest, AFailureOnTheWriterIsLoggedCleanedAndToldByTheNextReplacementOfTheFile)
{
    const std::string target = Data("Home/state");
    LogCapture capture;
    auto held = std::make_unique<HeldWriter>();
    // Succeeds because the bytes are in the temporary; the rename, which is what will fail, has
    // not been tried yet.
    ASSERT_EQ(E_SUCCESS, WriteFileAtomically(target, "lost"));
    fs::create_directories(target + "/in-the-way");
    held.reset();
    WaitForWrites();
    EXPECT_NE(std::string::npos, capture.Text().find("Saving " + target + " failed")) << capture.Text();
    EXPECT_TRUE(TemporariesIn(Data("Home")).empty());
    // With the obstacle gone, the next replacement can succeed by itself, so its E_INVALID_ARG can
    // only be the earlier failure. "second" is still put in place, and "third" returns success
    // because the failure has been told.
    fs::remove_all(target);
    EXPECT_EQ(E_INVALID_ARG, WriteFileAtomically(target, "second"));
    EXPECT_EQ("second", ReadReal(target)) << "the replacement that told of the failure was not made";
    EXPECT_EQ(E_SUCCESS, WriteFileAtomically(target, "third"));
}

// CloseInPlace waits for the writer and returns its part's failure, which is then told.
TEST_F(IoTest, CloseInPlaceWaitsForTheFileAndReturnsTheWritersFailure)
{
    const std::string target = Data("Home/aside");
    LogCapture capture;
    File aside;
    ASSERT_EQ(E_SUCCESS, aside.Construct(String("/Home/aside"), "w"));
    ASSERT_EQ(E_SUCCESS, aside.Write(String("kept")));
    std::string closed = ObserveAfterHeldReplacement(
        [&]
        {
            ASSERT_EQ(E_SUCCESS, WriteFileAtomically(target, "before"));
            // Made after the replacement is queued, so the call above succeeds and only the
            // writer's rename meets the folder.
            fs::create_directories(target + "/in-the-way");
        },
        [&] { return std::string(GetErrorMessage(aside.CloseInPlace())); });
    EXPECT_EQ(GetErrorMessage(E_INVALID_ARG), closed);
    fs::remove_all(target);
    // Succeeds because CloseInPlace has already told the failure; it must not be told a second
    // time.
    EXPECT_EQ(E_SUCCESS, WriteFileAtomically(target, "after"));
    File file;
    ASSERT_EQ(E_SUCCESS, file.Construct(String("/Home/aside"), "w"));
    ASSERT_EQ(E_SUCCESS, file.Write(String("placed")));
    EXPECT_EQ(E_SUCCESS, file.CloseInPlace());
    // Read without waiting for the writer, so the file must be in place once CloseInPlace has
    // returned.
    EXPECT_EQ("placed", ReadNow(target));
}

// Replacements of a file made before the writer reached them are superseded by the last one.
TEST_F(IoTest, ReplacementsOfAFileWaitingTogetherLeaveTheLastAndNoTemporaries)
{
    const std::string target = Data("Home/state");
    auto held = std::make_unique<HeldWriter>();
    // Two files take turns in the queue, so superseding must go by file: the last text has to win
    // for each, not just for the newest entry overall.
    for (const char* text : {"1", "2", "3"})
    {
        ASSERT_EQ(E_SUCCESS, WriteFileAtomically(target, text));
        ASSERT_EQ(E_SUCCESS, WriteFileAtomically(Data("Home/other"), text));
    }
    held.reset();
    WaitForWrites();
    EXPECT_EQ("3", ReadNow(target));
    EXPECT_EQ("3", ReadNow(Data("Home/other")));
    EXPECT_TRUE(TemporariesIn(Data("Home")).empty());
}

// A saved picture and a file outside the data folder (a host's screenshot) are in place when their
// replacement returns, its result their own.
TEST_F(IoTest, PicturesAndFilesElsewhereAreReplacedBeforeTheCallReturns)
{
    // Held for the whole test, so a replacement left to the writer would not be on disk when
    // ReadNow looks.
    auto held = std::make_unique<HeldWriter>();
    for (const std::string& path : {Data("Media/Images/graph.png"),
                                    Data("Storagecard/Media/Images/graph.jpg"), (base / "shot.png").string()})
    {
        EXPECT_EQ(E_SUCCESS, WriteFileAtomically(path, "picture")) << path;
        EXPECT_EQ("picture", ReadNow(path)) << path;
    }
    EXPECT_EQ(E_FILE_NOT_FOUND, WriteFileAtomically((base / "missing/shot.png").string(), "picture"));
}

// A host whose storage has no sync of its own (told through the storage hook) replaces at once.
TEST_F(IoTest, WithoutSyncsOfItsOwnAReplacementIsInPlaceWhenItReturns)
{
    // A hook that does nothing is enough, as its presence alone makes replacements immediate. With
    // the writer held, anything still queued would be missing below.
    SetStorageHook([](const std::string&) {});
    auto held = std::make_unique<HeldWriter>();
    EXPECT_EQ(E_SUCCESS, WriteFileAtomically(Data("Home/a"), "at once"));
    File file;
    ASSERT_EQ(E_SUCCESS, file.Construct(String("/Home/b"), "w"));
    ASSERT_EQ(E_SUCCESS, file.Write(String("at close")));
    ASSERT_EQ(E_SUCCESS, file.Close());
    EXPECT_EQ("at once", ReadNow(Data("Home/a")));
    EXPECT_EQ("at close", ReadNow(Data("Home/b")));
    held.reset();
    SetStorageHook(nullptr);
}

// reading and writing

TEST_F(IoTest, BytesGoOutAndComeBackInOrder)
{
    // Two ints of 4 bytes and a double of 8 fill the 16 bytes exactly. Flip then sets the range to
    // be written back to the start.
    ByteBuffer out;
    out.Construct(16);
    out.SetInt(7);
    out.SetInt(12);
    out.SetDouble(2.5);
    out.Flip();
    {
        File file;
        ASSERT_EQ(E_SUCCESS, file.Construct(String("/Home/ExpressionHistory/1.CDH"), "w", true));
        ASSERT_EQ(E_SUCCESS, file.Write(out));
    }
    FileAttributes attributes;
    ASSERT_EQ(E_SUCCESS, File::GetAttributes(String("/Home/ExpressionHistory/1.CDH"), attributes));
    EXPECT_EQ(16, attributes.GetFileSize());
    EXPECT_FALSE(attributes.IsDirectory());
    EXPECT_TRUE(File::IsFileExist(String("/Home/ExpressionHistory/1.CDH")));

    File file;
    ASSERT_EQ(E_SUCCESS, file.Construct(String("/Home/ExpressionHistory/1.CDH"), "r"));
    ByteBuffer in;
    // Larger than the file, so the read comes up short: it succeeds with the position at 16, and
    // only the next read reports the end of the file.
    in.Construct(32);
    ASSERT_EQ(E_SUCCESS, file.Read(in));
    EXPECT_EQ(16, in.GetPosition());
    in.Flip();
    int a = 0, b = 0;
    double c = 0;
    in.GetInt(a);
    in.GetInt(b);
    in.GetDouble(c);
    EXPECT_EQ(7, a);
    EXPECT_EQ(12, b);
    EXPECT_EQ(2.5, c);
    in.Clear();
    EXPECT_EQ(E_END_OF_FILE, file.Read(in));
    EXPECT_EQ(E_ILLEGAL_ACCESS, file.Write("x", 1));
}

TEST_F(IoTest, SeekTellAppendAndReadWrite)
{
    {
        File file;
        ASSERT_EQ(E_SUCCESS, file.Construct(String("/Home/t.txt"), "w+"));
        ASSERT_EQ(E_SUCCESS, file.Write("abcdef", 6));
        // From "abcdef", reading 2 bytes at 2 gives "cd" and leaves the position at 4. One before
        // the end is 5, where Z replaces f and moves to 6; three back is 3, where Y replaces d,
        // leaving "abcYeZ".
        ASSERT_EQ(E_SUCCESS, file.Seek(FILESEEKPOSITION_BEGIN, 2));
        char two[2];
        EXPECT_EQ(2, file.Read(two, 2));
        EXPECT_EQ("cd", std::string(two, 2));
        EXPECT_EQ(4, file.Tell());
        ASSERT_EQ(E_SUCCESS, file.Seek(FILESEEKPOSITION_END, -1));
        ASSERT_EQ(E_SUCCESS, file.Write("Z", 1));
        ASSERT_EQ(E_SUCCESS, file.Seek(FILESEEKPOSITION_CURRENT, -3));
        ASSERT_EQ(E_SUCCESS, file.Write("Y", 1));
        EXPECT_EQ(E_INVALID_ARG, file.Seek(FILESEEKPOSITION_BEGIN, -1));
    }
    EXPECT_EQ("abcYeZ", ReadReal(Data("Home/t.txt")));
    {
        File file;
        ASSERT_EQ(E_SUCCESS, file.Construct(String("/Home/t.txt"), "a"));
        // Strings are stored as UTF-8, so π adds the two bytes CF 80.
        ASSERT_EQ(E_SUCCESS, file.Write(String("+π")));
    }
    EXPECT_EQ("abcYeZ+\xCF\x80", ReadReal(Data("Home/t.txt")));
    {
        File file;
        ASSERT_EQ(E_SUCCESS, file.Construct(String("/Home/t.txt"), "r+"));
        // r+ starts at position 0 and keeps the content, so A replaces just the first byte. The
        // read follows with no Seek between, which C streams would ask for and File has to allow.
        ASSERT_EQ(E_SUCCESS, file.Write("A", 1));
        String rest;
        ASSERT_EQ(E_SUCCESS, file.Read(rest));
        EXPECT_EQ(String("bcYeZ+π"), rest);
        EXPECT_EQ(E_END_OF_FILE, file.Read(rest));
        char byte;
        // The raw Read returns a byte count, so the end of the file shows as 0, with the reason
        // left in GetLastResult.
        EXPECT_EQ(0, file.Read(&byte, 1));
        EXPECT_EQ(E_END_OF_FILE, GetLastResult());
    }
    EXPECT_EQ("AbcYeZ+\xCF\x80", ReadReal(Data("Home/t.txt")));
}

TEST_F(IoTest, OpeningFailuresSayWhy)
{
    // One File serves all the failures: each leaves it unopened, so the Write and Tell further
    // down find no open file.
    File file;
    EXPECT_EQ(E_FILE_NOT_FOUND, file.Construct(String("/Home/none"), "r"));
    EXPECT_EQ(E_FILE_NOT_FOUND, file.Construct(String("/Home/none"), "r+"));
    EXPECT_EQ(E_FILE_NOT_FOUND, file.Construct(String("/Home/no/such/file"), "w"));
    EXPECT_EQ(E_INVALID_ARG, file.Construct(String("/Home/x"), "rw"));
    EXPECT_EQ(E_INVALID_ARG, file.Construct(String("/Home/x"), ""));
    EXPECT_EQ(E_INVALID_ARG, file.Construct(String("/Home"), "r"));
    EXPECT_FALSE(File::IsFileExist(String("/Home/none")));
    EXPECT_FALSE(File::IsFileExist(String("/etc/passwd")));
    // IsFileExist can only answer false, so GetLastResult is what tells a refused path from an
    // absent file.
    EXPECT_EQ(E_ILLEGAL_ACCESS, GetLastResult());
    FileAttributes attributes;
    EXPECT_EQ(E_FILE_NOT_FOUND, File::GetAttributes(String("/Home/none"), attributes));
    EXPECT_EQ(E_FILE_NOT_FOUND, File::Remove(String("/Home/none")));
    EXPECT_EQ(E_INVALID_STATE, file.Write("x", 1));
    EXPECT_EQ(-1, file.Tell());

    ASSERT_EQ(E_SUCCESS, file.Construct(String("/Home/x"), "w"));
    // An open File cannot be constructed again; it keeps its first file, which is write-only, as
    // the refused read below shows.
    EXPECT_EQ(E_INVALID_STATE, file.Construct(String("/Home/y"), "w"));
    char byte;
    EXPECT_EQ(0, file.Read(&byte, 1));
    EXPECT_EQ(E_ILLEGAL_ACCESS, GetLastResult());
}

// special files

TEST_F(IoTest, ReadersRefuseWhatIsNotARegularFileOrTooLargeAndSayWhy)
{
    const long long limit = 1000;
    for (const SpecialFiles::Named& special : SpecialFiles::All())
    {
        // One byte over the limit, 1001 against 1000, so the oversized case tests the boundary
        // itself.
        SpecialFiles::Make(Data("Home/x"), special.kind, limit + 1);
        std::string bytes = "kept";
        LogCapture capture;
        result r = ReadRegularFile(Data("Home/x"), limit, bytes);
        std::string log = capture.Text();
        EXPECT_EQ(special.kind == SpecialFiles::Kind::Oversized ? E_OUT_OF_RANGE : E_INVALID_ARG, r)
            << special.name;
        EXPECT_EQ("kept", bytes) << special.name;
        EXPECT_NE(std::string::npos, log.find(Data("Home/x"))) << special.name << " logged: " << log;
        EXPECT_NE(std::string::npos, log.find("Refusing")) << special.name << " logged: " << log;

        // An oversized file is still a regular one, and the limit belongs to ReadRegularFile, so
        // File is not expected to refuse it.
        if (special.kind == SpecialFiles::Kind::Oversized)
            continue;
        File file;
        for (const char* mode : {"r", "r+", "a", "a+"})
        {
            EXPECT_NE(E_SUCCESS, file.Construct(String("/Home/x"), mode)) << special.name << " " << mode;
        }
    }
}

// The limit is inclusive: 10 bytes pass with a limit of 10 and fail with 9. An empty file is a
// success that clears what bytes held before, not an end-of-file error.
TEST_F(IoTest, ReadRegularFileTakesExactlyTheLimit)
{
    std::string bytes;
    EXPECT_EQ(E_FILE_NOT_FOUND, ReadRegularFile(Data("Home/none"), 10, bytes));
    WriteReal(Data("Home/ten"), "0123456789");
    EXPECT_EQ(E_SUCCESS, ReadRegularFile(Data("Home/ten"), 10, bytes));
    EXPECT_EQ("0123456789", bytes);
    EXPECT_EQ(E_OUT_OF_RANGE, ReadRegularFile(Data("Home/ten"), 9, bytes));
    WriteReal(Data("Home/empty"), "");
    EXPECT_EQ(E_SUCCESS, ReadRegularFile(Data("Home/empty"), 10, bytes));
    EXPECT_EQ("", bytes);
}

TEST_F(IoTest, RemoveDeletesOnlyFiles)
{
    WriteReal(Data("Home/a"), "1");
    ASSERT_EQ(E_SUCCESS, File::Remove(String("/Home/a")));
    EXPECT_FALSE(fs::exists(Data("Home/a")));
    EXPECT_EQ(E_INVALID_ARG, File::Remove(String("/Home/")));
}

// folders

TEST_F(IoTest, DirectoryListsItsEntriesByName)
{
    // Made in reverse name order, so a listing in order of creation would not match what is
    // expected below.
    WriteReal(Data("Home/History/200.CDH"), "12345678");
    WriteReal(Data("Home/History/100.CDH"), "1234");
    ASSERT_EQ(E_SUCCESS, Directory::Create(String("/Home/History/sub")));
    EXPECT_EQ(E_FILE_ALREADY_EXIST, Directory::Create(String("/Home/History/sub")));
    EXPECT_EQ(E_FILE_NOT_FOUND, Directory::Create(String("/Home/a/b/c")));
    ASSERT_EQ(E_SUCCESS, Directory::Create(String("/Home/a/b/c"), true));

    Directory dir;
    ASSERT_EQ(E_SUCCESS, dir.Construct(String("/Home/History")));
    std::unique_ptr<DirEnumerator> entries(dir.ReadN());
    ASSERT_NE(nullptr, entries);
    std::vector<std::string> seen;
    // The enumerator starts before the first entry, so MoveNext must succeed before an entry is
    // read. Files are recorded as name:size and folders as name/.
    while (entries->MoveNext() == E_SUCCESS)
    {
        DirEntry entry = entries->GetCurrentDirEntry();
        seen.push_back(entry.GetName().ToUtf8() +
                       (entry.IsDirectory() ? "/" : ":" + std::to_string(entry.GetFileSize())));
    }
    EXPECT_EQ((std::vector<std::string>{"100.CDH:4", "200.CDH:8", "sub/"}), seen);
    EXPECT_EQ(E_OUT_OF_RANGE, entries->MoveNext());
    // Goes back to before the first entry, not onto it, so another MoveNext is needed.
    entries->Reset();
    ASSERT_EQ(E_SUCCESS, entries->MoveNext());
    EXPECT_EQ(String("100.CDH"), entries->GetCurrentDirEntry().GetName());

    Directory missing;
    EXPECT_EQ(E_FILE_NOT_FOUND, missing.Construct(String("/Home/none")));
    // ReadN depends on a successful Construct. After a failed one it returns null with
    // E_INVALID_STATE, and the object can still be constructed again.
    EXPECT_EQ(nullptr, missing.ReadN());
    EXPECT_EQ(E_INVALID_STATE, GetLastResult());
    EXPECT_EQ(E_INVALID_ARG, missing.Construct(String("/Home/History/100.CDH")));
    EXPECT_EQ(E_ILLEGAL_ACCESS, missing.Construct(String("/Home/History/../..")));

    // /Home/a still holds b/c, and a folder with content goes only when the recursive argument is
    // true.
    EXPECT_EQ(E_INVALID_OPERATION, Directory::Remove(String("/Home/a")));
    EXPECT_EQ(E_SUCCESS, Directory::Remove(String("/Home/a"), true));
    EXPECT_FALSE(fs::exists(Data("Home/a")));
}
