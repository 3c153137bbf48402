/*
 * Sets up a timed action and rewinds it on each start, so one object can run again.
 */
#include "actions/ActionInterval.h"

#include <algorithm>

namespace cocos2d {

bool ActionInterval::initWithDuration(float duration)
{
    // A negative duration becomes 0, which completes on the first step.
    _duration = std::max(0.0f, duration);
    _elapsed = 0.0;
    _firstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0;
    _firstTick = true;
}

} // namespace cocos2d
