#include "DispatchTable.h"

#include "Game.pb.h"
#include "Login.pb.h"
#include "battle/BattleHandlers.h"
#include "login/LoginHandlers.h"
#include "net/HeartbeatTiming.h"
#include "net/LocalNetEvent.h"
#include "shell/MessageDispatcher.h"
#include "rewards/RewardHandlers.h"
#include "town/PlayerDataHandlers.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;
using D = MessageDispatcher;

const MessageDispatcher& gameDispatchTable()
{
    static const MessageDispatcher table({
        // Local events: only records the client pushed itself.
        D::local(kLocalNetEventAccountLoginAccepted, "account login accepted", onAccountLoginAccepted),
        D::local(kLocalNetEventAccountLoginRefused, "account login refused", onAccountLoginRefused),
        D::local(kLocalNetEventAccountText, "account text", onAccountText),
        D::local(kLocalNetEventGameConnected, "game connected", onGameConnected),
        D::local(kLocalNetEventGameConnectionLost, "game connection lost", onGameConnectionLost),
        D::local(kLocalNetEventAccountConnected, "account connected to log in", onAccountConnected),
        D::local(kLocalNetEventAccountRegisterConnected, "account connected to register", onAccountConnected),
        D::local(kLocalNetEventAccountOneKeyConnected, "account connected for one-key registration", onAccountConnected),

        // Account server.
        D::wire<login::ProtocolServerPlayerRegisterAck_50001>(onServerPlayerRegisterAck),
        D::wire<login::ProtocolServerPlayerLoginAck_50003>(onServerPlayerLoginAck),
        D::wire<login::ProtocolServerOneKeyRegisterAck_50009>(onServerOneKeyRegisterAck),

        // Heartbeat, game-server login and role creation.
        D::wire<game::ProtocolPlayerHeartBeatAck_101>(onPlayerHeartBeatAck),
        D::wire<game::ProtocolUserRegisterAck_1002>(onUserRegisterAck),
        D::wire<game::ProtocolUserLoginAck_1004>(onUserLoginAck),

        // The player record's syncs, items and heroes.
        D::wire<game::ProtocolPlayerBaseAttrSyncPacket_1043>(onPlayerBaseAttrSync),
        D::wire<game::ProtocolPlayerMailDataSyncPacket_1044>(onPlayerMailDataSync),
        D::wire<game::ProtocolPlayerProductDataSyncPacket_1045>(onPlayerProductDataSync),
        D::wire<game::ProtocolPlayerEquipItemAckPacket_1047>(onPlayerEquipItemAck),
        D::wire<game::ProtocolPlayerTakeOffEquipItemAckPacket_1049>(onPlayerTakeOffEquipItemAck),
        D::wire<game::ProtocolPlayerSaleItemAckPacket_1051>(onPlayerSaleItemAck),
        D::wire<game::ProtocolPlayerEquipHeroPacketAck_1067>(onPlayerEquipHeroAck),
        D::wire<game::ProtocolPlayerHeroDataSyncPacket_1077>(onPlayerHeroDataSync),
        D::wire<game::ProtocolHeroRecruitAck_2005>(onHeroRecruitAck),

        // The battle start and the running battle.
        D::wire<game::ProtocolPlayGameAck_1038>(onPlayGameAck),
        D::wire<game::ProtocolUserCtrlEventAck_1040>(onUserCtrlEventAck),
        D::wire<game::ProtocolPlayerDataStepSyncPacket_1052>(onPlayerDataStepSync),
        D::wire<game::ProtocolPVPStartPacketAck_1065>(onPVPStartPacketAck),
        D::wire<game::ProtocolMonsterCtrlEventAck_2501>(onMonsterCtrlEventAck),
        D::wire<game::ProtocolMonsterShowEventAck_2511>(onMonsterShowEventAck),
        D::wire<game::ProtocolBattleReportAck_2525>(onBattleReportAck),
        D::wire<game::ProtocolGameChatAck_2527>(onGameChatAck),
        D::wire<game::ProtocolGameStartPacketAck_5001>(onGameStartPacketAck),

        // Rewards: sign-in, gifts, exchange, offers, the leaderboards and the system notice.
        D::wire<game::ProtocolSignInAck_2101>(onSignInAck),
        D::wire<game::ProtocolGetWeekGiftAck_2103>(onGetWeekGiftAck),
        D::wire<game::ProtocolGetActiveGiftAck_2105>(onGetActiveGiftAck),
        D::wire<game::ProtocolExchangeProductAck_2107>(onExchangeProductAck),
        D::wire<game::ProtocolBuyEveryDaySpacilProductAck_2111>(onBuyEveryDaySpacilProductAck),
        D::wire<game::ProtocolGetGameBillBoardPacketAck_5005>(onGetGameBillBoardAck),
        D::wire<game::ProtocolGetBillBoardGiftPacketAck_5007>(onGetBillBoardGiftAck),
        D::wire<game::ProtocolPlayerSystemNotice_7004>(onPlayerSystemNotice),
    });
    return table;
}
