// The one clock game code reads. The wire's time fields and the local day counts are wall time
// (microseconds since 1970); time limits are measured on a steady count that a change of the
// system time cannot move.
//
// Every user holds a Clock, the system's until it is handed another through its setClock. A test
// hands it a source of microseconds that drives both readings, so time moves only when the test
// says.
#pragma once
#include <cstdint>
#include <functional>

class Clock {
public:
    using Source = std::function<int64_t()>; // microseconds

    Clock() = default;
    explicit Clock(Source source);

    int64_t wallMicros() const; // since 1970
    int64_t wallSeconds() const;
    int64_t steadyMillis() const; // from a fixed origin of its own

private:
    Source _source; // empty: the system clock
};

// The local time zone at that wall time in whole hours west of UTC (east is negative), cut
// toward zero: from the C library's offset of local time (tm_gmtoff), which follows the zone
// and its summer time. 0 when the local time cannot be read.
int localHoursWestOfUtc(int64_t wallSeconds);
