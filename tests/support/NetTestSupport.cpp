/*
 * Gives network tests bounded waits, loopback sockets and hand-made frames. The reads and waits
 * measure against one steady-clock deadline, so partial progress does not extend the limit.
 * Failures come back as false, a short string or a descriptor of -1, which the test has to check.
 */
#include "NetTestSupport.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "net/NetFrameHeader.h"
#include "net/SafeQueue.h"

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
    const std::function<void()>& step)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        // One last try, since the condition may have come true after the check above.
        if (std::chrono::steady_clock::now() > deadline) return condition();
        if (step)
            step();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

SocketPair::SocketPair()
{
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
        local = fds[0];
        peer = fds[1];
    }
}

SocketPair::~SocketPair()
{
    if (local >= 0) close(local);
    if (peer >= 0) close(peer);
}

int SocketPair::releaseLocal()
{
    int fd = local;
    // The destructor skips a negative descriptor, so the released end is not closed twice.
    local = -1;
    return fd;
}

sockaddr_in loopbackAddress(uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

uint16_t unusedTcpPort()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopbackAddress(0);
    // Port 0 lets the system choose. Closing the socket gives the port up again, so nothing
    // reserves it for the caller.
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // send may take only part of the bytes, so the loop goes on from done. MSG_NOSIGNAL turns
        // a closed peer into an error return instead of a SIGPIPE that would end the test program.
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string readExactly(int fd, size_t n, std::chrono::milliseconds limit)
{
    std::string out;
    auto deadline = std::chrono::steady_clock::now() + limit;
    char buf[65536];
    while (out.size() < n) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        // Asks for no more than is still missing, so bytes after the first n stay in the socket
        // for the next read.
        ssize_t got = recv(fd, buf, std::min(sizeof(buf), n - out.size()), 0);
        if (got <= 0) break;
        out.append(buf, static_cast<size_t>(got));
    }
    return out;
}

std::vector<std::unique_ptr<_NetPacketInfo>> drainRecvQueue()
{
    // Each record taken from the ring is owned by the vector from here on; a null from get() ends
    // the loop.
    std::vector<std::unique_ptr<_NetPacketInfo>> out;
    while (_NetPacketInfo* rec = recvQueue.get()) out.emplace_back(rec);
    return out;
}

std::string rawFrame(int32_t id, int32_t length, uint16_t reserved, const std::string& body)
{
    NetFrameHeader h;
    // The length is written as given and not compared with body, so a header can claim 100 bytes
    // before a body of 3.
    h.msgId = id;
    h.bodyLength = length;
    h.reserved = reserved;
    uint8_t bytes[NetFrameHeader::kSize];
    h.encode(bytes);
    return std::string(reinterpret_cast<char*>(bytes), sizeof(bytes)) + body;
}
