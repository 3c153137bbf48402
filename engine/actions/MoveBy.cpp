/*
 * Moves a node in a straight line by a fixed delta while keeping any displacement made by others.
 * The start call records the position, and each update compares the node with the position this
 * action wrote last.
 */
#include "actions/MoveBy.h"

#include <new>

#include "2d/Node.h"

namespace cocos2d {

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition)
{
    auto* a = new (std::nothrow) MoveBy();
    if (!a) return nullptr;
    a->initWithDuration(duration, deltaPosition);
    a->autorelease();
    return a;
}

bool MoveBy::initWithDuration(float duration, const Vec2& deltaPosition)
{
    ActionInterval::initWithDuration(duration);
    _positionDelta = deltaPosition;
    return true;
}

MoveBy* MoveBy::clone() const
{
    return MoveBy::create(_duration, _positionDelta);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _previousPosition = _startPosition = target->getPosition();
}

void MoveBy::update(float t)
{
    if (!_target) return;
    const Vec2& current = _target->getPosition();
    // If the last write was x = 10 and the node is now at 13, the start moves by 3, and the rest
    // of the path with it.
    _startPosition += current - _previousPosition;
    Vec2 next = _startPosition + _positionDelta * t;
    _target->setPosition(next);
    _previousPosition = next;
}

void MoveBy::stepExact(float dt)
{
    MoveBy::update(advance(dt));
}

} // namespace cocos2d
