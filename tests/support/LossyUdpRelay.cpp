/*
 * One thread polls the listening socket and the upstream sockets, take() draws the fate of each
 * datagram and parks the survivors in _held, and sendDue() sends those whose time has come. _held,
 * _counts and _lastActivity are shared with counts() and flushed() under _mutex; the socket maps
 * and the per-path numbers belong to the thread, and the destructor touches them only after
 * joining it. Answers leave through the listening socket, so a client sees them come from the port
 * it sent to.
 */
#include "LossyUdpRelay.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int boundLoopbackSocket(uint16_t* port)
{
    // Non-blocking, because take() reads until the socket has nothing left and must then get an
    // error instead of waiting.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port is still 0 here, so bind picks a free one and getsockname reads back which.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return -1;
    }
    // Eight clients' bursts wait here while the relay holds them back.
    int size = 1 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    if (port) *port = ntohs(a.sin_port);
    return fd;
}
} // namespace

LossyUdpRelay::LossyUdpRelay(uint16_t serverPort, Rates rates, uint32_t seed)
    : _serverPort(serverPort), _rates(rates), _random(seed), _lastActivity(std::chrono::steady_clock::now())
{
    _listenFd = boundLoopbackSocket(&_port);
    _wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // started() looks at _listenFd alone, so a failed eventfd has to reset it too. The thread is
    // then not started, and the destructor finds nothing to join.
    if (_listenFd < 0 || _wakeFd < 0) {
        if (_listenFd >= 0) ::close(_listenFd);
        _listenFd = -1;
        return;
    }
    _thread = std::thread([this] { run(); });
}

LossyUdpRelay::~LossyUdpRelay()
{
    // Set before the wake-up write, so the woken loop sees it at its next check. The join comes
    // before the closes because the loop still polls these descriptors.
    _stop = true;
    if (_wakeFd >= 0) {
        uint64_t one = 1;
        (void)!::write(_wakeFd, &one, sizeof one);
    }
    if (_thread.joinable()) _thread.join();
    for (auto& s : _sources) ::close(s.second.fd);
    if (_listenFd >= 0) ::close(_listenFd);
    if (_wakeFd >= 0) ::close(_wakeFd);
}

LossyUdpRelay::Counts LossyUdpRelay::counts() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _counts;
}

bool LossyUdpRelay::flushed(std::chrono::milliseconds quiet) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _held.empty() && std::chrono::steady_clock::now() - _lastActivity >= quiet;
}

int LossyUdpRelay::upstreamFor(uint16_t clientPort)
{
    auto found = _sources.find(clientPort);
    if (found != _sources.end()) return found->second.fd;
    Source s;
    s.fd = boundLoopbackSocket(nullptr);
    if (s.fd < 0) return -1;
    // Each client takes two neighbouring path numbers: the first gets 0 up and 1 down, the second
    // 2 and 3. Both vectors grow by two to match.
    s.pathUp = int(_arrived.size());
    s.pathDown = s.pathUp + 1;
    _arrived.resize(_arrived.size() + 2, 0);
    _sentMax.resize(_sentMax.size() + 2, 0);
    _sources[clientPort] = s;
    _clientOfUpstream[s.fd] = clientPort;
    std::lock_guard<std::mutex> guard(_mutex);
    ++_counts.sources;
    return s.fd;
}

void LossyUdpRelay::take(int fd, bool fromClients, uint16_t clientPort)
{
    char buffer[65536];
    for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) return; // drained (or an error the next poll reports again)
        Held h;
        if (fromClients) {
            // Datagrams from many clients arrive on the one listening socket, so the caller's port
            // is replaced for each by the sender's.
            clientPort = ntohs(from.sin_port);
            h.fromFd = upstreamFor(clientPort);
            if (h.fromFd < 0) continue;
            h.toPort = _serverPort;
            h.path = _sources[clientPort].pathUp;
        } else {
            // Only the server's answers go back down.
            if (ntohs(from.sin_port) != _serverPort) continue;
            h.fromFd = _listenFd;
            h.toPort = clientPort;
            h.path = _sources[clientPort].pathDown;
        }
        // Numbers start at 1, so a _sentMax of 0 means nothing was sent on this path yet. A
        // dropped datagram uses up its number as well.
        h.order = ++_arrived[size_t(h.path)];
        // The draw is 0 to 99: at 10 percent, 0 to 9 drop the datagram; 0 drops none and 100 drops
        // all.
        const bool drop = int(_random() % 100) < _rates.dropPercent;
        const int spread = std::max(0, _rates.maxDelayMs - _rates.minDelayMs);
        // With delays of 0 to 80 the remainder by 81 gives 0 to 80, both ends included. A maximum
        // below the minimum gives a spread of 0, so the minimum applies. Drawn for dropped
        // datagrams too, so each accepted one uses two random numbers.
        const int delayMs = _rates.minDelayMs + int(_random() % uint32_t(spread + 1));
        std::lock_guard<std::mutex> guard(_mutex);
        ++_counts.received;
        if (fromClients) ++_counts.upstream;
        _lastActivity = std::chrono::steady_clock::now();
        if (drop) {
            ++_counts.dropped;
            continue;
        }
        if (delayMs > 0) ++_counts.delayed;
        h.due = _lastActivity + std::chrono::milliseconds(delayMs);
        h.bytes.assign(buffer, buffer + n);
        _held.push_back(std::move(h));
    }
}

void LossyUdpRelay::sendDue(std::chrono::steady_clock::time_point now)
{
    std::vector<Held> due;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // Those not yet due stay in front in arrival order and the due ones gather at the tail,
        // which is moved out so that the sending runs without the lock.
        auto split = std::stable_partition(_held.begin(), _held.end(), [&](const Held& h) { return h.due > now; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(_held.end()));
        _held.erase(split, _held.end());
    }
    // Stable, so datagrams due at the same instant keep the order they had in _held.
    std::stable_sort(due.begin(), due.end(), [](const Held& a, const Held& b) { return a.due < b.due; });
    uint64_t reordered = 0;
    for (const Held& h : due) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(h.toPort);
        ::sendto(h.fromFd, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        uint64_t& highest = _sentMax[size_t(h.path)];
        // If arrivals 1, 2, 3 leave as 2, 1, 3, only number 1 is below the highest sent and one
        // reordering is counted.
        if (h.order < highest) ++reordered;
        highest = std::max(highest, h.order);
    }
    if (due.empty()) return;
    std::lock_guard<std::mutex> guard(_mutex);
    _counts.forwarded += due.size();
    _counts.reordered += reordered;
    _lastActivity = now;
}

void LossyUdpRelay::run()
{
    while (!_stop) {
        // Slot 0 is the wake-up, slot 1 the listening socket, and the upstreams follow from 2. A
        // source that take() adds during this round is polled from the next one.
        std::vector<pollfd> fds{{_wakeFd, POLLIN, 0}, {_listenFd, POLLIN, 0}};
        for (const auto& s : _sources) fds.push_back({s.second.fd, POLLIN, 0});
        int timeoutMs = 50;
        {
            std::lock_guard<std::mutex> guard(_mutex);
            const auto now = std::chrono::steady_clock::now();
            for (const Held& h : _held) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(h.due - now).count();
                // The cast cuts 0.4 ms down to 0, which would make poll spin, hence the added 1. A
                // datagram overdue by 5 ms gives 0, so poll returns at once.
                timeoutMs = std::min(timeoutMs, int(std::max<long long>(0, left + 1)));
            }
        }
        if (::poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR) break;
        if (fds[1].revents & POLLIN) take(_listenFd, true, 0);
        for (size_t i = 2; i < fds.size(); ++i)
            if (fds[i].revents & POLLIN) take(fds[i].fd, false, _clientOfUpstream[fds[i].fd]);
        sendDue(std::chrono::steady_clock::now());
    }
}
