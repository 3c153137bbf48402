/*
 * Drives the MessageCommand senders with fixed state and compares the queued frames, header and
 * body, with a table. The fixture fills the globals the senders read and pins the clock; a test
 * then calls a sender and takes the frame from the send queue. The same table runs with both
 * connections open, both closed and only the game one open, which shows which connection each
 * sender depends on. The remaining tests cover single rules: optional fields, refusals, the daily
 * leaderboard limit and room ids too wide for the header.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Game.pb.h"
#include "LogCapture.h"
#include "NetTestSupport.h"
#include "SenderTestKit.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "net/SafeQueue.h"
#include "net/SocketManager.h"
#include "tables/BattleRoomInfo.h"
#include "tables/ServerListGlobals.h"

namespace game = com::Qandorix::protocol::game;

namespace {
// As a whole it is 8589934693, the number expected in the rows. Being wider than 32 bits, it
// exposes a sender that cuts it short.
constexpr int64_t kPlayerId = 0x200000065; // low 32 bits: 101
// The heartbeat splits it into 1700000000 seconds and 123456 microseconds.
constexpr int64_t kNowMicros = 1700000000123456;

int64_t fixedClock()
{
    return kNowMicros;
}

// The state of a player sitting in room 17, as the senders read it.
void enterTypicalState()
{
    // The numbers are mostly distinct so that a field filled from the wrong global shows up in the
    // dump.
    playerInfo.playerId = kPlayerId;
    // Comes back as field 4 of the room list request and field 2 of the chat message.
    playerInfo.values[14] = 44;
    battleRoomInfo.roomId = 17;
    battleRoomInfo.seatLayout = 1;
    currentHeroId = 3;
    arenaModeValue = 2;
    // The battle report reads this global to decide whether to add the item slots; 2 leaves them
    // out.
    GameType = 2;
    serverId = 9;
    heartbeatSeq = 5;
    averageDelay = 250;
    std::strcpy(openId, "open-1");
    std::strcpy(packageValue1, "pkgA");
    std::strcpy(packageValue2, "pkgB");
    // Without a fixed clock, the heartbeat's time fields and the leaderboard's day would change
    // from run to run.
    Singleton<MessageCommand>::getInstance()->setClock(Clock(fixedClock));
}

// The nested entry is dumped as raw bytes: \x08 is the tag of its field 1, and \x83\x80\x14 is
// 0x50003 as a varint, 3 + 20 * 16384 = 327683.
game::ProtocolMonsterShowEvent_2510 spawnMessage()
{
    game::ProtocolMonsterShowEvent_2510 m;
    m.set_field1(1);
    m.set_field2(2);
    m.set_field3(3);
    m.add_field4()->set_field1(0x00050003);
    return m;
}

// Every field of the nested entry is filled, so a test can clear one to make it incomplete. In the
// expected dump the lone space is a byte too: 0x20, the tag of field 4.
game::ProtocolMonsterCtrlEvent_2500 monsterMessage()
{
    game::ProtocolMonsterCtrlEvent_2500 m;
    m.set_field1(4);
    auto* info = m.add_field2();
    info->set_field1(1);
    info->set_field2(2);
    info->set_field3(3);
    info->set_field4(4);
    return m;
}

// Game and Account senders refuse when their own connection is closed. ControlEvent senders use
// the game connection as well, but return 0 even without it, so they need a value of their own.
enum class Via { Game, Account, ControlEvent };

// A new sender needs a row here to be covered by the three table tests.
struct SenderRow {
    const char* name;
    std::function<int(MessageCommand&)> send;
    int32_t id;
    int16_t room; // the header's room id
    // Written as number:value in wire order. A field that was never set is missing, while one set
    // to zero appears, as in "5:0".
    const char* fields;
    Via via = Via::Game;
};

// One row per sender (two where an argument decides whether a field is present). The control
// events start from sequence 0.
const std::vector<SenderRow>& senderRows()
{
    // Built on the first call and shared by reference afterwards. In the control events, field 2
    // holds the room in its upper half: 1114114 is 17 * 65536 + 2. The hit event packs two
    // arguments into field 4 in the same way: 2621740 is 40 * 65536 + 300.
    static const std::vector<SenderRow> rows = {
        // relays, heartbeat, control events
        {"SendMonsterShowEvent", [](MessageCommand& mc) { return mc.SendMonsterShowEvent(spawnMessage()); }, 2510, 0,
         "1:1 2:2 3:3 4:\"\\x08\\x83\\x80\\x14\""},
        {"SendMonsterCtrlEvent", [](MessageCommand& mc) { return mc.SendMonsterCtrlEvent(monsterMessage()); }, 2500, 0,
         "1:4 2:\"\\x08\\x01\\x10\\x02\\x18\\x03 \\x04\""},
        {"SendHeartBeat", [](MessageCommand& mc) { return mc.SendHeartBeat(); }, 100, 17,
         "1:8589934693 2:1700000000 3:123456 4:5 5:250 6:17"},
        {"SendUserCtrlEventBlock", [](MessageCommand& mc) { return mc.SendUserCtrlEventBlock(5, 9, 3); }, 1039, 17,
         "1:-754954231 2:1114114 3:0", Via::ControlEvent},
        {"SendUserCtrlEventPlayerDeath", [](MessageCommand& mc) { return mc.SendUserCtrlEventPlayerDeath(4, 3, 9); },
         1039, 17, "1:-754974720 2:1114112 3:0 4:4 4:9", Via::ControlEvent},
        {"SendUserCtrlEventMonsterDeath",
         [](MessageCommand& mc) { return mc.SendUserCtrlEventMonsterDeath(1201, 3, 9); }, 1039, 17,
         "1:-754974720 2:1114113 3:0 4:1201 4:9", Via::ControlEvent},
        {"SendUserCtrlEventItem", [](MessageCommand& mc) { return mc.SendUserCtrlEventItem(5, 7, 3, 0x40002); }, 1039,
         17, "1:-486539264 2:1114117 3:0 4:262146 4:7", Via::ControlEvent},
        {"SendUserCtrlEventHit",
         [](MessageCommand& mc) { return mc.SendUserCtrlEventHit(1, 300, 40, 1201, 3, -1, -1); }, 1039, 17,
         "1:-218103808 2:1115313 3:1 4:2621740", Via::ControlEvent},
        // account server
        {"SendServerPlayerLogin", [](MessageCommand& mc) { return mc.SendServerPlayerLogin("alice", "pw1"); }, 50002,
         0, "1:\"alice\" 2:\"pw1\" 3:\"\"", Via::Account},
        {"SendServerPlayerRegister",
         [](MessageCommand& mc) { return mc.SendServerPlayerRegister("bob", "pw2", "x"); }, 50000, 0,
         "1:\"bob\" 2:\"pw2\" 3:\"x\" 5:0 6:0", Via::Account},
        {"SendServerOneKeyRegister", [](MessageCommand& mc) { return mc.SendServerOneKeyRegister(); }, 50008, 0, "1:1",
         Via::Account},
        // game log-in and role creation
        {"SendUserLogin", [](MessageCommand& mc) { return mc.SendUserLogin(); }, 1003, 0,
         "1:\"open-1\" 3:\"pkgB\" 4:\"pkgA\" 5:9 6:\"\""},
        {"SendUserRegister", [](MessageCommand& mc) { return mc.SendUserRegister("Rex", "ignored", 2, 1); }, 1001, 0,
         "1:\"open-1\" 3:\"Rex\" 4:2 5:9 6:1 7:\"pkgB\" 8:\"\" 11:\"\""},
        {"SendUserRegister (no second text)", [](MessageCommand& mc) { return mc.SendUserRegister("Rex", 2, 1); },
         1001, 0, "1:\"open-1\" 3:\"Rex\" 4:2 5:9 6:1 7:\"pkgB\" 8:\"\" 11:\"\""},
        // rooms and lobby
        {"SendUserCreateRoom", [](MessageCommand& mc) { return mc.SendUserCreateRoom("", "secret", 0); }, 1014, 0,
         "1:8589934693 2:0 3:1 4:2 5:0 6:\"\" 7:\"secret\""},
        {"SendUserEnterRoom", [](MessageCommand& mc) { return mc.SendUserEnterRoom(17, "pw"); }, 1010, 17,
         "1:0 2:17 3:3 4:\"pw\""},
        {"SendUserExitRoom", [](MessageCommand& mc) { return mc.SendUserExitRoom(17, 4); }, 1012, 0, "1:4 2:17"},
        {"SendGetRoomList", [](MessageCommand& mc) { return mc.SendGetRoomList(2, 3); }, 1023, 0,
         "1:8589934693 2:2 3:3 4:44"},
        {"SendGetRoomPlayerInfo", [](MessageCommand& mc) { return mc.SendGetRoomPlayerInfo(17); }, 1026, 17, "1:17"},
        {"SendPlayerQuickEnterRoom", [](MessageCommand& mc) { return mc.SendPlayerQuickEnterRoom(0, 5); }, 5017, 0,
         "1:0 2:5"},
        {"SendPlayerRoomHeart", [](MessageCommand& mc) { return mc.SendPlayerRoomHeart(17); }, 2531, 0, "1:17"},
        // the room owner's settings and the start
        {"SendChangeRoomType", [](MessageCommand& mc) { return mc.SendChangeRoomType(17, 0); }, 1031, 17, "1:17 2:0"},
        {"SendPlayerSwitchRoomGameMode", [](MessageCommand& mc) { return mc.SendPlayerSwitchRoomGameMode(17, 1); },
         1068, 0, "1:17 2:1"},
        {"SendArenaSeatLock", [](MessageCommand& mc) { return mc.SendArenaSeatLock(5, 1, 17); }, 1200, 0,
         "1:5 2:1 3:17"},
        {"SendPlayerPvpSelectMap", [](MessageCommand& mc) { return mc.SendPlayerPvpSelectMap(301, 17); }, 2529, 0,
         "1:301 2:17"},
        {"SendCreateRoomChangeHero", [](MessageCommand& mc) { return mc.SendCreateRoomChangeHero(2, 8, 99); }, 2520,
         0, "1:17 2:2 3:8"},
        {"SendCreateRoomHeroReady", [](MessageCommand& mc) { return mc.SendCreateRoomHeroReady(2, 17, 1); }, 2522, 0,
         "1:17 2:2 3:1"},
        {"SendPlayGame", [](MessageCommand& mc) { return mc.SendPlayGame(17, 2, 1005, 0); }, 1037, 17,
         "1:17 2:1005 3:2 4:2 5:0"},
        {"SendMatchRoomRequest", [](MessageCommand& mc) { return mc.SendMatchRoomRequest(17, 3); }, 1114, 0,
         "1:17 2:3"},
        {"SendCloseMatchRoomRequest", [](MessageCommand& mc) { return mc.SendCloseMatchRoomRequest(17, 0); }, 1116, 0,
         "1:17 2:0"},
        {"SendRoomKickPlayerOut", [](MessageCommand& mc) { return mc.SendRoomKickPlayerOut(17, 6); }, 5008, 0,
         "1:6 2:17"},
        // battle flow and the map editor
        {"SendPVPStartPacket", [](MessageCommand& mc) { return mc.SendPVPStartPacket(17, 0); }, 1064, 17, "1:17 2:0"},
        {"SendGameStart", [](MessageCommand& mc) { return mc.SendGameStart(17); }, 5000, 0, "1:8589934693 2:17"},
        {"SendGameChat", [](MessageCommand& mc) { return mc.SendGameChat(17, 12, 3); }, 2526, 17, "1:17 2:12 3:3"},
        {"SendBattleReport", [](MessageCommand& mc) { return mc.SendBattleReport(2, 1005, 17, -1, 0); }, 2524, 0,
         "1:2 2:17 3:1005 6:0"},
        {"SendCreateMap", [](MessageCommand& mc) { return mc.SendCreateMap(7, "abc", 3, "2,2,m\n1,0\n"); }, 1041, 0,
         "1:7 2:\"abc\" 3:3 4:\"2,2,m\\x0A1,0\\x0A\""},
        // items and heroes
        {"SendBuyProduct", [](MessageCommand& mc) { return mc.SendBuyProduct(501); }, 2000, 0, "1:501"},
        {"SendPlayerEquipItem (in a room)", [](MessageCommand& mc) { return mc.SendPlayerEquipItem(12, 17); }, 1046, 0,
         "1:12 2:17"},
        {"SendPlayerEquipItem (no room)", [](MessageCommand& mc) { return mc.SendPlayerEquipItem(12, 0); }, 1046, 0,
         "1:12"},
        {"SendPlayerTakeOffEquipItem (in a room)",
         [](MessageCommand& mc) { return mc.SendPlayerTakeOffEquipItem(3, 17); }, 1048, 0, "1:3 2:17"},
        {"SendPlayerTakeOffEquipItem (no room)", [](MessageCommand& mc) { return mc.SendPlayerTakeOffEquipItem(3, 0); },
         1048, 0, "1:3"},
        {"SendPlayerSaleItem", [](MessageCommand& mc) { return mc.SendPlayerSaleItem(12); }, 1050, 0, "1:12"},
        {"SendPlayerEquipHero", [](MessageCommand& mc) { return mc.SendPlayerEquipHero(4); }, 1066, 0, "1:4"},
        {"SendHeroRecruit", [](MessageCommand& mc) { return mc.SendHeroRecruit(5); }, 2004, 0, "1:5"},
        // chat, friends and challenges
        {"SendPlayerChatMessage",
         [](MessageCommand& mc) { return mc.SendPlayerChatMessage("hi", 5, 77, 99, "me", 78); }, 1070, 17,
         "1:5 2:44 3:17 4:77 5:78 6:\"me\" 7:\"hi\""},
        {"SendAddNewFriendRequest",
         [](MessageCommand& mc) { return mc.SendAddNewFriendRequest(77, "Ann", 2, 30, 1, 4); }, 1112, 0,
         "1:77 2:\"Ann\" 3:1 4:2 5:30 6:4"},
        {"SendDeleteFriendRequest", [](MessageCommand& mc) { return mc.SendDeleteFriendRequest(77); }, 1118, 0,
         "1:77"},
        {"SendPlayerFriendGift", [](MessageCommand& mc) { return mc.SendPlayerFriendGift(42, 77); }, 1055, 0,
         "1:42 2:77"},
        {"SendPlayerAddFriendByName", [](MessageCommand& mc) { return mc.SendPlayerAddFriendByName("Ann"); }, 5012, 0,
         "1:\"Ann\""},
        {"SendPlayerChallengeReq", [](MessageCommand& mc) { return mc.SendPlayerChallengeReq(77); }, 5013, 0,
         "1:8589934693 2:77"},
        {"SendPlayerChallengeEchoServer", [](MessageCommand& mc) { return mc.SendPlayerChallengeEchoServer(77); }, 5015,
         0, "1:77 2:8589934693"},
        // mail, settings, guide, rewards, leaderboard and codes
        {"SendOpenMail", [](MessageCommand& mc) { return mc.SendOpenMail(3); }, 3100, 0, "1:3"},
        {"SendDeleteMail", [](MessageCommand& mc) { return mc.SendDeleteMail(3); }, 3102, 0, "1:3"},
        {"SendPlayerSaveConfig", [](MessageCommand& mc) { return mc.SendPlayerSaveConfig(); }, 1210, 0,
         "1:23018536"},
        {"SendPlayerSaveUserGuide", [](MessageCommand& mc) { return mc.SendPlayerSaveUserGuide(12); }, 1076, 0,
         "1:12"},
        {"SendSignIn", [](MessageCommand& mc) { return mc.SendSignIn(0); }, 2100, 0, "1:0"},
        {"SendGetWeekGift", [](MessageCommand& mc) { return mc.SendGetWeekGift(2); }, 2102, 0, "1:2"},
        {"SendGetActiveGift", [](MessageCommand& mc) { return mc.SendGetActiveGift(30); }, 2104, 0, "1:30"},
        {"SendBuyEveryDaySpacilProduct", [](MessageCommand& mc) { return mc.SendBuyEveryDaySpacilProduct(4); }, 2110,
         0, "1:4"},
        {"SendExchangeProduct", [](MessageCommand& mc) { return mc.SendExchangeProduct(9); }, 2106, 0, "1:9"},
        // The whole player id, not its low 32 bits (101), which would name another player.
        {"SendGetGameBillBoard", [](MessageCommand& mc) { return mc.SendGetGameBillBoard(); }, 5004, 0,
         "1:8589934693"},
        {"SendGetBillBoardGift", [](MessageCommand& mc) { return mc.SendGetBillBoardGift(1); }, 5006, 0, "1:1"},
        {"SendPlayerGameCode", [](MessageCommand& mc) { return mc.SendPlayerGameCode("ABCD-1234"); }, 7002, 0,
         "1:\"ABCD-1234\""},
    };
    return rows;
}

class MessageCommandTest : public SenderTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so nothing it does can overwrite the values set next.
        SenderTest::SetUp();
        enterTypicalState();
    }
    MessageCommand& mc() { return *Singleton<MessageCommand>::getInstance(); }
};
} // namespace

TEST_F(MessageCommandTest, EverySenderQueuesItsFrameOnItsOwnConnection)
{
    for (const SenderRow& row : senderRows()) {
        SCOPED_TRACE(row.name);
        // Each control event uses up a number, so without this reset the second one in the table
        // would no longer start from 0, which its expected fields assume.
        ctrlEventSeq = 0;
        // Stops the test on a refusal, since there would be no frame to take below.
        ASSERT_EQ(row.send(mc()), 0) << "refused";
        // Taking the frame also empties the queue for the next row.
        SentFrame f = takeOnlyFrame();
        EXPECT_EQ(f.msgId, row.id);
        EXPECT_EQ(f.roomId, row.room);
        EXPECT_EQ(f.reserved, 0);
        // The length in the header must match the bytes that follow it.
        EXPECT_EQ(f.bodyLength, static_cast<int32_t>(f.body.size()));
        EXPECT_EQ(dumpWireFields(f.body), row.fields);
        // Control events fall on the game side here; only the account rows go out on the other
        // connection.
        EXPECT_EQ(f.connection, row.via == Via::Account ? accountConnection->id : gameConnection->id);
    }
}

TEST_F(MessageCommandTest, WithBothConnectionsClosedNothingIsQueued)
{
    closeConnections();
    for (const SenderRow& row : senderRows()) {
        SCOPED_TRACE(row.name);
        ctrlEventSeq = 40;
        // Control events are built whatever the connections; their number is used up.
        EXPECT_EQ(row.send(mc()), row.via == Via::ControlEvent ? 0 : -1);
        // Holds for control events too: their 0 doesn't mean that a frame was queued.
        EXPECT_EQ(sendQueue.count(), 0);
        EXPECT_EQ(ctrlEventSeq, row.via == Via::ControlEvent ? 41 : 40);
    }
}

TEST_F(MessageCommandTest, EachSenderTestsOnlyItsOwnConnection)
{
    // The game connection stays open, so a sender testing the wrong one would either refuse or
    // send when it shouldn't.
    SocketManager::GetInstance()->CloseConnection(*accountConnection);
    for (const SenderRow& row : senderRows()) {
        SCOPED_TRACE(row.name);
        // Control events count as sent here, because the connection they use is open. Their bytes
        // aren't compared, so the sequence needs no reset.
        bool sent = row.via != Via::Account;
        EXPECT_EQ(row.send(mc()), sent ? 0 : -1);
        // Takes the frames out, so each row is counted on its own.
        EXPECT_EQ(takeSent().size(), sent ? 1u : 0u);
    }
}

TEST_F(MessageCommandTest, BattleReportCarriesTheItemSlotValuesOnlyInTheOfflineGameTypes)
{
    // Expected in decimal below: 0x00100001 is 1048577 and 0x00200102 is 2097410. The empty third
    // slot is still sent as 4:0, so the list keeps its length and order.
    playerInfo.values[20] = 0x00100001;
    playerInfo.values[21] = 0x00200102;
    playerInfo.values[22] = 0;
    for (int type = 0; type <= 6; ++type) {
        SCOPED_TRACE(type);
        // This global, not the argument, turns the item slots on; the argument only fills field 1.
        GameType = type;
        // The two -1 values keep fields 5 and 6 out, so the slot values are the end of the dump.
        ASSERT_EQ(mc().SendBattleReport(type, 1005, 0, -1, -1), 0);
        std::string expected = "1:" + std::to_string(type) + " 2:0 3:1005";
        // Types 0 and 1 carry the three slots; types 2 to 6 end after field 3.
        if (type <= 1) expected += " 4:1048577 4:2097410 4:0";
        EXPECT_EQ(dumpWireFields(takeOnlyFrame().body), expected);
    }
}

TEST_F(MessageCommandTest, BattleReportSetsFieldsFiveAndSixOnlyFromValuesOfZeroOrMore)
{
    struct Case {
        int fifth, sixth;
        const char* tail;
    };
    // Zero is a real value and is sent, and -7 shows that any negative leaves its field out, not
    // just -1. The mixed pairs show that the two fields are decided separately.
    const Case cases[] = {
        {-1, -1, ""}, {-1, 0, " 6:0"}, {0, -1, " 5:0"}, {3, 4, " 5:3 6:4"}, {-7, 2, " 6:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fifth) + "/" + std::to_string(c.sixth));
        // The argument is 1 while GameType is still 2 from the set-up, which is why no item slots
        // are expected.
        ASSERT_EQ(mc().SendBattleReport(1, 0, 0, c.fifth, c.sixth), 0);
        EXPECT_EQ(dumpWireFields(takeOnlyFrame().body), std::string("1:1 2:0 3:0") + c.tail);
    }
}

TEST_F(MessageCommandTest, AFriendRequestForThePlayersOwnIdIsRefusedWhileConnected)
{
    // Both connections are open, so the -1 can only come from comparing the id with the player's
    // own.
    EXPECT_EQ(mc().SendAddNewFriendRequest(kPlayerId, "me", 1, 2, 0, 3), -1);
    EXPECT_EQ(sendQueue.count(), 0);
}

TEST_F(MessageCommandTest, TheLeaderboardIsAskedForAtMostOnceALocalDayWhileCached)
{
    // 1700000000 s is day 19675 at UTC and day 19676 eight hours east of it.
    struct Case {
        const char* first;
        const char* second;
        // Positive to the west, so local time is UTC minus this: -8 means eight hours ahead.
        int hoursWest;
        int cachedDay;
        bool sends;
    };
    // The fixed time is 19675 * 86400 + 80000 seconds, or 22:13:20 UTC. Eight hours east adds
    // 28800 and passes midnight into day 19676; eight hours west takes them off and stays on day
    // 19675.
    const Case cases[] = {
        {"", "", 0, 19675, true},          // nothing cached
        {"warriors", "", 0, 19675, true},  // one text missing: whatever the day
        {"", "experience", 0, 19675, true},
        {"warriors", "experience", 0, 19675, false}, // both cached today
        {"warriors", "experience", 0, 19674, true},  // cached yesterday
        {"warriors", "experience", -8, 19676, false},
        {"warriors", "experience", -8, 19675, true}, // the local day has already changed
        {"warriors", "experience", 8, 19675, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "|" + c.second + " west " + std::to_string(c.hoursWest) + " day " +
                     std::to_string(c.cachedDay));
        billboardFirstText = c.first;
        billboardSecondText = c.second;
        hoursWestOfUtc = c.hoursWest;
        billboardDay = c.cachedDay;
        // The game connection is open throughout, so -1 here means the cached texts were good
        // enough and no request was needed.
        EXPECT_EQ(mc().SendGetGameBillBoard(), c.sends ? 0 : -1);
        EXPECT_EQ(takeSent().size(), c.sends ? 1u : 0u);
    }
}

TEST_F(MessageCommandTest, ARelayedMessageMissingARequiredFieldIsRefusedAndLogged)
{
    LogCapture log;
    game::ProtocolMonsterCtrlEvent_2500 incomplete = monsterMessage();
    // One gap inside a nested entry is enough to make the whole message incomplete; the outer
    // fields are all still set.
    incomplete.mutable_field2(0)->clear_field3();
    EXPECT_EQ(mc().SendMonsterCtrlEvent(incomplete), -1);
    EXPECT_EQ(sendQueue.count(), 0);
    // The log names the message type, which tells a maintainer which relay was dropped.
    EXPECT_TRUE(log.contains("ProtocolMonsterCtrlEvent_2500"));
}

TEST_F(MessageCommandTest, RoomIdsBeyondSixteenBitsNeverReachTheReservedHalf)
{
    // 32767 is the largest room that stays positive in the 16-bit header field. From 32768 on, and
    // for -1, the top bit is set, and widening that as a signed number would fill the neighbouring
    // reserved half with ones.
    for (int room : {32767, 32768, 65535, -1}) {
        SCOPED_TRACE(room);
        ASSERT_EQ(mc().SendUserEnterRoom(room, ""), 0);
        SentFrame f = takeOnlyFrame();
        // Compared as unsigned 16-bit values because the header field is signed: room 32768 reads
        // back as -32768, and 65535 and -1 both as 0xFFFF.
        EXPECT_EQ(static_cast<uint16_t>(f.roomId), static_cast<uint16_t>(room));
        EXPECT_EQ(f.reserved, 0);
    }
}
