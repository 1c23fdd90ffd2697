#include "Picture.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

namespace resgen
{

Rgba Hex(unsigned rgb, double alpha)
{
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

Rgba Mix(const Rgba& a, const Rgba& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace
{

// Fixed text rendering options, so the pictures do not depend on the user's font configuration.
void SetTextOptions(cairo_t* cr)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

} // namespace

Picture::Picture(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr_(cairo_create(surface_))
{
    SetTextOptions(cr_);
}

Picture::~Picture()
{
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

std::string Picture::SavePng(const std::filesystem::path& file) const
{
    cairo_surface_flush(surface_);
    cairo_status_t status = cairo_surface_write_to_png(surface_, file.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
    {
        return file.string() + ": " + cairo_status_to_string(status);
    }
    return "";
}

std::string Picture::SaveJpeg(const std::filesystem::path& file, int quality) const
{
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width_) * height_ * 3);
    for (int y = 0; y < height_; ++y)
    {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width_; ++x)
        {
            // Premultiplied ARGB over black: the colour bytes are already the composited values.
            const std::uint32_t pixel = row[x];
            unsigned char* out = &rgb[(static_cast<std::size_t>(y) * width_ + x) * 3];
            out[0] = static_cast<unsigned char>((pixel >> 16) & 0xFF);
            out[1] = static_cast<unsigned char>((pixel >> 8) & 0xFF);
            out[2] = static_cast<unsigned char>(pixel & 0xFF);
        }
    }
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    bool encoded = encoder != nullptr && tjCompress2(encoder, rgb.data(), width_, 0, height_, TJPF_RGB, &jpeg,
                                                     &size, TJSAMP_420, std::clamp(quality, 1, 100), 0) == 0;
    std::string why = encoded ? "" : file.string() + ": cannot encode JPEG";
    if (encoded)
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(jpeg), static_cast<std::streamsize>(size));
        if (!out.flush())
            why = file.string() + ": cannot write JPEG";
    }
    tjFree(jpeg);
    if (encoder != nullptr)
        tjDestroy(encoder);
    return why;
}

} // namespace resgen
