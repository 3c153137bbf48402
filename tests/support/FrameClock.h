// A test clock that moves with the frames: 1/60 s a frame from a start time, counted from the
// frames so no rounding piles up. Hand clock() to the code under test; step runs frames of the
// headless director with the clock moved before each.
#pragma once
#include <cstdint>

#include "HeadlessDirector.h"
#include "common/Clock.h"

class FrameClock {
public:
    explicit FrameClock(int64_t startMicros)
        : _start(startMicros), _now(startMicros)
    {
    }
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // Reads this object, which must outlive the users it is handed to.
    Clock clock() const
    {
        return Clock([this] { return _now; });
    }
    int64_t now() const { return _now; }
    // Back to the start time and frame 0.
    void restart()
    {
        _frames = 0;
        _now = _start;
    }
    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            ++_frames;
            _now = _start + _frames * 1000000 / 60;
            HeadlessDirector::step(1);
        }
    }

private:
    int64_t _start;
    int64_t _now;
    int64_t _frames = 0;
};
