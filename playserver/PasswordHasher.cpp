/*
 * Makes the text forms in which passwords and tokens are kept. hash makes the string that verify
 * later tests a password against; randomHex and digest both pass their raw bytes through toHex.
 * The two limits weigh on new hashes alone.
 */
#include "PasswordHasher.h"

#include <sodium.h>

namespace {
std::string toHex(const unsigned char* bytes, size_t n)
{
    // sodium_bin2hex also writes a closing zero, so two bytes need five characters, cut to four
    // afterwards.
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(&out[0], out.size(), bytes, n);
    out.resize(n * 2);
    return out;
}
} // namespace

PasswordHasher::PasswordHasher(unsigned long long opsLimit, size_t memLimit)
    : _opsLimit(opsLimit ? opsLimit : crypto_pwhash_OPSLIMIT_INTERACTIVE)
    , _memLimit(memLimit ? memLimit : crypto_pwhash_MEMLIMIT_INTERACTIVE)
{
}

bool PasswordHasher::initLibrary()
{
    // sodium_init gives 1 when it has run before, which counts as success.
    return sodium_init() >= 0;
}

bool PasswordHasher::hash(const std::string& password, std::string* stored) const
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), _opsLimit, _memLimit) != 0) return false;
    *stored = out;
    return true;
}

bool PasswordHasher::verify(const std::string& stored, const std::string& password) const
{
    // The stored string carries its own salt and cost, so older entries keep verifying.
    if (stored.empty() || stored.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

std::string PasswordHasher::randomHex(size_t bytes)
{
    std::string raw(bytes, '\0');
    randombytes_buf(&raw[0], bytes);
    return toHex(reinterpret_cast<const unsigned char*>(raw.data()), bytes);
}

uint32_t PasswordHasher::randomBelow(uint32_t upper)
{
    return randombytes_uniform(upper);
}

std::string PasswordHasher::digest(const std::string& token)
{
    unsigned char out[crypto_generichash_BYTES];
    // No key is used, so a token always gives the same digest and can be found by it. 32 bytes
    // become 64 hex digits.
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr, 0);
    return toHex(out, sizeof out);
}
