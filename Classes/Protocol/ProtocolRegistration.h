// Start-up registration and shutdown release of the wire schemas. Each schema registers once
// (later calls return at once); the server schema registers the game schema before itself.
#pragma once
#include <string>
#include <vector>

class ProtocolRegistration {
public:
    static void RegisterGameSchema();
    static void RegisterLoginSchema();
    static void RegisterUtilitySchema();
    static void RegisterServerSchema();

    // The start-up order: server (which brings in game first), utility, login, game.
    static void RegisterAll();

    // Releases what the protobuf runtime holds; no message may be used afterwards.
    static void Shutdown();

    // Schema names in the order they were registered, for start-up checks and tests.
    static std::vector<std::string> RegisteredSchemas();
};
