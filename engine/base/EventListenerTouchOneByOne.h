// Receives each finger on its own. onTouchBegan returns whether the listener claims the
// touch; a claimed touch brings its moves and its end (or cancel) to this listener. A
// claimed touch goes on to the listeners below unless this one swallows touches; a touch
// the listener does not claim always goes on.
#pragma once
#include <functional>
#include <vector>

#include "base/EventListener.h"

namespace cocos2d {

class Touch;

class EventListenerTouchOneByOne : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerTouchOneByOne* create();

    typedef std::function<bool(Touch*, Event*)> ccTouchBeganCallback;
    typedef std::function<void(Touch*, Event*)> ccTouchCallback;

    ccTouchBeganCallback onTouchBegan;
    ccTouchCallback onTouchMoved;
    ccTouchCallback onTouchEnded;
    ccTouchCallback onTouchCancelled;

    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() const { return _needSwallow; }

    EventListenerTouchOneByOne* clone() override;
    // Needs at least onTouchBegan.
    bool checkAvailable() override;

protected:
    friend class EventDispatcher;

    bool _needSwallow = false;
    std::vector<Touch*> _claimedTouches;
};

} // namespace cocos2d
