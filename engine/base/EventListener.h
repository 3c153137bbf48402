// Base of the listeners registered with the event dispatcher. A listener is bound either
// to a node (scene-graph priority: front-most node first; paused while the node is not in
// the running scene, removed when the node is cleaned up or destroyed) or to a fixed
// priority (lower first; negative ones before the scene graph, positive ones after).
#pragma once
#include <functional>
#include <string>

#include "base/Ref.h"

namespace cocos2d {

class Event;
class Node;

class EventListener : public Ref {
public:
    enum class Type {
        UNKNOWN,
        TOUCH_ONE_BY_ONE,
        TOUCH_ALL_AT_ONCE,
        KEYBOARD,
        MOUSE,
        ACCELERATION,
        FOCUS,
        GAME_CONTROLLER,
        CUSTOM
    };
    typedef std::string ListenerID;

    virtual bool checkAvailable() = 0;
    virtual EventListener* clone() = 0;

    // A disabled listener stays registered but receives nothing.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }
    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }
    bool isRegistered() const { return _isRegistered; }
    bool isPaused() const { return _paused; }

protected:
    EventListener() = default;
    bool init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback);

    friend class EventDispatcher;

    std::function<void(Event*)> _onEvent;
    Type _type = Type::UNKNOWN;
    ListenerID _listenerID;
    bool _isRegistered = false;
    bool _paused = false;
    bool _isEnabled = true;
    int _fixedPriority = 0;
    Node* _node = nullptr;
};

} // namespace cocos2d
