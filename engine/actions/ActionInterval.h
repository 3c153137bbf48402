// An action spread over its duration. Its first step counts elapsed time 0 (progress 0);
// each later step adds the frame's dt; the last step gets progress exactly 1.
#pragma once
#include <algorithm>

#include "actions/FiniteTimeAction.h"

namespace cocos2d {

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    ActionInterval* clone() const override = 0;

    float getElapsed() const { return static_cast<float>(_elapsed); }
    bool isDone() const override { return intervalDone(); }
    void startWithTarget(Node* target) override;
    void step(float dt) override { update(advance(dt)); }

protected:
    // The time of one step and the progress it gives; step() hands that to update(). Inline,
    // so that actions stepped without a virtual call (RepeatForever's MoveBy) share it.
    float advance(float dt)
    {
        if (_firstTick) {
            _firstTick = false;
            _elapsed = 0.0;
        } else {
            _elapsed += dt;
        }
        float t = 1.0f;
        if (_duration > 0.0f && _elapsed + kTimeEpsilon < _duration)
            t = static_cast<float>(std::max(0.0, _elapsed / _duration));
        return t;
    }
    bool intervalDone() const { return _elapsed + kTimeEpsilon >= _duration; }

    static constexpr double kTimeEpsilon = 1e-6;

    // Time is summed in double so that 60 steps of 1/60 s make one second.
    double _elapsed = 0.0;
    bool _firstTick = true;
};

} // namespace cocos2d
