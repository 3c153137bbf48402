/*
 * Downloads one file at a time over a non-blocking TCP socket and holds its body in memory.
 * httpGet clears the previous transfer, connects and queues the request; each pollSocket call then
 * performs at most one receive and one send. Head bytes gather in m_header until parseHeader finds
 * the blank line and checks the status and headers; after that receiveBody fills m_body up to the
 * announced length. Errors during a transfer go through fail, which records the reason and closes
 * the socket, so Done or Failed is returned once and later polls return Idle. Take the body before
 * the next httpGet, which frees it.
 */
#include "account/UpdateHttpClient.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/Log.h"
#include "net/SocketManager.h"
#include "common/StringHelpers.h"

namespace {

// One body read takes at most 4 MiB; the area keeps a few bytes of slack past that.
constexpr size_t kBodyReadBytes = 4194304;
constexpr size_t kReceiveBufferBytes = kBodyReadBytes + 10;
// The head is read in small pieces so a frame never spends long in it.
constexpr size_t kHeaderReadBytes = 16;
// The request is formatted into a 4096-byte area.
constexpr size_t kMaxRequestChars = 4095;
constexpr size_t kMaxHostChars = 127;

// The first %s takes the path and the second the host, so the snprintf arguments in httpGet must
// keep that order. The empty line at the end closes the request head; without it the server would
// go on waiting for more headers.
const char kRequestFormat[] =
    "GET %s HTTP/1.1\r\nHost: %s\r\nConnection: keep-alive\r\nCache-Control: max-age=0\r\n"
    "Accept: */*\r\nUser-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, "
    "like Gecko)\r\nAccept-Encoding: gzip,deflate,sdch\r\nAccept-Language: zh-CN,zh;q=0.8\r\n\r\n";

// Folds ASCII letters only, so the comparison of schemes and header names does not depend on the
// locale.
char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string_view trimSpaces(std::string_view s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// An empty buffer gives an empty view without asking for its data pointer.
std::string_view view(const ByteBuffer& b)
{
    return b.length() ? std::string_view(b.data(), static_cast<size_t>(b.length())) : std::string_view();
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Plain decimal digits only: a sign, a space inside or an overflow makes the length unusable.
bool parseLength(std::string_view text, int64_t* out)
{
    // Eighteen digits at most stay below 10^18, which int64_t holds, so the loop needs no overflow
    // check. Leading zeros pass: "0012" gives 12.
    if (text.empty() || text.size() > 18) return false;
    int64_t v = 0;
    for (char c : text) {
        if (!isDigit(c)) return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

// EINTR counts as "nothing yet" too: the callers return 0 and try again on a later frame instead
// of failing the download.
bool wouldBlock(int err)
{
    return err == EAGAIN || err == EWOULDBLOCK || err == EINTR;
}

} // namespace

UpdateHttpClient::UpdateHttpClient(const UpdateSettings& settings)
    : m_settings(settings)
{
}

UpdateHttpClient::~UpdateHttpClient()
{
    closeSocket();
}

bool UpdateHttpClient::splitUrl(const std::string& url, std::string* host, std::string* path)
{
    const std::string scheme = url.substr(0, 7);
    if (!equalsNoCase(scheme, "http://")) return false;
    // The scheme matched, so url has at least seven characters and this substr cannot throw.
    std::string rest = url.substr(7);
    const bool hasPath = rest.find('/') != std::string::npos;
    const std::string h = splitFirst(rest, '/');
    if (h.empty() || h.size() > kMaxHostChars) return false;
    // Only letters, digits, dots and hyphens pass, so "host:8080" is refused for its colon, and no
    // line break can slip into the Host header.
    for (char c : h) {
        bool ok = isDigit(c) || (lower(c) >= 'a' && lower(c) <= 'z') || c == '.' || c == '-';
        if (!ok) return false;
    }
    const std::string p = hasPath ? "/" + rest : "/";
    // The path goes into the request line verbatim: no spaces, no line breaks, no controls.
    for (char c : p) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    *host = h;
    *path = p;
    return true;
}

int UpdateHttpClient::httpGet(const char* url, const char* savePath)
{
    resetTransfer();
    m_failure.clear();
    // The save path is stored before the other checks because fail prints it in its log line.
    if (savePath && m_savePath.append(savePath, std::strlen(savePath)) != 0) {
        fail("out of memory");
        return -1;
    }

    std::string host, path;
    if (!url || !splitUrl(url, &host, &path)) {
        fail("unusable update address");
        return -1;
    }
    char request[kMaxRequestChars + 1];
    // snprintf returns the length the whole text needs, even when it cuts it. 4095 characters fit
    // together with the terminating null; 4096 are refused below.
    int n = std::snprintf(request, sizeof request, kRequestFormat, path.c_str(), host.c_str());
    // A cut request would ask for some other file or never end its head: refuse it instead.
    if (n < 0 || static_cast<size_t>(n) > kMaxRequestChars) {
        fail("request longer than " + std::to_string(kMaxRequestChars) + " characters");
        return -1;
    }
    if (CreateSocket(host.c_str(), m_settings.port) != 0) {
        cocos2d::log("连接升级服务器失败");
        fail("cannot connect to the update server");
        return -1;
    }
    if (m_request.append(request, static_cast<size_t>(n)) != 0) {
        fail("out of memory");
        return -1;
    }
    m_requestLength = n;
    m_requestSent = 0;
    // Set only after CreateSocket, which calls closeSocket and so clears the flag. It makes
    // pollSocket wait for writability and send the request.
    m_wantWrite = true;
    m_lastActivity = m_clock.steadyMillis();
    return 0;
}

int UpdateHttpClient::CreateSocket(const char* host, int port)
{
    closeSocket();
    if (m_serverIp.size() <= 4) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(host, nullptr, &hints, &found) == 0 && found) {
            char text[INET_ADDRSTRLEN] = {0};
            const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
            inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
            cocos2d::logDebug("StratGameLayer::CreateSocket...........:%s", host);
            m_serverIp = text;
        } else {
            m_serverIp = host;
        }
        if (found) freeaddrinfo(found);
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // Text that is not a dotted IPv4 address, such as a host name left by a failed lookup, ends
    // the attempt here, before a socket is opened.
    if (inet_pton(AF_INET, m_serverIp.c_str(), &addr.sin_addr) != 1) return -1;

    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Non-blocking from the start, so the connect can be bounded by a time limit.
    if (setSocketNonBlocking(fd) != 0) {
        close(fd);
        return -1;
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // EINPROGRESS is the normal answer of a non-blocking connect that is still under way;
        // other errors are final. Until m_socket takes fd over, each failing return has to close
        // it itself.
        if (errno != EINPROGRESS) {
            close(fd);
            return -1;
        }
        // Wait for the connect, bounded: an unreachable server must not freeze the game.
        pollfd p = {fd, POLLOUT, 0};
        int r;
        do {
            r = poll(&p, 1, m_settings.connectTimeoutMs);
        } while (r < 0 && errno == EINTR);
        int err = 0;
        socklen_t len = sizeof err;
        // A socket also turns writable when its connect fails, so the poll result alone proves
        // nothing; SO_ERROR holds the real outcome. r is 0 when the time limit ran out.
        if (r <= 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            close(fd);
            return -1;
        }
    }
    m_socket = fd;
    m_lastActivity = m_clock.steadyMillis();
    return 0;
}

UpdateHttpClient::PollResult UpdateHttpClient::pollSocket()
{
    if (m_socket < 0) return PollResult::Idle;

    pollfd p = {m_socket, static_cast<short>(POLLIN | (m_wantWrite ? POLLOUT : 0)), 0};
    // 100 * 1000 nanoseconds is 0.1 ms, the longest this call waits for the socket in a frame.
    timespec wait = {0, 100 * 1000};
    int n = ppoll(&p, 1, &wait, nullptr);
    // An interrupted wait is no failure; it skips the socket work and still reaches the silence
    // check below.
    if (n < 0 && errno != EINTR) {
        fail(std::string("poll: ") + std::strerror(errno));
        return PollResult::Failed;
    }
    if (n > 0) {
        // Hang-ups and errors also lead to a read, so that remaining bytes are taken first and
        // recv supplies the reason for a failure.
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            // The body is read from the next frame on, so a head whose first body bytes came
            // with it completes here without another read.
            int r = m_headerDone ? receiveBody() : receiveHeader();
            if (r < 0) return PollResult::Failed;
            // receiveHeader returns 1 when the head is complete, which may leave body bytes
            // outstanding, hence the second test. With Content-Length 0 the download is done at
            // once. closeSocket leaves the body and the save path in place.
            if (r == 1 && m_bodyReceived >= m_contentLength) {
                closeSocket();
                return PollResult::Done;
            }
        }
        if (m_socket >= 0 && m_wantWrite && (p.revents & POLLOUT) && sendRequest() < 0)
            return PollResult::Failed;
    }
    // The limit measures silence, not total time: each successful send or receive moves
    // m_lastActivity forward.
    if (m_clock.steadyMillis() - m_lastActivity > m_settings.readTimeoutMs) {
        fail("no answer within " + std::to_string(m_settings.readTimeoutMs) + " ms");
        return PollResult::Failed;
    }
    return PollResult::Busy;
}

int UpdateHttpClient::sendRequest()
{
    // send may take only part of the request, so the next call resumes at m_requestSent.
    // MSG_NOSIGNAL turns a connection closed by the server into an error return instead of a
    // SIGPIPE that could end the process.
    ssize_t n = send(m_socket, m_request.data() + m_requestSent,
                     static_cast<size_t>(m_requestLength - m_requestSent), MSG_NOSIGNAL);
    if (n < 0 && wouldBlock(errno)) return 0;
    if (n <= 0) return fail("sending the request failed");
    m_requestSent += n;
    m_lastActivity = m_clock.steadyMillis();
    if (m_requestSent < m_requestLength) return 0;
    // From here on pollSocket stops asking for POLLOUT; an idle socket is nearly always writable
    // and would wake each poll for nothing.
    m_wantWrite = false;
    return 1;
}

int UpdateHttpClient::receiveHeader()
{
    // The last piece can run past the end of the head: when its first byte completes the blank
    // line, the other 15 already belong to the body. parseHeader moves them over.
    char bytes[kHeaderReadBytes];
    ssize_t n = recv(m_socket, bytes, sizeof bytes, 0);
    if (n < 0 && wouldBlock(errno)) return 0;
    if (n == 0) return fail("connection closed before the response head ended");
    if (n < 0) return fail(std::string("receive: ") + std::strerror(errno));
    m_lastActivity = m_clock.steadyMillis();
    return acceptHeaderBytes(bytes, static_cast<size_t>(n));
}

int UpdateHttpClient::acceptHeaderBytes(const char* bytes, size_t count)
{
    if (m_header.append(bytes, count) != 0) return fail("out of memory");
    return parseHeader();
}

std::string UpdateHttpClient::savePath() const
{
    return std::string(view(m_savePath));
}

// Runs after each piece and searches the whole head gathered so far, so a blank line split between
// two pieces is still found. Returns 0 until then.
int UpdateHttpClient::parseHeader()
{
    if (m_headerDone) return 1;
    const std::string_view head = view(m_header);
    const size_t end = head.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        // With a limit of 16384, a head that ends exactly at byte 16384 is accepted, while 16384
        // bytes without an end are refused.
        if (head.size() >= m_settings.maxHeaderBytes) return fail("response head too long");
        return 0;
    }
    const size_t bodyStart = end + 4;
    if (bodyStart > m_settings.maxHeaderBytes) return fail("response head too long");

    // Status line: "HTTP/1.x 200" and an optional reason. Redirects and error pages are not files.
    const size_t lineEnd = head.find("\r\n");
    const std::string_view status = head.substr(0, lineEnd);
    // In "HTTP/1.1 200 OK" the minor version is at index 7, a space at 8, the code at 9 to 11 and
    // another space at 12. The size test comes first because it guards these indexes.
    if (status.size() < 12 || status.compare(0, 7, "HTTP/1.") != 0 || !isDigit(status[7]) ||
        status[8] != ' ' || !isDigit(status[9]) || !isDigit(status[10]) || !isDigit(status[11]) ||
        (status.size() > 12 && status[12] != ' '))
        return fail("malformed status line");
    const int code = (status[9] - '0') * 100 + (status[10] - '0') * 10 + (status[11] - '0');
    if (code != 200) return fail("status " + std::to_string(code));

    bool haveLength = false;
    int64_t length = 0;
    size_t pos = lineEnd + 2;
    while (pos < end) {
        // Always finds a line end, since the blank line at end itself starts with one. A head
        // without header lines has lineEnd equal to end, so the loop is skipped and the missing
        // length is reported.
        const size_t next = head.find("\r\n", pos);
        const std::string_view line = head.substr(pos, next - pos);
        pos = next + 2;
        const size_t colon = line.find(':');
        // The colon test must come first: it rejects an empty line before line[0] is read. A
        // leading space or tab would be an old-style continuation line, which is refused rather
        // than joined.
        if (colon == std::string_view::npos || colon == 0 || line[0] == ' ' || line[0] == '\t')
            return fail("malformed header line");
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trimSpaces(line.substr(colon + 1));
        if (equalsNoCase(name, "Content-Length")) {
            int64_t v;
            if (!parseLength(value, &v)) return fail("unusable Content-Length");
            // Repeated headers pass when they agree. Two different lengths leave the end of the
            // body uncertain.
            if (haveLength && v != length) return fail("conflicting Content-Length headers");
            haveLength = true;
            length = v;
        } else if (equalsNoCase(name, "Transfer-Encoding")) {
            // Chunk sizes would otherwise be stored as if they were file content.
            return fail("transfer-coded body");
        } else if (equalsNoCase(name, "Content-Encoding") && !equalsNoCase(value, "identity")) {
            return fail("compressed body");
        }
    }
    // Without a length, a connection that closes early could not be told from a complete body.
    if (!haveLength) return fail("no Content-Length");
    // Checked before the reserve below, so the server's number cannot ask for more memory than the
    // cap.
    if (length > m_settings.maxBodyBytes) return fail("body larger than the cap");

    // The whole body is held before it is saved; room for it is made once.
    if (m_body.reserve(static_cast<size_t>(length)) != 0) return fail("out of memory");
    // Bytes past the announced length belong to no file of ours.
    const size_t extra = head.size() - bodyStart;
    // With a length of 10 and 15 bytes past the head, 10 are taken and 5 dropped.
    const size_t take = std::min<size_t>(extra, static_cast<size_t>(length));
    if (m_body.append(head.data() + bodyStart, take) != 0) return fail("out of memory");
    m_bodyReceived = static_cast<int64_t>(take);
    // Cuts the body bytes off the stored head. This follows the append because head is a view into
    // m_header.
    m_header.setLength(bodyStart);
    m_contentLength = length;
    // Set last, so a head refused by one of the checks above never counts as done.
    m_headerDone = true;
    return 1;
}

int UpdateHttpClient::receiveBody()
{
    cocos2d::logDebug("HttpRecv");
    if (m_bodyReceived >= m_contentLength) return 1;
    // Allocated on the first body read and kept by resetTransfer, so later files reuse it until
    // freeReceiveBuffer is called.
    if (!m_receiveBuffer) m_receiveBuffer.reset(new char[kReceiveBufferBytes]);
    // Never asks for more than is still missing, so m_bodyReceived cannot pass m_contentLength. A
    // 10 MiB body needs at least three reads: 4, 4 and 2 MiB.
    const size_t want = static_cast<size_t>(
        std::min<int64_t>(static_cast<int64_t>(kBodyReadBytes), m_contentLength - m_bodyReceived));
    ssize_t n = recv(m_socket, m_receiveBuffer.get(), want, 0);
    if (n < 0 && wouldBlock(errno)) return 0;
    if (n == 0)
        return fail("connection closed after " + std::to_string(m_bodyReceived) + " of " +
                    std::to_string(m_contentLength) + " body bytes");
    if (n < 0) return fail(std::string("receive: ") + std::strerror(errno));
    if (m_body.append(m_receiveBuffer.get(), static_cast<size_t>(n)) != 0) return fail("out of memory");
    m_bodyReceived += n;
    m_lastActivity = m_clock.steadyMillis();
    return m_bodyReceived >= m_contentLength ? 1 : 0;
}

// Returns -1 so that callers can write "return fail(...)". The buffers stay as they are until the
// next resetTransfer.
int UpdateHttpClient::fail(const std::string& reason)
{
    m_failure = reason;
    cocos2d::log("update download %s failed: %s", savePath().c_str(), reason.c_str());
    closeSocket();
    return -1;
}

// May be called repeatedly: the descriptor is set to -1 after closing, so it is never closed
// twice.
void UpdateHttpClient::closeSocket()
{
    if (m_socket >= 0) close(m_socket);
    m_socket = -1;
    m_wantWrite = false;
}

// Leaves m_failure, m_serverIp and the receive area alone; httpGet clears the failure text itself.
void UpdateHttpClient::resetTransfer()
{
    closeSocket();
    m_requestLength = m_requestSent = 0;
    m_contentLength = m_bodyReceived = 0;
    m_headerDone = false;
    m_request.free();
    m_header.free();
    m_body.free();
    m_savePath.free();
}

void UpdateHttpClient::freeReceiveBuffer()
{
    m_receiveBuffer.reset();
}
