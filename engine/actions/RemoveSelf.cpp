/*
 * Detaches the target from its parent on update, with or without cleanup.
 */
#include "actions/RemoveSelf.h"

#include <new>

#include "2d/Node.h"

namespace cocos2d {

RemoveSelf* RemoveSelf::create(bool isNeedCleanUp)
{
    auto* a = new (std::nothrow) RemoveSelf();
    if (!a) return nullptr;
    a->_isNeedCleanUp = isNeedCleanUp;
    a->autorelease();
    return a;
}

void RemoveSelf::update(float t)
{
    // Cleanup can stop this action during the call, so nothing follows it.
    if (_target) _target->removeFromParentAndCleanup(_isNeedCleanUp);
}

} // namespace cocos2d
