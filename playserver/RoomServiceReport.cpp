// RoomService: the room battle's report (2524 to 2525 for every seat, once) and its rewards.
#include "RoomService.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "PlayDatabase.h"
#include "PlayServer.h"
#include "PlayerRecord.h"
#include "PlayerStore.h"
#include "ProtocolMessageId.h"
#include "base/Log.h"
#include "common/PlayerRecordLayout.h"

namespace game = com::Qandorix::protocol::game;

// Returns false only when the sender sits in no room. A refused or repeated report still returns
// true, since it belongs to a room battle and has been dealt with here. The battle id makes the
// answer happen once: endBattle clears it, and a later report stops at the check for it.
bool RoomService::onRoomReport(ServerConnection& c, const game::ProtocolBattleReport_2524& report)
{
    Place place = placeOf(c);
    if (!place.room) return false;
    Room& room = *place.room;
    if (!room.battle) {
        // A second report of a battle already answered: nothing more.
        cocos2d::log("client %llu: report for room %d ignored: its battle is answered", clientId(c), room.id);
        return true;
    }
    // Apart from the room id the report's content is not used: it only sets off the end, and the
    // losing side is worked out below from the death counts kept on the server.
    if (place.seat != room.owner || report.field2() != room.id) {
        cocos2d::log("client %llu: report for room %d ignored: only the owner's client reports", clientId(c),
                     report.field2());
        return true;
    }
    // The side whose every player died (by the relayed death reports) or left loses; with
    // neither, the side with fewer players standing.
    int standing[2] = {0, 0}, players[2] = {0, 0};
    // Only connected seats count, so a player who left is neither standing nor part of its side. A
    // single death is enough to stop standing.
    for (int s = 0; s < kSeats; ++s) {
        const Seat& seat = room.seats[s];
        if (!seat.connection) continue;
        ++players[halfOf(s)];
        if (seat.deaths == 0) ++standing[halfOf(s)];
    }
    // With 2 standing against 1, half 1 loses; with 0 against 3, half 0 does. An equal count goes
    // against half 0.
    int losing = standing[0] <= standing[1] ? 0 : 1;
    // An empty side loses whatever the counts say: if half 1 has no players and all of half 0 have
    // died, 0 against 0 would pick half 0, and this turns it to half 1.
    if (players[0] == 0) losing = 0;
    else if (players[1] == 0) losing = 1;
    endBattle(room, losing);
    return true;
}

void RoomService::addExperience(ServerConnection& c, int gain)
{
    if (!c.player) return;
    // The whole record is copied so that a failed save puts experience and level back in one step.
    // The client is then sent nothing, and memory does not run ahead of the store.
    const PlayerRecord before = *c.player;
    int32_t* v = c.player->values;
    // The sum is made in 64 bits and then clamped, so it cannot wrap: 2147483640 plus 20 is stored
    // as 2147483647, and a negative gain stops at 0.
    v[PlayerRecordLayout::kValueExperience] = static_cast<int32_t>(
        std::clamp<long long>(static_cast<long long>(v[PlayerRecordLayout::kValueExperience]) + gain, 0, INT32_MAX));
    std::vector<int> changed{PlayerRecordLayout::kValueExperience};
    // With no level function set, the level stays as it is. An unchanged level is left out of the
    // values sent.
    const int level = _levelFor ? _levelFor(v[PlayerRecordLayout::kValueExperience]) : v[PlayerRecordLayout::kValueLevel];
    if (level != v[PlayerRecordLayout::kValueLevel]) {
        v[PlayerRecordLayout::kValueLevel] = level;
        changed.insert(changed.begin(), PlayerRecordLayout::kValueLevel); // the indexes go ascending
    }
    if (!_store.save(c)) {
        *c.player = before;
        return;
    }
    _store.sendValues(c, changed);
}

// Rewards each seated player, then frees the room for another battle. The battle id must last
// through the loop, because the results are stored under it, and each player's old standing must
// be read before addExperience changes it.
void RoomService::endBattle(Room& room, int losingHalf)
{
    const int win = _server.settings().roomWinExperience;
    const int loss = _server.settings().roomLossExperience;
    game::ProtocolBattleReportAck_2525 ack;
    ack.set_field1(0);
    ack.set_field2(room.id);
    ack.set_field3(room.pvpId);
    ack.set_field4(losingHalf);
    std::vector<std::pair<ServerConnection*, int>> rewarded;
    for (int s = 0; s < kSeats; ++s) {
        Seat& seat = room.seats[s];
        ServerConnection* c = seatConnection(seat);
        // Seats without a connection or a player get no stored result, no experience and no entry
        // in the ack.
        if (!c || !c->player) continue;
        const bool lost = halfOf(s) == losingHalf;
        const int gain = lost ? loss : win;
        _database.addRoomResult(room.battle, room.id, seat.playerId, s, !lost, gain);
        // The result screen rolls the gain on top of the standing before it.
        const int32_t experienceBefore = c->player->values[PlayerRecordLayout::kValueExperience];
        const int32_t levelBefore = c->player->values[PlayerRecordLayout::kValueLevel];
        addExperience(*c, gain);
        game::ProtocolBattleReportInfo* info = ack.add_field5();
        info->set_field1(seat.playerId);
        info->set_field2(0);
        info->set_field3(seat.deaths);
        info->set_field4(lost ? 1 : 0);
        info->set_field5(0);
        info->set_field6(0);
        info->set_field7(gain);
        info->set_field8(0);
        info->set_field9(0);
        info->set_field10(0);
        info->set_field11(s);
        info->set_field12(experienceBefore);
        info->set_field13(levelBefore);
        info->set_field14(c->player->values[PlayerRecordLayout::kValuePointsA]);
        info->set_field15(c->player->values[PlayerRecordLayout::kValuePointsB]);
        // The next start needs a fresh ready from these seats; fullyReady exempts only the
        // owner's.
        seat.ready = false;
    }
    cocos2d::log("room %d: battle %lld over, side %d lost", room.id, static_cast<long long>(room.battle), losingHalf);
    // Once the id is 0, hostedBattleFor, onControlEvent and onDatagram stop relaying to this room,
    // and the waiting state lets onPlayGame or onMatchRequest accept it again.
    room.battle = 0;
    room.state = kStateWaiting;
    sendToRoom(room, ID_ProtocolBattleReportAck_2525, ack);
}
