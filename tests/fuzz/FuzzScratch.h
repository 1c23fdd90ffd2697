// A private scratch folder for fuzz targets whose code under test reads files.
#pragma once

#include <osp/Io.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz
{

// Made once per process, in memory when /dev/shm is there; resources under res/, data under data/,
// both set as the platform's roots.
inline const std::filesystem::path& Scratch()
{
    static const std::filesystem::path dir = []
    {
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/tallix-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        std::filesystem::path made = pattern;
        std::filesystem::create_directories(made / "res" / "480x800" / "forms");
        Osp::Io::SetRoots({(made / "res").string(), (made / "data").string()});
        return made;
    }();
    return dir;
}

inline void WriteScratch(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        std::abort();
}

} // namespace fuzz
