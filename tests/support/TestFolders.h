// Where a test program finds the build's resources and leaves its files, the same in every build:
// the folders come from the build system (TALLIX_TEST_BUILD_DIR, TALLIX_TEST_PROGRAM_DIR,
// TALLIX_TEST_SOURCE_DIR), not from
// the running program, which in the browser build is node.
#pragma once

#include <filesystem>

namespace test_folders
{

// The build's Res/ folder.
inline std::filesystem::path Resources()
{
    return std::filesystem::path(TALLIX_TEST_BUILD_DIR) / "Res";
}

// The test program's own folder, where tests leave pictures to look at.
inline std::filesystem::path ProgramFolder()
{
    return TALLIX_TEST_PROGRAM_DIR;
}

// The folder of the test's source, where its reference pictures are kept.
inline std::filesystem::path SourceFolder()
{
    return TALLIX_TEST_SOURCE_DIR;
}

} // namespace test_folders
