// Screenshot comparison: antialiasing passes, real changes are counted and marked.
#include "ShotComparison.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace
{

constexpr int SIZE = 16;
constexpr int TOLERANCE = 24;

// The buffer is filled with 255 throughout, alpha included, so the picture starts out opaque
// white.
Picture Blank()
{
    return Picture{SIZE, SIZE, std::vector<std::uint8_t>(SIZE * SIZE * 4, 255)};
}

// Sets red, green and blue and leaves alpha alone. Pixels are stored row by row, so (8, 8) starts
// at byte (8 * 16 + 8) * 4 = 544. The coordinates are not checked and must lie inside the picture.
void Paint(Picture& picture, int x, int y, std::uint8_t grey)
{
    std::uint8_t* pixel = &picture.rgba[(y * picture.width + x) * 4];
    pixel[0] = pixel[1] = pixel[2] = grey;
}

Picture With(const std::function<void(Picture&)>& draw)
{
    Picture picture = Blank();
    draw(picture);
    return picture;
}

// The stroke covers rows 2 to 13, twelve pixels, and the expected counts below rest on that
// number.
void VerticalLine(Picture& picture, int x)
{
    for (int y = 2; y < 14; ++y)
        Paint(picture, x, y, 0);
}

TEST(ShotComparisonTest, CountsChangesButNotAntialiasing)
{
    const Picture line = With([](Picture& p) { VerticalLine(p, 5); });
    // Each case is compared with the stroke at x = 5. Moving it by two columns counts 24: twelve
    // pixels that lost the stroke and twelve that gained it. A missing stroke counts only the
    // twelve lost.
    const struct
    {
        const char* what;
        Picture actual;
        long differing;
    } cases[] = {
        {"the same picture", line, 0},
        {"every channel within the tolerance",
         With(
             [](Picture& p)
             {
                 VerticalLine(p, 5);
                 // Every pixel off the stroke drops from 255 to 231, a difference of exactly 24,
                 // which must still pass.
                 for (int y = 0; y < SIZE; ++y)
                     for (int x = 0; x < SIZE; ++x)
                         if (x != 5 || y < 2 || y >= 14)
                             Paint(p, x, y, 255 - TOLERANCE);
             }),
         0},
        {"an edge moved by one pixel", With([](Picture& p) { VerticalLine(p, 6); }), 0},
        {"an edge moved by two pixels", With([](Picture& p) { VerticalLine(p, 7); }), 24},
        {"a missing stroke", Blank(), 12},
        {"one stray pixel beyond the tolerance",
         With(
             [](Picture& p)
             {
                 VerticalLine(p, 5);
                 // Grey 230 differs from white by 25, one step past the tolerance.
                 Paint(p, 12, 12, 255 - TOLERANCE - 1);
             }),
         1},
    };
    for (const auto& c : cases)
    {
        Comparison comparison = Compare(line, c.actual, TOLERANCE);
        EXPECT_TRUE(comparison.sameSize) << c.what;
        EXPECT_EQ(comparison.differing, c.differing) << c.what;
    }
}

TEST(ShotComparisonTest, ARemovedDotIsFoundFromEitherSide)
{
    const Picture dot = With([](Picture& p) { Paint(p, 8, 8, 0); });
    // Both argument orders are tried, because a search in one direction alone could miss the dot
    // in one of them.
    EXPECT_EQ(Compare(dot, Blank(), TOLERANCE).differing, 1);
    EXPECT_EQ(Compare(Blank(), dot, TOLERANCE).differing, 1);
}

TEST(ShotComparisonTest, TheMarkedPictureShowsChangesInRedOverGrey)
{
    Comparison comparison = Compare(Blank(), With([](Picture& p) { Paint(p, 3, 4, 0); }), TOLERANCE);
    // A wrong width ends the test here, since the offsets below assume rows of SIZE pixels.
    ASSERT_EQ(comparison.marked.width, SIZE);
    const std::uint8_t* changed = &comparison.marked.rgba[(4 * SIZE + 3) * 4];
    const std::uint8_t* kept = &comparison.marked.rgba[0];
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<int>{changed[0], changed[1], changed[2], changed[3]}),
              (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(kept[0], kept[1]);
    EXPECT_EQ(kept[1], kept[2]);
    EXPECT_EQ(kept[3], 255);
}

TEST(ShotComparisonTest, PicturesOfAnotherSizeDoNotCompare)
{
    Picture wide{SIZE + 1, SIZE, std::vector<std::uint8_t>((SIZE + 1) * SIZE * 4, 255)};
    Comparison comparison = Compare(Blank(), wide, TOLERANCE);
    EXPECT_FALSE(comparison.sameSize);
    EXPECT_TRUE(comparison.marked.rgba.empty());
}

TEST(ShotComparisonTest, PngRoundTripAndUnreadableFiles)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tallix-shotdiff-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const Picture dot = With([](Picture& p) { Paint(p, 8, 8, 0); });
    ASSERT_TRUE(SavePng((folder / "dot.png").string(), dot));
    Picture loaded;
    std::string why;
    ASSERT_TRUE(Load((folder / "dot.png").string(), loaded, why)) << why;
    EXPECT_EQ(loaded.width, SIZE);
    EXPECT_EQ(loaded.rgba, dot.rgba);

    // The temporary stream closes at the end of this statement, so the text is written before Load
    // opens the file.
    std::ofstream(folder / "text.png") << "not a picture";
    for (const char* name : {"text.png", "missing.png"})
    {
        // Cleared so that a message left by the previous file cannot satisfy the check below.
        why.clear();
        EXPECT_FALSE(Load((folder / name).string(), loaded, why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
    std::filesystem::remove_all(folder);
}

} // namespace
