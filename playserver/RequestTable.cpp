/*
 * Builds the list that leads from a port and message id to the service method that answers it.
 * Each row is made by RequestTable::entry, which looks up the id and wraps the handler in a
 * function that parses the body and fetches the service from PlayServices. The constructor drops
 * rows that cannot be used, and find then searches what is left. A caller finds the row and calls
 * its handle, which returns false when the body does not parse. The table does not change after it
 * is built.
 */
#include "RequestTable.h"

#include "AccountService.h"
#include "BattleReportService.h"
#include "GameLoginService.h"
#include "GuideService.h"
#include "HeroService.h"
#include "MailService.h"
#include "Login.pb.h"
#include "MapService.h"
#include "RoomService.h"
#include "RewardService.h"
#include "SettingsService.h"
#include "SocialService.h"
#include "ShopService.h"
#include "base/Log.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

// Takes the rows in the order given and moves the good ones into _entries. A bad row costs only
// itself: it is logged and skipped, and the rows after it still go in, so a mistake in one row
// shows up as a log line and an unanswered request, not as a failed start.
RequestTable::RequestTable(std::vector<RequestEntry> entries)
{
    for (RequestEntry& e : entries) {
        // The id is 0 when entry could not find the message class in the catalogue; the name is
        // then "?" as well. A row without a handler can only come from one filled in by hand, and
        // calling its empty std::function would throw.
        if (e.msgId <= 0 || !e.handle) {
            cocos2d::log("request table: row %s has no message id, left out", e.name);
            continue;
        }
        // The search covers the rows already kept, so the first row for a port and id wins and a
        // later one never replaces it. The same id may still stand once under each port, because
        // both must match.
        if (find(e.port, e.msgId)) {
            cocos2d::log("request table: a second row for %s %d, left out", serviceName(e.port), e.msgId);
            continue;
        }
        _entries.push_back(std::move(e));
    }
}

// Tries the rows one after another. The pointer leads into _entries, which is filled only in the
// constructor, so it stays good as long as the table lives. Code that added rows later could move
// the vector's storage and break pointers handed out before.
const RequestEntry* RequestTable::find(ServiceKind port, int msgId) const
{
    for (const RequestEntry& e : _entries)
        if (e.msgId == msgId && e.port == port) return &e;
    return nullptr;
}

// The table is a local static: it is built on the first call, once, even if several threads arrive
// together, and every later call returns the same one. The log lines about dropped rows therefore
// appear at that first call.
const RequestTable& RequestTable::instance()
{
    using T = RequestTable;
    // The port is part of the key: a game message that arrives on the account port finds no row,
    // even though its id is known.
    constexpr ServiceKind kAccount = ServiceKind::Account;
    constexpr ServiceKind kGame = ServiceKind::Game;
    // The message class is named in each row and the service is worked out from the handler, so a
    // handler that takes another message class does not compile. The service must also be one that
    // PlayServices holds, since the wrapper calls get for it. What the compiler cannot see is a
    // class missing from the catalogue: that row builds, gets id 0 and is dropped by the
    // constructor.
    static const RequestTable table({
        // Accounts.
        T::entry<login::ProtocolServerPlayerRegister_50000>(kAccount, &AccountService::onRegister),
        T::entry<login::ProtocolServerPlayerLogin_50002>(kAccount, &AccountService::onLogin),
        T::entry<login::ProtocolServerOneKeyRegister_50008>(kAccount, &AccountService::onOneKeyRegister),

        // Game log-in, role creation and the session's heartbeat.
        T::entry<game::ProtocolPlayerHeartBeat_100>(kGame, &GameLoginService::onHeartBeat),
        T::entry<game::ProtocolUserRegister_1001>(kGame, &GameLoginService::onUserRegister),
        T::entry<game::ProtocolUserLogin_1003>(kGame, &GameLoginService::onUserLogin),

        // The battle: control events (relayed to the room) and the reports.
        T::entry<game::ProtocolUserCtrlEvent_1039>(kGame, &RoomService::onControlEvent),
        T::entry<game::ProtocolBattleReport_2524>(kGame, &BattleReportService::onBattleReport),
        // The room owner's monsters and the quick chat, relayed to the room.
        T::entry<game::ProtocolMonsterCtrlEvent_2500>(kGame, &RoomService::onMonsterCtrl),
        T::entry<game::ProtocolMonsterShowEvent_2510>(kGame, &RoomService::onMonsterShow),
        T::entry<game::ProtocolGameChat_2526>(kGame, &RoomService::onGameChat),

        // Online rooms.
        T::entry<game::ProtocolGetRoomList_1023>(kGame, &RoomService::onGetRoomList),
        T::entry<game::ProtocolUserCreateRoom_1014>(kGame, &RoomService::onCreateRoom),
        T::entry<game::ProtocolUserEnterRoom_1010>(kGame, &RoomService::onEnterRoom),
        T::entry<game::ProtocolPlayerQuickEnterRoom_5017>(kGame, &RoomService::onQuickEnterRoom),
        T::entry<game::ProtocolUserExitRoom_1012>(kGame, &RoomService::onExitRoom),
        T::entry<game::ProtocolGetRoomPlayerInfo_1026>(kGame, &RoomService::onGetRoomPlayers),
        T::entry<game::ProtocolPlayerRoomHeart_2531>(kGame, &RoomService::onRoomHeart),
        T::entry<game::ProtocolCreateRoomHeroReady_2522>(kGame, &RoomService::onReady),
        T::entry<game::ProtocolArenaSeatLock_1200>(kGame, &RoomService::onSeatLock),
        T::entry<game::ProtocolPlayerSwitchRoomGameMode_1068>(kGame, &RoomService::onSwitchMode),
        T::entry<game::ProtocolPlayerPvpSelectMap_2529>(kGame, &RoomService::onSelectMap),
        T::entry<game::ProtocolRoomKickPlayerOutPacket_5008>(kGame, &RoomService::onKick),
        T::entry<game::ProtocolPlayGame_1037>(kGame, &RoomService::onPlayGame),
        T::entry<game::ProtocolMatchRoomRequest_1114>(kGame, &RoomService::onMatchRequest),
        T::entry<game::ProtocolCloseMatchRoomRequest_1116>(kGame, &RoomService::onCloseMatch),
        T::entry<game::ProtocolGameStartPacket_5000>(kGame, &RoomService::onGameStart),
        T::entry<game::ProtocolPVPStartPacket_1064>(kGame, &RoomService::onPvpStart),
        T::entry<game::ProtocolCreateRoomChangeHero_2520>(kGame, &RoomService::onChangeHero),

        // The guide's progress and the settings window's options.
        T::entry<game::ProtocolPlayerSaveUserGuide_1076>(kGame, &GuideService::onSaveUserGuide),
        T::entry<game::ProtocolPlayerSaveConfig_1210>(kGame, &SettingsService::onSaveConfig),

        // Maps uploaded from the editor.
        T::entry<game::ProtocolCreateMap_1041>(kGame, &MapService::onCreateMap),
        // Friends, chat, gifts and friend challenges.
        T::entry<game::ProtocolPlayerAddFriendByNamePacket_5012>(kGame, &SocialService::onAddFriendByName),
        T::entry<game::ProtocolAddNewFriendRequest_1112>(kGame, &SocialService::onAddFriend),
        T::entry<game::ProtocolDeleteFriendRequest_1118>(kGame, &SocialService::onDeleteFriend),
        T::entry<game::ProtocolPlayerChatMessage_1070>(kGame, &SocialService::onChat),
        T::entry<game::ProtocolPlayerFriendGiftPacket_1055>(kGame, &SocialService::onGift),
        T::entry<game::ProtocolPlayerChallengePacketReq_5013>(kGame, &SocialService::onChallenge),
        T::entry<game::ProtocolPlayerChallengePacketEchoServer_5015>(kGame, &SocialService::onChallengeAccept),
        // The hero house and the mail box.
        T::entry<game::ProtocolHeroRecruit_2004>(kGame, &HeroService::onHeroRecruit),
        T::entry<game::ProtocolOpenMailPacket_3100>(kGame, &MailService::onOpenMail),
        T::entry<game::ProtocolDeleteMailPacket_3102>(kGame, &MailService::onDeleteMail),
        // The shop, gift codes and the backpack: buying, equipping, taking off, selling, the hero.
        T::entry<game::ProtocolBuyProduct_2000>(kGame, &ShopService::onBuyProduct),
        T::entry<game::ProtocolPlayerGameCode_7002>(kGame, &ShopService::onGameCode),
        T::entry<game::ProtocolPlayerEquipItemPacket_1046>(kGame, &ShopService::onEquipItem),
        T::entry<game::ProtocolPlayerTakeOffEquipItemPacket_1048>(kGame, &ShopService::onTakeOffItem),
        T::entry<game::ProtocolPlayerSaleItemPacket_1050>(kGame, &ShopService::onSaleItem),
        T::entry<game::ProtocolPlayerEquipHeroPacket_1066>(kGame, &ShopService::onEquipHero),
        // Rewards: sign-in, gifts, offers, the castle exchange, the leaderboards and their gifts.
        T::entry<game::ProtocolSignIn_2100>(kGame, &RewardService::onSignIn),
        T::entry<game::ProtocolGetWeekGift_2102>(kGame, &RewardService::onGetWeekGift),
        T::entry<game::ProtocolGetActiveGift_2104>(kGame, &RewardService::onGetActiveGift),
        T::entry<game::ProtocolExchangeProduct_2106>(kGame, &RewardService::onExchangeProduct),
        T::entry<game::ProtocolBuyEveryDaySpacilProduct_2110>(kGame, &RewardService::onBuyOffer),
        T::entry<game::ProtocolGetGameBillBoardPacket_5004>(kGame, &RewardService::onGetBillBoard),
        T::entry<game::ProtocolGetBillBoardGiftPacket_5006>(kGame, &RewardService::onGetBillBoardGift),
    });
    return table;
}
