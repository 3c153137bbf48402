#include "lobby/LobbyScenes.h"

#include "common/ScreenId.h"
#include "lobby/FightChoiceLayer.h"
#include "shell/SceneRegistry.h"

void registerLobbyScenes()
{
    SceneRegistry::getInstance().add(kScreenStageChoice, [] { return FightChoiceLayer::createScene(); });
}
