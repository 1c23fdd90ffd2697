// PNG (libspng), JPEG (TurboJPEG) and BMP (our own reader) decoding, with the image as unpremultiplied
// RGBA bytes.
#pragma once

#include <osp/Base.h>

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

// Decodes a PNG, JPEG or BMP picture. The size its header declares is checked against
// IMAGE_MAX_SIDE and IMAGE_MAX_PIXELS before any pixel memory is reserved. E_INVALID_FORMAT for
// bytes that are no such picture or a damaged one, E_OUT_OF_MEMORY for a picture past the limits;
// why then says what was wrong.
result DecodePicture(const std::string& bytes, RgbaPicture& picture, std::string& why);

// The size a PNG's header declares, when it is one within the limits; the rest is not checked.
bool ReadPngSize(const std::string& bytes, int& width, int& height);

} // namespace Media
} // namespace Osp
