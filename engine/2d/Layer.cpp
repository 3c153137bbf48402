/*
 * Sets up a node of the window's size and links its touch handlers to the event dispatcher. A
 * derived class calls addOwnTouchListener when it wants touches; creating a layer registers
 * nothing.
 */
#include "2d/Layer.h"

#include <new>

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouchOneByOne.h"

namespace cocos2d {

Layer::Layer()
{
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer* Layer::create()
{
    auto* layer = new (std::nothrow) Layer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Layer::init()
{
    if (!Node::init()) return false;
    // The size is read once here; a derived init that wants another must set it after this call.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

EventListenerTouchOneByOne* Layer::addOwnTouchListener(bool swallowTouches)
{
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallowTouches);
    // The lambdas call virtual methods through this, so a derived class's overrides run. They hold
    // a plain pointer, so the listener must not call them after the layer is gone.
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return listener;
}

} // namespace cocos2d
