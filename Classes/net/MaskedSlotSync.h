// How the server's sync packets address the player record: mask words name the slots that
// changed (bit b of word i is slot 32 x i + b) and the values follow, one per set bit, in slot
// order. One walk for every such packet (values, mail, goods, friends, union lists): a slot past
// the family's last one ends its word, so does running out of values; a later word starts
// afresh. Only values that exist are read, and only slots up to lastSlot are offered to store.
#pragma once
#include <cstdint>

// store(slot, valueIndex) is called for each slot to fill, valueIndex counting the values taken
// from 0; the store may still refuse the slot (a further limit of its family), the value is
// consumed either way. Returns the number of values taken.
template <class Masks, class Store>
int applyMaskedSlotSync(const Masks& masks, int valueCount, int lastSlot, Store&& store)
{
    int taken = 0;
    int64_t wordIndex = 0;
    for (auto word : masks) {
        const uint32_t bits = static_cast<uint32_t>(word);
        const int64_t first = 32 * wordIndex++;
        if (bits == 0) continue;
        for (int b = 0; b < 32; ++b) {
            const int64_t slot = first + b;
            if (slot > lastSlot) break;
            if (!(bits >> b & 1u)) continue;
            if (taken >= valueCount) break;
            store(static_cast<int>(slot), taken);
            ++taken;
        }
    }
    return taken;
}
