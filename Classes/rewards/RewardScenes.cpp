/*
 * Registers a builder for each reward window under its screen id, so a window can be made from the
 * id alone. The helper template turns a window class into such a builder, and the castle is
 * additionally registered as a scene of its own.
 */
#include "rewards/RewardScenes.h"

#include "common/ScreenId.h"
#include "rewards/CastleLayer.h"
#include "rewards/DailyGiftLayer.h"
#include "rewards/DailyPrivilegeLayer.h"
#include "rewards/DailySignInLayer.h"
#include "rewards/GameShareLayer.h"
#include "rewards/HeroLeaderLayer.h"
#include "rewards/OnlineGiftLayer.h"
#include "rewards/TaskLayer.h"
#include "shell/SceneRegistry.h"
#include "windows/FeatureWindowRegistry.h"

namespace {
template <class Window>
void addWindow(int tag, FeatureWindowRegistry::PopIn popIn = FeatureWindowRegistry::PopIn::Overshoot)
{
    // The lambda captures nothing, so it can outlive this call; Window must offer a static
    // create() and setPopupScale().
    FeatureWindowRegistry::getInstance().add(
        tag,
        [](WindowLayer&, float scale) -> cocos2d::Node* {
            Window* window = Window::create();
            // A failed create() passes null on to whoever asked for the window.
            if (window) window->setPopupScale(scale);
            return window;
        },
        popIn);
}
} // namespace

void registerRewardScenes()
{
    addWindow<TaskLayer>(kScreenTask);
    addWindow<DailySignInLayer>(kScreenDailySignIn);
    addWindow<DailyGiftLayer>(kScreenDailyGift);
    addWindow<OnlineGiftLayer>(kScreenOnlineGift);
    addWindow<DailyPrivilegeLayer>(kScreenDailyPrivilege);
    addWindow<CastleLayer>(kScreenCastle);
    addWindow<HeroLeaderLayer>(kScreenHeroLeader);
    // Laid out in screen units already: it pops in to uiScale, not past it.
    addWindow<GameShareLayer>(kScreenGameShare, FeatureWindowRegistry::PopIn::Flat);
    SceneRegistry::getInstance().add(kScreenCastle, [] { return CastleLayer::createScene(); });
}
