// What the heartbeat replies measure: one-way delay samples and their average (sent back with
// every heartbeat), half the last round trip, the offset of the local clock from the server's,
// and the offset the server gives for stamping received battle events. Main thread only.
#pragma once
#include <cstdint>

namespace com {
namespace Qandorix {
namespace protocol {
namespace game {
class ProtocolPlayerHeartBeatAck_101;
} // namespace game
} // namespace protocol
} // namespace Qandorix
} // namespace com

// Seconds and microseconds, not normalised (either part may be negative).
struct TimePair {
    int32_t sec = 0;
    int32_t usec = 0;
};

struct HeartbeatTiming {
    static constexpr int kSampleCount = 10;

    int32_t delaySamples[kSampleCount] = {}; // microseconds
    int delaySampleCount = 0;                // stops growing at kSampleCount
    TimePair halfRoundTrip;
    TimePair serverClockOffset; // local time minus server time
    int32_t eventTimeOffset = 0;

    // A new sample set: the samples and their count together, so an average is only ever
    // taken over real samples (each scene's event layer starts one).
    void restartSampling();

    // One reply, at the local wall time nowMicros. A reply whose result is not 0 or that answers
    // another heartbeat than `currentSeq` changes nothing (false). Otherwise: a delay sample
    // while fewer than ten are taken, else, while averageDelay (net/GameGlobals) is still 0,
    // averageDelay = their mean; the event offset; half the round trip (unchanged when the
    // echoed send time lies in the future); the clock offset. The arithmetic runs in 64 bits and
    // each result is held to the 32-bit range of its field, whatever the server sends.
    bool applyReply(const com::Qandorix::protocol::game::ProtocolPlayerHeartBeatAck_101& reply, int64_t nowMicros,
                    int currentSeq);
};

extern HeartbeatTiming heartbeatTiming;

// The dispatcher's handler of the heartbeat reply: applyReply at the time of the request
// senders' clock (the clock that stamped the heartbeat) against heartbeatSeq.
void onPlayerHeartBeatAck(const com::Qandorix::protocol::game::ProtocolPlayerHeartBeatAck_101& reply);
