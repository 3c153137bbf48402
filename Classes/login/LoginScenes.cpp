/*
 * Hands the registries factories, not finished objects: no scene or window is built here, but each
 * time a registry calls the function stored under its screen id.
 */
#include "login/LoginScenes.h"

#include "common/ScreenId.h"
#include "login/CreateRoleLayer.h"
#include "login/GameSettingLayer.h"
#include "login/NetowrkSelectLayer.h"
#include "login/StratGameLayer.h"
#include "login/UserLoginLayer.h"
#include "shell/SceneRegistry.h"
#include "windows/FeatureWindowRegistry.h"

void registerLoginScenes()
{
    SceneRegistry& registry = SceneRegistry::getInstance();
    registry.add(kScreenServerSelection, [] { return NetowrkSelectLayer::createScene(); });
    registry.add(kScreenResourceUpdate, [] { return StratGameLayer::createScene(); });
    registry.add(kScreenLogin, [] { return UserLoginLayer::createScene(); });
    registry.add(kScreenRoleCreation, [] { return CreateRoleLayer::createScene(); });
    // The settings window opens over the town.
    FeatureWindowRegistry::getInstance().add(kScreenGameSetting, [](WindowLayer&, float) {
        // Neither argument is needed: the window is created unscaled, and its opener adds and
        // scales it.
        return GameSettingLayer::create();
    });
}
