// The three-two-one countdown that opens a PvP battle: the digits show one after another with
// a tick, then two halves of an emblem slide together with a go sound and burst.
#pragma once
#include <string>

#include "cocos2d.h"

class PVPStartSprite : public cocos2d::Sprite {
public:
    // The emblem's frame, a game-effect picture; null when it is missing.
    static PVPStartSprite* create(const std::string& imageName);
    ~PVPStartSprite() override;
    bool init() override;

    // The halves (game-effect pictures) at their start positions, z 1; nothing when missing.
    void addLeftImage(const std::string& imageName, const cocos2d::Vec2& position);
    void addRightImage(const std::string& imageName, const cocos2d::Vec2& position);
    // 0.1 s, 1.0 s, 2.0 s: "3", "2", "1" each with sound 9161, fading, then gone; 3.0 s: the
    // halves meet in the middle in 0.2 s and sound 9160 plays; on arrival effect 941 bursts and
    // the halves grow, fade and go. Nothing but that effect is left after 3.4 s.
    void playCountdown();

    cocos2d::Sprite* getLeftImage() const { return _leftImage; }
    cocos2d::Sprite* getRightImage() const { return _rightImage; }

private:
    PVPStartSprite() = default;
    bool initWithImage(const std::string& imageName);
    cocos2d::Sprite* addImage(const std::string& imageName, const cocos2d::Vec2& position);
    void showDigit(const std::string& imageName, float at);
    void meetInTheMiddle(cocos2d::Sprite* half, bool bursts);

    cocos2d::Sprite* _leftImage = nullptr;  // children until they go
    cocos2d::Sprite* _rightImage = nullptr;
    float _width = 0;
    float _height = 0;
};
