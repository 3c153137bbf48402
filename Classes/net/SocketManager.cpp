/*
 * Runs the client's sockets from a fixed table of slots with select(). A network thread publishes
 * its descriptor, registers it, announces it and then calls Poll in a loop. Outgoing frames go
 * from QueueFrame through sendQueue to a slot's backlog, its send buffer and the socket; complete
 * incoming frames go to recvQueue. Datagrams wait in _udpEvents until ApplyUdpEvents turns them
 * into battle events. _lock guards the slots and descriptor sets, and Reset raises a generation
 * number that shuts out connections started before it.
 */
#include "net/SocketManager.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/Log.h"
#include "common/ScreenId.h"
#include "net/LocalNetEvent.h"
#include "net/NetGlobals.h"
#include "net/SafeQueue.h"
#include "net/WordPacking.h"
#include "net/_NetPacketInfo.h"
#include "tables/BattleRoomInfo.h"

// Maps a role to the global descriptor that senders test. Other has none, so callers must check
// for null before they store or exchange.
std::atomic<int>* publishedSocketFor(ConnectionRole role)
{
    switch (role) {
    case ConnectionRole::Account: return &accountSocket;
    case ConnectionRole::Game: return &gameSocket;
    case ConnectionRole::Udp: return &udpSocket;
    default: return nullptr;
    }
}

int setSocketNonBlocking(int socket)
{
    // F_SETFL replaces the status flags as a group, so the present ones are read first and
    // O_NONBLOCK is added to them.
    int flags = fcntl(socket, F_GETFL);
    if (flags < 0) {
        cocos2d::log("fcntl(sock,GETFL): %s", std::strerror(errno));
        return -1;
    }
    if (fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0) {
        cocos2d::log("fcntl(sock,SETFL,opts): %s", std::strerror(errno));
        return -1;
    }
    return 0;
}

SocketManager* SocketManager::GetInstance()
{
    // Lives to the end of the process: network threads may still pump while it exits.
    static SocketManager* instance = new SocketManager();
    return instance;
}

SocketManager::SocketManager()
{
    FD_ZERO(&_readSet);
    FD_ZERO(&_writeSet);
    _wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // A descriptor this high does not fit in an fd_set. With -1, as after a failed eventfd call,
    // wake does nothing and Poll relies on its timeout.
    if (_wakeFd >= FD_SETSIZE) {
        close(_wakeFd);
        _wakeFd = -1;
    }
    Reset();
}

// FD_SET on a negative descriptor, or on one at FD_SETSIZE or beyond, would write outside the set,
// so such numbers are ignored.
void SocketManager::watch(int fd, fd_set& set)
{
    if (fd >= 0 && fd < FD_SETSIZE) FD_SET(fd, &set);
}

void SocketManager::unwatch(int fd, fd_set& set)
{
    if (fd >= 0 && fd < FD_SETSIZE) FD_CLR(fd, &set);
}

// Adds 1 to the eventfd counter, which makes it readable and ends a select() in progress. Three
// calls before the pump runs leave the counter at 3, and Poll's single read takes it back to 0.
void SocketManager::wake()
{
    if (_wakeFd < 0) return;
    uint64_t one = 1;
    ssize_t n = write(_wakeFd, &one, sizeof(one));
    (void)n; // a full counter already wakes the pump
}

void SocketManager::clearSendState(_SocketSlot& slot)
{
    slot.sendTotal = 0;
    slot.sendDone = 0;
    slot.sendBuffer.free();
}

// Empties the slot but does not close the descriptor; that stays with the socket's owner. The
// backlog owns its records, so they are deleted before the list is cleared. The caller holds
// _lock.
void SocketManager::freeSlot(_SocketSlot& slot)
{
    for (_NetPacketInfo* rec : slot.backlog) delete rec;
    slot.backlog.clear();
    clearSendState(slot);
    slot.reader.reset();
    slot.socket = -1;
    slot.connection = 0;
    slot.role = ConnectionRole::Other;
    slot.dead = false;
}

// Takes a failed connection out of service but keeps its descriptor and id in the slot, so that
// CloseConnection can still match it. Returns true just the first time, which keeps a loss from
// being announced twice. The caller holds _lock.
bool SocketManager::markDead(int index)
{
    _SocketSlot& slot = _slots[index];
    if (slot.dead) return false;
    slot.dead = true;
    unwatch(slot.socket, _readSet);
    unwatch(slot.socket, _writeSet);
    clearSendState(slot);
    slot.reader.reset();
    if (!slot.backlog.empty()) {
        cocos2d::log("connection lost: %zu queued frames dropped", slot.backlog.size());
        for (_NetPacketInfo* rec : slot.backlog) delete rec;
        slot.backlog.clear();
    }
    // Senders test the published descriptor: they stop queueing at once.
    if (std::atomic<int>* published = publishedSocketFor(slot.role)) {
        // The exchange clears the global only while it still holds this descriptor, so a newer
        // connection published there is left alone.
        int expected = slot.socket;
        if (slot.role != ConnectionRole::Udp) published->compare_exchange_strong(expected, -1);
    }
    return true;
}

int SocketManager::FindSlot(int socket) const
{
    // Free slots hold -1, so a negative argument would otherwise match one of them.
    if (socket < 0) return -1;
    std::lock_guard<std::mutex> guard(_lock);
    for (int i = 0; i < kSlotCount; ++i)
        if (_slots[i].socket == socket) return i;
    return -1;
}

int SocketManager::AddConnection(SocketConnection* connection)
{
    if (!connection) return -1;
    int fd = connection->socket.load();
    if (fd < 0) return -1;
    std::lock_guard<std::mutex> guard(_lock);
    // Compared under the lock Reset holds while raising the number. A reset is therefore either
    // seen here, or comes later and finds the slot filled.
    if (connection->generation != _generation.load()) {
        cocos2d::log("AddConnection: socket %d belongs to a connection from before the last reset", fd);
        return -1;
    }
    if (fd >= FD_SETSIZE) {
        cocos2d::log("AddConnection: socket %d is beyond what select() can watch", fd);
        return -1;
    }
    int free = -1;
    // The loop goes on after a free slot is found, because the same descriptor may be registered
    // further along. free keeps the lowest free index.
    for (int i = 0; i < kSlotCount; ++i) {
        if (_slots[i].socket == fd) {
            cocos2d::log("AddConnection: socket %d is already registered", fd);
            return -1;
        }
        if (free < 0 && _slots[i].socket < 0) free = i;
    }
    if (free < 0) {
        cocos2d::log("AddConnection: all %d slots are taken, socket %d refused", kSlotCount, fd);
        return -1;
    }
    _SocketSlot& slot = _slots[free];
    freeSlot(slot);
    slot.socket = fd;
    slot.connection = connection->id;
    slot.role = connection->role;
    watch(fd, _readSet);
    // Only raised here; Reset puts it back to -1. Removing a connection need not lower it: too
    // high a value makes select() look at more numbers but miss none.
    if (fd > _maxFd) _maxFd = fd;
    return 0;
}

// Forgets the socket without closing it, which is left to the caller. The result is 0 even if no
// slot held the descriptor, so it can be called after a refused AddConnection.
int SocketManager::RemoveConnection(int socket)
{
    if (socket < 0) return -1;
    std::lock_guard<std::mutex> guard(_lock);
    unwatch(socket, _readSet);
    unwatch(socket, _writeSet);
    for (auto& slot : _slots)
        if (slot.socket == socket) freeSlot(slot);
    return 0;
}

void SocketManager::Reset()
{
    std::lock_guard<std::mutex> guard(_lock);
    // Raised before anything is torn down and under the lock, so a thread started earlier can no
    // longer publish, register or announce its connection once Reset has finished.
    _generation.fetch_add(1);
    FD_ZERO(&_readSet);
    FD_ZERO(&_writeSet);
    _maxFd = -1;
    for (auto& slot : _slots) {
        if (slot.socket < 0) continue;
        int fd = slot.socket;
        if (slot.role == ConnectionRole::Udp) {
            // The manager owns the UDP socket: closed here, once.
            int expected = fd;
            udpSocket.compare_exchange_strong(expected, -1);
            close(fd);
        } else {
            // A thread owns this socket: wake it; it closes the socket itself.
            shutdown(fd, SHUT_RDWR);
            if (std::atomic<int>* published = publishedSocketFor(slot.role)) {
                int expected = fd;
                published->compare_exchange_strong(expected, -1);
            }
        }
        freeSlot(slot);
    }
    std::memset(&_udpPeer, 0, sizeof(_udpPeer));
    _udpPeerSet = 0;
    _gameServerAddress = 0;
    {
        // Lock order: _udpLock is taken while _lock is held, here and in ReceiveUdp. Taking _lock
        // while holding _udpLock could deadlock.
        std::lock_guard<std::mutex> udp(_udpLock);
        _udpEvents.clear();
    }
    // A loss kept aside belongs to a connection of before.
    delete takeConnectionLost();
    // Sockets still connecting are published but not registered yet: shutting them down
    // ends their blocking connect.
    for (std::atomic<int>* published : {&gameSocket, &accountSocket}) {
        int fd = published->exchange(-1);
        if (fd >= 0) shutdown(fd, SHUT_RDWR);
    }
}

bool SocketManager::PublishSocket(SocketConnection& connection)
{
    std::lock_guard<std::mutex> guard(_lock);
    // A thread can be held up in the name lookup while a reset runs. Without this test it would
    // put its descriptor back into the global that Reset has just cleared.
    if (connection.generation != _generation.load()) return false;
    if (std::atomic<int>* published = publishedSocketFor(connection.role)) published->store(connection.socket.load());
    return true;
}

bool SocketManager::AnnounceConnection(SocketConnection& connection, int localEventId)
{
    std::lock_guard<std::mutex> guard(_lock);
    if (connection.generation != _generation.load()) return false;
    bool registered = false;
    // The slot is matched by connection id, not by descriptor, because the system reuses
    // descriptor numbers. A connection already marked dead is not announced.
    for (const auto& slot : _slots)
        if (slot.connection == connection.id && slot.socket >= 0 && !slot.dead) registered = true;
    if (!registered) return false;
    // The thread's pump loop tests netRunning after this call, so it has to be set by then.
    netRunning.store(1);
    if (connection.role == ConnectionRole::Game) {
        _gameServerAddress = connection.resolvedAddress;
        // Up before the event goes out: whoever handles it must find the connection marked.
        gameConnected = 1;
    }
    pushLocalNetEvent(localEventId, 0, std::string(), connection.id);
    return true;
}

void SocketManager::CloseConnection(SocketConnection& connection)
{
    std::lock_guard<std::mutex> guard(_lock);
    // Whoever gets the descriptor from this exchange closes it. A second call gets -1 and returns,
    // so it cannot close a new socket that was given the same number.
    int fd = connection.socket.exchange(-1);
    if (fd < 0) return;
    for (auto& slot : _slots) {
        if (slot.socket == fd && slot.connection == connection.id) {
            unwatch(fd, _readSet);
            unwatch(fd, _writeSet);
            freeSlot(slot);
        }
    }
    if (std::atomic<int>* published = publishedSocketFor(connection.role)) {
        int expected = fd;
        published->compare_exchange_strong(expected, -1);
    }
    // Closed last and under the lock: the system may hand out the same number at once, so slot,
    // sets and published global must have let go of it before.
    close(fd);
}

// Ties the frame to a connection id before queueing it, so a frame still waiting when its
// connection ends cannot go out on a later socket with the same number. 0 means queued, not sent.
int SocketManager::QueueFrame(int socket, const std::string& frame)
{
    if (socket < 0) return -1;
    if (frame.size() < NetFrameHeader::kSize) {
        cocos2d::log("QueueFrame: %zu bytes is no frame", frame.size());
        return -1;
    }
    uint64_t connection = 0;
    {
        std::lock_guard<std::mutex> guard(_lock);
        for (const auto& slot : _slots) {
            if (slot.socket == socket && slot.role != ConnectionRole::Udp && !slot.dead) connection = slot.connection;
        }
    }
    NetFrameHeader header = NetFrameHeader::decode(reinterpret_cast<const uint8_t*>(frame.data()));
    if (connection == 0) {
        cocos2d::log("QueueFrame: no open connection for socket %d, frame %d not sent", socket, header.msgId);
        return -1;
    }
    auto* rec = new _NetPacketInfo;
    rec->kind = 0;
    rec->msgId = header.msgId;
    rec->body = frame;
    rec->connection = connection;
    // A refused push leaves the record with this function, which has to delete it.
    if (sendQueue.push(rec) != 0) {
        cocos2d::log("sendQueue full: frame %d not sent", header.msgId);
        delete rec;
        return -1;
    }
    // Without this the frame would wait until the pump's current select() ends by itself.
    wake();
    return 0;
}

// Reads until a frame is complete (1), nothing more is there for now (0), or the connection is
// finished (-1). It stops at one complete frame because DeliverFrame must empty the reader before
// the next one starts. The caller holds _lock.
int SocketManager::ReadFrame(int index)
{
    _SocketSlot& slot = _slots[index];
    for (;;) {
        size_t want = slot.reader.wanted();
        ssize_t n = recv(slot.socket, slot.reader.writePointer(), want, MSG_DONTWAIT);
        // A recv of 0 bytes means the peer has closed its side, which ends the connection as an
        // error does. EAGAIN, EWOULDBLOCK and EINTR below only mean there is nothing to read now.
        if (n == 0) return -1;
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
            return -1;
        }
        switch (slot.reader.commit(static_cast<size_t>(n))) {
        case NetFrameReader::kBroken: return -1;
        case NetFrameReader::kFrameComplete: return 1;
        case NetFrameReader::kNeedMore: break;
        }
        // A short read means the socket is drained for now.
        if (static_cast<size_t>(n) < want) return 0;
    }
}

// Returns 0 when the frame went to recvQueue and 1 when it was dropped. The reader is empty
// afterwards in both cases, so the stream goes on with the next frame.
int SocketManager::DeliverFrame(int index)
{
    _SocketSlot& slot = _slots[index];
    NetFrameReader& reader = slot.reader;
    if (!reader.deliverable() || reader.body().length() != reader.header().bodyLength) {
        reader.reset();
        return 1;
    }
    auto* rec = new _NetPacketInfo;
    rec->kind = 0;
    rec->msgId = reader.header().msgId;
    rec->body.assign(reader.body().data(), static_cast<size_t>(reader.body().length()));
    rec->connection = slot.connection;
    // Only after the body has been copied into the record, as the reset gives up the reader's
    // frame.
    reader.reset();
    if (recvQueue.push(rec) != 0) {
        cocos2d::log("recvQueue full: frame %d dropped", rec->msgId);
        delete rec;
        return 1;
    }
    return 0;
}

// Returns 2 with nothing to send, 1 when the frame is out, 0 when some of it is left and -1 when
// the connection is finished. For a frame of 1000 bytes of which 600 are taken, sendDone becomes
// 600 and the result is 0; the next call offers the last 400.
int SocketManager::WriteFrame(int index)
{
    _SocketSlot& slot = _slots[index];
    if (slot.sendTotal == 0) return 2;
    // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; the SIGPIPE it would
    // otherwise raise ends the process by default.
    ssize_t n = send(slot.socket, slot.sendBuffer.data() + slot.sendDone,
        static_cast<size_t>(slot.sendTotal - slot.sendDone), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
        slot.sendDone += static_cast<int32_t>(n);
        if (slot.sendDone < slot.sendTotal) return 0;
        slot.sendTotal = 0;
        return 1;
    }
    if (n == 0) {
        slot.sendTotal = 0;
        return -1;
    }
    switch (errno) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Where both names have the same value, a second case label would not compile.
    case EWOULDBLOCK:
#endif
    case EINTR:
    case ENOBUFS:
        return 0; // the rest goes on the next writable step
    default:
        // Reset, not connected, broken pipe, a bad address...: a frame given up halfway
        // would put the stream out of step, so the connection is finished.
        cocos2d::log("send on socket %d failed: %s", slot.socket, std::strerror(errno));
        slot.sendTotal = 0;
        return -1;
    }
}

// Empties the shared ring, so frames for a slow socket wait in that slot's backlog and do not hold
// up the others. Each record ends up either owned by a backlog or deleted. The caller holds _lock.
void SocketManager::routeSendQueue()
{
    while (_NetPacketInfo* rec = sendQueue.get()) {
        _SocketSlot* target = nullptr;
        for (auto& slot : _slots) {
            if (slot.socket >= 0 && !slot.dead && slot.connection == rec->connection && slot.role != ConnectionRole::Udp)
                target = &slot;
        }
        if (!target) {
            cocos2d::log("frame %d dropped: its connection is gone", rec->msgId);
            delete rec;
        } else if (target->backlog.size() >= kMaxBacklog) {
            cocos2d::log("frame %d dropped: %zu frames already wait for socket %d", rec->msgId, target->backlog.size(),
                target->socket);
            delete rec;
        } else {
            target->backlog.push_back(rec);
        }
    }
}

void SocketManager::writePending(int index)
{
    _SocketSlot& slot = _slots[index];
    int w = WriteFrame(index);
    if (w == 1) {
        clearSendState(slot);
        // An idle socket is nearly always writable; left in the set it would make select() return
        // at once every time.
        unwatch(slot.socket, _writeSet);
    } else if (w < 0) {
        netRunning.store(0);
        cocos2d::logDebug("关闭socket,  netWrite 处理");
        // markDead leaves role and connection id in the slot, so both can still be read after it.
        if (markDead(index) && slot.role == ConnectionRole::Game)
            pushGameConnectionLost(slot.connection);
    } else if (w == 0) {
        cocos2d::logDebug("netWritenetWritenetWritenetWritenetWrite");
    }
}

void SocketManager::handOutFrames()
{
    for (int i = 0; i < kSlotCount; ++i) {
        _SocketSlot& slot = _slots[i];
        // A sendTotal other than 0 means a frame is still partly unsent; starting another would
        // mix the bytes of the two. Each slot gets one new frame per call, and what stays in the
        // backlog makes the next Poll skip its wait.
        if (slot.socket < 0 || slot.dead || slot.sendTotal != 0 || slot.backlog.empty()) continue;
        _NetPacketInfo* rec = slot.backlog.front();
        slot.backlog.pop_front();
        slot.sendBuffer.clear();
        bool ready = slot.sendBuffer.append(rec->body.data(), rec->body.size()) == 0;
        if (!ready) cocos2d::log("frame %d dropped: no memory to send it", rec->msgId);
        delete rec;
        if (!ready) continue;
        slot.sendTotal = slot.sendBuffer.length();
        slot.sendDone = 0;
        watch(slot.socket, _writeSet);
        // A socket is nearly always writable: trying at once saves the frame a select() round.
        writePending(i);
    }
}

// One pump step: wait for readiness, read, write, then route newly queued frames. The lock is
// released during select(), so senders and Reset are not blocked by a waiting pump; the slots are
// therefore looked at afresh afterwards.
int SocketManager::Poll()
{
    fd_set readable;
    fd_set writable;
    int maxFd;
    bool backlog = false;
    {
        std::lock_guard<std::mutex> guard(_lock);
        // select() overwrites the sets it is given, so it works on copies.
        readable = _readSet;
        writable = _writeSet;
        maxFd = _maxFd;
        for (const auto& slot : _slots) backlog = backlog || (slot.socket >= 0 && !slot.backlog.empty());
        // While the receive ring is full the TCP connections are not read: their frames wait in
        // the socket buffers, and TCP slows the server down, instead of being dropped.
        if (recvQueue.full())
            for (const auto& slot : _slots)
                if (slot.socket >= 0 && slot.role != ConnectionRole::Udp) unwatch(slot.socket, readable);
    }
    // Added to the copy each time, because Reset clears _readSet and would take the wake
    // descriptor out with the rest.
    if (_wakeFd >= 0) {
        FD_SET(_wakeFd, &readable);
        if (_wakeFd > maxFd) maxFd = _wakeFd;
    }
    // Frames waiting for a connection must not sleep through the timeout.
    timeval timeout{0, backlog ? 0 : kPollTimeoutMicros};
    int ready = select(maxFd + 1, &readable, &writable, nullptr, &timeout);
    if (ready < 0) {
        // Interrupted, or a socket was closed by a reset while we waited: the next step
        // starts from fresh sets.
        ready = 0;
    }
    if (ready > 0 && _wakeFd >= 0 && FD_ISSET(_wakeFd, &readable)) {
        uint64_t count;
        // Sets the counter back to 0; otherwise the descriptor would stay readable and each later
        // select() would return at once.
        ssize_t n = read(_wakeFd, &count, sizeof(count));
        (void)n;
    }

    std::lock_guard<std::mutex> guard(_lock);
    if (ready > 0) {
        // Readiness is only a hint: the sets may have changed while we waited, and every
        // receive and send below is non-blocking.
        for (int i = 0; i < kSlotCount; ++i) {
            _SocketSlot& slot = _slots[i];
            int fd = slot.socket;
            if (fd < 0 || slot.dead) continue;
            if (FD_ISSET(fd, &readable)) {
                if (slot.role == ConnectionRole::Udp) {
                    ReceiveUdp(i);
                } else if (!recvQueue.full()) {
                    int r = ReadFrame(i);
                    if (r < 0) {
                        netRunning.store(0);
                        if (markDead(i) && slot.role == ConnectionRole::Game) {
                            cocos2d::logDebug("关闭socket netRead");
                            pushGameConnectionLost(slot.connection);
                        }
                        // The slot is dead now and its send state cleared, so the write step below
                        // is skipped.
                        continue;
                    }
                    if (r == 1) {
                        cocos2d::logDebug("netRead fih");
                        DeliverFrame(i);
                        if (slot.role == ConnectionRole::Account) {
                            // An account connection carries exactly one reply.
                            netRunning.store(0);
                            unwatch(fd, _readSet);
                        }
                    }
                }
            }
            if (FD_ISSET(fd, &writable) && slot.sendTotal != 0) writePending(i);
        }
    }
    // Runs after a timeout too, so queued frames go out even if no wake arrived.
    routeSendQueue();
    handOutFrames();
    return 0;
}

namespace {
// Never a destination: "any", broadcast and multicast addresses (network order in, host order checked).
bool isUsableUdpAddress(uint32_t address)
{
    uint32_t host = ntohl(address);
    return host != INADDR_ANY && host != INADDR_BROADCAST && (host >> 28) != 0xE;
}

uint16_t udpServerPortSetting()
{
    int port = udpServerPort.load();
    // 0 stands for a setting outside 1 to 65535; SendUdp then sends nothing when it has to look up
    // the server.
    return port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : 0;
}
} // namespace

void SocketManager::ReceiveUdp(int index)
{
    uint8_t buffer[UdpDatagram::kMaxSize];
    sockaddr_in from{};
    socklen_t length = sizeof(from);
    // MSG_TRUNC reports the whole size, so an over-long datagram is dropped rather than read cut.
    ssize_t n = recvfrom(_slots[index].socket, buffer, sizeof(buffer), MSG_DONTWAIT | MSG_TRUNC,
        reinterpret_cast<sockaddr*>(&from), &length);
    // Covers both an error, such as nothing waiting, and an empty datagram.
    if (n <= 0) return;
    if (static_cast<size_t>(n) > sizeof(buffer)) {
        cocos2d::log("UDP datagram of %zd bytes dropped: longer than %zu", n, sizeof(buffer));
        return;
    }
    UdpControlEvent event;
    if (!UdpDatagram::read(buffer, static_cast<size_t>(n), &event)) return;
    // The address stays in network order, as the server and seat addresses it is compared with;
    // the port is turned into host order.
    event.fromAddress = from.sin_addr.s_addr;
    event.fromPort = ntohs(from.sin_port);
    std::lock_guard<std::mutex> guard(_udpLock);
    if (_udpEvents.size() >= kMaxBacklog) {
        cocos2d::log("UDP control event dropped: %zu wait for the main thread", _udpEvents.size());
        return;
    }
    _udpEvents.push_back(std::move(event));
}

void SocketManager::SetServerAddress(const char* host, int port)
{
    in_addr address{};
    if (!host || inet_pton(AF_INET, host, &address) != 1 || port <= 0 || port > 65535) return;
    _udpPeer.sin_family = AF_INET;
    _udpPeer.sin_addr = address;
    _udpPeer.sin_port = htons(static_cast<uint16_t>(port));
}

void SocketManager::SendUdp(int socket, const std::string& datagram, int mode)
{
    // Only the descriptor currently published as the UDP socket is accepted, so a number
    // remembered from before a reset is turned away.
    if (!udpEnabled.load() || socket < 0 || socket != udpSocket.load()) return;
    // The server address is looked up on the first send and then kept; Reset forgets it. Mode 1
    // looks it up again and sends to the server alone, while other modes also send to each seat
    // with a usable address.
    if (!_udpPeerSet || mode == 1) {
        uint32_t server = _gameServerAddress.load();
        uint16_t port = udpServerPortSetting();
        if (!isUsableUdpAddress(server) || port == 0) {
            cocos2d::log("UDP datagram not sent: no game server address yet");
            return;
        }
        std::memset(&_udpPeer, 0, sizeof(_udpPeer));
        _udpPeer.sin_family = AF_INET;
        _udpPeer.sin_addr.s_addr = server;
        _udpPeer.sin_port = htons(port);
        _udpPeerSet = 1;
    }
    auto sendTo = [&](const sockaddr_in& to) {
        ssize_t n = sendto(socket, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
            reinterpret_cast<const sockaddr*>(&to), sizeof(to));
        (void)n;
    };
    sendTo(_udpPeer);
    if (mode == 1) return;
    for (const _RoomSeatInfo& seat : battleRoomInfo.seats) {
        if (!seat.hasPeerAddress() || !isUsableUdpAddress(seat.peerUdpIp)) continue;
        // Only the low 16 bits count as the port: 70000 becomes 4464. ApplyUdpEvents masks the
        // same way when it compares a sender with a seat.
        uint16_t port = static_cast<uint16_t>(seat.peerUdpPort & 0xFFFF);
        if (port == 0) continue;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = seat.peerUdpIp;
        to.sin_port = htons(port);
        sendTo(to);
    }
}

int SocketManager::ApplyUdpEvents(const UdpBattleSink& queueBattleEvent, float uiScale)
{
    std::deque<UdpControlEvent> events;
    {
        std::lock_guard<std::mutex> guard(_udpLock);
        // The swap takes the whole queue at once, so the pump can add new events while these are
        // worked through.
        events.swap(_udpEvents);
    }
    if (events.empty()) return 0;
    // Events that arrive outside the battle are thrown away, not kept for the next one.
    if (currentSceneId.load() != kScreenBattle || !queueBattleEvent) {
        cocos2d::log("%zu UDP control events dropped outside the battle", events.size());
        return 0;
    }
    const uint32_t server = _gameServerAddress.load();
    const uint16_t serverPort = udpServerPortSetting();
    const uint16_t room = static_cast<uint16_t>(battleRoomInfo.roomId);
    int applied = 0;
    for (const UdpControlEvent& e : events) {
        const ControlEvent event = unpackControlEvent({e.word, e.field2, e.field3});
        _RoomSeatInfo* seat = battleRoomInfo.seatAt(event.seat);
        if (!seat) {
            cocos2d::log("UDP control event for seat %d dropped", event.seat);
            continue;
        }
        // The test for 0 matters before a game server is known, when there is no address to
        // compare with.
        bool fromServer = server != 0 && e.fromAddress == server && e.fromPort == serverPort;
        if (!fromServer) {
            // A room peer speaks only for its own seat, and only about the current room.
            bool fromSeat = seat->hasPeerAddress() && seat->peerUdpIp == e.fromAddress &&
                static_cast<uint16_t>(seat->peerUdpPort & 0xFFFF) == e.fromPort;
            if (!fromSeat || event.roomId != room) {
                char text[INET_ADDRSTRLEN] = {};
                inet_ntop(AF_INET, &e.fromAddress, text, sizeof(text));
                cocos2d::log("UDP control event from %s:%u dropped: %s", text, e.fromPort,
                    fromSeat ? "not for the current room" : "not the server nor that seat's player");
                continue;
            }
        }
        // Comes after the sender checks, because accepting a number moves the seat's sequence
        // forward and a refused datagram must not do that.
        if (!seat->acceptCtrlSeqIfGreater(event.sequence)) continue; // the TCP copy or an older one came first
        UdpBattleEvent out;
        out.kind = event.kind;
        out.x = event.x;
        out.y = event.y;
        if (controlEventCarriesPosition(event.kind)) {
            // Positions are scaled to this screen and cut toward zero: 101 at a scale of 0.5 is
            // 50.5 and becomes 50. Other kinds keep x and y as they came.
            out.x = static_cast<int>(event.x * uiScale);
            out.y = static_cast<int>(event.y * uiScale);
        }
        out.lastMove = seat->lastMoveKind.load();
        out.seq = event.sequence;
        out.field3Low = event.low;
        out.field2Low = event.value;
        out.field2High = event.roomId;
        out.seat = event.seat;
        out.values = e.values;
        out.field3Mid = event.facing;
        queueBattleEvent(out);
        ++applied;
    }
    return applied;
}
