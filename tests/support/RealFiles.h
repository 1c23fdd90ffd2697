// Files read and written as they are on disk, beside the platform under test.
#pragma once

#include <osp/Io.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The whole file's bytes once the platform's writes are in place; "" when it cannot be read.
inline std::string ReadReal(const std::filesystem::path& path)
{
    Osp::Io::WaitForWrites();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file with the bytes, after the platform's writes, making its folders first.
inline void WriteReal(const std::filesystem::path& path, const std::string& bytes)
{
    Osp::Io::WaitForWrites();
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}
