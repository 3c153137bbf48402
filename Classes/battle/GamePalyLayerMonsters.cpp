// GamePalyLayer: the level's monsters. This chapter queues the level monster list when the
// match starts (the end of the battle counts it); spawning, the drop items, the computer
// tanks' AI, summoned tanks and the room owner's monster control come with the monster chapter,
// and until then their per-frame steps change nothing.
#include "Game.pb.h"
#include "battle/BattleLevelRow.h"
#include "battle/GamePalyLayer.h"
#include "net/GameGlobals.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

// More monsters than any level holds; a table asking for more is cut here (logged), so a
// broken count cannot exhaust memory.
constexpr size_t kMaxLevelMonsters = 4096;

} // namespace

void GamePalyLayer::setupLevelMonsters()
{
    int levelId = roomLevelId;
    if (GameType == kGameTypePveStage) {
        levelId = pveStageId;
    } else if (GameType == kGameTypeTraining) {
        // The training round the loading transition reads.
        const int rows = TablesManager::getInstance()->GetPveLilianDataInfoCount();
        if (rows > 0) trainingPass = trainingLevelCounter / rows;
        levelId = trainingLevelCounter;
    }
    const BattleLevelRow row = findBattleLevelRow(GameType, levelId);
    if (!row.found()) return;
    if (row.rewardId >= 0) _rewardId = row.rewardId;
    _spawnCursor = 0;
    _maxAliveMonsters = row.maxMonsters;
    _levelMonsters.clear();
    for (const _monster_data_Info& block : *row.blocks) {
        _monster_data_Info copy = block;
        copy.attackInterval = row.attackInterval;
        for (int i = 0; i < block.count; ++i) {
            if (_levelMonsters.size() >= kMaxLevelMonsters) {
                log("level monsters: more than %zu asked for; the rest are left out", kMaxLevelMonsters);
                return;
            }
            _levelMonsters.push_back(copy);
        }
    }
}

void GamePalyLayer::stepLocalMonsters()
{
}

void GamePalyLayer::updateHudAndSpawns()
{
}

void GamePalyLayer::stepSummonedTanks()
{
}

void GamePalyLayer::runMonsterHost()
{
}

void GamePalyLayer::applyMonsterCtrlEvents(const com::Qandorix::protocol::game::ProtocolMonsterCtrlEventAck_2501&)
{
}

void GamePalyLayer::spawnMonster(int, int)
{
}
