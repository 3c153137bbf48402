// The "bought" picture of a shop window: it rises from the window's centre for half a second
// and goes. The window knows the latest one while it shows.
#pragma once
#include "cocos2d.h"

class BuySuccessPopup {
public:
    // On host at z, from `from` up to `to`; nothing when the picture cannot be loaded.
    void show(cocos2d::Node* host, int z, const cocos2d::Vec2& from, const cocos2d::Vec2& to);
    // Takes a popup off its window; the window forgets it when it is the latest.
    void remove(cocos2d::Node* popup);
    cocos2d::Sprite* get() const { return _popup; }

private:
    cocos2d::Sprite* _popup = nullptr;
};
