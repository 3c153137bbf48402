/*
 * Checks how many queued records one frame hands to its handler. The backlog sets a quota, and
 * takeReceivedRecords then draws from recvQueue until the quota is used, the time budget is spent
 * or the handler returns false. Time comes from a fake clock that the tests move by hand, so the
 * results do not depend on the speed of the machine.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "NetTestSupport.h"
#include "net/LocalNetEvent.h"
#include "net/ReceivePacing.h"
#include "net/SafeQueue.h"
#include "net/_NetPacketInfo.h"

namespace {
void fillRing(int count)
{
    for (int i = 0; i < count; ++i) {
        auto* rec = new _NetPacketInfo;
        // Ids rise from 1000, so the order in which records are taken can be checked.
        rec->msgId = 1000 + i;
        ASSERT_EQ(recvQueue.push(rec), 0);
    }
}

class ReceivePacingTest : public ::testing::Test {
protected:
    int64_t now = 0; // milliseconds
    void SetUp() override
    {
        recvQueue.clear();
        // The loss record is kept apart from the ring count and is owned by whoever takes it;
        // deleting null is harmless.
        delete takeConnectionLost();
    }
    void TearDown() override { SetUp(); }
    Clock clock()
    {
        // Reads now through this at each call, so a handler that advances it is seen at once.
        return Clock([this] { return now * 1000; });
    }
};
} // namespace

TEST(ReceiveQuota, OneAFrameUntilABacklogThenMoreUpToTheCap)
{
    struct Case {
        int waiting, quota;
    };
    // Above the calm backlog the quota is the excess plus one, so 40 over gives 41, until the cap
    // applies.
    const Case cases[] = {{0, 0}, {1, 1}, {kReceiveCalmBacklog, 1}, {kReceiveCalmBacklog + 1, 2},
        {kReceiveCalmBacklog + 40, 41}, {kReceiveCalmBacklog + 63, kReceiveMaxRecordsPerFrame},
        {SafeQueue::kCapacity, kReceiveMaxRecordsPerFrame}};
    for (const auto& c : cases) EXPECT_EQ(receiveQuota(c.waiting), c.quota) << c.waiting << " waiting";
}

TEST_F(ReceivePacingTest, AFrameTakesItsShareOldestFirstWithinTheBudget)
{
    struct Case {
        const char* name;
        int waiting;
        int64_t msPerRecord;
        int stopAfter; // handle asks to stop after this many (0: never)
        int taken;
    };
    // The budget does not stop the first record: a handler that takes 100 ms still gets one, so
    // the ring keeps moving.
    const Case cases[] = {
        {"a few wait: the normal pace", 3, 0, 0, 1},
        {"a full ring: the cap", SafeQueue::kCapacity, 0, 0, kReceiveMaxRecordsPerFrame},
        {"slow handlers: the budget", SafeQueue::kCapacity, 1, 0, static_cast<int>(kReceiveFrameBudgetMs)},
        {"one handler over the budget: still one", SafeQueue::kCapacity, 100, 0, 1},
        {"a scene switch ends the frame's share", SafeQueue::kCapacity, 0, 2, 2},
    };
    for (const auto& c : cases) {
        recvQueue.clear();
        fillRing(c.waiting);
        std::vector<int32_t> ids;
        int taken = takeReceivedRecords(
            [&](_NetPacketInfo& rec) {
                ids.push_back(rec.msgId);
                now += c.msPerRecord;
                return c.stopAfter == 0 || static_cast<int>(ids.size()) < c.stopAfter;
            },
            clock());
        EXPECT_EQ(taken, c.taken) << c.name;
        ASSERT_EQ(static_cast<int>(ids.size()), c.taken) << c.name;
        for (int i = 0; i < c.taken; ++i) EXPECT_EQ(ids[i], 1000 + i) << c.name;
        EXPECT_EQ(recvQueue.count(), c.waiting - c.taken) << c.name;
    }
}

TEST_F(ReceivePacingTest, ABurstOfAFullRingIsWorkedOffInAboutOneSecond)
{
    fillRing(SafeQueue::kCapacity);
    int frames = 0;
    // The clock stands still here, so the quota alone sets the pace. The limit of 1000 frames ends
    // the loop if nothing is taken.
    while (recvQueue.count() > 0 && frames < 1000) {
        takeReceivedRecords([](_NetPacketInfo&) { return true; }, clock());
        ++frames;
    }
    EXPECT_LE(frames, 80) << "one record a frame would take " << SafeQueue::kCapacity;
}
