// The part of the road tests spent inside a stage battle. The monster chapter does not spawn
// yet, so the level's monsters are placed with the battle harness's test access and destroyed
// through the battle's own removal; what follows (the end test, the report and its answer, the
// result screen) is the game's own.
#pragma once
#include "BattleHarness.h"
#include "battle/GamePalyLayer.h"
#include "cocos2d.h"
#include "common/ScreenId.h"
#include "result/BattleResultLayer.h"
#include "tables/BattleRoomInfo.h"

// Every level monster placed and killed; false when the level has none or one cannot be placed.
inline bool killTheLevelsMonsters(GamePalyLayer* battle)
{
    const int count = battleRoomInfo.levelMonsterCount;
    if (!battle || count <= 0) return false;
    for (int i = 0; i < count; ++i)
        if (!BattleHarness::placeMonster(battle, i, 3 + i % 6, 5 + i / 6)) return false;
    for (int i = 0; i < count; ++i) battle->destroyMonster(i);
    return true;
}

inline bool battleMatchRunning()
{
    return GamePalyLayer::running() && GamePalyLayer::running()->isMatchRunning();
}

// The result screen the battle's input layer holds, or null.
inline BattleResultLayer* runningBattleResult()
{
    cocos2d::Scene* scene = cocos2d::Director::getInstance()->getRunningScene();
    cocos2d::Node* hud = scene ? scene->getChildByTag(kTagBattleInput) : nullptr;
    return hud ? dynamic_cast<BattleResultLayer*>(hud->getChildByTag(kTagBattleResult)) : nullptr;
}
