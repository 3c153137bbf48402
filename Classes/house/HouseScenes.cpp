/*
 * Hands the two registries factories keyed by screen id. Registering builds nothing: a lambda
 * creates its scene or window only when the registry calls it. Mail and hero house can open as a
 * scene or as a window, while the service page is added as a window only.
 */
#include "house/HouseScenes.h"

#include "common/ScreenId.h"
#include "house/ClientServiceLayer.h"
#include "house/MailLayer.h"
#include "house/WinHouseLayer.h"
#include "shell/SceneRegistry.h"
#include "windows/FeatureWindowRegistry.h"

namespace {
// A failed create() is passed on as null, so whoever calls the factory has to expect null.
template <class Window>
cocos2d::Node* makeHouseWindow(float scale)
{
    Window* window = Window::create();
    if (window) window->setPopupScale(scale);
    return window;
}
} // namespace

void registerHouseScenes()
{
    SceneRegistry& scenes = SceneRegistry::getInstance();
    scenes.add(kScreenMail, [] { return MailLayer::createScene(); });
    scenes.add(kScreenHeroHouse, [] { return WinHouseLayer::createScene(); });
    FeatureWindowRegistry& windows = FeatureWindowRegistry::getInstance();
    windows.add(kScreenMail, [](WindowLayer&, float scale) { return makeHouseWindow<MailLayer>(scale); });
    windows.add(kScreenHeroHouse, [](WindowLayer&, float scale) { return makeHouseWindow<WinHouseLayer>(scale); });
    // The page covers the screen, so it shows at the screen's scale without the pop-in's overshoot.
    windows.add(
        kScreenClientService, [](WindowLayer&, float) { return static_cast<cocos2d::Node*>(ClientServiceLayer::create()); },
        FeatureWindowRegistry::PopIn::Flat);
}
