// Tanks and seats: the set-up per game type, the charge counters, the accessors and the one
// removal routine.
#include "BattleTestKit.h"
#include "Game.pb.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

// Checks how tanks enter a battle, share state with their seats and leave it again. The start
// helpers build the layer, and the tests compare its tanks with the global battleRoomInfo, whose
// seats hold the charge counters and motion kinds and are also written directly to set up a case.
// Removal is reached through destroyObject, a relayed event, onPlayerLeft and a server message,
// and is judged by the tank lists, the dead and killed counters and the seats. Anything the set-up
// reads, such as a table row, the game mode or the carried hit points, has to be written before
// the start call.
USING_NS_CC;

TEST_F(BattleTest, TheOfflineTankStartsOnCellTwoOneWithTheSeatOfTheLocalPlayer)
{
    // Set before the start because the set-up takes the weapon's cooldown from this id into the
    // seat's maximum charge, which is checked further down.
    playerInfo.values[_PlayerInfo::kValueWeaponId] = 1;
    startOffline();
    TankSprite* own = layer()->getOwnTank();
    ASSERT_NE(own, nullptr);
    const float s = cell();
    // The centre of column 2, row 1: half a cell is added to each index.
    EXPECT_EQ(own->getPosition(), Vec2(2.5f * s, 1.5f * s));
    EXPECT_EQ(own->getTeam(), 1);
    EXPECT_EQ(own->getDirection(), TankSprite::kFacingUp);
    EXPECT_EQ(own->getHp(), own->_maxHp) << "full hit points in a stage";
    const _RoomSeatInfo& seat = battleRoomInfo.seats[0];
    EXPECT_EQ(seat.playerId, kOwnId);
    // Motion kind 4 goes with facing up. A tank that starts facing down gets 2, as the room test
    // shows for seat 5.
    EXPECT_EQ(seat.lastMoveKind.load(), 4);
    EXPECT_EQ(seat.motionKind, 4);
    const _weapon_data_Info* weapon = tables().GetWeaponDataInfo(1);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(seat.attackChargeMax, weapon->cooldown);
    EXPECT_EQ(battleRoomInfo.team1Size, 1);
    EXPECT_EQ(layer()->getOwnSeat(), 0);
    EXPECT_EQ(layer()->getOwnSeatIndex(), -1) << "offline no seat holds the player before the battle";
}

// A counter above zero makes the set-up take the carried hit points instead of the hero's full
// life. The value 123 is arbitrary and only has to come back unchanged.
TEST_F(BattleTest, ATrainingLevelAfterTheFirstCarriesTheHitPointsOver)
{
    trainingLevelCounter = 1;
    trainingCarriedHp = 123;
    startOffline(kGameTypeTraining);
    EXPECT_EQ(layer()->getOwnTank()->getHp(), 123);
}

TEST_F(BattleTest, RoomTanksTakeTheirSideTheirSpawnCellAndTheirHerosLife)
{
    // Each seat reads seat, player id, hero, column, row. Hero 99 has no row, so seat 6 must get
    // no tank and must not count toward its side.
    startRoom(kGameTypePvpRoom, 1, {{0, kOwnId, 1, 2, 1}, {1, 6002, 3, 5, 1}, {5, 6005, 2, 7, 9}, {6, 6006, 99, 1, 9}},
              0, 0);
    // Collected in list order, so the comparison checks the order of the tanks as well as which
    // seats have one.
    const std::vector<int> order = [this] {
        std::vector<int> seats;
        for (TankSprite* t : layer()->getPlayerTanks()) seats.push_back(t->getSeatIndex());
        return seats;
    }();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 5})) << "seat 6's hero has no row";
    EXPECT_EQ(battleRoomInfo.team1Size, 2);
    // Seats 5 and 6 are both on team 0, but only seat 5 received a tank.
    EXPECT_EQ(battleRoomInfo.team0Size, 1);
    const float s = cell();
    for (TankSprite* t : layer()->getPlayerTanks()) {
        const _heroInfo* hero = tables().GetHeroInfo(t->getHeroId());
        EXPECT_EQ(t->getHp(), hero->life) << t->getSeatIndex();
        EXPECT_EQ(t->_maxHp, hero->life);
        // The side follows from the seat alone: seats 0 to 3 are team 1 and face up, higher seats
        // are team 0 and face down.
        EXPECT_EQ(t->getTeam(), t->getSeatIndex() < 4 ? 1 : 0);
        EXPECT_EQ(t->getDirection(), t->getSeatIndex() < 4 ? TankSprite::kFacingUp : TankSprite::kFacingDown);
    }
    EXPECT_EQ(layer()->findPlayerTankBySeat(5)->getPosition(), Vec2(7.5f * s, 9.5f * s));
    EXPECT_EQ(layer()->getOwnTank(), layer()->findPlayerTankBySeat(0));
    EXPECT_EQ(battleRoomInfo.seats[5].lastMoveKind.load(), 2);
}

// Both counters gain one per frame up to their maximum. A maximum can shrink during a battle, so a
// counter above it has to be cut back and not merely stopped from growing.
TEST_F(BattleTest, ChargeCountersGrowEachRunningFrameAndFallToALoweredMaximum)
{
    startDuel();
    _RoomSeatInfo& own = battleRoomInfo.seats[0];
    // The base is set here, not the maximum, because the frame works out the attack maximum
    // itself; the bomb mode test shows it becoming 1 with this same base. The skill maximum is set
    // directly.
    own.attackChargeBase = 30;
    own.attackCharge = 0;
    own.skillChargeMax = 10;
    own.skillCharge = 0;
    harness->step(5);
    EXPECT_EQ(own.attackCharge, 5);
    EXPECT_EQ(own.skillCharge, 5);
    // Integer division: 500 / 30 gives 16 percent.
    EXPECT_EQ(layer()->getAttackChargePercent(), 5 * 100 / 30);
    EXPECT_EQ(layer()->getSkillChargePercent(), 50);
    // Three times the maximum, as if the limit had just been lowered beneath a counter that was
    // already charged.
    own.attackCharge = 90;
    harness->step(1);
    EXPECT_EQ(own.attackCharge, 30) << "a counter above the maximum falls to it at once";
    EXPECT_TRUE(layer()->isAttackReady(kOwnId));
    layer()->resetAttackCharge(kOwnId);
    EXPECT_FALSE(layer()->isAttackReady(kOwnId));
    layer()->refillCharges(kOwnId);
    EXPECT_EQ(own.attackCharge, 30);
    EXPECT_EQ(own.skillCharge, 10);
    EXPECT_FALSE(layer()->isAttackReady(999)) << "no seat";
}

TEST_F(BattleTest, InBombModeTheAttackIsReadyEveryFrame)
{
    // The mode is written before the battle starts. It then overrides the base of 30 set below,
    // and a maximum of 1 is filled by a single frame.
    battleRoomInfo.roomGameMode = 1;
    startDuel();
    _RoomSeatInfo& own = battleRoomInfo.seats[0];
    own.attackChargeBase = 30;
    own.attackCharge = 0;
    harness->step(1);
    EXPECT_EQ(own.attackChargeMax, 1);
    EXPECT_TRUE(layer()->isAttackReady(kOwnId));
}

// One routine serves every object and chooses by tag, so this test sends it a monster, a sprite
// with an unknown tag and the player's own tank in turn.
TEST_F(BattleTest, DestroyObjectRemovesEachKindOfObjectByItsTag)
{
    startOffline();
    // Gives the level two monsters in total, so the first removal must be shown as 1/2.
    BattleHarness::setLevelMonsterCount(layer(), 2);
    TankSprite* monster = BattleHarness::placeMonster(layer(), 0, 3, 3);
    ASSERT_NE(monster, nullptr);
    monster->retain(); // looked at after the battle let it go
    const int scoreBefore = trainingScore;
    layer()->destroyObject(monster);
    EXPECT_TRUE(layer()->getComputerTanks().empty());
    EXPECT_EQ(battleRoomInfo.monstersKilled, 1);
    EXPECT_EQ(hud()->calls().back(), "showBattleScore 1/2");
    const _heroInfo* hero = tables().GetHeroInfo(101);
    EXPECT_EQ(trainingScore, scoreBefore + hero->value25);
    // The same pointer goes in again, as happens when two hits land on one monster. Neither the
    // kill count nor the score may be paid twice; the count is checked here.
    layer()->destroyObject(monster);
    EXPECT_EQ(battleRoomInfo.monstersKilled, 1) << "a second removal does nothing";
    monster->release();

    Sprite* other = Sprite::create();
    other->setTag(30);
    layer()->addChild(other);
    layer()->destroyObject(other);
    EXPECT_EQ(other->getParent(), layer()) << "a tag the battle does not know is left alone";

    TankSprite* own = layer()->getOwnTank();
    // In a stage the tank leaves the layer but the battle keeps its pointer, which is why it can
    // still be read below. Online the pointer is cleared instead, as the camera test shows.
    layer()->destroyObject(own);
    EXPECT_EQ(layer()->getOwnTank(), own) << "the stage keeps its own tank after death";
    EXPECT_TRUE(own->_dead);
    EXPECT_EQ(own->getParent(), nullptr);
    EXPECT_EQ(battleRoomInfo.team1Dead, 1);
    EXPECT_TRUE(layer()->isOwnTankDead());
    EXPECT_EQ(soundPlays(9065), 1);
}

// Outside training, a decided result freezes the tank lists, so a late hit cannot change what has
// been settled.
TEST_F(BattleTest, NothingIsRemovedOnceTheResultIsDecidedOutsideTraining)
{
    tables().GetPveDataInfo(1)->maxMonsters = 0; // only the placed monster
    startOffline();
    BattleHarness::setLevelMonsterCount(layer(), 1);
    TankSprite* monster = BattleHarness::placeMonster(layer(), 0, 3, 3);
    layer()->destroyObject(layer()->getOwnTank());
    // The result is decided by the frame that follows the death, not inside destroyObject, so this
    // step must come before the second removal.
    harness->step(1);
    ASSERT_TRUE(layer()->isResultDecided());
    layer()->destroyObject(monster);
    EXPECT_EQ(layer()->getComputerTanks().size(), 1u);
}

// Seats 0 and 1 are on the same side and seat 4 is the opponent, so seat 1 is the only tank the
// camera may turn to.
TEST_F(BattleTest, WhenTheOwnTankDiesOnlineTheCameraWaitsThenFollowsATeamMate)
{
    startRoom(kGameTypeCoopPve, 1, {{0, kOwnId, 1, 2, 1}, {1, 6002, 2, 6, 3}, {4, 6004, 3, 2, 9}}, 0, 0);
    harness->step(1);
    // The layer itself moves to follow the watched tank, so its position serves as the camera's.
    const Vec2 camera = layer()->getPosition();
    // The destroyed seat travels in the list at the end: 0 is the player's own tank here, and 1 is
    // the team mate in the second event.
    relay(kBattleEventDestroyed, 0, 0, 0, 0, nextSeq++, 0, {0});
    harness->step(1);
    EXPECT_EQ(layer()->getOwnTank(), nullptr);
    TankSprite* mate = layer()->findPlayerTankBySeat(1);
    EXPECT_EQ(layer()->getWatchedTank(), mate) << "a living team mate, not the dying tank";
    EXPECT_EQ(hud()->count("setHeroBloodPercent " + std::to_string(kOwnId) + " 0"), 1);
    // Moves the mate by one cell so that the camera has something to follow.
    mate->setPosition(mate->getPosition() + Vec2(0, cell()));
    harness->step(1);
    EXPECT_NE(layer()->getPosition(), camera) << "the camera follows the team mate";

    relay(kBattleEventDestroyed, 0, 0, 0, 0, nextSeq++, 0, {1});
    harness->step(1);
    EXPECT_EQ(layer()->getWatchedTank(), nullptr) << "no living team mate is left";
}

TEST_F(BattleTest, APlayerWhoLeavesTheBattleLosesTheirTankAndSeat)
{
    startDuel(kGameTypePvpRoom);
    layer()->onPlayerLeft(4);
    EXPECT_EQ(layer()->findPlayerTankBySeat(4), nullptr);
    EXPECT_EQ(battleRoomInfo.seats[4].playerId, 0);
    EXPECT_EQ(battleRoomInfo.team0Dead, 1);
    // Neither a seat number outside the table nor a seat that is already empty may count a further
    // death.
    layer()->onPlayerLeft(9);
    layer()->onPlayerLeft(4);
    EXPECT_EQ(battleRoomInfo.team0Dead, 1);
}

TEST_F(BattleTest, ALeaveTheServerAnswersDuringTheBattleTakesTheLeaversTankOff)
{
    struct LeaveCase {
        const char* what;
        int code, room, seat;
        bool gone;
    };
    // The order matters because all cases share one battle: the three answers to be ignored come
    // first, while the tank still exists, and the accepted one comes last. It needs code 0, this
    // room's number 77 and a seat within the table.
    const LeaveCase kCases[] = {
        {"a refusal", 7, 77, 4, false},
        {"another room's", 0, 78, 4, false},
        {"a seat past the eighth", 0, 77, 9, false},
        {"the opponent's leave", 0, 77, 4, true},
    };
    startDuel(kGameTypePvpRoom);
    for (const LeaveCase& c : kCases) {
        com::Qandorix::protocol::game::ProtocolUserExitRoomAck_1013 left;
        left.set_field1(c.code);
        left.set_field2(c.room);
        left.set_field3(c.seat);
        harness->deliver(1013, left);
        // The check follows a frame, which gives the delivered message time to be handled.
        harness->step(1);
        EXPECT_EQ(layer()->findPlayerTankBySeat(4) == nullptr, c.gone) << c.what;
        EXPECT_EQ(battleRoomInfo.seats[4].playerId == 0, c.gone) << c.what;
    }
    EXPECT_NE(layer()->getOwnTank(), nullptr);
}

// The result reads the other way round from the name: true means the tank may act, and false means
// it is held.
TEST_F(BattleTest, ADisabledOrCaughtTankMayNotActAndStopsItsSeat)
{
    startDuel();
    TankSprite* own = layer()->getOwnTank();
    battleRoomInfo.seats[0].motionKind = 3;
    EXPECT_TRUE(layer()->checkTankDisabled(own));
    own->_status.encased = 1;
    EXPECT_FALSE(layer()->checkTankDisabled(own));
    // The refusal also changes the seat's motion kind from 3 to 1, so the seat does not go on with
    // the movement it had.
    EXPECT_EQ(battleRoomInfo.seats[0].motionKind, 1);
    EXPECT_EQ(hud()->count("resetLastMoveCommand"), 1);
    // Cleared so that the second refusal can come only from the trap.
    own->_status.encased = 0;
    own->_trapped = 1;
    own->_movePending = 1;
    EXPECT_FALSE(layer()->checkTankDisabled(own));
    // A waiting move is dropped, or it would still be carried out once the tank came free.
    EXPECT_EQ(own->_movePending, 0);
}
