// Passwords and log-in tokens, through libsodium only: passwords are kept as salted Argon2id
// strings, open ids as random tokens of which the database keeps only a digest.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class PasswordHasher {
public:
    // 0 for either limit picks libsodium's interactive cost.
    PasswordHasher(unsigned long long opsLimit, size_t memLimit);

    // sodium_init; false when the library cannot start (nothing else may be called then).
    static bool initLibrary();

    bool hash(const std::string& password, std::string* stored) const;
    bool verify(const std::string& stored, const std::string& password) const;

    // Hex text of that many random bytes.
    static std::string randomHex(size_t bytes);
    // Uniform in 0..upper-1.
    static uint32_t randomBelow(uint32_t upper);
    // Hex digest of a token: what the database keeps instead of the token.
    static std::string digest(const std::string& token);

private:
    unsigned long long _opsLimit;
    size_t _memLimit;
};
