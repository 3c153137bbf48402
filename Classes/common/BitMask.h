// Per-player switches kept as bits of a 32-bit mask (feature badges and the like).
#pragma once
#include <cstdint>

// False for a bit number of 32 or more, so a number read from a table or a reply can never
// shift out of the word.
inline bool isBitSet(uint32_t mask, unsigned bit)
{
    return bit < 32 && ((mask >> bit) & 1u) != 0;
}

// Sets the bit when on is 1 and clears it for any other value; a bit number of 32 or more
// leaves the mask as it was.
inline void setBit(uint32_t& mask, unsigned bit, int on)
{
    if (bit >= 32) return;
    if (on == 1) {
        mask |= 1u << bit;
    } else {
        mask &= ~(1u << bit);
    }
}
