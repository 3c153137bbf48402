/*
 * Keeps bytes in one malloc block described by a pointer, a length and a capacity. append and
 * reserve both obtain room through growTo, and setLength then accounts for bytes a caller wrote
 * directly into reserved room. The C-style functions refuse a null buffer or a negative count and
 * forward the rest to the methods.
 */
#include "net/ByteBuffer.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/Log.h"

namespace {
constexpr size_t kSlack = 16;
// Leaves room for the slack, so capacity plus 16 still fits in an int32_t.
constexpr size_t kMaxCapacity = static_cast<size_t>(INT32_MAX) - kSlack;
} // namespace

ByteBuffer::~ByteBuffer() { std::free(_data); }

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : _data(std::exchange(other._data, nullptr))
    , _length(std::exchange(other._length, 0))
    , _capacity(std::exchange(other._capacity, 0))
{
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept
{
    if (this != &other) {
        std::free(_data);
        _data = std::exchange(other._data, nullptr);
        _length = std::exchange(other._length, 0);
        _capacity = std::exchange(other._capacity, 0);
    }
    return *this;
}

int ByteBuffer::growTo(size_t capacity)
{
    // The _data test makes a request for 0 bytes allocate when there is no storage yet; reserve(0)
    // needs that, since it writes the terminator afterwards.
    if (capacity <= static_cast<size_t>(_capacity) && _data) return 0;
    if (capacity > kMaxCapacity) {
        cocos2d::log("ByteBuffer: %zu bytes is more than a buffer may hold", capacity);
        return -1;
    }
    if (!_data) {
        char* p = static_cast<char*>(std::malloc(capacity + kSlack));
        if (!p) {
            cocos2d::log("malloc failed");
            return -1;
        }
        p[0] = 0;
        _data = p;
    } else {
        // Held in a local because a failed realloc leaves the old block valid, and _data must keep
        // pointing to it.
        char* p = static_cast<char*>(std::realloc(_data, capacity + kSlack));
        if (!p) {
            cocos2d::log("realloc failed");
            return -1;
        }
        _data = p;
    }
    _capacity = static_cast<int32_t>(capacity);
    return 0;
}

// The bytes must not lie inside this buffer, as growing may move the storage before the copy.
// Appending 5 bytes to 10 in a full buffer gives capacity 15 in a 31-byte block, with the
// terminator at index 15.
int ByteBuffer::append(const void* bytes, size_t n)
{
    if (n == 0) return 0;
    if (!bytes) return -1;
    // Written as a subtraction because _length + n could wrap around for a huge n and pass the
    // test.
    if (n > kMaxCapacity - static_cast<size_t>(_length)) {
        cocos2d::log("ByteBuffer: %zu bytes is more than a buffer may hold", n);
        return -1;
    }
    size_t need = static_cast<size_t>(_length) + n;
    if (growTo(need) != 0) return -1;
    std::memcpy(_data + _length, bytes, n);
    _length = static_cast<int32_t>(need);
    _data[_length] = 0;
    return 0;
}

int ByteBuffer::reserve(size_t n)
{
    if (n > kMaxCapacity - static_cast<size_t>(_length)) {
        cocos2d::log("ByteBuffer: %zu bytes is more than a buffer may hold", n);
        return -1;
    }
    if (growTo(static_cast<size_t>(_length) + n) != 0) return -1;
    _data[_length] = 0;
    return 0;
}

int ByteBuffer::setLength(size_t n)
{
    // Without storage only 0 is accepted. A length equal to the capacity is allowed, since the
    // terminator then falls in the slack.
    if (n > static_cast<size_t>(_capacity) || !_data) return n == 0 ? 0 : -1;
    _length = static_cast<int32_t>(n);
    _data[_length] = 0;
    return 0;
}

void ByteBuffer::clear()
{
    _length = 0;
    if (_data) _data[0] = 0;
}

void ByteBuffer::free()
{
    std::free(_data);
    _data = nullptr;
    _length = 0;
    _capacity = 0;
}

void byteBufferInit(ByteBuffer* buffer)
{
    if (buffer) buffer->free();
}

int byteBufferAppend(ByteBuffer* buffer, const void* bytes, int n)
{
    // A negative n would turn into a huge size_t in the cast below.
    if (!buffer || n < 0) return -1;
    return buffer->append(bytes, static_cast<size_t>(n));
}

int byteBufferReserve(ByteBuffer* buffer, int n)
{
    if (!buffer || n < 0) return -1;
    return buffer->reserve(static_cast<size_t>(n));
}

void byteBufferFree(ByteBuffer* buffer)
{
    if (buffer) buffer->free();
}
