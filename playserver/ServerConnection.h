// One client connection of the play server: its buffers, its limits' state and, on a game
// port, the session it logged in to. Owned by PlayServer; services only see it during a call.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "PasswordAttempts.h"
#include "PlayerRecord.h"

enum class ServiceKind { Account, Game, Update };

const char* serviceName(ServiceKind kind);

struct ServerConnection {
    uint64_t id = 0;
    int fd = -1;
    ServiceKind service = ServiceKind::Game;
    std::string peer; // the client's address, for the per-address limit

    std::string input;  // received and not yet taken
    std::string output; // queued and not yet written, from outputSent on
    size_t outputSent = 0;
    bool watchingWrite = false;
    bool closeWhenFlushed = false;
    bool closing = false; // dropped: nothing more is read or handled

    int64_t lastRequestMs = 0;
    double requestTokens = 0;
    int64_t tokensAtMs = 0;

    int16_t frameRoomWord = 0; // of the frame being handled
    PasswordAttempts passwords; // log-ins and registrations: their pace

    // Game session: set by the game log-in; player stays null until a role exists.
    int64_t accountId = 0;
    int serverId = 0;
    std::unique_ptr<PlayerRecord> player;
};

// The id as log lines print it.
inline unsigned long long clientId(const ServerConnection& connection)
{
    return static_cast<unsigned long long>(connection.id);
}
