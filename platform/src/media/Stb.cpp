#include "Stb.h"

// The decoder's code is inlined into the functions below, so its one false positive is turned off
// for the whole file.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <climits>
#include <cstring>

namespace Osp
{
namespace Media
{

namespace
{

void AppendBytes(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

bool FitsStbLength(const std::string& bytes)
{
    return !bytes.empty() && bytes.size() <= static_cast<size_t>(INT_MAX);
}

} // namespace

bool ReadPictureSize(const std::string& bytes, int& width, int& height)
{
    if (!FitsStbLength(bytes))
        return false;
    int components = 0;
    return stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                 static_cast<int>(bytes.size()), &width, &height, &components) == 1;
}

bool DecodePicture(const std::string& bytes, RgbaPicture& picture)
{
    if (!FitsStbLength(bytes))
        return false;
    int components = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                              &picture.width, &picture.height, &components, 4);
    if (pixels == nullptr)
        return false;
    size_t size = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4;
    picture.pixels.assign(pixels, pixels + size);
    stbi_image_free(pixels);
    return true;
}

bool EncodePng(const unsigned char* pixels, int width, int height, int components, std::string& bytes)
{
    return stbi_write_png_to_func(&AppendBytes, &bytes, width, height, components, pixels,
                                  width * components) != 0;
}

bool EncodeJpeg(const unsigned char* pixels, int width, int height, int quality, std::string& bytes)
{
    return stbi_write_jpg_to_func(&AppendBytes, &bytes, width, height, 3, pixels, quality) != 0;
}

bool EncodeBmp(const unsigned char* pixels, int width, int height, std::string& bytes)
{
    return stbi_write_bmp_to_func(&AppendBytes, &bytes, width, height, 3, pixels) != 0;
}

} // namespace Media
} // namespace Osp
