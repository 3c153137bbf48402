// A stretchable bar: one base image with one or more progress bars laid over it, an optional
// head image or head effect riding on the growing end and an optional tail effect at its start.
// Loading bars, skill beams (rotated to the shot, grown step by step) and the charge bars of
// tower blocks (several bars shown one at a time in turn) are all built from it.
#pragma once
#include <string>

#include "cocos2d.h"
#include "effects/EffectSprite.h"
#include "shell/MyCCProgressTimer.h"


class ActionProcessSprite : public cocos2d::Sprite {
public:
    // The base image from the game-effect folder; null when it cannot be loaded.
    static ActionProcessSprite* create(const std::string& imageName);
    ~ActionProcessSprite() override;

    // A BAR timer of the game-effect image, centred on the base, at 100 %, in the display turn.
    // It always fills from the left: the midpoint ends at (0, 0) whatever is passed.
    void addBar(const std::string& imageName, const cocos2d::Vec2& midpoint, const cocos2d::Vec2& changeRate);
    const cocos2d::Vector<MyCCProgressTimer*>& getBars() const { return _bars; }

    // Stored as given; the bars are clamped to 0..100 by the engine; the head follows.
    void setPercent(int percent);
    int getPercent() const { return _percentage; }
    void setStep(int step) { _step = step; }
    // One step up (at most 100) or down (at least 0).
    void grow();
    void shrink();
    // Rotates the node and keeps the angle (degrees) for getRotatedHeadOffset.
    void setAngle(float angle);
    float getAngle() const { return _angle; }

    void setHeadImage(const std::string& imageName);
    // Takes the named picture's frame for the head image; nothing before setHeadImage.
    void changeHeadImage(const std::string& imageName);
    cocos2d::Sprite* getHeadImage() const { return _headImage; }
    // The effect (facing 1, scaled to the interface) at the start or the head, z 2; a second call
    // replaces the first. The bar holds the effect and gives its reference back when it goes.
    void addTailEffect(int effectId);
    void addHeadEffect(int effectId);
    EffectSprite* getHeadEffect() const { return _headEffect; }
    EffectSprite* getTailEffect() const { return _tailEffect; }

    // The head in the parent's space, for a bar centred on its position and scaled by uiScale.
    cocos2d::Vec2 getHeadPosition() const;
    // The head's distance from the bar's start in the parent's units, truncated.
    int getHeadDistance() const;
    // The head's offset for a beam turned by 0, 180, 90 or -90 degrees; (0, 0) otherwise or
    // without a head.
    cocos2d::Vec2 getRotatedHeadOffset() const;

    // Runs `count` display ticks, one every 0.01 s.
    void runTicks(int count);
    // One display tick: every 10th shows the next bar of the turn and hides the others.
    void update(float dt) override;

    float getWidth() const { return _width; }
    float getHeight() const { return _height; }

    // A skill beam's two marks kept by the battle: stopped once the projectile riding its head
    // reached its target, and that projectile (held while linked; the projectile keeps a plain
    // pointer back, so the two never hold each other).
    void setStopped(bool stopped) { _stopped = stopped; }
    bool isStopped() const { return _stopped; }
    void setLinkedNode(cocos2d::Node* node);
    cocos2d::Node* getLinkedNode() const { return _linkedNode; }
    // The beam that holds the node as its linked projectile, or null. The link back is cleared
    // when the beam lets go of the node or goes itself, so it never dangles.
    static ActionProcessSprite* linkedBeamOf(const cocos2d::Node* node);

private:
    ActionProcessSprite() = default;
    bool initWithImage(const std::string& imageName);
    cocos2d::Sprite* loadPicture(const std::string& imageName) const;
    EffectSprite* replaceEffect(EffectSprite* old, int effectId, const cocos2d::Vec2& position);

    float _width = 0;
    float _height = 0;
    EffectSprite* _tailEffect = nullptr; // a child; the creator's reference is the bar's
    EffectSprite* _headEffect = nullptr; // a child; the creator's reference is the bar's
    int _tickCounter = 0;
    int _percentage = 100;
    float _angle = 0;
    int _step = 1;
    cocos2d::Vector<MyCCProgressTimer*> _bars;
    cocos2d::Sprite* _headImage = nullptr; // a child
    int _currentBar = 0;
    bool _stopped = false;
    cocos2d::Node* _linkedNode = nullptr; // retained
};
