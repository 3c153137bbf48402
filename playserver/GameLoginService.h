// The game server's log-in: the account's open id, role creation, and the heartbeat that keeps
// a session. A log-in or a role names one of the game servers of the server list the play
// server was started with, or is refused; an account has at most one role per server. Each
// player has at most one session; a second log-in of the same player takes over and the older
// connection is dropped.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "NewPlayerKit.h"
#include "Game.pb.h"
#include "PlayerRecord.h"

class PlayDatabase;
class PlayServer;
class PlayerStore;
struct ServerConnection;

class GameLoginService {
public:
    // The heroes of the role screen's three cards: a new role picks one of them.
    static constexpr int kFirstRoleHero = 100001;
    static constexpr int kRoleHeroCount = 3;
    // Log-in answers (1004): a log-in naming a server the list does not hold is told the server
    // is full, the one refusal the client shows on its login screen.
    static constexpr int kLoginAccepted = 0;
    static constexpr int kLoginNoRole = 1;
    static constexpr int kLoginServerRefused = 3;
    // Role answers (1002): 2 is no result the client acts on (its waiting box runs out).
    static constexpr int kRoleCreated = 0;
    static constexpr int kRoleNameTaken = 1;
    static constexpr int kRoleRefused = 2;

    // servedIds: the server numbers of the server list (server.csv column 1).
    GameLoginService(PlayServer& server, PlayDatabase& database, PlayerStore& store, int firstTask,
                     std::set<int> servedIds);

    void onHeartBeat(ServerConnection& connection, const com::Qandorix::protocol::game::ProtocolPlayerHeartBeat_100& beat);
    void onUserLogin(ServerConnection& connection, const com::Qandorix::protocol::game::ProtocolUserLogin_1003& request);
    void onUserRegister(ServerConnection& connection,
                        const com::Qandorix::protocol::game::ProtocolUserRegister_1001& request);

    void onDisconnected(ServerConnection& connection);
    // Told after a player's log-in or role creation was answered (created: a new role), so
    // other features can send what the player needs at the start.
    using EnteredHook = std::function<void(ServerConnection&, bool created)>;
    void addEnteredHook(EnteredHook hook) { _onEntered.push_back(std::move(hook)); }
    // Told at each of a player's heartbeats: the services that keep time per session hang on it.
    void setBeatHook(std::function<void(ServerConnection&)> beat) { _beatHook = std::move(beat); }
    size_t sessionCount() const { return _sessions.size(); }
    // The players in game (player id -> connection id) and the connection of one, or null.
    const std::unordered_map<int64_t, uint64_t>& sessions() const { return _sessions; }
    ServerConnection* sessionOf(int64_t playerId);

    // Role names: 1 to 48 bytes without control characters (the client's box takes 8 characters).
    static bool acceptableRoleName(const std::string& name);

private:
    // The record a new role starts with: the one place a role is made.
    PlayerRecord newRole(const ServerConnection& connection, const std::string& name, int hero, int sex) const;
    void enterGame(ServerConnection& connection);

    PlayServer& _server;
    PlayDatabase& _database;
    PlayerStore& _store;
    int _firstTask;
    std::set<int> _servedIds;
    // Read from the bundle's tables once, at start.
    NewPlayerKit _kit;
    std::unordered_map<int64_t, uint64_t> _sessions; // player id -> connection id
    std::vector<EnteredHook> _onEntered;
    std::function<void(ServerConnection&)> _beatHook;
};
