// The stand-in for a screen whose scene factory is not registered: it names the screen and, when
// the player came from another screen, offers the way back to it.
#pragma once
#include "shell/BaseLayer.h"

class PlaceholderLayer : public BaseLayer {
public:
    // backTo: the screen to go back to through the loading transition; 0 offers no way back.
    static cocos2d::Scene* createScene(int screenId, int backTo);
    static PlaceholderLayer* create(int screenId, int backTo);
    void onEnter() override;

    int getScreenId() const { return _screenId; }
    // The way back, or null.
    cocos2d::MenuItem* getBackItem() const { return _backItem; }

private:
    PlaceholderLayer() = default;
    bool initWithScreen(int screenId, int backTo);

    int _screenId = 0;
    int _backTo = 0;
    cocos2d::MenuItem* _backItem = nullptr;
};
