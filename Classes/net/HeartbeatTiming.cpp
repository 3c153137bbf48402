/*
 * Turns each accepted heartbeat reply into timing figures. The handler supplies the wall clock and
 * the current sequence number, and applyReply updates the shared heartbeatTiming and the global
 * averageDelay. The first ten accepted replies after a restart fill the samples; a later one takes
 * the mean, provided averageDelay is 0. restartSampling does not touch averageDelay.
 */
#include "net/HeartbeatTiming.h"

#include <algorithm>
#include <limits>

#include "Game.pb.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/NetGlobals.h"

HeartbeatTiming heartbeatTiming;

namespace {
constexpr int64_t kMicrosPerSecond = 1000000;

int32_t clamp32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
}
} // namespace

void HeartbeatTiming::restartSampling()
{
    std::fill(std::begin(delaySamples), std::end(delaySamples), 0);
    delaySampleCount = 0;
}

bool HeartbeatTiming::applyReply(const com::Qandorix::protocol::game::ProtocolPlayerHeartBeatAck_101& reply,
                                 int64_t nowMicros, int currentSeq)
{
    if (reply.field1() != 0 || reply.field3() != currentSeq) return false; // a late reply to an older heartbeat
    const int64_t nowSec = nowMicros / kMicrosPerSecond;
    const int64_t nowUsec = nowMicros % kMicrosPerSecond;
    int64_t dsec = nowSec - reply.field4();
    int64_t dusec = nowUsec - reply.field5();

    if (delaySampleCount < kSampleCount) {
        // Half the round trip stands for one way. Sent at 100 s 900000 us and answered at 101 s
        // 100000 us: dsec 1, dusec -800000, so (1000000 - 800000) / 2 = 100000 us.
        delaySamples[delaySampleCount++] = clamp32((dsec * kMicrosPerSecond + dusec) / 2);
    } else if (averageDelay == 0) {
        // The eleventh accepted reply is the first to get here; its own delay is not sampled.
        int64_t sum = 0;
        for (int32_t sample : delaySamples) sum += sample;
        averageDelay = clamp32(sum / kSampleCount);
    }

    eventTimeOffset = reply.field8();

    if (dsec >= 0) {
        if (dsec >= 1 && dusec < 0) {
            dusec += kMicrosPerSecond;
            dsec -= 1;
        }
        // A total of 3000000 us gives sec 1 and usec 500000.
        const int64_t total = dsec * kMicrosPerSecond + dusec;
        halfRoundTrip.sec = clamp32(total / (2 * kMicrosPerSecond));
        halfRoundTrip.usec = clamp32(total / 2 - (total / 2 / kMicrosPerSecond) * kMicrosPerSecond);
    }

    serverClockOffset.sec = clamp32(nowSec - reply.field6());
    serverClockOffset.usec = clamp32(nowUsec - reply.field7());
    return true;
}

void onPlayerHeartBeatAck(const com::Qandorix::protocol::game::ProtocolPlayerHeartBeatAck_101& reply)
{
    heartbeatTiming.applyReply(reply, MessageCommand::getInstance()->clock().wallMicros(), heartbeatSeq.load());
}
