#include "common/Clock.h"

#include <chrono>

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
