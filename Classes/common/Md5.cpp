/*
 * Hashes a byte range with OpenSSL's one-shot digest call and writes each byte as two digits, high
 * half first: 0xAF becomes "af".
 */
#include "common/Md5.h"

#include <openssl/evp.h>

std::string Md5::hex(const void* bytes, size_t length)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes, length, digest, &size, EVP_md5(), nullptr) != 1) return "";
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}
