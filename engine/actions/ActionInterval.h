// An action spread over its duration. Its first step counts elapsed time 0 (progress 0);
// each later step adds the frame's dt; the last step gets progress exactly 1.
#pragma once
#include "actions/FiniteTimeAction.h"

namespace cocos2d {

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    ActionInterval* clone() const override = 0;

    float getElapsed() const { return static_cast<float>(_elapsed); }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    // Time is summed in double so that 60 steps of 1/60 s make one second.
    double _elapsed = 0.0;
    bool _firstTick = true;
};

} // namespace cocos2d
