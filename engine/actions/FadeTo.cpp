/*
 * Interpolates opacity linearly between the value found at the start and the requested one.
 */
#include "actions/FadeTo.h"

#include <new>

#include "2d/Node.h"

namespace cocos2d {

FadeTo* FadeTo::create(float duration, uint8_t opacity)
{
    auto* a = new (std::nothrow) FadeTo();
    if (!a) return nullptr;
    a->initWithDuration(duration, opacity);
    a->autorelease();
    return a;
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity)
{
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Read at start rather than at creation, so changes made to the node in between count.
    _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (!_target) return;
    float v = _fromOpacity + (static_cast<float>(_toOpacity) - _fromOpacity) * t;
    // Adding 0.5 rounds to the nearest integer: from 255 to 0 at t = 0.5, 127.5 becomes 128.
    _target->setOpacity(static_cast<uint8_t>(v + 0.5f));
}

} // namespace cocos2d
