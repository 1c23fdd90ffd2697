/*
 * Checks the picture loader against files written into temporary roots: a good resource must come
 * back as a bitmap that the caller owns, and anything unreadable or outside the resources as null.
 * TempRoots has to exist before the files are written and the loader is used.
 */
#include "SpeedUP_Functions.h"

#include "../platform/TestApplication.h"

#include <osp/Media.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

using namespace hosted_test_names;

namespace
{

void WritePicture(const std::filesystem::path& path, int width, int height)
{
    std::vector<byte> rgba(static_cast<size_t>(width * height * 4), 200);
    Bitmap bitmap;
    ASSERT_EQ(bitmap.Construct(rgba.data(), Dimension(width, height), BITMAP_PIXEL_FORMAT_ARGB8888),
              E_SUCCESS);
    ASSERT_EQ(Osp::Media::WritePng(bitmap, path.string()), E_SUCCESS);
}

} // namespace

TEST(SpeedUP_Functions, DecodesAResourcePictureForTheCaller)
{
    TempRoots roots;
    std::filesystem::create_directories(roots.Res() / "480x800");
    WritePicture(roots.Res() / "480x800" / "About.png", 48, 20);
    Orvane::SpeedUP_Functions loader;
    ASSERT_NE(loader.pImage, nullptr);
    std::unique_ptr<Bitmap> first(loader.Get_BitmapN("/Res/480x800/About.png"));
    // Both bitmaps are alive when their addresses are compared; had the first been deleted, the
    // second could have reused its address.
    std::unique_ptr<Bitmap> second(loader.Get_BitmapN("/Res/480x800/About.png"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get()) << "every call gives the caller a bitmap of its own";
    EXPECT_EQ(first->GetWidth(), 48);
    EXPECT_EQ(first->GetHeight(), 20);
    EXPECT_EQ(first->GetPixelColorFormat(), BITMAP_PIXEL_FORMAT_ARGB8888);
}

TEST(SpeedUP_Functions, UnreadablePicturesGiveNull)
{
    TempRoots roots;
    std::ofstream(roots.Res() / "corrupt.png", std::ios::binary) << "\x89PNG\r\n\x1a\n not really";
    std::ofstream(roots.Res() / "empty.jpg", std::ios::binary);
    // A picture that would decode, placed outside the resource folder, so that the path with ".."
    // is tried with a real file.
    WritePicture(roots.Data() / "Home" / "private.png", 4, 4);
    Orvane::SpeedUP_Functions loader;
    // Mixes files that fail to decode with paths that are refused or name no file, the last one
    // being a folder.
    const char* paths[] = {
        "/Res/missing.png",         "/Res/corrupt.png", "/Res/empty.jpg",       "",
        "/Res/../Home/private.png", "/etc/passwd",      "relative/picture.png", "/Res/480x800/"};
    for (const char* path : paths)
    {
        std::unique_ptr<Bitmap> bitmap(loader.Get_BitmapN(path));
        EXPECT_EQ(bitmap, nullptr) << "path \"" << path << "\"";
    }
}
