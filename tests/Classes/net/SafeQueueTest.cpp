/*
 * Exercises the record ring on its own, first from one thread and then with three producers
 * against one consumer. Ownership travels with the raw pointer: a push that returns 0 hands the
 * record to the queue, a push that returns -1 leaves it with the caller, and get hands it to the
 * caller, which is why the tests wrap each result in a unique_ptr.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "net/SafeQueue.h"
#include "net/_NetPacketInfo.h"

namespace {
_NetPacketInfo* record(int id)
{
    auto* r = new _NetPacketInfo;
    r->msgId = id;
    return r;
}
} // namespace

TEST(SafeQueue, FullRingRefusesAndLeavesTheRecordToItsProducer)
{
    SafeQueue q;
    for (int i = 0; i < SafeQueue::kCapacity; ++i) ASSERT_EQ(q.push(record(i)), 0) << i;
    _NetPacketInfo* extra = record(999);
    // EXPECT, not ASSERT, so a failure here still reaches the delete below.
    EXPECT_EQ(q.push(extra), -1);
    EXPECT_EQ(q.count(), SafeQueue::kCapacity);
    delete extra; // the producer's to destroy
    EXPECT_EQ(q.push(nullptr), -1);
    // The destructor destroys the 500 records still queued (checked by the sanitizer build).
}

TEST(SafeQueue, WrapsAroundAndKeepsOrder)
{
    SafeQueue q;
    EXPECT_EQ(q.get(), nullptr);
    EXPECT_EQ(q.count(), 0);
    for (int i = 0; i < SafeQueue::kCapacity; ++i) ASSERT_EQ(q.push(record(i)), 0);
    for (int i = 0; i < SafeQueue::kCapacity; ++i) {
        std::unique_ptr<_NetPacketInfo> r(q.get());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->msgId, i);
    }
    EXPECT_EQ(q.get(), nullptr);
    // 500 pushes and 500 gets bring both indices round to 0. They were equal when the ring was
    // full too, so only count tells full from empty.
    EXPECT_EQ(q.readIndex(), 0);
    EXPECT_EQ(q.writeIndex(), 0);
    // The 501st push lands in slot 0 again.
    ASSERT_EQ(q.push(record(500)), 0);
    EXPECT_EQ(q.writeIndex(), 1);
    std::unique_ptr<_NetPacketInfo> r(q.get());
    EXPECT_EQ(r->msgId, 500);
}

TEST(SafeQueue, ClearDestroysEveryRecord)
{
    SafeQueue q;
    for (int i = 0; i < 10; ++i) q.push(record(i));
    q.clear();
    EXPECT_EQ(q.count(), 0);
    EXPECT_EQ(q.get(), nullptr);
}

TEST(SafeQueue, ThreeProducersOneConsumerLoseAndDuplicateNothing)
{
    SafeQueue q;
    constexpr int kPerProducer = 20000;
    std::vector<std::thread> producers;
    for (int p = 0; p < 3; ++p) {
        // p is captured by value because the loop changes it while the thread runs.
        producers.emplace_back([&q, p] {
            for (int i = 0; i < kPerProducer; ++i) {
                // Ids never overlap: producer 1's record 5 is 20005, and 20005 / 20000 gives the
                // producer back.
                _NetPacketInfo* r = record(p * kPerProducer + i);
                while (q.push(r) != 0) std::this_thread::yield(); // full: retry
            }
        });
    }
    std::set<int> seen;
    std::vector<int> lastOf(3, -1);
    bool ordered = true;
    // Ends only after 60000 different ids, so a lost record shows as a loop that does not finish.
    while (seen.size() < 3u * kPerProducer) {
        std::unique_ptr<_NetPacketInfo> r(q.get());
        if (!r) {
            std::this_thread::yield();
            continue;
        }
        EXPECT_TRUE(seen.insert(r->msgId).second) << "duplicate " << r->msgId;
        int producer = r->msgId / kPerProducer;
        if (r->msgId <= lastOf[producer]) ordered = false;
        lastOf[producer] = r->msgId;
    }
    for (auto& t : producers) t.join();
    EXPECT_TRUE(ordered) << "each producer's records come out in its own order";
    EXPECT_EQ(q.count(), 0);
}
