// DejaVu Sans opened from its files where Debian installs them.
#include "FontFaces.h"

#include <osp/Graphics.h>

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <map>
#include <string>

namespace Osp
{
namespace Graphics
{

namespace
{

// Turns style bits into a cairo face. FaceFor looks in its map first, then tries OpenFontFile,
// then FaceInsteadOfFile, and keeps the result.
constexpr const char* FONT_FOLDER = "/usr/share/fonts/truetype/dejavu/";

const char* FileFor(int key)
{
    switch (key)
    {
    case FONT_STYLE_BOLD:
        return "DejaVuSans-Bold.ttf";
    case FONT_STYLE_ITALIC:
        return "DejaVuSans-Oblique.ttf";
    case FONT_STYLE_BOLD | FONT_STYLE_ITALIC:
        return "DejaVuSans-BoldOblique.ttf";
    default:
        return "DejaVuSans.ttf";
    }
}

// The initialiser runs once, so if FreeType fails to start, the null stays and OpenFontFile
// returns null from then on.
FT_Library Library()
{
    static FT_Library library = []
    {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

} // namespace

std::string FontFileFor(int key)
{
    return std::string(FONT_FOLDER) + FileFor(key);
}

cairo_font_face_t* OpenFontFile(int key)
{
    FT_Face ftFace = nullptr;
    if (Library() == nullptr || FT_New_Face(Library(), FontFileFor(key).c_str(), 0, &ftFace) != 0)
        return nullptr;
    // Cairo does not take ownership of ftFace, so it stays open for as long as the returned face
    // may be used.
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS)
    {
        cairo_font_face_destroy(face);
        FT_Done_Face(ftFace);
        return nullptr;
    }
    return face;
}

cairo_font_face_t* FaceFor(int style)
{
    static std::map<int, cairo_font_face_t*> faces;
    // Other bits are dropped, so styles that differ only in them share one entry.
    int key = style & (FONT_STYLE_BOLD | FONT_STYLE_ITALIC);
    auto found = faces.find(key);
    if (found != faces.end())
        return found->second;
    cairo_font_face_t* face = OpenFontFile(key);
    if (face == nullptr)
        face = FaceInsteadOfFile(key);
    // A null is not kept, so the next call tries again. The map holds the only reference made
    // here, so callers must not destroy the face.
    if (face != nullptr)
        faces[key] = face;
    return face;
}

} // namespace Graphics
} // namespace Osp
