// The per-player blood ring of the battle HUD: the hero's head in a radial hit-point ring with
// the player's name under it. The input layer keeps one per shown player, found by player id.
#pragma once
#include <cstdint>
#include <string>

#include "cocos2d.h"

class IronmaulBlood : public cocos2d::Sprite {
public:
    // Null when hero.csv has no row for the hero or the frame "blood_value_1.png" is missing.
    static IronmaulBlood* create(int heroId);

    // The frames, the head (the hero's head picture, else a frame of that name), the name label
    // and the ring at 100 %.
    void build(int heroId);
    // The ring shows the percentage; 0 greys the head and ends the bar: later values (a
    // revival too) change nothing.
    void setPercent(float percent);
    // The name label's text (and the node's name).
    void setName(const std::string& text) override;
    void setPlayerId(uint32_t low, uint32_t high);
    int64_t getPlayerId() const;

    int getHeroId() const { return _heroId; }
    bool isDead() const { return _dead; }
    cocos2d::ProgressTimer* getBar() const { return _bar; }
    cocos2d::Sprite* getHead() const { return _head; }
    cocos2d::Label* getNameLabel() const { return _nameLabel; }

private:
    IronmaulBlood() = default;
    bool initWithHero(int heroId);
    cocos2d::Sprite* addCentredFrame(const std::string& frameName, int z);

    cocos2d::Label* _nameLabel = nullptr;
    int _heroId = 0;
    uint32_t _playerIdLow = 0;
    uint32_t _playerIdHigh = 0;
    cocos2d::Sprite* _barImage = nullptr;
    cocos2d::ProgressTimer* _bar = nullptr;
    cocos2d::Sprite* _head = nullptr;
    bool _dead = false;
    float _width = 0;
    float _height = 0;
};
