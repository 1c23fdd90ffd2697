// A fixture with fresh resource and data folders behind the virtual roots, named after the test.
#pragma once

#include <osp/Io.h>

#include "ProcessTag.h"

#include <gtest/gtest.h>

#include <filesystem>

// Only res/ is made; the data folder is left for the code under test to make.
class FreshRootsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        base = std::filesystem::temp_directory_path() /
               (std::string(test->test_suite_name()) + "_" + test_folders::ProcessTag() + "_" + test->name());
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base / "res");
        Osp::Io::SetRoots(Osp::Io::Roots{(base / "res").string(), (base / "data").string()});
    }
    void TearDown() override
    {
        Osp::Io::WaitForWrites();
        std::filesystem::remove_all(base);
    }

    std::filesystem::path base;
};
