/*
 * Builds and copies the listener that takes touches one at a time; what it reacts to is set
 * afterwards through its public callbacks.
 */
#include "base/EventListenerTouchOneByOne.h"

#include <new>

#include "base/Log.h"

namespace cocos2d {

const std::string EventListenerTouchOneByOne::LISTENER_ID = "__touch_one_by_one";

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    auto* l = new (std::nothrow) EventListenerTouchOneByOne();
    if (!l) return nullptr;
    // No generic callback is given, because touches are reported through the onTouch members.
    l->init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr);
    l->autorelease();
    return l;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone()
{
    auto* l = create();
    if (!l) return nullptr;
    l->onTouchBegan = onTouchBegan;
    l->onTouchMoved = onTouchMoved;
    l->onTouchEnded = onTouchEnded;
    l->onTouchCancelled = onTouchCancelled;
    // _claimedTouches is not copied, so the clone starts without any touch in progress.
    l->_needSwallow = _needSwallow;
    return l;
}

bool EventListenerTouchOneByOne::checkAvailable()
{
    if (!onTouchBegan) {
        log("EventListenerTouchOneByOne: onTouchBegan is required");
        return false;
    }
    return true;
}

} // namespace cocos2d
