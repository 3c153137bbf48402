// A full-window node that screens derive from. The touch handlers are here so that
// screens can override them and bind them into a touch listener.
#pragma once
#include "2d/Node.h"

namespace cocos2d {

class Event;
class Touch;

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    virtual bool onTouchBegan(Touch* touch, Event* event) { return false; }
    virtual void onTouchMoved(Touch* touch, Event* event) {}
    virtual void onTouchEnded(Touch* touch, Event* event) {}
    virtual void onTouchCancelled(Touch* touch, Event* event) {}

protected:
    Layer();
};

} // namespace cocos2d
