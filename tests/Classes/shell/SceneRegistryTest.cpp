#include <gtest/gtest.h>

#include "ScreenTest.h"
#include "common/ScreenId.h"
#include "net/NetGlobals.h"
#include "shell/EventLayer.h"
#include "shell/PlaceholderLayer.h"
#include "shell/SceneRegistry.h"
#include "shell/TransitionLoadingLayer.h"

USING_NS_CC;

namespace {
class SceneRegistryTest : public ScreenTest {};
} // namespace

TEST_F(SceneRegistryTest, OnlyTheScreensWithAScenePassAndKeepTheirId)
{
    SceneRegistry& registry = SceneRegistry::getInstance();
    for (int id : {0, 2, 41, 46, 66, 100, -1}) {
        EXPECT_FALSE(SceneRegistry::isSceneTarget(id)) << id;
        EXPECT_EQ(registry.createScene(id), nullptr) << id;
        // Even a working factory can't turn such an id into a target.
        EXPECT_FALSE(registry.add(id, [] { return Scene::create(); })) << id;
    }
    const int targets[] = {1, 5, 7, 8, 9, 11, 14, 16, 19, 21, 30, 31, 32, 33, 35, 36, 37, 38, 45};
    for (int id : targets) {
        Scene* scene = registry.createScene(id);
        ASSERT_NE(scene, nullptr) << id;
        // The scene is tagged with its own screen id.
        EXPECT_EQ(scene->getTag(), id);
    }
    // A null factory is refused at registration, although the id itself is accepted in the next
    // test.
    EXPECT_FALSE(registry.add(kScreenTown, nullptr));
}

TEST_F(SceneRegistryTest, RegisteredFactoryBuildsTheScene)
{
    Scene* built = nullptr;
    // The lambda stores the scene while returning it, so the test can prove that createScene hands
    // on that very object.
    ASSERT_TRUE(SceneRegistry::getInstance().add(kScreenTown, [&] { return built = Scene::create(); }));
    EXPECT_TRUE(SceneRegistry::getInstance().has(kScreenTown));
    Scene* scene = SceneRegistry::getInstance().createScene(kScreenTown);
    EXPECT_EQ(scene, built);
    // A factory that fails gives no scene.
    SceneRegistry::getInstance().add(kScreenTown, [] { return nullptr; });
    // The later add replaced the first factory, and its null result is passed on and logged.
    EXPECT_EQ(SceneRegistry::getInstance().createScene(kScreenTown), nullptr);
    EXPECT_TRUE(log.contains("could not be built"));
}

TEST_F(SceneRegistryTest, StandInNamesTheScreenAndLeadsBack)
{
    HeadlessDirector::runScene(SceneRegistry::getInstance().createScene(kScreenServerSelection));
    auto* first = screenByTag<PlaceholderLayer>(kScreenServerSelection);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getBackItem(), nullptr); // nothing came before it
    EXPECT_EQ(SceneRegistry::runningScreen(), kScreenServerSelection);
    EXPECT_EQ(currentSceneId, kScreenServerSelection);

    // Fixes what the loading screen draws at random, so the run is repeatable.
    TransitionLoadingLayer::setRandomSource([] { return 0; });
    Director::getInstance()->replaceScene(TransitionLoadingLayer::createScene(kScreenLogin));
    HeadlessDirector::step(1);
    EXPECT_EQ(SceneRegistry::runningScreen(), -1); // the loading screen
    // The loading screen needs these 61 steps before the target scene runs.
    HeadlessDirector::step(61);
    auto* login = screenByTag<PlaceholderLayer>(kScreenLogin);
    ASSERT_NE(login, nullptr);
    bool named = false;
    for (Node* child : login->getChildren()) {
        if (auto* label = dynamic_cast<Label*>(child)) named = named || label->getString() == "Screen 11: login";
    }
    EXPECT_TRUE(named);
    ASSERT_NE(login->getBackItem(), nullptr);

    tapAt(centreOf(login->getBackItem()));
    // The way back passes through the loading screen too: one step to enter it and 61 to leave it.
    HeadlessDirector::step(62);
    EXPECT_EQ(SceneRegistry::runningScreen(), kScreenServerSelection);
    EXPECT_EQ(currentSceneId, kScreenServerSelection);
}

TEST_F(SceneRegistryTest, EveryNetworkedSceneGetsItsEventLayerOnce)
{
    SceneRegistry& registry = SceneRegistry::getInstance();
    // A registered factory that already made one keeps its own.
    EventLayer* own = nullptr;
    // The layer carries the event layer tag, by which the registry can tell that this scene
    // already has one. A count of 2 for the shop below would mean it was added regardless.
    registry.add(kScreenShop, [&] {
        Scene* scene = Scene::create();
        own = EventLayer::create();
        scene->addChild(own, 1, kTagEventLayer);
        return scene;
    });
    const int targets[] = {1, 5, 7, 8, 9, 11, 14, 16, 19, 21, 30, 31, 32, 33, 35, 36, 37, 38, 45};
    for (int id : targets) {
        Scene* scene = registry.createScene(id);
        ASSERT_NE(scene, nullptr) << id;
        int layers = 0;
        for (Node* child : scene->getChildren()) {
            // Counted by class and not by tag, so a second layer under another tag would be
            // noticed.
            if (auto* events = dynamic_cast<EventLayer*>(child)) {
                ++layers;
                EXPECT_EQ(events->getTag(), kTagEventLayer) << id;
                EXPECT_EQ(events->getLocalZOrder(), 1) << id;
            }
        }
        // These three screens work without an event layer and must stay without one.
        const bool quiet = id == kScreenServerSelection || id == kScreenResourceUpdate || id == kScreenStory;
        EXPECT_EQ(layers, quiet ? 0 : 1) << id;
    }
    // createScene runs the factory again, which points own at the new layer. EXPECT_EQ takes own
    // by reference and so compares that new layer, not the one from the loop.
    EXPECT_EQ(registry.createScene(kScreenShop)->getChildByTag(kTagEventLayer), own);
}
