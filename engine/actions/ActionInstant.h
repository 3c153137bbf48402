// An action that does its work in one step.
#pragma once
#include "actions/FiniteTimeAction.h"

namespace cocos2d {

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    bool isDone() const override { return true; }
    void step(float dt) override { update(1.0f); }
};

} // namespace cocos2d
