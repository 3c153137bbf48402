// How often passwords may be tried, for one connection or one account: one attempt at a time,
// and after a failure a pause that doubles with each further one (a quarter second at first, a
// minute at most), so guessing is slow and no client can keep the hashing threads to itself.
#pragma once
#include <algorithm>
#include <cstdint>

struct PasswordAttempts {
    static constexpr int64_t kFirstPauseMs = 250;
    static constexpr int64_t kLongestPauseMs = 60 * 1000;

    bool pending = false;  // an attempt is being hashed
    int64_t nextAtMs = 0;  // no attempt before this
    int failures = 0;      // in a row

    bool allowed(int64_t nowMs) const { return !pending && nowMs >= nextAtMs; }
    void begin() { pending = true; }
    void finish(int64_t nowMs, bool succeeded)
    {
        pending = false;
        failures = succeeded ? 0 : std::min(failures + 1, 20);
        nextAtMs = succeeded ? nowMs : nowMs + std::min(kFirstPauseMs << (failures - 1), kLongestPauseMs);
    }
};
