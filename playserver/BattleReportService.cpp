#include "BattleReportService.h"

#include <algorithm>

#include "PlayServer.h"
#include "PlayServices.h"
#include "RoomService.h"
#include "PlayerStore.h"
#include "ProtocolMessageId.h"
#include "base/Log.h"
#include "common/GameType.h"

namespace game = com::Qandorix::protocol::game;

namespace {
constexpr int kReportRefused = 1;

// The server's currency reward of a won battle, saturating.
void addGems(PlayerRecord& p, int amount)
{
    int32_t& gems = p.values[PlayerRecordLayout::kValueGems];
    gems = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t(gems) + std::max(0, amount)));
}
} // namespace

BattleReportService::BattleReportService(PlayServer& server, PlayerStore& store, StageRules rules,
                                         int stageWinExperience)
    : _server(server)
    , _store(store)
    , _rules(std::move(rules))
    , _stageWinExperience(stageWinExperience)
{
}

void BattleReportService::onBattleReport(ServerConnection& connection, const game::ProtocolBattleReport_2524& report)
{
    if (!connection.player) {
        cocos2d::log("client %llu: battle report before the log-in: ignored", clientId(connection));
        return;
    }
    switch (report.field1()) {
    case kGameTypePveStage:
        onStageReport(connection, report);
        return;
    case kGameTypeTraining:
        onTrainingReport(connection, report);
        return;
    default:
        if (!_server.services().get<RoomService>().onRoomReport(connection, report))
            cocos2d::log("client %llu: battle report of game type %d ignored: not in a room", clientId(connection),
                         report.field1());
        return;
    }
}

void BattleReportService::onTrainingReport(ServerConnection& connection, const game::ProtocolBattleReport_2524& report)
{
    // The training result screen reports a beaten record in field 5, the exit button 0. The
    // client has decided and shown the result itself, and an answer would make it decide again
    // (as for a stage it ended itself): the record is committed and synced, nothing more.
    PlayerRecord& p = *connection.player;
    if (!report.has_field5() || report.field5() <= p.values[PlayerRecord::kTrainingRecord]) return;
    const PlayerRecord before = p;
    p.values[PlayerRecord::kTrainingRecord] = report.field5();
    addGems(p, _server.settings().trainingCurrency);
    if (!_store.save(connection)) {
        p = before;
        return;
    }
    cocos2d::log("client %llu: training record %d kept", clientId(connection), report.field5());
    _store.sendValues(connection, {PlayerRecordLayout::kValueGems, PlayerRecord::kTrainingRecord});
}

void BattleReportService::onStageReport(ServerConnection& connection, const game::ProtocolBattleReport_2524& report)
{
    if (report.has_field5() || report.has_field6()) {
        // A stage the client ended itself (a base, the own tank, or the exit button): it has
        // decided the result, and an answer would make it decide again.
        return;
    }
    PlayerRecord& p = *connection.player;
    const int task = p.values[PlayerRecord::kCurrentTask];
    game::ProtocolBattleReportAck_2525 reply;
    reply.set_field2(0);
    reply.set_field3(0);
    reply.set_field4(0);
    if (task == 0 || report.field3() != task) {
        cocos2d::log("client %llu: stage report for task %d refused: the current task is %d", clientId(connection),
                     report.field3(), task);
        reply.set_field1(kReportRefused);
        _server.sendFrame(connection, ID_ProtocolBattleReportAck_2525, reply);
        return;
    }
    PlayerRecord before = p;
    StageRules::Win win = _rules.applyStageWin(p, _stageWinExperience);
    addGems(p, _server.settings().stageWinCurrency);
    win.changedValues.insert(std::upper_bound(win.changedValues.begin(), win.changedValues.end(),
                                              PlayerRecordLayout::kValueGems),
                             PlayerRecordLayout::kValueGems);
    if (!_store.save(connection)) {
        p = before;
        reply.set_field1(kReportRefused);
        _server.sendFrame(connection, ID_ProtocolBattleReportAck_2525, reply);
        return;
    }
    cocos2d::log("client %llu: task %d won: %d experience, %zu backpack slots changed", clientId(connection), task,
                 win.experienceGain, win.changedProducts.size());
    // The record first, so the result screen finds the new values when the answer arrives.
    _store.sendValues(connection, win.changedValues);
    if (!win.changedProducts.empty()) _store.sendProducts(connection, win.changedProducts);
    reply.set_field1(0);
    game::ProtocolBattleReportInfo* seat = reply.add_field5();
    seat->set_field1(p.playerId);
    seat->set_field2(0);
    seat->set_field3(0);
    seat->set_field4(0); // not lost
    seat->set_field5(0);
    seat->set_field6(0);
    seat->set_field7(win.experienceGain);
    seat->set_field8(0);
    seat->set_field9(0);
    seat->set_field10(0);
    seat->set_field11(0); // offline battles put the player in seat 0
    // The standing before the win: the result screen rolls the gain on top of it, levelling
    // up as its bar fills, and so ends on the record's new values.
    seat->set_field12(before.values[PlayerRecord::kExperience]);
    seat->set_field13(before.values[PlayerRecord::kLevel]);
    seat->set_field14(p.values[PlayerRecord::kPointsA]);
    seat->set_field15(p.values[PlayerRecord::kPointsB]);
    _server.sendFrame(connection, ID_ProtocolBattleReportAck_2525, reply);
    if (_onStageWon) _onStageWon(connection, task);
}
