/*
 * Builds the single table that leads a received message or local event to the function that
 * handles it. An entry holds one function, so a message that concerns several parts of the game
 * gets a small lambda that calls their functions in turn. Most entries point straight at a handler
 * from a subsystem's header; the lambdas near the end join the player's record, the backpack, the
 * seats and the town overlay. The table has no state that changes after it is built, and callers
 * get a const reference to it.
 */
#include "DispatchTable.h"

#include "Game.pb.h"
#include "Login.pb.h"
#include "battle/BattleHandlers.h"
#include "editor/MapEditorHandlers.h"
#include "house/HouseHandlers.h"
#include "house/UnionHandlers.h"
#include "lobby/RoomHandlers.h"
#include "login/LoginHandlers.h"
#include "net/HeartbeatTiming.h"
#include "net/LocalNetEvent.h"
#include "shell/MessageDispatcher.h"
#include "social/SocialHandlers.h"
#include "shell/ScreenLookup.h"
#include "shop/ShopHandlers.h"
#include "town/MainMenuExtLayer.h"
#include "rewards/RewardHandlers.h"
#include "town/PlayerDataHandlers.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;
using D = MessageDispatcher;

// The table is created on the first call, which AppDelegate makes during start-up once the scenes
// are registered; later calls return the same object. C++ runs this initialisation once, even if
// several threads make the first call together.
const MessageDispatcher& gameDispatchTable()
{
    // A local entry spells out its id and a label, while wire and idOnly take the message class as
    // template argument and have no id written beside it. A new message therefore needs its class
    // and a handler whose parameter fits that class. The three account-connected events share
    // onAccountConnected but keep their own ids and labels. The + before a lambda turns it into a
    // plain function pointer, which works only while the lambda captures nothing: what it needs
    // has to come from the message or from the functions it calls.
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
        D::wire<game::ProtocolPlayerHeroDataSyncPacket_1077>(onPlayerHeroDataSync),
        D::wire<game::ProtocolHeroRecruitAck_2005>(onHeroRecruitAck),

        // Rooms, seats and matching.
        D::wire<game::ProtocolUserEnterRoomAck_1011>(onUserEnterRoomAck),
        D::wire<game::ProtocolUserExitRoomAck_1013>(onUserExitRoomAck),
        D::wire<game::ProtocolUserCreateRoomAck_1015>(onUserCreateRoomAck),
        D::wire<game::ProtocolGetRoomListAck_1024>(onGetRoomListAck),
        D::wire<game::ProtocolGetRoomPlayerInfoAck_1027>(onGetRoomPlayerInfoAck),
        D::wire<game::ProtocolNotifyRoomDataInfoPacket_1030>(onNotifyRoomDataInfo),
        D::wire<game::ProtocolChangeRoomTypeAck_1032>(onChangeRoomTypeAck),
        D::wire<game::ProtocolPlayerSwitchRoomGameModeAck_1069>(onSwitchRoomGameModeAck),
        D::wire<game::ProtocolMatchRoomRequestAck_1115>(onMatchRoomRequestAck),
        D::wire<game::ProtocolArenaSeatLockAck_1201>(onArenaSeatLockAck),
        D::wire<game::ProtocolCreateRoomChangeHeroAck_2521>(onCreateRoomChangeHeroAck),
        D::wire<game::ProtocolCreateRoomHeroReadyAck_2523>(onCreateRoomHeroReadyAck),
        D::wire<game::ProtocolPlayerPvpSelectMapAck_2530>(onPlayerPvpSelectMapAck),
        D::wire<game::ProtocolRoomKickPlayerOutPacketAck_5009>(onRoomKickPlayerOutAck),
        D::wire<game::ProtocolPlayerChallengeFightPacket_5016>(onPlayerChallengeFight),
        D::wire<game::ProtocolPlayerQuickEnterRoomAck_5018>(onPlayerQuickEnterRoomAck),
        D::wire<game::ProtocolPlayerFindEnterRoomAck_5020>(onPlayerFindEnterRoomAck),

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

        // The map editor's upload.
        D::wire<game::ProtocolCreateMapAck_1042>(onCreateMapAck),
        // Friends, chat and friend challenges.
        D::wire<game::ProtocolPlayerFriendDataSyncPacket_1054>(onPlayerFriendDataSync),
        D::wire<game::ProtocolPlayerFriendGiftPacketAck_1056>(onPlayerFriendGiftAck),
        D::wire<game::ProtocolPlayerChatMessageAck_1071>(onPlayerChatMessageAck),
        D::wire<game::ProtocolAddNewFriendRequestAck_1113>(onAddNewFriendAck),
        D::wire<game::ProtocolDeleteFriendRequestAck_1119>(onDeleteFriendAck),
        D::wire<game::ProtocolPlayerChallengePacketAck_5014>(onPlayerChallengeAck),
        // The union; no screen shows it yet.
        D::wire<game::ProtocolPlayerCreateUnionAck_1081>(onPlayerCreateUnionAck),
        D::wire<game::ProtocolPlayerSearchUnionAck_1083>(onPlayerSearchUnionAck),
        D::wire<game::ProtocolPlayerJoinUnionAck_1085>(onPlayerJoinUnionAck),
        D::idOnly<game::ProtocolPlayerQuitUnionAck_1087>(onPlayerQuitUnionAck),
        D::wire<game::ProtocolPlayerUnionJoinRequestDealAck_1095>(onPlayerUnionJoinRequestDealAck),
        D::wire<game::ProtocolPlayerUnionWarRequestAck_1097>(onPlayerUnionWarRequestAck),
        D::wire<game::ProtocolPlayerUnionWarJoinAck_1101>(onPlayerUnionWarJoinAck),
        D::wire<game::ProtocolUnionPlayerInfoListAck_1105>(onUnionPlayerInfoListAck),
        D::wire<game::ProtocolUnionInfoListAck_1107>(onUnionInfoListAck),
        D::wire<game::ProtocolUnionWorkInfoListAck_1109>(onUnionWorkInfoListAck),
        D::wire<game::ProtocolUnionWarListAck_1111>(onUnionWarListAck),

        // The hero house and the mail box.
        D::wire<game::ProtocolOpenMailPacketAck_3101>(onOpenMailAck),
        D::wire<game::ProtocolDeleteMailPacket_3102>(onDeleteMailEcho),
        D::wire<game::ProtocolDeleteMailPacketAck_3103>(onDeleteMailAck),
        // The shop, gift codes and the backpack: the record's handlers first, then the open
        // shop, skill shop or backpack window (the town's and the shop's folders know nothing of
        // each other).
        D::wire<game::ProtocolPlayerProductDataSyncPacket_1045>(+[](const game::ProtocolPlayerProductDataSyncPacket_1045& m) {
            // This runs for every product sync, whatever field1 holds; only the redraw below
            // depends on it.
            onPlayerProductDataSync(m);
            // refreshOpenBackpack gets nothing from the message, so it comes after the handler
            // that does. A sync whose field1 is not 0 does not redraw the backpack from here.
            if (m.field1() == 0) refreshOpenBackpack();
        }),
        D::wire<game::ProtocolPlayerEquipItemAckPacket_1047>(+[](const game::ProtocolPlayerEquipItemAckPacket_1047& m) {
            // One equip answer has three takers: this handler, the open backpack and the seat
            // display. All of them run on every answer, and none is skipped here on account of the
            // message's fields; a handler that cares about failure has to look at the message
            // itself.
            onPlayerEquipItemAck(m);
            refreshOpenBackpack();
            // onSeatOutfitAck is also called for the take-off answer, which is a different message
            // class, so a change to its parameter has to keep both calls working.
            onSeatOutfitAck(m);
        }),
        D::wire<game::ProtocolPlayerTakeOffEquipItemAckPacket_1049>(
            +[](const game::ProtocolPlayerTakeOffEquipItemAckPacket_1049& m) {
                refreshOpenBackpack();
                onSeatOutfitAck(m);
                onPlayerTakeOffEquipItemAck(m);
            }),
        D::wire<game::ProtocolPlayerSaleItemAckPacket_1051>(+[](const game::ProtocolPlayerSaleItemAckPacket_1051& m) {
            onPlayerSaleItemAck(m);
            // Unlike refreshOpenBackpack, this call gets the message itself. Both functions read
            // the same const object, so the first cannot alter what the second sees.
            onBackpackSaleAck(m);
        }),
        D::wire<game::ProtocolPlayerEquipHeroPacketAck_1067>(+[](const game::ProtocolPlayerEquipHeroPacketAck_1067& m) {
            onPlayerEquipHeroAck(m);
            // Follows the pattern of the sale entry: the handler for the player's data first, then
            // the backpack's own handler with the same message.
            onBackpackHeroAck(m);
        }),
        D::wire<game::ProtocolBuyProductAck_2001>(onBuyProductAck),
        D::wire<game::ProtocolPlayerGameCodeAck_7003>(+[](const game::ProtocolPlayerGameCodeAck_7003& m) {
            // Called for accepted and refused codes alike, before the overlay is looked up, so the
            // code's answer is handled even when the town is not on screen.
            onGameCodeAck(m);
            // The overlay is looked up afresh for each answer and not kept, because the player may
            // have changed screens since sending the code. The result is null when no such layer
            // is found, hence the test before its use.
            auto* overlay = findOnScreen<MainMenuExtLayer>(kTagTownOverlay);
            // With field1 at 0 and the overlay present, field2 is passed on unchanged as the
            // reward to show. With field1 at 3, or with no overlay, the entry ends after
            // onGameCodeAck.
            if (m.field1() == 0 && overlay) overlay->showGemReward(m.field2());
        }),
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
