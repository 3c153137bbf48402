// The received event list: queueing through the TCP relay and the UDP hand-over, who may say
// what, second copies, and the replay of each kind and state-sync sub-kind.
#include "BattleTestKit.h"
#include "common/ScreenScale.h"
#include "entities/BlockSprite.h"
#include "entities/SheepSprite.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "net/SocketManager.h"
#include "tables/BattleRoomInfo.h"
#include "tables/GameSwitches.h"

// Feeds battle events into the layer and checks both gates they pass: whether an event is taken
// into the queue, and what its replay does to tanks, seats and counters. relay brings an event in
// as its TCP copy, queueBattleEvent as the UDP hand-over, and both share the seat's last sequence
// number. A frame step replays one queued event, while replayAll is used where the pace doesn't
// matter. Which seat is the local player's and which is the owner's decides much of the outcome,
// so each test seats them before it relays anything. Event coordinates are unscaled, and positions
// are compared after multiplying by uiScale.
USING_NS_CC;
namespace game = com::Qandorix::protocol::game;

namespace {

// Builds an event as the UDP intake hands it over. Fields not named here keep the defaults of
// UdpBattleEvent, so a copy matches its TCP twin in kind, seat, place and sequence number.
UdpBattleEvent udpCopy(int kind, int seat, int x, int y, int seq)
{
    UdpBattleEvent e;
    e.kind = kind;
    e.seat = seat;
    e.x = x;
    e.y = y;
    e.seq = seq;
    return e;
}

} // namespace

// The two stops name different places, so both the order and the pace show: after the first frame
// the tank must be at (190, 266), and only the second frame may bring it to (300, 400).
TEST_F(BattleTest, EventsAreAppliedOneAFrameInArrivalOrder)
{
    startDuel();
    TankSprite* other = layer()->findPlayerTankBySeat(4);
    relay(kBattleEventStop, 4, 190, 266, 0, 1);
    relay(kBattleEventStop, 4, 300, 400, 0, 2);
    EXPECT_EQ(layer()->getEventQueue().size(), 2u);
    harness->step(1);
    EXPECT_EQ(other->getPosition(), Vec2(190 * uiScale, 266 * uiScale));
    harness->step(1);
    EXPECT_EQ(other->getPosition(), Vec2(300 * uiScale, 400 * uiScale));
}

// Replaying an event of the local seat notes its move in lastMoveKind but touches neither position
// nor motionKind, while for seat 4 both fields follow. Moving the own tank again would throw it
// back to where it was when the event was sent.
TEST_F(BattleTest, TheOwnSeatsEventsComeBackWithoutMovingTheOwnTank)
{
    startDuel();
    TankSprite* own = layer()->getOwnTank();
    const Vec2 at = own->getPosition();
    _RoomSeatInfo& ownSeat = battleRoomInfo.seats[0];
    _RoomSeatInfo& otherSeat = battleRoomInfo.seats[4];
    ownSeat.motionKind = 0;
    relay(kBattleEventStop, 0, 5, 5, 0, nextSeq++);
    relay(kBattleEventMoveRight, 0, 5, 5, 0, nextSeq++);
    relay(kBattleEventMoveUp, 4, 5, 5, 0, nextSeq++);
    replayAll();
    EXPECT_EQ(own->getPosition(), at) << "its stop was applied when it was sent";
    EXPECT_EQ(ownSeat.motionKind, 0);
    EXPECT_EQ(ownSeat.lastMoveKind.load(), kBattleEventMoveRight);
    EXPECT_EQ(otherSeat.motionKind, kBattleEventMoveUp);
    EXPECT_EQ(otherSeat.lastMoveKind.load(), kBattleEventMoveUp);

    // With the switch on, lastMoveKind stops changing for both seats. The new moves, left and
    // down, differ from the right and up recorded before, so a write that slipped through would be
    // seen.
    skipOwnSeatReplay = 1;
    relay(kBattleEventMoveLeft, 0, 5, 5, 0, nextSeq++);
    relay(kBattleEventMoveDown, 4, 5, 5, 0, nextSeq++);
    replayAll();
    EXPECT_EQ(ownSeat.lastMoveKind.load(), kBattleEventMoveRight) << "frozen for every seat";
    EXPECT_EQ(otherSeat.lastMoveKind.load(), kBattleEventMoveUp);
    EXPECT_EQ(otherSeat.motionKind, kBattleEventMoveDown) << "the motion still follows";
}

// The local player sits in seat 0, the owner in seat 4 and another player in seat 1, with seat 3
// left empty. The refusal happens on arrival: a dropped event never enters the queue and leaves a
// line in the log.
TEST_F(BattleTest, OnlyTheRoomOwnerSpeaksForLivesAndDeathsAndOnlyASeatedTankPicks)
{
    startRoom(kGameTypeCoopPve, 1, {{0, kOwnId}, {1, 6002, 2, 5, 1}, {4, 6004, 3, 4, 8}}, 0, 4);
    struct Case {
        const char* what;
        // For a destroyed event, code tells what died: 0 a player's tank, 1 a monster, 2 a block.
        // For a state sync it is the target and low is the sub-kind.
        int kind, seat, code, low;
        bool taken;
    };
    const Case cases[] = {
        {"hit points from the owner", kBattleEventStateSync, 4, 1, 0, true},
        {"hit points from another player", kBattleEventStateSync, 1, 1, 0, false},
        {"a death from another player", kBattleEventDestroyed, 1, 0, 0, false},
        {"a monster's death from another player", kBattleEventDestroyed, 1, 1, 0, false},
        {"a destroyed block from anyone", kBattleEventDestroyed, 1, 2, 0, true},
        {"a pick by a seat with a tank", kBattleEventItemPicked, 1, 7, 0, true},
        {"a pick by an empty seat", kBattleEventItemPicked, 3, 7, 0, false},
        {"fire from anyone", kBattleEventFire, 1, 1, 0, true},
    };
    for (const Case& c : cases) {
        log.clear();
        // Nothing is replayed between the cases, so the queue keeps growing and its size is taken
        // anew each time. The four accepted rows add one event each.
        const size_t before = layer()->getEventQueue().size();
        relay(c.kind, c.seat, 0, 0, c.code, nextSeq++, c.low, {1, 1});
        EXPECT_EQ(layer()->getEventQueue().size(), before + (c.taken ? 1 : 0)) << c.what;
        EXPECT_EQ(log.contains("dropped"), !c.taken) << c.what << "\n" << log.text();
    }
}

// Two paths may bring the same event, so the list has to recognise a sequence number it already
// holds. The seat's last number alone can't do that, because the UDP copy has moved it before the
// TCP copy arrives.
TEST_F(BattleTest, AnEventTakenByUdpIsNotAppliedAgainWhenItsTcpCopyComes)
{
    startDuel();
    _RoomSeatInfo& other = battleRoomInfo.seats[4];
    // The UDP intake moved the seat's number to the sender's last one and handed the copy over.
    ASSERT_TRUE(other.acceptCtrlSeqIfGreater(64999));
    layer()->queueBattleEvent(udpCopy(kBattleEventStop, 4, 10, 10, 64999));
    relay(kBattleEventStop, 4, 10, 10, 0, 64999);
    EXPECT_EQ(layer()->getEventQueue().size(), 1u) << "the TCP copy is the same event";
    EXPECT_EQ(other.lastCtrlSeq.load(), 64999);

    // The sender wrapped: TCP brings 0 first (the UDP copy is refused as not greater) and the
    // number is new to the list.
    relay(kBattleEventStop, 4, 20, 20, 0, 0);
    // 0 is not greater than 64999, so the UDP test alone would refuse everything after the wrap.
    // The TCP copy sets the number without comparing and so opens the way for the new round.
    EXPECT_EQ(other.lastCtrlSeq.load(), 0) << "every TCP copy moves the seat's last number";
    EXPECT_EQ(layer()->getEventQueue().size(), 2u);
    // 1 is accepted because the last number is now 0. Against 64999 it would have been turned
    // down.
    ASSERT_TRUE(other.acceptCtrlSeqIfGreater(1));
    layer()->queueBattleEvent(udpCopy(kBattleEventStop, 4, 30, 30, 1));
    relay(kBattleEventStop, 4, 30, 30, 0, 1);
    // The list now holds the numbers 64999, 0 and 1, once each, although five copies were offered.
    EXPECT_EQ(layer()->getEventQueue().size(), 3u);
}

TEST_F(BattleTest, StateSyncsSetHitPointsAndArmourAndAZeroEndsTheTank)
{
    // The room owner sits in seat 5 and reports.
    startRoom(kGameTypePvpRoom, 1, {{0, kOwnId}, {4, 6004, 2, 4, 8}, {5, 6005, 3, 6, 8}}, 0, 5);
    TankSprite* other = layer()->findPlayerTankBySeat(4);
    other->retain(); // looked at after the battle let it go
    // One word carries both values: armour in the upper 16 bits, hit points in the lower. (7 <<
    // 16) | 250 sets 250 hit points and armour 7, the latter limited to the tank's maximum.
    relay(kBattleEventStateSync, 5, 0, 0, 4, nextSeq++, 0, {int32_t((7u << 16) | 250u)});
    replayAll();
    EXPECT_EQ(other->getHp(), 250);
    EXPECT_EQ(other->getArmour(), std::min(7, other->_maxArmour));
    // A word of 0 means 0 hit points, and that alone removes the tank and counts a death for team
    // 0. No separate destroyed event is relayed.
    relay(kBattleEventStateSync, 5, 0, 0, 4, nextSeq++, 0, {0});
    replayAll();
    EXPECT_TRUE(other->_removed);
    // The reference taken above is given back after the last read of the tank. From here on, other
    // must not be used.
    other->release();
    EXPECT_EQ(layer()->findPlayerTankBySeat(4), nullptr);
    EXPECT_EQ(battleRoomInfo.team0Dead, 1);
    // Seats run from 0 to 7, so target 9 must be turned away before it is used as an index.
    relay(kBattleEventStateSync, 5, 0, 0, 9, nextSeq++, 0, {0});
    replayAll();
    EXPECT_EQ(battleRoomInfo.team0Dead, 1) << "a target seat above 7 changes nothing";
}

// Here the local player is the owner, so the reports come from its own seat 0. The same kinds of
// sync do change hit points in the tests where the owner is someone else.
TEST_F(BattleTest, TheOwnersOwnReportsComingBackPutNoHitPointsBack)
{
    // The owner's client set the hit points as it reported them; the report of an earlier hit
    // coming back after the last one must not refill the bar of a hero it has just brought to 0.
    startDuel(kGameTypeCoopPve);
    TankSprite* other = layer()->findPlayerTankBySeat(4);
    TankSprite* monster = BattleHarness::placeMonster(layer(), 0, 3, 3);
    // setHp only writes the value and leaves both tanks in the battle, so they can still be read
    // after the replay.
    other->setHp(0);
    monster->setHp(0);
    relay(kBattleEventStateSync, 0, 0, 0, 4, nextSeq++, 0, {60});
    // Sub-kind 1 addresses a monster: the code is then the monster's index, here 0, and no longer
    // a seat as in the line before.
    relay(kBattleEventStateSync, 0, 0, 0, 0, nextSeq++, 1, {40});
    replayAll();
    EXPECT_EQ(other->getHp(), 0);
    EXPECT_EQ(monster->getHp(), 0);
}

TEST_F(BattleTest, AMonsterStateSyncAndAMonsterDeath)
{
    startDuel(kGameTypeCoopPve, 1, false); // the owner sits in seat 4 and reports
    // Three monsters are announced but two placed, at indexes 0 and 2. One kill therefore doesn't
    // clear the level, and index 2 can't be mistaken for a position in the list, which has two
    // entries.
    BattleHarness::setLevelMonsterCount(layer(), 3);
    TankSprite* first = BattleHarness::placeMonster(layer(), 0, 3, 3);
    BattleHarness::placeMonster(layer(), 2, 5, 5);
    relay(kBattleEventStateSync, 4, 0, 0, 0, nextSeq++, 1, {40});
    replayAll();
    EXPECT_EQ(first->getHp(), 40);
    // Code 1 marks a monster's death, and the extra word holds its index, 2.
    relay(kBattleEventDestroyed, 4, 0, 0, 1, nextSeq++, 0, {2});
    replayAll();
    ASSERT_EQ(layer()->getComputerTanks().size(), 1u);
    EXPECT_EQ(layer()->getComputerTanks().front(), first);
    EXPECT_EQ(battleRoomInfo.monstersKilled, 1);
}

// Sub-kind 2 comes from the owner's own seat and is replayed all the same, unlike its hit point
// reports. The second copy has its own sequence number, so the queue takes it. It is the tank's
// sheep state that must keep it from adding another sheep, attack or sound.
TEST_F(BattleTest, ASheepSyncTurnsTheTankIntoASheepOnce)
{
    startDuel();
    // The sheep is a frame of the battle's common sheet.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("data/res/resources/IronmaulResourcesData.plist",
                                                             "data/res/resources/IronmaulResourcesData.png");
    TankSprite* other = layer()->findPlayerTankBySeat(4);
    relay(kBattleEventStateSync, 0, 0, 0, 4, nextSeq++, 2);
    relay(kBattleEventStateSync, 0, 0, 0, 4, nextSeq++, 2);
    replayAll();
    int sheep = 0;
    for (Node* child : other->getChildren()) sheep += dynamic_cast<SheepSprite*>(child) != nullptr;
    EXPECT_EQ(sheep, 1);
    EXPECT_TRUE(other->_status.sheepForm);
    EXPECT_EQ(other->getItemAttacks().size(), 1u);
    EXPECT_EQ(soundPlays(9047), 1);
}

// Sub-kind 12 catches a tank and 13 frees it. Both tanks are caught alike and just one is rescued,
// so the second half shows that the rescue really cancels the pending burst.
TEST_F(BattleTest, ACaughtTankBurstsAfterTheDelayUnlessRescued)
{
    battleRoomInfo.roomGameMode = 1;
    startRoom(kGameTypePvpRoom, 3, {{0, kOwnId}, {1, 6002, 2, 6, 1}, {4, 6004, 3, 4, 8}}, 0, 0);
    TankSprite* caught = layer()->findPlayerTankBySeat(4);
    TankSprite* rescued = layer()->findPlayerTankBySeat(1);
    // The place is packed with y in the upper 16 bits and x in the lower, so this word means (150,
    // 200).
    const int32_t at = int32_t((200u << 16) | 150u);
    relay(kBattleEventStateSync, 0, 0, 0, 4, nextSeq++, 12, {0, at});
    relay(kBattleEventStateSync, 0, 0, 0, 1, nextSeq++, 12, {0, at});
    // One event is replayed a frame, so two frames are needed until both tanks are caught.
    harness->step(2);
    EXPECT_EQ(caught->getPosition(), Vec2(150 * uiScale, 200 * uiScale));
    EXPECT_TRUE(caught->_trapped);
    harness->step(8);
    EXPECT_NE(caught->getChildByTag(668), nullptr) << "the mark after 0.1 s";
    relay(kBattleEventStateSync, 0, 0, 0, 1, nextSeq++, 13);
    harness->step(1);
    EXPECT_FALSE(rescued->_trapped);
    EXPECT_EQ(rescued->getChildByTag(666), nullptr);
    EXPECT_EQ(rescued->getChildByTag(668), nullptr) << "the mark goes with the rescue";
    // Drops what was sent so far, so a death found below must have been reported during the delay.
    harness->takeSent();
    // Steps the whole delay although some frames of it have already passed. Both timers would have
    // run out by then, so full hit points on the rescued tank prove that its own was stopped.
    harness->step(60 * BombModeHeroDeaDeley);
    EXPECT_EQ(caught->getHp(), 0) << "the delay ran out";
    EXPECT_EQ(caught->getChildByTag(666), nullptr);
    EXPECT_EQ(rescued->getHp(), rescued->_maxHp);
    bool deathReported = false;
    for (const HarnessSentFrame& f : harness->sentOf(1039)) {
        game::ProtocolUserCtrlEvent_1039 event;
        event.ParseFromString(f.body);
        deathReported |= unpackControlEvent({event.field1(), event.field2(), event.field3()}).kind == kBattleEventDestroyed;
    }
    EXPECT_TRUE(deathReported) << "the owner reports the burst tank's death";
}

// The first value is followed by packed words of kind, seat, x and y. The first word gives seat 4
// motion 3 and a place. The second names seat 9, which doesn't exist, and must be passed over
// without harm to the first.
TEST_F(BattleTest, StepSyncsMoveTheSeatsTankAndSetItsMotion)
{
    startDuel();
    game::ProtocolPlayerDataStepSyncPacket_1052 sync;
    sync.add_field1(0);
    sync.add_field1(int32_t(packEventWord(3, 4, 100, 120)));
    sync.add_field1(int32_t(packEventWord(2, 9, 1, 1)));
    harness->deliver(1052, sync);
    EXPECT_EQ(battleRoomInfo.seats[4].motionKind, 3);
    EXPECT_EQ(layer()->findPlayerTankBySeat(4)->getPosition(), Vec2(100 * uiScale, 120 * uiScale));
}

TEST_F(BattleTest, AStopPutDownBetweenTwoHidingBlocksGoesIntoTheSameOneWhicheverWayTheTankCame)
{
    // Two hiding blocks side by side in row 3; their pictures a fraction narrower than a cell, as
    // the sample map draws them, so the seam between them is within the right one's reach only.
    // The stop's word lies on the seam. Left to the contacts, where the tank ended depended on
    // the blocks it had touched on its way on this client.
    writeWritableCsv("map.csv", "id,scene,file\n1001,1,twobushes.txt,\n");
    std::string text = "15,10,bg,\n";
    // Rows are written from 9 down to 0, so the file begins with the top row and row 3 is counted
    // from the bottom.
    for (int r = 9; r >= 0; --r) {
        for (int c = 0; c < 15; ++c) text += r == 3 && (c == 7 || c == 8) ? "003," : "000,";
        text += "\n";
    }
    FileUtils::getInstance()->createDirectory(writable + "data/map");
    FileUtils::getInstance()->writeStringToFile(text, writable + "data/map/twobushes.txt");
    tables().LoadAll();

    struct Way {
        // A move of 0 means the tank is put down straight from its start. Otherwise it walks for
        // the given frames first, so it has touched a different set of blocks by the time the stop
        // arrives.
        int fromColumn, move, frames;
        const char* what;
    };
    const Way ways[] = {
        {0, 0, 0, "from its start, far off"},
        {5, kBattleEventMoveRight, 40, "walking right, inside the left block"},
        {5, kBattleEventMoveRight, 60, "walking right, just past the seam"},
        {11, kBattleEventMoveLeft, 60, "walking left, inside the right block"},
        {11, kBattleEventMoveLeft, 80, "walking left, past the seam"},
    };
    for (const Way& way : ways) {
        restartHarness();
        startDuel();
        TankSprite* other = layer()->findPlayerTankBySeat(4);
        std::vector<BlockSprite*> bushes(layer()->getBlocks().begin(), layer()->getBlocks().end());
        ASSERT_EQ(bushes.size(), 2u);
        for (BlockSprite* b : bushes) b->setPosition(b->getPosition() - Vec2(0.17f * uiScale, 0.1f * uiScale));
        // Picks the right block by its column, so the test doesn't rely on the order in which the
        // layer keeps its blocks.
        BlockSprite* right = bushes[0]->_column == 8 ? bushes[0] : bushes[1];
        // Events carry whole numbers, so the fraction is cut off here and the stop's y lies
        // slightly off the block's own. The tank must still end exactly on the block.
        const int y = int(right->getPositionY() / uiScale);
        if (way.move != 0) {
            relay(kBattleEventStop, 4, way.fromColumn * 76 + 38, y, 0, nextSeq++);
            relay(way.move, 4, way.fromColumn * 76 + 38, y, 0, nextSeq++);
            replayAll();
            harness->step(way.frames);
        }
        // 8 * 76 = 608 is the border between column 7, from 532 to 608, and column 8, from 608 to
        // 684.
        relay(kBattleEventStop, 4, 8 * 76, y, 0, nextSeq++);
        replayAll();
        harness->step(10);
        // The tank is drawn to the block's own position and doesn't stay at 608. All five ways
        // must end on the same block, or clients would show the tank in different places.
        EXPECT_EQ(other->getPosition(), right->getPosition()) << way.what;
        EXPECT_FALSE(other->isVisible()) << way.what;
        EXPECT_TRUE(other->_insideHidingBlock) << way.what;

        // Put down in the open, it comes out.
        relay(kBattleEventStop, 4, 3 * 76 + 38, y, 0, nextSeq++);
        replayAll();
        // The open spot is x = 3 * 76 + 38 = 266, the middle of column 3 and far from the bushes.
        // A tank that stayed hidden there would be an invisible target.
        harness->step(2);
        EXPECT_TRUE(other->isVisible()) << way.what;
        EXPECT_FALSE(other->_insideHidingBlock) << way.what;
    }
}
