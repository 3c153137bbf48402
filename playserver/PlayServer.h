// The local play server: account server, game server and resource update server in one
// process. The account and game servers run on one thread, around one epoll loop; the update
// server's HTTP answers on threads of its own (UpdateHttpService), from files built before. No thread per client: every socket is
// non-blocking, every client has its own buffers and limits, and a client that breaks the
// protocol or a limit is logged and dropped without the others noticing.
//
//   PlayServer server(settings);
//   if (!server.start(&error)) ...;   // database, tables, update folder, listening sockets
//   server.run();                     // until requestStop() (callable from any thread)
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "PlayServerSettings.h"
#include "ServerConnection.h"
#include "common/Clock.h"

namespace google {
namespace protobuf {
class MessageLite;
}
} // namespace google

class PlayDatabase;
class PasswordWorkPool;
class PlayServices;
class UpdateHttpService;

class PlayServer {
public:
    explicit PlayServer(const PlayServerSettings& settings);
    ~PlayServer();
    PlayServer(const PlayServer&) = delete;
    PlayServer& operator=(const PlayServer&) = delete;

    // Time limits and rate limits read the steady reading, the heartbeat reply the wall one.
    void setClock(Clock clock) { _clock = std::move(clock); }
    const Clock& clock() const { return _clock; }
    const PlayServerSettings& settings() const { return _settings; }

    // False with *error set when anything the server needs cannot be had; nothing listens then.
    bool start(std::string* error);
    // The port a listener got (game: index into the game ports); 0 before start.
    int boundPort(ServiceKind kind, size_t index = 0) const;
    // The battle datagrams' UDP port; 0 before start.
    int udpPort() const { return _udpPort; }

    // One wait of at most timeoutMs and everything that became ready.
    void runOnce(int timeoutMs);
    void run();
    void requestStop();

    // Takes a connected socket as if it had been accepted on the service's port (fuzzing,
    // tests). False when the connection limit is reached (the socket is closed).
    bool adoptConnection(int fd, ServiceKind kind);
    size_t connectionCount() const { return _connections.size(); }

    // --- for the services, during a call ---
    // Serialises and queues a frame; false (and logged) when the message cannot be written.
    bool sendFrame(ServerConnection& connection, int msgId, const google::protobuf::MessageLite& message,
                   int roomWord = 0);
    void sendBytes(ServerConnection& connection, const std::string& bytes);
    // One datagram from the UDP port (address in network order, port in host order).
    // Datagrams are queued and go out together (one system call for many) once the datagrams in
    // hand are handled and at the latest at the end of the loop's turn, in the order queued.
    void sendDatagram(uint32_t address, uint16_t port, const std::string& bytes);
    void sendDatagram(uint32_t address, uint16_t port, const uint8_t* bytes, size_t size);
    // Logs the reason with the client's id and drops it once the current call returns.
    void drop(ServerConnection& connection, const std::string& why);
    ServerConnection* findConnection(uint64_t id);

    PlayServices& services() { return *_services; }
    UpdateHttpService& update() { return *_update; }
    // Where password hashing runs; its results come back during runOnce.
    PasswordWorkPool& passwordWork() { return *_passwordWork; }

private:
    struct Listener {
        int fd = -1;
        ServiceKind kind = ServiceKind::Game;
        int port = 0;
    };

    bool openListener(ServiceKind kind, int port, std::string* error);
    void acceptAll(const Listener& listener);
    void addConnection(int fd, ServiceKind kind, const std::string& peer);
    void onReadable(ServerConnection& connection);
    void handleFrames(ServerConnection& connection);
    void handleFrame(ServerConnection& connection, int msgId, const std::string& body);
    bool takeRequestToken(ServerConnection& connection);
    void flush(ServerConnection& connection);
    void watchWrite(ServerConnection& connection, bool on);
    void closeConnection(uint64_t id);
    void closeDropped();
    void sweepIdle();
    bool openDatagramPort(std::string* error);
    void receiveDatagrams();
    void flushDatagrams();

    PlayServerSettings _settings;
    Clock _clock;
    int _epoll = -1;
    int _wakeFd = -1;
    int _udpFd = -1;
    int _udpPort = 0;
    // Queued datagrams: their bytes, addresses and headers, kept between turns so the relay
    // allocates nothing per datagram.
    struct OutgoingDatagrams;
    std::unique_ptr<OutgoingDatagrams> _datagramsOut;
    std::atomic<bool> _stop{false};
    std::vector<Listener> _listeners;
    std::unordered_map<uint64_t, std::unique_ptr<ServerConnection>> _connections;
    std::vector<uint64_t> _dropped;
    // Open connections per port kind, and per (kind, address), for the connection limits.
    size_t _perService[3] = {0, 0, 0};
    std::unordered_map<std::string, int> _perAddress;
    std::vector<uint64_t> _unsent; // queued output since the last turn's end
    uint64_t _nextId = 1;
    // Requests without a row, each logged once (per port and id) and then dropped quietly.
    std::unordered_set<int64_t> _unservedLogged;
    int64_t _lastSweepMs = 0;

    std::unique_ptr<PlayDatabase> _database;
    std::unique_ptr<PlayServices> _services;
    std::unique_ptr<UpdateHttpService> _update;
    // Last, so it goes first: no result is delivered to a service that is gone.
    std::unique_ptr<PasswordWorkPool> _passwordWork;
};
