// Base services of the platform layer: result codes, objects, 16-bit strings, boxed numbers,
// byte buffers, collections, math constants and the log.
#pragma once

#include <osp/StdCompat.h>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

// ---- result codes ---------------------------------------------------------------------------

typedef int result;
typedef char16_t mchar;
typedef unsigned char byte;

enum : result
{
    E_SUCCESS = 0,
    E_FAILURE,
    E_INVALID_ARG,
    E_OUT_OF_RANGE,
    E_OUT_OF_MEMORY,
    E_INVALID_STATE,
    E_NUM_FORMAT,
    E_OVERFLOW,
    E_UNDERFLOW,
    E_OBJ_NOT_FOUND,
    E_OBJ_ALREADY_EXIST,
    E_KEY_NOT_FOUND,
    E_KEY_ALREADY_EXIST,
    E_FILE_NOT_FOUND,
    E_FILE_ALREADY_EXIST,
    E_ILLEGAL_ACCESS,
    E_END_OF_FILE,
    E_IO,
    E_STORAGE_FULL,
    E_INVALID_FORMAT,
    E_UNSUPPORTED_FORMAT,
    E_UNSUPPORTED_OPERATION,
    E_TIMEOUT,
    E_SYSTEM,
    E_INVALID_OPERATION,
    E_DATA_NOT_FOUND,
    E_DATABASE,
    E_RESULT_COUNT
};

#define IsFailed(r) ((r) != E_SUCCESS)

// A sentence saying what a result code means, for the user ("The disk is full.").
const char* GetErrorMessage(result r);

// Sets the text GetErrorMessage(E_DATABASE) gives on this thread: the database's own words for its
// last failure.
void SetDatabaseErrorMessage(const char* message);

// The result of the last operation that reports through it (operations ending in N, decoders).
result GetLastResult();
void SetLastResult(result r);

namespace Osp
{
namespace Base
{

// Root of the boxed values and everything stored in object collections.
class Object
{
public:
    virtual ~Object() = default;
    virtual bool Equals(const Object& obj) const;
    virtual int GetHashCode() const;
};

// Text of 16-bit characters (UTF-16), with the editing and searching operations the screens use.
class String : public Object
{
public:
    String();
    String(const char* utf8);
    String(const mchar* text);
    String(const std::u16string& text);
    explicit String(mchar ch);
    String(const String& other) = default;
    String(String&& other) noexcept = default;
    ~String() override;

    String& operator=(const String& other) = default;
    String& operator=(String&& other) noexcept = default;
    String& operator=(const char* utf8);
    String& operator=(const mchar* text);

    String& operator+=(const String& other);
    String& operator+=(const char* utf8);
    String& operator+=(mchar ch);

    bool operator==(const String& other) const { return text_ == other.text_; }
    bool operator!=(const String& other) const { return text_ != other.text_; }
    bool operator<(const String& other) const { return text_ < other.text_; }
    mchar operator[](int index) const;

    bool Equals(const Object& obj) const override;
    bool Equals(const String& other, bool caseSensitive) const;
    int GetHashCode() const override;
    int CompareTo(const String& other) const;

    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    const mchar* GetPointer() const { return text_.c_str(); }
    const std::u16string& GetStdString() const { return text_; }
    std::string ToUtf8() const;

    void Clear() { text_.clear(); }
    result Append(const String& str);
    result Append(const char* utf8);
    result Append(const mchar* text);
    result Append(mchar ch);
    result Append(char ch);
    result Append(int value);
    result Append(long long value);
    result Append(double value);

    result Insert(const String& str, int index);
    result Insert(mchar ch, int index);
    result Remove(int startIndex, int count);
    result Replace(const String& original, const String& replacement);
    result Replace(mchar original, mchar replacement);
    result SetLength(int length);
    result GetCharAt(int index, mchar& ch) const;
    result SetCharAt(mchar ch, int index);

    result SubString(int startIndex, String& out) const;
    result SubString(int startIndex, int length, String& out) const;
    result IndexOf(mchar ch, int startIndex, int& indexOf) const;
    result IndexOf(const String& str, int startIndex, int& indexOf) const;
    result LastIndexOf(mchar ch, int startIndex, int& indexOf) const;
    result LastIndexOf(const String& str, int startIndex, int& indexOf) const;
    bool Contains(const String& str) const;
    bool StartsWith(const String& str, int startIndex) const;
    bool EndsWith(const String& str) const;

    void ToUpper();
    void ToLower();
    result ToUpper(String& out) const;
    result ToLower(String& out) const;
    void Trim();

    // printf-style formatting of at most maxLength characters. Beside the usual numeric
    // conversions, %S takes a const mchar* (UTF-16) and %s a const char* (UTF-8).
    result Format(int maxLength, const char* format, ...);

private:
    std::u16string text_;
};

String operator+(const String& lhs, const String& rhs);
String operator+(const String& lhs, const char* rhs);
String operator+(const char* lhs, const String& rhs);
bool operator==(const String& lhs, const char* rhs);
bool operator!=(const String& lhs, const char* rhs);
std::ostream& operator<<(std::ostream& os, const String& s);
void PrintTo(const String& s, std::ostream* os);

// UTF-8 <-> UTF-16; invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& utf8);
std::string Utf16ToUtf8(const std::u16string& utf16);

// Boxed double and the number-text rules of the platform.
class Double : public Object
{
public:
    Double(double value = 0.0) : value_(value) {}
    bool Equals(const Object& obj) const override;
    int GetHashCode() const override;
    double ToDouble() const { return value_; }
    String ToString() const { return ToString(value_); }

    // Accepts exactly a complete decimal number ("12", "-0.5", "1.5E-3", "0.", "+3", ".5");
    // fails with E_NUM_FORMAT on anything else, and with E_OVERFLOW when the value is not finite.
    static result Parse(const String& s, double& value);
    // The shortest text that reads back as the same double ("0.1", "1e+300", "NaN", "Infinity").
    static String ToString(double value);
    static bool IsNaN(double value);
    static bool IsInfinity(double value);
    static double GetNaN();

private:
    double value_;
};

// Boxed int, used for user-event arguments and collections.
class Integer : public Object
{
public:
    Integer(int value = 0) : value_(value) {}
    bool Equals(const Object& obj) const override;
    int GetHashCode() const override { return value_; }
    int ToInt() const { return value_; }
    String ToString() const { return ToString(value_); }

    // Decimal, optional sign; E_NUM_FORMAT on anything else, E_OUT_OF_RANGE past 32 bits.
    static result Parse(const String& s, int& value);
    static String ToString(int value);

private:
    int value_;
};

// Boxed bool.
class Boolean : public Object
{
public:
    Boolean(bool value = false) : value_(value) {}
    bool Equals(const Object& obj) const override;
    int GetHashCode() const override { return value_ ? 1 : 0; }
    bool ToBool() const { return value_; }

private:
    bool value_;
};

// Fixed-capacity byte buffer with a position and a limit; values are little-endian.
// A read or write that would pass the limit fails with E_OVERFLOW/E_UNDERFLOW and changes nothing.
class ByteBuffer : public Object
{
public:
    ByteBuffer();
    ~ByteBuffer() override;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    result Construct(int capacity);
    result Construct(const ByteBuffer& other);

    result SetByte(byte value);
    result GetByte(byte& value);
    result SetInt(int value);
    result GetInt(int& value);
    result SetDouble(double value);
    result GetDouble(double& value);
    result SetMchar(mchar value);
    result GetMchar(mchar& value);
    result SetArray(const byte* data, int index, int length);
    result GetArray(byte* data, int index, int length);
    result CopyFrom(ByteBuffer& source);

    // Absolute reads that leave the position alone.
    result GetInt(int index, int& value) const;
    result GetDouble(int index, double& value) const;

    void Flip();
    void Rewind() { position_ = 0; }
    void Clear();
    int GetPosition() const { return position_; }
    result SetPosition(int position);
    int GetLimit() const { return limit_; }
    result SetLimit(int limit);
    int GetCapacity() const { return static_cast<int>(data_.size()); }
    int GetRemaining() const { return limit_ - position_; }
    bool HasRemaining() const { return position_ < limit_; }
    const byte* GetPointer() const { return data_.data(); }
    byte* GetWritablePointer() { return data_.data(); }

private:
    result Put(const void* bytes, int count);
    result Take(void* bytes, int count);

    std::vector<byte> data_;
    int position_ = 0;
    int limit_ = 0;
};

// A calendar date and time of day, to the second, in the years 1 to 9999 (default 1-01-01 00:00:00).
class DateTime : public Object
{
public:
    // E_OUT_OF_RANGE, changing nothing, for a field outside its range or a day the month lacks.
    result SetValue(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    int GetYear() const { return year_; }
    int GetMonth() const { return month_; }
    int GetDay() const { return day_; }
    int GetHour() const { return hour_; }
    int GetMinute() const { return minute_; }
    int GetSecond() const { return second_; }

    bool operator==(const DateTime& other) const;
    bool operator!=(const DateTime& other) const { return !(*this == other); }
    bool Equals(const Object& obj) const override;
    int GetHashCode() const override;

    // ISO 8601 text: "YYYY-MM-DDTHH:MM:SS".
    String ToString() const;
    // Reads ISO 8601 text as ToString writes it, also with a blank for the "T"; E_INVALID_FORMAT,
    // changing nothing, on anything else.
    static result Parse(const String& text, DateTime& value);

private:
    int year_ = 1;
    int month_ = 1;
    int day_ = 1;
    int hour_ = 0;
    int minute_ = 0;
    int second_ = 0;
};

namespace Utility
{
// The platform's mathematical constants.
class Math
{
public:
    static double GetPi();
    static double GetE();
};
} // namespace Utility

namespace Collection
{

// Walks a collection; MoveNext before the first GetCurrent.
class IEnumerator
{
public:
    virtual ~IEnumerator() = default;
    virtual Object* GetCurrent() const = 0;
    virtual result MoveNext() = 0;
    virtual result Reset() = 0;
};

class ICollection
{
public:
    virtual ~ICollection() = default;
    virtual int GetCount() const = 0;
    virtual IEnumerator* GetEnumeratorN() const = 0;
};

class IList : public ICollection
{
public:
    virtual result Add(const Object& obj) = 0;
    virtual const Object* GetAt(int index) const = 0;
    virtual Object* GetAt(int index) = 0;
    virtual result InsertAt(const Object& obj, int index) = 0;
    virtual result RemoveAt(int index, bool deleteObject = false) = 0;
    virtual void RemoveAll(bool deleteObject = false) = 0;
    virtual result SetAt(const Object& obj, int index, bool deleteObject = false) = 0;
};

// A list of object pointers. Adding stores the object's address; the list deletes objects
// only when asked (RemoveAt/RemoveAll/SetAt with deleteObject true).
class ArrayList : public IList
{
public:
    ArrayList() = default;
    ~ArrayList() override = default;
    ArrayList(const ArrayList&) = delete;
    ArrayList& operator=(const ArrayList&) = delete;

    result Construct(int capacity = 10);
    result Add(const Object& obj) override;
    const Object* GetAt(int index) const override;
    Object* GetAt(int index) override;
    result InsertAt(const Object& obj, int index) override;
    result RemoveAt(int index, bool deleteObject = false) override;
    void RemoveAll(bool deleteObject = false) override;
    result SetAt(const Object& obj, int index, bool deleteObject = false) override;
    int GetCount() const override { return static_cast<int>(items_.size()); }
    IEnumerator* GetEnumeratorN() const override;
    bool Contains(const Object& obj) const;
    result IndexOf(const Object& obj, int& index) const;

private:
    std::vector<Object*> items_;
};

template <typename T> class IEnumeratorT
{
public:
    virtual ~IEnumeratorT() = default;
    virtual result GetCurrent(T& obj) const = 0;
    virtual result MoveNext() = 0;
    virtual result Reset() = 0;
};

template <typename T> class IListT
{
public:
    virtual ~IListT() = default;
    virtual result Add(const T& obj) = 0;
    virtual result GetAt(int index, T& obj) const = 0;
    virtual result InsertAt(const T& obj, int index) = 0;
    virtual result RemoveAt(int index) = 0;
    virtual void RemoveAll() = 0;
    virtual result SetAt(const T& obj, int index) = 0;
    virtual int GetCount() const = 0;
};

// A list of values. Indexes outside the list fail with E_OUT_OF_RANGE and change nothing;
// a failed growth reports E_OUT_OF_MEMORY and changes nothing.
template <typename T> class ArrayListT : public IListT<T>
{
public:
    result Construct(int capacity = 10)
    {
        if (capacity < 0)
            return E_INVALID_ARG;
        return Guard([&] { items_.reserve(static_cast<size_t>(capacity)); });
    }
    result Add(const T& obj) override
    {
        return Guard([&] { items_.push_back(obj); });
    }
    result GetAt(int index, T& obj) const override
    {
        if (!InRange(index))
            return E_OUT_OF_RANGE;
        obj = items_[static_cast<size_t>(index)];
        return E_SUCCESS;
    }
    result InsertAt(const T& obj, int index) override
    {
        if (index < 0 || index > GetCount())
            return E_OUT_OF_RANGE;
        return Guard([&] { items_.insert(items_.begin() + index, obj); });
    }
    result RemoveAt(int index) override
    {
        if (!InRange(index))
            return E_OUT_OF_RANGE;
        items_.erase(items_.begin() + index);
        return E_SUCCESS;
    }
    // Removes count items from index on at once.
    result RemoveItems(int index, int count)
    {
        if (count < 0 || index < 0 || index > GetCount() - count)
            return E_OUT_OF_RANGE;
        items_.erase(items_.begin() + index, items_.begin() + index + count);
        return E_SUCCESS;
    }
    void RemoveAll() override { items_.clear(); }
    result SetAt(const T& obj, int index) override
    {
        if (!InRange(index))
            return E_OUT_OF_RANGE;
        items_[static_cast<size_t>(index)] = obj;
        return E_SUCCESS;
    }
    int GetCount() const override { return static_cast<int>(items_.size()); }
    bool Contains(const T& obj) const
    {
        for (const T& item : items_)
            if (item == obj)
                return true;
        return false;
    }
    result IndexOf(const T& obj, int& index) const
    {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == obj)
            {
                index = static_cast<int>(i);
                return E_SUCCESS;
            }
        return E_OBJ_NOT_FOUND;
    }
    // Direct read access for code that walks the list in a tight loop.
    const std::vector<T>& Items() const { return items_; }

private:
    bool InRange(int index) const { return index >= 0 && index < GetCount(); }
    template <typename F> static result Guard(F&& f)
    {
        try
        {
            f();
        }
        catch (const std::bad_alloc&)
        {
            return E_OUT_OF_MEMORY;
        }
        catch (const std::length_error&)
        {
            return E_OUT_OF_MEMORY;
        }
        return E_SUCCESS;
    }
    std::vector<T> items_;
};

} // namespace Collection

// The platform log: one line per call, with the caller's signature and source line, to the log file
// once a host has named one, and to stderr as the terminal setting says.
namespace Log
{
enum Level
{
    LEVEL_INFO,
    LEVEL_EXCEPTION
};
// The format is that of String::Format (%S takes a const mchar*).
void Write(Level level, const char* function, int line, const char* format, ...);
void SetFile(const std::string& path);
// What reaches stderr: every line as written to the file (the default), only the exception-level
// messages in plain words ("program: message", each distinct one once), or nothing.
enum Terminal
{
    TERMINAL_EVERYTHING,
    TERMINAL_PROBLEMS,
    TERMINAL_SILENT
};
void SetTerminal(Terminal terminal, const std::string& programName = std::string());
// While set, every line (as written to the file, with its line break) goes to the sink instead of
// the terminal: tests read the log through it. The sink runs under the log's lock and must not log.
// An empty sink gives the terminal back.
using LineSink = std::function<void(const std::string& line)>;
void SetSink(LineSink sink);
} // namespace Log

} // namespace Base
} // namespace Osp

#define AppLog(...)                                                                                          \
    ::Osp::Base::Log::Write(::Osp::Base::Log::LEVEL_INFO, __PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)
#define AppLogDebug(...) AppLog(__VA_ARGS__)
#define AppLogException(...)                                                                                 \
    ::Osp::Base::Log::Write(::Osp::Base::Log::LEVEL_EXCEPTION, __PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)
