/*
 * Takes a connection from an open id to a player in game. onUserLogin sets the account and server
 * on the connection, then either loads the role or leaves the player empty, which is the one state
 * in which onUserRegister acts. Both paths end alike: the record is put on the connection,
 * enterGame claims the player's session, the reply and the products go out, and the entered hooks
 * run last. The session map links a player to one connection id and is cleared by onDisconnected.
 */
#include "GameLoginService.h"

#include "PasswordHasher.h"
#include "PlayDatabase.h"
#include "PlayServer.h"
#include "PlayerStore.h"
#include "ProtocolMessageId.h"
#include "base/Log.h"

namespace game = com::Qandorix::protocol::game;

namespace {
// The player-record fields that the log-in reply and the role-creation reply share; the client
// takes the guide step and the config word from the values.
template <class Reply>
void fillPlayerFields(Reply& reply, const PlayerRecord& p)
{
    // The values are appended, not replaced, so this may run only once on a reply. The zeros may
    // already have been set by fillRequiredOnly, which is harmless.
    reply.set_field3(p.playerId);
    reply.set_field4(p.name);
    reply.set_field11(p.heroId);
    reply.set_field12(p.heroDataBytes());
    for (int32_t v : p.values) reply.add_field13(v);
    reply.set_field18(0);
    reply.set_field19(0);
    reply.set_field21(0);
    reply.set_field22(0);
    // Battle datagrams off unless the settings switch them on (the caller says).
    reply.set_field23(0);
}

// Zeroes the same five fields as fillPlayerFields, for replies that carry no player record.
template <class Reply>
void fillRequiredOnly(Reply& reply)
{
    reply.set_field18(0);
    reply.set_field19(0);
    reply.set_field21(0);
    reply.set_field22(0);
    reply.set_field23(0);
}

bool hasControlCharacters(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}
} // namespace

// The kit is read from the bundle's tables here, so the server must already have its settings when
// this service is built.
GameLoginService::GameLoginService(PlayServer& server, PlayDatabase& database, PlayerStore& store, int firstTask,
                                   std::set<int> servedIds)
    : _server(server)
    , _database(database)
    , _store(store)
    , _firstTask(firstTask)
    , _servedIds(std::move(servedIds))
    , _kit(NewPlayerKit::fromTables(server.settings().bundleFolder + "/data/csv"))
{
}

// Unlike account names, role names may contain spaces. The limit is in bytes: 48 bytes hold 16
// characters of three bytes each.
bool GameLoginService::acceptableRoleName(const std::string& name)
{
    return !name.empty() && name.size() <= 48 && !hasControlCharacters(name);
}

void GameLoginService::onHeartBeat(ServerConnection& connection, const game::ProtocolPlayerHeartBeat_100& beat)
{
    // One clock reading gives both parts, so seconds and microseconds belong together: 5250000
    // becomes 5 and 250000.
    const int64_t now = _server.clock().wallMicros();
    game::ProtocolPlayerHeartBeatAck_101 reply;
    reply.set_field1(0);
    reply.set_field2(connection.player ? connection.player->playerId : 0);
    reply.set_field3(beat.field4());
    reply.set_field4(beat.field2());
    reply.set_field5(beat.field3());
    reply.set_field6(static_cast<int32_t>(now / 1000000));
    reply.set_field7(static_cast<int32_t>(now % 1000000));
    // Events are relayed at once, so receive times need no correction.
    reply.set_field8(0);
    // What the beat changes goes out before its answer, so an answered beat has told it all.
    if (_beatHook && connection.player) _beatHook(connection);
    _server.sendFrame(connection, ID_ProtocolPlayerHeartBeatAck_101, reply);
}

void GameLoginService::onUserLogin(ServerConnection& connection, const game::ProtocolUserLogin_1003& request)
{
    if (connection.accountId != 0) {
        _server.drop(connection, "second game log-in on one connection");
        return;
    }
    // An empty open id never reaches the database; it counts as unknown straight away.
    const int64_t account =
        request.field1().empty() ? 0 : _database.accountForToken(PasswordHasher::digest(request.field1()));
    if (account == 0) {
        // No reply value means "unknown account"; dropping sends the client back to the server list.
        _server.drop(connection, "game log-in with an unknown open id");
        return;
    }
    // Refused before the account is put on the connection, so the client may log in again on it
    // with another server id.
    if (!_servedIds.count(request.field5())) {
        // Each server id would be a role of its own, with its starting gems: only the list's.
        cocos2d::log("client %llu: game log-in on server %d refused: not a server of the list", clientId(connection),
                     request.field5());
        game::ProtocolUserLoginAck_1004 reply;
        reply.set_ackflag(kLoginServerRefused);
        fillRequiredOnly(reply);
        _server.sendFrame(connection, ID_ProtocolUserLoginAck_1004, reply);
        return;
    }
    // Set before the role is looked up, because onUserRegister relies on both. From here a second
    // log-in drops the connection, even if no role was found.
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
    // A role made before new roles were armed has no weapon and cannot fire: it gets its hero's
    // own weapon once, stored before the client is told. Only once: a role that took its weapon
    // off would otherwise get a new one at every log-in, to sell.
    if (_database.armingDue(record.playerId)) {
        // The change is made on a copy, which replaces the record only when the database took it.
        // If storing fails, the player enters with the record as loaded.
        PlayerRecord armed = record;
        const int weapon = _kit.weaponFor(record.heroId);
        if (armed.values[PlayerRecordLayout::kValueWeaponId] == 0 && weapon != 0)
            armed.values[PlayerRecordLayout::kValueWeaponId] = weapon;
        // Settled even when the role already has a weapon or the kit knows none for its hero, so
        // that the role is not considered again.
        if (_database.settleArming(armed)) {
            if (armed.values[PlayerRecordLayout::kValueWeaponId] != record.values[PlayerRecordLayout::kValueWeaponId])
                cocos2d::log("client %llu: role %lld had no weapon: given weapon %d", clientId(connection),
                             static_cast<long long>(record.playerId), weapon);
            record = armed;
        }
    }
    connection.player = std::make_unique<PlayerRecord>(record);
    enterGame(connection);
    game::ProtocolUserLoginAck_1004 reply;
    reply.set_ackflag(kLoginAccepted);
    fillPlayerFields(reply, *connection.player);
    // Must follow fillPlayerFields, which sets this field to 0.
    reply.set_field23(_server.settings().battleDatagrams ? 1 : 0);
    _server.sendFrame(connection, ID_ProtocolUserLoginAck_1004, reply);
    // The products follow the reply, and the hooks run after both, so whatever a hook sends comes
    // behind the player's record. The flag tells hooks whether the role is new.
    _store.sendProducts(connection, {});
    for (const EnteredHook& hook : _onEntered) hook(connection, false);
}

PlayerRecord GameLoginService::newRole(const ServerConnection& connection, const std::string& name, int hero,
                                       int sex) const
{
    PlayerRecord record = PlayerRecord::newRole(connection.accountId, connection.serverId, name, hero, sex, _firstTask);
    _kit.equip(record);
    // Assigned after the kit, so the starting currency replaces any amount the record held before.
    record.values[PlayerRecordLayout::kValueGems] = _server.settings().startingCurrency;
    return record;
}

void GameLoginService::onUserRegister(ServerConnection& connection, const game::ProtocolUserRegister_1001& request)
{
    // Needs a log-in that was answered with kLoginNoRole: before it there is no account, and after
    // a successful one there is already a player.
    if (connection.accountId == 0 || connection.player) {
        cocos2d::log("client %llu: role creation without a game log-in that lacks a role: ignored", clientId(connection));
        return;
    }
    game::ProtocolUserRegisterAck_1002 reply;
    fillRequiredOnly(reply);
    const int hero = request.field4();
    const int sex = request.field6();
    // The role must be made on the server the log-in named, since that id was checked against the
    // served ones.
    if (request.field5() != connection.serverId) {
        cocos2d::log("client %llu: role creation on server %d refused: the log-in was on server %d",
                     clientId(connection), request.field5(), connection.serverId);
        reply.set_field1(kRoleRefused);
        _server.sendFrame(connection, ID_ProtocolUserRegisterAck_1002, reply);
        return;
    }
    // The hero's upper bound is exclusive: the last hero accepted is kFirstRoleHero +
    // kRoleHeroCount - 1.
    if (!acceptableRoleName(request.field3()) || hero < kFirstRoleHero || hero >= kFirstRoleHero + kRoleHeroCount ||
        sex < 0 || sex > 1) {
        cocos2d::log("client %llu: role creation refused: name, hero or sex not acceptable", clientId(connection));
        reply.set_field1(kRoleRefused);
        _server.sendFrame(connection, ID_ProtocolUserRegisterAck_1002, reply);
        return;
    }
    PlayerRecord record = newRole(connection, request.field3(), hero, sex);
    // The record is passed by address, and its playerId is read only after Added. On the other
    // results the connection keeps no player, so the client can try again with another name.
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
    reply.set_field23(_server.settings().battleDatagrams ? 1 : 0);
    _server.sendFrame(connection, ID_ProtocolUserRegisterAck_1002, reply);
    _store.sendProducts(connection, {});
    for (const EnteredHook& hook : _onEntered) hook(connection, true);
}

// connection.player must be set already. The newest log-in wins: an older connection of the same
// player is dropped and loses its record, so two connections never hold separate copies of one
// player.
void GameLoginService::enterGame(ServerConnection& connection)
{
    const int64_t playerId = connection.player->playerId;
    auto it = _sessions.find(playerId);
    if (it != _sessions.end() && it->second != connection.id) {
        if (ServerConnection* older = _server.findConnection(it->second)) {
            _server.drop(*older, "the player logged in again elsewhere");
            older->player.reset();
        }
    }
    _sessions[playerId] = connection.id;
    cocos2d::log("client %llu: player %lld in game", clientId(connection), static_cast<long long>(playerId));
}

// Null both for a player without a session and for one whose connection can no longer be found.
ServerConnection* GameLoginService::sessionOf(int64_t playerId)
{
    auto it = _sessions.find(playerId);
    return it == _sessions.end() ? nullptr : _server.findConnection(it->second);
}

void GameLoginService::onDisconnected(ServerConnection& connection)
{
    if (!connection.player) return;
    auto it = _sessions.find(connection.player->playerId);
    // The id is compared because the player may have moved on: if connection 7 was replaced by 9,
    // the late end of 7 must not remove the entry of 9.
    if (it != _sessions.end() && it->second == connection.id) _sessions.erase(it);
}
