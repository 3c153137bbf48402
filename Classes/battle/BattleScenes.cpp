/*
 * Connects the battle to the shell; it must run before the first battle scene is built, or that
 * scene gets no input layer.
 */
#include "battle/BattleScenes.h"

#include "battle/BattleHud.h"
#include "battle/GamePalyLayer.h"
#include "battle/InputLayer.h"
#include "common/ScreenId.h"
#include "shell/GuidePlacement.h"
#include "shell/SceneRegistry.h"

void registerBattleScenes()
{
    BattleHud::setFactory([] { return InputLayer::create(); });
    SceneRegistry::getInstance().add(kScreenBattle, [] { return GamePalyLayer::createScene(); });
    setGuideBattleResultCheck(&GamePalyLayer::isResultScreenUp);
}
