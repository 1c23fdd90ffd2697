// Rows of decoded pixels as cairo's premultiplied ARGB32 words (native byte order).
#pragma once

#include <cstdint>

namespace Osp
{
namespace Graphics
{

// Unpremultiplied RGBA pixels, each colour rounded as (value * alpha + 127) / 255 (an opaque or
// clear pixel needs no multiplying).
void PremultiplyRgbaRow(const unsigned char* rgba, uint32_t* argb, int width);

// Opaque RGB pixels.
void OpaqueRgbRow(const unsigned char* rgb, uint32_t* argb, int width);

// The RGB bytes of opaque pixels (their alpha is not read).
void RgbOfOpaqueRow(const uint32_t* argb, unsigned char* rgb, int width);

} // namespace Graphics
} // namespace Osp
