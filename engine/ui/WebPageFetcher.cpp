/*
 * Fetches one page with a plain HTTP GET, blocking the caller until there is a result. fetch takes
 * the address apart with splitUrl, connects a non-blocking IPv4 socket, sends the request and then
 * collects the reply. After each read it hands everything received so far to parseResponse, which
 * answers that the page is done, has failed or needs more bytes. Waiting goes through waitFor with
 * one shared deadline, and failures come back as text in the result's error.
 */
#include "ui/WebPageFetcher.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace cocos2d {
namespace experimental {
namespace ui {

namespace {

constexpr size_t kMaxHostChars = 253;

char lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool equalsNoCase(const std::string& a, const char* b)
{
    // Only a is lowered, so b must be given in lower case.
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != b[i]) return false;
    return true;
}

std::string trim(const std::string& s)
{
    // A trailing carriage return goes too, since the head is split at line feeds alone. A string
    // of blanks comes out empty.
    size_t first = 0, last = s.size();
    while (first < last && (s[first] == ' ' || s[first] == '\t')) ++first;
    while (last > first && (s[last - 1] == ' ' || s[last - 1] == '\t' || s[last - 1] == '\r')) --last;
    return s.substr(first, last - first);
}

// Owns one descriptor and closes it on every way out of fetch; -1 means there is none.
class Socket {
public:
    ~Socket()
    {
        if (fd >= 0) ::close(fd);
    }
    int fd = -1;
};

using SteadyClock = std::chrono::steady_clock;

int millisLeft(SteadyClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    // Never negative, because poll takes a negative timeout as no limit; past the deadline it only
    // looks and returns.
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until the socket is ready for `events` or the deadline passes.
bool waitFor(int fd, short events, SteadyClock::time_point deadline)
{
    while (true) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, millisLeft(deadline));
        if (n > 0) return true;
        if (n == 0) return false;
        // After a signal cuts the wait short, the next round waits only for the time still left.
        if (errno != EINTR) return false;
    }
}

WebPageFetcher::Result failure(const std::string& why)
{
    WebPageFetcher::Result r;
    r.error = why;
    return r;
}

} // namespace

// Splits an address into what connecting and the request line need, and writes the outputs only on
// success. After the scheme, host:8080/a?b#c gives host, 8080 and /a?b; without a port it is 80,
// and without a path the target is /. The host may hold only letters, digits, dots and hyphens.
bool WebPageFetcher::splitUrl(const std::string& url, std::string* host, int* port, std::string* target)
{
    if (url.size() < 7 || !equalsNoCase(url.substr(0, 7), "http://")) return false;
    const size_t authorityEnd = url.find_first_of("/?#", 7);
    const std::string authority = url.substr(7, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - 7);
    std::string h = authority;
    int p = 80;
    const size_t colon = authority.find(':');
    if (colon != std::string::npos) {
        h = authority.substr(0, colon);
        const std::string digits = authority.substr(colon + 1);
        // At most five digits keep p at 99999 or below, so it cannot overflow before the range
        // check.
        if (digits.empty() || digits.size() > 5) return false;
        p = 0;
        for (char c : digits) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            p = p * 10 + (c - '0');
        }
        if (p < 1 || p > 65535) return false;
    }
    if (h.empty() || h.size() > kMaxHostChars) return false;
    for (char c : h) {
        const bool ok = std::isdigit(static_cast<unsigned char>(c)) || (lower(c) >= 'a' && lower(c) <= 'z') ||
                        c == '.' || c == '-';
        if (!ok) return false;
    }
    std::string t = authorityEnd == std::string::npos ? "/" : url.substr(authorityEnd);
    const size_t fragment = t.find('#');
    if (fragment != std::string::npos) t.erase(fragment);
    if (t.empty() || t[0] != '/') t = "/" + t;
    // The target goes into the request line as it stands: no blanks, line breaks or controls.
    for (unsigned char c : t)
        if (c <= 0x20 || c == 0x7F) return false;
    if (t.size() > 2048) return false;
    *host = h;
    *port = p;
    *target = t;
    return true;
}

// Judges the whole reply received so far, from its first byte on each call, and keeps nothing
// between calls. closed says that no more will come: it turns a missing end into a failure, or,
// when no length was named, into the end of the page.
WebPageFetcher::Parse WebPageFetcher::parseResponse(const std::string& bytes, bool closed, const Limits& limits,
                                                    std::string* body, std::string* error)
{
    size_t headEnd = bytes.find("\r\n\r\n");
    size_t bodyStart = headEnd == std::string::npos ? std::string::npos : headEnd + 4;
    const size_t bareEnd = bytes.find("\n\n");
    // Line feeds without carriage returns are accepted too, and the blank line that comes first
    // wins, so one inside the page is not taken for the end of the head.
    if (bareEnd != std::string::npos && (headEnd == std::string::npos || bareEnd < headEnd)) {
        headEnd = bareEnd;
        bodyStart = bareEnd + 2;
    }
    if (headEnd == std::string::npos || headEnd > limits.maxHeadBytes) {
        // A head that is too long fails whether its end has been seen or not, which bounds how
        // much is collected while waiting for it.
        if (headEnd != std::string::npos || bytes.size() > limits.maxHeadBytes) {
            *error = "the reply's head is longer than " + std::to_string(limits.maxHeadBytes) + " bytes";
            return Parse::Failed;
        }
        if (closed) {
            *error = bytes.empty() ? "the server closed without a reply" : "the reply ends inside its head";
            return Parse::Failed;
        }
        return Parse::NeedMore;
    }

    const std::string head = bytes.substr(0, headEnd);
    size_t lineEnd = head.find('\n');
    const std::string status = trim(head.substr(0, lineEnd));
    // "HTTP/1.x NNN reason"
    if (status.size() < 12 || status.compare(0, 7, "HTTP/1.") != 0 || status[8] != ' ' ||
        !std::isdigit(static_cast<unsigned char>(status[9])) || !std::isdigit(static_cast<unsigned char>(status[10])) ||
        !std::isdigit(static_cast<unsigned char>(status[11])) || (status.size() > 12 && status[12] != ' ')) {
        *error = "the reply is not HTTP/1";
        return Parse::Failed;
    }
    const std::string code = status.substr(9, 3);
    // Only 200 counts as a page; a redirect such as 301 is reported, not followed.
    if (code != "200") {
        *error = "the server answered " + code;
        return Parse::Failed;
    }

    long long contentLength = -1;
    // lineEnd is the line feed before the line to be read, so the first round skips the status
    // line. It moves on before the colon test, so continue cannot loop in place.
    while (lineEnd != std::string::npos) {
        const size_t start = lineEnd + 1;
        lineEnd = head.find('\n', start);
        const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = trim(line.substr(0, colon));
        const std::string value = trim(line.substr(colon + 1));
        // The length decides where the page ends. A coded body is refused further down, as its
        // bytes would need decoding before they were the page.
        if (equalsNoCase(name, "content-length")) {
            if (value.empty() || value.size() > 12) {
                *error = "the reply's length is not a number";
                return Parse::Failed;
            }
            long long n = 0;
            for (char c : value) {
                if (!std::isdigit(static_cast<unsigned char>(c))) {
                    *error = "the reply's length is not a number";
                    return Parse::Failed;
                }
                n = n * 10 + (c - '0');
            }
            // The same length twice passes; two different ones leave the end of the page
            // undecided.
            if (contentLength >= 0 && contentLength != n) {
                *error = "the reply names two lengths";
                return Parse::Failed;
            }
            contentLength = n;
        } else if (equalsNoCase(name, "transfer-encoding") && !equalsNoCase(value, "identity")) {
            *error = "the reply is transfer-coded";
            return Parse::Failed;
        } else if (equalsNoCase(name, "content-encoding") && !equalsNoCase(value, "identity")) {
            *error = "the reply is content-coded";
            return Parse::Failed;
        }
    }
    // Tested before the body is complete, so a page known to be too long fails without waiting for
    // the rest.
    if (contentLength > static_cast<long long>(limits.maxBodyBytes)) {
        *error = "the page is longer than " + std::to_string(limits.maxBodyBytes) + " bytes";
        return Parse::Failed;
    }
    const size_t received = bytes.size() - bodyStart;
    if (contentLength >= 0) {
        // Bytes past the named length are dropped: with a length of 5 and 8 received, the body is
        // the first 5.
        if (received >= static_cast<size_t>(contentLength)) {
            *body = bytes.substr(bodyStart, static_cast<size_t>(contentLength));
            return Parse::Done;
        }
        if (closed) {
            *error = "the page was cut short";
            return Parse::Failed;
        }
        return Parse::NeedMore;
    }
    if (received > limits.maxBodyBytes) {
        *error = "the page is longer than " + std::to_string(limits.maxBodyBytes) + " bytes";
        return Parse::Failed;
    }
    if (!closed) return Parse::NeedMore;
    *body = bytes.substr(bodyStart);
    return Parse::Done;
}

WebPageFetcher::Result WebPageFetcher::fetch(const std::string& url, const Limits& limits)
{
    std::string host, target;
    int port = 0;
    if (!splitUrl(url, &host, &port, &target)) return failure("not an http address this view can fetch");
    // One deadline serves connecting, sending and receiving together, so slow steps eat into the
    // time of later ones.
    const SteadyClock::time_point deadline = SteadyClock::now() + std::chrono::milliseconds(limits.timeLimitMs);

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        return failure("the host " + host + " is unknown");
    Socket socket;
    socket.fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    if (socket.fd < 0) {
        ::freeaddrinfo(found);
        return failure("no socket");
    }
    ::fcntl(socket.fd, F_SETFL, ::fcntl(socket.fd, F_GETFL, 0) | O_NONBLOCK);
    int rc = ::connect(socket.fd, found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    if (rc != 0 && errno != EINPROGRESS) return failure("the connection was refused");
    if (rc != 0) {
        if (!waitFor(socket.fd, POLLOUT, deadline)) return failure("the connection timed out");
        // Writable means only that the attempt is over; SO_ERROR tells whether it succeeded.
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0)
            return failure("the connection was refused");
    }

    const std::string hostHeader = port == 80 ? host : host + ":" + std::to_string(port);
    // Asks for just what parseResponse can read: an uncoded body, with the close marking the end
    // if no length is sent.
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: " + hostHeader +
                                "\r\nAccept: text/html\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
    size_t sent = 0;
    while (sent < request.size()) {
        // send may take only part, so the loop goes on from sent. MSG_NOSIGNAL turns a closed
        // connection into an error instead of a SIGPIPE, which would by default end the process.
        const ssize_t n = ::send(socket.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!waitFor(socket.fd, POLLOUT, deadline)) return failure("the request timed out");
        } else {
            return failure("the request could not be sent");
        }
    }

    std::string bytes;
    Result result;
    char buffer[8192];
    while (true) {
        const ssize_t n = ::recv(socket.fd, buffer, sizeof buffer, 0);
        bool closed = false;
        if (n > 0) {
            bytes.append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            // The bytes are parsed once more below with closed set, as this may be what completes
            // a page without a length.
            closed = true;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            if (!waitFor(socket.fd, POLLIN, deadline)) return failure("the page did not arrive in time");
            continue;
        } else {
            return failure("the connection broke");
        }
        switch (parseResponse(bytes, closed, limits, &result.body, &result.error)) {
        case Parse::Done:
            result.ok = true;
            return result;
        case Parse::Failed:
            result.body.clear();
            return result;
        case Parse::NeedMore:
            break;
        }
        if (closed) return failure("the reply ended early");
    }
}

} // namespace ui
} // namespace experimental
} // namespace cocos2d
