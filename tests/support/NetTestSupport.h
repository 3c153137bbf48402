// Small helpers for tests of the network code: waiting on a condition, socket pairs and taking
// records out of the receive ring.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <cstdint>
#include <netinet/in.h>
#include <string>
#include <vector>

#include "net/_NetPacketInfo.h"

// Polls the condition (calling step between tries, a short pause when none is given) until
// it holds or the time limit passes. Returns the condition's last value.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5),
    const std::function<void()>& step = nullptr);

// A connected pair of stream sockets (AF_UNIX), both closed by the destructor unless released.
struct SocketPair {
    int local = -1;
    int peer = -1;
    SocketPair();
    ~SocketPair();
    SocketPair(const SocketPair&) = delete;
    SocketPair& operator=(const SocketPair&) = delete;
    // Gives up ownership of the local end (the code under test closes it).
    int releaseLocal();
};

// 127.0.0.1 at the port.
sockaddr_in loopbackAddress(uint16_t port);
// A TCP port on 127.0.0.1 where nothing listens (it was free a moment ago).
uint16_t unusedTcpPort();

// Writes all bytes, blocking. false on failure.
bool writeAll(int fd, const std::string& bytes);
// Reads exactly n bytes within the limit, or fewer if the peer closed or time ran out.
std::string readExactly(int fd, size_t n, std::chrono::milliseconds limit = std::chrono::seconds(5));

// A frame with any header words, also ones no sender would write, followed by body.
std::string rawFrame(int32_t id, int32_t length, uint16_t reserved, const std::string& body);

// Takes every record out of recvQueue.
std::vector<std::unique_ptr<_NetPacketInfo>> drainRecvQueue();
