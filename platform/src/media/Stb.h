// PNG, JPEG and BMP coding through stb, with the image as unpremultiplied RGBA bytes.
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

// Encoded bytes of the picture; `components` 3 drops the alpha channel.
bool EncodePng(const unsigned char* pixels, int width, int height, int components, std::string& bytes);
bool EncodeJpeg(const unsigned char* pixels, int width, int height, int quality, std::string& bytes);
bool EncodeBmp(const unsigned char* pixels, int width, int height, std::string& bytes);

} // namespace Media
} // namespace Osp
