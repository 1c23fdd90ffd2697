/*
 * Keeps an application's settings as typed values in memory and moves them to and from one text
 * file. Construct reads and parses the file, the Add, Set, Get and Remove calls work on the values
 * in memory alone, and nothing reaches the disk before Save writes the whole set back. A value is
 * held as text beside its kind. Put and Fetch make the shared key and kind checks, while the typed
 * overloads mainly convert between the value and its text.
 */
#include <osp/App.h>
#include <osp/Io.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace Osp
{
namespace App
{

namespace
{

// One line per value: kind letter, key and value separated by tabs; tabs, line breaks and
// backslashes inside keys and texts are escaped.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Reverses Escape; fails on a backslash that ends the text or stands before anything but a
// backslash, t, n or r. After a failure `out` holds the part read so far.
bool Unescape(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i])
        {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return false;
        }
    }
    return true;
}

bool ParseInt(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno only on an error, so a value left by an earlier call would look like a
    // failure here.
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be a number: "12x" stops at the x and is refused. 2147483648 fits a long
    // long but not an int and is refused too; `value` is then untouched.
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool ParseDouble(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // strtod accepts "inf" and "nan" without an error, so finiteness is checked apart. Unlike
    // ParseInt, `value` is written even when this returns false.
    return errno == 0 && *end == '\0' && std::isfinite(value);
}

std::string DoubleText(double value)
{
    char buffer[40];
    // Seventeen significant digits are enough to tell any two doubles apart, so the text reads
    // back as the same value. The longest result has 24 characters, which the buffer holds.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

const char kHeader[] = "tallix-registry 1";

} // namespace

result AppRegistry::Construct(const std::string& realPath)
{
    // The path is kept whatever the read gives, so a later Save can create a file that was
    // missing.
    path_ = realPath;
    values_.clear();
    std::string content;
    // A missing, refused or unreadable registry starts empty; the refusal is logged by the reader.
    if (IsFailed(Io::ReadRegularFile(realPath, Io::REGISTRY_BYTES_MAX, content)))
        return E_SUCCESS;
    if (!Parse(content))
    {
        // Parse stores values as it goes, so the lines before the bad one are dropped here: a file
        // counts as a whole or not at all.
        values_.clear();
        AppLogException("registry file %s is corrupt; starting with an empty registry", realPath.c_str());
    }
    return E_SUCCESS;
}

bool AppRegistry::Parse(const std::string& content)
{
    std::istringstream lines(content);
    std::string line;
    if (!std::getline(lines, line) || line != kHeader)
        return false;
    while (std::getline(lines, line))
    {
        // The kind is one letter, so the first tab must be at index 1, and exactly one more must
        // follow; tabs inside a key or text are escaped and never counted. For "i", "volume" and
        // "7" the tabs are at 1 and 8, the key is the 6 characters from index 2 and the text
        // starts at 9.
        size_t tab1 = line.find('\t');
        size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab1 != 1 || tab2 == std::string::npos || line.find('\t', tab2 + 1) != std::string::npos)
            return false;
        std::string key, text;
        if (!Unescape(line.substr(2, tab2 - 2), key) || !Unescape(line.substr(tab2 + 1), text) || key.empty())
            return false;
        // The numbers are parsed only to check them; what is stored is the text.
        int i = 0;
        double d = 0;
        Kind kind;
        switch (line[0])
        {
        case 'i':
            kind = Kind::Integer;
            if (!ParseInt(text, i))
                return false;
            break;
        case 'd':
            kind = Kind::Double;
            if (!ParseDouble(text, d))
                return false;
            break;
        case 's':
            kind = Kind::Text;
            break;
        default:
            return false;
        }
        // emplace does not replace a value, so a key that appears twice makes the file corrupt.
        if (!values_.emplace(key, Value{kind, text}).second)
            return false;
    }
    return true;
}

// Serves both Add and Set: with mustExist the key must be there with the same kind, without it the
// key must be new. A value's kind therefore changes only by Remove and then Add.
result AppRegistry::Put(const Base::String& key, Kind kind, const std::string& text, bool mustExist)
{
    if (key.IsEmpty())
        return E_INVALID_ARG;
    auto found = values_.find(key.ToUtf8());
    if (mustExist)
    {
        if (found == values_.end())
            return E_KEY_NOT_FOUND;
        if (found->second.kind != kind)
            return E_INVALID_ARG;
        found->second.text = text;
        return E_SUCCESS;
    }
    if (found != values_.end())
        return E_KEY_ALREADY_EXIST;
    values_.emplace(key.ToUtf8(), Value{kind, text});
    return E_SUCCESS;
}

// On a missing key or another kind `text` is left alone, which is why a failed Get leaves the
// caller's value as it was.
result AppRegistry::Fetch(const Base::String& key, Kind kind, std::string& text) const
{
    auto found = values_.find(key.ToUtf8());
    if (found == values_.end())
        return E_KEY_NOT_FOUND;
    if (found->second.kind != kind)
        return E_INVALID_ARG;
    text = found->second.text;
    return E_SUCCESS;
}

result AppRegistry::Add(const Base::String& key, int value)
{
    return Put(key, Kind::Integer, std::to_string(value), false);
}

result AppRegistry::Add(const Base::String& key, double value)
{
    // An infinity or NaN would be written as text that ParseDouble refuses, and that one line
    // would make the next Construct drop every setting.
    if (!std::isfinite(value))
        return E_INVALID_ARG;
    return Put(key, Kind::Double, DoubleText(value), false);
}

result AppRegistry::Add(const Base::String& key, const Base::String& value)
{
    return Put(key, Kind::Text, value.ToUtf8(), false);
}

result AppRegistry::Set(const Base::String& key, int value)
{
    return Put(key, Kind::Integer, std::to_string(value), true);
}

result AppRegistry::Set(const Base::String& key, double value)
{
    if (!std::isfinite(value))
        return E_INVALID_ARG;
    return Put(key, Kind::Double, DoubleText(value), true);
}

result AppRegistry::Set(const Base::String& key, const Base::String& value)
{
    return Put(key, Kind::Text, value.ToUtf8(), true);
}

result AppRegistry::Get(const Base::String& key, int& value) const
{
    std::string text;
    result r = Fetch(key, Kind::Integer, text);
    // The parse result needs no check: a stored integer came from std::to_string or has already
    // passed ParseInt in Parse.
    if (r == E_SUCCESS)
        ParseInt(text, value);
    return r;
}

result AppRegistry::Get(const Base::String& key, double& value) const
{
    std::string text;
    result r = Fetch(key, Kind::Double, text);
    if (r == E_SUCCESS)
        ParseDouble(text, value);
    return r;
}

result AppRegistry::Get(const Base::String& key, Base::String& value) const
{
    std::string text;
    result r = Fetch(key, Kind::Text, text);
    if (r == E_SUCCESS)
        value = Base::String(text.c_str());
    return r;
}

result AppRegistry::Remove(const Base::String& key)
{
    return values_.erase(key.ToUtf8()) == 1 ? E_SUCCESS : E_KEY_NOT_FOUND;
}

result AppRegistry::Save()
{
    // Without a path the registry still works in memory, but there is nowhere to save it.
    if (path_.empty())
        return E_INVALID_STATE;
    std::string content = std::string(kHeader) + "\n";
    for (const auto& [key, value] : values_)
    {
        // These letters must stay the ones Parse switches on, or saved files become unreadable.
        char kind = value.kind == Kind::Integer ? 'i' : value.kind == Kind::Double ? 'd' : 's';
        content += std::string(1, kind) + "\t" + Escape(key) + "\t" + Escape(value.text) + "\n";
    }
    std::string onDisk;
    // A file that already holds these settings is left as it is.
    if (!IsFailed(Io::ReadRegularFile(path_, Io::REGISTRY_BYTES_MAX, onDisk)) && onDisk == content)
        return E_SUCCESS;
    result r = Io::WriteFileAtomically(path_, content);
    if (IsFailed(r))
        AppLogException("registry not saved to %s: %s", path_.c_str(), GetErrorMessage(r));
    // Called after a successful write too, which lets a later failure be shown again; while writes
    // keep failing the notice appears once.
    ReportSaveResult(Base::String("the settings were not saved"), r);
    return r;
}

} // namespace App
} // namespace Osp
