// One backpack slot of the player record: the seven values of a product entry, in the order
// the server sends them.
#pragma once
#include <cstdint>

struct _PlayerProductInfo {
    int32_t productId = 0; // id in the table its kind names; 0 = empty slot
    int32_t kind = 0;      // 1 weapon, 2 skill, 3 item, 4 outfit, 5 item
    int32_t count = 0;
    int32_t value4 = 0;
    int32_t value5 = 0;
    int32_t equipped = 0;  // 1: equipped, left out of the backpack grid
    int32_t value7 = 0;
};
