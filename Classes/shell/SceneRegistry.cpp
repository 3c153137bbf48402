/*
 * Turns a screen id into a scene: a fixed table says which ids build one, and a map holds the
 * factories registered for them. createScene runs the factory or falls back to the placeholder,
 * tags the scene, adds an event layer where the screen takes one, and records the change of
 * screen. A factory must be added before its screen is asked for, or the placeholder is built.
 * runningScreen reads the tag back from the running scene.
 */
#include "shell/SceneRegistry.h"

#include "common/ScreenId.h"
#include "shell/EventLayer.h"
#include "shell/PlaceholderLayer.h"

USING_NS_CC;

namespace {
struct SceneTarget {
    int id;
    const char* name;
};
const SceneTarget kSceneTargets[] = {
    {kScreenBattle, "battle"},
    {kScreenTown, "town"},
    {kScreenServerSelection, "server selection"},
    {kScreenResourceUpdate, "resource update"},
    {kScreenPvpRoom, "room"},
    {kScreenLogin, "login"},
    {kScreenRoleCreation, "role creation"},
    {kScreenBackpack, "backpack"},
    {kScreenArenaRoomList, "arena room list"},
    {kScreenMapEditor, "map editor"},
    {kScreenShop, "shop"},
    {kScreenSkillShop, "skill shop"},
    {kScreenCastle, "castle"},
    {kScreenFriends, "friends"},
    {kScreenStageChoice, "stage choice"},
    {kScreenNotice, "notice board"},
    {kScreenMail, "mail"},
    {kScreenHeroHouse, "hero house"},
    {kScreenStory, "story"},
};
// The start-up scenes and the story run without network traffic.
bool hasEventLayer(int screenId)
{
    return screenId != kScreenServerSelection && screenId != kScreenResourceUpdate && screenId != kScreenStory;
}
} // namespace

SceneRegistry& SceneRegistry::getInstance()
{
    static SceneRegistry registry;
    return registry;
}

const char* SceneRegistry::screenName(int screenId)
{
    for (const auto& t : kSceneTargets) {
        if (t.id == screenId) return t.name;
    }
    return nullptr;
}

bool SceneRegistry::add(int screenId, Factory factory)
{
    // An empty factory is refused here because calling it in createScene would throw.
    if (!isSceneTarget(screenId) || !factory) {
        log("SceneRegistry: screen %d builds no scene", screenId);
        return false;
    }
    _factories[screenId] = std::move(factory);
    return true;
}

void SceneRegistry::clear()
{
    _factories.clear();
    _current = 0;
    _previous = 0;
}

Scene* SceneRegistry::createScene(int screenId)
{
    if (!isSceneTarget(screenId)) {
        log("SceneRegistry: no scene for screen %d", screenId);
        return nullptr;
    }
    // The screen current until now becomes the placeholder's way back; for the first scene it is
    // 0, so no Back item appears.
    int from = _current;
    auto it = _factories.find(screenId);
    Scene* scene = it != _factories.end() ? it->second() : PlaceholderLayer::createScene(screenId, from);
    // Returning before the history is written leaves _current and _previous at the last scene that
    // was built.
    if (!scene) {
        log("SceneRegistry: the scene of screen %d could not be built", screenId);
        return nullptr;
    }
    scene->setTag(screenId);
    // A factory may have added its own child with this tag; it is kept and no second event layer
    // is added.
    if (hasEventLayer(screenId) && !scene->getChildByTag(kTagEventLayer)) {
        if (EventLayer* events = EventLayer::create()) scene->addChild(events, 1, kTagEventLayer);
    }
    // The history moves when a scene is built, not when it is shown. Building town and then shop
    // leaves town as previous and shop as current; building shop again makes both shop.
    _previous = from;
    _current = screenId;
    return scene;
}

int SceneRegistry::runningScreen()
{
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene && isSceneTarget(scene->getTag()) ? scene->getTag() : -1;
}
