/*
 * Copies the values a battle needs out of seven differently typed level tables into one common
 * shape, so callers need not know which table a level is in.
 */
#include "battle/BattleLevelRow.h"

#include "net/GameGlobals.h"
#include "tables/TablesManager.h"

// The result's blocks points into the table's own row and is not a copy, so it may be used only as
// long as the tables keep that row.
BattleLevelRow findBattleLevelRow(int gameType, int levelId)
{
    TablesManager* tables = TablesManager::getInstance();
    switch (gameType) {
    case kGameTypePveStage:
        if (const _pve_data_Info* row = tables->GetPveDataInfo(levelId))
            return {&row->blocks, row->mapId, row->maxMonsters, row->rewardId, row->attackInterval, row->dropSetId};
        break;
    case kGameTypeTraining:
        // The reward id is 0 here, not the -1 that means the table gives none.
        if (const _pve_lilian_data_Info* row = tables->GetPveLilianDataInfoForCounter(levelId))
            return {&row->blocks, row->mapId, row->maxMonsters, 0, 0, row->dropSetId};
        break;
    case kGameTypePvpRoom:
        if (const _pvp_data_Info* row = tables->GetPvpDataInfo(levelId))
            return {&row->blocks, row->mapId, row->maxMonsters, 0, row->attackInterval, row->dropSetId};
        break;
    case kGameTypeCoopPve:
        if (const _ppve_data_Info* row = tables->GetPpveDataInfo(levelId))
            return {&row->blocks, row->mapId, row->maxMonsters, row->rewardId, row->attackInterval, row->dropSetId};
        break;
    case kGameTypeUnionPvp:
        // Same record type as the PvP room's, but from the union table and with no reward id.
        if (const _pvp_data_Info* row = tables->GetUnionPvpDataInfo(levelId))
            return {&row->blocks, row->mapId, row->maxMonsters, -1, row->attackInterval, row->dropSetId};
        break;
    case kGameTypeBossWar:
        if (const _boss_battle_info* row = tables->GetBossBattleInfo(levelId))
            return {&row->blocks, row->mapId, row->maxMonsters, -1, row->attackInterval, row->dropSetId};
        break;
    case kGameTypeUnionPve:
        if (const _union_pve_data_info* row = tables->GetUnionPveDataInfo(levelId))
            return {&row->blocks, row->mapId, row->maxMonsters, row->rewardId, row->attackInterval, row->dropSetId};
        break;
    default:
        break;
    }
    // The default row has null blocks, so found() is false.
    return {};
}
