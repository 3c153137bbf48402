/*
 * Delivers touch and custom events to listeners grouped by listener ID. Each group keeps its
 * members in `all` and a call order in `sorted`, which sortIfNeeded() rebuilds when a dispatch
 * finds it outdated. While a dispatch runs, _inDispatch is above zero: new listeners wait in
 * _toAdd, and removed ones are only marked unregistered, so the lists being walked keep their
 * contents. finishDispatch() settles both once the outermost dispatch ends. _nodeListeners finds a
 * node's listeners for pausing and removal.
 */
#include "base/EventDispatcher.h"

#include <algorithm>

#include "2d/Node.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/EventTouch.h"
#include "base/Log.h"
#include "base/Touch.h"

namespace cocos2d {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher()
{
    for (auto& kv : _lists)
        for (EventListener* l : kv.second.all) {
            l->_isRegistered = false;
            l->release();
        }
    for (EventListener* l : _toAdd) l->release();
    for (EventListener* l : _toRelease) l->release();
}

// ---- registration ----

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!listener || !node) return;
    // Node, priority and flags live in the listener itself, so it can hold one registration at a
    // time; a second attempt leaves the first untouched.
    if (listener->_isRegistered) {
        log("EventDispatcher: listener already registered");
        return;
    }
    if (!listener->checkAvailable()) return;
    listener->_node = node;
    listener->_fixedPriority = 0;
    // A listener on a node that is not running starts paused and gets nothing until
    // resumeEventListenersForTarget() clears the flag.
    listener->_paused = !node->isRunning();
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority)
{
    if (!listener) return;
    if (listener->_isRegistered) {
        log("EventDispatcher: listener already registered");
        return;
    }
    if (!listener->checkAvailable()) return;
    if (fixedPriority == 0) log("EventDispatcher: fixed priority 0 is the scene graph's; placed after it");
    // A null node is what marks a fixed-priority listener for sortIfNeeded() and setPriority().
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    listener->_paused = false;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback)
{
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    // Priority 1 places it after the scene-graph listeners. A null listener is ignored by this
    // call and then returned as null.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::addListener(EventListener* listener)
{
    // The dispatcher's own reference. It is given up on removal: at once, in finishDispatch(), or
    // in commitListener() for a listener that was still waiting.
    listener->retain();
    listener->_isRegistered = true;
    // Known by node at once, so that removing the node's listeners also catches pending ones.
    if (listener->_node) _nodeListeners[listener->_node].push_back(listener);
    // Applies during a dispatch of any list, so a listener added from a callback does not receive
    // the event in progress.
    if (_inDispatch > 0)
        _toAdd.push_back(listener);
    else
        commitListener(listener);
}

void EventDispatcher::commitListener(EventListener* listener)
{
    // Removed again while it waited in _toAdd, so it never enters a list.
    if (!listener->_isRegistered) {
        listener->release();
        return;
    }
    ListenerList& list = _lists[listener->_listenerID];
    list.all.push_back(listener);
    list.dirty = true;
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    // Makes a repeated removal harmless: the reference is released only for the call that clears
    // the flag.
    if (!listener || !listener->_isRegistered) return;
    listener->_isRegistered = false;
    if (listener->_node) {
        auto it = _nodeListeners.find(listener->_node);
        if (it != _nodeListeners.end()) {
            auto& v = it->second;
            v.erase(std::remove(v.begin(), v.end(), listener), v.end());
            if (v.empty()) _nodeListeners.erase(it);
        }
    }
    // Not committed yet: the commit drops and releases it.
    if (std::find(_toAdd.begin(), _toAdd.end(), listener) != _toAdd.end()) return;
    auto it = _lists.find(listener->_listenerID);
    if (it == _lists.end()) return;
    ListenerList& list = it->second;
    // Also needed during a dispatch, because finishDispatch() prunes only lists marked dirty.
    list.dirty = true;
    if (_inDispatch > 0) {
        // The pointer stays in `all` and `sorted` for now, and the dispatch loops skip it by its
        // flag. Releasing later keeps a listener alive while its own callback is removing it.
        _toRelease.push_back(listener);
        return;
    }
    // Taken out of both vectors before the release, which may destroy the listener.
    list.all.erase(std::remove(list.all.begin(), list.all.end(), listener), list.all.end());
    list.sorted.erase(std::remove(list.sorted.begin(), list.sorted.end(), listener), list.sorted.end());
    listener->release();
}

void EventDispatcher::removeEventListenersForType(EventListener::Type listenerType)
{
    // Collected first, because removeEventListener() may erase from the very vectors being
    // searched.
    std::vector<EventListener*> victims;
    for (auto& kv : _lists)
        for (EventListener* l : kv.second.all)
            if (l->_type == listenerType && l->_isRegistered) victims.push_back(l);
    for (EventListener* l : _toAdd)
        if (l->_type == listenerType && l->_isRegistered) victims.push_back(l);
    for (EventListener* l : victims) removeEventListener(l);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive)
{
    if (!target) return;
    auto it = _nodeListeners.find(target);
    if (it != _nodeListeners.end()) {
        // A copy, since each removal shrinks the original vector and the last one erases its map
        // entry.
        std::vector<EventListener*> victims = it->second;
        for (EventListener* l : victims) removeEventListener(l);
    }
    if (recursive)
        for (Node* child : target->getChildren()) removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName)
{
    std::vector<EventListener*> victims;
    auto it = _lists.find(customEventName);
    if (it != _lists.end())
        for (EventListener* l : it->second.all)
            if (l->_isRegistered) victims.push_back(l);
    for (EventListener* l : _toAdd)
        if (l->_listenerID == customEventName && l->_isRegistered) victims.push_back(l);
    for (EventListener* l : victims) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners()
{
    std::vector<EventListener*> victims;
    for (auto& kv : _lists)
        for (EventListener* l : kv.second.all)
            if (l->_isRegistered) victims.push_back(l);
    for (EventListener* l : _toAdd)
        if (l->_isRegistered) victims.push_back(l);
    for (EventListener* l : victims) removeEventListener(l);
}

void EventDispatcher::setPausedForTarget(Node* target, bool recursive, bool paused)
{
    auto it = _nodeListeners.find(target);
    // The flag is read just before each delivery, so pausing from a callback also affects
    // listeners later in the same dispatch. Listeners still waiting in _toAdd are reached too, as
    // addListener() indexes them by node at once.
    if (it != _nodeListeners.end())
        for (EventListener* l : it->second) l->_paused = paused;
    if (recursive)
        for (Node* child : target->getChildren()) setPausedForTarget(child, true, paused);
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive)
{
    setPausedForTarget(target, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive)
{
    setPausedForTarget(target, recursive, false);
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority)
{
    // Scene-graph listeners are ranked by drawing order, so a priority has no meaning for them.
    if (!listener || listener->_node) return;
    listener->_fixedPriority = fixedPriority;
    auto it = _lists.find(listener->_listenerID);
    if (it != _lists.end()) it->second.dirty = true;
}

bool EventDispatcher::hasEventListener(const EventListener::ListenerID& listenerID) const
{
    auto it = _lists.find(listenerID);
    if (it == _lists.end()) return false;
    // Removed listeners can linger in `all` until the dispatch ends, so a non-empty list is not
    // proof enough. Listeners waiting in _toAdd are not counted.
    for (EventListener* l : it->second.all)
        if (l->_isRegistered) return true;
    return false;
}

// ---- order ----

void EventDispatcher::walkSceneGraph()
{
    const uint64_t revision = Node::getSceneGraphRevision();
    // The numbering is stored in the nodes and shared by all lists, so one walk per revision
    // serves them all.
    if (_walkedRevision == revision) return;
    _walkedRevision = revision;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    int order = 0;
    // Drawing order: negative-z children, the node, then the rest; later means in front.
    std::function<void(Node*)> visit = [&](Node* node) {
        // The first loop below stops at the first child with z 0 or more, which works only on
        // sorted children.
        node->sortAllChildren();
        const auto& children = node->getChildren();
        ssize_t i = 0, n = children.size();
        for (; i < n && children.at(i)->getLocalZOrder() < 0; ++i) visit(children.at(i));
        // For a node with children at z -1 and z 0, the first child gets 0, the node 1 and the
        // second child 2.
        node->_eventOrder = order++;
        for (; i < n; ++i) visit(children.at(i));
    };
    visit(scene);
}

void EventDispatcher::sortIfNeeded(ListenerList& list)
{
    // A nested dispatch of the same list must not rebuild `sorted` while an outer loop is indexing
    // it.
    if (list.dispatching > 0) return;
    // The drawing order only ranks scene-graph listeners among themselves: a list with one of
    // them (a physics contact listener, typically) needs no walk when the scene graph changes.
    int sceneGraphListeners = 0;
    for (EventListener* l : list.all)
        if (l->_node && ++sceneGraphListeners > 1) break;
    const uint64_t revision = Node::getSceneGraphRevision();
    // A single scene-graph listener needs no ranking, yet a new revision still forces a rebuild,
    // because its node may have started or stopped running. A clean list with none is valid at any
    // revision.
    if (!list.dirty && (sceneGraphListeners == 0 || list.sortedRevision == revision)) return;
    if (sceneGraphListeners > 1) walkSceneGraph();

    std::vector<EventListener*> before, graph, after;
    for (EventListener* l : list.all) {
        if (!l->_isRegistered) continue;
        if (l->_node) {
            if (l->_node->isRunning()) graph.push_back(l);
        } else if (l->_fixedPriority < 0) {
            before.push_back(l);
        } else {
            after.push_back(l);
        }
    }
    auto byPriority = [](EventListener* a, EventListener* b) { return a->_fixedPriority < b->_fixedPriority; };
    // The sort is stable, so equal priorities keep the order of `all`. Priorities 5, -2, 1 and 1
    // run as -2, then the scene-graph listeners, then the two 1s in the order they were added,
    // then 5.
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    // Higher global z comes first, and within the same global z the node drawn later. This
    // reverses the drawing order, so the front node is asked before those behind it.
    std::stable_sort(graph.begin(), graph.end(), [](EventListener* a, EventListener* b) {
        if (a->_node->getGlobalZOrder() != b->_node->getGlobalZOrder())
            return a->_node->getGlobalZOrder() > b->_node->getGlobalZOrder();
        return a->_node->_eventOrder > b->_node->_eventOrder;
    });
    list.sorted.clear();
    list.sorted.insert(list.sorted.end(), before.begin(), before.end());
    list.sorted.insert(list.sorted.end(), graph.begin(), graph.end());
    list.sorted.insert(list.sorted.end(), after.begin(), after.end());
    list.dirty = false;
    list.sortedRevision = revision;
}

// ---- dispatch ----

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!_isEnabled || !event) return;
    // Events of other types are ignored.
    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
    } else if (event->getType() == Event::Type::CUSTOM) {
        dispatchToList(static_cast<EventCustom*>(event)->getEventName(), event);
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData)
{
    // The event lives on the stack and is delivered before this returns, so a listener must not
    // keep a pointer to it.
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchToList(const EventListener::ListenerID& id, Event* event)
{
    auto it = _lists.find(id);
    if (it == _lists.end()) return;
    ListenerList& list = it->second;
    sortIfNeeded(list);
    // Two counters with different scope: _inDispatch holds back additions and removals for every
    // list, while `dispatching` holds back re-sorting of this one.
    ++_inDispatch;
    ++list.dispatching;
    // `sorted` does not change while this list is dispatching.
    const std::vector<EventListener*>& sorted = list.sorted;
    for (size_t i = 0; i < sorted.size(); ++i) {
        EventListener* l = sorted[i];
        // Tested for each listener in turn, because an earlier callback may have removed, disabled
        // or paused it.
        if (!l->_isRegistered || !l->_isEnabled || l->_paused || !l->_onEvent) continue;
        event->setCurrentTarget(l->_node);
        l->_onEvent(event);
        if (event->isStopped()) break;
    }
    event->setCurrentTarget(nullptr);
    --list.dispatching;
    if (--_inDispatch == 0) finishDispatch();
}

void EventDispatcher::forgetClaimedTouch(ListenerList& list, void* touch)
{
    // Walks `all`, not `sorted`, so listeners whose node is not running are included. The cast
    // requires the list to be the touch list.
    for (EventListener* l : list.all) {
        auto& claimed = static_cast<EventListenerTouchOneByOne*>(l)->_claimedTouches;
        claimed.erase(std::remove(claimed.begin(), claimed.end(), touch), claimed.end());
    }
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    auto it = _lists.find(EventListenerTouchOneByOne::LISTENER_ID);
    if (it == _lists.end()) return;
    ListenerList& list = it->second;
    sortIfNeeded(list);
    ++_inDispatch;
    ++list.dispatching;
    const std::vector<EventListener*>& sorted = list.sorted;
    const EventTouch::EventCode code = event->getEventCode();
    const bool finishing = code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
    // A copy, so a callback that changes the event's touches does not disturb this loop.
    const std::vector<Touch*> touches = event->getTouches();
    for (Touch* touch : touches) {
        for (size_t i = 0; i < sorted.size(); ++i) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(sorted[i]);
            if (!l->_isRegistered || !l->_isEnabled || l->_paused) continue;
            event->setCurrentTarget(l->_node);
            bool claimed = false;
            if (code == EventTouch::EventCode::BEGAN) {
                if (l->onTouchBegan) {
                    claimed = l->onTouchBegan(touch, event);
                    // A listener that removed itself inside onTouchBegan records no claim, so it
                    // would not carry an old touch into a later registration.
                    if (claimed && l->_isRegistered) l->_claimedTouches.push_back(touch);
                }
            } else {
                auto& mine = l->_claimedTouches;
                auto found = std::find(mine.begin(), mine.end(), touch);
                // Later phases go only to listeners that claimed this touch when it began.
                if (found != mine.end()) {
                    claimed = true;
                    if (code == EventTouch::EventCode::MOVED) {
                        if (l->onTouchMoved) l->onTouchMoved(touch, event);
                    } else {
                        // Erased before the callback, which might change the claims through a
                        // nested dispatch and leave the iterator invalid.
                        mine.erase(found);
                        if (code == EventTouch::EventCode::ENDED) {
                            if (l->onTouchEnded) l->onTouchEnded(touch, event);
                        } else if (l->onTouchCancelled) {
                            l->onTouchCancelled(touch, event);
                        }
                    }
                }
            }
            if (event->isStopped()) break;
            // Swallowing ends only this touch's round: the listeners behind miss it, but the next
            // touch starts again from the front. A stopped event ends the remaining touches as
            // well.
            if (claimed && l->_isRegistered && l->_needSwallow) break;
        }
        // A finished touch is forgotten everywhere, even by listeners that were skipped.
        if (finishing) forgetClaimedTouch(list, touch);
        if (event->isStopped()) break;
    }
    event->setCurrentTarget(nullptr);
    --list.dispatching;
    if (--_inDispatch == 0) finishDispatch();
}

void EventDispatcher::finishDispatch()
{
    for (auto& kv : _lists) {
        ListenerList& list = kv.second;
        if (!list.dirty) continue;
        list.all.erase(std::remove_if(list.all.begin(), list.all.end(),
                                      [](EventListener* l) { return !l->_isRegistered; }),
                       list.all.end());
        // May still point to listeners released below. The list stays dirty, so the next dispatch
        // rebuilds it.
        list.sorted.clear();
    }
    std::vector<EventListener*> releasing;
    // Swapped into a local vector because a release can run destructors that call back into the
    // dispatcher.
    releasing.swap(_toRelease);
    for (EventListener* l : releasing) l->release();
    std::vector<EventListener*> adding;
    adding.swap(_toAdd);
    for (EventListener* l : adding) commitListener(l);
}

} // namespace cocos2d
