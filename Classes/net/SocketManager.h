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
#include <mutex>
#include <string>
#include <sys/select.h>

#include "net/ByteBuffer.h"
#include "net/NetFrameReader.h"
#include "net/SocketConnection.h"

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

class SocketManager {
public:
    static constexpr int kSlotCount = 32;
    static constexpr int kPollTimeoutMicros = 200;
    // Frames waiting for one connection beyond this are refused, as a full ring would.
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
    // give each idle connection the next frame queued for it. Returns 0.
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

    // --- connection life cycle, for the network threads ---
    uint32_t Generation() const { return _generation.load(); }
    bool IsCurrent(uint32_t generation) const { return _generation.load() == generation; }
    // Makes the connection's socket the published one for its role (gameSocket,
    // accountSocket, udpSocket). false when the connection is stale.
    bool PublishSocket(SocketConnection& connection);
    // For a registered, current connection: sets netRunning, remembers the game server's
    // address, pushes the local event. false when stale or not registered (nothing done).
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
};

// Adds the non-blocking flag. 0 on success; on failure logs "fcntl(sock,GETFL)" or
// "fcntl(sock,SETFL,opts)" with the system error and returns -1.
int setSocketNonBlocking(int socket);

// The published descriptor of a role (null for ConnectionRole::Other).
std::atomic<int>* publishedSocketFor(ConnectionRole role);
