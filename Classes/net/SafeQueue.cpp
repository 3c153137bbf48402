/*
 * Passes record pointers between threads through a ring with two indices and a count, all changed
 * under one lock. Ownership moves with the pointer: into the ring on a successful push, out of it
 * on get.
 */
#include "net/SafeQueue.h"

#include "net/_NetPacketInfo.h"

SafeQueue recvQueue;
SafeQueue sendQueue;
SafeQueue battleEventQueue;

SafeQueue::SafeQueue() = default;

SafeQueue::~SafeQueue() { clear(); }

int SafeQueue::push(_NetPacketInfo* item)
{
    if (!item) return -1;
    std::lock_guard<std::mutex> guard(_lock);
    // The count tells a full ring from an empty one, as both indices are equal in either case.
    if (_count == kCapacity) return -1;
    _slots[_writeIndex].item = item;
    _slots[_writeIndex].used = 1;
    // Wraps at the end: after slot 499 comes slot 0.
    _writeIndex = (_writeIndex + 1) % kCapacity;
    ++_count;
    return 0;
}

_NetPacketInfo* SafeQueue::get()
{
    std::lock_guard<std::mutex> guard(_lock);
    if (_count == 0) return nullptr;
    _NetPacketInfo* item = _slots[_readIndex].item;
    _slots[_readIndex].item = nullptr;
    _slots[_readIndex].used = 0;
    _readIndex = (_readIndex + 1) % kCapacity;
    --_count;
    return item;
}

// get locks for each record, so the deletes run outside the lock.
void SafeQueue::clear()
{
    while (_NetPacketInfo* item = get()) delete item;
}

int SafeQueue::count() const
{
    std::lock_guard<std::mutex> guard(_lock);
    return _count;
}

int SafeQueue::readIndex() const
{
    std::lock_guard<std::mutex> guard(_lock);
    return _readIndex;
}

int SafeQueue::writeIndex() const
{
    std::lock_guard<std::mutex> guard(_lock);
    return _writeIndex;
}
