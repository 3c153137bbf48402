/*
 * Decides room questions from the values passed in, without touching screens or the network: which
 * game type a kind means, whether a game may start and how, and which text explains a refusal.
 * startAction combines othersReady and canStartGame, and noStartKey asks it again to name the
 * reason. The seat helpers reset and fill the room's seats from a server message.
 */
#include "lobby/RoomRules.h"

#include <cctype>
#include <climits>

#include "Game.pb.h"
#include "common/FixedText.h"
#include "common/GameType.h"

namespace game = com::Qandorix::protocol::game;

int RoomRules::gameTypeForRoomKind(int kind, int current)
{
    // Indexed by room kind, so the order of the entries matters.
    static const int kTypes[] = {kGameTypePvpRoom, kGameTypeUnionPvp, kGameTypeCoopPve, kGameTypeBossWar,
                                 kGameTypeUnionPve};
    // Only the low 8 bits count: 256 becomes 0, while 255 becomes -1 and so returns current.
    const int k = int(int8_t(kind));
    return k >= 0 && k <= 4 ? kTypes[k] : current;
}

bool RoomRules::filterShows(int filter, int mode)
{
    return filter == kFilterAll || filter == mode;
}

int RoomRules::readRoomNumber(const std::string& text)
{
    // Reads as atoi does: leading spaces, one optional sign, then digits up to the first other
    // character. " 12a" gives 12 and "-5" gives -5.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    bool digits = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        digits = true;
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, so value cannot overflow however long the text is. 2147483648
        // gives 0, the same result as text without digits.
        if (value > INT_MAX) return 0;
    }
    if (!digits) return 0;
    return int(negative ? -value : value);
}

bool RoomRules::canStartGame(const _BattleRoomInfo& room)
{
    // Only layout 1 needs a player in both halves, seats 0 to 3 and 4 to 7.
    if (room.seatLayout != 1) return true;
    bool lower = false, upper = false;
    for (int s = 0; s < 4; ++s) lower |= room.seats[s].playerId != 0;
    for (int s = 4; s < 8; ++s) upper |= room.seats[s].playerId != 0;
    return lower && upper;
}

bool RoomRules::othersReady(const _BattleRoomInfo& room)
{
    // Empty seats and the owner are skipped, so an owner alone passes.
    for (const _RoomSeatInfo& seat : room.seats)
        if (seat.playerId != 0 && seat.isOwner == 0 && seat.isReady == 0) return false;
    return true;
}

RoomRules::Start RoomRules::startAction(const _BattleRoomInfo& room, int gameType, int* playKind)
{
    *playKind = 0;
    if (!othersReady(room)) return Start::kNothing;
    switch (gameType) {
    case kGameTypePvpRoom:
        if (!canStartGame(room)) return Start::kNothing;
        // Layout 0 looks for opponents by matching; other layouts start directly.
        return room.seatLayout != 0 ? Start::kPlayGame : Start::kMatch;
    case kGameTypeCoopPve:
        *playKind = 2;
        return Start::kPlayGame;
    case kGameTypeUnionPvp:
        *playKind = 1;
        return Start::kPlayGame;
    case kGameTypeBossWar:
        *playKind = 3;
        return Start::kPlayGame;
    case kGameTypeUnionPve:
        *playKind = 4;
        return Start::kPlayGame;
    default:
        return Start::kNothing;
    }
}

std::string RoomRules::noStartKey(const _BattleRoomInfo& room, int gameType)
{
    int kind = 0;
    // Asking startAction itself keeps the message in step with what the start button does.
    if (startAction(room, gameType, &kind) != Start::kNothing) return "";
    if (gameType < kGameTypePvpRoom || gameType > kGameTypeUnionPve) return "";
    if (!othersReady(room)) return "RoomPlayersNotReady";
    // Everyone is ready, so what stopped a PvP room of layout 1 is an empty half.
    return "RoomNeedsOpponent";
}

std::string RoomRules::refusalKey(int code, Asked asked)
{
    // The play server's refusal codes of the room requests.
    switch (code) {
    case 1:
        return asked == Asked::kQuickJoin ? "RoomNoneToJoin" : "RoomNotFound";
    case 2:
        return "RoomWrongPassword";
    case 3:
        return "RoomFull";
    case 4:
        return "TheGameCanNotJoin";
    case 5:
        return "RoomOwnerOnly";
    case 7:
        return "RoomNotSeated";
    default:
        return "OperationFailed";
    }
}

void RoomRules::clearSeats(_BattleRoomInfo& room)
{
    for (_RoomSeatInfo& seat : room.seats) {
        seat.reset();
        // Zeroed explicitly, so callers can rely on these flags whatever reset covers.
        seat.isReady = 0;
        seat.isOwner = 0;
        seat.isLocked = 0;
    }
}

// isOwner and isLocked are not written here; the caller sets them.
void RoomRules::fillSeat(_RoomSeatInfo& seat, int index, const game::ProtocolPlayGamPlayerInfo& e)
{
    seat.playerId = e.field1();
    seat.heroId = e.field2();
    seat.seatIndex = index;
    seat.spawnCell = e.field4();
    seat.peerUdpPort = e.field5();
    seat.peerUdpIp = uint32_t(e.field6());
    setFixedTextUtf8(seat.name, e.field7());
    seat.weaponId = e.field8();
    seat.skillId = e.field9();
    seat.roomValue11 = e.field11();
    seat.roomValue12 = e.field12();
    seat.roomValue13 = e.field13();
    seat.outfitItemId = e.field15();
    seat.seatFactor = e.field16();
    seat.seatValue20 = e.field20();
    seat.seatValue21 = e.field21();
    seat.seatValue22 = e.field22();
    seat.seatValue23 = e.field23();
    seat.seatValue24 = e.field24();
    seat.isReady = uint8_t(e.field25());
}
