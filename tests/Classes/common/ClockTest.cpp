#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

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

TEST(Clock, TheTimeZoneComesFromTheLocalTimesOffsetInWholeHoursWest)
{
    const char* kept = std::getenv("TZ");
    const std::string keptZone = kept ? kept : "";
    struct Case {
        const char* zone; // POSIX TZ: the offset is west of UTC, "-" for east
        int64_t at;
        int hoursWest;
    };
    const int64_t january = 1704110400; // 2024-01-01 12:00 UTC
    const int64_t july = 1719835200;    // 2024-07-01 12:00 UTC
    const Case cases[] = {
        {"UTC0", january, 0},
        {"EST5", january, 5},
        {"ABC-8", january, -8},
        {"IST-5:30", january, -5},  // cut toward zero
        {"NST3:30", january, 3},
        {"CET-1CEST,M3.5.0,M10.5.0/3", january, -1},
        {"CET-1CEST,M3.5.0,M10.5.0/3", july, -2}, // summer time counts
    };
    for (const auto& c : cases) {
        setenv("TZ", c.zone, 1);
        tzset();
        EXPECT_EQ(localHoursWestOfUtc(c.at), c.hoursWest) << c.zone;
    }
    if (kept)
        setenv("TZ", keptZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
