/*
 * Builds an autoreleased wait; ActionInterval counts the time and no node is changed.
 */
#include "actions/DelayTime.h"

#include <new>

namespace cocos2d {

DelayTime* DelayTime::create(float duration)
{
    auto* d = new (std::nothrow) DelayTime();
    if (!d) return nullptr;
    d->initWithDuration(duration);
    d->autorelease();
    return d;
}

} // namespace cocos2d
