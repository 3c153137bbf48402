// The wide blood bar of a boss at the top of the battle screen: a frame, a horizontal fill that
// shrinks toward its left end, the boss's portrait, and a warning effect shown once at low health.
#pragma once
#include <string>

#include "cocos2d.h"

class EffectSprite;

class BossBloodSprite : public cocos2d::Sprite {
public:
    // Null when the frame picture "comm/bossblood/boss_blood_0.png" is missing.
    static BossBloodSprite* create();
    ~BossBloodSprite() override;

    // The fill bar, once; nothing when its picture is missing.
    void createBar();
    void setBossId(int bossId) { _bossId = bossId; }
    int getBossId() const { return _bossId; }
    // The fill shows the percentage; the first time it is 25 or less the warning effect starts
    // behind the frame and stays for the bar's life.
    void setPercent(int percent);
    // The boss's picture left on the bar, z 10; nothing when it does not load.
    void setPortrait(const std::string& imagePath);

    cocos2d::ProgressTimer* getBar() const { return _bar; }
    EffectSprite* getWarning() const { return _warning; }

private:
    BossBloodSprite() = default;
    bool initWithFrame();

    float _width = 0;
    float _height = 0;
    cocos2d::ProgressTimer* _bar = nullptr;
    int _bossId = 0;
    EffectSprite* _warning = nullptr; // a child; the creator's reference is the bar's
};
