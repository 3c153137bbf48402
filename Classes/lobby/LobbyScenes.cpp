/*
 * Tells the scene and window registries how to build the lobby's screens. Full screens go to
 * SceneRegistry as scene factories, while windows shown over another screen go to
 * FeatureWindowRegistry with factories that also receive the popup scale. Nothing is created
 * during the registration itself.
 */
#include "lobby/LobbyScenes.h"

#include "common/ScreenId.h"
#include "lobby/ArenaLayer.h"
#include "lobby/BossWarLayer.h"
#include "lobby/CreateRoomLayer.h"
#include "lobby/FightChoiceLayer.h"
#include "lobby/FriendWarLayer.h"
#include "lobby/OnlinePlayerLayer.h"
#include "shell/SceneRegistry.h"
#include "windows/FeatureWindowRegistry.h"

namespace {
// One factory serves every lobby type that has create and setPopupScale. A failed create is passed
// on as null.
template <class Lobby>
cocos2d::Node* makeWarLobby(WindowLayer&, float popupScale)
{
    Lobby* lobby = Lobby::create();
    if (lobby) lobby->setPopupScale(popupScale);
    return lobby;
}
} // namespace

void registerLobbyScenes()
{
    SceneRegistry::getInstance().add(kScreenStageChoice, [] { return FightChoiceLayer::createScene(); });
    // The war lobbies open over the town.
    FeatureWindowRegistry::getInstance().add(kScreenFriendWar, makeWarLobby<FriendWarLayer>);
    FeatureWindowRegistry::getInstance().add(kScreenBossWar, makeWarLobby<BossWarLayer>);
    SceneRegistry::getInstance().add(kScreenArenaRoomList, [] { return ArenaLayer::createScene(); });
    SceneRegistry::getInstance().add(kScreenPvpRoom, [] { return CreateRoomLayer::createScene(); });
    FeatureWindowRegistry::getInstance().add(kScreenOnlinePlayer, [](WindowLayer&, float scale) -> cocos2d::Node* {
        OnlinePlayerLayer* window = OnlinePlayerLayer::create();
        if (window) window->setPopupScale(scale);
        return window;
    });
}
