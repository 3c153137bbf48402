/*
 * Turns a node by a fixed angle from the rotation it has at the start. Each update writes start
 * plus a share of the angle, so rotation set by others in between is overwritten.
 */
#include "actions/RotateBy.h"

#include <new>

#include "2d/Node.h"

namespace cocos2d {

RotateBy* RotateBy::create(float duration, float deltaAngle)
{
    auto* a = new (std::nothrow) RotateBy();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    a->_deltaAngle = deltaAngle;
    a->autorelease();
    return a;
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startAngle = target->getRotation();
}

void RotateBy::update(float t)
{
    if (_target) _target->setRotation(_startAngle + _deltaAngle * t);
}

} // namespace cocos2d
