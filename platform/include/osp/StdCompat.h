// std::bit_cast and the floating-point std::to_chars for a standard library that lacks them (libc++
// before 14, the browser build's), written to give exactly the text the native library gives.
#pragma once

#include <bit>
#include <charconv>

namespace Osp
{
namespace Base
{
namespace Compat
{

// The shortest text that reads back as value, in fixed or scientific notation, whichever is
// shorter (fixed on a tie), as std::to_chars(first, last, value).
std::to_chars_result ToCharsShortest(char* first, char* last, double value);
// value to a precision, as std::to_chars(first, last, value, format, precision): printf's %.*f for
// fixed, %.*e for scientific, %.*g for general; invalid_argument for hex.
std::to_chars_result ToCharsPrecise(char* first, char* last, double value, std::chars_format format,
                                    int precision);

} // namespace Compat
} // namespace Base
} // namespace Osp

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std
{

template <class To, class From> constexpr To bit_cast(const From& from) noexcept
{
    static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of one size");
    return __builtin_bit_cast(To, from);
}

inline to_chars_result to_chars(char* first, char* last, double value)
{
    return Osp::Base::Compat::ToCharsShortest(first, last, value);
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision)
{
    return Osp::Base::Compat::ToCharsPrecise(first, last, value, format, precision);
}

} // namespace std
#endif
