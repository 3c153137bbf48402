#include "lobby/LobbyScenes.h"

#include "common/ScreenId.h"
#include "lobby/ArenaLayer.h"
#include "lobby/CreateRoomLayer.h"
#include "lobby/FightChoiceLayer.h"
#include "lobby/OnlinePlayerLayer.h"
#include "shell/SceneRegistry.h"
#include "windows/FeatureWindowRegistry.h"

void registerLobbyScenes()
{
    SceneRegistry::getInstance().add(kScreenStageChoice, [] { return FightChoiceLayer::createScene(); });
    SceneRegistry::getInstance().add(kScreenArenaRoomList, [] { return ArenaLayer::createScene(); });
    SceneRegistry::getInstance().add(kScreenPvpRoom, [] { return CreateRoomLayer::createScene(); });
    FeatureWindowRegistry::getInstance().add(kScreenOnlinePlayer, [](WindowLayer&, float scale) -> cocos2d::Node* {
        OnlinePlayerLayer* window = OnlinePlayerLayer::create();
        if (window) window->setPopupScale(scale);
        return window;
    });
}
