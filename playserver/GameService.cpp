/*
 * Answers client requests from a player record held on the connection, with the database behind
 * it. A log-in ties the connection to an account and a server and loads a role; where there is
 * none, role creation supplies it. Both end in enterGame, which moves the player's session here,
 * and then send the reply and the backpack. Control events and battle reports need that player. A
 * stage win changes the record, saves it, and only then sends the changed values and slots and the
 * answer.
 */
#include "GameService.h"

#include "NewPlayerKit.h"
#include "PasswordHasher.h"
#include "PlayDatabase.h"
#include "PlayServer.h"
#include "ProtocolMessageId.h"
#include "base/Log.h"
#include "net/GameGlobals.h"

namespace game = com::Qandorix::protocol::game;

namespace {
constexpr int kLoginAccepted = 0;
constexpr int kLoginNoRole = 1;
constexpr int kRoleCreated = 0;
constexpr int kRoleNameTaken = 1;
// Not a result the client acts on: its waiting box runs out, nothing else changes.
constexpr int kRoleRefused = 2;
// Goes out in field 1 both for a report on the wrong task and for a win that could not be saved.
constexpr int kReportRefused = 1;
// The three hero cards of the role screen.
constexpr int kFirstHeroCard = 100001;
constexpr int kLastHeroCard = 100003;

// The player-record fields that the log-in reply and the role-creation reply share.
template <class Reply>
void fillPlayerFields(Reply& reply, const PlayerRecord& p)
{
    reply.set_field3(p.playerId);
    reply.set_field4(p.name);
    reply.set_field11(p.heroId);
    reply.set_field12(p.heroDataBytes());
    for (int32_t v : p.values) reply.add_field13(v);
    reply.set_field18(0);
    reply.set_field19(0);
    reply.set_field21(0);
    reply.set_field22(0);
    // Battle datagrams off: the server takes control events by TCP only.
    reply.set_field23(0);
}

// For replies without a record to show. onUserRegister calls it before its checks, so each refusal
// needs only field 1 added; on success fillPlayerFields sets the zeros again with the rest.
template <class Reply>
void fillRequiredOnly(Reply& reply)
{
    reply.set_field18(0);
    reply.set_field19(0);
    reply.set_field21(0);
    reply.set_field22(0);
    reply.set_field23(0);
}

// The masked slot sync: one mask bit per changed slot, the slots' contents in ascending order.
template <class Sync, class Add>
void fillMasks(Sync& sync, const std::vector<int>& slots, Add add)
{
    if (slots.empty()) return;
    // The last slot sizes the mask list, so slots must be ascending and not negative. Slots {1,
    // 34} need 34 / 32 + 1 = 2 masks: slot 1 gives the first the value 2, and slot 34 sets bit 2
    // of the second, which becomes 4.
    std::vector<uint32_t> masks(static_cast<size_t>(slots.back() / 32 + 1), 0);
    for (int s : slots) masks[static_cast<size_t>(s / 32)] |= 1u << (s % 32);
    for (uint32_t m : masks) sync.add_field2(static_cast<int32_t>(m));
    // Entries go out without a slot number: the n-th belongs to the n-th set bit. A duplicate slot
    // would set one bit but add two entries and shift the rest.
    for (int s : slots) add(s);
}

bool hasControlCharacters(const std::string& text)
{
    // Bytes are read unsigned: where char is signed, UTF-8 bytes from 0x80 up would be negative,
    // count as below 0x20 and get the name refused.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}
} // namespace

GameService::GameService(PlayServer& server, PlayDatabase& database, StageRules rules, int stageWinExperience)
    : _server(server)
    , _database(database)
    , _rules(std::move(rules))
    , _stageWinExperience(stageWinExperience)
{
}

bool GameService::acceptableRoleName(const std::string& name)
{
    // size() counts bytes, not letters: sixteen 3-byte UTF-8 characters make exactly 48 and pass,
    // a seventeenth is refused.
    return !name.empty() && name.size() <= 48 && !hasControlCharacters(name);
}

void GameService::onHeartBeat(ServerConnection& connection, const game::ProtocolPlayerHeartBeat_100& beat)
{
    const int64_t now = _server.clock().wallMicros();
    game::ProtocolPlayerHeartBeatAck_101 reply;
    reply.set_field1(0);
    reply.set_field2(connection.player ? connection.player->playerId : 0);
    reply.set_field3(beat.field4());
    reply.set_field4(beat.field2());
    reply.set_field5(beat.field3());
    // One clock reading split into whole seconds and the microseconds left over: 1700000000250000
    // gives 1700000000 and 250000.
    reply.set_field6(static_cast<int32_t>(now / 1000000));
    reply.set_field7(static_cast<int32_t>(now % 1000000));
    // Events are relayed at once, so receive times need no correction.
    reply.set_field8(0);
    _server.sendFrame(connection, ID_ProtocolPlayerHeartBeatAck_101, reply);
}

void GameService::onUserLogin(ServerConnection& connection, const game::ProtocolUserLogin_1003& request)
{
    // Holds for a connection still without a role too: its account, once set, is not replaced.
    if (connection.accountId != 0) {
        _server.drop(connection, "second game log-in on one connection");
        return;
    }
    // The lookup uses the digest of the open id, not the id itself. An empty one counts as unknown
    // without asking the database.
    const int64_t account = request.field1().empty() ? 0 : _database.accountForToken(PasswordHasher::digest(request.field1()));
    if (account == 0) {
        // No reply value means "unknown account"; dropping sends the client back to the server list.
        _server.drop(connection, "game log-in with an unknown open id");
        return;
    }
    // Set before the role is looked up: when there is none, the connection stays open and
    // onUserRegister makes the role from these two values.
    connection.accountId = account;
    connection.serverId = request.field5();
    PlayerRecord record;
    if (!_database.loadPlayer(account, connection.serverId, &record)) {
        cocos2d::log("client %llu: game log-in without a role on server %d", clientId(connection), connection.serverId);
        game::ProtocolUserLoginAck_1004 reply;
        reply.set_ackflag(kLoginNoRole);
        fillRequiredOnly(reply);
        _server.sendFrame(connection, ID_ProtocolUserLoginAck_1004, reply);
        return;
    }
    connection.player = std::make_unique<PlayerRecord>(record);
    enterGame(connection);
    game::ProtocolUserLoginAck_1004 reply;
    reply.set_ackflag(kLoginAccepted);
    fillPlayerFields(reply, *connection.player);
    _server.sendFrame(connection, ID_ProtocolUserLoginAck_1004, reply);
    sendProducts(connection, {});
}

void GameService::onUserRegister(ServerConnection& connection, const game::ProtocolUserRegister_1001& request)
{
    if (connection.accountId == 0 || connection.player) {
        cocos2d::log("client %llu: role creation without a game log-in that lacks a role: ignored", clientId(connection));
        return;
    }
    game::ProtocolUserRegisterAck_1002 reply;
    fillRequiredOnly(reply);
    const int hero = request.field4();
    const int sex = request.field6();
    if (!acceptableRoleName(request.field3()) || hero < kFirstHeroCard || hero > kLastHeroCard || sex < 0 || sex > 1) {
        cocos2d::log("client %llu: role creation refused: name, hero or sex not acceptable", clientId(connection));
        reply.set_field1(kRoleRefused);
        _server.sendFrame(connection, ID_ProtocolUserRegisterAck_1002, reply);
        return;
    }
    PlayerRecord record =
        PlayerRecord::newRole(connection.accountId, connection.serverId, request.field3(), hero, sex, _rules.firstTask());
    // The kit goes into the record before it is stored, so the database and the session's copy
    // both start with it.
    NewPlayerKit::fromTables(_server.settings().bundleFolder + "/data/csv").equip(record);
    // Exists and Failed leave the connection without a player but with its account, so the client
    // can send another role request on it.
    switch (_database.addPlayer(&record)) {
    case PlayDatabase::Insert::Exists:
        reply.set_field1(kRoleNameTaken);
        _server.sendFrame(connection, ID_ProtocolUserRegisterAck_1002, reply);
        return;
    case PlayDatabase::Insert::Failed:
        reply.set_field1(kRoleRefused);
        _server.sendFrame(connection, ID_ProtocolUserRegisterAck_1002, reply);
        return;
    case PlayDatabase::Insert::Added:
        break;
    }
    cocos2d::log("client %llu: role %lld created on server %d", clientId(connection),
                 static_cast<long long>(record.playerId), record.serverId);
    connection.player = std::make_unique<PlayerRecord>(record);
    enterGame(connection);
    reply.set_field1(kRoleCreated);
    fillPlayerFields(reply, *connection.player);
    _server.sendFrame(connection, ID_ProtocolUserRegisterAck_1002, reply);
    sendProducts(connection, {});
}

void GameService::enterGame(ServerConnection& connection)
{
    const int64_t playerId = connection.player->playerId;
    auto it = _sessions.find(playerId);
    if (it != _sessions.end() && it->second != connection.id) {
        // Null when the older connection is already gone; its entry is then just overwritten
        // below.
        if (ServerConnection* older = _server.findConnection(it->second)) {
            _server.drop(*older, "the player logged in again elsewhere");
            // Without a player the older connection fails the checks in onBattleReport, so a late
            // report cannot save its outdated copy over the new session's record.
            older->player.reset();
        }
    }
    _sessions[playerId] = connection.id;
    cocos2d::log("client %llu: player %lld in game", clientId(connection), static_cast<long long>(playerId));
}

void GameService::onDisconnected(ServerConnection& connection)
{
    if (!connection.player) return;
    auto it = _sessions.find(connection.player->playerId);
    // The entry may already belong to a newer connection of the same player; erasing by player id
    // alone would end that session.
    if (it != _sessions.end() && it->second == connection.id) _sessions.erase(it);
}

void GameService::onControlEvent(ServerConnection& connection, const game::ProtocolUserCtrlEvent_1039& event)
{
    if (!connection.player) {
        cocos2d::log("client %llu: control event before the log-in: ignored", clientId(connection));
        return;
    }
    game::ProtocolUserCtrlEventAck_1040 relay;
    relay.set_field1(event.field1());
    relay.set_field2(event.field2());
    relay.set_field3(event.field3());
    for (int32_t v : event.field4()) relay.add_field4(v);
    _server.sendFrame(connection, ID_ProtocolUserCtrlEventAck_1040, relay, connection.frameRoomWord);
}

void GameService::onBattleReport(ServerConnection& connection, const game::ProtocolBattleReport_2524& report)
{
    if (!connection.player) {
        cocos2d::log("client %llu: battle report before the log-in: ignored", clientId(connection));
        return;
    }
    PlayerRecord& p = *connection.player;
    const int type = report.field1();
    // Training gets no battle-report answer. With a record of 40, a report of 41 is kept; 40 or
    // less, or no field 5, changes nothing.
    if (type == kGameTypeTraining) {
        // The training result screen reports a beaten record in field 5; the client has shown
        // the result already, so only the record is kept.
        if (report.has_field5() && report.field5() > p.values[PlayerRecord::kTrainingRecord]) {
            p.values[PlayerRecord::kTrainingRecord] = report.field5();
            if (save(connection)) sendValues(connection, {PlayerRecord::kTrainingRecord});
        }
        return;
    }
    if (type != kGameTypePveStage) {
        cocos2d::log("client %llu: battle report of game type %d ignored: no rooms", clientId(connection), type);
        return;
    }
    // Tested before the task check, so such a report gets no refusal either and leaves the record
    // as it was.
    if (report.has_field5() || report.has_field6()) {
        // A stage the client ended itself (a base, the own tank, or the exit button): it has
        // decided the result, and an answer would make it decide again.
        return;
    }
    const int task = p.values[PlayerRecord::kCurrentTask];
    game::ProtocolBattleReportAck_2525 reply;
    reply.set_field2(0);
    reply.set_field3(0);
    reply.set_field4(0);
    // Only the current task can be won, and 0 means there is none: at task 7 a report for 6 or 8
    // is refused, at task 0 even one for 0.
    if (task == 0 || report.field3() != task) {
        cocos2d::log("client %llu: stage report for task %d refused: the current task is %d", clientId(connection),
                     report.field3(), task);
        reply.set_field1(kReportRefused);
        _server.sendFrame(connection, ID_ProtocolBattleReportAck_2525, reply);
        return;
    }
    // A full copy for undoing: applyStageWin writes into the session's own record, and a win the
    // database did not take must not stay there for a later save to store.
    PlayerRecord before = p;
    StageRules::Win win = _rules.applyStageWin(p, _stageWinExperience);
    if (!save(connection)) {
        p = before;
        reply.set_field1(kReportRefused);
        _server.sendFrame(connection, ID_ProtocolBattleReportAck_2525, reply);
        return;
    }
    cocos2d::log("client %llu: task %d won: %d experience, %zu backpack slots changed", clientId(connection), task,
                 win.experienceGain, win.changedProducts.size());
    // The record first, so the result screen finds the new values when the answer arrives.
    sendValues(connection, win.changedValues);
    // The test is needed: an empty list would make sendProducts send the whole backpack.
    if (!win.changedProducts.empty()) sendProducts(connection, win.changedProducts);
    reply.set_field1(0);
    game::ProtocolBattleReportInfo* seat = reply.add_field5();
    seat->set_field1(p.playerId);
    seat->set_field2(0);
    seat->set_field3(0);
    seat->set_field4(0); // not lost
    seat->set_field5(0);
    seat->set_field6(0);
    // The gain of this win alone; fields 12 to 15 hold the standing after it, read from the record
    // the rules have changed.
    seat->set_field7(win.experienceGain);
    seat->set_field8(0);
    seat->set_field9(0);
    seat->set_field10(0);
    seat->set_field11(0); // offline battles put the player in seat 0
    seat->set_field12(p.values[PlayerRecord::kExperience]);
    seat->set_field13(p.values[PlayerRecord::kLevel]);
    seat->set_field14(p.values[PlayerRecord::kPointsA]);
    seat->set_field15(p.values[PlayerRecord::kPointsB]);
    _server.sendFrame(connection, ID_ProtocolBattleReportAck_2525, reply);
}

bool GameService::save(ServerConnection& connection)
{
    // A failure is logged but nothing is undone here; restoring the record is up to the caller.
    if (_database.savePlayer(*connection.player)) return true;
    cocos2d::log("client %llu: player record not saved", clientId(connection));
    return false;
}

void GameService::sendValues(ServerConnection& connection, const std::vector<int>& indexes)
{
    // The indexes must be ascending for fillMasks. Values are read from the record now, so it must
    // already hold the final ones.
    game::ProtocolPlayerBaseAttrSyncPacket_1043 sync;
    sync.set_field1(0);
    fillMasks(sync, indexes, [&](int i) { sync.add_field3(connection.player->values[i]); });
    _server.sendFrame(connection, ID_ProtocolPlayerBaseAttrSyncPacket_1043, sync);
}

void GameService::sendProducts(ServerConnection& connection, const std::vector<int>& slots)
{
    const PlayerRecord& p = *connection.player;
    // Slots named by the caller are sent even when they hold nothing, so a slot just cleared
    // reaches the client too.
    std::vector<int> wanted = slots;
    if (wanted.empty()) {
        // After a log-in: every slot that holds something.
        for (int s = 0; s < PlayerRecord::kProductSlots; ++s)
            if (p.products[s][0] != 0) wanted.push_back(s);
        // The loop gathered the slots in the ascending order fillMasks needs; an empty backpack
        // sends no packet.
        if (wanted.empty()) return;
    }
    game::ProtocolPlayerProductDataSyncPacket_1045 sync;
    sync.set_field1(0);
    fillMasks(sync, wanted, [&](int s) {
        game::ProtocolPlayerProductDataInfo* e = sync.add_field3();
        e->set_field1(p.products[s][0]);
        e->set_field2(p.products[s][1]);
        e->set_field3(p.products[s][2]);
        e->set_field4(p.products[s][3]);
        e->set_field5(p.products[s][4]);
        e->set_field6(p.products[s][5]);
        e->set_field7(p.products[s][6]);
    });
    _server.sendFrame(connection, ID_ProtocolPlayerProductDataSyncPacket_1045, sync);
}
