// One mail as the play server keeps it: its owner, what the client's mail slot shows and its
// state (1 not yet received, 2 received).
#pragma once
#include <cstdint>
#include <string>

struct StoredMail {
    static constexpr int kNotReceived = 1;
    static constexpr int kReceived = 2;

    int64_t mailId = 0;
    int64_t playerId = 0;
    int kind = 0;      // 1 friend gift, 2 system gift, 3 system message
    int giftKind = 0;  // of a friend gift
    int giftId = 0;    // a friend gift's item, or the reward row of a system gift
    int amount = 0;    // gems of a system gift, items of a friend gift
    int state = kNotReceived;
    std::string body;   // a system message's text
    std::string sender; // a friend gift's sender
};
