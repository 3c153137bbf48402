// The battle layer's life cycle: the scene, the loading phase, the start handshake, the frame
// loop's order per game type and the room keep-alive.
#include "BattleTestKit.h"
#include "Game.pb.h"
#include "battle/BattleHud.h"
#include "battle/BattleScenes.h"
#include "battle/InputLayer.h"
#include "common/ScreenId.h"
#include "net/GameGlobals.h"
#include "net/NetGlobals.h"
#include "shell/ButtonSprite.h"
#include "shell/SceneRegistry.h"
#include "tables/BattleRoomInfo.h"
#include "tables/GameSwitches.h"

// Runs a whole battle layer on a stepped harness and checks what happens at which frame:
// preloading first, then the start packet and its answer, then the running match until it ends.
// Most tests choose a game type, start a battle through the fixture, step a number of frames at 60
// to the second, and read the layer, the recorded HUD calls and the packets sent. The battle's
// settings are globals, so they are filled in before the start. Tests that go through several game
// types restart the harness for each one, so that packet counts begin afresh.
USING_NS_CC;
namespace game = com::Qandorix::protocol::game;

namespace {
// Packet ids as sentCount and sentOf take them. A 5000 body parses as
// ProtocolGameStartPacket_5000.
constexpr int kGameStart = 5000;
constexpr int kPvpStart = 1064;
constexpr int kRoomHeart = 2531;
} // namespace

TEST_F(BattleTest, TheSceneHoldsTheLayersAtTheirTagsAndTheOutlinesAreOff)
{
    startOffline();
    Scene* scene = runningScene();
    ASSERT_NE(scene->getChildByTag(kTagEventLayer), nullptr);
    EXPECT_EQ(scene->getChildByTag(kScreenBattle)->getLocalZOrder(), 2);
    EXPECT_EQ(scene->getChildByTag(kTagBattleInput)->getLocalZOrder(), 3);
    EXPECT_EQ(scene->getChildByTag(kTagGuideLayer)->getLocalZOrder(), 4);
    EXPECT_EQ(layer()->getPhysicsWorld()->getDebugDrawMask(), PhysicsWorld::DEBUGDRAW_NONE);
    EXPECT_EQ(layer()->getPhysicsWorld()->getGravity(), Vec2::ZERO);
    EXPECT_FALSE(layer()->getPhysicsWorld()->isAutoStep()) << "the layer steps its world itself";
    EXPECT_EQ(currentSceneId.load(), kScreenBattle);
}

TEST_F(BattleTest, PhysicsOutlinesShowOnlyWhenAsked)
{
    // The switch is static and outlives the layer, so it is set before the battle is built and put
    // back at the end; a value left on would reach the first test, which expects no outlines.
    GamePalyLayer::setPhysicsOutlines(true);
    startOffline();
    EXPECT_EQ(layer()->getPhysicsWorld()->getDebugDrawMask(), PhysicsWorld::DEBUGDRAW_ALL);
    GamePalyLayer::setPhysicsOutlines(false);
}

TEST_F(BattleTest, NothingLoadsDuringTheFirstTwoSecondsThenOneFileAFrame)
{
    // The globals are set by hand and the harness started directly, because this test has to watch
    // the loading frames one by one.
    GameType = kGameTypePveStage;
    pveStageId = 1;
    battleMapId = 1101;
    harness->start();
    const int total = layer()->getPreloadTotal();
    ASSERT_GT(total, 4) << "the level's monsters, the player's gear and the result effects";
    // Two seconds are 120 frames, so 118 stays just inside the wait; the next call allows ten more
    // for the first file to show.
    harness->step(118);
    EXPECT_EQ(layer()->getProgressBar()->getPercent(), 0) << "the frame loop waits 2 s";
    harness->stepUntil([this] { return layer()->getProgressBar()->getPercent() > 0; }, 10);
    // Integer division: with 7 files the first one brings the bar to 14, not 14.28.
    EXPECT_EQ(layer()->getProgressBar()->getPercent(), 100 / total);
    const int loaded = harness->frame();
    harness->stepUntilRunning();
    EXPECT_EQ(harness->frame() - loaded, total) << "the rest of the files, then the start in the same frame";
    EXPECT_EQ(layer()->getLoadingLabel(), nullptr) << "the loading view is gone";
    // The first three HUD calls are checked by position, so a new call placed before or between
    // them fails here even when the match starts correctly.
    EXPECT_EQ(hud()->calls().front(), "buildHud");
    EXPECT_EQ(hud()->calls()[1], "playPvpStartEffect");
    EXPECT_EQ(hud()->calls()[2], "showBattleScore 0/4");
}

TEST_F(BattleTest, TheLoadingTextTurnsItsDotsEveryTenFrames)
{
    // The last argument false leaves the start unanswered, so the loading view and its label stay
    // for the whole loop.
    startRoom(kGameTypePvpRoom, 1, {{0, kOwnId}}, 0, 0, false);
    Label* label = layer()->getLoadingLabel();
    const std::string text = getLocalizedText("LoadingYourLife");
    std::vector<std::string> seen;
    // Thirty frames hold three turns of ten. A text is stored only when it differs from the one
    // before, so the list counts changes and not frames.
    for (int i = 0; i < 30; ++i) {
        harness->step(1);
        if (seen.empty() || seen.back() != label->getString()) seen.push_back(label->getString());
    }
    ASSERT_GE(seen.size(), 3u);
    EXPECT_NE(std::find(seen.begin(), seen.end(), text + "..."), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), text + "."), seen.end());
}

TEST_F(BattleTest, TheStartPacketGoesOutOnceInOnlineTypesAndNeverOffline)
{
    struct Case {
        int type;
        int starts;
    };
    // Types 0 and 1 take the offline branch and must send nothing; each of the online types 2 to 6
    // sends one packet, however long the answer takes.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}};
    for (const Case& c : cases) {
        restartHarness();
        if (isOfflineGameType(c.type)) {
            startOffline(c.type);
        } else {
            startRoom(c.type, 1, {{0, kOwnId}, {4, 6001, 2, 3, 8}}, 0, 0, false);
            harness->step(300); // the answer is late
            EXPECT_FALSE(layer()->isMatchRunning()) << c.type;
        }
        EXPECT_EQ(sentCount(kGameStart), c.starts) << "type " << c.type;
        if (c.starts) {
            game::ProtocolGameStartPacket_5000 start;
            ASSERT_TRUE(start.ParseFromString(harness->sentOf(kGameStart).front().body));
            EXPECT_EQ(start.field1(), kOwnId);
            EXPECT_EQ(start.field2(), 77);
        }
    }
}

TEST_F(BattleTest, AnEarlyAnswerStartsTheMatchOnlyWhenEveryFileIsLoaded)
{
    // The room is filled in by hand, with the own player in seat 0 as owner, because the answer
    // has to arrive in the middle of loading.
    GameType = kGameTypeCoopPve;
    roomLevelId = pvpMapId = 1;
    battleMapId = 1201;
    battleRoomInfo.setRoomId(77);
    battleRoomInfo.seats[0].playerId = kOwnId;
    battleRoomInfo.seats[0].heroId = kHero;
    battleRoomInfo.setOwner(0);
    harness->start();
    // 125 frames are just past the two-second wait: loading has begun but the list is not through,
    // which the next line makes sure of.
    harness->step(125);
    ASSERT_TRUE(layer()->isLoading());
    game::ProtocolGameStartPacketAck_5001 ack;
    // Result 0 accepts the start; the refusal in the next test carries 3.
    ack.set_field1(0);
    ack.set_field2(90417);
    harness->deliver(5001, ack);
    EXPECT_TRUE(layer()->isStartAcked());
    EXPECT_EQ(battleDatagramTicket, 90417) << "the seat's datagram ticket";
    // One frame with the answer already in shows that the answer alone does not start the match;
    // the file list has to be finished as well.
    harness->step(1);
    EXPECT_FALSE(layer()->isMatchRunning()) << "files are still loading";
    const int frames = harness->stepUntilRunning();
    EXPECT_GT(frames, 1);
    EXPECT_EQ(sentCount(kGameStart), 1) << "the packet still goes out once the list is done";
}

TEST_F(BattleTest, ARefusedStartKeepsTheLoadingViewAndOffersTheWayBackAfterTheWaitingTime)
{
    startRoom(kGameTypePvpRoom, 1, {{0, kOwnId}, {4, 6001}}, 0, 0, false);
    // A known ticket is set first and the refusal carries another number, 77, so a ticket wrongly
    // taken from it would show.
    battleDatagramTicket = 5;
    game::ProtocolGameStartPacketAck_5001 refusal;
    refusal.set_field1(3);
    refusal.set_field2(77);
    harness->deliver(5001, refusal);
    EXPECT_EQ(battleDatagramTicket, 5) << "a refusal gives no ticket";
    EXPECT_TRUE(log.contains("battle start refused: result 3"));
    const int sentAt = harness->sentOf(kGameStart).front().frame;
    // The limit is one second beyond the waiting time, so a button that never comes fails at the
    // assertion below and does not keep the test stepping.
    harness->stepUntil([this] { return layer()->getWayBackButton() != nullptr; }, 60 * waitingSeconds + 60);
    ButtonSprite* back = layer()->getWayBackButton();
    ASSERT_NE(back, nullptr);
    // The clock's whole seconds count: the button comes within the waiting time's last second.
    EXPECT_GE(harness->frame() - sentAt, 60 * (waitingSeconds - 1));
    // With a waiting time of 10 seconds the button may come 540 to 601 frames after the packet. A
    // packet sent late in a clock second loses the rest of that second.
    EXPECT_LE(harness->frame() - sentAt, 60 * waitingSeconds + 1);
    EXPECT_FALSE(layer()->isMatchRunning());
    EXPECT_EQ(sentCount(kGameStart), 1) << "not sent again";

    tapAt(centreOf(back));
    EXPECT_TRUE(TransitionLoadingLayer::isSwitchPending());
    harness->step(1);
    ASSERT_EQ(sentCount(1012), 1) << "the player leaves the room";
    game::ProtocolUserExitRoom_1012 exit;
    ASSERT_TRUE(exit.ParseFromString(harness->sentOf(1012).front().body));
    EXPECT_EQ(exit.field1(), 0) << "the own seat";
    EXPECT_EQ(exit.field2(), 77);
    harness->step(2);
    EXPECT_EQ(SceneRegistry::runningScreen(), -1) << "the loading screen of the room list";
}

TEST_F(BattleTest, TheFrameCounterRunsFrom0To399)
{
    startOffline();
    const int start = layer()->getFrameCounter();
    // From a counter of 1 this steps 398 frames and lands on 399, the last value before the wrap
    // to 0.
    harness->step(400 - start - 1);
    EXPECT_EQ(layer()->getFrameCounter(), 399);
    harness->step(1);
    EXPECT_EQ(layer()->getFrameCounter(), 0);
}

TEST_F(BattleTest, TheRoomKeepAliveGoesOutAtTheStartAndThenEverySixteenSecondsOfAPvpRoomOnly)
{
    startDuel(kGameTypePvpRoom);
    ASSERT_EQ(sentCount(kRoomHeart), 1) << "at the start";
    EXPECT_EQ(sentCount(kPvpStart), 1);
    // Whole seconds of the clock are compared, tested once a frame: the next one goes out in
    // the frame where 16 seconds have passed by the clock's count.
    for (int expected = 2; expected <= 3; ++expected) {
        const int sentAt = harness->sentOf(kRoomHeart).back().frame;
        const int frames = harness->stepUntil([&] { return sentCount(kRoomHeart) == expected; }, 17 * 60);
        EXPECT_EQ(sentCount(kRoomHeart), expected);
        const int gap = harness->frame() - sentAt;
        // The bounds are 900 and 961 frames. A packet sent at 0.9 s counts as second 0, so the
        // next is due at 16.0 s, only 15.1 s or 906 frames later.
        EXPECT_GE(gap, 15 * 60) << frames;
        EXPECT_LE(gap, 16 * 60 + 1) << frames;
    }

    // Twenty seconds are longer than the sixteen-second interval, so a keep-alive wrongly sent by
    // these types would be seen.
    for (int type : {3, 4, 5, 6}) {
        restartHarness();
        startDuel(type);
        harness->step(20 * 60);
        EXPECT_EQ(sentCount(kRoomHeart), 0) << "type " << type;
        EXPECT_EQ(sentCount(kPvpStart), 1) << "type " << type;
    }
}

TEST_F(BattleTest, EachGameTypeRunsItsOwnSteps)
{
    // What a frame of each type does, seen from outside: whether the event list is replayed,
    // whether a wiped side ends the battle on every client, and whether the radar runs.
    struct Case {
        int type;
        bool replays;
        bool teamWipeEnds;
        bool radar;
    };
    // Only type 4 ends the battle on a client that does not own the room; types 0 and 1 leave the
    // relayed event in the queue.
    const Case cases[] = {
        // The HUD's per-frame refresh feeds the radar in every type.
        {0, false, false, true}, {1, false, false, true}, {2, true, false, true},
        {3, true, false, true},   {4, true, true, true},    {5, true, false, true}, {6, true, false, true},
    };
    for (const Case& c : cases) {
        restartHarness();
        if (isOfflineGameType(c.type)) {
            startOffline(c.type);
            relay(kBattleEventMoveLeft, 0, 0, 0, 0, nextSeq++);
        } else {
            // A non-owner: nothing of the owner's end test runs.
            startRoom(c.type, 1, {{0, kOwnId}, {4, 6001, 2, 3, 8}}, 0, 4);
            relay(kBattleEventMoveLeft, 4, 0, 0, 0, nextSeq++);
        }
        const size_t queued = layer()->getEventQueue().size();
        harness->step(300);
        // Offline the queue must still hold its event. Online it must be empty and must have held
        // something before, so an event that was never queued fails as well.
        EXPECT_EQ(layer()->getEventQueue().empty(), c.replays && queued > 0) << "type " << c.type;
        EXPECT_EQ(hud()->radarCalls() > 0, c.radar) << "type " << c.type;
        if (!isOfflineGameType(c.type)) {
            // The owner reports the death of seat 4's tank, the last of team 0.
            relay(kBattleEventDestroyed, 4, 0, 0, 0, nextSeq++, 0, {4});
            harness->step(2);
            EXPECT_EQ(layer()->hasBattleEnded(), c.teamWipeEnds) << "type " << c.type;
        }
    }
}

TEST_F(BattleTest, AfterTheEndTheTickOnlyLetsGoOfTheKeptNodes)
{
    startOffline();
    relay(kBattleEventMoveLeft, 0, 0, 0, 0, nextSeq++);
    // The death is run inside the next frame, and the two steps that follow cover that frame and
    // one after it.
    harness->runAt(harness->frame() + 1, [this] {
        TankSprite* own = layer()->getOwnTank();
        own->applyDamage(1000000);
        layer()->destroyObject(own);
    });
    harness->step(2);
    ASSERT_TRUE(layer()->hasBattleEnded());
    // The complete call list is kept, so one further HUD call of whatever kind in the next two
    // seconds breaks the comparison.
    const std::vector<std::string> calls = hud()->calls();
    const size_t sent = harness->sent().size();
    harness->step(120);
    EXPECT_EQ(hud()->calls(), calls) << "no end banner, score or radar after the end";
    EXPECT_EQ(harness->sent().size(), sent) << "no second report";
}

TEST_F(BattleTest, TheRegisteredBattleSceneCarriesTheInputLayerAsItsHud)
{
    GameType = kGameTypePveStage;
    pveStageId = 1;
    battleMapId = 1101;
    // The scenes are registered before the switch, because switchTo is given only a screen id.
    registerBattleScenes();
    ASSERT_TRUE(TransitionLoadingLayer::switchTo(kScreenBattle));
    harness->stepUntilRunning();
    auto* input = dynamic_cast<InputLayer*>(runningScene()->getChildByTag(kTagBattleInput));
    ASSERT_NE(input, nullptr);
    // The cast gives the BattleHud part of the input layer, which is the pointer that running() is
    // compared with.
    EXPECT_EQ(BattleHud::running(), static_cast<BattleHud*>(input));
    EXPECT_NE(input->getJoystick(), nullptr) << "the match start built the HUD";
    EXPECT_FALSE(layer()->isInputEnabled());
    // Four seconds for the start effect and two frames to spare; input is still closed just
    // before.
    harness->step(4 * 60 + 2);
    EXPECT_TRUE(layer()->isInputEnabled()) << "the start effect opened the input";
    EXPECT_TRUE(input->isActive());
}
