// Without fontconfig (the browser) nothing stands in for a font file that cannot be opened.
#include "FontFaces.h"

#include <osp/Base.h>
#include <osp/Graphics.h>

namespace Osp
{
namespace Graphics
{

cairo_font_face_t* FaceInsteadOfFile(int key)
{
    AppLogException("cannot open the font %s", FontFileFor(key).c_str());
    return nullptr;
}

} // namespace Graphics
} // namespace Osp
