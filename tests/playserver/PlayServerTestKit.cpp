/*
 * Runs a play server on a thread of the test process and speaks to it over loopback TCP. The test
 * and the server thread share a stop flag, the clock's counter and one slot for a function to be
 * run between server rounds. On the client side, received bytes gather in one buffer, from which
 * whole frames are cut; every wait there is bounded by a deadline.
 */
#include "PlayServerTestKit.h"

#include <arpa/inet.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <poll.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Game.pb.h"
#include "NetTestSupport.h"
#include "ProtocolCodec.h"
#include "net/NetFrameHeader.h"

// Binding to port 0 lets the system pick a free port, so no fixed number can clash. The password
// hash uses libsodium's lowest costs to keep log-ins quick.
PlayServerSettings testServerSettings(const std::string& dataFolder)
{
    PlayServerSettings s;
    s.accountPort = 0;
    s.gamePorts = {0, 0};
    s.updatePort = 0;
    s.udpPort = 0;
    // Control events by TCP only, unless a test asks for datagrams: nothing then depends on
    // which copy comes first.
    s.battleDatagrams = false;
    s.dataFolder = dataFolder;
    s.bundleFolder = QZ_RESOURCE_DIR;
    s.hashOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
    s.hashMemLimit = crypto_pwhash_MEMLIMIT_MIN;
    return s;
}

RunningPlayServer::RunningPlayServer(const PlayServerSettings& settings)
    : _server(settings)
{
    // The clock reads a counter held here, so this time moves only when the counter is changed.
    _server.setClock(Clock([this] { return _steadyMicros.load(); }));
    _started = _server.start(&_error);
    if (_started)
        _thread = std::thread([this] {
            while (!_stop) {
                _server.runOnce(10);
                std::lock_guard<std::mutex> lock(_lookMutex);
                if (_look) {
                    (*_look)();
                    _look = nullptr;
                    _lookDone.notify_all();
                }
            }
        });
}

// Runs the function between two server rounds, or directly if no thread was started. Only its
// address is stored, so the call must block until it has run. Calling this from inside such a
// function would deadlock, as the server thread holds the mutex then.
void RunningPlayServer::onServerThread(const std::function<void()>& look)
{
    if (!_thread.joinable()) {
        look();
        return;
    }
    std::unique_lock<std::mutex> lock(_lookMutex);
    _lookDone.wait(lock, [this] { return _look == nullptr; });
    _look = &look;
    // Waits for "no longer mine" instead of "empty", since another waiting caller may fill the
    // slot before this one wakes.
    _lookDone.wait(lock, [this, &look] { return _look != &look; });
}

RunningPlayServer::~RunningPlayServer()
{
    _stop = true;
    if (_thread.joinable()) _thread.join();
}

// A failed connection leaves -1 in the descriptor; later sends then fail and reads time out.
FrameClient::FrameClient(int port)
{
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopbackAddress(static_cast<uint16_t>(port));
    if (::connect(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(_fd);
        _fd = -1;
    }
}

FrameClient::~FrameClient()
{
    if (_fd >= 0) ::close(_fd);
}

bool FrameClient::send(int msgId, const google::protobuf::MessageLite& message, int roomWord)
{
    std::string body;
    if (!ProtocolCodec::Serialize(message, &body)) return false;
    return sendRaw(NetFrameHeader::frame(msgId, roomWord, body));
}

bool FrameClient::sendRaw(const std::string& bytes)
{
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would end the test process.
    return ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// TCP may split or join frames, so bytes past the first whole frame stay buffered for the next
// call. A frame already buffered is returned even when the limit is zero.
bool FrameClient::next(ReceivedFrame* frame, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (_pending.size() >= NetFrameHeader::kSize) {
            NetFrameHeader h = NetFrameHeader::decode(reinterpret_cast<const uint8_t*>(_pending.data()));
            const size_t total = NetFrameHeader::kSize + static_cast<size_t>(h.bodyLength);
            if (h.bodyLength >= 0 && _pending.size() >= total) {
                frame->msgId = h.msgId;
                frame->roomWord = h.roomId;
                frame->body = _pending.substr(NetFrameHeader::kSize, total - NetFrameHeader::kSize);
                _pending.erase(0, total);
                return true;
            }
        }
        if (receive(deadline) <= 0) return false;
    }
}

// Returns the byte count added to the buffer, 0 when the peer has closed, or -1 with the reason in
// errno. Less than a whole millisecond left counts as expired.
ssize_t FrameClient::receive(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{_fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
        errno = ETIMEDOUT;
        return -1;
    }
    char buf[65536];
    ssize_t n = ::recv(_fd, buf, sizeof buf, 0);
    if (n > 0) _pending.append(buf, static_cast<size_t>(n));
    return n;
}

// Frames with other ids are dropped on the way, so a test must ask for replies in the order they
// arrive.
bool FrameClient::nextWithId(int msgId, ReceivedFrame* frame, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!next(frame, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())))
            return false;
        if (frame->msgId == msgId) return true;
    }
    return false;
}

// Discards whatever still arrives until the connection ends; a reset counts as closed, a timeout
// does not.
bool FrameClient::closedByServer(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        _pending.clear();
        ssize_t n = receive(deadline);
        if (n == 0) return true;
        if (n < 0) return errno == ECONNRESET;
    }
}

com::Qandorix::protocol::game::ProtocolPlayerHeartBeat_100 heartBeatRequest(int seq)
{
    com::Qandorix::protocol::game::ProtocolPlayerHeartBeat_100 b;
    b.set_field1(0);
    b.set_field2(1);
    b.set_field3(2);
    b.set_field4(seq);
    b.set_field5(0);
    b.set_field6(0);
    return b;
}

// The source port stays 0, so the system picks it and only the address is fixed. The caller must
// close the returned descriptor.
int connectFromAddress(const char* source, uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to = loopbackAddress(port);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0) << source;
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0) << source;
    return fd;
}

// Peeks without waiting, so a pending byte stays readable; while there is one, the answer is
// false.
bool peerClosedNow(int fd)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    char c;
    const ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno == ECONNRESET);
}
