/*
 * Blends a node's colour, channel by channel, from the one it has at the start to a target colour.
 */
#include "actions/TintTo.h"

#include <new>

#include "2d/Node.h"

namespace cocos2d {

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color)
{
    auto* a = new (std::nothrow) TintTo();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    a->_to = color;
    a->autorelease();
    return a;
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t)
{
    if (!_target) return;
    auto mix = [t](uint8_t a, uint8_t b) {
        // Adding 0.5 before the cast rounds to the nearest step: 0 to 255 at t = 0.5 gives 128.
        // The result is sure to fit a byte only while t stays within 0 to 1.
        return static_cast<uint8_t>(a + (static_cast<float>(b) - a) * t + 0.5f);
    };
    _target->setColor(Color3B(mix(_from.r, _to.r), mix(_from.g, _to.g), mix(_from.b, _to.b)));
}

} // namespace cocos2d
