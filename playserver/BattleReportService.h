// The offline battles' reports: a won stage of the current task gives its reward and moves the
// task on; a training report keeps a beaten record. What changes is committed, then synced,
// then answered.
#pragma once
#include <functional>

#include "Game.pb.h"
#include "StageRules.h"

class PlayServer;
class PlayerStore;
struct ServerConnection;

class BattleReportService {
public:
    BattleReportService(PlayServer& server, PlayerStore& store, StageRules rules, int stageWinExperience);

    void onBattleReport(ServerConnection& connection,
                        const com::Qandorix::protocol::game::ProtocolBattleReport_2524& report);
    // Told after a won stage of the current task was answered: its first clear (the task then
    // moves on, so a stage is won this way once).
    using StageWonHook = std::function<void(ServerConnection&, int task)>;
    void setStageWonHook(StageWonHook hook) { _onStageWon = std::move(hook); }

private:
    void onStageReport(ServerConnection& connection, const com::Qandorix::protocol::game::ProtocolBattleReport_2524& report);
    void onTrainingReport(ServerConnection& connection,
                          const com::Qandorix::protocol::game::ProtocolBattleReport_2524& report);

    PlayServer& _server;
    PlayerStore& _store;
    StageRules _rules;
    int _stageWinExperience;
    StageWonHook _onStageWon;
};
