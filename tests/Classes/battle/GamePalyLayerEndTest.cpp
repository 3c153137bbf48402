// The end of the battle: the tests per game type, the one report, the answer, the team wipe.
#include "BattleTestKit.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "battle/BattleLevelRow.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "result/BattleResultGlobals.h"
#include "result/BattleRewardSource.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

// Drives whole battles to their end in the test harness and checks who settles the result: the
// client by itself, or the server's 2525 answer to a 2524 report. A test sets up playerInfo or the
// seats, starts the battle, destroys tanks or monsters and then steps frames so that the end is
// noticed. The outcome is read from the layer, the calls counted on the hud, the sounds, the
// global battleResultCode and the sent reports, which decodeReport parses. Where the result has to
// wait for the server, reportAnswer builds the message that harness->deliver hands in.
USING_NS_CC;
namespace game = com::Qandorix::protocol::game;

namespace {
constexpr int kReport = 2524;

// Uses EXPECT rather than ASSERT because a fatal assertion can't stand in a function that returns
// a value. After a failed parse the caller therefore still gets a report and goes on to check its
// fields.
game::ProtocolBattleReport_2524 decodeReport(const HarnessSentFrame& frame)
{
    game::ProtocolBattleReport_2524 report;
    EXPECT_TRUE(report.ParseFromString(frame.body));
    return report;
}

// Builds a 2525 answer with one field5 entry for each {seat, lost} pair. The result code goes into
// field1, where 0 is the success that lets the answer decide the battle and 3 is used as a
// refusal.
game::ProtocolBattleReportAck_2525 reportAnswer(int result, const std::vector<std::pair<int, int>>& seatsLost)
{
    game::ProtocolBattleReportAck_2525 ack;
    ack.set_field1(result);
    ack.set_field2(0);
    ack.set_field3(0);
    ack.set_field4(0);
    for (const auto& [seat, lost] : seatsLost) {
        game::ProtocolBattleReportInfo* e = ack.add_field5();
        e->set_field1(1);
        // The setters are listed as member pointers and called in one loop, so they must all share
        // one signature. field4 and field11 are left out because they carry the lost flag and the
        // seat, set below.
        for (auto set : {&game::ProtocolBattleReportInfo::set_field2, &game::ProtocolBattleReportInfo::set_field3,
                         &game::ProtocolBattleReportInfo::set_field5, &game::ProtocolBattleReportInfo::set_field6,
                         &game::ProtocolBattleReportInfo::set_field7, &game::ProtocolBattleReportInfo::set_field8,
                         &game::ProtocolBattleReportInfo::set_field9, &game::ProtocolBattleReportInfo::set_field10,
                         &game::ProtocolBattleReportInfo::set_field12, &game::ProtocolBattleReportInfo::set_field13,
                         &game::ProtocolBattleReportInfo::set_field14, &game::ProtocolBattleReportInfo::set_field15})
            (e->*set)(0);
        e->set_field4(lost);
        e->set_field11(seat);
    }
    return ack;
}

} // namespace

// The loss needs no 2525 answer: the result, the banner and the result schedule are all there
// before anything is delivered. The report still goes out, once.
TEST_F(BattleTest, AStageIsLostAtOnceWhenThePlayerDiesAndTheLossIsReported)
{
    playerInfo.values[_PlayerInfo::kValueMainTask] = 2;
    playerInfo.values[_PlayerInfo::kValueItemSlot1] = 0x00650003;
    startOffline();
    // The tank is destroyed from inside the next frame, as it would be in play, and three steps
    // leave room for a second banner or report to show up if the end were handled twice.
    harness->runAt(harness->frame() + 1, [this] { layer()->destroyObject(layer()->getOwnTank()); });
    harness->step(3);
    EXPECT_EQ(layer()->getResult(), kBattleResultLost);
    EXPECT_EQ(battleResultCode, kBattleResultLost);
    EXPECT_EQ(hud()->count("showEndBanner 2"), 1);
    EXPECT_EQ(hud()->count("scheduleBattleResult"), 1);
    EXPECT_EQ(battleOverFlag, 1);
    ASSERT_EQ(sentCount(kReport), 1);
    const game::ProtocolBattleReport_2524 report = decodeReport(harness->sentOf(kReport).front());
    EXPECT_EQ(report.field1(), 0);
    EXPECT_EQ(report.field2(), 0);
    EXPECT_EQ(report.field3(), 2) << "the current task";
    // The size is asserted before entry 0 is read, since reading past the end of a repeated field
    // is an error. Entry 0 is the value put into item slot 1 above.
    ASSERT_EQ(report.field4_size(), 3);
    EXPECT_EQ(report.field4(0), 0x00650003);
    EXPECT_FALSE(report.has_field5());
    EXPECT_EQ(report.field6(), 1);
}

// When the cleared stage is the one the main task names, the win is held back. The battle counts
// as ended and a report is sent, but result and banner come with the answer. Its counterpart is
// the next test, where the task names another stage.
TEST_F(BattleTest, ClearingTheTasksStageIsReportedAndTheAnswerDecides)
{
    playerInfo.values[_PlayerInfo::kValueMainTask] = 1; // task 1 names stage 1
    startOffline(kGameTypePveStage, 1);
    const int count = battleRoomInfo.levelMonsterCount;
    // With a count of 0 the loops below would destroy nothing and the test would wait for an end
    // that can't come, so it stops here instead.
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) BattleHarness::placeMonster(layer(), i, 3 + i, 5);
    harness->runAt(harness->frame() + 1, [this, count] {
        for (int i = 0; i < count; ++i) layer()->destroyMonster(i);
    });
    harness->step(2);
    ASSERT_EQ(sentCount(kReport), 1);
    // field6 tells the two stage reports apart: the loss in the test above carries 1, while a
    // cleared stage leaves the field unset.
    EXPECT_FALSE(decodeReport(harness->sentOf(kReport).front()).has_field6());
    EXPECT_EQ(hud()->count("showEndBanner 1"), 0) << "no banner before the answer";
    EXPECT_TRUE(layer()->hasBattleEnded());

    // Result 0 with seat 0 not marked as lost is read as a win for the local player, which also
    // plays sound 9188.
    harness->deliver(2525, reportAnswer(0, {{0, 0}}));
    EXPECT_EQ(layer()->getResult(), kBattleResultWon);
    EXPECT_EQ(hud()->count("showEndBanner 1"), 1);
    EXPECT_EQ(soundPlays(9188), 1);
}

// Task 2 names stage 2 while stage 1 is played, so nothing has to be confirmed: the same kills as
// before give the result and banner within one frame and send no report.
TEST_F(BattleTest, ClearingAnotherStageIsWonAtOnceWithoutAReport)
{
    playerInfo.values[_PlayerInfo::kValueMainTask] = 2; // task 2 names stage 2
    startOffline(kGameTypePveStage, 1);
    const int count = battleRoomInfo.levelMonsterCount;
    for (int i = 0; i < count; ++i) BattleHarness::placeMonster(layer(), i, 3 + i, 5);
    for (int i = 0; i < count; ++i) layer()->destroyMonster(i);
    harness->step(1);
    EXPECT_EQ(layer()->getResult(), kBattleResultWon);
    EXPECT_EQ(battleResultCode, kBattleResultWon);
    EXPECT_EQ(sentCount(kReport), 0);
    EXPECT_EQ(hud()->count("showEndBanner 1"), 1);
}

// Guards the border case of the kill count: 0 kills out of 0 monsters would satisfy a plain
// comparison and win the battle in its first frame. Here 120 frames pass with no end and no
// result.
TEST_F(BattleTest, ALevelWithoutMonstersIsNotWonByKillingNone)
{
    writeWritableCsv("pve.csv", "id,name,chapter,text,map,max\n9,empty,1,,1101,4,\n");
    // The tables are read again after pve.csv is written and before the battle starts, otherwise
    // stage 9 would not be known when startOffline looks for it.
    tables().LoadAll();
    startOffline(kGameTypePveStage, 9);
    ASSERT_EQ(battleRoomInfo.levelMonsterCount, 0);
    harness->step(120);
    EXPECT_FALSE(layer()->hasBattleEnded());
    EXPECT_EQ(layer()->getResult(), 0);
}

TEST_F(BattleTest, ATrainingDeathShowsTheLossWithoutAReport)
{
    // battleResultCode is a global that outlives a battle, so it is zeroed first. Without that, a
    // value left by an earlier test would make the check for an unchanged code meaningless.
    battleResultCode = 0;
    startOffline(kGameTypeTraining);
    harness->runAt(harness->frame() + 1, [this] { layer()->destroyObject(layer()->getOwnTank()); });
    harness->step(2);
    EXPECT_EQ(layer()->getResult(), kBattleResultLost);
    EXPECT_EQ(battleResultCode, 0) << "the training keeps the code";
    EXPECT_EQ(hud()->count("scheduleBattleResult"), 1);
    EXPECT_EQ(sentCount(kReport), 0);
}

TEST_F(BattleTest, ATrainingClearedShowsItsExitUntilTheHeroGetsThere)
{
    startOffline(kGameTypeTraining);
    const int count = battleRoomInfo.levelMonsterCount;
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) BattleHarness::placeMonster(layer(), i, 3 + i, 5);
    for (int i = 0; i < count; ++i) layer()->destroyMonster(i);
    ASSERT_FALSE(layer()->getExitPoints().empty());
    const float s = 76 * uiScale;
    const auto& exit = layer()->getExitPoints().front();
    // Adding 0.5 to column and row gives the middle of the exit's cell. Column 3, for example,
    // lies at 3.5 * 76 = 266 before scaling.
    const Vec2 at((exit.col + 0.5f) * s, (exit.row + 0.5f) * s);
    // Counts the effects with id 938 standing on the exit. The tests want exactly 1, so both a
    // marker that vanished and one added a second time are caught.
    auto markers = [&] {
        int n = 0;
        for (Node* child : layer()->getChildren()) {
            auto* effect = dynamic_cast<EffectSprite*>(child);
            if (effect && effect->getEffectId() == 938 && effect->getPosition() == at) ++n;
        }
        return n;
    };
    harness->step(1);
    EXPECT_EQ(markers(), 1);
    EXPECT_FALSE(layer()->hasBattleEnded()) << "the training goes on to its exit";
    // A player looking for the way on still finds it after a while.
    harness->step(600);
    EXPECT_EQ(markers(), 1);
}

// In each row both player tanks die in the same frame, and in types 3, 5 and 6 the last monster
// dies with them, so two end conditions are met together. Still one report may leave, and neither
// banner may show until the answer arrives.
TEST_F(BattleTest, TheRoomOwnerReportsOnceEvenWhenBothEndsComeInOneFrame)
{
    // resultCode is the expected battleResultCode after that frame. Each case starts it at 0, so 0
    // means the battle left it alone.
    struct Case {
        int type;
        bool lastMonsterToo;
        int resultCode;
    };
    const Case cases[] = {{2, false, 0}, {4, false, 0}, {3, true, 2}, {5, true, 2}, {6, true, 2}};
    for (const Case& c : cases) {
        restartHarness();
        battleResultCode = 0;
        startDuel(c.type);
        if (c.lastMonsterToo) {
            // Setting the count to 1 makes monster 0 the last one, so its death clears the level
            // in the very frame in which the tanks fall.
            BattleHarness::setLevelMonsterCount(layer(), 1);
            BattleHarness::placeMonster(layer(), 0, 5, 5);
        }
        harness->runAt(harness->frame() + 1, [this, c] {
            layer()->destroyPlayerTank(0);
            layer()->destroyPlayerTank(4);
            if (c.lastMonsterToo) layer()->destroyMonster(0);
        });
        harness->step(3);
        ASSERT_EQ(sentCount(kReport), 1) << "type " << c.type;
        const game::ProtocolBattleReport_2524 report = decodeReport(harness->sentOf(kReport).front());
        EXPECT_EQ(report.field1(), c.type);
        EXPECT_EQ(report.field2(), 77) << "the room";
        EXPECT_EQ(report.field3(), 1) << "the level";
        EXPECT_EQ(report.field4_size(), 0);
        EXPECT_EQ(battleResultCode, c.resultCode) << "type " << c.type;
        EXPECT_EQ(hud()->count("showEndBanner 1") + hud()->count("showEndBanner 2"), 0) << "the answer decides";
    }
}

// The false puts the owner into seat 4, so the local client in seat 0 sees its own tank die but
// neither ends the battle nor reports. The end comes from the delivered answer, which marks seats
// 0 and 4 as lost and also fills in lostFlag for the seat.
TEST_F(BattleTest, OnlyTheOwnersClientTestsTheEnd)
{
    startDuel(kGameTypeCoopPve, 1, false);
    harness->runAt(harness->frame() + 1, [this] { layer()->destroyPlayerTank(0); });
    harness->step(3);
    EXPECT_EQ(sentCount(kReport), 0);
    EXPECT_FALSE(layer()->hasBattleEnded());
    harness->deliver(2525, reportAnswer(0, {{0, 1}, {4, 1}}));
    EXPECT_TRUE(layer()->hasBattleEnded());
    EXPECT_EQ(layer()->getResult(), kBattleResultLost);
    EXPECT_EQ(soundPlays(9189), 1);
    EXPECT_EQ(battleRoomInfo.seats[0].lostFlag, 1);
}

// A result other than 0 makes the whole answer void: the entry says seat 0 lost, yet its lostFlag
// stays 0.
TEST_F(BattleTest, AReportAnswerThatIsNoSuccessDecidesNothing)
{
    startDuel(kGameTypeCoopPve, 1, false);
    harness->deliver(2525, reportAnswer(3, {{0, 1}}));
    EXPECT_FALSE(layer()->hasBattleEnded());
    EXPECT_EQ(battleRoomInfo.seats[0].lostFlag, 0);
}

// Seats 0 and 1 form one side and both fall, leaving seat 4. Seen from seat 4 that is a win with
// sound 9188, seen from seat 0 a loss with 9189. Owner seat -1 shows that this end depends on no
// owner and sends no report.
TEST_F(BattleTest, AUnionBattleEndsOnEveryClientWhenASideIsWiped)
{
    struct Case {
        int ownSeat;
        int sound;
    };
    for (const Case& c : {Case{4, 9188}, Case{0, 9189}}) {
        restartHarness();
        // The recorded sounds are cleared for each case, so the expected single play belongs to
        // this battle alone.
        audio->clear();
        startRoom(kGameTypeUnionPvp, 1, {{0, 6000, 1, 2, 1}, {1, 6001, 2, 5, 1}, {4, 6004, 3, 4, 8}}, c.ownSeat, -1);
        harness->runAt(harness->frame() + 1, [this] {
            layer()->destroyPlayerTank(0);
            layer()->destroyPlayerTank(1);
        });
        harness->step(2);
        EXPECT_TRUE(layer()->hasBattleEnded()) << "own seat " << c.ownSeat;
        EXPECT_EQ(soundPlays(c.sound), 1) << "own seat " << c.ownSeat;
        EXPECT_EQ(sentCount(kReport), 0) << "nobody here is the owner";
    }
}

TEST_F(BattleTest, TheResultScreenReadsTheLevelsRewardAndTheGuideWaitsForTheScreen)
{
    playerInfo.values[_PlayerInfo::kValueLevel] = 9;
    // Task 2 names stage 2, so clearing stage 1 below is settled locally and battleResultCode is
    // set without an answer.
    playerInfo.values[_PlayerInfo::kValueMainTask] = 2;
    startOffline(kGameTypePveStage, 1);
    playerInfo.values[_PlayerInfo::kValueLevel] = 10; // a level-up during the battle
    EXPECT_EQ(levelAtBattleStart, 9);
    Scene* scene = Director::getInstance()->getRunningScene();
    // The reward is reached through the scene and a tag, then cast to BattleRewardSource. It works
    // only while the battle node keeps the tag kScreenBattle and implements that interface.
    const auto* source = dynamic_cast<const BattleRewardSource*>(scene->getChildByTag(kScreenBattle));
    ASSERT_NE(source, nullptr) << "the result screen finds the reward through the battle's tag";
    EXPECT_EQ(source->getRewardId(), findBattleLevelRow(kGameTypePveStage, 1).rewardId);

    EXPECT_FALSE(GamePalyLayer::isResultScreenUp());
    const int count = battleRoomInfo.levelMonsterCount;
    for (int i = 0; i < count; ++i) BattleHarness::placeMonster(layer(), i, 3 + i, 5);
    for (int i = 0; i < count; ++i) layer()->destroyMonster(i);
    harness->step(1);
    ASSERT_EQ(battleResultCode, kBattleResultWon);
    EXPECT_FALSE(GamePalyLayer::isResultScreenUp()) << "the banner shows; the screen comes 1.5 s later";
    // The input layer adds the screen under its own tag when its delay has run.
    scene->getChildByTag(kTagBattleInput)->addChild(Node::create(), 100, kTagBattleResult);
    // isResultScreenUp turns true through the node just added under the battle input with the tag
    // kTagBattleResult. An empty Node is enough, so it is the tag and the parent that count, not
    // the screen's type.
    EXPECT_TRUE(GamePalyLayer::isResultScreenUp());
}
