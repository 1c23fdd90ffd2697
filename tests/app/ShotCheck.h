// Screenshots of the widget tests compared with their reference pictures in tests/app/shots/, pixel
// by pixel up to antialiasing as the scenario runner compares its own. With TALLIX_UPDATE_SHOTS=1 in
// the environment a screenshot becomes its reference instead (review the pictures before keeping them).
#pragma once

#include "ShotComparison.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace shot_check
{

inline std::filesystem::path ReferenceOf(const std::filesystem::path& shot)
{
    return test_folders::SourceFolder() / "shots" / shot.filename();
}

// The screenshot matches its reference; where it does not, <shot>_diff.png beside it marks the
// differing pixels in red.
inline void ExpectMatchesReference(const std::filesystem::path& shot)
{
    std::filesystem::path reference = ReferenceOf(shot);
    const char* update = std::getenv("TALLIX_UPDATE_SHOTS");
    if (update != nullptr && std::string(update) == "1")
    {
        std::filesystem::create_directories(reference.parent_path());
        std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    Picture expected;
    Picture actual;
    std::string why;
    ASSERT_TRUE(Load(reference.string(), expected, why))
        << reference << ": " << why << " (TALLIX_UPDATE_SHOTS=1 makes the screenshot the reference)";
    ASSERT_TRUE(Load(shot.string(), actual, why)) << shot << ": " << why;
    Comparison comparison = Compare(expected, actual, SHOT_TOLERANCE);
    ASSERT_TRUE(comparison.sameSize) << shot << " is " << actual.width << "x" << actual.height << ", "
                                     << reference << " " << expected.width << "x" << expected.height;
    std::filesystem::path marked = shot.parent_path() / (shot.stem().string() + "_diff.png");
    std::filesystem::remove(marked);
    if (comparison.differing > 0)
        SavePng(marked.string(), comparison.marked);
    EXPECT_EQ(comparison.differing, 0) << shot << " differs from " << reference << "; see " << marked;
}

} // namespace shot_check
