// The client's picture of the room it sits in and of the battle that room plays. One instance,
// battleRoomInfo, for the whole process. Main thread only, except the seats' lastMoveKind and
// lastCtrlSeq, which the UDP receiver uses on the network thread.
#pragma once
#include <cstdint>

#include "tables/RoomSeatInfo.h"

struct _BattleRoomInfo {
    static constexpr int kSeatCount = 8;
    static constexpr int kDropItemPoolSize = 50;

    uint8_t battleStartState = 0;
    uint8_t roomKind = 0;   // 0 PvP, 1 union PvP, 2 co-op PvE, 3 boss war, 4 union PvE
    uint8_t seatLayout = 0; // 1: two sides of four seats
    int16_t roomId = 0;     // low 16 bits of the server's room id
    int16_t selectedMapId = 0;
    _RoomSeatInfo seats[kSeatCount];
    int32_t dropItemPool[kDropItemPoolSize] = {};
    int32_t levelMonsterCount = 0;
    int32_t monstersKilled = 0;
    int32_t team1Size = 0; // seats 0-3
    int32_t team1Dead = 0;
    int32_t team0Size = 0; // seats 4-7
    int32_t team0Dead = 0;
    int32_t roomGameMode = 0; // 0 shooting, 1 bomb mode
    int32_t tailFlag1 = 1;
    int32_t tailFlag2 = 1;

    _BattleRoomInfo();

    // Empties the header, the seats and the battle counters; the room kind, the seat layout and
    // the drop pool stay.
    void clear();

    // Replies carry the room id as 32 bits; the record (and the frame header) keeps 16.
    void setRoomId(int32_t fromReply);
    // Whether a reply's room id names this room. Compared on the 16 bits the record keeps, so
    // a room whose id does not fit in 16 bits still recognises its own replies.
    bool isCurrentRoom(int32_t fromReply) const;

    // The seat at a message's index, or nullptr for any index outside 0..7.
    _RoomSeatInfo* seatAt(int index);
    const _RoomSeatInfo* seatAt(int index) const;
    // Index of the seat the player sits in, or -1 (also for player id 0, an empty seat's id).
    int seatOfPlayer(int64_t playerId) const;

    // The owner flag moves to one seat; any index outside 0..7 changes nothing.
    void setOwner(int seat);
    // A player left this room: their seat is emptied and, when the reply names a new owner
    // seat, that seat becomes the only owner. False (nothing changed) for another room's reply
    // or a seat outside 0..7. newOwnerSeat: -1 when the reply names none.
    bool playerLeft(int32_t replyRoomId, int seat, int newOwnerSeat);
};

extern _BattleRoomInfo battleRoomInfo;
