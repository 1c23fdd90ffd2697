// Puts things that are not ordinary files where a reader expects one.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace SpecialFiles
{

enum class Kind
{
    Fifo,
    ZeroDevice,
    RandomDevice,
    Folder,
    Oversized
};

struct Named
{
    Kind kind;
    const char* name;
};

// The kinds every reader must refuse without blocking or reading forever. Under node there is no
// FIFO to try: its file system makes an empty regular file for mkfifo.
inline const std::vector<Named>& All()
{
    static const std::vector<Named> kinds = {
#ifndef __EMSCRIPTEN__
        {Kind::Fifo, "a FIFO"},
#endif
        {Kind::ZeroDevice, "a link to /dev/zero"},
        {Kind::RandomDevice, "a link to /dev/urandom"},
        {Kind::Folder, "a folder"},
        {Kind::Oversized, "an oversized file"}};
    return kinds;
}

// Replaces whatever is at path by the special file; an oversized file has oversizedBytes bytes.
inline void Make(const std::filesystem::path& path, Kind kind, long long oversizedBytes)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    std::filesystem::create_directories(path.parent_path());
    switch (kind)
    {
    case Kind::Fifo:
        mkfifo(path.c_str(), 0644);
        break;
    case Kind::ZeroDevice:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    case Kind::RandomDevice:
        std::filesystem::create_symlink("/dev/urandom", path);
        break;
    case Kind::Folder:
        std::filesystem::create_directory(path);
        break;
    case Kind::Oversized:
        std::ofstream(path, std::ios::binary).close();
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(oversizedBytes));
        break;
    }
}

} // namespace SpecialFiles
