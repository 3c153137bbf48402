// The bar type of ActionProcessSprite: the engine's progress timer and a flag that marks the bars
// taking part in the turn-by-turn display.
#pragma once
#include "cocos2d.h"

class MyCCProgressTimer : public cocos2d::ProgressTimer {
public:
    // Null for a null sprite.
    static MyCCProgressTimer* create(cocos2d::Sprite* sprite);

    void setInCycle(bool inCycle) { _inCycle = inCycle; }
    bool isInCycle() const { return _inCycle; }

private:
    MyCCProgressTimer() = default;

    bool _inCycle = false;
};
