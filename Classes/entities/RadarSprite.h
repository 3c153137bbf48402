// The battle's mini-map radar: a background, a turning scanner and one dot per tank within
// fifteen map cells of the local hero. The background's point (73, 73) is the hero; its radius
// of 73 points stands for the fifteen cells. Team 0 sees the battlefield turned by 180 degrees,
// so its radar (side 0) is mirrored.
#pragma once
#include "cocos2d.h"

class RadarSprite : public cocos2d::Sprite {
public:
    // From the frame "radar_background.png" of the battle's sheet; null when it is missing.
    static RadarSprite* create();
    ~RadarSprite() override;
    bool init() override;

    // The scanner frame at the centre, z 1, turning once every 2 s; nothing when it is missing.
    void addScanner();
    // The reference point in battle coordinates (the local hero).
    void setCenter(const cocos2d::Vec2& center) { _center = center; }
    // One dot for a tank at the position: kind 0 blue, 1 red, 2 white (monsters); side 0
    // mirrored, side 1 as it is. Tanks fifteen cells away or more get none.
    void setPoint(int side, const cocos2d::Vec2& position, int kind);
    // Removes every dot.
    void clearPoints();

    const cocos2d::Vector<cocos2d::Sprite*>& getPoints() const { return _points; }
    cocos2d::Sprite* getScanner() const { return _scanner; }

private:
    RadarSprite() = default;
    bool initWithFrame();

    cocos2d::Sprite* _scanner = nullptr;
    cocos2d::Vec2 _center;
    cocos2d::Vector<cocos2d::Sprite*> _points;
    float _width = 0;
    float _height = 0;
};
