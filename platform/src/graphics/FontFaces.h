// The typeface of each font style (private to the graphics code): opened from the font files by
// path, on the desktop through fontconfig where they are not.
#pragma once

#include <cairo.h>

#include <string>

namespace Osp
{
namespace Graphics
{

// The face for a style (bold and italic bits of FONT_STYLE_*), made once and kept; null when the
// font cannot be found.
cairo_font_face_t* FaceFor(int style);

// The file of DejaVu Sans in a style (bold and italic bits), and a face opened from it, or null when
// it cannot be opened.
std::string FontFileFor(int key);
cairo_font_face_t* OpenFontFile(int key);
// What stands in for a style whose file cannot be opened, or null.
cairo_font_face_t* FaceInsteadOfFile(int key);

} // namespace Graphics
} // namespace Osp
