// What the battle layer asks of the battle's input and HUD layer (InputLayer, the battle
// scene's child with tag 2). The input layer implements it; the battle reaches it only through
// running(), and a battle without it (tests, the battle tool) skips the HUD and goes on.
//
// The battle scene cannot include the input layer, so the input layer's floor hands the scene a
// factory for it (setFactory) when the scenes are registered.
#pragma once
#include <cstdint>
#include <functional>

#include "cocos2d.h"

class BossBloodSprite;

class BattleHud {
public:
    using Factory = std::function<cocos2d::Layer*()>;

    // The running scene's input layer, or null.
    static BattleHud* running();
    // The input layer the battle scene adds at tag 2; none until set (an empty function).
    static void setFactory(Factory factory);
    static cocos2d::Layer* createLayer();

    virtual void buildHud() = 0;
    // The start effect; it calls the battle layer's enableInput 4 s later.
    virtual void playPvpStartEffect() = 0;
    virtual void showBattleScore(int killed, int total) = 0;
    // The result screen 1.5 s later.
    virtual void scheduleBattleResult() = 0;
    virtual void showEndBanner(int result) = 0;
    virtual void refreshItemButtons() = 0;
    virtual void resetLastMoveCommand() = 0;
    virtual void clearRadar() = 0;
    virtual void setRadarCenter(const cocos2d::Vec2& point) = 0;
    virtual void setRadarPoint(int ownTeam, const cocos2d::Vec2& point, int team) = 0;
    virtual void setHeroBloodPercent(int64_t playerId, float percent) = 0;
    // Battle items: a slot's button, the speed and attack figures, the attack button's icon
    // while lifted, the radar.
    virtual void setItemButton(int slot, int itemId, int count) = 0;
    virtual void setSpeedStat(int trend, int value) = 0;
    virtual void setAttackStat(int trend, int value) = 0;
    virtual void setEffectAttackIcon() = 0;
    virtual void showRadar(int flag) = 0;
    // A boss's bar at the top of the HUD.
    virtual void addBossBloodBar(BossBloodSprite* bar) = 0;

protected:
    ~BattleHud() = default;
};
