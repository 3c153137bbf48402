// The level row of a battle: which table a game type's level comes from and the values the
// battle takes from it, read in one place (the preload, the level monsters, the battle start's
// map and the battle tool).
#pragma once
#include "tables/LevelRecords.h"

struct BattleLevelRow {
    const _monster_data_Info (*blocks)[6] = nullptr; // null: the level has no row
    int mapId = 0;
    int maxMonsters = 0;
    int rewardId = -1; // -1: the table gives none (the battle keeps its own)
    int attackInterval = 0;
    int dropSetId = 0; // item_tanchu.csv

    bool found() const { return blocks != nullptr; }
};

// The row of the level for the game type: pve.csv (0), pve_lilian.csv by the training counter
// (1; levelId is the counter), pvp.csv (2), ppve.csv (3), union_pvp.csv (4), boss_battle.csv (5),
// union_pve.csv (6). Not found for any other type or a missing row.
BattleLevelRow findBattleLevelRow(int gameType, int levelId);
