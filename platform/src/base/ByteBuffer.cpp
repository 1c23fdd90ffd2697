/*
 * Reads and writes typed values in a block of bytes at a moving position, lowest byte first on
 * every machine. Sequential writes end in Put and reads in Take, which check the room left before
 * copying, so a refused call changes neither bytes nor position. A caller fills the buffer, calls
 * Flip to read back what was written, and Clear to fill it again. The position stays between 0 and
 * the limit, and the limit within the capacity.
 */
#include <osp/Base.h>

#include <bit>
#include <cstring>

namespace Osp::Base
{
namespace
{

// The unsigned integer of a value's size, which holds its bits.
template <typename T>
using BitsOf = std::conditional_t<sizeof(T) == 8, std::uint64_t,
                                  std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint16_t>>;

template <typename T> void ToLittleEndian(T value, byte* out)
{
    using U = BitsOf<T>;
    U bits = std::bit_cast<U>(value);
    // Shifting the value instead of copying its memory makes the result independent of the
    // machine: 0x01020304 becomes 04 03 02 01.
    for (size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<byte>(bits >> (8 * i));
}

template <typename T> T FromLittleEndian(const byte* in)
{
    using U = BitsOf<T>;
    U bits = 0;
    // Each byte is widened before the shift, since a plain int cannot be shifted by the up to 56
    // bits a double needs. The outer casts undo the promotion to int for 16-bit values.
    for (size_t i = 0; i < sizeof(T); ++i)
        bits = static_cast<U>(bits | static_cast<U>(static_cast<U>(in[i]) << (8 * i)));
    return std::bit_cast<T>(bits);
}

template <typename T> result PutValue(ByteBuffer& buffer, T value)
{
    byte raw[sizeof(T)];
    ToLittleEndian(value, raw);
    return buffer.SetArray(raw, 0, static_cast<int>(sizeof(T)));
}

template <typename T> result TakeValue(ByteBuffer& buffer, T& value)
{
    byte raw[sizeof(T)];
    result r = buffer.GetArray(raw, 0, static_cast<int>(sizeof(T)));
    if (r == E_SUCCESS)
        value = FromLittleEndian<T>(raw);
    return r;
}

template <typename T> result ReadValueAt(const ByteBuffer& buffer, int index, T& value)
{
    // Subtracting from the limit avoids the overflow that index plus size could give. With a limit
    // of 8 an int can be read at 4 but not at 5; a limit below the size refuses every index. The
    // position plays no part.
    if (index < 0 || index > buffer.GetLimit() - static_cast<int>(sizeof(T)))
        return E_OUT_OF_RANGE;
    value = FromLittleEndian<T>(buffer.GetPointer() + index);
    return E_SUCCESS;
}

} // namespace

ByteBuffer::ByteBuffer() = default;
ByteBuffer::~ByteBuffer() = default;

result ByteBuffer::Construct(int capacity)
{
    if (capacity < 0)
        return E_INVALID_ARG;
    try
    {
        data_.assign(static_cast<size_t>(capacity), 0);
    }
    catch (const std::exception&)
    {
        return E_OUT_OF_MEMORY;
    }
    position_ = 0;
    // The limit starts at the full capacity, so the buffer can be filled at once.
    limit_ = capacity;
    return E_SUCCESS;
}

result ByteBuffer::Construct(const ByteBuffer& other)
{
    try
    {
        data_ = other.data_;
    }
    catch (const std::exception&)
    {
        return E_OUT_OF_MEMORY;
    }
    // The marks are copied too, so reading or writing goes on in the copy where the other buffer
    // stood.
    position_ = other.position_;
    limit_ = other.limit_;
    return E_SUCCESS;
}

result ByteBuffer::Put(const void* bytes, int count)
{
    if (count < 0)
        return E_INVALID_ARG;
    if (count > GetRemaining())
        return E_OVERFLOW;
    // memcpy must not be given a null pointer even for no bytes, and an empty vector may return
    // one.
    if (count > 0)
        std::memcpy(data_.data() + position_, bytes, static_cast<size_t>(count));
    position_ += count;
    return E_SUCCESS;
}

result ByteBuffer::Take(void* bytes, int count)
{
    if (count < 0)
        return E_INVALID_ARG;
    if (count > GetRemaining())
        return E_UNDERFLOW;
    if (count > 0)
        std::memcpy(bytes, data_.data() + position_, static_cast<size_t>(count));
    position_ += count;
    return E_SUCCESS;
}

result ByteBuffer::SetByte(byte value)
{
    return Put(&value, 1);
}

result ByteBuffer::GetByte(byte& value)
{
    return Take(&value, 1);
}

result ByteBuffer::SetInt(int value)
{
    return PutValue(*this, value);
}

result ByteBuffer::GetInt(int& value)
{
    return TakeValue(*this, value);
}

result ByteBuffer::SetDouble(double value)
{
    return PutValue(*this, value);
}

result ByteBuffer::GetDouble(double& value)
{
    return TakeValue(*this, value);
}

result ByteBuffer::SetMchar(mchar value)
{
    return PutValue(*this, value);
}

result ByteBuffer::GetMchar(mchar& value)
{
    return TakeValue(*this, value);
}

result ByteBuffer::SetArray(const byte* data, int index, int length)
{
    // Only the signs can be checked here; the caller must make sure the array holds index + length
    // bytes.
    if (!data || index < 0 || length < 0)
        return E_INVALID_ARG;
    return Put(data + index, length);
}

result ByteBuffer::GetArray(byte* data, int index, int length)
{
    if (!data || index < 0 || length < 0)
        return E_INVALID_ARG;
    return Take(data + index, length);
}

result ByteBuffer::CopyFrom(ByteBuffer& source)
{
    // Takes all that remains in the source or nothing. Put moves only this buffer's position, so
    // the source's is moved apart once the copy has succeeded.
    int count = source.GetRemaining();
    if (count > GetRemaining())
        return E_OVERFLOW;
    result r = Put(source.data_.data() + source.position_, count);
    if (r == E_SUCCESS)
        source.position_ += count;
    return r;
}

result ByteBuffer::GetInt(int index, int& value) const
{
    return ReadValueAt(*this, index, value);
}

result ByteBuffer::GetDouble(int index, double& value) const
{
    return ReadValueAt(*this, index, value);
}

void ByteBuffer::Flip()
{
    // After an int and a double the position is 12; the limit becomes 12 and reading starts at 0,
    // so bytes never written stay out of reach.
    limit_ = position_;
    position_ = 0;
}

void ByteBuffer::Clear()
{
    // Only the marks move; the old bytes stay until they are overwritten.
    position_ = 0;
    limit_ = GetCapacity();
}

result ByteBuffer::SetPosition(int position)
{
    if (position < 0 || position > limit_)
        return E_OUT_OF_RANGE;
    position_ = position;
    return E_SUCCESS;
}

result ByteBuffer::SetLimit(int limit)
{
    if (limit < 0 || limit > GetCapacity())
        return E_OUT_OF_RANGE;
    limit_ = limit;
    // Keeps the position from passing the lowered limit, which would make the remaining count
    // negative.
    if (position_ > limit_)
        position_ = limit_;
    return E_SUCCESS;
}

} // namespace Osp::Base
