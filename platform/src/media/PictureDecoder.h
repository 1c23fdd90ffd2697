// PNG (libspng), JPEG (TurboJPEG) and BMP (our own reader) decoding, with the image as unpremultiplied
// RGBA bytes.
#pragma once

#include <osp/Base.h>

#include <string>
#include <vector>

// cairo's own declaration, so that readers of RGBA need not see cairo.
typedef struct _cairo_surface cairo_surface_t;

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

// Decodes an 8-bit RGB or RGBA PNG, neither interlaced nor with a transparent colour, whose rows are
// filtered by None or Up (as this program writes them) into a new premultiplied ARGB32 surface (the
// same pixels as DecodePicture's, premultiplied). E_UNSUPPORTED_FORMAT, with no surface made, for
// any other picture (DecodePicture reads those); a damaged PNG (a chunk's CRC, the compressed
// stream's checksum, a size that does not match) is refused with why, which starts "PNG: ".
result DecodePngToSurface(const std::string& bytes, cairo_surface_t*& surface, std::string& why);

// The size a PNG's header declares, when it is one within the limits; the rest is not checked.
bool ReadPngSize(const std::string& bytes, int& width, int& height);

} // namespace Media
} // namespace Osp
