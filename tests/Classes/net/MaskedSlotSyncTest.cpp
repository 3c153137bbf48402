// The one walk of every masked sync: which slot gets which value, by masks, value counts and
// the family's last slot.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "net/MaskedSlotSync.h"

namespace {
// Bit b of mask word w stands for slot 32 * w + b.
struct SyncCase {
    const char* what;
    std::vector<int32_t> masks;
    // How many values came with the masks; the walk sees only the count and hands out indexes from
    // 0.
    int values;
    // Inclusive: with 50, slot 50 is still stored and slot 51 is not.
    int lastSlot;
    std::vector<std::pair<int, int>> stored; // (slot, value index)
};

// Masks {0x1, 0x4} give slot 0 value 0, then bit 2 of the second word, slot 32 + 2 = 34, value 1.
// Mask 0x15 names slots 0, 2 and 4, but two values run out before slot 4.
const SyncCase kCases[] = {
    {"a bit of the second word is slot 32 and up", {0, 0x1}, 1, 50, {{32, 0}}},
    {"a full second word stops past the last slot", {0, -1}, 32, 50,
     {{32, 0}, {33, 1}, {34, 2}, {35, 3}, {36, 4}, {37, 5}, {38, 6}, {39, 7}, {40, 8}, {41, 9},
      {42, 10}, {43, 11}, {44, 12}, {45, 13}, {46, 14}, {47, 15}, {48, 16}, {49, 17}, {50, 18}}},
    {"more set bits than values: the first ones only", {0x15}, 2, 50, {{0, 0}, {2, 1}}},
    {"no values: nothing", {0x7}, 0, 50, {}},
    {"bit 31 of a word", {INT32_MIN}, 1, 50, {{31, 0}}},
    {"the last slot inside a word stops it there", {0xF}, 4, 1, {{0, 0}, {1, 1}}},
    {"a word out of values ends the walk's takes, later words find none", {0x3, 0x1}, 1, 99, {{0, 0}}},
    {"zero words only move the slot on", {0, 0, 0x2}, 1, 99, {{65, 0}}},
    {"a last slot below zero stores nothing", {0x1}, 1, -1, {}},
    {"values consumed in slot order across words", {0x1, 0x4}, 2, 49, {{0, 0}, {34, 1}}},
};
} // namespace

TEST(MaskedSlotSync, EachSetBitTakesTheNextValueUpToTheLastSlot)
{
    for (const SyncCase& c : kCases) {
        std::vector<std::pair<int, int>> stored;
        const int taken = applyMaskedSlotSync(c.masks, c.values, c.lastSlot,
                                              [&](int slot, int k) { stored.emplace_back(slot, k); });
        // Comparing the lists checks the order of the calls as well as their contents.
        EXPECT_EQ(stored, c.stored) << c.what;
        EXPECT_EQ(taken, static_cast<int>(c.stored.size())) << c.what;
    }
}
