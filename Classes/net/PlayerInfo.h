// The client's copy of the logged-in player: one global instance, playerInfo, for the whole
// run. Fixed-size arrays so that the server's sync packets address slots by index without
// allocating; used bits mark which slots hold data. The dispatcher writes it (through the
// store functions below, which keep every write inside the arrays), the login screen resets
// it, every screen and the request senders read it. Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "net/PlayerFriendInfo.h"
#include "net/PlayerMailInfo.h"
#include "net/PlayerProductInfo.h"
#include "tables/CUnionData.h"

struct _PlayerInfo {
    static constexpr size_t kNameSize = 512;
    static constexpr int kValueCount = 51;
    static constexpr int kHeroSlots = 20;
    static constexpr size_t kHeroDataBytes = kHeroSlots * 4;
    static constexpr int kProductSlots = 100;
    static constexpr int kMailSlots = 50;
    static constexpr int kFriendSlots = 50;
    static constexpr int kDefaultProductCapacity = 100;

    // Player values whose meaning the client fixes; the others are the server's.
    static constexpr int kValueLevel = 0;
    static constexpr int kValueVipLevel = 1;
    static constexpr int kValueExperience = 3;      // the total
    static constexpr int kValueHeroSpeed = 7;       // from the hero row at login
    static constexpr int kValueHeroValue8 = 10;     // likewise
    static constexpr int kValueRequestTag = 14;     // sent back with the room-list and chat requests
    static constexpr int kValueWeaponId = 15;
    static constexpr int kValueBestTrainingScore = 16;
    static constexpr int kValueSkillId = 17;
    static constexpr int kValueBillboardGiftBits = 18; // bit 0 the experience board, bit 1 the warrior board
    static constexpr int kValueOutfitItemId = 19;
    // Three battle item slots: item id in bits 16-31, bits 8-15 set to 1 when a pick-up filled
    // the slot, the count in bits 0-7; 0 an empty slot.
    static constexpr int kValueItemSlot1 = 20;
    static constexpr int kValueItemSlot2 = 21;
    static constexpr int kValueItemSlot3 = 22;
    static int itemSlotCount(int32_t word) { return static_cast<int>(static_cast<uint32_t>(word) & 0xFF); }
    static int itemSlotId(int32_t word) { return static_cast<int>(static_cast<uint32_t>(word) >> 16); }
    static constexpr int kValueBackpackSize = 27;
    static constexpr int kValueSignedDays = 32;     // bit d: calendar day d signed in
    static constexpr int kValueTakenDays = 33;      // bit d: the gift of day d taken
    static constexpr int kValueOnlineGiftsTaken = 35; // bit t: online gift tier t taken
    static constexpr int kValuePointsA = 37;
    static constexpr int kValuePointsB = 38;
    static constexpr int kValueMainTask = 39;       // the current main task id, 0 when none
    static constexpr int kValueConfigWord = 45;
    static constexpr int kValueGuideStep = 46;
    static constexpr int kValueNewsBits = 48;       // bit n: prompt n has news
    static constexpr int kValueQuietBadgeBits = 49; // bit n: no badge wanted for prompt n
    static constexpr int kValueGiftFlags = 50;

    int64_t playerId = 0;
    char name[kNameSize] = {}; // always terminated
    int32_t heroId = 0;        // the hero the player uses
    int32_t values[kValueCount] = {};
    int32_t heroData[kHeroSlots] = {}; // owned hero ids; 0 = free entry
    _PlayerProductInfo products[kProductSlots];
    uint32_t productUsed[4] = {}; // bit s of word s / 32
    // The product sync's store bound. Stores never go past the 100 slots, whatever it says.
    int32_t productCapacity = kDefaultProductCapacity;
    _PlayerMailInfo mails[kMailSlots];
    uint32_t mailUsed[2] = {};
    _PlayerFriendInfo friends[kFriendSlots];
    uint32_t friendUsed[2] = {};
    CUnionData unionData;

    // Back to the start state: everything zero, the capacity 100, the union data emptied with
    // CUnionData::Clear.
    void reset();

    // The role name, cut to 511 bytes so a terminator always follows.
    void setName(const std::string& text);
    std::string getName() const;

    // The owned heroes from the server's bytes: the entries are zeroed, then filled from the
    // start with little-endian int32 ids. Bytes beyond the 20 entries are dropped.
    void setHeroData(const std::string& bytes);
    // Puts a newly owned hero into the first free entry; false when all 20 are taken.
    bool addHero(int32_t id);

    // Store a slot the server sent and mark it used. false (nothing written) for a slot
    // outside the arrays, or for a product slot at or beyond productCapacity.
    bool storeProduct(int slot, const _PlayerProductInfo& product);
    bool storeMail(int slot, const _PlayerMailInfo& mail);
    bool storeFriend(int slot, const _PlayerFriendInfo& friendInfo);
    bool isProductUsed(int slot) const;
    bool isMailUsed(int slot) const;
    bool isFriendUsed(int slot) const;
};

extern _PlayerInfo playerInfo;

// The guide's first step. A step id without a guide row ends the guide for good, so the start
// value must name a row: the guide is placed from the login screen on, before the reply comes.
constexpr int kGuideFirstStepId = 1;

// Kept beside the record; the game-login reply sets them.
extern int currentHeroId;     // the hero of the last login (sent when entering a room)
extern int guideStepId;       // the new-player guide step (kGuideFirstStepId at start)
extern int skipOwnSeatReplay; // while non-zero the battle replay leaves the own seat's last move
