/*
 * Reuses MoveBy's stepping to reach an absolute position; the delta is worked out when the action
 * starts.
 */
#include "actions/MoveTo.h"

#include <new>

#include "2d/Node.h"

namespace cocos2d {

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    auto* a = new (std::nothrow) MoveTo();
    if (!a) return nullptr;
    // The zero delta is a placeholder that startWithTarget replaces.
    a->initWithDuration(duration, Vec2::ZERO);
    a->_endPosition = position;
    a->autorelease();
    return a;
}

MoveTo* MoveTo::clone() const
{
    return MoveTo::create(_duration, _endPosition);
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    _positionDelta = _endPosition - target->getPosition();
}

} // namespace cocos2d
