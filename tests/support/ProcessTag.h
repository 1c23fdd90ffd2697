// Names for a test's temporary files that no other test process running at the same time uses.
#pragma once

#include <cstdio>
#include <random>
#include <string>

namespace test_folders
{

// A random name part, drawn once per process: process ids do not tell processes apart (every
// program under node has the same one).
inline const std::string& ProcessTag()
{
    static const std::string tag = []
    {
        std::random_device random;
        char text[20];
        std::snprintf(text, sizeof text, "%08x%08x", random(), random());
        return std::string(text);
    }();
    return tag;
}

} // namespace test_folders
