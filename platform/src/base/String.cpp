/*
 * Implements a mutable text held as UTF-16 code units, with conversion from and to UTF-8 at its
 * edges. Indexes and lengths count code units, so a character above U+FFFF takes two. Narrow
 * strings are decoded by Utf8ToUtf16 on the way in, and ToUtf8 encodes on the way out; malformed
 * input turns into U+FFFD instead of failing. Methods that take a position check it first and
 * return a result code, leaving the text as it was when they refuse. Case handling rests on
 * UpperOf and LowerOf, which map one unit to one unit.
 */
#include "Format.h"

#include <osp/Base.h>

#include <cstdarg>
#include <ostream>

namespace Osp::Base
{
namespace
{

constexpr char16_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        // U+20AC becomes E2 82 AC: the top 4 bits go in the lead byte, then 6 bits in each of the
        // two that follow.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000)
        out += static_cast<char16_t>(cp);
    else
    {
        // The 20 bits left after the subtraction are split in halves: U+1F600 leaves 0xF600,
        // giving D83D and DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

mchar UpperOf(mchar c)
{
    // Covers ASCII and Latin-1, where the two cases lie 0x20 apart. 0xF7 is the division sign, and
    // 0xFF is left out because its capital, U+0178, lies outside Latin-1.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<mchar>(c - 0x20);
    return c;
}

mchar LowerOf(mchar c)
{
    // 0xD7 is the multiplication sign; 0xDF, the sharp s, has no partner 0x20 away.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<mchar>(c + 0x20);
    return c;
}

bool IsBlank(mchar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

} // namespace

// A bad sequence yields one U+FFFD and skips a single byte, so decoding resumes at the very next
// one. A text ending in the cut sequence E2 82 therefore gives two replacements.
std::u16string Utf8ToUtf16(const std::string& utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t n = utf8.size();
    for (size_t i = 0; i < n;)
    {
        unsigned char c = s[i];
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a character.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= n))
        {
            out += kReplacement;
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three continuation bytes.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k)
        {
            unsigned char cc = s[i + static_cast<size_t>(k)];
            if ((cc & 0xC0) != 0x80)
            {
                valid = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The smallest value that needs each length. C0 80 decodes to 0, below 0x80, and is
        // refused as overlong; surrogate values are refused as well.
        static const char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (!valid || cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        {
            out += kReplacement;
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i)
    {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF)
        {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra increment skips the
            // low half, and a surrogate without its partner becomes U+FFFD.
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = kReplacement;
        AppendUtf8(out, c);
    }
    return out;
}

String::String() = default;
// Null gives an empty text in both pointer constructors.
String::String(const char* utf8) : text_(utf8 ? Utf8ToUtf16(utf8) : std::u16string()) {}
String::String(const mchar* text) : text_(text ? std::u16string(text) : std::u16string()) {}
String::String(const std::u16string& text) : text_(text) {}
String::String(mchar ch) : text_(1, ch) {}
String::~String() = default;

String& String::operator=(const char* utf8)
{
    text_ = utf8 ? Utf8ToUtf16(utf8) : std::u16string();
    return *this;
}

String& String::operator=(const mchar* text)
{
    text_ = text ? std::u16string(text) : std::u16string();
    return *this;
}

String& String::operator+=(const String& other)
{
    text_ += other.text_;
    return *this;
}

String& String::operator+=(const char* utf8)
{
    Append(utf8);
    return *this;
}

String& String::operator+=(mchar ch)
{
    text_ += ch;
    return *this;
}

// An index out of range reads as 0, which a stored zero unit also gives; GetCharAt tells the two
// apart.
mchar String::operator[](int index) const
{
    return index >= 0 && index < GetLength() ? text_[static_cast<size_t>(index)] : mchar(0);
}

bool String::Equals(const Object& obj) const
{
    const auto* other = dynamic_cast<const String*>(&obj);
    return other && other->text_ == text_;
}

bool String::Equals(const String& other, bool caseSensitive) const
{
    if (caseSensitive)
        return text_ == other.text_;
    // UpperOf keeps the length, so texts of different sizes cannot match.
    if (text_.size() != other.text_.size())
        return false;
    for (size_t i = 0; i < text_.size(); ++i)
        if (UpperOf(text_[i]) != UpperOf(other.text_[i]))
            return false;
    return true;
}

int String::GetHashCode() const
{
    // Unsigned arithmetic wraps on overflow where int would be undefined. "ab" gives 97 * 31 + 98
    // = 3105. Case counts, in line with Equals(const Object&).
    unsigned int h = 0;
    for (mchar c : text_)
        h = h * 31u + c;
    return static_cast<int>(h);
}

int String::CompareTo(const String& other) const
{
    // Orders by code unit value, without regard to language; only the sign of the result has a
    // meaning.
    return text_.compare(other.text_);
}

std::string String::ToUtf8() const
{
    return Utf16ToUtf8(text_);
}

result String::Append(const String& str)
{
    text_ += str.text_;
    return E_SUCCESS;
}

result String::Append(const char* utf8)
{
    // Null appends nothing and still succeeds.
    if (utf8)
        text_ += Utf8ToUtf16(utf8);
    return E_SUCCESS;
}

result String::Append(const mchar* text)
{
    if (text)
        text_ += text;
    return E_SUCCESS;
}

result String::Append(mchar ch)
{
    text_ += ch;
    return E_SUCCESS;
}

result String::Append(char ch)
{
    // Going through unsigned char stops sign extension: byte 0xE9 becomes U+00E9, not U+FFE9. The
    // byte is taken as a code unit, not decoded as UTF-8.
    text_ += static_cast<mchar>(static_cast<unsigned char>(ch));
    return E_SUCCESS;
}

result String::Append(int value)
{
    return Append(static_cast<long long>(value));
}

result String::Append(long long value)
{
    text_ += Utf8ToUtf16(std::to_string(value));
    return E_SUCCESS;
}

result String::Append(double value)
{
    text_ += Double::ToString(value).text_;
    return E_SUCCESS;
}

result String::Insert(const String& str, int index)
{
    // An index equal to the length is valid and appends.
    if (index < 0 || index > GetLength())
        return E_OUT_OF_RANGE;
    text_.insert(static_cast<size_t>(index), str.text_);
    return E_SUCCESS;
}

result String::Insert(mchar ch, int index)
{
    return Insert(String(ch), index);
}

result String::Remove(int startIndex, int count)
{
    // Comparing count with the remaining length avoids startIndex + count, which could overflow
    // int.
    if (startIndex < 0 || count < 0 || startIndex > GetLength() || count > GetLength() - startIndex)
        return E_OUT_OF_RANGE;
    text_.erase(static_cast<size_t>(startIndex), static_cast<size_t>(count));
    return E_SUCCESS;
}

result String::Replace(const String& original, const String& replacement)
{
    // An empty original would be found at pos without moving it on, and the loop would not end.
    if (original.IsEmpty())
        return E_INVALID_ARG;
    std::u16string out;
    size_t pos = 0;
    // The search runs over the old text only, so inserted text is not searched again: replacing
    // "aa" by "a" in "aaa" gives "aa". As text_ changes only at the end, either argument may be
    // this very string.
    for (size_t hit; (hit = text_.find(original.text_, pos)) != std::u16string::npos;)
    {
        out.append(text_, pos, hit - pos);
        out += replacement.text_;
        pos = hit + original.text_.size();
    }
    out.append(text_, pos, std::u16string::npos);
    text_ = std::move(out);
    return E_SUCCESS;
}

result String::Replace(mchar original, mchar replacement)
{
    for (mchar& c : text_)
        if (c == original)
            c = replacement;
    return E_SUCCESS;
}

result String::SetLength(int length)
{
    if (length < 0)
        return E_INVALID_ARG;
    // A longer length is filled with zero units, which count as part of the text.
    text_.resize(static_cast<size_t>(length), mchar(0));
    return E_SUCCESS;
}

result String::GetCharAt(int index, mchar& ch) const
{
    if (index < 0 || index >= GetLength())
        return E_OUT_OF_RANGE;
    ch = text_[static_cast<size_t>(index)];
    return E_SUCCESS;
}

result String::SetCharAt(mchar ch, int index)
{
    if (index < 0 || index >= GetLength())
        return E_OUT_OF_RANGE;
    text_[static_cast<size_t>(index)] = ch;
    return E_SUCCESS;
}

result String::SubString(int startIndex, String& out) const
{
    // Starting exactly at the end is allowed and gives an empty text.
    if (startIndex < 0 || startIndex > GetLength())
        return E_OUT_OF_RANGE;
    out.text_ = text_.substr(static_cast<size_t>(startIndex));
    return E_SUCCESS;
}

result String::SubString(int startIndex, int length, String& out) const
{
    if (startIndex < 0 || length < 0 || startIndex > GetLength() || length > GetLength() - startIndex)
        return E_OUT_OF_RANGE;
    out.text_ = text_.substr(static_cast<size_t>(startIndex), static_cast<size_t>(length));
    return E_SUCCESS;
}

result String::IndexOf(mchar ch, int startIndex, int& indexOf) const
{
    return IndexOf(String(ch), startIndex, indexOf);
}

result String::IndexOf(const String& str, int startIndex, int& indexOf) const
{
    // Both failures leave -1 here. An empty str is found at startIndex itself.
    indexOf = -1;
    if (startIndex < 0 || startIndex > GetLength())
        return E_OUT_OF_RANGE;
    size_t hit = text_.find(str.text_, static_cast<size_t>(startIndex));
    if (hit == std::u16string::npos)
        return E_OBJ_NOT_FOUND;
    indexOf = static_cast<int>(hit);
    return E_SUCCESS;
}

result String::LastIndexOf(mchar ch, int startIndex, int& indexOf) const
{
    return LastIndexOf(String(ch), startIndex, indexOf);
}

result String::LastIndexOf(const String& str, int startIndex, int& indexOf) const
{
    indexOf = -1;
    if (startIndex < 0 || startIndex >= GetLength())
        return E_OUT_OF_RANGE;
    // startIndex is the last position where a match may begin, not where it must end: "bc" in
    // "abcabc" is found at 4 from 4, but at 1 from 3. In an empty text no startIndex is valid.
    size_t hit = text_.rfind(str.text_, static_cast<size_t>(startIndex));
    if (hit == std::u16string::npos)
        return E_OBJ_NOT_FOUND;
    indexOf = static_cast<int>(hit);
    return E_SUCCESS;
}

bool String::Contains(const String& str) const
{
    return text_.find(str.text_) != std::u16string::npos;
}

bool String::StartsWith(const String& str, int startIndex) const
{
    if (startIndex < 0 || startIndex > GetLength())
        return false;
    // compare stops at the end of the text, so a remainder shorter than str is simply unequal.
    return text_.compare(static_cast<size_t>(startIndex), str.text_.size(), str.text_) == 0;
}

bool String::EndsWith(const String& str) const
{
    // The size test must come first, or the subtraction would wrap around and compare would throw.
    return text_.size() >= str.text_.size() &&
           text_.compare(text_.size() - str.text_.size(), str.text_.size(), str.text_) == 0;
}

void String::ToUpper()
{
    for (mchar& c : text_)
        c = UpperOf(c);
}

void String::ToLower()
{
    for (mchar& c : text_)
        c = LowerOf(c);
}

result String::ToUpper(String& out) const
{
    out = *this;
    out.ToUpper();
    return E_SUCCESS;
}

result String::ToLower(String& out) const
{
    out = *this;
    out.ToLower();
    return E_SUCCESS;
}

void String::Trim()
{
    size_t begin = 0;
    size_t end = text_.size();
    while (begin < end && IsBlank(text_[begin]))
        ++begin;
    // Bounded by begin, so a text of blanks alone ends up empty.
    while (end > begin && IsBlank(text_[end - 1]))
        --end;
    text_ = text_.substr(begin, end - begin);
}

// The arguments are read before text_ changes, so one may point into this string's own text. A
// result longer than maxLength code units is cut and still reported as a success.
result String::Format(int maxLength, const char* format, ...)
{
    if (maxLength < 0 || !format)
        return E_INVALID_ARG;
    va_list args;
    va_start(args, format);
    std::u16string formatted = Utf8ToUtf16(Detail::VFormatUtf8(format, args));
    va_end(args);
    if (static_cast<int>(formatted.size()) > maxLength)
        formatted.resize(static_cast<size_t>(maxLength));
    text_ = std::move(formatted);
    return E_SUCCESS;
}

String operator+(const String& lhs, const String& rhs)
{
    String out(lhs);
    out += rhs;
    return out;
}

String operator+(const String& lhs, const char* rhs)
{
    // The constructor decodes rhs as UTF-8 and turns null into an empty text, so adding null
    // changes nothing.
    return lhs + String(rhs);
}

String operator+(const char* lhs, const String& rhs)
{
    return String(lhs) + rhs;
}

bool operator==(const String& lhs, const char* rhs)
{
    return lhs == String(rhs);
}

bool operator!=(const String& lhs, const char* rhs)
{
    return !(lhs == rhs);
}

std::ostream& operator<<(std::ostream& os, const String& s)
{
    return os << s.ToUtf8();
}

// GoogleTest finds this function by its name and signature and uses it to show the value in
// failure messages.
void PrintTo(const String& s, std::ostream* os)
{
    *os << '"' << s.ToUtf8() << '"';
}

} // namespace Osp::Base
