// A fixed table of slots filled from a reply's presence words: word k covers slots 32k to
// 32k+31, and each set bit, in ascending order, takes the next value of the reply's list.
#pragma once
#include <cstdint>

template <typename T, int N>
class PresenceSlots {
    static_assert(N > 0 && N <= 32, "one presence word per table");

public:
    // Slots no set bit names keep what they held; bits beyond the table and values beyond the
    // list are ignored, and a set bit without a value left marks nothing.
    template <typename Words, typename Values>
    void fill(const Words& words, const Values& values)
    {
        int next = 0;
        const int valueCount = static_cast<int>(values.size());
        for (int k = 0; k < static_cast<int>(words.size()) && k * 32 < N; ++k) {
            const uint32_t word = static_cast<uint32_t>(words[k]);
            for (int j = 0; j < 32 && k * 32 + j < N; ++j) {
                if (!(word & (1u << j))) continue;
                if (next >= valueCount) return;
                _slots[k * 32 + j] = values[next++];
                _present |= 1u << (k * 32 + j);
            }
        }
    }

    // Stores one slot and marks it present; an index outside the table changes nothing.
    void set(int slot, const T& value)
    {
        if (slot < 0 || slot >= N) return;
        _slots[slot] = value;
        _present |= 1u << slot;
    }
    bool has(int slot) const { return slot >= 0 && slot < N && (_present & (1u << slot)); }
    // The slot's value (a default value for an index outside the table).
    const T& at(int slot) const
    {
        static const T none{};
        return slot >= 0 && slot < N ? _slots[slot] : none;
    }
    uint32_t presence() const { return _present; }
    static constexpr int size() { return N; }

    void clear()
    {
        for (auto& s : _slots) s = T{};
        _present = 0;
    }

private:
    T _slots[N]{};
    uint32_t _present = 0;
};
