/*
 * Derives visibility from progress alone, hiding the node in the first half of each blink and
 * showing it in the second.
 */
#include "actions/Blink.h"

#include <cmath>
#include <new>

#include "2d/Node.h"

namespace cocos2d {

Blink* Blink::create(float duration, int blinks)
{
    auto* a = new (std::nothrow) Blink();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    a->_times = blinks;
    a->autorelease();
    return a;
}

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _originalState = target->isVisible();
}

void Blink::stop()
{
    // The base stop clears _target, so visibility is restored first.
    if (_target) _target->setVisible(_originalState);
    ActionInterval::stop();
}

void Blink::update(float t)
{
    if (!_target || _times <= 0 || t >= 1.0f) return;
    // With 2 blinks a slice is 0.5: t = 0.1 hides the node and t = 0.3 shows it.
    float slice = 1.0f / _times;
    float m = std::fmod(t, slice);
    _target->setVisible(m > slice / 2.0f);
}

} // namespace cocos2d
