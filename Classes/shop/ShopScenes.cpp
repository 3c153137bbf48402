/*
 * Ties three screen ids to the code that opens them, each once as a scene and once as a window
 * laid over a host, by handing creators to two shared registries that can call them later.
 */
#include "shop/ShopScenes.h"

#include "common/ScreenId.h"
#include "shell/SceneRegistry.h"
#include "shop/BackpackLayer.h"
#include "shop/MineLayer.h"
#include "shop/ShopLayer.h"
#include "windows/FeatureWindowRegistry.h"

namespace {
template <class Window>
cocos2d::Node* makeShopWindow(WindowLayer&, float scale)
{
    // create() gives null when init fails; the null goes back to the caller, and the scale is set
    // on a real window only.
    Window* window = Window::create();
    if (window) window->setPopupScale(scale);
    return window;
}
} // namespace

void registerShopScenes()
{
    SceneRegistry& scenes = SceneRegistry::getInstance();
    scenes.add(kScreenShop, [] { return ShopLayer::createScene(); });
    scenes.add(kScreenSkillShop, [] { return MineLayer::createScene(); });
    scenes.add(kScreenBackpack, [] { return BackpackLayer::createScene(); });
    FeatureWindowRegistry& windows = FeatureWindowRegistry::getInstance();
    windows.add(kScreenShop, makeShopWindow<ShopLayer>);
    windows.add(kScreenSkillShop, makeShopWindow<MineLayer>);
    windows.add(kScreenBackpack, makeShopWindow<BackpackLayer>);
}
