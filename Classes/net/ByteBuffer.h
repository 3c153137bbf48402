// A growable byte buffer. Its storage always holds capacity + 16 bytes and a 0 byte always
// follows the data, so text kept in it can be read as a C string. An empty buffer owns no
// storage and reports data() null, length 0 and capacity 0.
#pragma once
#include <cstddef>
#include <cstdint>

class ByteBuffer {
public:
    ByteBuffer() = default;
    ~ByteBuffer();
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    // Copies n bytes after the data, growing by exactly what is missing. 0, or -1 when memory
    // runs out or the size would pass 2 GiB (logged; the buffer is then unchanged).
    int append(const void* bytes, size_t n);
    // Makes room for at least n more bytes after the data without changing it. 0 or -1 as above.
    int reserve(size_t n);
    // Declares how many bytes are data after writing into the room made by reserve().
    // -1 (nothing changed) when n is above the capacity.
    int setLength(size_t n);
    // Length 0, storage kept.
    void clear();
    // Releases the storage; the buffer is empty again.
    void free();

    char* data() { return _data; }
    const char* data() const { return _data; }
    int32_t length() const { return _length; }
    int32_t capacity() const { return _capacity; }
    bool empty() const { return _length == 0; }

private:
    int growTo(size_t capacity);

    char* _data = nullptr;
    int32_t _length = 0;
    int32_t _capacity = 0;
};

// The C-style entry points, for code written against them. The buffer owns its storage, so
// byteBufferInit empties it rather than forgetting storage it still holds.
void byteBufferInit(ByteBuffer* buffer);
int byteBufferAppend(ByteBuffer* buffer, const void* bytes, int n);
int byteBufferReserve(ByteBuffer* buffer, int n);
void byteBufferFree(ByteBuffer* buffer);
