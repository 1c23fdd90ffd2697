// Font faces on the desktop: DejaVu Sans from its files, else through fontconfig, which offers what
// stands in for it. The files are drawn as fontconfig's match is, with the options each scaled font
// sets, without the time fontconfig takes to read its configuration.
#include "FontFaces.h"

#include <osp/Base.h>
#include <osp/Graphics.h>

#include <cairo-ft.h>
#include <cstring>
#include <fontconfig/fontconfig.h>

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps parts of its parsed configuration unreachable until exit; they are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer reads this list itself and ignores leaks whose call stack passes through the
    // named library.
    return "leak:libfontconfig.so\n";
}
#endif

namespace Osp
{
namespace Graphics
{

namespace
{

constexpr const char* FONT_FAMILY = "DejaVu Sans";

} // namespace

cairo_font_face_t* FaceInsteadOfFile(int key)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(FONT_FAMILY));
    FcPatternAddInteger(pattern, FC_SLANT, (key & FONT_STYLE_ITALIC) ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WEIGHT, (key & FONT_STYLE_BOLD) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult matchResult;
    FcPattern* match = FcFontMatch(nullptr, pattern, &matchResult);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return nullptr;
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch ||
        std::strcmp(reinterpret_cast<const char*>(family), FONT_FAMILY) != 0)
        AppLogException("%s is not installed; drawing text with %s", FONT_FAMILY,
                        family != nullptr ? reinterpret_cast<const char*>(family) : "an unnamed font");
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS)
    {
        cairo_font_face_destroy(face);
        return nullptr;
    }
    return face;
}

} // namespace Graphics
} // namespace Osp
