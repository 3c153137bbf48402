// Maps the editor uploads: a player's map is stored under the slot it replaces (the map id the
// editor was opened on, 0 for a new one), a second upload to a slot replaces the first, and a
// player keeps at most kMaxMapsPerPlayer slots. A text the server's own reader does not take is
// refused and nothing is stored. The answer's result: 0 stored, anything else not.
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "Game.pb.h"

class PlayDatabase;
class PlayServer;
struct ServerConnection;

class MapService {
public:
    static constexpr int kMaxMapsPerPlayer = 20;
    static constexpr size_t kMaxUploadNameBytes = 32;
    enum Result { kStored = 0, kRefusedText = 1, kTooManyMaps = 2, kNotStored = 3 };

    MapService(PlayServer& server, PlayDatabase& database, std::set<int> obstacleIds);

    void onCreateMap(ServerConnection& connection, const com::Qandorix::protocol::game::ProtocolCreateMap_1041& request);

    // What is stored for a player (tests and tools).
    int mapCount(int64_t playerId);
    // False when the player has no map in the slot.
    bool loadMap(int64_t playerId, int slot, std::string* text, int* sceneKind = nullptr);

private:
    Result store(int64_t playerId, const com::Qandorix::protocol::game::ProtocolCreateMap_1041& request);

    PlayServer& _server;
    PlayDatabase& _database;
    std::set<int> _obstacleIds;
};
