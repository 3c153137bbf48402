// The record a network thread builds for its socket and hands to the SocketManager.
// The thread owns it and the socket in it: the socket is closed exactly once, by whoever
// exchanges `socket` to -1 first (SocketManager::CloseConnection).
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

enum class ConnectionRole {
    Other,
    Account, // one request, one reply
    Game,    // its loss is announced as a local event
    Udp,     // datagrams, owned by the SocketManager
};

class SocketConnection {
public:
    // generation: the SocketManager generation the connection was started in; a reset or a
    // log-off makes it stale, and a stale connection is never registered or announced.
    SocketConnection(ConnectionRole role, const std::string& address, uint16_t port, uint32_t generation);
    SocketConnection(const SocketConnection&) = delete;
    SocketConnection& operator=(const SocketConnection&) = delete;

    int32_t createdAt;          // seconds of the wall clock
    std::atomic<int> socket{-1};
    uint16_t port;
    std::string address;
    int32_t flag = 1;

    const uint64_t id;          // unique for the process, never 0
    const uint32_t generation;
    const ConnectionRole role;
    uint32_t resolvedAddress = 0; // IPv4 in network order once connected (0 = none)
};
