// printf-style formatting into UTF-8, where %S takes a UTF-16 (const mchar*) text.
#pragma once

#include <cstdarg>
#include <string>

namespace Osp::Base::Detail
{
std::string VFormatUtf8(const char* format, va_list args);
}
