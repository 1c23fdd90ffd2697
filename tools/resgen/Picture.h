#pragma once

#include <cairo.h>

#include <filesystem>
#include <string>

namespace resgen
{

// An RGBA colour with components from 0 to 1.
struct Rgba
{
    double r, g, b, a = 1.0;
};

// Builds a colour from 0xRRGGBB and an opacity.
Rgba Hex(unsigned rgb, double alpha = 1.0);

// Mixes two colours: t 0 gives a, t 1 gives b.
Rgba Mix(const Rgba& a, const Rgba& b, double t);

// An off-screen ARGB picture with its drawing context, saved as PNG or JPEG.
class Picture
{
public:
    Picture(int width, int height);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    cairo_t* Cr() const { return cr_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Writes the picture; an error text on failure, empty on success.
    std::string SavePng(const std::filesystem::path& file) const;
    std::string SaveJpeg(const std::filesystem::path& file, int quality) const;

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

} // namespace resgen
