#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "common/Clock.h"

TEST(Clock, AGivenSourceDrivesTheWallAndTheSteadyReading)
{
    int64_t now = 1700000000123456;
    Clock clock([&] { return now; });
    EXPECT_EQ(clock.wallMicros(), 1700000000123456);
    EXPECT_EQ(clock.wallSeconds(), 1700000000);
    EXPECT_EQ(clock.steadyMillis(), 1700000000123);
    now += 2500;
    EXPECT_EQ(clock.steadyMillis(), 1700000000125) << "time moves only with the source";
}

TEST(Clock, WithoutASourceItReadsTheSystemClock)
{
    Clock clock;
    // Bracketed by the same clock: time() reads a coarse clock that may still show the last
    // second after the precise one has moved on.
    auto now = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    int64_t before = now();
    int64_t seconds = clock.wallSeconds();
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, now());
    int64_t first = clock.steadyMillis();
    EXPECT_GE(clock.steadyMillis(), first);
}
