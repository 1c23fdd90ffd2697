#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A decoded picture: width × height pixels of four bytes (red, green, blue, alpha), row by row.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// How two pictures compare: the pixels that differ beyond antialiasing, and a picture that shows them.
struct Comparison
{
    bool sameSize = false;
    long differing = 0;
    Picture marked;
};

// A channel difference up to this much is antialiasing, not a change.
constexpr int SHOT_TOLERANCE = 24;

// Two pixels match when no channel differs by more than the tolerance. A pixel of one picture that
// matches no pixel of the other's 3×3 neighbourhood around it differs; so an edge that antialiasing
// moves by one pixel does not count, a missing or added stroke does. The marked picture is the
// reference faded to grey with the differing pixels in red.
Comparison Compare(const Picture& reference, const Picture& actual, int tolerance);

// The PNG at the path; false with a reason when it cannot be read.
bool Load(const std::string& path, Picture& into, std::string& why);
bool SavePng(const std::string& path, const Picture& picture);
