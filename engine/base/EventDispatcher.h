// Delivers touches and custom events to listeners in priority order.
//
// Order for one event: fixed priorities below 0 (lowest first), then the scene-graph
// listeners front-most first (higher global z, then later in drawing order: a later
// sibling or a higher local z is in front), then fixed priorities from 1 up.
//
// Safe against changes from inside callbacks: listeners added during a dispatch join
// after it; removed ones are skipped at once and released after it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/EventListener.h"
#include "base/Ref.h"

namespace cocos2d {

class Event;
class EventCustom;
class EventListenerCustom;
class EventTouch;
class Node;

class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // fixedPriority must not be 0 (that place belongs to the scene graph).
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type listenerType);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& customEventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    void setPriority(EventListener* listener, int fixedPriority);
    void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }
    bool isEnabled() const { return _isEnabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);
    bool hasEventListener(const EventListener::ListenerID& listenerID) const;

private:
    struct ListenerList {
        std::vector<EventListener*> all; // registration order
        std::vector<EventListener*> sorted;
        bool dirty = true;
        uint64_t sortedRevision = 0;
        int dispatching = 0;
    };

    void addListener(EventListener* listener);
    void setPausedForTarget(Node* target, bool recursive, bool paused);
    void commitListener(EventListener* listener);
    void sortIfNeeded(ListenerList& list);
    void walkSceneGraph();
    void dispatchTouchEvent(EventTouch* event);
    void dispatchToList(const EventListener::ListenerID& id, Event* event);
    void finishDispatch();
    void forgetClaimedTouch(ListenerList& list, void* touch);

    std::unordered_map<EventListener::ListenerID, ListenerList> _lists;
    std::unordered_map<Node*, std::vector<EventListener*>> _nodeListeners;
    std::vector<EventListener*> _toAdd;
    std::vector<EventListener*> _toRelease;
    int _inDispatch = 0;
    bool _isEnabled = true;
    uint64_t _walkedRevision = UINT64_MAX;
};

} // namespace cocos2d
