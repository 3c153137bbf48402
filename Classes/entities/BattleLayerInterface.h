// What the battle's objects ask of the battle layer. The battle layer (GamePalyLayer, the
// running scene's child with tag 1) implements it; entities find it through running() and
// never include the battle layer itself, which sits a floor above them. Tests stand a fake in
// its place.
#pragma once
#include <cstdint>
#include <vector>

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

    // ---- what the battle's input layer asks (InputLayer) ----
    // False until enableInput, which the end of the start effect calls.
    virtual bool isInputEnabled() const = 0;
    virtual void enableInput() = 0;
    // The local player's tank, or null.
    virtual TankSprite* getOwnTank() const = 0;
    // The charges of the seat holding the player: the attack at or above its maximum, the
    // skill at its maximum (false when no seat holds the player); a reset empties the counter.
    virtual bool isAttackReady(int64_t playerId) const = 0;
    virtual bool isSkillReady(int64_t playerId) const = 0;
    virtual void resetAttackCharge(int64_t playerId) = 0;
    virtual void resetSkillCharge(int64_t playerId) = 0;
    // The own seat's counters in percent of their maxima.
    virtual int getAttackChargePercent() const = 0;
    virtual int getSkillChargePercent() const = 0;
    // Whether the map cell under the point holds a bomb.
    virtual bool hasBombAtPosition(const cocos2d::Vec2& point) const = 0;
    // Applies the player's action (kind 6 to 10) at once: the offline game types.
    virtual void performAction(int64_t playerId, int kind, int value, const cocos2d::Vec2& position) = 0;
    // Offline movement: the own tank moves one frame along the stick's vector; on release it
    // settles in its cell.
    virtual void moveOwnTank(const cocos2d::Vec2& vector) = 0;
    virtual void snapOwnTankToCell() = 0;
    // Appends the random arguments of a skill or item command, so that every client applies
    // the same outcome.
    virtual void makeActionArguments(int kind, int id, std::vector<int32_t>& arguments) = 0;
    // The tank the camera follows once the own tank is gone (null otherwise), and the walk to
    // the next live ally.
    virtual TankSprite* getWatchedTank() const = 0;
    virtual void pickWatchedTank() = 0;
    // The player leaves the battle: the battle's HUD refresh stops.
    virtual void setQuitting() = 0;

    // Read off the own tank: its seat (-1 without one), its position ((0, 0) without one),
    // whether it is gone (also without one), its move-pending flag (set without one, so no move
    // goes out) and that flag's setter (nothing without one).
    int getOwnSeat() const;
    cocos2d::Vec2 getOwnTankPosition() const;
    bool isOwnTankDead() const;
    bool isOwnTankMovePending() const;
    void setOwnTankMovePending(bool pending);

protected:
    ~BattleLayerInterface() = default;
};
