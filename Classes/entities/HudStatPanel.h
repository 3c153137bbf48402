// A panel of two numbers, speed and attack, each with a trend effect (up or down). The battle's
// input layer forwards values to one; without labels the panel only keeps the values.
#pragma once
#include "cocos2d.h"

class NumberSprite;

class HudStatPanel : public cocos2d::Sprite {
public:
    // The panel picture "comm/battle/hud_stat_panel.png" with two numbers of the digit folder
    // "comm/battle"; null when the picture is missing (a missing digit folder leaves no labels).
    static HudStatPanel* create();

    void setSpeedValue(int value);
    void setAttackValue(int value);
    // 0 down, 1 up: a short effect beside the number; other values show nothing.
    void showSpeedTrend(int trend);
    void showAttackTrend(int trend);

    int getSpeedValue() const { return _speedValue; }
    int getAttackValue() const { return _attackValue; }
    NumberSprite* getSpeedLabel() const { return _speedLabel; }
    NumberSprite* getAttackLabel() const { return _attackLabel; }

private:
    HudStatPanel() = default;
    bool initWithPanel();
    void showTrend(int effectId, const cocos2d::Vec2& position);

    NumberSprite* _speedLabel = nullptr;
    NumberSprite* _attackLabel = nullptr;
    float _width = 0;
    float _height = 0;
    int _speedValue = 0;
    int _attackValue = 0;
};
