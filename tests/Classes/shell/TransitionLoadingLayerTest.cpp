#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "ScreenTest.h"
#include "SnapshotCompare.h"
#include "HeadlessRenderer.h"
#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "net/GameGlobals.h"
#include "shell/ActionProcessSprite.h"
#include "shell/SceneRegistry.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

class TransitionTest : public ScreenTest {
protected:
    std::vector<int> built; // the targets whose factory ran

    void SetUp() override
    {
        ScreenTest::SetUp();
        TransitionLoadingLayer::setRandomSource([] { return 7; });
        for (int id : {kScreenBattle, kScreenStageChoice, kScreenArenaRoomList}) {
            SceneRegistry::getInstance().add(id, [this, id] {
                built.push_back(id);
                return Scene::create();
            });
        }
    }

    TransitionLoadingLayer* start(int target)
    {
        Director::getInstance()->replaceScene(TransitionLoadingLayer::createScene(target));
        HeadlessDirector::step(1); // enters it; its first update runs in this frame
        return loading();
    }
    static TransitionLoadingLayer* loading()
    {
        Scene* scene = runningScene();
        if (!scene) return nullptr;
        for (Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<TransitionLoadingLayer*>(child)) return layer;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(TransitionTest, BarFillsOverSixtyFramesAndSwitchesOnce)
{
    TransitionLoadingLayer* layer = start(kScreenStageChoice);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getProgressBar(), nullptr);
    const struct {
        int frame;
        int percent;
    } marks[] = {{1, 1}, {2, 3}, {30, 50}, {59, 98}};
    for (const auto& m : marks) {
        HeadlessDirector::step(m.frame - layer->getFrameCount());
        ASSERT_EQ(layer->getFrameCount(), m.frame);
        EXPECT_EQ(layer->getProgressBar()->getPercent(), m.percent) << "frame " << m.frame;
        // The glow rides on the bar's head.
        EXPECT_EQ(layer->getParticle()->getPosition(), layer->getProgressBar()->getHeadPosition());
        EXPECT_TRUE(built.empty());
    }
    HeadlessDirector::step(1); // frame 60: the switch is asked for
    EXPECT_TRUE(layer->hasSwitched());
    EXPECT_EQ(layer->getProgressBar(), nullptr);
    EXPECT_EQ(layer->getParticle(), nullptr);
    EXPECT_EQ(built, std::vector<int>{kScreenStageChoice});
    HeadlessDirector::step(30);
    EXPECT_EQ(built, std::vector<int>{kScreenStageChoice});
    EXPECT_EQ(SceneRegistry::runningScreen(), kScreenStageChoice);
}

TEST_F(TransitionTest, LoadingTextGainsADotEveryTenFrames)
{
    TransitionLoadingLayer* layer = start(kScreenArenaRoomList);
    const std::string text = tables().GetLanguageText("LoadingYourLife");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(layer->getLabel()->getString(), text);
    const struct {
        int frame;
        const char* dots;
    } marks[] = {{9, ""}, {10, "."}, {20, ".."}, {30, "..."}, {40, "."}, {59, ".."}};
    for (const auto& m : marks) {
        HeadlessDirector::step(m.frame - layer->getFrameCount());
        EXPECT_EQ(layer->getLabel()->getString(), text + m.dots) << "frame " << m.frame;
    }
}

TEST_F(TransitionTest, BattleSwitchesOnTheFirstFrameWithItsSheetsAndNoTip)
{
    // A training round: counter 7 of a three-level table plays the second level (map 2002,
    // resource group 5) in the third pass.
    GameType = kGameTypeTraining;
    trainingLevelCounter = 7;
    battleMapId = 1001;
    ASSERT_EQ(tables().GetPveLilianDataInfoCount(), 3);
    // A sheet an earlier screen loaded and nothing draws from any more.
    std::string plist, texture;
    ASSERT_TRUE(joinResourceName("data/res/resources/", "battle_meadow.plist", plist) &&
                joinResourceName("data/res/resources/", "battle_meadow.png", texture));
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, texture);
    ASSERT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("battle_meadow_leaf.png"), nullptr);
    TransitionLoadingLayer* layer = start(kScreenBattle);
    EXPECT_EQ(layer->getFrameCount(), 1);
    EXPECT_TRUE(layer->hasSwitched());
    EXPECT_EQ(layer->getTipLabel(), nullptr);
    EXPECT_EQ(built, std::vector<int>{kScreenBattle});
    EXPECT_EQ(battleMapId, 2002);
    EXPECT_EQ(trainingPass, 2);
    // The picture is drawn from five for a battle (7 % 5) and kept for the battle's own view.
    EXPECT_EQ(loadingBackgroundIndex, 2);

    auto* frames = SpriteFrameCache::getInstance();
    EXPECT_NE(frames->getSpriteFrameByName("battle_frost_leaf.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("battle_meadow_leaf.png"), nullptr) << "another group, purged";
    EXPECT_NE(frames->getSpriteFrameByName("battle_common_block.png"), nullptr);
    HeadlessDirector::step(1);
    EXPECT_EQ(SceneRegistry::runningScreen(), kScreenBattle);
    // The loading screen has left; the sheets it loaded are still there for the battle.
    EXPECT_NE(frames->getSpriteFrameByName("battle_frost_leaf.png"), nullptr);
    EXPECT_NE(frames->getSpriteFrameByName("battle_common_block.png"), nullptr);
}

TEST_F(TransitionTest, BattleSheetsFollowTheLobbysMapAndSurviveBadRows)
{
    // Not training: the map the lobby set. A sheet name that would leave the folder is refused;
    // an empty training table would not divide by zero either.
    writeWritableCsv("game_resource.csv", "id,scene,sheet,enabled\n1,1,battle_meadow,1,\n2,1,../../x,1,\n");
    ASSERT_EQ(tables().LoadGameResourceTable(), 0);
    GameType = kGameTypePveStage;
    battleMapId = 1001; // resource group 1
    start(kScreenBattle);
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("battle_meadow_leaf.png"), nullptr);
    EXPECT_TRUE(log.contains("refused resource name \"../../x.plist\""));
    EXPECT_EQ(battleMapId, 1001);

    writeWritableCsv("pve_lilian.csv", "id,map\n");
    ASSERT_EQ(tables().LoadPVELiLianDataTables(), 0);
    GameType = kGameTypeTraining;
    trainingLevelCounter = 4;
    start(kScreenBattle);
    EXPECT_EQ(battleMapId, 1001);
    EXPECT_TRUE(log.contains("no training levels"));
}

TEST_F(TransitionTest, TipNeedsTwoRowsAndLeavesOutTheLast)
{
    struct Case {
        const char* table;
        int random;
        const char* tip; // null: no tip
        int nextTip;     // nextLoadingTipId afterwards (-1: untouched)
    };
    const Case cases[] = {
        {"id,tip\n", 3, nullptr, -1},
        {"id,tip\n1,only,\n", 3, nullptr, -1},
        {"id,tip\n1,first,\n2,second,\n", 5, "first", 2},
        {"id,tip\n1,first,\n2,second,\n3,third,\n", 5, "second", 3},
        // Ids with gaps: the drawn id may have no row.
        {"id,tip\n1,first,\n5,fifth,\n9,ninth,\n", 1, nullptr, 3},
    };
    for (const auto& c : cases) {
        writeWritableCsv("jiazai.csv", c.table);
        ASSERT_EQ(tables().LoadGameLoadingDescTables(), 0);
        nextLoadingTipId = -1;
        int random = c.random;
        TransitionLoadingLayer::setRandomSource([random] { return random; });
        TransitionLoadingLayer* layer = start(kScreenArenaRoomList);
        if (c.tip) {
            ASSERT_NE(layer->getTipLabel(), nullptr) << c.table;
            EXPECT_EQ(layer->getTipLabel()->getString(), c.tip) << c.table;
        } else {
            EXPECT_EQ(layer->getTipLabel(), nullptr) << c.table;
        }
        EXPECT_EQ(nextLoadingTipId, c.nextTip) << c.table;
    }
}

TEST_F(TransitionTest, BackgroundIsOneOfSixPicturesForOtherScreens)
{
    for (int random : {0, 5, 7, 11}) {
        TransitionLoadingLayer::setRandomSource([random] { return random; });
        TransitionLoadingLayer* layer = start(kScreenArenaRoomList);
        std::string want = resolveBackgroundPath("resource_loading_" + std::to_string(random % 6) + ".png");
        ASSERT_NE(layer->getBackground(), nullptr);
        EXPECT_EQ(layer->getBackground()->getTexture(), TextureCache::getInstance()->addImage(want))
            << random;
    }
}

TEST_F(TransitionTest, TargetWithoutAScreenSwitchesNowhere)
{
    TransitionLoadingLayer* layer = start(2);
    HeadlessDirector::step(70);
    EXPECT_TRUE(layer->hasSwitched());
    EXPECT_EQ(loading(), layer);
    EXPECT_TRUE(built.empty());
}

TEST_F(TransitionTest, LoadingScreenSnapshot)
{
    useFrameSize(568, 320);
    HeadlessRenderer renderer(568, 320);
    renderer.show(TransitionLoadingLayer::createScene(kScreenArenaRoomList));
    // The glow's particles are random and drawn with float sums that differ between builds; its
    // place is checked above.
    loading()->getParticle()->setVisible(false);
    renderer.step(24);
    SDL_Surface* frame = renderer.frame();
    SnapshotResult r = compareWithReference(frame, QZ_TEST_DATA_DIR "/snapshots/loading_screen.png", 8, 40);
    SDL_FreeSurface(frame);
    EXPECT_TRUE(r.match) << r.report;
}

TEST_F(TransitionTest, ALoadingSceneDroppedBeforeItRunsKeepsNoReference)
{
    // Two switches asked for in one frame (a reply's switch, then a log-off's): the first
    // loading scene is never entered.
    Scene* dropped = TransitionLoadingLayer::createScene(kScreenStageChoice);
    ParticleSystem* glow = nullptr;
    for (Node* child : dropped->getChildren())
        if (auto* layer = dynamic_cast<TransitionLoadingLayer*>(child)) glow = layer->getParticle();
    ASSERT_NE(glow, nullptr);
    glow->retain();
    Director::getInstance()->replaceScene(dropped);
    Director::getInstance()->replaceScene(TransitionLoadingLayer::createScene(kScreenArenaRoomList));
    HeadlessDirector::step(1);
    EXPECT_EQ(glow->getReferenceCount(), 1u) << "only the test's own reference is left";
    glow->release();
}
