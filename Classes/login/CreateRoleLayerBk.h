// The role screen's background layer (z 2, tag 15 in its scene): the full-window picture.
#pragma once
#include "cocos2d.h"
#include "shell/BaseLayer.h"

class CreateRoleLayerBk : public BaseLayer {
public:
    CREATE_FUNC(CreateRoleLayerBk);
    bool init() override;
    void onExit() override;
    void update(float) override {}

    cocos2d::Sprite* getBackground() const { return _background; }

protected:
    CreateRoleLayerBk() = default;

private:
    cocos2d::Size _winSize;
    cocos2d::Vec2 _visibleOrigin;
    cocos2d::Sprite* _background = nullptr;
};
