/*
 * Holds the one room record and the rules for changing it: room ids are matched on their low 16
 * bits, and seat indexes from messages are checked through seatAt before use.
 */
#include "tables/BattleRoomInfo.h"

_BattleRoomInfo battleRoomInfo;

_BattleRoomInfo::_BattleRoomInfo()
{
    for (auto& seat : seats) seat.reset();
    clear();
}

void _BattleRoomInfo::clear()
{
    battleStartState = 0;
    roomId = 0;
    selectedMapId = 0;
    for (auto& seat : seats) seat = _RoomSeatInfo();
    levelMonsterCount = 0;
    monstersKilled = 0;
    team1Size = team1Dead = team0Size = team0Dead = 0;
    roomGameMode = 0;
    tailFlag1 = tailFlag2 = 1;
}

void _BattleRoomInfo::setRoomId(int32_t fromReply)
{
    // Going through unsigned types keeps the low bits as they are: 70000 is stored as 4464, and
    // 40000 as -25536.
    roomId = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(fromReply) & 0xFFFFu));
}

bool _BattleRoomInfo::isCurrentRoom(int32_t fromReply) const
{
    // Both sides are compared unsigned, so a stored -25536 reads as 40000 again and matches.
    return static_cast<uint16_t>(static_cast<uint32_t>(fromReply) & 0xFFFFu) == static_cast<uint16_t>(roomId);
}

_RoomSeatInfo* _BattleRoomInfo::seatAt(int index)
{
    return index >= 0 && index < kSeatCount ? &seats[index] : nullptr;
}

const _RoomSeatInfo* _BattleRoomInfo::seatAt(int index) const
{
    return index >= 0 && index < kSeatCount ? &seats[index] : nullptr;
}

int _BattleRoomInfo::seatOfPlayer(int64_t playerId) const
{
    if (playerId == 0) return -1;
    for (int i = 0; i < kSeatCount; ++i) {
        if (seats[i].playerId == playerId) return i;
    }
    return -1;
}

void _BattleRoomInfo::setOwner(int seat)
{
    // Checked before the flags are cleared, so an index of -1 leaves the present owner in place.
    if (!seatAt(seat)) return;
    for (auto& s : seats) s.isOwner = 0;
    seats[seat].isOwner = 1;
}

bool _BattleRoomInfo::playerLeft(int32_t replyRoomId, int seat, int newOwnerSeat)
{
    _RoomSeatInfo* leaving = seatAt(seat);
    // Both checks come before the first write, so a refused reply leaves the seats untouched.
    if (!isCurrentRoom(replyRoomId) || !leaving) return false;
    leaving->reset();
    setOwner(newOwnerSeat);
    return true;
}
