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
struct Served {
    ServiceKind port;
    int msgId;
};
const Served kServed[] = {
    {ServiceKind::Account, ID_ProtocolServerPlayerRegister_50000},
    {ServiceKind::Account, ID_ProtocolServerPlayerLogin_50002},
    {ServiceKind::Account, ID_ProtocolServerOneKeyRegister_50008},
    {ServiceKind::Game, ID_ProtocolPlayerHeartBeat_100},
    {ServiceKind::Game, ID_ProtocolUserRegister_1001},
    {ServiceKind::Game, ID_ProtocolUserLogin_1003},
    {ServiceKind::Game, ID_ProtocolUserCtrlEvent_1039},
    {ServiceKind::Game, ID_ProtocolPlayerSaveUserGuide_1076},
    {ServiceKind::Game, ID_ProtocolPlayerSaveConfig_1210},
    {ServiceKind::Game, ID_ProtocolBattleReport_2524},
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
    EXPECT_EQ(table.entries().size(), std::size(kServed)) << "no row was left out";
    for (const Served& s : kServed) {
        const RequestEntry* e = table.find(s.port, s.msgId);
        ASSERT_TRUE(e) << s.msgId;
        EXPECT_EQ(e->msgId, s.msgId);
        EXPECT_NE(std::string(e->name).find(std::to_string(s.msgId)), std::string::npos) << e->name;
        const ServiceKind other = s.port == ServiceKind::Game ? ServiceKind::Account : ServiceKind::Game;
        EXPECT_EQ(table.find(other, s.msgId), nullptr) << s.msgId;
        EXPECT_EQ(table.find(ServiceKind::Update, s.msgId), nullptr) << s.msgId;
    }
    EXPECT_EQ(table.find(ServiceKind::Game, ID_ProtocolPlayerRoomHeart_2531), nullptr);
}

TEST(RequestTable, ASecondRowForAnIdIsLeftOutWithALogLine)
{
    LogCapture log;
    const RequestTable table({
        RequestTable::entry<game::ProtocolPlayerSaveUserGuide_1076>(ServiceKind::Game, &GuideService::onSaveUserGuide),
        RequestTable::entry<game::ProtocolPlayerSaveUserGuide_1076>(ServiceKind::Game, &GuideService::onSaveUserGuide),
        RequestTable::entry<game::ProtocolPlayerSaveUserGuide_1076>(ServiceKind::Account, &GuideService::onSaveUserGuide),
    });
    EXPECT_EQ(table.entries().size(), 2u) << "one per port";
    EXPECT_TRUE(log.contains("a second row for game 1076")) << log.text();
}
} // namespace
