/*
 * Expands a printf-style format into UTF-8 by walking it once and handing each conversion to
 * snprintf on its own. VFormatUtf8 rebuilds a conversion's flags, width and precision in spec,
 * picks the va_arg type from the length letters, and FormatOne renders the value. UTF-16 arguments
 * go through Utf16Arg and then PadText, so width and precision act on the converted text.
 * Arguments are consumed strictly in format order, so a wrong type read for one would shift those
 * after it.
 */
#include "Format.h"

#include <osp/Base.h>

#include <cstdio>
#include <cstring>

namespace Osp::Base::Detail
{
namespace
{

// The first snprintf returns the full length needed even when the text is cut. Up to 127
// characters fit in small with the terminator; a longer result is rendered again into a string of
// n + 1 bytes, whose terminator is then dropped. A failed conversion gives an empty text.
std::string FormatOne(const std::string& spec, auto value)
{
    char small[128];
    int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0)
        return {};
    if (n < static_cast<int>(sizeof small))
        return std::string(small, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    big.resize(static_cast<size_t>(n));
    return big;
}

std::string Utf16Arg(const mchar* text)
{
    return text ? Utf16ToUtf8(std::u16string(text)) : std::string("(null)");
}

// Applies width and precision of a %s/%S spec to an already converted UTF-8 text.
std::string PadText(const std::string& spec, const std::string& text)
{
    std::string plain = spec;
    // The text is UTF-8 by now, so "%-10.3S" has to become "%-10.3s".
    plain.back() = 's';
    return FormatOne(plain, text.c_str());
}

} // namespace

std::string VFormatUtf8(const char* format, va_list args)
{
    std::string out;
    if (!format)
        return out;
    for (const char* p = format; *p; ++p)
    {
        if (*p != '%')
        {
            out += *p;
            continue;
        }
        if (p[1] == '%')
        {
            out += '%';
            ++p;
            continue;
        }
        std::string spec = "%";
        ++p;
        // strchr also matches the terminating zero, so without the *p test the loop would run past
        // the end of the format.
        while (*p && std::strchr("-+ #0", *p))
            spec += *p++;
        auto readNumber = [&]
        {
            if (*p == '*')
            {
                // The starred value is written into spec as digits. A width of -5 gives "%-5d",
                // which snprintf reads as left-aligned.
                spec += std::to_string(va_arg(args, int));
                ++p;
                return;
            }
            while (*p >= '0' && *p <= '9')
                spec += *p++;
        };
        readNumber();
        if (*p == '.')
        {
            spec += *p++;
            readNumber();
        }
        std::string length;
        while (*p && std::strchr("hlLqjzt", *p))
            length += *p++;
        // The format ended inside a conversion, which is dropped: "100%" gives "100".
        if (!*p)
            break;
        char conv = *p;
        switch (conv)
        {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            // The length letters are reduced to ll, l or none. Types narrower than int arrive
            // promoted to int in a variable argument list.
            if (length == "ll" || length == "q" || length == "j")
                out += FormatOne(spec + "ll" + conv, va_arg(args, long long));
            else if (length == "l" || length == "z" || length == "t")
                out += FormatOne(spec + "l" + conv, va_arg(args, long));
            else
                out += FormatOne(spec + conv, va_arg(args, int));
            break;
        case 'c':
            out += FormatOne(spec + conv, va_arg(args, int));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (length == "L")
                out += FormatOne(spec + "L" + conv, va_arg(args, long double));
            else
                out += FormatOne(spec + conv, va_arg(args, double));
            break;
        case 'p':
            out += FormatOne(spec + conv, va_arg(args, void*));
            break;
        case 'S':
            out += PadText(spec + conv, Utf16Arg(va_arg(args, const mchar*)));
            break;
        case 's':
            if (length == "l")
                out += PadText(spec + conv, Utf16Arg(va_arg(args, const mchar*)));
            else
            {
                const char* text = va_arg(args, const char*);
                out += PadText(spec + conv, text ? text : "(null)");
            }
            break;
        default:
            out += spec + conv;
            break;
        }
    }
    return out;
}

} // namespace Osp::Base::Detail
