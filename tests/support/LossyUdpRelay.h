// A hostile network between the clients and the game server's UDP port, for the soak: it
// listens on one port that the clients take for the server's, keeps one upstream socket per
// client source (so the server still sees a distinct source per player) and forwards both ways,
// dropping, delaying and so reordering datagrams by seeded rates. Counts what it did.
//
//   LossyUdpRelay relay(serverUdpPort, {10, 0, 80}, seed);
//   clients send to relay.port(); relay.flushed() once nothing is held back.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

class LossyUdpRelay {
public:
    struct Rates {
        int dropPercent = 10;
        int minDelayMs = 0;
        int maxDelayMs = 80; // each datagram waits a uniform draw in [min, max]: later ones overtake
    };
    struct Counts {
        uint64_t received = 0;  // datagrams that reached the relay, both ways
        uint64_t dropped = 0;
        uint64_t delayed = 0;   // forwarded after a wait above zero
        uint64_t reordered = 0; // forwarded ahead of one that arrived before it on the same path
        uint64_t forwarded = 0;
        uint64_t upstream = 0;  // of received: from the clients
        uint64_t sources = 0;   // client sources seen
    };

    LossyUdpRelay(uint16_t serverPort, Rates rates, uint32_t seed);
    ~LossyUdpRelay();
    LossyUdpRelay(const LossyUdpRelay&) = delete;
    LossyUdpRelay& operator=(const LossyUdpRelay&) = delete;

    bool started() const { return _listenFd >= 0; }
    uint16_t port() const { return _port; }
    Counts counts() const;
    // Nothing is held back, and nothing came or went for the quiet time.
    bool flushed(std::chrono::milliseconds quiet) const;

private:
    struct Held {
        std::chrono::steady_clock::time_point due;
        uint64_t order = 0; // arrival number on its path
        int fromFd = -1;    // the socket that sends it on
        uint16_t toPort = 0;
        int path = 0;       // index of the path (client source, direction)
        std::vector<char> bytes;
    };
    struct Source {
        int fd = -1; // upstream socket of this client source
        int pathUp = 0, pathDown = 0;
    };
    void run();
    void take(int fd, bool fromClients, uint16_t clientPort);
    void sendDue(std::chrono::steady_clock::time_point now);
    int upstreamFor(uint16_t clientPort);

    uint16_t _serverPort = 0;
    Rates _rates;
    std::mt19937 _random;
    int _listenFd = -1;
    int _wakeFd = -1;
    uint16_t _port = 0;
    std::map<uint16_t, Source> _sources;        // client port -> its upstream
    std::map<int, uint16_t> _clientOfUpstream;  // upstream fd -> client port
    std::vector<uint64_t> _arrived, _sentMax;   // per path: arrivals, highest arrival number sent
    std::vector<Held> _held;
    mutable std::mutex _mutex;
    Counts _counts;                             // guarded by _mutex
    std::chrono::steady_clock::time_point _lastActivity; // guarded by _mutex
    std::atomic<bool> _stop{false};
    std::thread _thread;
};
