/*
 * Turns a node to an angle through at most half a turn, with the difference fixed at the start.
 */
#include "actions/RotateTo.h"

#include <cmath>
#include <new>

#include "2d/Node.h"

namespace cocos2d {

RotateTo* RotateTo::create(float duration, float dstAngle)
{
    auto* a = new (std::nothrow) RotateTo();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    a->_dstAngle = dstAngle;
    a->autorelease();
    return a;
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startAngle = std::fmod(target->getRotation(), 360.0f);
    float diff = std::fmod(_dstAngle - _startAngle, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    // From 350 to 10 the difference of -340 becomes 20, so the node ends at 370, which looks the
    // same as 10.
    if (diff < -180.0f) diff += 360.0f;
    _diffAngle = diff;
}

void RotateTo::update(float t)
{
    if (_target) _target->setRotation(_startAngle + _diffAngle * t);
}

} // namespace cocos2d
