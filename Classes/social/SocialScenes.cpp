/*
 * Registers factories that build the social windows on demand, so hosts open them by screen id.
 * The friend window is entered in both registries, the chat window just as a feature window.
 */
#include "social/SocialScenes.h"

#include "common/ScreenId.h"
#include "shell/SceneRegistry.h"
#include "social/ChatDialogLayer.h"
#include "social/FriendLayer.h"
#include "windows/FeatureWindowRegistry.h"

void registerSocialScenes()
{
    SceneRegistry::getInstance().add(kScreenFriends, [] { return FriendLayer::createScene(); });
    FeatureWindowRegistry& windows = FeatureWindowRegistry::getInstance();
    windows.add(kScreenFriends, [](WindowLayer&, float scale) -> cocos2d::Node* {
        FriendLayer* window = FriendLayer::create();
        if (window) window->setPopupScale(scale);
        return window;
    });
    windows.add(kScreenChatDialog, [](WindowLayer& host, float scale) -> cocos2d::Node* {
        ChatDialogLayer* window = ChatDialogLayer::create();
        if (!window) return nullptr;
        window->setPopupScale(scale);
        // The chat window needs its host for input, which is why this factory uses the host
        // argument and the friend one ignores it.
        window->attachInput(host);
        return window;
    });
}
