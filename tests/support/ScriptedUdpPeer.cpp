/*
 * A background thread waits in poll on the UDP socket and an eventfd, appends what it reads to a
 * list under the mutex and wakes the waiters, while the test's thread sends through the same
 * socket and gets copies of the list. The constructor starts the thread last, once both
 * descriptors and the port are set, and the destructor joins it before closing them.
 */
#include "ScriptedUdpPeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

ScriptedUdpPeer::ScriptedUdpPeer()
{
    _fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    _wakeFd = eventfd(0, EFD_CLOEXEC);
    if (_fd < 0 || _wakeFd < 0) throw std::runtime_error("ScriptedUdpPeer: socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still 0, so the kernel picks a free port; getsockname below reads it back.
    if (bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) throw std::runtime_error("ScriptedUdpPeer: bind");
    socklen_t len = sizeof(a);
    getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &len);
    _port = ntohs(a.sin_port);
    _thread = std::thread([this] { run(); });
}

ScriptedUdpPeer::~ScriptedUdpPeer()
{
    uint64_t one = 1;
    // Makes the eventfd readable, which ends the thread's poll; poll has no timeout, so join could
    // otherwise wait forever.
    ssize_t n = write(_wakeFd, &one, sizeof(one));
    (void)n;
    _thread.join();
    close(_fd);
    close(_wakeFd);
}

bool ScriptedUdpPeer::sendTo(uint16_t port, const std::string& bytes)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    return sendto(_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) ==
        static_cast<ssize_t>(bytes.size());
}

void ScriptedUdpPeer::run()
{
    char buffer[65536];
    for (;;) {
        pollfd fds[2] = {{_wakeFd, POLLIN, 0}, {_fd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Checked before the socket, so a stop wins over datagrams still waiting there, which are
        // not recorded.
        if (fds[0].revents) return;
        sockaddr_in from{};
        socklen_t len = sizeof(from);
        // The kernel can drop a datagram after poll reported it; a blocking read would then hang
        // and miss the stop signal.
        ssize_t n = recvfrom(_fd, buffer, sizeof(buffer), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) continue;
        std::lock_guard<std::mutex> guard(_mutex);
        _received.push_back(Datagram{ntohs(from.sin_port), std::string(buffer, static_cast<size_t>(n))});
        _changed.notify_all();
    }
}

std::vector<ScriptedUdpPeer::Datagram> ScriptedUdpPeer::datagrams() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _received;
}

bool ScriptedUdpPeer::waitForDatagrams(size_t n, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(_mutex);
    // Counts everything received since construction, so a second wait for one more datagram needs
    // a higher n.
    return _changed.wait_for(lock, limit, [&] { return _received.size() >= n; });
}
