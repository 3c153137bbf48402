// The game server's requests: log-in with the account's open id, role creation, heartbeats,
// battle control events and the battle report of the offline road. Each player has at most one
// session; a second log-in of the same player takes over and the older connection is dropped.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "Game.pb.h"
#include "StageRules.h"

class PlayDatabase;
class PlayServer;
struct ServerConnection;

class GameService {
public:
    GameService(PlayServer& server, PlayDatabase& database, StageRules rules, int stageWinExperience);

    void onHeartBeat(ServerConnection& connection, const com::Qandorix::protocol::game::ProtocolPlayerHeartBeat_100& beat);
    void onUserLogin(ServerConnection& connection, const com::Qandorix::protocol::game::ProtocolUserLogin_1003& request);
    void onUserRegister(ServerConnection& connection,
                        const com::Qandorix::protocol::game::ProtocolUserRegister_1001& request);
    // No rooms yet: an event goes back to its sender's own session, as a room of one.
    void onControlEvent(ServerConnection& connection,
                        const com::Qandorix::protocol::game::ProtocolUserCtrlEvent_1039& event);
    void onBattleReport(ServerConnection& connection,
                        const com::Qandorix::protocol::game::ProtocolBattleReport_2524& report);

    void onDisconnected(ServerConnection& connection);
    size_t sessionCount() const { return _sessions.size(); }

    // Role names: 1 to 48 bytes without control characters (the client's box takes 8 characters).
    static bool acceptableRoleName(const std::string& name);

private:
    void enterGame(ServerConnection& connection);
    void sendValues(ServerConnection& connection, const std::vector<int>& indexes);
    void sendProducts(ServerConnection& connection, const std::vector<int>& slots);
    bool save(ServerConnection& connection);

    PlayServer& _server;
    PlayDatabase& _database;
    StageRules _rules;
    int _stageWinExperience;
    std::unordered_map<int64_t, uint64_t> _sessions; // player id -> connection id
};
