// One of the eight seats of the room record: who sits there, what they play, where their
// client listens, and the per-battle counters the battle keeps for them.
#pragma once
#include <cstdint>
#include <string>

#include "tables/AtomicField.h"

struct _RoomSeatInfo {
    static constexpr float kResetSeatFactor = 0.4f;
    static constexpr int kNameSize = 64;

    int64_t playerId = 0; // 0: empty seat
    int32_t seatIndex = 0;
    int32_t spawnCell = 0; // column in bits 0-15 (signed), row in bits 16-31
    int32_t heroId = 0;
    // Read by the UDP receiver on the network thread.
    AtomicField<uint8_t> lastMoveKind;
    uint8_t motionKind = 0;
    uint8_t isOwner = 0;
    uint8_t isLocked = 0;
    uint8_t isReady = 0;
    float seatFactor = kResetSeatFactor;
    char name[kNameSize] = {}; // UTF-8, zero-filled
    int32_t peerUdpPort = 0;   // host order in bits 0-15
    uint32_t peerUdpIp = 0;    // network byte order
    int32_t roomValue11 = 0;
    int32_t roomValue12 = 0;
    int32_t roomValue13 = 0;
    int32_t roomValue14 = 0;
    int32_t weaponId = 0;
    int32_t skillId = 0;
    int32_t skillId2 = 0;
    int32_t attackChargeMax = 0;
    int32_t attackChargeBase = 0;
    int32_t skillChargeMax = 0;
    int32_t thirdChargeMax = 0;
    int32_t attackCharge = 0;
    int32_t skillCharge = 0;
    int32_t thirdCharge = 0;
    int32_t outfitItemId = 0;
    int32_t seatValue22 = 0;
    int32_t seatValue20 = 0;
    int32_t seatValue21 = 0;
    int32_t reportValue13 = 0;
    int32_t reportValue12 = 0;
    int32_t reportValue14 = 0;
    int32_t reportValue15 = 0;
    int32_t reportValue2 = 0;
    int32_t reportValue3 = 0;
    int32_t reportValue8 = 0;
    int32_t lossValue = 0;
    int32_t reportValue6 = 0;
    // Compared and replaced by the UDP receiver on the network thread while the main thread
    // stores TCP copies: see acceptCtrlSeqIfGreater.
    AtomicField<int32_t> lastCtrlSeq;
    int32_t reportValue7 = 0;
    int32_t lostFlag = 0;
    int32_t reportValue10 = 0;
    int32_t seatValue23 = 0;
    int32_t seatValue24 = 0;
    int32_t bombLength = 1;
    int32_t bombCount = 1;

    // Empties the seat. The last move, the ready mark, the charge fields and report values 14
    // and 15 stay: the next room reply or battle start rewrites them.
    void reset();

    // Copies a name shorter than 64 bytes; a longer one leaves the seat's name as it was.
    bool setName(const std::string& text);

    // A UDP copy of a control event counts only when its sequence number is greater than the
    // seat's last one; the compare and the store are one atomic step, so the network and main
    // threads cannot interleave them. `previous` receives the number it replaced.
    bool acceptCtrlSeqIfGreater(int32_t seq, int32_t* previous = nullptr);

    // Peer mode sends moves straight to seats with a full address.
    bool hasPeerAddress() const { return playerId != 0 && peerUdpIp != 0 && peerUdpPort != 0; }

    // Charges for a tank created from its weapon and skill: both start full.
    void loadCharges(int32_t attackFrames, int32_t skillFrames);
    // One frame of charging. A tank transformed by an item charges for 90 frames; in bomb mode
    // the attack is ready every frame.
    void stepCharges(bool transformed, bool bombMode);
    // What the attack button shows, 0..100.
    int attackChargePercent() const;
    bool isAttackReady() const { return attackCharge >= attackChargeMax; }
    // Item effect that fills every counter.
    void refillCharges();

    // Bomb-mode pick-ups, each raising its value by one up to the cap from the switches.
    void raiseBombLength(int32_t cap);
    void raiseBombCount(int32_t cap);
};
