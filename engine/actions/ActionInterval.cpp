#include "actions/ActionInterval.h"

#include <algorithm>

namespace cocos2d {

namespace {
const double kTimeEpsilon = 1e-6;
}

bool ActionInterval::initWithDuration(float duration)
{
    _duration = std::max(0.0f, duration);
    _elapsed = 0.0;
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const
{
    return _elapsed + kTimeEpsilon >= _duration;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0;
    _firstTick = true;
}

void ActionInterval::step(float dt)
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
    update(t);
}

} // namespace cocos2d
