// shotdiff REFERENCE ACTUAL DIFF [--tolerance N] [--max-pixels N]
//
// Compares a screenshot with its reference pixel by pixel. Exit 0 when they match; 1 when they
// differ, after writing DIFF (the reference in grey, the differing pixels in red); 2 when a picture
// cannot be read or the arguments are wrong.
#include "ShotComparison.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

bool ParseCount(const char* text, long max, long& value)
{
    const char* end = text + std::strlen(text);
    auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end && value >= 0 && value <= max;
}

int Usage()
{
    std::fprintf(stderr, "usage: shotdiff REFERENCE ACTUAL DIFF [--tolerance 0-255] [--max-pixels N]\n");
    return 2;
}

// Reads the options after the three paths; false on an unknown option or a value out of range.
bool ParseOptions(int argc, char** argv, long& tolerance, long& maxPixels)
{
    for (int i = 4; i < argc; i += 2)
    {
        if (i + 1 >= argc)
            return false;
        if (std::strcmp(argv[i], "--tolerance") == 0)
        {
            if (!ParseCount(argv[i + 1], 255, tolerance))
                return false;
        }
        else if (std::strcmp(argv[i], "--max-pixels") == 0)
        {
            if (!ParseCount(argv[i + 1], 1L << 40, maxPixels))
                return false;
        }
        else
            return false;
    }
    return true;
}

bool LoadOrSay(const char* path, Picture& into)
{
    std::string why;
    if (Load(path, into, why))
        return true;
    std::fprintf(stderr, "shotdiff: %s cannot be read: %s\n", path, why.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    long tolerance = SHOT_TOLERANCE;
    long maxPixels = 0;
    if (argc < 4 || !ParseOptions(argc, argv, tolerance, maxPixels))
        return Usage();
    Picture reference;
    Picture actual;
    if (!LoadOrSay(argv[1], reference) || !LoadOrSay(argv[2], actual))
        return 2;
    Comparison comparison = Compare(reference, actual, static_cast<int>(tolerance));
    if (!comparison.sameSize)
    {
        std::fprintf(stderr, "shotdiff: %s is %dx%d, the reference %dx%d\n", argv[2], actual.width,
                     actual.height, reference.width, reference.height);
        return 1;
    }
    if (comparison.differing <= maxPixels)
        return 0;
    std::fprintf(stderr, "shotdiff: %ld of %ld pixels of %s differ from the reference (marked in %s)\n",
                 comparison.differing, static_cast<long>(reference.width) * reference.height, argv[2],
                 argv[3]);
    if (!SavePng(argv[3], comparison.marked))
        std::fprintf(stderr, "shotdiff: %s cannot be written\n", argv[3]);
    return 1;
}
