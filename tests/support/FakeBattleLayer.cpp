/*
 * Records what battle objects ask of the battle layer and lets a test hook into the moment of the
 * call. Each call is stored before its callback runs, so the callback already sees it in the
 * lists.
 */
#include "FakeBattleLayer.h"

#include "common/ScreenId.h"

USING_NS_CC;

void FakeBattleLayer::destroyObjectSafe(Node* node)
{
    if (!node) return;
    destroyed.push_back(node);
    if (onDestroy) onDestroy(node);
}

void FakeBattleLayer::launchSkillProjectiles(int kind, TankSprite* tank, int skillId, int packedOffset, int targetId,
                                             const Vec2& targetPoint)
{
    volleys.push_back({kind, tank, skillId, packedOffset, targetId, targetPoint});
    if (onVolley) onVolley(volleys.back());
}

int FakeBattleLayer::randomBelow(int bound)
{
    // A bound below 1 uses up no draw. With draws {7, 3} and bound 5 the answers are 2, 3, then 0.
    if (bound < 1 || _nextDraw >= randomDraws.size()) return 0;
    return randomDraws[_nextDraw++] % bound;
}

BattleFakes installBattleFakes(Scene* scene)
{
    BattleFakes fakes;
    fakes.battle = FakeBattleLayer::create();
    fakes.input = FakeInputLayer::create();
    scene->addChild(fakes.battle, 0, kScreenBattle);
    scene->addChild(fakes.input, 1, kTagBattleInput);
    return fakes;
}
