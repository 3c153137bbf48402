// Base of the events the dispatcher delivers.
#pragma once
#include "base/Ref.h"

namespace cocos2d {

class Node;

class Event : public Ref {
public:
    enum class Type { TOUCH, KEYBOARD, ACCELERATION, MOUSE, FOCUS, GAME_CONTROLLER, CUSTOM };

    explicit Event(Type type) : _type(type) {}
    Type getType() const { return _type; }
    // No further listener receives this event.
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }
    // The node of the listener being called (nullptr for fixed-priority listeners).
    Node* getCurrentTarget() const { return _currentTarget; }

protected:
    friend class EventDispatcher;
    void setCurrentTarget(Node* target) { _currentTarget = target; }

    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;
};

} // namespace cocos2d
