// The dispatcher's battle cases, delivered through the game's dispatch table.
#include "BattleTestKit.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "net/GameGlobals.h"
#include "net/NetGlobals.h"
#include "tables/BattleRoomInfo.h"

USING_NS_CC;
namespace game = com::Qandorix::protocol::game;

namespace {

// Builds a start answer with entries for seats 1, 5 and 9, the last beyond the 0..7 that the event
// queue takes. Player ids and names are derived from the seat, so an entry stored in the wrong
// place is noticed.
game::ProtocolPlayGameAck_1038 playGame(int result, int level, int ownerSeat)
{
    game::ProtocolPlayGameAck_1038 ack;
    ack.set_field1(result);
    // One number carries two values: the low 16 bits, 0x2345, are expected as roomId, and 0x12345
    // >> 16, which is 1, as seatLayout.
    ack.set_field2(0x12345);
    ack.set_field3(level);
    ack.set_field4(ownerSeat);
    ack.set_field5(3);
    for (int seat : {1, 5, 9}) {
        game::ProtocolPlayGamPlayerInfo* e = ack.add_field6();
        e->set_field1(7000 + seat);
        e->set_field2(2);
        e->set_field3(seat);
        e->set_field4(int32_t((4u << 16) | 3u));
        e->set_field5(5333);
        e->set_field6(0x0100007F);
        e->set_field7("p" + std::to_string(seat));
        e->set_field8(11);
        e->set_field9(12);
        e->set_field10(13);
        e->set_field11(21);
        e->set_field12(22);
        e->set_field13(23);
        e->set_field14(24);
        e->set_field15(25);
        e->set_field16(0.5f);
        // Goes through pointers to the setters to give five fields the same value.
        for (auto set : {&game::ProtocolPlayGamPlayerInfo::set_field20, &game::ProtocolPlayGamPlayerInfo::set_field21,
                         &game::ProtocolPlayGamPlayerInfo::set_field22, &game::ProtocolPlayGamPlayerInfo::set_field23,
                         &game::ProtocolPlayGamPlayerInfo::set_field24})
            (e->*set)(30);
        e->set_field25(1);
    }
    return ack;
}

} // namespace

TEST_F(BattleTest, TheGameStartFillsTheSeatsAndSwitchesFromTheRoomToTheBattle)
{
    GameType = kGameTypePvpRoom;
    currentSceneId = kScreenPvpRoom;
    // The owner and team size start with values the answer must replace: seat 0 has to lose its
    // owner mark to seat 5, and the size has to return to 0.
    battleRoomInfo.setOwner(0);
    battleRoomInfo.team1Size = 3;
    harness->deliver(1038, playGame(0, 2, 5));
    EXPECT_EQ(arenaModeValue, 3);
    EXPECT_EQ(battleRoomInfo.roomId, int16_t(0x2345));
    EXPECT_EQ(battleRoomInfo.seatLayout, 1);
    EXPECT_EQ(roomLevelId, 2);
    EXPECT_EQ(pvpMapId, 2);
    EXPECT_EQ(battleMapId, 1002) << "the pvp.csv row's map";
    const _RoomSeatInfo& seat = battleRoomInfo.seats[5];
    EXPECT_EQ(seat.playerId, 7005);
    EXPECT_EQ(seat.heroId, 2);
    EXPECT_EQ(seat.spawnCell, int32_t((4u << 16) | 3u));
    EXPECT_EQ(seat.skillId2, 13);
    EXPECT_EQ(seat.roomValue14, 24);
    EXPECT_EQ(seat.outfitItemId, 25);
    EXPECT_STREQ(seat.name, "p5");
    EXPECT_EQ(seat.isOwner, 1);
    EXPECT_EQ(battleRoomInfo.seats[0].isOwner, 0) << "one owner";
    EXPECT_EQ(battleRoomInfo.team1Size, 0);
    EXPECT_EQ(currentSceneId.load(), kScreenBattle);
    EXPECT_TRUE(TransitionLoadingLayer::isSwitchPending());
}

TEST_F(BattleTest, TheGameStartOfAnUnknownLevelStillStartsAndOutsideTheRoomOnlyKeepsTheModeValue)
{
    GameType = kGameTypeCoopPve;
    currentSceneId = kScreenPvpRoom;
    // A marker value: if it is still there afterwards, the unknown level 99 did not touch the map.
    battleMapId = 55;
    harness->deliver(1038, playGame(0, 99, 1));
    EXPECT_EQ(battleMapId, 55) << "no row: the map stays";
    EXPECT_TRUE(TransitionLoadingLayer::isSwitchPending());

    HeadlessDirector::step(3);
    // Empties the seats filled by the first delivery and, with the mode value set to 0 below,
    // makes sure that what is read next comes from the second delivery alone.
    battleRoomInfo.clear();
    currentSceneId = kScreenTown;
    arenaModeValue = 0;
    harness->deliver(1038, playGame(0, 1, 1));
    EXPECT_EQ(arenaModeValue, 3);
    EXPECT_EQ(battleRoomInfo.seats[1].playerId, 0);
    EXPECT_EQ(currentSceneId.load(), kScreenTown);

    // Back on the room screen, so only the result 4 can be why nothing is filled.
    currentSceneId = kScreenPvpRoom;
    harness->deliver(1038, playGame(4, 1, 1));
    EXPECT_EQ(battleRoomInfo.seats[1].playerId, 0) << "a refusal fills nothing";
    EXPECT_EQ(currentSceneId.load(), kScreenPvpRoom);
}

TEST_F(BattleTest, RelayedEventsAreTakenOnlyInTheBattleAndForASeat)
{
    startDuel();
    _RoomSeatInfo& other = battleRoomInfo.seats[4];
    other.lastCtrlSeq = 30;
    game::ProtocolUserCtrlEventAck_1040 empty;
    empty.set_field1(0);
    empty.set_field2(0);
    // The sequence number travels in the upper 16 bits. 99 differs from the stored 30, so storing
    // it by mistake would show.
    empty.set_field3(int32_t(99u << 16));
    harness->deliver(1040, empty);
    EXPECT_EQ(other.lastCtrlSeq.load(), 30) << "a zero word is ignored with its number";
    EXPECT_TRUE(layer()->getEventQueue().empty());

    game::ProtocolUserCtrlEventAck_1040 seat9;
    // The word is 0x19000000, with the seat, 9, in bits 24 to 27. It is not zero, so it gets past
    // the check that stopped the previous message and is dropped for its seat.
    seat9.set_field1(int32_t((1u << 28) | (9u << 24)));
    seat9.set_field2(0);
    seat9.set_field3(int32_t(5u << 16));
    harness->deliver(1040, seat9);
    EXPECT_TRUE(layer()->getEventQueue().empty());

    relay(kBattleEventItemPicked, 4, 7, 9, 501, 12, 0, {3, 4});
    ASSERT_EQ(layer()->getEventQueue().size(), 1u);
    // This refers to an entry inside the queue, so it is read out before the next relay adds to
    // that queue.
    const _Event_Data_Info& picked = layer()->getEventQueue().front();
    EXPECT_EQ(picked.x, 7) << "kinds 13 to 15 keep the raw cell";
    EXPECT_EQ(picked.y, 9);
    EXPECT_EQ(picked.code, 501);
    EXPECT_EQ(picked.roomId, 77);
    EXPECT_EQ(picked.args[1], 4);
    EXPECT_EQ(other.lastCtrlSeq.load(), 12) << "a lower number is taken and lowers the seat's";

    relay(kBattleEventStop, 4, 7, 9, 0, 13);
    // The same cell 7 was kept raw for the picked item; for a stop it is multiplied by the screen
    // scale and cut to an integer.
    EXPECT_EQ(layer()->getEventQueue().records().back().x, int(7 * uiScale));

    // The same kind of event with the next number, so the screen is the only reason for the queue
    // to stay at 2.
    currentSceneId = kScreenTown;
    relay(kBattleEventStop, 4, 7, 9, 0, 14);
    EXPECT_EQ(layer()->getEventQueue().size(), 2u) << "outside the battle screen nothing is queued";
    currentSceneId = kScreenBattle;
}

TEST_F(BattleTest, ThePvpStartAnswerMarksTheRoomStarted)
{
    startDuel();
    game::ProtocolPVPStartPacketAck_1065 ack;
    // The refused answer goes first, while the state is still 0. After the accepted one it would
    // be 2, and an ignored refusal could not be told from one that marks the room.
    ack.set_field1(1);
    harness->deliver(1065, ack);
    EXPECT_EQ(battleRoomInfo.battleStartState, 0);
    ack.set_field1(0);
    harness->deliver(1065, ack);
    EXPECT_EQ(battleRoomInfo.battleStartState, 2);
}

TEST_F(BattleTest, AChatAnswerShowsTheBubbleOverTheSeatsTankInTheCurrentRoomOnly)
{
    startDuel();
    TankSprite* other = layer()->findPlayerTankBySeat(4);
    game::ProtocolGameChatAck_2527 chat;
    // Room 78 is tried before the current room, 77, while the tank has no bubble yet, so a null
    // sprite proves the message was ignored. Afterwards only the room number changes.
    chat.set_field1(78);
    chat.set_field2(1);
    chat.set_field3(4);
    harness->deliver(2527, chat);
    EXPECT_EQ(other->getOverheadSprite(), nullptr) << "another room's chat";
    chat.set_field1(77);
    harness->deliver(2527, chat);
    EXPECT_NE(other->getOverheadSprite(), nullptr);
}
