// Hostile request streams into the play server's update port: the head limits, the HTTP
// library's parsing, keep-alive and what is served. Every stream must be answered and closed
// once the client has sent all it has; the server must neither crash nor hang.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "FuzzQuietLog.h"
#include "FuzzScratchFolder.h"
#include "UpdateHttpService.h"

namespace {
UpdateHttpService& service()
{
    static UpdateHttpService* http = [] {
        UpdateBundle bundle;
        std::string error;
        if (!bundle.build(std::string(QZ_RESOURCE_DIR) + "/data", fuzzScratchFolder() + "update", &error))
            std::abort();
        auto* s = new UpdateHttpService(std::move(bundle), HttpLimits());
        if (!s->loadPages(std::string(QZ_RESOURCE_DIR) + "/web", &error) || !s->start("127.0.0.1", 0, &error))
            std::abort();
        return s;
    }();
    return *http;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quietFuzzLog();
    UpdateHttpService& http = service();
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
    if (!http.adoptConnection(fds[0])) std::abort();
    size_t sent = 0;
    bool shut = false;
    char buffer[65536];
    for (;;) {
        pollfd p{fds[1], static_cast<short>(POLLIN | (shut ? 0 : POLLOUT)), 0};
        // Every stream ends: a refused head is closed at once, a whole one answered, and a head
        // that never becomes whole is closed at its time limit (5 s); a stream still open well
        // past that limit is a connection the server lost.
        // libFuzzer's time-out alarm interrupts the wait: only a wait that ran out is a lost stream.
        const int ready = ::poll(&p, 1, 8000);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) std::abort();
        if (p.revents & POLLOUT) {
            const ssize_t n = ::send(fds[1], data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) sent += static_cast<size_t>(n);
            if (n < 0 && errno != EAGAIN) sent = size;
            if (sent == size) {
                ::shutdown(fds[1], SHUT_WR);
                shut = true;
            }
        }
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(fds[1], buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN)) break;
        }
    }
    ::close(fds[1]);
    return 0;
}
