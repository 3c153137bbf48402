// Listens to the contacts of the physics world (rules in physics/PhysicsWorld.h). Registered
// like any listener; at scene-graph priority it hears nothing while its node is out of the
// running scene. The callbacks run inside the world's step.
#pragma once
#include <functional>

#include "base/EventListenerCustom.h"

namespace cocos2d {

class PhysicsContact;
class PhysicsContactPreSolve;

class EventListenerPhysicsContact : public EventListenerCustom {
public:
    static EventListenerPhysicsContact* create();

    // False: the pair does not collide until it separates.
    std::function<bool(PhysicsContact& contact)> onContactBegin;
    // False: no collision response in this step.
    std::function<bool(PhysicsContact& contact, PhysicsContactPreSolve& solve)> onContactPreSolve;
    std::function<void(PhysicsContact& contact)> onContactSeparate;

    bool checkAvailable() override;
    EventListenerPhysicsContact* clone() override;

private:
    EventListenerPhysicsContact() = default;
    void onEvent(EventCustom* event);
};

} // namespace cocos2d
