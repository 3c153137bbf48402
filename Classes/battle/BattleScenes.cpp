#include "battle/BattleScenes.h"

#include "battle/GamePalyLayer.h"
#include "common/ScreenId.h"
#include "shell/SceneRegistry.h"

void registerBattleScenes()
{
    SceneRegistry::getInstance().add(kScreenBattle, [] { return GamePalyLayer::createScene(); });
}
