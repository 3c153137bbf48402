/*
 * Defines the contact event's name and returns a contact to its blank state for reuse; the result
 * goes back to true, meaning no listener has objected.
 */
#include "physics/PhysicsContact.h"

namespace cocos2d {

const char* const PhysicsContact::EVENT_NAME = "PhysicsContactEvent";

PhysicsContact::PhysicsContact() : EventCustom(EVENT_NAME) {}

void PhysicsContact::reset()
{
    _shapeA = _shapeB = nullptr;
    _data = PhysicsContactData();
    _eventCode = EventCode::NONE;
    _result = true;
    _preSolve = nullptr;
    _isStopped = false;
}

} // namespace cocos2d
