// The scene the desktop program shows until the start-up screens exist: sprites from a
// sheet, Chinese text, a progress bar, particles, a spotlight and a button that plays a tone.
#pragma once
#include "cocos2d.h"

class EngineTestScene : public cocos2d::Scene {
public:
    CREATE_FUNC(EngineTestScene);
    bool init() override;
    void update(float dt) override;

private:
    cocos2d::ProgressTimer* _bar = nullptr;
    float _percent = 0;
};
