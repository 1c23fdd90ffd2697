// The typeface of each font style (private to the graphics code): looked up through fontconfig on
// the desktop, opened from the font files by path in the browser.
#pragma once

#include <cairo.h>

namespace Osp
{
namespace Graphics
{

// The face for a style (bold and italic bits of FONT_STYLE_*), made once and kept; null when the
// font cannot be found.
cairo_font_face_t* FaceFor(int style);

} // namespace Graphics
} // namespace Osp
