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

    // Answers.
    bool resultDecided = false;
    int ownTeam = 1;
    std::vector<int> randomDraws; // taken in turn (modulo the bound); 0 once used up
    // Runs inside launchSkillProjectiles (a battle that clears or destroys in its callback).
    std::function<void(const Volley&)> onVolley;
    // Runs inside destroyObjectSafe.
    std::function<void(cocos2d::Node*)> onDestroy;

    // Calls.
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
