// Waits for its duration. DelayTime(0) ends in the step it starts.
#pragma once
#include "actions/ActionInterval.h"

namespace cocos2d {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override { return DelayTime::create(_duration); }
    void update(float t) override {}
};

} // namespace cocos2d
