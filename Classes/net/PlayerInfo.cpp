/*
 * Holds the player record and the global state kept beside it, and writes the record slot by slot.
 * A store function bounds the slot number, copies the entry into its array and then sets the
 * slot's bit in the matching used words; the isUsed queries read the same words back. The template
 * helpers take the word count from the array itself, so one pair serves products, mails and
 * friends.
 */
#include "net/PlayerInfo.h"

#include <algorithm>
#include <cstring>

#include "common/FixedText.h"

_PlayerInfo playerInfo;
int currentHeroId = 0;
int guideStepId = kGuideFirstStepId;
int skipOwnSeatReplay = 0;

namespace {
template <size_t Words>
bool testBit(const uint32_t (&words)[Words], int slot)
{
    // The range tests come first because a shift or index from a bad slot would be undefined. Slot
    // 37 reads bit 5 of word 1; with two words, slot 64 gives false.
    return slot >= 0 && static_cast<size_t>(slot) < Words * 32 && (words[slot / 32] >> (slot % 32) & 1u);
}

template <size_t Words>
void setBit(uint32_t (&words)[Words], int slot)
{
    // No range test here: the store functions must have bounded the slot already.
    words[slot / 32] |= 1u << (slot % 32);
}
} // namespace

void _PlayerInfo::reset()
{
    playerId = 0;
    std::memset(name, 0, sizeof name);
    heroId = 0;
    std::fill(std::begin(values), std::end(values), 0);
    std::fill(std::begin(heroData), std::end(heroData), 0);
    std::fill(std::begin(products), std::end(products), _PlayerProductInfo());
    std::fill(std::begin(productUsed), std::end(productUsed), 0u);
    // Goes back to 100 and not to 0, since storeProduct would refuse every slot at capacity 0.
    productCapacity = kDefaultProductCapacity;
    std::fill(std::begin(mails), std::end(mails), _PlayerMailInfo());
    std::fill(std::begin(mailUsed), std::end(mailUsed), 0u);
    std::fill(std::begin(friends), std::end(friends), _PlayerFriendInfo());
    std::fill(std::begin(friendUsed), std::end(friendUsed), 0u);
    unionData.Clear();
}

void _PlayerInfo::setName(const std::string& text)
{
    setFixedText(name, text, kNameSize - 1);
}

std::string _PlayerInfo::getName() const
{
    return fixedText(name);
}

void _PlayerInfo::setHeroData(const std::string& bytes)
{
    std::fill(std::begin(heroData), std::end(heroData), 0);
    size_t n = std::min(bytes.size(), kHeroDataBytes);
    for (size_t i = 0; i < n; ++i) {
        // The cast keeps a byte of 0x80 or more from being sign-extended over the higher bits.
        // Bytes 5, 1, 0, 0 give 5 + 256 = 261.
        uint32_t byte = static_cast<uint8_t>(bytes[i]);
        uint32_t entry = static_cast<uint32_t>(heroData[i / 4]) | byte << (8 * (i % 4));
        heroData[i / 4] = static_cast<int32_t>(entry);
    }
}

bool _PlayerInfo::addHero(int32_t id)
{
    // Ids are not compared, so adding the same id twice takes two entries.
    for (int32_t& entry : heroData) {
        if (entry == 0) {
            entry = id;
            return true;
        }
    }
    return false;
}

bool _PlayerInfo::storeProduct(int slot, const _PlayerProductInfo& product)
{
    if (slot < 0 || slot >= kProductSlots || slot >= productCapacity) return false;
    products[slot] = product;
    setBit(productUsed, slot);
    return true;
}

bool _PlayerInfo::storeMail(int slot, const _PlayerMailInfo& mail)
{
    if (slot < 0 || slot >= kMailSlots) return false;
    mails[slot] = mail;
    setBit(mailUsed, slot);
    return true;
}

bool _PlayerInfo::storeFriend(int slot, const _PlayerFriendInfo& friendInfo)
{
    if (slot < 0 || slot >= kFriendSlots) return false;
    friends[slot] = friendInfo;
    setBit(friendUsed, slot);
    return true;
}

bool _PlayerInfo::isProductUsed(int slot) const { return testBit(productUsed, slot); }
bool _PlayerInfo::isMailUsed(int slot) const { return testBit(mailUsed, slot); }
bool _PlayerInfo::isFriendUsed(int slot) const { return testBit(friendUsed, slot); }
