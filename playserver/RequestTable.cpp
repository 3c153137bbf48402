#include "RequestTable.h"

#include "AccountService.h"
#include "BattleRelayService.h"
#include "BattleReportService.h"
#include "GameLoginService.h"
#include "GuideService.h"
#include "Login.pb.h"
#include "SettingsService.h"
#include "ShopService.h"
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

        // The shop, gift codes and the backpack: buying, equipping, taking off, selling, the hero.
        T::entry<game::ProtocolBuyProduct_2000>(kGame, &ShopService::onBuyProduct),
        T::entry<game::ProtocolPlayerGameCode_7002>(kGame, &ShopService::onGameCode),
        T::entry<game::ProtocolPlayerEquipItemPacket_1046>(kGame, &ShopService::onEquipItem),
        T::entry<game::ProtocolPlayerTakeOffEquipItemPacket_1048>(kGame, &ShopService::onTakeOffItem),
        T::entry<game::ProtocolPlayerSaleItemPacket_1050>(kGame, &ShopService::onSaleItem),
        T::entry<game::ProtocolPlayerEquipHeroPacket_1066>(kGame, &ShopService::onEquipHero),
    });
    return table;
}
