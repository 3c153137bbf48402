/*
 * Serves reads from a buffer that starts with the bytes already received and is refilled from the
 * socket once used up; writes go straight to the socket. Both wait through waitFor(), which polls
 * in short slices and gives up on time-out, on stop or on a poll error. The read position never
 * passes the buffer's end, so what is left over can be handed on as the start of the next request.
 */
#include "HttpSocketStream.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace {
// Waits are cut in slices so a stopping server is noticed.
constexpr int kSliceMs = 100;
constexpr size_t kStreamReadChunk = 16 * 1024;

// A family other than IPv4 or IPv6 gives port 0.
void addressOf(const sockaddr_storage& a, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = "";
    if (a.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (a.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    } else {
        port = 0;
    }
    ip = text;
}
} // namespace

HttpSocketStream::HttpSocketStream(int fd, std::string received, int timeoutMs, const std::atomic<bool>* stopping)
    : _fd(fd)
    , _buffer(std::move(received))
    , _timeoutMs(timeoutMs)
    , _stopping(stopping)
{
}

bool HttpSocketStream::waitFor(short events) const
{
    // A time-out of 250 ms is polled as 100, 100 and 50. An interrupted poll counts as a full
    // slice, so signals cannot stretch the wait.
    for (int waited = 0; waited < _timeoutMs; waited += kSliceMs) {
        if (_stopping && _stopping->load()) return false;
        pollfd p{_fd, events, 0};
        const int n = ::poll(&p, 1, std::min(kSliceMs, _timeoutMs - waited));
        // Errors and hang-ups also count as ready; the recv or send that follows reports them.
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
    return false;
}

bool HttpSocketStream::is_readable() const
{
    // Buffered bytes answer at once, since the socket may have nothing more to signal.
    return _at < _buffer.size() || waitFor(POLLIN);
}

bool HttpSocketStream::is_writable() const
{
    return waitFor(POLLOUT);
}

ssize_t HttpSocketStream::read(char* ptr, size_t size)
{
    // The socket is read only when the buffer is used up, which keeps the bytes in order.
    if (_at == _buffer.size()) {
        _buffer.clear();
        _at = 0;
        for (;;) {
            if (!waitFor(POLLIN)) return -1;
            char chunk[kStreamReadChunk];
            const ssize_t n = ::recv(_fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                _buffer.assign(chunk, static_cast<size_t>(n));
                break;
            }
            // Zero tells the caller that the peer has ended its side; failures and time-outs give
            // -1.
            if (n == 0) return 0;
            if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        }
    }
    // May return less than asked: with 700 bytes buffered and a size of 512, one call gives 512
    // and the next 188.
    const size_t n = std::min(size, _buffer.size() - _at);
    std::memcpy(ptr, _buffer.data() + _at, n);
    _at += n;
    _taken += n;
    return static_cast<ssize_t>(n);
}

ssize_t HttpSocketStream::write(const char* ptr, size_t size)
{
    for (;;) {
        if (!waitFor(POLLOUT)) return -1;
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a signal that
        // could end the process. The count returned may be below size.
        const ssize_t n = ::send(_fd, ptr, size, MSG_NOSIGNAL);
        if (n >= 0) return n;
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    }
}

void HttpSocketStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    // Without an address the family is cleared, so addressOf() takes its last branch.
    if (::getpeername(_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) a.ss_family = AF_UNSPEC;
    addressOf(a, ip, port);
}

void HttpSocketStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (::getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) a.ss_family = AF_UNSPEC;
    addressOf(a, ip, port);
}
