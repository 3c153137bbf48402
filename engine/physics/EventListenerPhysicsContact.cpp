/*
 * Turns the contact event into calls of the three callbacks. The listener registers for the
 * event's name with a lambda that leads to onEvent, which picks the callback by the event code and
 * writes a refusal back into the contact.
 */
#include "physics/EventListenerPhysicsContact.h"

#include <new>

#include "physics/PhysicsContact.h"

namespace cocos2d {

EventListenerPhysicsContact* EventListenerPhysicsContact::create()
{
    auto* listener = new (std::nothrow) EventListenerPhysicsContact();
    if (!listener) return nullptr;
    // The lambda holds a plain pointer to the listener and does not retain it, so it must not be
    // called after the listener is gone.
    listener->init(PhysicsContact::EVENT_NAME, [listener](EventCustom* event) { listener->onEvent(event); });
    listener->autorelease();
    return listener;
}

bool EventListenerPhysicsContact::checkAvailable()
{
    return onContactBegin || onContactPreSolve || onContactSeparate;
}

EventListenerPhysicsContact* EventListenerPhysicsContact::clone()
{
    // Going through create gives the copy a lambda bound to itself; only the callbacks are taken
    // over.
    EventListenerPhysicsContact* copy = create();
    if (copy) {
        copy->onContactBegin = onContactBegin;
        copy->onContactPreSolve = onContactPreSolve;
        copy->onContactSeparate = onContactSeparate;
    }
    return copy;
}

void EventListenerPhysicsContact::onEvent(EventCustom* event)
{
    auto* contact = static_cast<PhysicsContact*>(event);
    switch (contact->getEventCode()) {
    case PhysicsContact::EventCode::BEGIN:
        // The result is only ever cleared here, so one listener's false stands even if a later one
        // answers true.
        if (onContactBegin && !onContactBegin(*contact)) contact->_result = false;
        break;
    case PhysicsContact::EventCode::PRESOLVE:
        // The contact must have its pre-solve object set before this event is sent, as it is
        // dereferenced here.
        if (onContactPreSolve && !onContactPreSolve(*contact, *contact->_preSolve)) contact->_result = false;
        break;
    case PhysicsContact::EventCode::SEPARATE:
        if (onContactSeparate) onContactSeparate(*contact);
        break;
    case PhysicsContact::EventCode::NONE:
        break;
    }
}

} // namespace cocos2d
