// MD5 as lower-case hex: the resource update's file list names each file's digest, which the
// client checks and the play server writes.
#pragma once
#include <cstddef>
#include <string>

class Md5 {
public:
    // 32 hex digits; empty when the digest cannot be made.
    static std::string hex(const void* bytes, size_t length);
};
