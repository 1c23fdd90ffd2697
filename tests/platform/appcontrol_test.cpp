/*
 * Checks how an application finds the image viewer and which requests to show a picture reach the
 * host. The tests put real files below the TempRoots folders, pass virtual paths such as
 * /Media/Images/graph.png as text arguments, and read back what the host recorded. The host takes
 * the place of a real viewer: an accepted request appears in its list with both the virtual and
 * the real path, and a refused one must leave no entry. A host has to exist before the viewer can
 * be found.
 */
#include <osp/App.h>
#include <osp/Io.h>

#include "HeadlessHost.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

using namespace Osp;
using Osp::App::AppControl;
using Osp::App::AppManager;
using Osp::Hosts::HeadlessHost;

namespace
{

// An argument list of texts that deletes them when it goes.
class Arguments
{
public:
    // Each text becomes a String on the heap, because the list holds references to objects and the
    // destructor deletes them through RemoveAll(true).
    Arguments(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts)
            list_.Add(*new Base::String(text));
    }
    ~Arguments() { list_.RemoveAll(true); }
    // The pointer is valid as long as this object. A temporary Arguments inside a Start call lives
    // until the end of that full expression, which covers the call.
    const Base::Collection::IList* Get() const { return &list_; }

private:
    Base::Collection::ArrayList list_;
};

void MakeFile(const std::filesystem::path& path)
{
    // Parent folders are created first because an output stream creates a file but no folders.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "picture";
}

// Takes ownership of the returned control. When nothing is found the pointer is null and the
// reason is in GetLastResult.
std::unique_ptr<AppControl> FindViewer()
{
    return std::unique_ptr<AppControl>(
        AppManager::FindAppControlN(App::APPCONTROL_IMAGE, App::OPERATION_VIEW));
}

} // namespace

// finding

TEST(AppControlTest, OnlyTheImageViewerIsFoundAndOnlyWithAHost)
{
    // Has to come before the host is constructed, to show that the same lookup fails without one.
    EXPECT_EQ(FindViewer(), nullptr);
    EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND);

    HeadlessHost host;
    EXPECT_NE(FindViewer(), nullptr);
    // A successful lookup resets the last result, so the earlier E_OBJ_NOT_FOUND does not linger.
    EXPECT_EQ(GetLastResult(), E_SUCCESS);
    EXPECT_EQ(AppManager::FindAppControlN(App::APPCONTROL_IMAGE, Base::String("osp.operation.edit")),
              nullptr);
    EXPECT_EQ(AppManager::FindAppControlN(Base::String("osp.camera"), App::OPERATION_VIEW), nullptr);
    EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND);
}

// starting the viewer

TEST(AppControlTest, APictureInAPictureFolderIsHandedToTheHost)
{
    TempRoots roots;
    HeadlessHost host;
    MakeFile(roots.Data() / "Media/Images/graph.png");
    MakeFile(roots.Data() / "Storagecard/Media/Images/card graph.jpg");
    auto viewer = FindViewer();
    ASSERT_NE(viewer, nullptr);

    EXPECT_EQ(viewer->Start(Arguments{"type:image", "path:/Media/Images/graph.png"}.Get()), E_SUCCESS);
    // Covers the other order of the two arguments, the storage card folder and a file name with a
    // space.
    EXPECT_EQ(viewer->Start(Arguments{"path:/Storagecard/Media/Images/card graph.jpg", "type:image"}.Get()),
              E_SUCCESS);

    const auto& requests = host.GetViewerRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].virtualPath, "/Media/Images/graph.png");
    EXPECT_EQ(requests[0].realPath, (roots.Data() / "Media/Images/graph.png").string());
    EXPECT_EQ(requests[1].realPath, (roots.Data() / "Storagecard/Media/Images/card graph.jpg").string());
    EXPECT_TRUE(std::filesystem::path(requests[1].realPath).is_absolute());
}

TEST(AppControlTest, EveryOtherRequestIsRefusedAndNothingIsOpened)
{
    TempRoots roots;
    HeadlessHost host;
    MakeFile(roots.Data() / "Media/Images/graph.png");
    MakeFile(roots.Data() / "Home/secret.txt");
    MakeFile(roots.Res() / "picture.png");
    std::filesystem::create_directories(roots.Data() / "Media/Images/folder.png");
    // The link itself lies in a permitted folder and points to a file outside it, so a check of
    // the path text alone would let it through.
    std::filesystem::create_symlink(roots.Data() / "Home/secret.txt", roots.Data() / "Media/Images/link.png");
    auto viewer = FindViewer();
    ASSERT_NE(viewer, nullptr);

    struct Case
    {
        std::vector<const char*> arguments;
        result expected;
    };
    // The first five cases have missing, wrong, repeated or unknown arguments. The others have a
    // well-formed list and a bad path. For example, /Media/Images/../../Home/secret.txt begins
    // with a permitted folder but resolves to /Home/secret.txt. A missing file or a folder inside
    // the permitted place gives E_FILE_NOT_FOUND instead of E_ILLEGAL_ACCESS.
    const Case cases[] = {
        {{"type:image"}, E_INVALID_ARG},
        {{"path:/Media/Images/graph.png"}, E_INVALID_ARG},
        {{"type:video", "path:/Media/Images/graph.png"}, E_INVALID_ARG},
        {{"type:image", "path:/Media/Images/graph.png", "path:/Media/Images/graph.png"}, E_INVALID_ARG},
        {{"type:image", "path:/Media/Images/graph.png", "mode:edit"}, E_INVALID_ARG},
        {{"type:image", "path:/Home/secret.txt"}, E_ILLEGAL_ACCESS},
        {{"type:image", "path:/Res/picture.png"}, E_ILLEGAL_ACCESS},
        {{"type:image", "path:/etc/passwd"}, E_ILLEGAL_ACCESS},
        {{"type:image", "path:/Media/Images/../../Home/secret.txt"}, E_ILLEGAL_ACCESS},
        {{"type:image", "path:/Media/Images/"}, E_ILLEGAL_ACCESS},
        {{"type:image", "path:Media/Images/graph.png"}, E_ILLEGAL_ACCESS},
        {{"type:image", "path:/Media/Images/missing.png"}, E_FILE_NOT_FOUND},
        {{"type:image", "path:/Media/Images/folder.png"}, E_FILE_NOT_FOUND},
        {{"type:image", "path:/Media/Images/link.png"}, E_ILLEGAL_ACCESS},
    };
    for (const Case& c : cases)
    {
        Base::Collection::ArrayList list;
        for (const char* text : c.arguments)
            list.Add(*new Base::String(text));
        result r = viewer->Start(&list);
        EXPECT_EQ(r, c.expected) << c.arguments.back() << ": expected " << GetErrorMessage(c.expected)
                                 << ", observed " << GetErrorMessage(r);
        // Deletes the strings of this case; they were allocated above and the list does not
        // outlive the iteration.
        list.RemoveAll(true);
    }
    EXPECT_EQ(viewer->Start(nullptr), E_INVALID_ARG);
    Base::Collection::ArrayList notTexts;
    Base::Integer number(5);
    notTexts.Add(number);
    EXPECT_EQ(viewer->Start(&notTexts), E_INVALID_ARG);
    // The Integer lives on the stack, so the list is emptied without deleting it.
    notTexts.RemoveAll(false);
    // One check for all the requests above: the result codes alone would not show whether the host
    // had been asked.
    EXPECT_TRUE(host.GetViewerRequests().empty());
}
