// Base of the extension controls: targets connected to control events. A target is not
// owned; it must stay alive while connected (the screens that own the controls do).
#pragma once
#include <vector>

#include "2d/Layer.h"

namespace cocos2d {
namespace extension {

class Control : public Layer {
public:
    // Bits, so that one connection may name several events.
    enum class EventType {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8,
    };
    typedef void (Ref::*Handler)(Ref* sender, EventType event);

    void addTargetWithActionForControlEvents(Ref* target, Handler action, EventType events);
    void removeTargetWithActionForControlEvents(Ref* target, Handler action, EventType events);
    // Calls every target connected to one of the events, in connection order.
    void sendActionsForControlEvents(EventType events);

    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    virtual void setSelected(bool selected) { _selected = selected; }
    bool isSelected() const { return _selected; }
    virtual void setHighlighted(bool highlighted) { _highlighted = highlighted; }
    bool isHighlighted() const { return _highlighted; }

    // The touch in this node's space.
    Vec2 getTouchLocation(Touch* touch) const;

protected:
    Control() = default;
    bool init() override;

    struct Connection {
        Ref* target;
        Handler action;
        int events;
    };
    std::vector<Connection> _connections;
    bool _enabled = true;
    bool _selected = false;
    bool _highlighted = false;
};

} // namespace extension
} // namespace cocos2d

#define cccontrol_selector(_SELECTOR) static_cast<cocos2d::extension::Control::Handler>(&_SELECTOR)
