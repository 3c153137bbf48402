// An owned byte buffer, as the engine's file reader returns it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <vector>

namespace cocos2d {

class Data {
public:
    static const Data Null;

    Data() = default;
    Data(const unsigned char* bytes, size_t size) : _bytes(bytes, bytes + size), _null(false) {}

    unsigned char* getBytes() { return _bytes.empty() ? nullptr : _bytes.data(); }
    const unsigned char* getBytes() const { return _bytes.empty() ? nullptr : _bytes.data(); }
    ssize_t getSize() const { return static_cast<ssize_t>(_bytes.size()); }
    // A file that could not be read is null; an empty file is not.
    bool isNull() const { return _null; }
    void copy(const unsigned char* bytes, size_t size)
    {
        _bytes.assign(bytes, bytes + size);
        _null = false;
    }
    void clear()
    {
        _bytes.clear();
        _null = true;
    }

private:
    std::vector<unsigned char> _bytes;
    bool _null = true;
};

} // namespace cocos2d
