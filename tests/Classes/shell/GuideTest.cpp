// The new-player guide in a headless scene: a screen with a guided control, the guide layer
// above it and a pump that runs the event layer's guide work each frame. Touches go in at scene
// points; the test asserts what reaches the screen, what the player sees and what is saved.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "HeadlessRenderer.h"
#include "ScreenTest.h"
#include "SnapshotCompare.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "shell/BaseLayer.h"
#include "shell/GuideGlobals.h"
#include "shell/GuideLayer.h"
#include "shell/GuidePlacement.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

// A screen whose one guided control sits at `control`; a release there performs the advance of
// its kind, as a screen's button handler does.
class GuidedScreen : public BaseLayer {
public:
    CREATE_FUNC(GuidedScreen);
    bool init() override
    {
        if (!BaseLayer::init()) return false;
        addOwnTouchListener(true);
        return true;
    }
    bool onTouchBegan(Touch* touch, Event*) override
    {
        heard.push_back(touch->getLocation());
        return true;
    }
    void onTouchEnded(Touch* touch, Event*) override
    {
        if (touch->getLocation().distance(control) < 20) advanced += advanceGuide(kind) ? 1 : 0;
    }
    std::vector<Vec2> heard;
    Vec2 control;
    int kind = kGuideTargetControl;
    int advanced = 0;
};

// What the event layer does for the guide each frame.
class GuidePump : public Node {
public:
    CREATE_FUNC(GuidePump);
    bool init() override
    {
        scheduleUpdate();
        return Node::init();
    }
    void update(float) override { runGuideFrame(); }
};

// Guide rows: id, text, next, text, screen, x, y, anchor, kind, -, save, popup, dialog, -, image.
const char* const kGuideTable =
    "id,text,next,...\n"
    "1,,2,,5,-100,50,2,0,0,1,1,0,0,guide_spot,,\n"  // bottom-right, in a popup, saved, no dialog
    "2,,3,,5,100,-60,0,0,0,0,0,7,0,block1x1,,\n"    // centre, another hole, not saved, dialog 7 once done
    "3,,4,,5,40,40,1,0,0,0,0,8,0,guide_spot,,\n"    // bottom-left, dialog 8 once done
    "4,,9,,5,0,0,0,0,0,0,0,0,0,g,,\n"               // the final step: its dialog closes the guide
    "5,,6,,5,0,0,7,0,0,0,0,0,0,guide_spot,,\n"      // anchor 7: never shown
    "6,,7,,1,0,0,0,0,0,0,0,0,0,guide_spot,,\n"      // on the battle screen
    "7,,8,,5,0,0,0,1,0,0,0,0,0,guide_spot,,\n";     // a list-cell step
const char* const kDialogTable = "id,text\n7,Now pick a stage.,\n8,Well done!,\n";

class GuideTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        writeWritableCsv("bootstrap.csv", kGuideTable);
        writeWritableCsv("dialog.csv", kDialogTable);
        tables().LoadGuideDataDataTables();
        tables().LoadTalkDataInfo();
    }
    void TearDown() override
    {
        setGuideBattleResultCheck(nullptr);
        ScreenTest::TearDown();
    }

    // The town screen (or `screenId`) with the guide over it; currentSceneId as given.
    void build(int step, int shownScreen = kScreenTown, int screenId = kScreenTown)
    {
        guideStepId = step;
        currentSceneId = shownScreen;
        Scene* scene = Scene::create();
        scene->addChild(GuidePump::create(), 1, kTagEventLayer);
        screen = GuidedScreen::create();
        scene->addChild(screen, 2, screenId);
        guide = GuideLayer::create();
        scene->addChild(guide, 4, kTagGuideLayer);
        HeadlessDirector::runScene(scene);
        HeadlessDirector::step(1);
    }

    std::vector<int> savedSteps()
    {
        std::vector<int> steps;
        for (const SentFrame& f : takeSent()) {
            EXPECT_EQ(f.msgId, 1076);
            steps.push_back(std::stoi(dumpWireFields(f.body).substr(2)));
        }
        return steps;
    }

    // A tap reaches the screen below the guide.
    bool reachesScreen(const Vec2& point)
    {
        const size_t before = screen->heard.size();
        tapAt(point);
        return screen->heard.size() > before;
    }

    GuidedScreen* screen = nullptr;
    GuideLayer* guide = nullptr;
};

} // namespace

TEST(GuidePlacement, TargetPointByAnchorPopupAndScale)
{
    struct Case {
        int anchor, x, y, popup;
        float width, height, scale;
        Vec2 point;
    };
    const Case cases[] = {
        {2, -100, 50, 1, 1136, 640, 1, Vec2(1136 - 110, 55)},
        {2, -100, 50, 0, 1136, 640, 1, Vec2(1036, 50)},
        {0, 100, -60, 0, 1136, 640, 1, Vec2(668, 260)},
        {1, 40, 40, 0, 1136, 640, 1, Vec2(40, 40)},
        {3, 40, -40, 0, 1136, 640, 1, Vec2(40, 600)},
        {4, -40, -40, 1, 1136, 640, 1, Vec2(1092, 596)},
        {5, -20, 10, 0, 1136, 640, 1, Vec2(1116, 330)},
        // A smaller screen: offsets shrink with the scale, the anchors follow the window.
        {2, -100, 50, 0, 852, 480, 0.75f, Vec2(777, 37.5f)},
        {5, -20, 10, 1, 852, 480, 0.75f, Vec2(852 - 16.5f, 248.25f)},
    };
    for (const auto& c : cases) {
        _guide_info row;
        row.anchor = c.anchor;
        row.targetX = c.x;
        row.targetY = c.y;
        row.targetScale = c.popup;
        const Vec2 p = guideTargetPoint(row, Size(c.width, c.height), c.scale);
        EXPECT_NEAR(p.x, c.point.x, 1e-3) << "anchor " << c.anchor << " scale " << c.scale;
        EXPECT_NEAR(p.y, c.point.y, 1e-3) << "anchor " << c.anchor << " scale " << c.scale;
    }
    for (int anchor : {-1, 6, 7}) EXPECT_FALSE(isShownGuideAnchor(anchor)) << anchor;
    for (int anchor = 0; anchor <= 5; ++anchor) EXPECT_TRUE(isShownGuideAnchor(anchor)) << anchor;
}

TEST_F(GuideTest, StepWaitsForItsScreenThenOnlyItsTargetReachesTheScreen)
{
    build(1, kScreenLogin); // the step's screen is not showing
    EXPECT_EQ(guideStepArmed, 0);
    EXPECT_EQ(guide->getSpotlight(), nullptr);
    EXPECT_TRUE(reachesScreen(Vec2(300, 300)));

    currentSceneId = kScreenTown;
    HeadlessDirector::step(1);
    EXPECT_EQ(guideStepArmed, 1);
    ASSERT_NE(guide->getSpotlight(), nullptr);
    ASSERT_NE(guide->getMarker(), nullptr);
    const Vec2 target(1136 - 110, 55);
    EXPECT_EQ(guide->getMarker()->getPosition(), target);
    ASSERT_EQ(guide->getMarker()->getChildrenCount(), 1u);
    auto* pointer = dynamic_cast<EffectSprite*>(guide->getMarker()->getChildren().at(0));
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->getEffectId(), GuideLayer::kPointerEffectId);
    EXPECT_EQ(guide->getSpotlight()->getStencil()->getPosition(), target);
    EXPECT_FALSE(reachesScreen(Vec2(300, 300))); // outside the spotlight: swallowed
    EXPECT_TRUE(savedSteps().empty());

    // The target: the touch goes through, the next id is taken and saved once, and the
    // control's handler advances.
    screen->control = target;
    EXPECT_TRUE(reachesScreen(target));
    EXPECT_EQ(screen->advanced, 1);
    EXPECT_EQ(guideNextStepId, 2);
    EXPECT_EQ(guideStepId, 2);
    EXPECT_EQ(guidePrevStepId, 1);
    EXPECT_EQ(guideStepArmed, 0);
    EXPECT_EQ(guide->getMarker(), nullptr);
    EXPECT_EQ(savedSteps(), std::vector<int>{2});

    // The next step (no dialog before it) is drawn on the next frame at its own point, with
    // its own hole.
    HeadlessDirector::step(1);
    ASSERT_NE(guide->getMarker(), nullptr);
    EXPECT_EQ(guide->getMarker()->getPosition(), Vec2(668, 260));
    ASSERT_EQ(guide->getSpotlight()->getStencil()->getChildrenCount(), 1u);
    auto* hole = static_cast<Sprite*>(guide->getSpotlight()->getStencil()->getChildren().at(0));
    const std::string holePicture = hole->getTexture()->getPath();
    EXPECT_NE(holePicture.find("gameEffect/block1x1.png"), std::string::npos) << holePicture;
}

TEST_F(GuideTest, TouchingAnUnsavedTargetSendsNothing)
{
    build(2);
    screen->control = Vec2(668, 260);
    EXPECT_TRUE(reachesScreen(screen->control));
    EXPECT_EQ(guideStepId, 3);
    EXPECT_TRUE(savedSteps().empty());
}

TEST_F(GuideTest, CompletedStepsDialogComesBeforeTheNextSpotlight)
{
    build(2);
    screen->control = Vec2(668, 260);
    ASSERT_TRUE(reachesScreen(screen->control)); // step 2 done; its dialog 7 is due
    HeadlessDirector::step(1);
    EXPECT_TRUE(guide->isDialogShown());
    EXPECT_EQ(guide->getSpotlight(), nullptr);
    EXPECT_EQ(guide->getMarker(), nullptr);
    Sprite* panel = guide->getDialogPanel();
    ASSERT_NE(panel, nullptr);
    auto* text = dynamic_cast<Label*>(panel->getChildByTag(GuideLayer::kDialogLabelTag));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Now pick a stage.");
    EffectSprite* king = guide->getKing();
    ASSERT_NE(king, nullptr);
    EXPECT_EQ(king->getEffectId(), GuideLayer::kKingEffectId);
    HeadlessDirector::step(15);
    EXPECT_EQ(panel->getPosition(), Vec2(554, 111) * uiScale);
    EXPECT_EQ(king->getPosition(), Vec2(109, 176) * uiScale);

    // Any touch closes it, and reaches nothing below; then step 3's spotlight comes.
    EXPECT_FALSE(reachesScreen(Vec2(40, 600)));
    EXPECT_FALSE(guide->isDialogShown());
    EXPECT_EQ(guidePrevStepId, 0);
    HeadlessDirector::step(15);
    EXPECT_EQ(panel->getPosition(), Vec2(554, -300) * uiScale);
    EXPECT_EQ(king->getPosition(), Vec2(-300, 176) * uiScale);
    ASSERT_NE(guide->getMarker(), nullptr);
    EXPECT_EQ(guide->getMarker()->getPosition(), Vec2(40, 40));
}

TEST_F(GuideTest, DialogTouchedWhileSlidingInStillLeaves)
{
    build(2);
    screen->control = Vec2(668, 260);
    ASSERT_TRUE(reachesScreen(screen->control));
    HeadlessDirector::step(2); // the panel is on its way in
    ASSERT_TRUE(guide->isDialogShown());
    tapAt(Vec2(40, 600));
    HeadlessDirector::step(15);
    EXPECT_EQ(guide->getDialogPanel()->getPosition(), Vec2(554, -300) * uiScale);
    EXPECT_EQ(guide->getKing()->getPosition(), Vec2(-300, 176) * uiScale);
}

TEST_F(GuideTest, FinalStepsDialogEndsTheGuideAndSavesTheEnd)
{
    build(3);
    screen->control = Vec2(40, 40);
    ASSERT_TRUE(reachesScreen(screen->control)); // step 3 done: the current step is the final one
    EXPECT_EQ(guideStepId, 4);
    HeadlessDirector::step(1);
    ASSERT_TRUE(guide->isDialogShown());
    tapAt(Vec2(500, 500));
    EXPECT_EQ(guideClosed, 1);
    EXPECT_EQ(savedSteps(), std::vector<int>{9});
    HeadlessDirector::step(2);
    EXPECT_EQ(guide->getSpotlight(), nullptr);
    EXPECT_EQ(guide->getMarker(), nullptr);
    EXPECT_EQ(guideStepArmed, 0);
    EXPECT_TRUE(reachesScreen(Vec2(500, 500)));
}

TEST_F(GuideTest, StepWithoutARowEndsTheGuideForGood)
{
    build(1);
    ASSERT_NE(guide->getSpotlight(), nullptr);
    guideStepId = 42; // no such row
    HeadlessDirector::step(1);
    EXPECT_EQ(guideClosed, 1);
    EXPECT_EQ(guide->getSpotlight(), nullptr);
    EXPECT_EQ(guide->getMarker(), nullptr);
    guideStepId = 1; // a row again: the guide stays closed
    HeadlessDirector::step(2);
    EXPECT_EQ(guide->getSpotlight(), nullptr);
    EXPECT_TRUE(reachesScreen(Vec2(300, 300)));
}

TEST_F(GuideTest, StepsThatAreNotPlacedBlockNothing)
{
    struct Case {
        const char* what;
        int step;
        int shownScreen;
        bool bootstrapOn;
    };
    const Case cases[] = {
        {"anchor 7", 5, kScreenTown, true},
        {"bootstrap off", 1, kScreenTown, false},
        {"the battle before its result", 6, kScreenBattle, true},
    };
    for (const auto& c : cases) {
        guideEnabled = c.bootstrapOn ? 1 : 0;
        build(c.step, c.shownScreen, c.shownScreen);
        HeadlessDirector::step(2);
        EXPECT_EQ(guideStepArmed, 0) << c.what;
        EXPECT_EQ(guide->getSpotlight(), nullptr) << c.what;
        EXPECT_TRUE(reachesScreen(Vec2(300, 300))) << c.what;
    }
}

TEST_F(GuideTest, BattleStepsAppearOnceTheResultScreenIsUp)
{
    bool resultUp = false;
    setGuideBattleResultCheck([&resultUp] { return resultUp; });
    build(6, kScreenBattle, kScreenBattle);
    EXPECT_EQ(guide->getSpotlight(), nullptr);
    resultUp = true;
    HeadlessDirector::step(1);
    EXPECT_EQ(guideStepArmed, 1);
    EXPECT_NE(guide->getSpotlight(), nullptr);
}

TEST_F(GuideTest, AdvanceTakesOnlyItsOwnKind)
{
    struct Case {
        int step;
        int kind;
        bool advances;
    };
    const Case cases[] = {{1, kGuideTargetControl, true}, {1, kGuideTargetListCell, false}, {1, kGuideTargetPanel, false},
                          {7, kGuideTargetListCell, true}, {7, kGuideTargetControl, false}};
    for (const auto& c : cases) {
        resetGuideState();
        guideStepId = c.step;
        guideNextStepId = 99;
        guideStepArmed = 1;
        EXPECT_EQ(advanceGuide(c.kind), c.advances) << c.step << "/" << c.kind;
        EXPECT_EQ(guideStepId, c.advances ? 99 : c.step);
        guideStepArmed = 0; // not armed: never
        EXPECT_FALSE(advanceGuide(c.kind));
    }
}

TEST_F(GuideTest, SpotlightSnapshot)
{
    useFrameSize(568, 320);
    HeadlessRenderer renderer(568, 320);
    guideStepId = 3;
    currentSceneId = kScreenTown;
    Scene* scene = Scene::create();
    scene->addChild(GuidePump::create(), 1, kTagEventLayer);
    LayerColor* town = LayerColor::create(Color4B(70, 140, 90, 255));
    scene->addChild(town, 2, kScreenTown);
    scene->addChild(GuideLayer::create(), 4, kTagGuideLayer);
    renderer.show(scene);
    renderer.step(3);
    SDL_Surface* frame = renderer.frame();
    SnapshotResult r = compareWithReference(frame, QZ_TEST_DATA_DIR "/snapshots/guide_spotlight.png", 8, 40);
    SDL_FreeSurface(frame);
    EXPECT_TRUE(r.match) << r.report;
}
