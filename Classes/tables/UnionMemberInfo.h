// One member slot of the union: the member's player id, name and four values of the member reply.
#pragma once
#include <cstdint>
#include <string>

struct _union_member_info {
    int64_t playerId = 0;
    std::string name;
    int32_t values[4] = {};
};
