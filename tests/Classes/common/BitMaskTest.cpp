/*
 * Checks that setting, clearing and reading a bit ignore positions from 32 up, where a plain shift
 * of a 32-bit word would be undefined.
 */
#include <gtest/gtest.h>

#include "common/BitMask.h"

TEST(BitMask, BitsOutsideTheWordAreNeverTouched)
{
    struct Case {
        uint32_t before;
        unsigned bit;
        int on;
        uint32_t after;
    };
    // Clearing bit 3 takes 8 from 0xFF and leaves 0xF7; an on value of 2 or -1 clears too.
    const Case cases[] = {
        {0u, 0, 1, 1u},
        {0u, 31, 1, 0x80000000u},
        {0xFFu, 3, 0, 0xF7u},
        {0xFFu, 3, 2, 0xF7u}, // only 1 sets
        {0xFFu, 3, -1, 0xF7u},
        {0x5u, 32, 1, 0x5u},
        {0x5u, 40, 0, 0x5u},
    };
    for (const auto& c : cases) {
        uint32_t mask = c.before;
        setBit(mask, c.bit, c.on);
        EXPECT_EQ(mask, c.after) << "bit " << c.bit << " on " << c.on;
    }
    EXPECT_TRUE(isBitSet(0x80000000u, 31));
    EXPECT_FALSE(isBitSet(0xFFFFFFFFu, 32));
    EXPECT_FALSE(isBitSet(0xFFFFFFFFu, 1000));
    EXPECT_FALSE(isBitSet(0xFFFFFFFEu, 0));
}
