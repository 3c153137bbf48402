// One touching pair of shapes as the contact listeners see it: the event that the world hands
// to every EventListenerPhysicsContact. The same object serves begin, pre-solve and separate
// of one pair; the contact data is filled in begin.
#pragma once
#include "base/EventCustom.h"
#include "math/Vec2.h"

namespace cocos2d {

class PhysicsShape;
class PhysicsWorld;
class PhysicsContactPreSolve;
class EventListenerPhysicsContact;

// Contact points in world (scene) coordinates, like touch locations; the normal points from
// shape A to shape B.
struct PhysicsContactData {
    static constexpr int POINT_MAX = 4;
    Vec2 points[POINT_MAX];
    int count = 0;
    Vec2 normal;
};

class PhysicsContact : public EventCustom {
public:
    static const char* const EVENT_NAME;

    enum class EventCode { NONE, BEGIN, PRESOLVE, SEPARATE };

    PhysicsShape* getShapeA() const { return _shapeA; }
    PhysicsShape* getShapeB() const { return _shapeB; }
    const PhysicsContactData* getContactData() const { return &_data; }
    EventCode getEventCode() const { return _eventCode; }

private:
    friend class PhysicsWorld;
    friend class EventListenerPhysicsContact;

    PhysicsContact();
    void reset();

    PhysicsShape* _shapeA = nullptr;
    PhysicsShape* _shapeB = nullptr;
    PhysicsContactData _data;
    EventCode _eventCode = EventCode::NONE;
    // Cleared by any listener that answers false to begin or pre-solve.
    bool _result = true;
    PhysicsContactPreSolve* _preSolve = nullptr;
};

} // namespace cocos2d
