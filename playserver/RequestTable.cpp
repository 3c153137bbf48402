#include "RequestTable.h"

#include "AccountService.h"
#include "BattleRelayService.h"
#include "BattleReportService.h"
#include "GameLoginService.h"
#include "GuideService.h"
#include "Login.pb.h"
#include "RewardService.h"
#include "SettingsService.h"
#include "base/Log.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

RequestTable::RequestTable(std::vector<RequestEntry> entries)
{
    for (RequestEntry& e : entries) {
        if (e.msgId <= 0 || !e.handle) {
            cocos2d::log("request table: row %s has no message id, left out", e.name);
            continue;
        }
        if (find(e.port, e.msgId)) {
            cocos2d::log("request table: a second row for %s %d, left out", serviceName(e.port), e.msgId);
            continue;
        }
        _entries.push_back(std::move(e));
    }
}

const RequestEntry* RequestTable::find(ServiceKind port, int msgId) const
{
    for (const RequestEntry& e : _entries)
        if (e.msgId == msgId && e.port == port) return &e;
    return nullptr;
}

const RequestTable& RequestTable::instance()
{
    using T = RequestTable;
    constexpr ServiceKind kAccount = ServiceKind::Account;
    constexpr ServiceKind kGame = ServiceKind::Game;
    static const RequestTable table({
        // Accounts.
        T::entry<login::ProtocolServerPlayerRegister_50000>(kAccount, &AccountService::onRegister),
        T::entry<login::ProtocolServerPlayerLogin_50002>(kAccount, &AccountService::onLogin),
        T::entry<login::ProtocolServerOneKeyRegister_50008>(kAccount, &AccountService::onOneKeyRegister),

        // Game log-in, role creation and the session's heartbeat.
        T::entry<game::ProtocolPlayerHeartBeat_100>(kGame, &GameLoginService::onHeartBeat),
        T::entry<game::ProtocolUserRegister_1001>(kGame, &GameLoginService::onUserRegister),
        T::entry<game::ProtocolUserLogin_1003>(kGame, &GameLoginService::onUserLogin),

        // The battle: control events and the offline reports.
        T::entry<game::ProtocolUserCtrlEvent_1039>(kGame, &BattleRelayService::onControlEvent),
        T::entry<game::ProtocolBattleReport_2524>(kGame, &BattleReportService::onBattleReport),

        // The guide's progress and the settings window's options.
        T::entry<game::ProtocolPlayerSaveUserGuide_1076>(kGame, &GuideService::onSaveUserGuide),
        T::entry<game::ProtocolPlayerSaveConfig_1210>(kGame, &SettingsService::onSaveConfig),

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
