// resgen: draws the application's pictures and makes its click sound into a resource folder.

#include "ClickSound.h"
#include "GraphPaper.h"
#include "Icon.h"
#include "Keys.h"
#include "Output.h"
#include "Screens.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2 || std::string(argv[1]).empty())
    {
        std::fprintf(stderr, "usage: resgen OUTPUT_DIR\n");
        return 2;
    }
    resgen::Output out(argv[1]);
    resgen::GenerateKeypad(out);
    resgen::GenerateOperatorStrip(out);
    resgen::GenerateScreens(out);
    resgen::GenerateIcon(out);
    resgen::GenerateGraphPaper(out);
    resgen::GenerateClickSound(out);
    // Font caches live until exit; release them so leak checkers see a clean run.
    cairo_debug_reset_static_data();
    FcFini();
    if (!out.Ok())
    {
        std::fprintf(stderr, "resgen: %s\n", out.Error().c_str());
        return 1;
    }
    return 0;
}
