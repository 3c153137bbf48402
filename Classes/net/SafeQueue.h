// A fixed ring of record pointers with one lock: several producers, one consumer.
// It never allocates after construction; a full ring refuses the record instead of growing.
#pragma once
#include <cstdint>
#include <mutex>

struct _NetPacketInfo;

class SafeQueue {
public:
    static constexpr int kCapacity = 500;

    SafeQueue();
    // Destroys the records still in the ring, so nothing queued at exit is leaked.
    ~SafeQueue();
    SafeQueue(const SafeQueue&) = delete;
    SafeQueue& operator=(const SafeQueue&) = delete;

    // 0 when stored; -1 when the ring is full (or the record is null): the caller still owns
    // the record and must destroy it.
    int push(_NetPacketInfo* item);
    // The oldest record (the caller now owns it), or null when the ring is empty.
    _NetPacketInfo* get();
    // Takes every record out and destroys it (the login screen empties the rings).
    void clear();

    int count() const;
    bool full() const { return count() >= kCapacity; }
    int readIndex() const;
    int writeIndex() const;

private:
    struct Slot {
        uint8_t used = 0;
        _NetPacketInfo* item = nullptr;
    };
    mutable std::mutex _lock;
    Slot _slots[kCapacity];
    int _count = 0;
    int _writeIndex = 0;
    int _readIndex = 0;
};

// Process-wide rings, empty at start.
extern SafeQueue recvQueue;        // network threads and local events -> main thread
extern SafeQueue sendQueue;        // request senders -> the network thread's pump
extern SafeQueue battleEventQueue; // drained by the battle scene; nothing here fills it
