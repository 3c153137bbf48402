// A full-window node that screens derive from. The touch handlers are here so that
// screens can override them and bind them into a touch listener.
#pragma once
#include "2d/Node.h"

namespace cocos2d {

class Event;
class EventListenerTouchOneByOne;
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
    // Binds the four handlers above into a one-by-one touch listener at this layer's
    // scene-graph priority; returned so the caller can keep or remove it.
    EventListenerTouchOneByOne* addOwnTouchListener(bool swallowTouches);
};

} // namespace cocos2d
