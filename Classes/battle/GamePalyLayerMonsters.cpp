// GamePalyLayer: the level's monsters. This chapter queues the level monster list when the
// match starts (the end of the battle counts it); spawning, the drop items, the computer
// tanks' AI, summoned tanks and the room owner's monster control come with the monster chapter,
// and until then their per-frame steps change nothing.
#include "Game.pb.h"
#include "battle/GamePalyLayer.h"
#include "net/GameGlobals.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

// More monsters than any level holds; a table asking for more is cut here (logged), so a
// broken count cannot exhaust memory.
constexpr size_t kMaxLevelMonsters = 4096;

struct LevelRow {
    const _monster_data_Info (*blocks)[6] = nullptr;
    int maxAlive = 0;
    int rewardId = -1; // -1: the level gives none and the layer's value stays
    int attackInterval = 0;
};

LevelRow levelRow()
{
    TablesManager* tables = TablesManager::getInstance();
    LevelRow r;
    switch (GameType) {
    case kGameTypePveStage:
        if (const _pve_data_Info* row = tables->GetPveDataInfo(pveStageId))
            r = {&row->blocks, row->maxMonsters, row->rewardId, row->attackInterval};
        break;
    case kGameTypeTraining:
        if (tables->GetPveLilianDataInfoCount() > 0) {
            trainingPass = trainingLevelCounter / tables->GetPveLilianDataInfoCount();
            if (const _pve_lilian_data_Info* row = tables->GetPveLilianDataInfoForCounter(trainingLevelCounter))
                r = {&row->blocks, row->maxMonsters, 0, 0};
        }
        break;
    case kGameTypePvpRoom:
        if (const _pvp_data_Info* row = tables->GetPvpDataInfo(roomLevelId))
            r = {&row->blocks, row->maxMonsters, 0, row->attackInterval};
        break;
    case kGameTypeCoopPve:
        if (const _ppve_data_Info* row = tables->GetPpveDataInfo(roomLevelId))
            r = {&row->blocks, row->maxMonsters, row->rewardId, row->attackInterval};
        break;
    case kGameTypeUnionPvp:
        if (const _pvp_data_Info* row = tables->GetUnionPvpDataInfo(roomLevelId))
            r = {&row->blocks, row->maxMonsters, -1, row->attackInterval};
        break;
    case kGameTypeBossWar:
        if (const _boss_battle_info* row = tables->GetBossBattleInfo(roomLevelId))
            r = {&row->blocks, row->maxMonsters, -1, row->attackInterval};
        break;
    case kGameTypeUnionPve:
        if (const _union_pve_data_info* row = tables->GetUnionPveDataInfo(roomLevelId))
            r = {&row->blocks, row->maxMonsters, row->rewardId, row->attackInterval};
        break;
    default:
        break;
    }
    return r;
}

} // namespace

void GamePalyLayer::setupLevelMonsters()
{
    const LevelRow row = levelRow();
    if (!row.blocks) return;
    if (row.rewardId >= 0) _rewardId = row.rewardId;
    _spawnCursor = 0;
    _maxAliveMonsters = row.maxAlive;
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

void GamePalyLayer::launchSkillProjectiles(int, TankSprite*, int, int, int, const Vec2&)
{
}
