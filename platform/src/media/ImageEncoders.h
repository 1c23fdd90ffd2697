// PNG (zlib), JPEG (TurboJPEG) and BMP encoding of ARGB32 pixels (private to the platform).
#pragma once

#include <cstdint>
#include <string>

namespace Osp
{
namespace Media
{

// Premultiplied ARGB32 pixels in native byte order, as cairo keeps them: rows of `stride` bytes.
struct Argb32Pixels
{
    const unsigned char* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// What an encoder did: nothing to report, or why it failed.
struct EncodeOutcome
{
    std::string failure;

    bool Succeeded() const { return failure.empty(); }
};

// Each leaves the bytes untouched when it fails. PNG keeps the alpha channel when any pixel is not
// opaque; JPEG and BMP show translucent pixels over black.
EncodeOutcome EncodePng(const Argb32Pixels& pixels, std::string& bytes);
EncodeOutcome EncodeJpeg(const Argb32Pixels& pixels, int quality, std::string& bytes);
EncodeOutcome EncodeBmp(const Argb32Pixels& pixels, std::string& bytes);

} // namespace Media
} // namespace Osp
