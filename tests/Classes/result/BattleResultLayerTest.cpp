// The result screen as the battle shows it: in the battle scene beside the battle layer, added
// to the input layer and scaled by uiScale; what each game type's panel shows, the return by
// touch and by itself, the roll-up on screen, the training report, the unlock badges.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "HeadlessRenderer.h"
#include "ResultTestKit.h"
#include "SnapshotCompare.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "result/BattleResultLayer.h"
#include "result/BattleRewardSource.h"
#include "shell/ButtonSprite.h"
#include "shell/GuideGlobals.h"
#include "shell/NumberSprite.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

// The battle layer as far as the result screen reads it.
class FakeBattleLayer : public Layer, public BattleRewardSource {
public:
    // create() returns an autoreleased node, so the layer lives on because the scene takes it as a
    // child.
    CREATE_FUNC(FakeBattleLayer);
    int getRewardId() const override { return rewardId; }
    // Set after create() and before the result screen is built. An id of 0 means no reward.
    int rewardId = 0;
};

constexpr int kRoomId = 321;
constexpr int kRewardId = 7;
// The tests tell the groups of labels apart by font size alone: 17 for the bars, 18 for the rows,
// 20 for the reward counts. A size changed in the layer has to be changed here too, or texts()
// finds nothing.
constexpr float kBarTextSize = 17;
constexpr float kRowTextSize = 18;
constexpr float kRewardCountSize = 20;

// Builds the result screen on a small battle scene and gives the tests ways to find its labels,
// sprites and button. Seats, player record, game type and outcome are globals, so a test sets them
// first and then calls showResult, which replaces the running scene and points result at the new
// screen.
class ResultScreenTest : public ResultTest {
protected:
    void SetUp() override
    {
        ResultTest::SetUp();
        // Each pair is a level and the experience it starts at. Level 5 runs from 1000 to 1600, so
        // 1300 shows as 300/600; level 6 is 700 wide. Level 50 is the last one and has no next
        // level.
        useLevels({{1, 0}, {5, 1000}, {6, 1600}, {7, 2300}, {50, 100000}});
        // The first cap belongs to points B and the second to points A, hence 30/500 and 40/600 in
        // the expected texts.
        useCaps(500, 600);
        // Two rewards whose icons are in the bundle, between pairs that show nothing.
        writeWritableCsv("reward.csv", "id,pairs\n" + csvRow(kRewardId, {{1, "101"}, {2, "2"}, {3, "0"}, {4, "5"},
                                                                         {5, "102"}, {6, "3"}}));
        // Reward 7 gives item 101 twice and item 102 three times; the pair with item 0 between
        // them shows nothing. One list therefore has two count labels, "2" and "3".
        ASSERT_EQ(tables().LoadAwardDataTables(), 0);
        battleRoomInfo.roomId = kRoomId;
        beLocalPlayer(77, "me");
    }

    // The battle scene as the input layer leaves it when the result is due.
    BattleResultLayer* showResult(int gameType, int rewardId = kRewardId)
    {
        // Set before the screen is created, because the type decides which panel it builds.
        GameType = gameType;
        Scene* scene = Scene::create();
        FakeBattleLayer* battle = FakeBattleLayer::create();
        battle->rewardId = rewardId;
        scene->addChild(battle, 0, kScreenBattle);
        Layer* input = Layer::create();
        scene->addChild(input, 2, kTagBattleInput);
        // The scene runs before the result is added, so the result enters the stage during
        // addChild, as it does in a battle already under way.
        HeadlessDirector::runScene(scene);
        result = BattleResultLayer::create();
        result->setScale(uiScale);
        input->addChild(result, 100, kTagBattleResult);
        return result;
    }

    // The texts of the screen's labels of one size, in the order they were added.
    std::vector<std::string> texts(float fontSize) const
    {
        std::vector<std::string> out;
        for (Node* child : result->getChildren())
            if (auto* label = dynamic_cast<Label*>(child); label && label->getSystemFontSize() == fontSize)
                out.push_back(label->getString());
        return out;
    }
    Label* labelWithText(const std::string& text) const
    {
        // Returns the first match among the direct children, or null. When a text can occur twice,
        // such as a plain number, the one added first wins.
        for (Node* child : result->getChildren())
            if (auto* label = dynamic_cast<Label*>(child); label && label->getString() == text) return label;
        return nullptr;
    }
    template <class T>
    int countOf() const
    {
        int n = 0;
        for (Node* child : result->getChildren()) n += dynamic_cast<T*>(child) ? 1 : 0;
        return n;
    }
    int levelUpEffects() const
    {
        int n = 0;
        for (Node* child : result->getChildren())
            if (auto* effect = dynamic_cast<EffectSprite*>(child))
                n += effect->getEffectId() == BattleResultLayer::kLevelUpEffectId ? 1 : 0;
        return n;
    }
    // An offset from the window centre as a point of the screen's own space.
    Vec2 at(float x, float y) const
    {
        // Reads the size from result, so showResult has to come first, even for a table of
        // expected positions.
        const Size& win = result->getWinSize();
        return Vec2(win.width / 2 + x, win.height / 2 + y);
    }

    // The target of the loading screen now running; 0 while the battle scene runs.
    static int loadingTarget()
    {
        for (Node* child : runningScene()->getChildren())
            if (auto* loading = dynamic_cast<TransitionLoadingLayer*>(child)) return loading->getTarget();
        return 0;
    }
    // Null when the screen has no button, as for an unknown type; tapReturn needs one.
    ButtonSprite* returnButton() const { return result->getButtons().empty() ? nullptr : result->getButtons().at(0); }
    void tapReturn() { tapAt(centreOf(returnButton())); }

    // Seats of a room: an ally in seat 0, the local player in seat 2 (a local seat for every room
    // type), a foe in seat 6 who lost.
    void fillRoom()
    {
        fillSeat(SeatFill(0, 88).named("ally").vip(1).level(9).report(5, 1300, 120).pointsA(40, 7).value3(3));
        fillSeat(SeatFill(2, 77).named("me").vip(2).level(8).report(5, 1300, 120).pointsA(40, 7).pointsB(30).value3(4));
        fillSeat(SeatFill(6, 99).named("foe").level(7).lost().value3(5));
    }

    // A plain pointer: the scene owns the screen, so it must not be followed once another scene
    // has replaced that one.
    BattleResultLayer* result = nullptr;
};

TEST_F(ResultScreenTest, EachGameTypeShowsItsPanel)
{
    // These values differ from the seat reports, so the texts show the source: experience 1450
    // gives 450/600 from the player record, while the seats' 1300 gives 300/600.
    playerInfo.values[_PlayerInfo::kValueLevel] = 5;
    playerInfo.values[_PlayerInfo::kValueExperience] = 1450;
    playerInfo.values[_PlayerInfo::kValuePointsA] = 321;
    playerInfo.values[_PlayerInfo::kValuePointsB] = 45;
    struct Case {
        const char* what;
        int type;
        int outcome;
        bool button;
        std::vector<std::string> barTexts; // experience, right points, left points
        std::vector<std::string> names;    // the rows' names in building order
        int rewardCounts;
        int digits;
    };
    // Reward counts come in twos, one pair per list. The co-op types show 4 because seats 0 and 2
    // are filled, and the foe in seat 6 gets neither a list nor a row. The digits column counts
    // NumberSprites, one for the score and one for the best score, not single figures.
    const std::vector<Case> cases = {
        {"won stage: seat 0, one reward list", kGameTypePveStage, kBattleResultWon, true,
         {"300/600", "40/600", "0/500"}, {"me"}, 2, 0},
        {"lost stage: the player record", kGameTypePveStage, kBattleResultLost, true,
         {"450/600", "321/600", "45/500"}, {"me"}, 0, 0},
        {"training: the score only", kGameTypeTraining, kBattleResultNone, true, {}, {}, 0, 2},
        {"PvP room", kGameTypePvpRoom, kBattleResultNone, true, {"300/600", "40/600", "30/500"},
         {"ally", "me", "foe"}, 0, 0},
        {"co-op: one list per seat 0 to 3", kGameTypeCoopPve, kBattleResultNone, true,
         {"300/600", "40/600", "30/500"}, {"ally", "me"}, 4, 0},
        {"union PvP", kGameTypeUnionPvp, kBattleResultNone, true, {"300/600", "40/600", "30/500"},
         {"ally", "me", "foe"}, 0, 0},
        {"boss war", kGameTypeBossWar, kBattleResultNone, true, {"300/600", "40/600", "30/500"},
         {"ally", "me"}, 0, 0},
        {"union PvE", kGameTypeUnionPve, kBattleResultNone, true, {"300/600", "40/600", "30/500"},
         {"ally", "me"}, 4, 0},
        {"no such type: nothing", 7, kBattleResultNone, false, {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        fillRoom();
        battleResultCode = c.outcome;
        showResult(c.type);
        EXPECT_EQ(returnButton() != nullptr, c.button) << c.what;
        EXPECT_EQ(texts(kBarTextSize), c.barTexts) << c.what;
        const bool bars = !c.barTexts.empty();
        EXPECT_EQ(result->getExpBar() != nullptr, bars) << c.what;
        EXPECT_EQ(result->getPointsABar() != nullptr, bars) << c.what;
        EXPECT_EQ(result->getPointsBBar() != nullptr, bars) << c.what;
        std::vector<std::string> names;
        // The rows mix names and numbers in one font size. Texts that start with a digit are left
        // out, so a test name must not start with one.
        for (const std::string& text : texts(kRowTextSize))
            if (!text.empty() && !std::isdigit(static_cast<unsigned char>(text[0]))) names.push_back(text);
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(texts(kRewardCountSize).size(), size_t(c.rewardCounts)) << c.what;
        EXPECT_EQ(countOf<NumberSprite>(), c.digits) << c.what;
        // An unknown type has to leave the layer without a single child, not just without a
        // button.
        if (!c.button) {
            EXPECT_EQ(result->getChildrenCount(), 0) << c.what;
        }
        // Drops what this case sent, so that it does not pile up for the next one.
        takeSent();
    }
}

TEST_F(ResultScreenTest, PanelPositionsFollowTheLayoutOfTheType)
{
    fillRoom();
    showResult(kGameTypeBossWar);
    // Boss war has its button 11 points lower than the PvP room, -191 against -180, and the
    // experience label moves by the same 11, from -139 to -150.
    EXPECT_EQ(returnButton()->getPosition(), at(0, -191));
    EXPECT_EQ(result->getExpBar()->getPosition(), at(-19, -150));
    EXPECT_EQ(result->getExpLabel()->getPosition(), at(246, -150)); // boss war's own place
    EXPECT_EQ(result->getPointsABar()->getPosition(), at(145, -100));
    EXPECT_EQ(result->getPointsBLabel()->getPosition(), at(-48, -100));
    EXPECT_EQ(labelWithText("ally")->getPosition(), at(-168, 102));
    EXPECT_EQ(labelWithText("me")->getPosition(), at(-168, 62));

    showResult(kGameTypePvpRoom);
    EXPECT_EQ(returnButton()->getPosition(), at(0, -180));
    EXPECT_EQ(result->getExpLabel()->getPosition(), at(246, -139));
    EXPECT_EQ(result->getPointsBBar()->getPosition(), at(-170, -87));
    // 1300 is 300 into the 600 of level 5, which is 50 percent.
    EXPECT_EQ(result->getExpBar()->getPercentage(), 50);

    showResult(kGameTypeTraining);
    EXPECT_EQ(returnButton()->getPosition(), at(0, -114));
}

TEST_F(ResultScreenTest, PvpRowsStandOnTheSideOfTheirOutcome)
{
    // A uiScale other than 1 is needed here, since at 1 the two name scales in the table would
    // look the same.
    useFrameSize(568, 320); // uiScale 0.5
    fillSeat(SeatFill(0, 1).named("w0").level(10).value3(3));
    fillSeat(SeatFill(1, 2).named("w1").level(11));
    fillSeat(SeatFill(4, 3).named("l4").level(12).lost());
    fillSeat(SeatFill(5, 4).named("l5").level(13).lost());
    // A loser in one of the first four seats, which separates outcome from seat.
    fillSeat(SeatFill(2, 5).named("l2").lost());
    showResult(kGameTypePvpRoom);
    struct Case {
        const char* name;
        Vec2 position;
        float scale;
    };
    // Outcome picks the column: x is -208 for winners and 100 for losers. The seat sets the rest:
    // y is 83 - 40 * (seat % 4), so seat 5 stands at 43 and seat 2 at 3. The smaller scale goes
    // with seats 4 and 5, not with losing, as l2 keeps scale 1.
    const Case cases[] = {
        {"w0", at(-208, 83), 1}, {"w1", at(-208, 43), 1}, {"l2", at(100, 3), 1},
        {"l4", at(100, 83), 0.5f}, {"l5", at(100, 43), 0.5f},
    };
    for (const Case& c : cases) {
        Label* name = labelWithText(c.name);
        ASSERT_NE(name, nullptr) << c.name;
        EXPECT_EQ(name->getPosition(), c.position) << c.name;
        EXPECT_FLOAT_EQ(name->getScale(), c.scale) << c.name;
    }
    // The first row's numbers: level, the third report value and the second points gain (0).
    EXPECT_EQ(labelWithText("10")->getPosition(), at(-136, 83));
    EXPECT_EQ(labelWithText("3")->getPosition(), at(-80, 83));
    // Five rows of four labels: the name and the three numbers.
    EXPECT_EQ(texts(kRowTextSize).size(), 5u * 4);
}

TEST_F(ResultScreenTest, CoopRewardListsStackFortyPointsApart)
{
    fillSeat(SeatFill(0, 77));
    // Seat 1 stays empty. The second list still stands at 55, just 40 below the first, so lists
    // take the next free place and not the one of their seat number.
    fillSeat(SeatFill(2, 78));
    showResult(kGameTypeCoopPve);
    EXPECT_EQ(labelWithText("2")->getPosition(), at(20, 95));
    std::vector<Vec2> counts;
    for (Node* child : result->getChildren())
        if (auto* label = dynamic_cast<Label*>(child); label && label->getSystemFontSize() == kRewardCountSize)
            counts.push_back(label->getPosition());
    // Counts within a list are 60 apart. The pair with item 0 takes up no place, so item 102
    // follows item 101 directly.
    const std::vector<Vec2> expected = {at(20, 95), at(80, 95), at(20, 55), at(80, 55)};
    EXPECT_EQ(counts, expected);
}

TEST_F(ResultScreenTest, NoBattleLayerOrRewardIdShowsNoRewards)
{
    // The stage has to be won, because a lost one shows no rewards anyway and the test would prove
    // nothing.
    battleResultCode = kBattleResultWon;
    showResult(kGameTypePveStage, 0);
    EXPECT_TRUE(texts(kRewardCountSize).empty());
    showResult(kGameTypePveStage, 99); // no such reward row
    EXPECT_TRUE(texts(kRewardCountSize).empty());
}

TEST_F(ResultScreenTest, ARewardWhoseIconCannotLoadLeavesNoGap)
{
    // This replaces the whole item table, so the two items with real icons are written again
    // beside the one whose icon is missing.
    std::string items = "id,...\n";
    items += csvRow(101, {{24, "icon_item_101"}});
    items += csvRow(500, {{24, "icon_not_in_the_bundle"}});
    items += csvRow(102, {{24, "icon_item_102"}});
    writeWritableCsv("item.csv", items);
    ASSERT_EQ(tables().LoadItemDataTables(), 0);
    writeWritableCsv("reward.csv",
                     "id,pairs\n" + csvRow(8, {{1, "500"}, {2, "4"}, {3, "101"}, {4, "2"}, {5, "102"}, {6, "3"}}));
    ASSERT_EQ(tables().LoadAwardDataTables(), 0);
    battleResultCode = kBattleResultWon;
    showResult(kGameTypePveStage, 8);

    std::vector<Vec2> icons;
    // The icons have no tag or type of their own to search for, so z-order 10 together with scale
    // 0.65 picks them out.
    for (Node* child : result->getChildren())
        if (child->getLocalZOrder() == 10 && child->getScale() == 0.65f) icons.push_back(child->getPosition());
    EXPECT_EQ(icons, (std::vector<Vec2>{at(0, 102), at(60, 102)}));
    // The first reward's count of 4 is missing as well: a reward without an icon loses its label
    // too, and the other two move up to the first two places.
    EXPECT_EQ(texts(kRewardCountSize), (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(labelWithText("2")->getPosition(), at(20, 95));
    EXPECT_EQ(labelWithText("3")->getPosition(), at(80, 95));
}

TEST_F(ResultScreenTest, ReturnButtonLeadsByGameType)
{
    struct Case {
        int type;
        int target;
        bool exitRoom;
    };
    const Case cases[] = {
        {kGameTypePveStage, kScreenStageChoice, false}, {kGameTypeTraining, kScreenStageChoice, false},
        {kGameTypePvpRoom, kScreenPvpRoom, false},      {kGameTypeCoopPve, kScreenStageChoice, true},
        {kGameTypeUnionPvp, kScreenStageChoice, true},  {kGameTypeBossWar, kScreenStageChoice, true},
        {kGameTypeUnionPve, kScreenStageChoice, true},
    };
    for (const Case& c : cases) {
        // Seat 6 makes the seat visible in the leave message, which should read "1:6 2:321" for
        // seat and room.
        fillSeat(SeatFill(6, 77)); // the local player in seat 6
        showResult(c.type);
        // Clears what showing the screen may have sent, so that the frames counted below come from
        // the tap.
        takeSent();
        tapReturn();
        // The director changes scenes at the start of a frame, so the loading screen is running
        // only after a step.
        HeadlessDirector::step();
        EXPECT_EQ(loadingTarget(), c.target) << "type " << c.type;
        const std::vector<SentFrame> sent = takeSent();
        if (c.exitRoom) {
            ASSERT_EQ(sent.size(), 1u) << "type " << c.type;
            EXPECT_EQ(sent[0].msgId, 1012);
            EXPECT_EQ(dumpWireFields(sent[0].body), "1:6 2:321");
        } else {
            EXPECT_TRUE(sent.empty()) << "type " << c.type;
        }
    }
}

TEST_F(ResultScreenTest, ReturnWithoutASeatOrAConnectionStillSwitches)
{
    // Without a seat there is no seat number to send, so the leave message is left out, yet the
    // screen must still change.
    showResult(kGameTypeCoopPve); // the local player holds no seat
    tapReturn();
    HeadlessDirector::step();
    EXPECT_EQ(loadingTarget(), kScreenStageChoice);
    EXPECT_TRUE(takeSent().empty());

    fillSeat(SeatFill(1, 77));
    // Now there is a seat but no connection to send on; a message that cannot go out must not hold
    // the player on the result screen.
    closeConnections();
    showResult(kGameTypeBossWar);
    tapReturn();
    HeadlessDirector::step();
    EXPECT_EQ(loadingTarget(), kScreenStageChoice);
}

TEST_F(ResultScreenTest, OnlyThePvpRoomReturnsByItselfAfterFiveSeconds)
{
    for (int type = kGameTypePveStage; type <= kGameTypeUnionPve; ++type) {
        showResult(type);
        // Five seconds are 300 frames at 60 a second: 290 frames fall just short and 310 are just
        // past.
        HeadlessDirector::step(290);
        EXPECT_EQ(loadingTarget(), 0) << "type " << type;
        HeadlessDirector::step(20);
        if (type == kGameTypePvpRoom) {
            EXPECT_EQ(loadingTarget(), kScreenPvpRoom);
        } else {
            EXPECT_EQ(loadingTarget(), 0) << "type " << type;
            // The other types must still have the same result layer in place, not just lack a
            // loading screen.
            EXPECT_EQ(screenByTag<Layer>(kTagBattleInput)->getChildByTag(kTagBattleResult), result) << "type " << type;
        }
    }
}

TEST_F(ResultScreenTest, ATouchOffTheButtonOnlyLetsItSpringBack)
{
    showResult(kGameTypePveStage);
    ButtonSprite* button = returnButton();
    touchBeganAt(centreOf(button));
    // The press and the release are animated, so each gets ten frames to finish before the scale
    // is read.
    HeadlessDirector::step(10);
    EXPECT_FLOAT_EQ(button->getScale(), 1.1f);
    // The touch ends in the corner, far from the button, which must go back to its resting state
    // without returning to another screen.
    touchEndedAt(Vec2(5, 5));
    HeadlessDirector::step(10);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(button->getState(), 0);
    EXPECT_EQ(loadingTarget(), 0);
    // A touch that begins off the button does not press it.
    touchBeganAt(Vec2(5, 5));
    HeadlessDirector::step(10);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    touchEndedAt(Vec2(5, 5));
    EXPECT_TRUE(takeSent().empty());
}

TEST_F(ResultScreenTest, TheReturnAdvancesAControlGuideStep)
{
    struct Case {
        int step; // a step of the sample bootstrap.csv: 1 touches a control, 3 a list cell
        bool advances;
    };
    for (const Case& c : {Case{1, true}, Case{3, false}}) {
        // All four guide values are set again for each case, because the first one changes them.
        guideStepId = c.step;
        guideNextStepId = 9;
        guidePrevStepId = 0;
        guideStepArmed = 1;
        showResult(kGameTypePveStage);
        tapReturn();
        // Read straight after the tap, without a step, so the guide has to move on within the
        // touch itself and not with the later change of scene. Step 1 becomes 9, with 1 kept as
        // the previous step and the arming cleared; step 3 leaves all three as they were.
        EXPECT_EQ(guideStepId, c.advances ? 9 : c.step) << "step " << c.step;
        EXPECT_EQ(guidePrevStepId, c.advances ? c.step : 0) << "step " << c.step;
        EXPECT_EQ(guideStepArmed, c.advances ? 0 : 1) << "step " << c.step;
    }
}

TEST_F(ResultScreenTest, BarsRollUpWithOneLevelUpEffect)
{
    playerInfo.values[_PlayerInfo::kValueLevel] = 5;
    // Lowers the points A cap to 100, so that 95 plus a gain of 10 runs into it.
    useCaps(500, 100);
    battleResultCode = kBattleResultWon;
    // Experience starts at 1590 and gains 20, so it ends at 1610, which is 10 into level 6. The
    // bar therefore has to cross from 590/600 to 10/700.
    fillSeat(SeatFill(0, 77).report(5, 1590, 20).pointsA(95, 10));
    showResult(kGameTypePveStage);
    EXPECT_EQ(result->getExpLabel()->getString(), "590/600");
    // The figures fit one point every two frames: 9 points after 19 frames, the tenth by frame 21,
    // where level 6 begins, and all 20 by frame 41.
    HeadlessDirector::step(19);
    EXPECT_EQ(result->getExpLabel()->getString(), "599/600");
    EXPECT_EQ(levelUpEffects(), 0);
    HeadlessDirector::step(2);
    EXPECT_EQ(result->getExpLabel()->getString(), "0/700");
    EXPECT_EQ(levelUpEffects(), 1);
    HeadlessDirector::step(20);
    EXPECT_EQ(result->getExpLabel()->getString(), "10/700");
    // 10 of 700 is 1.4 percent, and the bar holds whole percents.
    EXPECT_EQ(result->getExpBar()->getPercentage(), 1);
    // 95 + 10 would be 105; the label stops at the cap.
    EXPECT_EQ(result->getPointsALabel()->getString(), "100/100");
    EXPECT_EQ(result->getPointsABar()->getPercentage(), 100);
    EXPECT_EQ(levelUpEffects(), 1);
    // Twenty more frames check that the roll has ended and does not run past the gain.
    HeadlessDirector::step(20);
    EXPECT_EQ(result->getExpLabel()->getString(), "10/700");
    EXPECT_FALSE(result->getModel().rollUp().rollExp);
}

TEST_F(ResultScreenTest, NothingRollsForAZeroSpanALostStageOrAMissingSeat)
{
    playerInfo.values[_PlayerInfo::kValueLevel] = 50;
    playerInfo.values[_PlayerInfo::kValueExperience] = 100000;
    struct Case {
        const char* what;
        int type;
        int outcome;
        int localSeat;
    };
    // Each case has a gain of 300 that would roll if nothing stopped it: a level without a next
    // one, a lost outcome, or a seat outside the co-op range of 0 to 3.
    const Case cases[] = {
        {"level 50: the next level is itself", kGameTypePvpRoom, kBattleResultNone, 3},
        {"lost stage", kGameTypePveStage, kBattleResultLost, 0},
        {"co-op player in seat 5", kGameTypeCoopPve, kBattleResultNone, 5},
    };
    for (const Case& c : cases) {
        battleRoomInfo.clear();
        battleRoomInfo.roomId = kRoomId;
        fillSeat(SeatFill(c.localSeat, 77).report(50, 100000, 300));
        // When the local player sits elsewhere, another player takes seat 0, so the co-op case
        // still has a seat with a reward list.
        if (c.localSeat != 0) fillSeat(SeatFill(0, 12));
        battleResultCode = c.outcome;
        showResult(c.type);
        const std::vector<std::string> before = texts(kBarTextSize);
        // Long enough for a roll to show, but well under the five seconds after which the PvP room
        // leaves and takes the result layer with it.
        HeadlessDirector::step(120);
        EXPECT_EQ(levelUpEffects(), 0) << c.what;
        EXPECT_EQ(texts(kBarTextSize), before) << c.what;
    }
    // The missing seat shows no bars or texts; its rewards are still there.
    EXPECT_TRUE(texts(kBarTextSize).empty());
    // These checks look at the last case. The two counts are the single list of seat 0; seat 5
    // adds none.
    EXPECT_EQ(texts(kRewardCountSize).size(), 2u);
}

TEST_F(ResultScreenTest, TrainingShowsTheScoreAndReportsABetterOne)
{
    struct Case {
        int score;
        int best;
        bool report;
        std::string bestShown;
    };
    // 800 does not beat 950, so nothing is sent and 950 is shown. 1200 does, so it is reported and
    // shown as the best at once, although the stored best stays at 950.
    const Case cases[] = {{800, 950, false, "950"}, {1200, 950, true, "1200"}};
    for (const Case& c : cases) {
        trainingScore = c.score;
        playerInfo.values[_PlayerInfo::kValueBestTrainingScore] = c.best;
        takeSent();
        showResult(kGameTypeTraining);
        // Showing the screen uses up the score, which is why each case sets it again.
        EXPECT_EQ(trainingScore, 0);
        EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueBestTrainingScore], c.best); // the reply updates it
        const std::vector<SentFrame> sent = takeSent();
        if (c.report) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].msgId, 2524);
            // The new score travels in field 5; the others are fixed for training.
            EXPECT_EQ(dumpWireFields(sent[0].body), "1:1 2:0 3:0 4:0 4:0 4:0 5:1200");
        } else {
            EXPECT_TRUE(sent.empty());
        }
        std::vector<NumberSprite*> digits;
        for (Node* child : result->getChildren())
            if (auto* number = dynamic_cast<NumberSprite*>(child)) digits.push_back(number);
        ASSERT_EQ(digits.size(), 2u);
        // A NumberSprite has one child per figure, so 800 gives 3 children and 1200 gives 4.
        EXPECT_EQ(digits[0]->getChildrenCount(), std::to_string(c.score).size());
        EXPECT_EQ(digits[1]->getChildrenCount(), c.bestShown.size());
        const float cell = digits[1]->getCellWidth();
        // The number is centred on x 76, with its position at the middle of the first figure:
        // three figures start one cell to the left of 76, four start one and a half cells to the
        // left.
        EXPECT_EQ(digits[1]->getPosition(), at(76 - c.bestShown.size() * cell / 2 + cell / 2, -58));
        EXPECT_FLOAT_EQ(digits[1]->getScale(), uiScale * 0.3f);
        HeadlessDirector::step(10);
        EXPECT_EQ(levelUpEffects(), 0);
    }
}

TEST_F(ResultScreenTest, ALevelRiseRaisesTheTownBadges)
{
    writeWritableCsv("hero.csv", "id,name,res,type,level\n" + csvRow(1, {{1, "h"}, {4, "5"}}));
    // The hero needs level 5 and the product level 6. Going from 4 to 6 passes both, and the
    // product shows that the level just reached counts.
    writeWritableCsv("product.csv", "id,name,kind\n" + csvRow(1, {{1, "p"}, {2, "2"}, {8, "6"}}));
    ASSERT_EQ(tables().LoadHeroFile(), 0);
    ASSERT_EQ(tables().LoadShopDataTables(), 0);
    // A badge that is already up has to survive, so the new ones must be added to the flags and
    // not replace them.
    newContentFlags = 1u << kNewContentMail;
    levelAtBattleStart = 4;
    playerInfo.values[_PlayerInfo::kValueLevel] = 6;
    showResult(kGameTypePvpRoom);
    EXPECT_EQ(newContentFlags, (1u << kNewContentMail) | (1u << kNewContentHeroHouse) | (1u << kNewContentSkillShop));
    // With the same level before and after the battle nothing new is unlocked, although hero and
    // product are still in the tables.
    levelAtBattleStart = 6;
    newContentFlags = 0;
    showResult(kGameTypePvpRoom);
    EXPECT_EQ(newContentFlags, 0u);
}

class ResultSnapshotTest : public ResultScreenTest {
protected:
    // The screen over the darkened battle, drawn after the roll-up has run for a while.
    void expectSnapshot(int type, const std::string& name)
    {
        // The same size as the renderer below, so that layout and picture agree.
        useFrameSize(568, 320);
        HeadlessRenderer renderer(568, 320);
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(30, 30, 40, 255)));
        FakeBattleLayer* battle = FakeBattleLayer::create();
        battle->rewardId = kRewardId;
        scene->addChild(battle, 0, kScreenBattle);
        Layer* input = Layer::create();
        scene->addChild(input, 2, kTagBattleInput);
        // Shown before the result is added, so that here too the layer joins a scene that is
        // already running.
        renderer.show(scene);
        GameType = type;
        result = BattleResultLayer::create();
        result->setScale(uiScale);
        input->addChild(result, 100, kTagBattleResult);
        // A fixed number of frames, because the rolling numbers are part of the picture: another
        // count would draw other figures than the reference.
        renderer.step(30);
        SDL_Surface* frame = renderer.frame();
        SnapshotResult r = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR "/snapshots/") + name, 8, 60);
        // The frame belongs to the caller and is freed once compared; the check after it needs
        // just the result.
        SDL_FreeSurface(frame);
        EXPECT_TRUE(r.match) << r.report;
    }
};

TEST_F(ResultSnapshotTest, WonStage)
{
    playerInfo.values[_PlayerInfo::kValueVipLevel] = 3;
    battleResultCode = kBattleResultWon;
    // The gain of 120 takes far longer than 30 frames, so the picture catches the experience bar
    // while it is still rolling.
    fillSeat(SeatFill(0, 77).report(5, 1300, 120).pointsA(250, 40).pointsB(120));
    expectSnapshot(kGameTypePveStage, "result_stage_won.png");
}

// A lost stage shows the player's standing, nothing gained and its reward slots empty: it no
// longer looks like a win.
TEST_F(ResultSnapshotTest, LostStage)
{
    playerInfo.values[_PlayerInfo::kValueVipLevel] = 3;
    // No seat is filled, so the bars can come from the player record alone: 450/600, 321/600 and
    // 45/500.
    playerInfo.values[_PlayerInfo::kValueLevel] = 5;
    playerInfo.values[_PlayerInfo::kValueExperience] = 1450;
    playerInfo.values[_PlayerInfo::kValuePointsA] = 321;
    playerInfo.values[_PlayerInfo::kValuePointsB] = 45;
    battleResultCode = kBattleResultLost;
    expectSnapshot(kGameTypePveStage, "result_stage_lost.png");
}

TEST_F(ResultSnapshotTest, Training)
{
    // Above the old best of 950, so both numbers in the picture are 1200.
    trainingScore = 1200;
    playerInfo.values[_PlayerInfo::kValueBestTrainingScore] = 950;
    expectSnapshot(kGameTypeTraining, "result_training.png");
}

TEST_F(ResultSnapshotTest, PvpRoom)
{
    // Two winners in seats 0 and 1 and two losers in seats 4 and 5 fill both columns. Rows with
    // and without a VIP level appear on the losing side, and "rival" has no third value set.
    fillSeat(SeatFill(0, 77).named("me").vip(2).level(5).report(5, 1300, 120).pointsA(250, 40).pointsB(120).value3(6));
    fillSeat(SeatFill(1, 12).named("ally").vip(1).level(7).value3(2));
    fillSeat(SeatFill(4, 13).named("foe").level(6).lost().value3(1));
    fillSeat(SeatFill(5, 14).named("rival").vip(4).level(8).lost());
    expectSnapshot(kGameTypePvpRoom, "result_pvp.png");
}

} // namespace
