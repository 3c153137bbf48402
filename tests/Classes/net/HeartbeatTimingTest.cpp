// The heartbeat reply's arithmetic: which replies count, the delay samples and their average,
// half the round trip with its borrow, the clock offset, and hostile values.
#include <gtest/gtest.h>

#include <climits>

#include "Game.pb.h"
#include "GameStateTest.h"
#include "net/GameGlobals.h"
#include "net/HeartbeatTiming.h"

namespace game = com::Qandorix::protocol::game;

namespace {
// Times passed as "now" are one count of microseconds, while replies carry seconds and
// microseconds in separate fields.
constexpr int64_t kSecond = 1000000;

// Field 4 and 5 echo when the heartbeat left, fields 6 and 7 are the server's clock, and field 3
// must equal the number given to applyReply as its last argument. The 77 is filler that no test
// here reads back.
game::ProtocolPlayerHeartBeatAck_101 reply(int seq, int sentSec, int sentUsec, int serverSec = 0, int serverUsec = 0,
                                           int offset = 0, int result = 0)
{
    game::ProtocolPlayerHeartBeatAck_101 r;
    r.set_field1(result);
    r.set_field2(77);
    r.set_field3(seq);
    r.set_field4(sentSec);
    r.set_field5(sentUsec);
    r.set_field6(serverSec);
    r.set_field7(serverUsec);
    r.set_field8(offset);
    return r;
}

class HeartbeatTimingTest : public GameStateTest {
protected:
    HeartbeatTiming timing;
};
} // namespace

TEST_F(HeartbeatTimingTest, OnlyAValidReplyToTheCurrentHeartbeatCounts)
{
    // A value no case could produce: if an ignored reply were applied, its one-second round trip
    // would turn {7, 7} into {0, 500000}.
    timing.halfRoundTrip = {7, 7};
    struct Case {
        const char* name;
        int seq;
        int result;
    };
    // Number 5 is the current heartbeat, and each case departs from the accepted reply below in
    // one respect only.
    const Case ignored[] = {{"an older heartbeat", 4, 0}, {"a later one", 6, 0}, {"a failed result", 5, 1}};
    for (const auto& c : ignored) {
        EXPECT_FALSE(timing.applyReply(reply(c.seq, 100, 0, 90, 0, 33, c.result), 101 * kSecond, 5)) << c.name;
        EXPECT_EQ(timing.delaySampleCount, 0) << c.name;
        EXPECT_EQ(timing.eventTimeOffset, 0) << c.name;
        EXPECT_EQ(timing.halfRoundTrip.sec, 7) << c.name;
        EXPECT_EQ(timing.serverClockOffset.sec, 0) << c.name;
    }
    // The refusals must leave the object ready, so the same reply with the right number and result
    // 0 still counts as the first sample.
    EXPECT_TRUE(timing.applyReply(reply(5, 100, 0, 90, 0, 33), 101 * kSecond, 5));
    EXPECT_EQ(timing.delaySampleCount, 1);
    EXPECT_EQ(timing.eventTimeOffset, 33);
}

TEST_F(HeartbeatTimingTest, TheEleventhReplyAveragesExactlyTheTenSamplesOnce)
{
    // Round trips of 2, 4, ... 20 ms: one-way samples of 1 to 10 ms.
    for (int i = 1; i <= 10; ++i) {
        // Reply i arrives 2000 * i microseconds after it was sent, so its sample is half of that,
        // 1000 * i.
        ASSERT_TRUE(timing.applyReply(reply(i, 100, 0), 100 * kSecond + 2000 * i, i));
        EXPECT_EQ(timing.delaySamples[i - 1], 1000 * i);
        EXPECT_EQ(averageDelay, 0) << "after reply " << i;
    }
    // The full set triggers the average on the next reply: (1000 + 2000 + ... + 10000) / 10 =
    // 5500. This reply's own delay, 499999, would push the figure far up if it were included.
    EXPECT_TRUE(timing.applyReply(reply(11, 100, 0), 100 * kSecond + 999999, 11));
    EXPECT_EQ(averageDelay, 5500);
    EXPECT_EQ(timing.delaySampleCount, 10);
    // Later replies add nothing and never recompute it.
    timing.delaySamples[0] = 900000;
    // Had the average been taken again with the altered first sample, it would be (900000 + 54000)
    // / 10 = 95400.
    EXPECT_TRUE(timing.applyReply(reply(12, 100, 0), 101 * kSecond, 12));
    EXPECT_EQ(averageDelay, 5500);
}

TEST_F(HeartbeatTimingTest, ANewSampleSetAveragesOnlyItsOwnSamples)
{
    // Half a set of slow samples, 450000 each, which would spoil the later average if any of them
    // survived the restart.
    for (int i = 1; i <= 5; ++i) timing.applyReply(reply(i, 100, 0), 100 * kSecond + 900000, i);
    timing.restartSampling(); // a new scene's event layer
    EXPECT_EQ(timing.delaySampleCount, 0);
    for (int i = 1; i <= 10; ++i) timing.applyReply(reply(i, 100, 0), 100 * kSecond + 2000, i);
    // Ten samples alone don't publish the average, so an eleventh reply is needed here too.
    timing.applyReply(reply(11, 100, 0), 100 * kSecond + 2000, 11);
    EXPECT_EQ(averageDelay, 1000); // not diluted by zeros or by the earlier scene's samples
}

TEST_F(HeartbeatTimingTest, HalfTheRoundTripWithItsBorrowAndTheClockOffset)
{
    struct Case {
        const char* name;
        int64_t now;
        int sentSec, sentUsec;
        int sample;
        TimePair half;
        TimePair offset; // against a server time of 90.500000
    };
    // In "borrow", 101.100000 - 100.300000 gives 1 s and -200000 us; a second is borrowed to make
    // 800000 us, and half is 400000. The clock offset is subtracted field by field without a
    // borrow, so 101.100000 against 90.500000 stays {11, -400000}. In "round toward zero", a
    // difference of -3 us halves to -1, not -2.
    const Case cases[] = {
        {"within a second", 100 * kSecond + 700000, 100, 200000, 250000, {0, 250000}, {10, 200000}},
        {"borrow", 101 * kSecond + 100000, 100, 300000, 400000, {0, 400000}, {11, -400000}},
        {"borrow to a whole second", 103 * kSecond, 100, 999999, 1000000, {1, 0}, {13, -500000}},
        {"seconds", 105 * kSecond + 1, 100, 0, 2500000, {2, 500000}, {15, -499999}},
        {"negative within the second", 100 * kSecond + 100000, 100, 300000, -100000, {0, -100000}, {10, -400000}},
        {"round toward zero", 100 * kSecond + 100000, 100, 100003, -1, {0, -1}, {10, -400000}},
        // An echoed send time in the future: a (negative) sample, the offsets, no round trip.
        {"future", 99 * kSecond + 900000, 100, 0, -50000, {7, 7}, {9, 400000}},
    };
    for (const auto& c : cases) {
        // A fresh object for each case keeps the sample in slot 0 and makes {7, 7} mean "not
        // written".
        HeartbeatTiming t;
        t.halfRoundTrip = {7, 7};
        averageDelay = 0;
        ASSERT_TRUE(t.applyReply(reply(3, c.sentSec, c.sentUsec, 90, 500000, -12), c.now, 3)) << c.name;
        EXPECT_EQ(t.delaySamples[0], c.sample) << c.name;
        EXPECT_EQ(t.halfRoundTrip.sec, c.half.sec) << c.name;
        EXPECT_EQ(t.halfRoundTrip.usec, c.half.usec) << c.name;
        EXPECT_EQ(t.serverClockOffset.sec, c.offset.sec) << c.name;
        EXPECT_EQ(t.serverClockOffset.usec, c.offset.usec) << c.name;
        EXPECT_EQ(t.eventTimeOffset, -12) << c.name;
    }
}

TEST_F(HeartbeatTimingTest, ExtremeServerValuesStayInsideTheFields)
{
    // 32-bit differences of these would overflow; the results hold at the field's limits.
    timing.applyReply(reply(1, INT_MIN, INT_MIN, INT_MIN, INT_MAX), 4000000000LL * kSecond, 1);
    // The send time lies about 6.1 thousand million seconds back, so half of it still exceeds an
    // int, both in seconds and in microseconds.
    EXPECT_EQ(timing.delaySamples[0], INT_MAX);
    EXPECT_EQ(timing.halfRoundTrip.sec, INT_MAX);
    EXPECT_EQ(timing.serverClockOffset.sec, INT_MAX);
    // Not a clamped value: 0 - INT_MAX just fits in an int.
    EXPECT_EQ(timing.serverClockOffset.usec, -INT_MAX);
    HeartbeatTiming t;
    t.applyReply(reply(1, INT_MAX, INT_MAX), 0, 1);
    // The opposite direction: a send time far ahead of now gives a huge negative delay, held at
    // the lower limit.
    EXPECT_EQ(t.delaySamples[0], INT_MIN);
}
