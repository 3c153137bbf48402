// The request table pairs each id with its class: the ids the client's screens send are served
// on their port and only there, and a row that names a second handler for an id is left out.
#include <gtest/gtest.h>

#include "GameLoginService.h"
#include "GuideService.h"
#include "LogCapture.h"
#include "ProtocolMessageId.h"
#include "RequestTable.h"

namespace game = com::Qandorix::protocol::game;

namespace {
// Checks the request table from both sides: the shared instance must hold the requests listed here
// and no others, and a table built by hand shows what happens to a repeated row. A request is
// looked up by port and message id together, so the first test asks for each listed id on its own
// port and then on the two others. The second test gives the constructor its rows directly and
// reads the outcome from the entries and the log.
struct Served {
    ServiceKind port;
    int msgId;
};
// The list is the expected content of the whole table, not a sample. A row added to or taken from
// the table has to be added or taken here too, with the port it is served on, or the size
// comparison fails.
const Served kServed[] = {
    {ServiceKind::Account, ID_ProtocolServerPlayerRegister_50000},
    {ServiceKind::Account, ID_ProtocolServerPlayerLogin_50002},
    {ServiceKind::Account, ID_ProtocolServerOneKeyRegister_50008},
    {ServiceKind::Game, ID_ProtocolPlayerHeartBeat_100},
    {ServiceKind::Game, ID_ProtocolUserRegister_1001},
    {ServiceKind::Game, ID_ProtocolUserLogin_1003},
    {ServiceKind::Game, ID_ProtocolUserCtrlEvent_1039},
    {ServiceKind::Game, ID_ProtocolCreateMap_1041},
    {ServiceKind::Game, ID_ProtocolPlayerSaveUserGuide_1076},
    {ServiceKind::Game, ID_ProtocolPlayerSaveConfig_1210},
    {ServiceKind::Game, ID_ProtocolBattleReport_2524},
    {ServiceKind::Game, ID_ProtocolMonsterCtrlEvent_2500},
    {ServiceKind::Game, ID_ProtocolMonsterShowEvent_2510},
    {ServiceKind::Game, ID_ProtocolGameChat_2526},
    {ServiceKind::Game, ID_ProtocolPlayerAddFriendByNamePacket_5012},
    {ServiceKind::Game, ID_ProtocolAddNewFriendRequest_1112},
    {ServiceKind::Game, ID_ProtocolDeleteFriendRequest_1118},
    {ServiceKind::Game, ID_ProtocolPlayerChatMessage_1070},
    {ServiceKind::Game, ID_ProtocolPlayerFriendGiftPacket_1055},
    {ServiceKind::Game, ID_ProtocolPlayerChallengePacketReq_5013},
    {ServiceKind::Game, ID_ProtocolPlayerChallengePacketEchoServer_5015},
    {ServiceKind::Game, ID_ProtocolHeroRecruit_2004},
    {ServiceKind::Game, ID_ProtocolOpenMailPacket_3100},
    {ServiceKind::Game, ID_ProtocolDeleteMailPacket_3102},
    {ServiceKind::Game, ID_ProtocolBuyProduct_2000},
    {ServiceKind::Game, ID_ProtocolPlayerGameCode_7002},
    {ServiceKind::Game, ID_ProtocolPlayerEquipItemPacket_1046},
    {ServiceKind::Game, ID_ProtocolPlayerTakeOffEquipItemPacket_1048},
    {ServiceKind::Game, ID_ProtocolPlayerSaleItemPacket_1050},
    {ServiceKind::Game, ID_ProtocolPlayerEquipHeroPacket_1066},
    {ServiceKind::Game, ID_ProtocolGetRoomList_1023},
    {ServiceKind::Game, ID_ProtocolUserCreateRoom_1014},
    {ServiceKind::Game, ID_ProtocolUserEnterRoom_1010},
    {ServiceKind::Game, ID_ProtocolPlayerQuickEnterRoom_5017},
    {ServiceKind::Game, ID_ProtocolUserExitRoom_1012},
    {ServiceKind::Game, ID_ProtocolGetRoomPlayerInfo_1026},
    {ServiceKind::Game, ID_ProtocolPlayerRoomHeart_2531},
    {ServiceKind::Game, ID_ProtocolCreateRoomHeroReady_2522},
    {ServiceKind::Game, ID_ProtocolArenaSeatLock_1200},
    {ServiceKind::Game, ID_ProtocolPlayerSwitchRoomGameMode_1068},
    {ServiceKind::Game, ID_ProtocolPlayerPvpSelectMap_2529},
    {ServiceKind::Game, ID_ProtocolRoomKickPlayerOutPacket_5008},
    {ServiceKind::Game, ID_ProtocolPlayGame_1037},
    {ServiceKind::Game, ID_ProtocolMatchRoomRequest_1114},
    {ServiceKind::Game, ID_ProtocolCloseMatchRoomRequest_1116},
    {ServiceKind::Game, ID_ProtocolGameStartPacket_5000},
    {ServiceKind::Game, ID_ProtocolPVPStartPacket_1064},
    {ServiceKind::Game, ID_ProtocolCreateRoomChangeHero_2520},
    {ServiceKind::Game, ID_ProtocolSignIn_2100},
    {ServiceKind::Game, ID_ProtocolGetWeekGift_2102},
    {ServiceKind::Game, ID_ProtocolGetActiveGift_2104},
    {ServiceKind::Game, ID_ProtocolExchangeProduct_2106},
    {ServiceKind::Game, ID_ProtocolBuyEveryDaySpacilProduct_2110},
    {ServiceKind::Game, ID_ProtocolGetGameBillBoardPacket_5004},
    {ServiceKind::Game, ID_ProtocolGetBillBoardGiftPacket_5006},
};

TEST(RequestTable, ServesWhatTheScreensSendOnItsOwnPortOnly)
{
    const RequestTable& table = RequestTable::instance();
    // The loop below proves that what is listed is served, but it would not notice an extra row in
    // the table. The equal sizes close that gap, and they also show a row dropped as a duplicate
    // while the table was built.
    EXPECT_EQ(table.entries().size(), std::size(kServed)) << "no row was left out";
    for (const Served& s : kServed) {
        // Asserted rather than expected, because the entry is dereferenced right after.
        const RequestEntry* e = table.find(s.port, s.msgId);
        ASSERT_TRUE(e) << s.msgId;
        EXPECT_EQ(e->msgId, s.msgId);
        // The name must carry the number of its own id, so an entry for 1003 needs "1003" in its
        // name. This catches a class paired with another message's id.
        EXPECT_NE(std::string(e->name).find(std::to_string(s.msgId)), std::string::npos) << e->name;
        // For a Game request such as 1003 the other port is Account, and for an Account request
        // such as 50002 it is Game. Update is asked separately, so each id is tried on the two
        // ports that must not know it.
        const ServiceKind other = s.port == ServiceKind::Game ? ServiceKind::Account : ServiceKind::Game;
        EXPECT_EQ(table.find(other, s.msgId), nullptr) << s.msgId;
        EXPECT_EQ(table.find(ServiceKind::Update, s.msgId), nullptr) << s.msgId;
    }
    // An id the protocol defines but the table has no row for gives null, not some default entry.
    EXPECT_EQ(table.find(ServiceKind::Game, ID_ProtocolChangeRoomType_1031), nullptr);
}

TEST(RequestTable, ASecondRowForAnIdIsLeftOutWithALogLine)
{
    // Rows are sorted out while the table is constructed, so the capture has to exist before it.
    LogCapture log;
    // The first row is kept, the second repeats its port and id and is dropped, and the third has
    // the same id on another port and stays: three rows give two entries. The handler is the same
    // in all three, so it plays no part in the choice.
    const RequestTable table({
        RequestTable::entry<game::ProtocolPlayerSaveUserGuide_1076>(ServiceKind::Game, &GuideService::onSaveUserGuide),
        RequestTable::entry<game::ProtocolPlayerSaveUserGuide_1076>(ServiceKind::Game, &GuideService::onSaveUserGuide),
        RequestTable::entry<game::ProtocolPlayerSaveUserGuide_1076>(ServiceKind::Account, &GuideService::onSaveUserGuide),
    });
    EXPECT_EQ(table.entries().size(), 2u) << "one per port";
    EXPECT_TRUE(log.contains("a second row for game 1076")) << log.text();
}
} // namespace
