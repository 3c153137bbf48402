/*
 * Adapts a callback that takes an EventCustom to the generic callback of the base listener; create
 * returns the listener autoreleased, and clone goes through create again.
 */
#include "base/EventListenerCustom.h"

#include <new>

#include "base/EventCustom.h"

namespace cocos2d {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback)
{
    auto* l = new (std::nothrow) EventListenerCustom();
    if (!l) return nullptr;
    l->init(eventName, callback);
    l->autorelease();
    return l;
}

bool EventListenerCustom::init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback)
{
    _onCustomEvent = callback;
    // The lambda reads _onCustomEvent through this at call time, so it belongs to this object and
    // must not outlive it.
    return EventListener::init(Type::CUSTOM, listenerId, [this](Event* event) {
        if (_onCustomEvent) _onCustomEvent(static_cast<EventCustom*>(event));
    });
}

EventListenerCustom* EventListenerCustom::clone()
{
    return create(_listenerID, _onCustomEvent);
}

} // namespace cocos2d
