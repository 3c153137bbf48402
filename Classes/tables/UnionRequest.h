// One pending join request of the player's union.
#pragma once
#include <cstdint>
#include <string>

struct _union_request {
    int32_t requestId = 0;
    int32_t requestKind = 0; // 0 or 1: which text of the reply entry `text` holds
    int64_t playerId = 0;
    std::string text;
    int32_t value4 = 0;
    int32_t value5 = 0;
};
