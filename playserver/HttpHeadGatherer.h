// The update port's front door, on a thread of its own: accepts connections within the HTTP
// side's budget and waits, without a thread per client, until a connection's request head has
// arrived whole. A head longer than the limit, however its bytes arrive, is answered 431; one
// not whole within the time is closed. One address holds at most its share of the budget. A whole head goes to the handler with the socket; the
// handler gives the socket back for its next request, or releases it.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "HttpLimits.h"
#include "common/Clock.h"

class HttpHeadGatherer {
public:
    struct Head {
        int fd = -1;
        std::string bytes;     // everything received: the head first, perhaps more after it
        size_t headLength = 0; // through the blank line
        int answered = 0;      // requests answered on this connection before
    };
    // Called on the gatherer's thread; must not block.
    using HeadHandler = std::function<void(Head head)>;

    HttpHeadGatherer(const HttpLimits& limits, Clock clock, HeadHandler handler);
    ~HttpHeadGatherer();
    HttpHeadGatherer(const HttpHeadGatherer&) = delete;
    HttpHeadGatherer& operator=(const HttpHeadGatherer&) = delete;

    // Binds and starts the thread; false with *error set when the port cannot be had.
    bool start(const std::string& address, int port, std::string* error);
    // Closes every connection it holds and joins the thread. Sockets given back later are closed.
    void stop();
    int port() const { return _port; }
    int listenFd() const { return _listenFd; }

    // From any thread: takes a connected socket as if it had been accepted (fuzzing). False
    // when the budget is spent (the socket is closed).
    bool adopt(int fd);
    // From any thread: the connection waits for its next head, starting from the bytes given.
    void giveBack(int fd, std::string received, int answered);
    // From any thread: the connection is done; its place in the budget frees.
    void release(int fd);
    // Connections held by the HTTP side, waiting or being answered.
    int openConnections() const { return _open.load(); }

private:
    struct Waiting {
        int fd = -1;
        std::string bytes;
        int64_t deadlineMs = 0;
        int answered = 0;
        bool done = false;
    };

    void loop();
    void acceptAll();
    void takeGivenBack();
    void readFrom(Waiting& w);
    void checkHead(Waiting& w);
    void close(Waiting& w, const char* why);
    // Counts the socket against its address; false when the address holds its share already.
    bool countAddress(int fd, const std::string& address);

    HttpLimits _limits;
    Clock _clock;
    HeadHandler _handler;
    int _listenFd = -1;
    int _wakeFd = -1;
    int _port = 0;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::atomic<int> _open{0};
    std::vector<Waiting> _waiting; // the gatherer's thread only

    // Accepted sockets' peer addresses and how many each holds, for the per-address cap;
    // adopted sockets have none. Released from any thread.
    std::mutex _addressMutex;
    std::unordered_map<int, std::string> _addressOf;      // guarded by _addressMutex
    std::unordered_map<std::string, int> _openPerAddress; // guarded by _addressMutex

    std::mutex _givenMutex;
    std::vector<Waiting> _given; // guarded by _givenMutex
    bool _stopped = false;       // guarded by _givenMutex
};
