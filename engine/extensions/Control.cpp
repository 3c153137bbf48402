/*
 * Stores connections as target, handler and event mask, and calls the handlers whose mask shares a
 * bit with the events sent. Subclasses report their changes through sendActionsForControlEvents.
 */
#include "extensions/Control.h"

#include "base/EventDispatcher.h"
#include "base/EventListenerTouchOneByOne.h"

namespace cocos2d {
namespace extension {

bool Control::init()
{
    if (!Layer::init()) return false;
    // A layer ignores its anchor point when placed; turning that off lets the centre anchor below
    // take effect.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    addOwnTouchListener(true);
    return true;
}

void Control::addTargetWithActionForControlEvents(Ref* target, Handler action, EventType events)
{
    if (!target || !action) return;
    // Duplicates are not merged, so connecting the same pair twice calls it twice.
    _connections.push_back({target, action, int(events)});
}

void Control::removeTargetWithActionForControlEvents(Ref* target, Handler action, EventType events)
{
    for (auto it = _connections.begin(); it != _connections.end();) {
        // A null action matches every handler of the target. Only the named bits are cleared:
        // removing 32 from a mask of 33 leaves 1, and the entry goes once its mask is 0.
        if (it->target == target && (!action || it->action == action)) {
            it->events &= ~int(events);
            if (it->events == 0) {
                it = _connections.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void Control::sendActionsForControlEvents(EventType events)
{
    // A handler may connect or disconnect; that does not change this round.
    const std::vector<Connection> connections = _connections;
    // Keeps the control alive to the end of the loop even if a handler drops the last other
    // reference to it.
    retain();
    for (int bit = 1; bit <= int(EventType::VALUE_CHANGED); bit <<= 1) {
        if (!(int(events) & bit)) continue;
        for (const Connection& c : connections)
            if (c.events & bit) (c.target->*c.action)(this, EventType(bit));
    }
    release();
}

Vec2 Control::getTouchLocation(Touch* touch) const
{
    return convertTouchToNodeSpace(touch);
}

} // namespace extension
} // namespace cocos2d
