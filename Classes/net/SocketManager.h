// The one object that owns the registered sockets while a network thread runs: up to 32
// slots, each with its own outgoing frame, its own queue of frames waiting for it and its own
// partly received frame, and one pump step (Poll) that the network threads call in a loop.
//
// Threads: Poll runs on the network threads; QueueFrame, Reset and the UDP socket's
// registration run on the main thread. The manager's lock guards the slots and descriptor
// sets; it is not held while Poll waits in select(), so the main thread never waits behind a
// sleeping pump, and a queued frame wakes the pump at once.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/select.h>
#include <vector>

#include "net/ByteBuffer.h"
#include "net/NetFrameReader.h"
#include "net/SocketConnection.h"
#include "net/UdpDatagram.h"

struct _NetPacketInfo;

// One registered socket.
struct _SocketSlot {
    int socket = -1; // -1: free slot
    uint64_t connection = 0;
    ConnectionRole role = ConnectionRole::Other;
    bool dead = false; // failed; waits for its owner to remove it
    int32_t sendTotal = 0;
    int32_t sendDone = 0;
    ByteBuffer sendBuffer;
    NetFrameReader reader;
    std::deque<_NetPacketInfo*> backlog; // frames queued for this connection, oldest first
};

// A control event received by UDP and accepted, with the arguments the battle layer's
// queueBattleEvent takes, in its order.
struct UdpBattleEvent {
    int kind = 0;     // word bits 28..31
    int lastMove = 0; // the seat's last move kind
    int x = 0;        // kinds 0..12: word bits 12..23 times the UI scale; 13..15 unscaled
    int y = 0;        // likewise bits 0..11
    int seq = 0;      // field 3 bits 16..31
    int field3Low = 0;  // field 3 bits 0..7
    int field2Low = 0;  // field 2 bits 0..15
    int field2High = 0; // field 2 bits 16..31
    int seat = 0;
    std::vector<int32_t> values; // field 4
    int field3Mid = 0;           // field 3 bits 8..15
};
using UdpBattleSink = std::function<void(const UdpBattleEvent&)>;

class SocketManager {
public:
    static constexpr int kSlotCount = 32;
    static constexpr int kPollTimeoutMicros = 200;
    // Frames waiting for one connection beyond this are refused, as a full ring would; so are
    // received UDP control events beyond it that the main thread has not taken.
    static constexpr size_t kMaxBacklog = 500;

    static SocketManager* GetInstance();

    // Registers the connection's socket in the first free slot. -1 (nothing registered, the
    // reason logged) for a negative socket, a socket select() cannot watch, a socket already
    // registered, a connection from before the last reset, or when all 32 slots are taken.
    int AddConnection(SocketConnection* connection);
    // Forgets the socket (does not close it). -1 for a negative socket, else 0.
    int RemoveConnection(int socket);
    // Back to the start state. Connections of before become stale: TCP sockets are shut down
    // (their threads wake, close them and end), the UDP socket is closed, and the published
    // descriptors become -1. Callers clear netRunning first and never close the sockets
    // themselves.
    void Reset();

    // Queues a whole frame (header and body) for the connection that holds this socket.
    // 0 when queued; -1 when the socket is negative or not a live registered connection, the
    // frame is shorter than a header, or the send ring is full (each logged).
    int QueueFrame(int socket, const std::string& frame);

    // One pump step: wait up to 200 microseconds for readiness, read and deliver, write, then
    // give each idle connection the next frame queued for it, trying the write at once. While
    // recvQueue is full no TCP connection is read, so no received frame is dropped. Returns 0.
    int Poll();

    // Called by Poll with the lock held. ReadFrame: 1 a frame is complete, 0 more bytes
    // needed, -1 the connection failed or closed. WriteFrame: 1 the frame is fully sent, 0
    // partly sent or would block, 2 nothing pending, -1 the connection failed. DeliverFrame:
    // 0 the frame went to recvQueue, 1 it was dropped.
    int ReadFrame(int slot);
    int WriteFrame(int slot);
    int DeliverFrame(int slot);
    // Receives one datagram from the UDP socket in the slot (called by Poll).
    void ReceiveUdp(int slot);

    // --- UDP ---
    // Main thread. Nothing while udpEnabled is 0 or the socket is not the open UDP socket.
    // Mode 1: to the game server only; any other mode: to the game server, then to every room
    // seat with a player and a peer address and port, in seat order (the own seat included).
    // The game server is reached at the address its TCP connection resolved and udpServerPort;
    // before a game connection exists nothing is sent. Addresses 0.0.0.0, 255.255.255.255 and
    // multicast ones are never used. Send errors are ignored: TCP carries every event too.
    void SendUdp(int socket, const std::string& datagram, int mode);
    // Stores an address for the server side of UDP without marking it set: the next datagram
    // after a reset replaces it by the game connection's address.
    void SetServerAddress(const char* host, int port);
    // Main thread, once per frame: takes every control event received since the last call, in
    // arrival order, and passes those that pass the filter to queueBattleEvent. Outside the
    // battle (currentSceneId not kScreenBattle) or without a battle layer (an empty sink) they
    // are dropped. An event passes when its seat is 0..7, it comes from the game server's UDP
    // address or from that seat's own peer address for the current room, and its sequence
    // number is greater than the seat's last one (which it then becomes). Returns the events
    // passed on.
    int ApplyUdpEvents(const UdpBattleSink& queueBattleEvent, float uiScale);

    // --- connection life cycle, for the network threads ---
    uint32_t Generation() const { return _generation.load(); }
    bool IsCurrent(uint32_t generation) const { return _generation.load() == generation; }
    // Makes the connection's socket the published one for its role (gameSocket,
    // accountSocket, udpSocket). false when the connection is stale.
    bool PublishSocket(SocketConnection& connection);
    // For a registered, current connection: sets netRunning (and for the game server its
    // address and gameConnected), pushes the local event. false when stale or not registered
    // (nothing done).
    bool AnnounceConnection(SocketConnection& connection, int localEventId);
    // Unregisters, unpublishes and closes the connection's socket, exactly once.
    void CloseConnection(SocketConnection& connection);

    // Slot index holding the socket, or -1.
    int FindSlot(int socket) const;

private:
    SocketManager();
    void freeSlot(_SocketSlot& slot);
    bool markDead(int slot);
    void routeSendQueue();
    void handOutFrames();
    void writePending(int slot);
    void clearSendState(_SocketSlot& slot);
    void watch(int fd, fd_set& set);
    void unwatch(int fd, fd_set& set);
    void wake();

    mutable std::mutex _lock;
    fd_set _readSet;
    fd_set _writeSet;
    int _maxFd = -1;
    _SocketSlot _slots[kSlotCount];
    std::atomic<uint32_t> _generation{0};
    int _wakeFd = -1;

    // UDP. The peer address is used on the main thread only; the game server's address is
    // written by the game thread's announcement and read by both.
    sockaddr_in _udpPeer{};
    int _udpPeerSet = 0;
    std::atomic<uint32_t> _gameServerAddress{0};
    std::mutex _udpLock; // guards the hand-over below
    std::deque<UdpControlEvent> _udpEvents;
};

// Adds the non-blocking flag. 0 on success; on failure logs "fcntl(sock,GETFL)" or
// "fcntl(sock,SETFL,opts)" with the system error and returns -1.
int setSocketNonBlocking(int socket);

// The published descriptor of a role (null for ConnectionRole::Other).
std::atomic<int>* publishedSocketFor(ConnectionRole role);
