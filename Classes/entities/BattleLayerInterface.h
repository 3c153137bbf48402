// What the battle's objects ask of the battle layer. The battle layer (GamePalyLayer, the
// running scene's child with tag 1) implements it; entities find it through running() and
// never include the battle layer itself, which sits a floor above them. Tests stand a fake in
// its place.
#pragma once
#include <cstdint>

#include "cocos2d.h"

class TankSprite;

class BattleLayerInterface {
public:
    // The running scene's battle layer, or null (no scene, no tag 1, or not a battle layer).
    static BattleLayerInterface* running();

    // True once the battle's win or loss is decided.
    virtual bool isResultDecided() const = 0;
    // 1 when the local player's team value is not 0, else 0.
    virtual int getOwnTeam() const = 0;
    // Ends a battle object (for a tank: death effects, counters, camera); nothing for null.
    virtual void destroyObjectSafe(cocos2d::Node* node) = 0;
    // One volley of a skill's projectiles from the tank toward the point.
    virtual void launchSkillProjectiles(int kind, TankSprite* tank, int skillId, int packedOffset, int targetId,
                                        const cocos2d::Vec2& targetPoint) = 0;
    // Takes a summoned computer tank out of the battle.
    virtual void removeSummonedTank(TankSprite* tank) = 0;
    // The player's seat gets its attack maximum back and every charge counter full.
    virtual void refillCharges(int64_t playerId) = 0;
    // A draw from the battle's one seeded random source: 0 .. bound - 1 (0 for a bound below 1).
    virtual int randomBelow(int bound) = 0;

protected:
    ~BattleLayerInterface() = default;
};
