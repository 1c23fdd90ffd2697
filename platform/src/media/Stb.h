// PNG, JPEG and BMP decoding through stb, with the image as unpremultiplied RGBA bytes.
#pragma once

#include <string>
#include <vector>

namespace Osp
{
namespace Media
{

// A decoded picture: width * height * 4 bytes, row after row.
struct RgbaPicture
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// Reads the size from a picture's header; false when the bytes are no PNG, JPEG or BMP.
bool ReadPictureSize(const std::string& bytes, int& width, int& height);
// Decodes a PNG, JPEG or BMP picture; false when the bytes are no such picture.
bool DecodePicture(const std::string& bytes, RgbaPicture& picture);

} // namespace Media
} // namespace Osp
