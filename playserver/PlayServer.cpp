/*
 * Runs the account and game TCP ports and the battle datagram port from one epoll loop, and starts
 * the update service, which answers on its own threads. start must succeed before run. In a turn,
 * runOnce takes ready descriptors, cuts received bytes into frames, passes them to the
 * RequestTable handlers and collects replies in each connection's output buffer, which flush
 * writes later. Handlers and flush only mark a connection as closing and list its id in _dropped;
 * closeDropped destroys it afterwards, so references stay valid during the pass. Password workers
 * touch the loop only through the wake-up descriptor.
 */
#include "PlayServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ClientFrameReader.h"
#include "PasswordHasher.h"
#include "PasswordWorkPool.h"
#include "PlayDatabase.h"
#include "PlayServices.h"
#include "ProtocolCodec.h"
#include "RequestTable.h"
#include "UpdateHttpService.h"
#include "base/Log.h"
#include "net/NetFrameHeader.h"
#include "net/UdpDatagram.h"

namespace {
// epoll keys: connections use their id; listeners and the wake-up descriptor are marked.
constexpr uint64_t kListenerKey = 1ull << 63;
// The marks are single high bits and connection ids count up from _nextId, so an id cannot meet a
// mark while it stays below 2^61.
constexpr uint64_t kWakeKey = 1ull << 62;
constexpr uint64_t kDatagramKey = 1ull << 61;
// The size of the stack buffer for one recv; four full chunks make up kReadPerWake.
constexpr size_t kReadChunk = 64 * 1024;
// One connection may not hog the loop: at most this much is read from it per wake-up.
constexpr size_t kReadPerWake = 256 * 1024;
// Also the longest wait run allows in epoll_wait, so the sweep comes round about once a second
// even when no client sends anything.
constexpr int64_t kSweepIntervalMs = 1000;
// Ready descriptors taken per wait: every client of a hundred full rooms fits in one.
constexpr int kEpollBatch = 1024;
// Datagrams read per system call, and at most this many per turn, so a flood on the UDP port
// cannot starve the TCP clients.
constexpr int kDatagramBatch = 64;
// Sixteen full batches of 64. What is left stays in the socket, and epoll reports it again at the
// next wait.
constexpr int kDatagramsPerTurn = 1024;
// Queued outgoing datagrams: a full batch of received events relayed to eight seats each.
constexpr size_t kDatagramsOut = size_t(kDatagramBatch) * 8;
// Received: room for a burst from every seat of a hundred rooms (some 500 small datagrams),
// and no more: past that a datagram would wait long enough to be stale, and its TCP copy
// comes anyway. Sent: a full queue of relayed datagrams fits while the last one still leaves.
constexpr int kDatagramReceiveBytes = 512 * 1024;
constexpr int kDatagramSendBytes = 1024 * 1024;

// Makes each parent in turn, then the whole path: "a/b" gives "a" and then "a/b". The search
// starts one past the last slash, so a leading slash yields no empty name. Results are ignored
// because a folder that exists is fine; a path that cannot be used shows up when the database
// opens.
void makeFolder(const std::string& path)
{
    for (size_t pos = 0; pos != std::string::npos;) {
        pos = path.find('/', pos + 1);
        ::mkdir(path.substr(0, pos).c_str(), 0700);
    }
}
} // namespace

// The queue behind sendDatagram: 512 slots, where index k names the same datagram in all four
// arrays. The headers and parts hold pointers into this same object, so it must not be copied or
// moved while datagrams are queued; it lives on the heap behind _datagramsOut.
struct PlayServer::OutgoingDatagrams {
    uint8_t bytes[kDatagramsOut][UdpDatagram::kMaxSize];
    sockaddr_in to[kDatagramsOut];
    iovec parts[kDatagramsOut];
    mmsghdr headers[kDatagramsOut];
    size_t count = 0;
};

// Used in the log and also as the first half of the _perAddress key, so two kinds with the same
// name would share one count per address.
const char* serviceName(ServiceKind kind)
{
    switch (kind) {
    case ServiceKind::Account:
        return "account";
    case ServiceKind::Game:
        return "game";
    case ServiceKind::Update:
        return "update";
    }
    // Reached only by a value outside the enum.
    return "?";
}

PlayServer::PlayServer(const PlayServerSettings& settings)
    : _settings(settings)
{
}

// Closes the descriptors directly rather than through closeConnection, so the services get no
// onDisconnected for clients still connected at shutdown.
PlayServer::~PlayServer()
{
    // Its workers write to the wake-up descriptor: they stop before it closes.
    _passwordWork.reset();
    for (auto& c : _connections) ::close(c.second->fd);
    for (const Listener& l : _listeners) ::close(l.fd);
    if (_wakeFd >= 0) ::close(_wakeFd);
    if (_udpFd >= 0) ::close(_udpFd);
    if (_epoll >= 0) ::close(_epoll);
}

// The ports open last, when the database, services and update pages are ready to answer. On
// failure *error is set and whatever was opened stays in the members for the destructor to close.
bool PlayServer::start(std::string* error)
{
    if (!PasswordHasher::initLibrary()) {
        *error = "libsodium cannot start";
        return false;
    }
    if (_settings.dataFolder.empty() || _settings.bundleFolder.empty()) {
        *error = "a data folder and a bundle folder are needed";
        return false;
    }
    makeFolder(_settings.dataFolder);
    // The database holds password hashes: nobody else reads it.
    const mode_t oldMask = ::umask(077);
    // The umask belongs to the whole process, so it is narrowed only around the open and put back
    // before the result is looked at; an early return in between would leave it changed.
    _database = std::make_unique<PlayDatabase>();
    const bool opened = _database->open(_settings.dataFolder + "/play.db", error);
    ::umask(oldMask);
    if (!opened) return false;

    _services = std::make_unique<PlayServices>(*this, *_database);
    if (!_services->start(error)) return false;
    // Built from the bundle's data folder into the data folder, then moved into the update
    // service. The file count is logged before the move because the local object is given away
    // there.
    UpdateBundle bundle;
    if (!bundle.build(_settings.bundleFolder + "/data", _settings.dataFolder + "/update", error)) return false;
    cocos2d::log("update bundle: %zu files", bundle.fileCount());

    _update = std::make_unique<UpdateHttpService>(std::move(bundle), _settings.http, _clock);
    if (!_update->loadPages(_settings.bundleFolder + "/web", error)) return false;

    _epoll = ::epoll_create1(EPOLL_CLOEXEC);
    // Non-blocking, so the read in runOnce cannot stall the loop. Writes add up in one counter,
    // and a single read clears them all.
    _wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (_epoll < 0 || _wakeFd < 0) {
        *error = std::string("epoll: ") + std::strerror(errno);
        return false;
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kWakeKey;
    ::epoll_ctl(_epoll, EPOLL_CTL_ADD, _wakeFd, &ev);
    // The callback gets a copy of the descriptor number, not the server, so a worker that finishes
    // a hash touches no server state.
    const int wakeFd = _wakeFd;
    _passwordWork = std::make_unique<PasswordWorkPool>(_settings.hashWorkers, _settings.hashQueueLimit, [wakeFd] {
        uint64_t one = 1;
        (void)!::write(wakeFd, &one, sizeof one);
    });

    if (!openListener(ServiceKind::Account, _settings.accountPort, error)) return false;
    for (int port : _settings.gamePorts)
        if (!openListener(ServiceKind::Game, port, error)) return false;
    if (!_update->start(_settings.bindAddress, _settings.updatePort, error)) return false;
    if (!openDatagramPort(error)) return false;
    // Counts the first sweep from now, so it comes a full interval after the start.
    _lastSweepMs = _clock.steadyMillis();
    return true;
}

// Needs _epoll to exist already. A descriptor that fails on the way is closed here, since only a
// listener that made it into _listeners is closed by the destructor.
bool PlayServer::openListener(ServiceKind kind, int port, std::string* error)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    int one = 1;
    if (fd < 0 || ::inet_pton(AF_INET, _settings.bindAddress.c_str(), &a.sin_addr) != 1 ||
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1024) != 0) {
        *error = std::string("cannot listen on ") + _settings.bindAddress + ":" + std::to_string(port) + " (" +
                 serviceName(kind) + "): " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    // Read back from the socket because port 0 lets the system choose; l.port is then the real
    // port, in host byte order.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    Listener l;
    l.fd = fd;
    l.kind = kind;
    l.port = ntohs(a.sin_port);
    epoll_event ev{};
    ev.events = EPOLLIN;
    // The index is taken before push_back, so it is the slot the listener is about to get: the
    // third one is marked with index 2. runOnce uses it to find the listener again, so the list
    // must keep its order.
    ev.data.u64 = kListenerKey | _listeners.size();
    ::epoll_ctl(_epoll, EPOLL_CTL_ADD, fd, &ev);
    _listeners.push_back(l);
    cocos2d::log("%s server listening on %s:%d", serviceName(kind), _settings.bindAddress.c_str(), l.port);
    return true;
}

// Counts only listeners of the wanted kind: for Game, index 1 skips the first game port and
// returns the second. The update service has one port and ignores the index. 0 means there is no
// such port.
int PlayServer::boundPort(ServiceKind kind, size_t index) const
{
    if (kind == ServiceKind::Update) return _update ? _update->port() : 0;
    for (const Listener& l : _listeners) {
        if (l.kind != kind) continue;
        if (index == 0) return l.port;
        --index;
    }
    return 0;
}

// The write ends a wait in progress, so run sees the flag at once instead of after the timeout.
void PlayServer::requestStop()
{
    _stop = true;
    uint64_t one = 1;
    if (_wakeFd >= 0) (void)!::write(_wakeFd, &one, sizeof one);
}

void PlayServer::run()
{
    while (!_stop) runOnce(static_cast<int>(kSweepIntervalMs));
}

// One turn of the loop: events, finished password work, output, closing, then the sweep when it is
// due. A failed or interrupted wait gives n below zero, which skips the events but still does the
// rest.
void PlayServer::runOnce(int timeoutMs)
{
    epoll_event events[kEpollBatch];
    int n = ::epoll_wait(_epoll, events, kEpollBatch, timeoutMs);
    for (int i = 0; i < n; ++i) {
        const uint64_t key = events[i].data.u64;
        if (key == kWakeKey) {
            // Epoll reports the descriptor for as long as its counter is not zero, so without this
            // read every later wait would return immediately.
            uint64_t count;
            (void)!::read(_wakeFd, &count, sizeof count);
            continue;
        }
        if (key & kListenerKey) {
            acceptAll(_listeners[key & ~kListenerKey]);
            continue;
        }
        if (key == kDatagramKey) {
            receiveDatagrams();
            continue;
        }
        // Looked up by id, and skipped once it is closing: an earlier event in the same batch may
        // have dropped it.
        ServerConnection* c = findConnection(key);
        if (!c || c->closing) continue;
        if (events[i].events & EPOLLOUT) flush(*c);
        // Checked again because flush may just have marked it as closing. Hang-ups and errors go
        // the same way as data: recv reports them after handing over what had arrived.
        if (!c->closing && (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))) onReadable(*c);
    }
    // Before the output pass, so replies queued by finished password work leave in this turn.
    if (_passwordWork) _passwordWork->deliverFinished();
    flushDatagrams();
    // Every connection's output of this turn goes out now, in one write each: a relayed event
    // reaches eight connections, and each of them may take several events in one turn.
    std::vector<uint64_t> unsent;
    // Swapped out so that the list is empty again before the pass; an id queued later goes into a
    // fresh list.
    unsent.swap(_unsent);
    for (uint64_t id : unsent) {
        ServerConnection* c = findConnection(id);
        if (c && !c->closing) flush(*c);
    }
    closeDropped();
    if (_clock.steadyMillis() - _lastSweepMs >= kSweepIntervalMs) sweepIdle();
    flushDatagrams();
}

namespace {
// The address without the port; one text for every connection without one (tests, fuzzing).
std::string peerAddress(const sockaddr_storage& from)
{
    // Stays empty for any other address family, which then becomes "local". All such connections
    // share one per-address count.
    char text[INET6_ADDRSTRLEN] = "";
    if (from.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(from).sin_addr, text, sizeof text);
    else if (from.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(from).sin6_addr, text, sizeof text);
    return text[0] ? text : "local";
}
} // namespace

void PlayServer::acceptAll(const Listener& listener)
{
    // Takes everyone waiting until accept would block. An interrupted call, or a client that gave
    // up in the queue, must not end the round for those behind it.
    for (;;) {
        sockaddr_storage from{};
        socklen_t fromSize = sizeof from;
        int fd = ::accept4(listener.fd, reinterpret_cast<sockaddr*>(&from), &fromSize, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                cocos2d::log("%s server: accept failed: %s", serviceName(listener.kind), std::strerror(errno));
            return;
        }
        addConnection(fd, listener.kind, peerAddress(from));
    }
}

// Takes over the descriptor whatever the result: a refused one is closed here or in addConnection,
// so the caller must not close it again.
bool PlayServer::adoptConnection(int fd, ServiceKind kind)
{
    if (kind == ServiceKind::Update) {
        // The update port is answered on its own threads, not by this loop.
        ::close(fd);
        return false;
    }
    sockaddr_storage from{};
    socklen_t fromSize = sizeof from;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&from), &fromSize) != 0) from.ss_family = AF_UNSPEC;
    // addConnection returns nothing, so a grown map is the sign that the connection was accepted.
    const size_t before = _connections.size();
    addConnection(fd, kind, peerAddress(from));
    return _connections.size() > before;
}

// Owns fd from the call on and closes it on every refusal. The counts go up only after epoll
// watches the connection, so a refusal has nothing to undo.
void PlayServer::addConnection(int fd, ServiceKind kind, const std::string& peer)
{
    // A reference into the per-kind counts, raised at the end. Every game port adds to the same
    // number: with a limit of 1000, 600 clients on one and 400 on another fill both.
    size_t& heldOnPort = _perService[static_cast<int>(kind)];
    if (heldOnPort >= static_cast<size_t>(_settings.maxConnections)) {
        cocos2d::log("%s server: connection refused: %zu clients already", serviceName(kind), heldOnPort);
        ::close(fd);
        return;
    }
    // The kind is part of the key, so account and game connections from one address are counted
    // apart. closeConnection must build the same text to find the count.
    const std::string addressKey = std::string(serviceName(kind)) + " " + peer;
    auto held = _perAddress.find(addressKey);
    if (held != _perAddress.end() && held->second >= _settings.maxConnectionsPerAddress) {
        cocos2d::log("%s server: connection refused: %s holds %d connections already", serviceName(kind), peer.c_str(),
                     held->second);
        ::close(fd);
        return;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto c = std::make_unique<ServerConnection>();
    c->id = _nextId++;
    c->fd = fd;
    c->service = kind;
    c->peer = peer;
    c->lastRequestMs = _clock.steadyMillis();
    c->tokensAtMs = c->lastRequestMs;
    // Starts full, so a new client may send a whole burst at once.
    c->requestTokens = _settings.requestBurst;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = c->id;
    if (::epoll_ctl(_epoll, EPOLL_CTL_ADD, fd, &ev) != 0) {
        cocos2d::log("%s server: cannot watch a new connection: %s", serviceName(kind), std::strerror(errno));
        ::close(fd);
        return;
    }
    _connections.emplace(c->id, std::move(c));
    ++heldOnPort;
    ++_perAddress[addressKey];
}

ServerConnection* PlayServer::findConnection(uint64_t id)
{
    auto it = _connections.find(id);
    return it == _connections.end() ? nullptr : it->second.get();
}

void PlayServer::onReadable(ServerConnection& c)
{
    char buffer[kReadChunk];
    size_t taken = 0;
    while (taken < kReadPerWake) {
        ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c.input.append(buffer, static_cast<size_t>(n));
            taken += static_cast<size_t>(n);
            // A read that does not fill the buffer has most likely emptied the socket, which saves
            // a call that would only say so. If more arrives, epoll reports it again.
            if (static_cast<size_t>(n) < sizeof buffer) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // Whatever arrived before the end is still handled; then the connection goes.
        handleFrames(c);
        // handleFrames may have dropped it already, and then its id is in the list.
        if (!c.closing) {
            c.closing = true;
            _dropped.push_back(c.id);
        }
        return;
    }
    // Its replies go out at the end of the turn (sendBytes queued the connection).
    handleFrames(c);
}

// Handles every complete frame in the input. offset moves past the frames taken and the erase at
// the end removes them in one go, so half a frame stays at the front until the rest arrives.
void PlayServer::handleFrames(ServerConnection& c)
{
    size_t offset = 0;
    NetFrameHeader header;
    const char* body = nullptr;
    const char* why = nullptr;
    std::string bodyCopy;
    while (!c.closing) {
        ClientFrameReader::Result r =
            ClientFrameReader::next(c.input, &offset, _settings.maxBodyBytes, &header, &body, &why);
        if (r == ClientFrameReader::kNeedMore) break;
        if (r == ClientFrameReader::kRefused) {
            drop(c, std::string("frame refused: ") + why);
            break;
        }
        if (!takeRequestToken(c)) break;
        bodyCopy.assign(body, static_cast<size_t>(header.bodyLength));
        c.frameRoomWord = header.roomId;
        handleFrame(c, header.msgId, bodyCopy);
    }
    c.input.erase(0, offset);
}

void PlayServer::handleFrame(ServerConnection& c, int msgId, const std::string& body)
{
    const RequestEntry* entry = RequestTable::instance().find(c.service, msgId);
    if (!entry) {
        // The client sends requests this server does not serve yet (rooms, shop, ...): not
        // hostile, and some come every frame, so each id is logged once.
        const int64_t key = static_cast<int64_t>(c.service) << 32 | static_cast<uint32_t>(msgId);
        // insert reports true only the first time. The message id is made unsigned before it joins
        // the key, otherwise a negative id would spread its sign over the upper half that holds
        // the service.
        if (_unservedLogged.insert(key).second)
            cocos2d::log("%s server: message %d not served: dropped (logged once)", serviceName(c.service), msgId);
        return;
    }
    if (!entry->handle(*_services, c, body)) drop(c, "message " + std::to_string(msgId) + " body does not parse");
}

// A token bucket refilled by the time passed: at 20 requests a second, 250 ms bring 5 tokens,
// capped at requestBurst. Each frame costs one, and a client with less than one left is dropped.
bool PlayServer::takeRequestToken(ServerConnection& c)
{
    const int64_t now = _clock.steadyMillis();
    c.requestTokens += static_cast<double>(now - c.tokensAtMs) * _settings.requestsPerSecond / 1000.0;
    if (c.requestTokens > _settings.requestBurst) c.requestTokens = _settings.requestBurst;
    c.tokensAtMs = now;
    // Only a complete frame gets here, so bytes that never make up a frame do not keep a
    // connection from being swept as idle.
    c.lastRequestMs = now;
    if (c.requestTokens < 1.0) {
        drop(c, "too many requests");
        return false;
    }
    c.requestTokens -= 1.0;
    return true;
}

// False only when the message does not serialize. True does not mean delivered: sendBytes ignores
// a closing connection and drops one whose output is over the limit.
bool PlayServer::sendFrame(ServerConnection& c, int msgId, const google::protobuf::MessageLite& message, int roomWord)
{
    std::string body;
    if (!ProtocolCodec::Serialize(message, &body)) return false;
    sendBytes(c, NetFrameHeader::frame(msgId, roomWord, body));
    return true;
}

void PlayServer::sendBytes(ServerConnection& c, const std::string& bytes)
{
    if (c.closing) return;
    // Counts only what is still unsent: 1000 bytes buffered with 400 sent leave 600, and the new
    // bytes are added to that.
    if (c.output.size() - c.outputSent + bytes.size() > _settings.maxPendingOutputBytes) {
        drop(c, "the client does not read its replies");
        return;
    }
    // Queued only when nothing was pending. Otherwise the id is already in _unsent, or an earlier
    // flush stopped halfway and EPOLLOUT will bring the connection back.
    if (c.outputSent == c.output.size()) _unsent.push_back(c.id);
    c.output += bytes;
}

// Writes until the buffer is empty or the socket is full. In the second case it asks for EPOLLOUT,
// and runOnce calls it again when there is room.
void PlayServer::flush(ServerConnection& c)
{
    while (c.outputSent < c.output.size()) {
        ssize_t n = ::send(c.fd, c.output.data() + c.outputSent, c.output.size() - c.outputSent, MSG_NOSIGNAL);
        if (n > 0) {
            c.outputSent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        c.closing = true;
        _dropped.push_back(c.id);
        return;
    }
    if (c.outputSent == c.output.size()) {
        c.output.clear();
        c.outputSent = 0;
        // A socket with room is always writable, so leaving EPOLLOUT on with nothing to send would
        // make every wait return at once.
        watchWrite(c, false);
        if (c.closeWhenFlushed) {
            c.closing = true;
            _dropped.push_back(c.id);
        }
        return;
    }
    // Keep the unsent tail at the front so the buffer does not grow with what went out.
    if (c.outputSent > 64 * 1024) {
        // Both values shrink together, so the unsent amount stays the same: 200000 bytes with
        // 70000 sent become 130000 with none sent. Below the threshold the sent part stays, which
        // avoids shifting the tail after each small write.
        c.output.erase(0, c.outputSent);
        c.outputSent = 0;
    }
    watchWrite(c, true);
}

void PlayServer::watchWrite(ServerConnection& c, bool on)
{
    if (c.watchingWrite == on) return;
    epoll_event ev{};
    ev.events = on ? (EPOLLIN | EPOLLOUT) : EPOLLIN;
    ev.data.u64 = c.id;
    ::epoll_ctl(_epoll, EPOLL_CTL_MOD, c.fd, &ev);
    c.watchingWrite = on;
}

// Only marks and lists the connection, so it may be called from a handler or while _connections is
// being walked. The first reason wins; later calls do nothing.
void PlayServer::drop(ServerConnection& c, const std::string& why)
{
    if (c.closing) return;
    cocos2d::log("client %llu (%s): %s: disconnected", clientId(c), serviceName(c.service), why.c_str());
    c.closing = true;
    _dropped.push_back(c.id);
}

void PlayServer::closeDropped()
{
    // Closed after the loop's pass, so no handler ever holds a connection that is gone.
    std::vector<uint64_t> ids;
    // Closing a game connection calls into the services, which may drop others; those ids go into
    // the emptied list and wait for the next closeDropped.
    ids.swap(_dropped);
    for (uint64_t id : ids) closeConnection(id);
}

void PlayServer::closeConnection(uint64_t id)
{
    auto it = _connections.find(id);
    if (it == _connections.end()) return;
    ServerConnection& c = *it->second;
    // The services hear of it while the connection is still in the map and its descriptor is open.
    // Account connections are not reported.
    if (c.service == ServiceKind::Game) _services->onDisconnected(c);
    ::epoll_ctl(_epoll, EPOLL_CTL_DEL, c.fd, nullptr);
    ::close(c.fd);
    --_perService[static_cast<int>(c.service)];
    const std::string addressKey = std::string(serviceName(c.service)) + " " + c.peer;
    auto held = _perAddress.find(addressKey);
    // The entry goes with its last connection, so the map holds only addresses that are connected
    // now.
    if (held != _perAddress.end() && --held->second <= 0) _perAddress.erase(held);
    _connections.erase(it);
}

bool PlayServer::openDatagramPort(std::string* error)
{
    _udpFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(_settings.udpPort));
    if (_udpFd < 0 || ::inet_pton(AF_INET, _settings.bindAddress.c_str(), &address.sin_addr) != 1 ||
        ::bind(_udpFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        *error = "battle datagram port " + std::to_string(_settings.udpPort) + ": " + std::strerror(errno);
        return false;
    }
    // Best effort: the system may cap them lower.
    ::setsockopt(_udpFd, SOL_SOCKET, SO_RCVBUF, &kDatagramReceiveBytes, sizeof kDatagramReceiveBytes);
    ::setsockopt(_udpFd, SOL_SOCKET, SO_SNDBUF, &kDatagramSendBytes, sizeof kDatagramSendBytes);
    socklen_t size = sizeof address;
    ::getsockname(_udpFd, reinterpret_cast<sockaddr*>(&address), &size);
    _udpPort = ntohs(address.sin_port);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kDatagramKey;
    ::epoll_ctl(_epoll, EPOLL_CTL_ADD, _udpFd, &ev);
    return true;
}

// Reads batches until the socket is empty or the turn's share is used up, passing each datagram to
// the services in order of arrival.
void PlayServer::receiveDatagrams()
{
    uint8_t buffers[kDatagramBatch][UdpDatagram::kMaxSize];
    sockaddr_in from[kDatagramBatch];
    iovec parts[kDatagramBatch];
    mmsghdr headers[kDatagramBatch];
    for (int taken = 0; taken < kDatagramsPerTurn;) {
        // Filled in again for every batch, because the call overwrites the address length and the
        // flags in each header.
        for (int i = 0; i < kDatagramBatch; ++i) {
            parts[i] = {buffers[i], sizeof buffers[i]};
            headers[i] = {};
            headers[i].msg_hdr.msg_name = &from[i];
            headers[i].msg_hdr.msg_namelen = sizeof from[i];
            headers[i].msg_hdr.msg_iov = &parts[i];
            headers[i].msg_hdr.msg_iovlen = 1;
        }
        // MSG_TRUNC: a datagram longer than the buffer reports its whole length, and is refused.
        const int n = ::recvmmsg(_udpFd, headers, kDatagramBatch, MSG_DONTWAIT | MSG_TRUNC, nullptr);
        if (n <= 0) break;
        taken += n;
        for (int i = 0; i < n; ++i) {
            const size_t size = headers[i].msg_len;
            if (size > sizeof buffers[i] || from[i].sin_family != AF_INET) {
                cocos2d::log("battle datagram of %zu bytes dropped", size);
                continue;
            }
            // The address stays in network byte order and the port is turned to host order, the
            // same form sendDatagram expects, so a reply can use both as they come.
            _services->onDatagram(buffers[i], size, from[i].sin_addr.s_addr, ntohs(from[i].sin_port));
        }
        // Sent before the buffers are read into again, and before the next wait.
        flushDatagrams();
        if (n < kDatagramBatch) break;
    }
}

void PlayServer::sendDatagram(uint32_t address, uint16_t port, const std::string& bytes)
{
    sendDatagram(address, port, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Copies the bytes into a queue slot, so the caller's buffer is free again on return. Nothing is
// sent until flushDatagrams runs, at the latest when a datagram finds the queue full.
void PlayServer::sendDatagram(uint32_t address, uint16_t port, const uint8_t* bytes, size_t size)
{
    if (_udpFd < 0) return;
    if (size > UdpDatagram::kMaxSize) {
        // Larger than a queue slot (nothing relayed is): after the queued ones, on its own.
        flushDatagrams();
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = address;
        to.sin_port = htons(port);
        (void)::sendto(_udpFd, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to);
        return;
    }
    // Made at the first datagram, so a server that sends none does not hold the memory.
    if (!_datagramsOut) _datagramsOut = std::make_unique<OutgoingDatagrams>();
    OutgoingDatagrams& out = *_datagramsOut;
    if (out.count == kDatagramsOut) flushDatagrams();
    const size_t k = out.count++;
    std::memcpy(out.bytes[k], bytes, size);
    out.to[k] = {};
    out.to[k].sin_family = AF_INET;
    out.to[k].sin_addr.s_addr = address;
    out.to[k].sin_port = htons(port);
    out.parts[k] = {out.bytes[k], size};
    out.headers[k] = {};
    out.headers[k].msg_hdr.msg_name = &out.to[k];
    out.headers[k].msg_hdr.msg_namelen = sizeof out.to[k];
    out.headers[k].msg_hdr.msg_iov = &out.parts[k];
    out.headers[k].msg_hdr.msg_iovlen = 1;
}

void PlayServer::flushDatagrams()
{
    if (!_datagramsOut || _datagramsOut->count == 0) return;
    OutgoingDatagrams& out = *_datagramsOut;
    // As with one sendto each: a datagram the system refuses (a full buffer, an unreachable
    // port) is lost and the rest still go.
    for (size_t at = 0; at < out.count;) {
        const int sent = ::sendmmsg(_udpFd, out.headers + at, static_cast<unsigned>(out.count - at),
                                    MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        // sendmmsg stops at the first datagram it cannot send and reports those before it; the
        // error itself comes with the next call, which then skips one. Of 10 queued, a result of 4
        // moves on to index 4, and a failure there to index 5.
        at += sent > 0 ? static_cast<size_t>(sent) : 1;
    }
    out.count = 0;
}

// Runs the services' tick, then drops connections without a request for idleSeconds: with 60, at
// 60000 ms or more. drop leaves the map alone, so the loop stays valid, and closeDropped removes
// them afterwards.
void PlayServer::sweepIdle()
{
    const int64_t now = _clock.steadyMillis();
    _lastSweepMs = now;
    _services->onTick(now);
    const int64_t limit = static_cast<int64_t>(_settings.idleSeconds) * 1000;
    for (auto& entry : _connections) {
        ServerConnection& c = *entry.second;
        if (!c.closing && now - c.lastRequestMs >= limit) drop(c, "idle too long");
    }
    closeDropped();
}
