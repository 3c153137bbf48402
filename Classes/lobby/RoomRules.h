// The rules of the room screens without their drawing, so they can be read and tested alone:
// the room kind's game type, who may start and how, the list filter, the typed room number,
// the seat fill from a room player record and the list's refresh period.
#pragma once
#include <cstdint>
#include <string>

#include "tables/BattleRoomInfo.h"

namespace com {
namespace Qandorix {
namespace protocol {
namespace game {
class ProtocolPlayGamPlayerInfo;
} // namespace game
} // namespace protocol
} // namespace Qandorix
} // namespace com

// One row of the arena's room list, as the list reply gives it.
struct _pvp_room_info {
    int32_t word0 = 0;
    int32_t roomId = 0;
    int32_t maxPlayers = 0;
    int32_t playerCount = 0;
    int32_t layoutType = 0;
    int32_t state = 0; // 1 waiting, 2 fighting (cannot be joined), 4 fighting
    int32_t listed = 1;
    int32_t hasPassword = 0;
    int32_t pvpId = 0;
    int32_t mode = 0; // 0 shooting, 1 burst
};

class RoomRules {
public:
    static constexpr int kFilterAll = 2;
    static constexpr double kListRefreshSeconds = 30;
    static constexpr double kRoomHeartSeconds = 15;

    // The game type of a room kind 0..4; any other kind (negative too) keeps current.
    static int gameTypeForRoomKind(int kind, int current);
    // Whether the list shows a row of this mode under the filter (2 all, 0 shooting, 1 burst).
    static bool filterShows(int filter, int mode);
    // The number at the start of a typed room number: 0 when there is none or it does not fit
    // an int.
    static int readRoomNumber(const std::string& text);

    // An eight-seat room starts only with a player on each side.
    static bool canStartGame(const _BattleRoomInfo& room);
    // Every seated player but the owner is ready.
    static bool othersReady(const _BattleRoomInfo& room);
    enum class Start { kNothing, kPlayGame, kMatch };
    // What the owner's start does for the game type and the room; *playKind is the play kind
    // of the start request.
    static Start startAction(const _BattleRoomInfo& room, int gameType, int* playKind);
    // The language key that tells the owner why the start did nothing ("" when it does
    // something, or in a room that is no room of the game types).
    static std::string noStartKey(const _BattleRoomInfo& room, int gameType);

    // What a room request asked, for the wording of its refusal.
    enum class Asked { kJoin, kQuickJoin, kRoomCommand };
    // The language key of the play server's refusal code of a room request; "OperationFailed"
    // for a code it does not know.
    static std::string refusalKey(int code, Asked asked);

    // Empties every seat before a room player list refills them: no name, owner flag, ready
    // mark or lock of a previous occupant stays.
    static void clearSeats(_BattleRoomInfo& room);
    // A seat from a room player record; a name too long for the seat is cut at a character
    // boundary.
    static void fillSeat(_RoomSeatInfo& seat, int index, const com::Qandorix::protocol::game::ProtocolPlayGamPlayerInfo& e);

    // Whether a periodic request is due: more than period seconds since the last one.
    static bool isDue(double now, double last, double period) { return now - last > period; }
};
