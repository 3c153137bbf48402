// The town screen: its scene, the buildings and what a tap on each opens, the touches a busy
// overlay keeps away, the plates' "new" badges, the player's options from the record, the
// battle's values set back, the clouds, and a snapshot.
#include <gtest/gtest.h>

#include <SDL.h>

#include "HeadlessRenderer.h"
#include "SnapshotCompare.h"
#include "TownTestKit.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/QZSprite.h"
#include "net/GameGlobals.h"
#include "net/NetGlobals.h"
#include "result/BattleResultGlobals.h"
#include "shell/GuideGlobals.h"
#include "shell/GuideLayer.h"
#include "shell/NoticeLayer.h"
#include "tables/BattleRoomInfo.h"
#include "tables/GameSwitches.h"
#include "town/TownBuildingSprite.h"

// Opens the town scene headless and sends touches to the centres of its building sprites. A tap
// goes from the town layer to the overlay, which asks for another scene or opens a window and,
// while busy, keeps further touches from the buildings. Results are read from the pending scene
// switch, the overlay's windows, the globals and the sprites' own scale, position and children.
// The player's record, the flags and the frame size are set before the town opens, and building
// pointers from an earlier town are not used after a new one is opened.
USING_NS_CC;

namespace {
class TownScreenTest : public TownTest {};
} // namespace

TEST_F(TownScreenTest, TheSceneHoldsTheTownItsOverlayAndTheGuide)
{
    Scene* scene = open(kScreenTown);
    ASSERT_TRUE(town());
    ASSERT_TRUE(overlay());
    // The three layers stack as town, overlay, guide, so windows cover the buildings and the guide
    // covers both.
    EXPECT_EQ(town()->getLocalZOrder(), 2);
    EXPECT_EQ(overlay()->getLocalZOrder(), 3);
    auto* guide = dynamic_cast<GuideLayer*>(scene->getChildByTag(kTagGuideLayer));
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->getLocalZOrder(), 4);
    EXPECT_NE(scene->getChildByTag(kTagEventLayer), nullptr);
    // The scene id is read with load() because it is an atomic.
    EXPECT_EQ(currentSceneId.load(), kScreenTown);
    EXPECT_NE(audio->currentMusic().find("music_town"), std::string::npos);
    EXPECT_FALSE(log.contains("attr[")) << "the player's values are debug lines, off by default";
}

TEST_F(TownScreenTest, EachBuildingCarriesItsNameAndFeatureAndATapOpensIt)
{
    struct BuildingCase {
        const char* name;
        int feature;
        int opensScene; // the scene a tap switches to, 0 for a window
    };
    // The rows stand in the order of getTouchableBuildings(), as the loop pairs them by index. A
    // reordered building list needs the same change here.
    const BuildingCase kBuildings[] = {
        {"Home", kScreenBackpack, 0},  {"Arena", kScreenArenaRoomList, kScreenArenaRoomList},
        {"Mail", kScreenMail, 0},      {"Castle", kScreenCastle, 0},
        {"Mine", kScreenSkillShop, 0}, {"HeroBuild", kScreenHeroHouse, 0},
        {"Shop", kScreenShop, 0},      {"Notice", kScreenNotice, 0},
        {"Rocket", kScreenStageChoice, kScreenStageChoice},
    };
    MainMenuLayer* t = openTown();
    ASSERT_EQ(t->getTouchableBuildings().size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        const BuildingCase& c = kBuildings[i];
        SCOPED_TRACE(c.name);
        // A tap can leave a switch pending or a window open, either of which would disturb the
        // next case, so each building gets a new town.
        openTown();
        QZSprite* b = town()->getTouchableBuildings()[i];
        EXPECT_STREQ(b->getBuildingName(), c.name);
        EXPECT_EQ(b->getFeatureTag(), c.feature);
        EXPECT_FLOAT_EQ(b->getBaseScale(), uiScale);
        audio->clear();
        tapAt(centreOf(b));
        EXPECT_EQ(clicks(), 2) << "the building's tap and the feature's opening";
        // Three outcomes are told apart: a scene switch, the notice board whose window is built,
        // and features without a window, which must leave the overlay free.
        if (c.opensScene) {
            EXPECT_EQ(pendingSwitch(), c.opensScene);
        } else if (c.feature == kScreenNotice) {
            EXPECT_NE(overlay()->getFeatureWindow(kScreenNotice), nullptr) << "the bulletin board is built";
            EXPECT_TRUE(overlay()->isBusy());
        } else {
            EXPECT_EQ(overlay()->getFeatureWindow(c.feature), nullptr) << "its window comes with a later screen";
            EXPECT_FALSE(overlay()->isBusy());
        }
    }
    openTown();
    EXPECT_STREQ(town()->getGeyser()->getBuildingName(), "Geyser");
    // Tag 0 means that no feature hangs on the geyser.
    EXPECT_EQ(town()->getGeyser()->getFeatureTag(), 0);
}

TEST_F(TownScreenTest, TheBuildingsThatComeFirstWinAndTheGeyserNeverAnswers)
{
    MainMenuLayer* t = openTown();
    // The Arena's effect and the Home overlap nothing here; the list order decides where two do.
    QZSprite* home = t->getBuilding(kScreenBackpack);
    QZSprite* arena = t->getBuilding(kScreenArenaRoomList);
    // Puts both buildings under the same point, so that only their order in the list can decide.
    arena->setPosition(home->getPosition());
    tapAt(centreOf(home));
    // Had the Arena taken the tap, its room list would be the pending scene. The Home asks for a
    // window and leaves no switch, which reads as -1.
    EXPECT_EQ(pendingSwitch(), -1) << "the Home, first in the list, took the tap";

    openTown();
    QZSprite* geyser = town()->getGeyser();
    touchBeganAt(centreOf(geyser));
    // Ten frames are more than the eight in which a pressed building grows to 1.1 in the next
    // test, so an unchanged scale means that the press was not taken.
    HeadlessDirector::step(10);
    EXPECT_FLOAT_EQ(geyser->getScale(), uiScale);
    touchEndedAt(centreOf(geyser));
    EXPECT_FALSE(TransitionLoadingLayer::isSwitchPending());
}

TEST_F(TownScreenTest, APressReleasedBesideItsBuildingOpensNothing)
{
    MainMenuLayer* t = openTown();
    QZSprite* rocket = t->getBuilding(kScreenStageChoice);
    touchBeganAt(centreOf(rocket));
    HeadlessDirector::step(8);
    EXPECT_NEAR(rocket->getScaleX(), uiScale * 1.1f, 0.01f);
    EXPECT_TRUE(rocket->isPressed());
    // The touch ends far from the Rocket. The building must shrink back and drop its pressed
    // state, yet open nothing: the release has to land on it too.
    touchEndedAt(Vec2(5, 320));
    HeadlessDirector::step(8);
    EXPECT_NEAR(rocket->getScaleX(), uiScale, 0.01f);
    EXPECT_FALSE(rocket->isPressed());
    EXPECT_FALSE(TransitionLoadingLayer::isSwitchPending());
}

TEST_F(TownScreenTest, WhileAWindowIsOpenTheBuildingsTakeNoTouch)
{
    MainMenuLayer* t = openTown();
    // The notice board is used because its window is built here, so the tap really makes the
    // overlay busy.
    tapAt(centreOf(t->getBuilding(kScreenNotice)));
    ASSERT_TRUE(overlay()->isBusy());
    // Lets the window settle first, so that the Rocket is kept from the touch by the open window
    // and not by a running pop-in.
    HeadlessDirector::step(20);
    QZSprite* rocket = t->getBuilding(kScreenStageChoice);
    tapAt(centreOf(rocket));
    EXPECT_FALSE(rocket->isPressed());
    EXPECT_FALSE(TransitionLoadingLayer::isSwitchPending());
}

TEST_F(TownScreenTest, ATapCompletesTheArmedGuideStepWhateverItsKind)
{
    MainMenuLayer* t = openTown();
    // The guide's own overlay (which lets only its marked target through) is not what this checks.
    runningScene()->removeChildByTag(kTagGuideLayer);
    guideStepId = 4; // a step of the panel kind
    guideNextStepId = 5;
    guideStepArmed = 1;
    // The tap itself completes the step: the old number moves to guidePrevStepId, the next one
    // takes its place and the step is disarmed, whatever becomes of the mail's window.
    tapAt(centreOf(t->getBuilding(kScreenMail)));
    EXPECT_EQ(guidePrevStepId, 4);
    EXPECT_EQ(guideStepId, 5);
    EXPECT_EQ(guideStepArmed, 0);
}

TEST_F(TownScreenTest, OnANarrowScreenTheWholeTableShowsAndTheGuidePointsAtTheRocket)
{
    // Three shapes from wide to narrow: width over height is about 1.78, 1.42 and 1.33.
    const cocos2d::Size frames[] = {{1136, 640}, {1280, 900}, {1024, 768}};
    for (const cocos2d::Size& frame : frames) {
        SCOPED_TRACE(std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height)));
        useFrameSize(frame.width, frame.height);
        // The guide has to be open with its step set before the town opens, and each round sets it
        // again so that nothing carries over from the last frame size.
        guideClosed = 0;
        guideStepId = 1; // a new player's first step: the Rocket
        guideStepArmed = 0;
        MainMenuLayer* t = openTown();
        // Two frames give the guide time to place its marker.
        HeadlessDirector::step(2);
        auto* guide = dynamic_cast<GuideLayer*>(runningScene()->getChildByTag(kTagGuideLayer));
        ASSERT_TRUE(guide && guide->getMarker());
        // The box is in the coordinates of the building's parent and the position in those of the
        // marker's parent, so this check relies on the two agreeing.
        EXPECT_TRUE(t->getBuilding(kScreenStageChoice)->getBoundingBox().containsPoint(guide->getMarker()->getPosition()));
        // Nine buildings by their feature tags; 32 is the Castle and 37 the Mail. Only the left
        // and right edges are checked.
        for (int tag : {16, 19, 30, 31, 32, 35, 36, 37, 38}) {
            const cocos2d::Rect box = t->getBuilding(tag)->getBoundingBox();
            EXPECT_GE(box.getMinX(), 0) << tag;
            EXPECT_LE(box.getMaxX(), frame.width) << tag;
        }
    }
}

TEST_F(TownScreenTest, PlatesShowOneNewBadgePerNewContentAndLoseItWhenSeen)
{
    // Each kind of new content is one bit, at the position given by its kNewContent value. The
    // mail has no bit set here: its badge comes from the mail records, and slot 7 shows that it
    // need not be the first.
    newContentFlags = (1u << kNewContentShop) | (1u << kNewContentHeroHouse);
    playerInfo.mails[7].state = 1;
    MainMenuLayer* t = openTown();
    auto badged = [&](int plate) { return t->getPlate(plate)->getChildByTag(MainMenuLayer::kBadgeTag) != nullptr; };
    EXPECT_TRUE(badged(kScreenShop));
    EXPECT_TRUE(badged(kScreenHeroHouse));
    EXPECT_TRUE(badged(kScreenMail)) << "a mail in use";
    EXPECT_FALSE(badged(kScreenSkillShop));
    // Refreshing again must not stack badges, so the shop's plate is counted after two more
    // rounds.
    t->refreshBuildingBadges();
    t->refreshBuildingBadges();
    int shopBadges = 0;
    for (Node* child : t->getPlate(kScreenShop)->getChildren()) shopBadges += child->getTag() == MainMenuLayer::kBadgeTag;
    EXPECT_EQ(shopBadges, 1);

    // Removing a badge also clears its bit, or the next refresh would bring it back. The hero
    // house's bit has to survive.
    t->removeBuildingBadge(MainMenuLayer::kBadgeShop);
    EXPECT_FALSE(badged(kScreenShop));
    EXPECT_EQ(newContentFlags, 1u << kNewContentHeroHouse);
    // An unknown kind must leave the badges that are still up alone.
    t->removeBuildingBadge(7); // no such kind
    EXPECT_TRUE(badged(kScreenHeroHouse));
    t->removeBuildingBadge(MainMenuLayer::kBadgeMail);
    EXPECT_FALSE(badged(kScreenMail));
}

TEST_F(TownScreenTest, OpeningTheTownTakesTheSavedOptionsAndSetsTheBattlesValuesBack)
{
    // The player's values are written as debug lines, so these must be captured for the log checks
    // at the end.
    log.captureDebugLines();
    struct WordCase {
        int32_t word;
        float music, effects;
        int size, style, floating;
    };
    // The word holds music in bits 0 to 7, effects in 8 to 15, stick size in 16 to 23, style in 24
    // to 27 and floating from 28 up. In the third row 50 becomes 0.5 and 75 becomes 0.75, while
    // 120, 2 and 1 are taken as they are. The last row fills style with 15 and floating with 7,
    // the most that keeps the word positive.
    const WordCase kWords[] = {
        {0, 0.4f, 0.6f, 95, 1, 0},                                       // none saved: as they were
        {-5, 0.4f, 0.6f, 95, 1, 0},                                      // not a saved word
        {50 | 75 << 8 | 120 << 16 | 2 << 24 | 1 << 28, 0.5f, 0.75f, 120, 2, 1},
        {100 | 0 << 8 | 80 << 16 | 15 << 24 | 7 << 28, 1.0f, 0.0f, 80, 15, 7},
    };
    for (const WordCase& c : kWords) {
        // Set again for each case, so that a word which is not taken shows as these very values
        // and not as those of the case before.
        musicVolume = 0.4f;
        effectsVolume = 0.6f;
        joystickSizePercent = 95;
        joystickStyle = 1;
        floatingJoystick = 0;
        playerInfo.values[_PlayerInfo::kValueConfigWord] = c.word;
        MainMenuLayer::unpackPlayerWord();
        EXPECT_FLOAT_EQ(musicVolume, c.music) << c.word;
        EXPECT_FLOAT_EQ(effectsVolume, c.effects) << c.word;
        EXPECT_EQ(joystickSizePercent, c.size) << c.word;
        EXPECT_EQ(joystickStyle, c.style) << c.word;
        EXPECT_EQ(floatingJoystick, c.floating) << c.word;
    }

    // Each value set from here on differs from what the opening must leave, so a reset that is
    // left out shows up in the checks below.
    GameType = kGameTypePvpRoom;
    editedMapId = 1101;
    ctrlEventSeq = 300;
    trainingLevelCounter = 7;
    trainingPass = 2;
    trainingCarriedHp = 420;
    trainingCarriedArmour = 35;
    trainingScore = 900;
    battleResultCode = kBattleResultWon;
    battleRoomInfo.setRoomId(55);
    battleRoomInfo.seats[2].playerId = 9;
    mapScale = 2.0f;
    battleOverFlag = 1;
    playerInfo.heroId = 3;
    openTown();
    EXPECT_EQ(GameType, kGameTypePveStage);
    EXPECT_EQ(editedMapId, 0);
    EXPECT_EQ(ctrlEventSeq, 1);
    EXPECT_EQ(trainingLevelCounter, 0);
    EXPECT_EQ(trainingPass, 0);
    EXPECT_EQ(trainingCarriedHp, 0);
    EXPECT_EQ(trainingCarriedArmour, 0);
    EXPECT_EQ(trainingScore, 0);
    EXPECT_EQ(battleResultCode, kBattleResultNone);
    EXPECT_EQ(battleRoomInfo.roomId, 0);
    EXPECT_EQ(battleRoomInfo.seats[2].playerId, 0);
    EXPECT_FLOAT_EQ(mapScale, 1.0f);
    EXPECT_EQ(battleOverFlag, 0);
    EXPECT_EQ(currentHeroId, 3) << "the hero taken into rooms";
    EXPECT_TRUE(log.contains("PlayerID:4242"));
    // A value of 0 is logged as well, so the lines do not skip empty entries.
    EXPECT_TRUE(log.contains("attr[50]:0"));
}

TEST_F(TownScreenTest, CloudsCrossTheSkyAndStartAgainFromTheLeft)
{
    MainMenuLayer* t = openTown();
    ASSERT_EQ(t->getClouds().size(), 3u);
    Sprite* first = t->getClouds()[0];
    // The point where a cloud has left the screen: the visible width plus 200 scaled units.
    const float end = Director::getInstance()->getVisibleSize().width + 200 * uiScale;
    const float startX = first->getPositionX();
    // A cloud needs 60 seconds for a distance of end. With a width of 1136 and a scale of 1, end
    // is 1336; a cloud at 668 has half of it left, so 30 seconds or 1800 frames. The two extra
    // frames carry it over the edge, and at about 22 units a second it is then still close to
    // -200.
    const float seconds = 60 * (end - startX) / end;
    HeadlessDirector::step(static_cast<int>(seconds * 60) + 2);
    EXPECT_LT(first->getPositionX(), 0) << "past the right edge, it came back from -200";
    EXPECT_GE(first->getPositionX(), -200);
}

TEST_F(TownScreenTest, EveryBuildingIsBuiltFromTheSheetWithItsParts)
{
    // No town is open in this test, so the sheet is loaded by hand before any building is made.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("IronmaulSand.plist", "IronmaulSand.png");
    for (int i = 0; i < 10; ++i) {
        TownBuildingSprite* b = TownBuildingSprite::create(i);
        ASSERT_TRUE(b) << kTownBuildings[i].buildingClass;
        // Building 8, the Rocket, has one child more than its parts: the flame.
        EXPECT_EQ(static_cast<int>(b->getChildrenCount()), TownBuildingSprite::kindAt(i).partCount + (i == 8 ? 1 : 0))
            << kTownBuildings[i].buildingClass;
    }
    // The Rocket's flame at its top edge, 42 units from its left.
    TownBuildingSprite* rocket = TownBuildingSprite::create(8);
    EffectSprite* flame = nullptr;
    for (Node* child : rocket->getChildren())
        if (auto* e = dynamic_cast<EffectSprite*>(child)) flame = e;
    ASSERT_TRUE(flame);
    EXPECT_EQ(flame->getEffectId(), TownBuildingSprite::kRocketEffectId);
    EXPECT_EQ(flame->getPosition(), Vec2(42, rocket->getContentHeight()));
    // Indexes run from 0 to 9, and one past the end gives null.
    EXPECT_EQ(TownBuildingSprite::create(10), nullptr);
    // Empties the whole frame cache, so this check has to stay last.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    EXPECT_EQ(TownBuildingSprite::create(0), nullptr) << "no frame, no building";
}

TEST_F(TownScreenTest, Snapshot)
{
    // Half of 1136 by 640, so the proportions are those of the wide frame above.
    useFrameSize(568, 320);
    HeadlessRenderer renderer(568, 320);
    // The text has to be longer than five bytes, or no notice line would be shown.
    systemNotice = "沙盘今日开放，勇士们快来挑战！";
    playerInfo.mails[0].state = 1;
    renderer.show(SceneRegistry::getInstance().createScene(kScreenTown));
    // Three seconds at 60 frames each; a shorter run would catch the notice on its way in.
    renderer.step(180); // the notice has come in from the right
    SDL_Surface* frame = renderer.frame();
    SnapshotResult r = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR "/snapshots/town.png"), 8, 80);
    // The surface is the caller's to free. The result carries its own report, so the frame is no
    // longer needed for the check.
    SDL_FreeSurface(frame);
    EXPECT_TRUE(r.match) << r.report;
}
