/*
 * Takes a map a client uploads, checks it, writes it to the maps_uploaded table and answers with a
 * result code. onCreateMap passes a logged-in player's request to store, which tests the slot and
 * the text first and asks the database after that; the first test that fails decides the code. The
 * parsed map proves the form and feeds the log line, while the text itself is stored byte for byte
 * as it came.
 */
#include "MapService.h"

#include <sqlite3.h>

#include "MapTextReader.h"
#include "PlayDatabase.h"
#include "PlayServer.h"
#include "ProtocolMessageId.h"
#include "ServerConnection.h"
#include "base/Log.h"

namespace game = com::Qandorix::protocol::game;

namespace {
// One statement for one call: uploads are rare, so nothing is kept prepared.
class Statement {
public:
    // A failed prepare leaves get() null, so users of this class test it before they bind or step.
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &_s, nullptr) != SQLITE_OK) {
            cocos2d::log("database: prepare failed: %s", sqlite3_errmsg(db));
            _s = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(_s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return _s; }

private:
    sqlite3_stmt* _s = nullptr;
};
} // namespace

MapService::MapService(PlayServer& server, PlayDatabase& database, std::set<int> obstacleIds)
    : _server(server)
    , _database(database)
    , _obstacleIds(std::move(obstacleIds))
{
}

void MapService::onCreateMap(ServerConnection& connection, const game::ProtocolCreateMap_1041& request)
{
    // A map is stored under the player's id, so without a player it has no owner; such a request
    // gets no reply.
    if (!connection.player) {
        cocos2d::log("client %llu: map upload before the log-in: ignored", clientId(connection));
        return;
    }
    const Result result = store(connection.player->playerId, request);
    game::ProtocolCreateMapAck_1042 reply;
    reply.set_field1(result);
    _server.sendFrame(connection, ID_ProtocolCreateMapAck_1042, reply);
}

MapService::Result MapService::store(int64_t playerId, const game::ProtocolCreateMap_1041& request)
{
    const long long player = static_cast<long long>(playerId);
    const int slot = request.field3();
    // Slot 0 passes. The name is measured in bytes: eleven characters of three bytes each make 33
    // and are refused, ten make 30 and pass.
    if (slot < 0 || request.field2().size() > kMaxUploadNameBytes) {
        cocos2d::log("player %lld: map upload for slot %d refused: no slot or a name too long", player, slot);
        return kRefusedText;
    }
    MapTextReader::Map map;
    std::string why;
    const auto known = [this](int id) { return _obstacleIds.count(id) != 0; };
    if (!MapTextReader::read(request.field4(), known, &map, &why)) {
        cocos2d::log("player %lld: map upload refused: %s", player, why.c_str());
        return kRefusedText;
    }
    sqlite3* db = _database.handle();
    Statement exists(db, "SELECT 1 FROM maps_uploaded WHERE player = ? AND slot = ?");
    if (!exists.get()) return kNotStored;
    sqlite3_bind_int64(exists.get(), 1, playerId);
    sqlite3_bind_int(exists.get(), 2, slot);
    const bool replaces = sqlite3_step(exists.get()) == SQLITE_ROW;
    // The limit counts slots, so a player with 20 maps can still replace one of them, but a 21st
    // slot is refused.
    if (!replaces && mapCount(playerId) >= kMaxMapsPerPlayer) {
        cocos2d::log("player %lld: map upload refused: %d maps kept already", player, kMaxMapsPerPlayer);
        return kTooManyMaps;
    }
    // The conflict clause rests on the table's primary key (player, slot). One statement either
    // inserts or replaces, so a failure keeps the map that was there.
    Statement save(db, "INSERT INTO maps_uploaded(player, slot, scene_kind, name, map_text) VALUES(?, ?, ?, ?, ?)"
                       " ON CONFLICT(player, slot) DO UPDATE SET scene_kind = excluded.scene_kind,"
                       " name = excluded.name, map_text = excluded.map_text");
    if (!save.get()) return kNotStored;
    sqlite3_bind_int64(save.get(), 1, playerId);
    sqlite3_bind_int(save.get(), 2, slot);
    sqlite3_bind_int(save.get(), 3, request.field1());
    sqlite3_bind_text(save.get(), 4, request.field2().data(), int(request.field2().size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(save.get(), 5, request.field4().data(), int(request.field4().size()), SQLITE_TRANSIENT);
    if (sqlite3_step(save.get()) != SQLITE_DONE) {
        cocos2d::log("database: storing a map failed: %s", sqlite3_errmsg(db));
        return kNotStored;
    }
    cocos2d::log("player %lld: map of %d x %d stored in slot %d", player, map.columns, map.rows, slot);
    return kStored;
}

int MapService::mapCount(int64_t playerId)
{
    Statement count(_database.handle(), "SELECT COUNT(*) FROM maps_uploaded WHERE player = ?");
    if (!count.get()) return 0;
    sqlite3_bind_int64(count.get(), 1, playerId);
    return sqlite3_step(count.get()) == SQLITE_ROW ? sqlite3_column_int(count.get(), 0) : 0;
}

bool MapService::loadMap(int64_t playerId, int slot, std::string* text, int* sceneKind)
{
    Statement load(_database.handle(), "SELECT map_text, scene_kind FROM maps_uploaded WHERE player = ? AND slot = ?");
    if (!load.get()) return false;
    sqlite3_bind_int64(load.get(), 1, playerId);
    sqlite3_bind_int(load.get(), 2, slot);
    // Player and slot are the primary key, so one step sees the sole possible row. On false
    // neither output is touched.
    if (sqlite3_step(load.get()) != SQLITE_ROW) return false;
    // SQLite owns these bytes until the statement is finalized, so they are copied before load
    // goes. An empty blob comes back as null.
    const void* bytes = sqlite3_column_blob(load.get(), 0);
    const int size = sqlite3_column_bytes(load.get(), 0);
    *text = bytes ? std::string(static_cast<const char*>(bytes), size_t(size)) : std::string();
    if (sceneKind) *sceneKind = sqlite3_column_int(load.get(), 1);
    return true;
}
