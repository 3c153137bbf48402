// The client's copy of the logged-in player: one global instance, playerInfo, for the whole
// run. Fixed-size arrays so that the server's sync packets address slots by index without
// allocating; used bits mark which slots hold data. The dispatcher writes it (through the
// store functions below, which keep every write inside the arrays), the login screen resets
// it, every screen and the request senders read it. Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "common/PlayerRecordLayout.h"
#include "net/PlayerFriendInfo.h"
#include "net/PlayerMailInfo.h"
#include "net/PlayerProductInfo.h"
#include "tables/CUnionData.h"

struct _PlayerInfo : PlayerRecordLayout {
    static constexpr size_t kNameSize = 512;
    static constexpr int kDefaultProductCapacity = 100;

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

// Kept beside the record; the game-login reply sets them.
extern int currentHeroId;     // the hero of the last login (sent when entering a room)
extern int guideStepId;       // the new-player guide step (kGuideFirstStepId at start)
extern int skipOwnSeatReplay; // while non-zero the battle replay leaves the own seat's last move
