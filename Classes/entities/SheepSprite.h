// The polymorph overlay: a transparent one-cell sprite on a hero carrying four looping effects,
// one per facing, of which only the current facing's shows. The battle adds it to the tank and
// the hero's item-effect state turns and removes it.
#pragma once
#include "cocos2d.h"

class EffectSprite;

class SheepSprite : public cocos2d::Sprite {
public:
    // From the frame "block1x1.png" of the battle's sheet; null when the frame is missing.
    static SheepSprite* create();
    ~SheepSprite() override;
    bool init() override;

    // Each plays the effect (kind 1, no facing, scaled to the interface) at the centre, z 1; the
    // right, up and down ones are drawn flipped. The overlay holds them for its whole life.
    void addLeftEffect(int effectId);
    void addRightEffect(int effectId);
    void addUpEffect(int effectId);
    void addDownEffect(int effectId);
    // Facing 2 to 5 shows that facing's effect and hides the others; other values change nothing.
    void setDirection(int facing);

    EffectSprite* getLeftEffect() const { return _leftEffect; }
    EffectSprite* getRightEffect() const { return _rightEffect; }
    EffectSprite* getUpEffect() const { return _upEffect; }
    EffectSprite* getDownEffect() const { return _downEffect; }

private:
    SheepSprite() = default;
    bool initWithFrame();
    EffectSprite* addEffect(EffectSprite* old, int effectId, bool flipped);

    EffectSprite* _leftEffect = nullptr;
    EffectSprite* _rightEffect = nullptr;
    EffectSprite* _upEffect = nullptr;
    EffectSprite* _downEffect = nullptr;
    float _width = 0;
    float _height = 0;
};
