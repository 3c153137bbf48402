#include <gtest/gtest.h>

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
    int64_t before = static_cast<int64_t>(std::time(nullptr));
    int64_t seconds = clock.wallSeconds();
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, static_cast<int64_t>(std::time(nullptr)));
    int64_t first = clock.steadyMillis();
    EXPECT_GE(clock.steadyMillis(), first);
}
