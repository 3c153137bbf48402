/*
 * Scales a node on both axes from its scale at the start to given end values. Start and delta are
 * captured once, and each update writes a value computed from them, so scale set by others in
 * between is overwritten.
 */
#include "actions/ScaleTo.h"

#include <new>

#include "2d/Node.h"

namespace cocos2d {

ScaleTo* ScaleTo::create(float duration, float scale)
{
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    auto* a = new (std::nothrow) ScaleTo();
    if (!a) return nullptr;
    a->initWithDuration(duration, scaleX, scaleY);
    a->autorelease();
    return a;
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY)
{
    ActionInterval::initWithDuration(duration);
    _endScaleX = scaleX;
    _endScaleY = scaleY;
    return true;
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    // From 0.5 to 2 the delta is 1.5, so t = 0.5 gives 1.25.
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
}

void ScaleTo::update(float t)
{
    if (_target) _target->setScale(_startScaleX + _deltaX * t, _startScaleY + _deltaY * t);
}

} // namespace cocos2d
