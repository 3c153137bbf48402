/*
 * Reads wall and steady time from the system's clocks, or both from the one source when it was
 * given, and derives the local zone's offset.
 */
#include "common/Clock.h"

#include <chrono>
#include <ctime>

Clock::Clock(Source source)
    : _source(std::move(source))
{
}

int64_t Clock::wallMicros() const
{
    if (_source) return _source();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t Clock::wallSeconds() const
{
    return wallMicros() / 1000000;
}

int64_t Clock::steadyMillis() const
{
    if (_source) return _source() / 1000;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int localHoursWestOfUtc(int64_t wallSeconds)
{
    const std::time_t at = static_cast<std::time_t>(wallSeconds);
    std::tm local{};
    if (!localtime_r(&at, &local)) return 0;
    // tm_gmtoff counts seconds east, hence the minus: 19800 (UTC+5:30) gives -330 minutes and then
    // -5 hours.
    const long minutesWest = -local.tm_gmtoff / 60;
    return static_cast<int>(minutesWest / 60);
}
