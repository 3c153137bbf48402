// The player record's layout as the game server and the client share it: the syncs and the
// log-in reply address the slots by index, so both sides read these numbers from here.
#pragma once
#include <cstddef>
#include <cstdint>

struct PlayerRecordLayout {
    static constexpr int kValueCount = 51;
    static constexpr int kHeroSlots = 20;
    static constexpr size_t kHeroDataBytes = kHeroSlots * 4;
    static constexpr int kProductSlots = 100;
    static constexpr int kMailSlots = 50;
    static constexpr int kFriendSlots = 50;

    // Player values whose meaning the client fixes; the others are the server's.
    static constexpr int kValueLevel = 0;
    static constexpr int kValueVipLevel = 1;
    static constexpr int kValueExperience = 3;      // the total
    static constexpr int kValueGems = 5;            // the shop's currency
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
};

// The guide's first step. A step id without a guide row ends the guide for good, so the start
// value must name a row: the guide is placed from the login screen on, before the reply comes,
// and a new role starts there.
constexpr int kGuideFirstStepId = 1;
