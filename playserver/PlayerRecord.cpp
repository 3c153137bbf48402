/*
 * Turns a player's number arrays into byte strings and back, and changes the backpack inside the
 * record. The blob getters and setBlobs share packInts and unpackInts, so a stored record reads
 * back the same whatever the machine's byte order. Nothing here touches the database: a caller
 * changes the record and then has it saved. A backpack slot is free when its id field is 0, and
 * both ways of adding goods rely on that.
 */
#include "PlayerRecord.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// Four bytes a number, lowest first: 258 becomes 02 01 00 00. The unsigned copy keeps the shifts
// plain for negative values too.
std::string packInts(const int32_t* v, size_t n)
{
    std::string out(n * 4, '\0');
    for (size_t i = 0; i < n; ++i) {
        uint32_t u = static_cast<uint32_t>(v[i]);
        for (int b = 0; b < 4; ++b) out[i * 4 + b] = static_cast<char>(u >> (8 * b));
    }
    return out;
}

// Reads n * 4 bytes without a check, so the caller tests the size first, as setBlobs does. The
// uint8_t cast stops a byte above 127 from spreading its sign over the higher bytes.
void unpackInts(const std::string& in, int32_t* v, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        uint32_t u = 0;
        for (int b = 0; b < 4; ++b) u |= uint32_t(static_cast<uint8_t>(in[i * 4 + b])) << (8 * b);
        v[i] = static_cast<int32_t>(u);
    }
}
} // namespace

PlayerRecord PlayerRecord::newRole(int64_t accountId, int serverId, const std::string& name, int heroId, int sex,
                                   int firstTask)
{
    PlayerRecord r;
    r.accountId = accountId;
    r.serverId = serverId;
    r.name = name;
    r.heroId = heroId;
    r.sex = sex;
    r.values[kLevel] = 1;
    r.values[kBackpackSize] = 20;
    r.values[kCurrentTask] = firstTask;
    r.values[kGuideStep] = kGuideFirstStepId;
    r.heroData[0] = heroId;
    return r;
}

std::string PlayerRecord::heroDataBytes() const
{
    return packInts(heroData, kHeroSlots);
}

std::string PlayerRecord::valuesBlob() const
{
    return packInts(values, kValueCount);
}

std::string PlayerRecord::productsBlob() const
{
    return packInts(&products[0][0], kProductSlots * kProductFields);
}

bool PlayerRecord::setBlobs(const std::string& heroBlob, const std::string& valueBlob, const std::string& productBlob)
{
    // All three sizes are tested before the first unpack, so a bad last blob cannot leave the
    // record half replaced.
    if (heroBlob.size() != kHeroSlots * 4 || valueBlob.size() != kValueCount * 4 ||
        productBlob.size() != kProductSlots * kProductFields * 4)
        return false;
    unpackInts(heroBlob, heroData, kHeroSlots);
    unpackInts(valueBlob, values, kValueCount);
    unpackInts(productBlob, &products[0][0], kProductSlots * kProductFields);
    return true;
}

int PlayerRecord::addItem(int itemId, int count)
{
    int slots = values[kBackpackSize];
    if (slots > kProductSlots) slots = kProductSlots;
    int empty = -1;
    for (int s = 0; s < slots; ++s) {
        if (products[s][0] == itemId && products[s][1] == kProductKindItem) {
            // Summed in 64 bits so it cannot wrap; a stack stops at INT32_MAX and the rest is
            // lost.
            const int64_t sum = int64_t(products[s][2]) + count;
            products[s][2] = sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
            return s;
        }
        // Only noted, not used yet: the item's own stack may still come in a later slot.
        if (products[s][0] == 0 && empty < 0) empty = s;
    }
    if (empty < 0) return -1;
    std::memset(products[empty], 0, sizeof products[empty]);
    products[empty][0] = itemId;
    products[empty][1] = kProductKindItem;
    products[empty][2] = count;
    return empty;
}

int PlayerRecord::addGoods(int kind, int goodsId, int count)
{
    if (goodsId <= 0 || count <= 0) return -1;
    int slots = values[kBackpackSize];
    if (slots > kProductSlots) slots = kProductSlots;
    if (slots < 0) slots = 0;
    const bool stacks = kind == kProductKindItem || kind == 5;
    if (stacks) {
        int empty = -1;
        for (int s = 0; s < slots; ++s) {
            int32_t* g = products[s];
            if (g[0] == goodsId && g[1] == kind) {
                const int64_t sum = int64_t(g[2]) + count;
                g[2] = sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
                return s;
            }
            if (g[0] == 0 && empty < 0) empty = s;
        }
        if (empty < 0) return -1;
        std::memset(products[empty], 0, sizeof products[empty]);
        products[empty][0] = goodsId;
        products[empty][1] = kind;
        products[empty][2] = count;
        return empty;
    }
    // A weapon, a skill or an outfit is worn alone: each unit has a slot of its own.
    std::vector<int> empty;
    // Free slots are collected before anything is written. With 2 free slots and a count of 3, the
    // call returns -1 and no slot has changed.
    for (int s = 0; s < slots && static_cast<int>(empty.size()) < count; ++s)
        if (products[s][0] == 0) empty.push_back(s);
    if (static_cast<int>(empty.size()) < count) return -1;
    for (int s : empty) {
        std::memset(products[s], 0, sizeof products[s]);
        products[s][0] = goodsId;
        products[s][1] = kind;
        products[s][2] = 1;
    }
    return empty.front();
}
