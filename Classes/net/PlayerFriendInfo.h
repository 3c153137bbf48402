// One friend slot of the player record, in the order the client keeps it (wire fields 1, 4,
// 2, 6, 3, 5). The name is at most the first 24 bytes of the server's text, cut at a character
// boundary; a name of 24 bytes has no terminator, so read it through getName.
#pragma once
#include <cstdint>
#include <string>

struct _PlayerFriendInfo {
    static constexpr size_t kNameSize = 24;

    int64_t playerId = 0; // 0 = empty slot
    int32_t value4 = 0;
    int32_t value2 = 0;
    char name[kNameSize] = {};
    int32_t sex = 0; // portrait: 0 boy, 1 girl
    int32_t value5 = 0;

    void setName(const std::string& text);
    std::string getName() const;
};
