// Font faces opened from DejaVu Sans's files by path, for a platform without fontconfig (the browser).
#include "FontFaces.h"

#include <osp/Base.h>
#include <osp/Graphics.h>

#include <map>

namespace Osp
{
namespace Graphics
{

cairo_font_face_t* FaceFor(int style)
{
    static std::map<int, cairo_font_face_t*> faces;
    int key = style & (FONT_STYLE_BOLD | FONT_STYLE_ITALIC);
    auto found = faces.find(key);
    if (found != faces.end())
        return found->second;
    cairo_font_face_t* face = OpenFontFile(key);
    if (face == nullptr)
    {
        AppLogException("cannot open the font %s", FontFileFor(key).c_str());
        return nullptr;
    }
    faces[key] = face;
    return face;
}

} // namespace Graphics
} // namespace Osp
