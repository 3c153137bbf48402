/*
 * One thread polls a wake descriptor, the listening socket and each waiting connection, gathering
 * bytes until a request head is whole and then passing the socket to the handler. Other threads
 * never touch the waiting list: they queue sockets under a mutex and write to the wake descriptor,
 * and the loop moves them over. A connection stays counted in the budget while the handler has it,
 * until release() is called. Finished entries are only marked done, and the loop removes them at
 * the end of each pass.
 */
#include "HttpHeadGatherer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/Log.h"

namespace {
const char kHeadEnd[] = "\r\n\r\n";
// The array's size includes its closing NUL, so 5 - 1 leaves the four bytes to match.
constexpr size_t kHeadEndLength = sizeof kHeadEnd - 1;
// Deadlines are looked at this often even when no socket stirs.
constexpr int kTickMs = 50;
constexpr size_t kHeadReadChunk = 16 * 1024;
// What is still readable from a refused head is taken before the close, so the client gets the
// answer rather than a reset; at most this much.
constexpr size_t kDrainBytes = 256 * 1024;

// Content-Length covers the 35 characters of the body and its newline, so the text and the number
// must change together.
const char kTooLarge[] = "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Type: text/plain\r\n"
                         "Content-Length: 36\r\nConnection: close\r\n\r\n431 Request Header Fields Too Large\n";
} // namespace

HttpHeadGatherer::HttpHeadGatherer(const HttpLimits& limits, Clock clock, HeadHandler handler)
    : _limits(limits)
    , _clock(std::move(clock))
    , _handler(std::move(handler))
{
}

HttpHeadGatherer::~HttpHeadGatherer()
{
    stop();
}

bool HttpHeadGatherer::start(const std::string& address, int port, std::string* error)
{
    // Non-blocking, because acceptAll() accepts until the queue is empty and would otherwise hang
    // there.
    _listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    int one = 1;
    if (_listenFd < 0 || ::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1 ||
        ::setsockopt(_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        ::bind(_listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(_listenFd, 1024) != 0) {
        *error = "cannot listen on " + address + ":" + std::to_string(port) + " (update): " + std::strerror(errno);
        // The message is built before this close, which could overwrite errno.
        if (_listenFd >= 0) ::close(_listenFd);
        _listenFd = -1;
        return false;
    }
    // Port 0 lets the system choose, so the port really bound is read back for port() and the log.
    socklen_t len = sizeof a;
    ::getsockname(_listenFd, reinterpret_cast<sockaddr*>(&a), &len);
    _port = ntohs(a.sin_port);
    _wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (_wakeFd < 0) {
        *error = std::string("eventfd: ") + std::strerror(errno);
        return false;
    }
    cocos2d::log("update server listening on %s:%d", address.c_str(), _port);
    // Started last: the loop reads both descriptors without a lock.
    _thread = std::thread([this] { loop(); });
    return true;
}

void HttpHeadGatherer::stop()
{
    _stop = true;
    if (_wakeFd >= 0) {
        uint64_t one = 1;
        (void)!::write(_wakeFd, &one, sizeof one);
    }
    // After the join no other thread uses _waiting, so it can be emptied here without a lock.
    if (_thread.joinable()) _thread.join();
    std::vector<Waiting> given;
    {
        // Taking the queue and setting _stopped under one lock means a socket given back at this
        // moment is either in the queue taken here or released by giveBack() itself.
        std::lock_guard<std::mutex> lock(_givenMutex);
        _stopped = true;
        given.swap(_given);
    }
    for (Waiting& w : given) close(w, nullptr);
    for (Waiting& w : _waiting)
        if (!w.done) close(w, nullptr);
    _waiting.clear();
    if (_listenFd >= 0) ::close(_listenFd);
    if (_wakeFd >= 0) ::close(_wakeFd);
    // Reset so that a second call, such as the destructor's after an explicit stop, closes nothing
    // twice.
    _listenFd = _wakeFd = -1;
}

void HttpHeadGatherer::giveBack(int fd, std::string received, int answered)
{
    Waiting w;
    w.fd = fd;
    w.bytes = std::move(received);
    w.answered = answered;
    {
        std::lock_guard<std::mutex> lock(_givenMutex);
        if (!_stopped) {
            _given.push_back(std::move(w));
            // Written while the lock is held: stop() must take the same lock before it closes the
            // wake descriptor, so the number is still ours.
            uint64_t one = 1;
            (void)!::write(_wakeFd, &one, sizeof one);
            return;
        }
    }
    release(fd);
}

bool HttpHeadGatherer::adopt(int fd)
{
    // The gatherer's thread reads until a socket runs dry: a blocking one would stall every client.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    // Counted before the test, so two threads cannot both take the last place. With 256 open the
    // count becomes 257, the socket is refused, and release() brings it back to 256.
    if (++_open > _limits.maxConnections) {
        release(fd);
        return false;
    }
    giveBack(fd, std::string(), 0);
    return true;
}

void HttpHeadGatherer::release(int fd)
{
    {
        // Before the close: once closed, the number may be handed to a new connection.
        std::lock_guard<std::mutex> lock(_addressMutex);
        // An adopted socket has no entry here and only lowers the total.
        auto it = _addressOf.find(fd);
        if (it != _addressOf.end()) {
            auto count = _openPerAddress.find(it->second);
            // Dropping an address at zero keeps the map from growing with every address ever seen.
            if (count != _openPerAddress.end() && --count->second <= 0) _openPerAddress.erase(count);
            _addressOf.erase(it);
        }
    }
    ::close(fd);
    --_open;
}

bool HttpHeadGatherer::countAddress(int fd, const std::string& address)
{
    std::lock_guard<std::mutex> lock(_addressMutex);
    // A new address starts at 0. With a share of 16, the sixteenth socket raises the count from 15
    // to 16 and the next is refused.
    int& count = _openPerAddress[address];
    if (count >= _limits.maxConnectionsPerAddress) return false;
    ++count;
    _addressOf[fd] = address;
    return true;
}

void HttpHeadGatherer::loop()
{
    std::vector<pollfd> fds;
    while (!_stop) {
        fds.clear();
        // The two fixed entries come first, so _waiting[i] is always at fds[i + 2]; reading only
        // marks entries done and does not shift them.
        fds.push_back({_wakeFd, POLLIN, 0});
        fds.push_back({_listenFd, POLLIN, 0});
        for (const Waiting& w : _waiting) fds.push_back({w.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), kTickMs) < 0 && errno != EINTR) {
            cocos2d::log("update server: poll failed: %s", std::strerror(errno));
            return;
        }
        // Sockets added below are past the end of fds and are read on the next pass.
        const size_t polled = fds.size() - 2;
        for (size_t i = 0; i < polled; ++i)
            if (fds[i + 2].revents) readFrom(_waiting[i]);
        if (fds[0].revents) takeGivenBack();
        if (fds[1].revents) acceptAll();
        // Deadlines are checked after the reads, so a head completed in this pass is handed on
        // rather than closed as late.
        const int64_t now = _clock.steadyMillis();
        for (Waiting& w : _waiting)
            if (!w.done && now >= w.deadlineMs) close(w, "request head not whole in time");
        // Live entries move down in order: with A and C done, A B C D becomes B D and kept is 2.
        // The test against i avoids moving an entry onto itself.
        size_t kept = 0;
        for (size_t i = 0; i < _waiting.size(); ++i) {
            if (_waiting[i].done) continue;
            if (kept != i) _waiting[kept] = std::move(_waiting[i]);
            ++kept;
        }
        _waiting.resize(kept);
    }
}

void HttpHeadGatherer::acceptAll()
{
    for (;;) {
        sockaddr_storage peer{};
        socklen_t peerLength = sizeof peer;
        const int fd = ::accept4(_listenFd, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // An aborted connection concerns that client alone; the next in the queue can still be
            // accepted.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                cocos2d::log("update server: accept failed: %s", std::strerror(errno));
            return;
        }
        if (_open.load() >= _limits.maxConnections) {
            cocos2d::log("update server: connection refused: %d clients already", _open.load());
            ::close(fd);
            continue;
        }
        char text[INET6_ADDRSTRLEN] = "?";
        if (peer.ss_family == AF_INET)
            ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(peer).sin_addr, text, sizeof text);
        else if (peer.ss_family == AF_INET6)
            ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr, text, sizeof text);
        // A refused socket has no address entry and is not yet in _open, so it is closed directly;
        // release() would lower a count it never raised.
        if (!countAddress(fd, text)) {
            cocos2d::log("update server: connection refused: %s holds %d connections already", text,
                         _limits.maxConnectionsPerAddress);
            ::close(fd);
            continue;
        }
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        Waiting w;
        w.fd = fd;
        w.deadlineMs = _clock.steadyMillis() + static_cast<int64_t>(_limits.headSeconds) * 1000;
        _waiting.push_back(std::move(w));
        ++_open; // counted once its time has started, so whoever sees the count may move the clock
    }
}

void HttpHeadGatherer::takeGivenBack()
{
    // One read resets the counter however many writes were made. It comes before the swap, so a
    // socket queued after the swap raises the counter again and wakes the next poll.
    uint64_t count;
    (void)!::read(_wakeFd, &count, sizeof count);
    std::vector<Waiting> given;
    {
        std::lock_guard<std::mutex> lock(_givenMutex);
        given.swap(_given);
    }
    const int64_t deadline = _clock.steadyMillis() + static_cast<int64_t>(_limits.headSeconds) * 1000;
    for (Waiting& w : given) {
        w.deadlineMs = deadline;
        _waiting.push_back(std::move(w));
        // A pipelined next request may already be whole.
        checkHead(_waiting.back());
    }
}

void HttpHeadGatherer::readFrom(Waiting& w)
{
    char chunk[kHeadReadChunk];
    // The limit is tested between reads, so the buffer can pass it: 8191 bytes plus a full chunk
    // makes 24575. checkHead() therefore judges by where the head ends, not by the buffer's size.
    while (!w.done && w.bytes.size() < _limits.maxHeadBytes) {
        const ssize_t n = ::recv(w.fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            w.bytes.append(chunk, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        close(w, nullptr); // the client went away
        return;
    }
    checkHead(w);
}

void HttpHeadGatherer::checkHead(Waiting& w)
{
    if (w.done) return;
    const size_t end = w.bytes.find(kHeadEnd);
    // With a limit of 8192, a blank line starting at offset 8188 ends at 8192 and fits; at 8189
    // the head is refused, though it is whole.
    if (end != std::string::npos && end + kHeadEndLength <= _limits.maxHeadBytes) {
        Head head;
        head.fd = w.fd;
        head.bytes = std::move(w.bytes);
        head.headLength = end + kHeadEndLength;
        head.answered = w.answered;
        // Set before the handler runs, because the socket is then the handler's and may already be
        // back in the queue; this entry must not close it.
        w.done = true;
        _handler(std::move(head));
        return;
    }
    if (end == std::string::npos && w.bytes.size() < _limits.maxHeadBytes) return;
    cocos2d::log("update server: request head over %zu bytes: closing", _limits.maxHeadBytes);
    char chunk[kHeadReadChunk];
    // The socket is non-blocking, so the drain also ends as soon as nothing is waiting.
    for (size_t drained = 0; drained < kDrainBytes;) {
        const ssize_t n = ::recv(w.fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        drained += static_cast<size_t>(n);
    }
    (void)!::send(w.fd, kTooLarge, sizeof kTooLarge - 1, MSG_NOSIGNAL);
    close(w, nullptr);
}

void HttpHeadGatherer::close(Waiting& w, const char* why)
{
    if (why) cocos2d::log("update server: %s: closing", why);
    // The entry stays in the list, as callers may be walking it.
    w.done = true;
    release(w.fd);
}
