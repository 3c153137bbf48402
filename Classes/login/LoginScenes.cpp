#include "login/LoginScenes.h"

#include "common/ScreenId.h"
#include "login/UserLoginLayer.h"
#include "shell/SceneRegistry.h"

void registerLoginScenes()
{
    SceneRegistry::getInstance().add(kScreenLogin, [] { return UserLoginLayer::createScene(); });
}
