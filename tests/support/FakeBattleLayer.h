// Stand-ins for the battle layer (tag 1) and the battle's input layer (tag 2) that the battle's
// objects call through their interfaces: each records the calls it gets and answers from values
// the test sets. installBattleFakes puts both into a scene.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "entities/BattleLayerInterface.h"
#include "entities/InputLayerInterface.h"

class FakeBattleLayer : public cocos2d::Layer, public BattleLayerInterface {
public:
    CREATE_FUNC(FakeBattleLayer);

    struct Volley {
        int kind;
        TankSprite* tank;
        int skillId;
        int packedOffset;
        int targetId;
        cocos2d::Vec2 targetPoint;
    };

    bool isResultDecided() const override { return resultDecided; }
    int getOwnTeam() const override { return ownTeam; }
    void destroyObjectSafe(cocos2d::Node* node) override;
    void launchSkillProjectiles(int kind, TankSprite* tank, int skillId, int packedOffset, int targetId,
                                const cocos2d::Vec2& targetPoint) override;
    void removeSummonedTank(TankSprite* tank) override { removedSummons.push_back(tank); }
    void refillCharges(int64_t playerId) override { refilled.push_back(playerId); }
    int randomBelow(int bound) override;
    // The input layer's questions.
    bool isInputEnabled() const override { return inputEnabled; }
    void enableInput() override { inputEnabled = true; }
    TankSprite* getOwnTank() const override { return ownTank; }
    bool isAttackReady(int64_t) const override { return attackReady; }
    bool isSkillReady(int64_t) const override { return skillReady; }
    void resetAttackCharge(int64_t playerId) override { attackResets.push_back(playerId); }
    void resetSkillCharge(int64_t playerId) override { skillResets.push_back(playerId); }
    int getAttackChargePercent() const override { return attackChargePercent; }
    int getSkillChargePercent() const override { return skillChargePercent; }
    bool hasBombAtPosition(const cocos2d::Vec2&) const override { return bombAtPosition; }
    void performAction(int64_t playerId, int kind, int value, const cocos2d::Vec2& position) override
    {
        actions.push_back({playerId, kind, value, position});
    }
    void moveOwnTank(const cocos2d::Vec2& vector) override { stickMoves.push_back(vector); }
    void snapOwnTankToCell() override { ++snaps; }
    void makeActionArguments(int, int, std::vector<int32_t>& arguments) override
    {
        arguments.insert(arguments.end(), actionArguments.begin(), actionArguments.end());
    }
    TankSprite* getWatchedTank() const override { return watchedTank; }
    void pickWatchedTank() override { ++watchedPicks; }
    void setQuitting() override { quitting = true; }

    // Answers.
    bool resultDecided = false;
    int ownTeam = 1;
    std::vector<int> randomDraws; // taken in turn (modulo the bound); 0 once used up
    // Runs inside launchSkillProjectiles (a battle that clears or destroys in its callback).
    std::function<void(const Volley&)> onVolley;
    // Runs inside destroyObjectSafe.
    std::function<void(cocos2d::Node*)> onDestroy;

    // Answers to the input layer.
    bool inputEnabled = false;
    TankSprite* ownTank = nullptr;
    TankSprite* watchedTank = nullptr;
    bool attackReady = true;
    bool skillReady = true;
    int attackChargePercent = 100;
    int skillChargePercent = 100;
    bool bombAtPosition = false;
    std::vector<int32_t> actionArguments; // what makeActionArguments appends

    // Calls.
    struct Action {
        int64_t playerId;
        int kind;
        int value;
        cocos2d::Vec2 position;
    };
    std::vector<Action> actions;
    std::vector<int64_t> attackResets;
    std::vector<int64_t> skillResets;
    std::vector<cocos2d::Vec2> stickMoves;
    int snaps = 0;
    int watchedPicks = 0;
    bool quitting = false;
    std::vector<cocos2d::Node*> destroyed;
    std::vector<Volley> volleys;
    std::vector<TankSprite*> removedSummons;
    std::vector<int64_t> refilled;

private:
    size_t _nextDraw = 0;
};

class FakeInputLayer : public cocos2d::Layer, public InputLayerInterface {
public:
    CREATE_FUNC(FakeInputLayer);

    void refreshAttackButtonIcon() override { ++attackIconRefreshes; }
    void setSpeedValue(int value) override { speedValues.push_back(value); }
    void setAttackValue(int value) override { attackValues.push_back(value); }

    int attackIconRefreshes = 0;
    std::vector<int> speedValues;
    std::vector<int> attackValues;
};

struct BattleFakes {
    FakeBattleLayer* battle = nullptr;
    FakeInputLayer* input = nullptr;
};
// Adds both fakes to the scene at their tags.
BattleFakes installBattleFakes(cocos2d::Scene* scene);
