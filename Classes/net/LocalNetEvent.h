// Ids the client pushes into its own receive queue, in the same id space as the wire ids.
#pragma once
#include <cstdint>
#include <string>

struct _NetPacketInfo;

enum LocalNetEvent : int32_t {
    kLocalNetEventAccountLoginAccepted = 1, // main thread, arg 5, empty body
    kLocalNetEventAccountLoginRefused = 4,  // main thread, body = the refusal text
    kLocalNetEventAccountText = 5,          // handled by the dispatcher; nothing pushes it
    kLocalNetEventGameConnected = 10,       // game-server thread: connection up and registered
    kLocalNetEventGameConnectionLost = 100, // socket pump: game connection lost
    kLocalNetEventAccountConnected = 150,   // account-server thread, + login mode (0, 1, 2)
    kLocalNetEventAccountRegisterConnected = 151,
    kLocalNetEventAccountOneKeyConnected = 152,
};

// A wire frame carrying one of these ids is dropped: only the client makes local events.
bool isLocalNetEventId(int32_t msgId);

// Pushes a local event (kind 0, marked local) to recvQueue. Returns 0, or -1 when the ring is
// full (the record is destroyed and the refusal logged).
int pushLocalNetEvent(int32_t id, int32_t arg = 0, const std::string& body = std::string(),
    uint64_t connection = 0);

// The pump's announcement that the game connection was lost: local event 100 into recvQueue.
// When the ring is full the loss is kept aside instead of being dropped: a lost loss would
// leave the player on a dead connection with no way back to the server list.
void pushGameConnectionLost(uint64_t connection);
// Takes the loss kept aside, once: its event 100 record (the caller owns it), or null when
// none is kept. takeReceivedRecords reads it when the ring is empty, so it still follows the
// frames that came before it; SocketManager::Reset drops it.
_NetPacketInfo* takeConnectionLost();
