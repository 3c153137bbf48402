/*
 * Answers HTTP requests on the loopback address from replies registered by method and path. The
 * accept thread starts a worker for each connection; the worker reads one request, picks the
 * reply, records the request, writes the answer and closes. The reply tables, the recorded
 * requests and the list of open descriptors are shared under mutex_, while socket reads and writes
 * happen outside it. The wake descriptor is written once and not read, so it stays readable and
 * ends the accept loop and every waiting worker together.
 */
#include "ScriptedHttpServer.h"

#include "NetTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// Requests larger than this are a broken client, not a test input worth serving.
constexpr size_t kMaxHead = 1 << 20;
constexpr size_t kMaxHttpBody = 256u << 20;

// The size check comes first because std::equal reads as many characters of b as a has. The casts
// are needed since tolower is undefined for negative char values.
bool equalsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trimHeaderValue(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// A status outside the table still gets a complete status line, such as "418 Status".
const char* reasonFor(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

// The first header of that name wins. An absent header and an empty one both give "".
std::string ScriptedHttpServer::Request::header(const std::string& name) const
{
    for (const auto& h : headers)
        if (equalsNoCase(h.first, name)) return h.second;
    return "";
}

ScriptedHttpServer::ScriptedHttpServer()
{
    wakeFd_ = eventfd(0, EFD_CLOEXEC);
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (wakeFd_ < 0 || listenFd_ < 0) throw std::runtime_error("ScriptedHttpServer: socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname reads back below.
    addr.sin_port = 0;
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listenFd_, 64) != 0)
        throw std::runtime_error("ScriptedHttpServer: bind/listen");
    socklen_t len = sizeof addr;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

// The acceptor is joined before the workers because it is what adds to workers_. The lock is
// released before the joins, since each worker takes it once more to finish.
ScriptedHttpServer::~ScriptedHttpServer()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Only shut down, which wakes a worker blocked on the socket; closing stays with serve(),
        // which owns the descriptor.
        for (int fd : openFds_) shutdown(fd, SHUT_RDWR);
    }
    uint64_t one = 1;
    (void)!write(wakeFd_, &one, sizeof one);
    if (acceptor_.joinable()) acceptor_.join();
    // No new workers can start once the acceptor has ended.
    for (auto& t : workers_)
        if (t.joinable()) t.join();
    close(listenFd_);
    close(wakeFd_);
}

std::string ScriptedHttpServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

// Replaces an earlier reply for the path and serves any number of requests. The path is compared
// with the whole request target, so a query string is part of the key.
void ScriptedHttpServer::onGet(const std::string& path, const Reply& reply)
{
    std::lock_guard<std::mutex> lock(mutex_);
    gets_[path] = reply;
}

void ScriptedHttpServer::onPost(const std::string& path, const Reply& reply)
{
    std::lock_guard<std::mutex> lock(mutex_);
    posts_[path] = reply;
}

std::vector<ScriptedHttpServer::Request> ScriptedHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<std::string> ScriptedHttpServer::getPaths() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& r : requests_)
        if (r.method == "GET") out.push_back(r.path);
    return out;
}

int ScriptedHttpServer::connections() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_;
}

// Requests are recorded before their reply is written, so this can return while the client is
// still waiting for its answer.
bool ScriptedHttpServer::waitForRequests(size_t n, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return requests_.size() >= n; });
}

bool ScriptedHttpServer::waitForConnections(int n, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return connections_ >= n; });
}

void ScriptedHttpServer::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        // The destructor has already gone through openFds_ by now and would not shut this
        // connection down, so it is closed here.
        if (stopping_) {
            close(fd);
            return;
        }
        ++connections_;
        // Listed before the worker starts, so that the worker finds its entry to remove at the
        // end.
        openFds_.push_back(fd);
        changed_.notify_all();
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

// False means the server is stopping or poll failed, even if data is there too. A hang-up on fd
// counts as readable; the recv that follows reports it.
bool ScriptedHttpServer::waitReadable(int fd)
{
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        int n = poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || fds[1].revents) return false;
        return true;
    }
}

// Appends up to 4096 bytes. False covers the peer's close, an error and the server's stop alike,
// and callers give up on all three.
bool ScriptedHttpServer::readMore(int fd, std::string& buffer)
{
    if (!waitReadable(fd)) return false;
    char chunk[4096];
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<size_t>(n));
    return true;
}

// Reads the body that follows the head; `buffer` holds what arrived after the blank line.
bool ScriptedHttpServer::readBody(int fd, std::string& buffer, Request& req)
{
    const std::string te = req.header("Transfer-Encoding");
    // Chunked framing is checked before Content-Length and takes precedence. For "5", "hello",
    // "0", each ended by CRLF, the first round reads size 5, waits for 7 bytes, keeps 5 and drops
    // 7; the next reads size 0 and ends.
    if (!te.empty() && te.find("chunked") != std::string::npos) {
        for (;;) {
            size_t eol;
            while ((eol = buffer.find("\r\n")) == std::string::npos)
                if (buffer.size() > kMaxHead || !readMore(fd, buffer)) return false;
            // strtoul stops at the first character that is not a hex digit, so a chunk extension
            // after ';' is ignored.
            unsigned long size = std::strtoul(buffer.substr(0, eol).c_str(), nullptr, 16);
            // Testing size by itself first keeps the sum from wrapping around.
            if (size > kMaxHttpBody || req.body.size() + size > kMaxHttpBody) return false;
            buffer.erase(0, eol + 2);
            if (size == 0) {
                // Trailers end with an empty line; none are expected from test clients.
                while (buffer.find("\r\n") == std::string::npos)
                    if (!readMore(fd, buffer)) return true;
                return true;
            }
            while (buffer.size() < size + 2)
                if (!readMore(fd, buffer)) return false;
            req.body.append(buffer, 0, size);
            buffer.erase(0, size + 2);
        }
    }
    const std::string cl = req.header("Content-Length");
    // With neither header the request has no body, which is the normal case for a GET.
    if (cl.empty()) return true;
    unsigned long long length = std::strtoull(cl.c_str(), nullptr, 10);
    if (length > kMaxHttpBody) return false;
    while (buffer.size() < length)
        if (!readMore(fd, buffer)) return false;
    req.body = buffer.substr(0, static_cast<size_t>(length));
    return true;
}

bool ScriptedHttpServer::readRequest(int fd, Request& req)
{
    std::string buffer;
    size_t end;
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (buffer.size() > kMaxHead || !readMore(fd, buffer)) return false;
    }
    // Keeps the blank line in the head; what remains in the buffer is the start of the body.
    req.head = buffer.substr(0, end + 4);
    buffer.erase(0, end + 4);

    size_t lineEnd = req.head.find("\r\n");
    const std::string requestLine = req.head.substr(0, lineEnd);
    // The first and last spaces bound the target: in "GET /a HTTP/1.1" they are at 3 and 6, which
    // gives the 2 characters "/a". A line with fewer than two spaces is refused.
    size_t s1 = requestLine.find(' ');
    size_t s2 = requestLine.rfind(' ');
    if (s1 == std::string::npos || s2 == s1) return false;
    req.method = requestLine.substr(0, s1);
    req.path = requestLine.substr(s1 + 1, s2 - s1 - 1);
    req.version = requestLine.substr(s2 + 1);

    size_t pos = lineEnd + 2;
    // end is where the last header line's CRLF begins, so after that line pos is end + 2 and the
    // loop stops. Without headers it starts there and is skipped.
    while (pos < end) {
        size_t next = req.head.find("\r\n", pos);
        const std::string line = req.head.substr(pos, next - pos);
        pos = next + 2;
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        req.headers.emplace_back(line.substr(0, colon), trimHeaderValue(line.substr(colon + 1)));
    }

    // Must go out before the body is read: a client that sent this header may hold the body back
    // until it gets the interim reply.
    if (equalsNoCase(req.header("Expect"), "100-continue") &&
        !writeAll(fd, "HTTP/1.1 100 Continue\r\n\r\n"))
        return false;
    return readBody(fd, buffer, req);
}

// Returns a copy, so the worker can use it without the lock while a test registers another reply.
// Methods other than GET and POST get a 404 like an unknown path.
ScriptedHttpServer::Reply ScriptedHttpServer::replyFor(const Request& req)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto& table = req.method == "POST" ? posts_ : gets_;
    if (req.method == "GET" || req.method == "POST") {
        auto it = table.find(req.path);
        if (it != table.end()) return it->second;
    }
    Reply notFound;
    notFound.status = 404;
    return notFound;
}

// A request that cannot be read in full is neither recorded nor answered; the connection is just
// closed. The same close without an answer follows for a mode other than the two handled below.
void ScriptedHttpServer::serve(int fd)
{
    Request req;
    if (readRequest(fd, req)) {
        Reply reply = replyFor(req);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(req);
            changed_.notify_all();
        }
        if (reply.mode == Mode::NeverAnswer) {
            // Stay silent until the server ends (the peer's close is not an answer either).
            pollfd wake = {wakeFd_, POLLIN, 0};
            while (poll(&wake, 1, -1) < 0 && errno == EINTR) {
            }
        } else if (reply.mode == Mode::Answer) {
            std::string out;
            // Raw text replaces the whole response, so the status, headers and body of the reply
            // are then unused.
            if (!reply.raw.empty()) {
                out = reply.raw;
            } else {
                out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonFor(reply.status) +
                      "\r\n";
                for (const auto& h : reply.headers) out += h.first + ": " + h.second + "\r\n";
                if (!reply.omitContentLength)
                    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
                out += "Connection: close\r\n\r\n";
                // Content-Length still states the full size: a 10-byte body with bodyBytesSent 4
                // announces 10, sends 4 and ends, which the client sees as a cut-off transfer. A
                // negative value sends everything.
                if (reply.bodyBytesSent >= 0 &&
                    static_cast<size_t>(reply.bodyBytesSent) < reply.body.size())
                    out += reply.body.substr(0, static_cast<size_t>(reply.bodyBytesSent));
                else
                    out += reply.body;
            }
            writeAll(fd, out);
            // Closes only the sending side, so the client sees the end of the reply while its own
            // bytes can still be read.
            shutdown(fd, SHUT_WR);
            // Drain what the client still sends so the close does not reset the reply away.
            char sink[512];
            pollfd p = {fd, POLLIN, 0};
            // Ends when the client closes or stays silent for 200 ms.
            while (poll(&p, 1, 200) > 0 && recv(fd, sink, sizeof sink, 0) > 0) {
            }
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Removed and closed under one lock, so the destructor cannot shut down a number that is
    // closed and perhaps in use elsewhere.
    openFds_.erase(std::remove(openFds_.begin(), openFds_.end(), fd), openFds_.end());
    close(fd);
}
