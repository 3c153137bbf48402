// What a battle leaves behind for its result screen, and the town's "new" badges that the
// result screen raises. The battle writes the first three and the result screen reads them;
// they live on this floor, below the battle, so the screen reads them without including it.
// Process-wide, main thread only.
#pragma once
#include <cstdint>

// How the local end-of-battle check decided: 1 a won PvE stage, 2 the local side wiped out
// (PvE stage, co-op PvE, boss war, union PvE), 0 undecided. The town, the battle and the PvP
// room set it back to 0 when they open. 0 at start.
extern int battleResultCode;
enum BattleResultCodeValue : int {
    kBattleResultNone = 0,
    kBattleResultWon = 1,
    kBattleResultLost = 2,
};
// The training battle's score: the battle adds each destroyed tank's score; the town and the
// result screen's training panel set it back to 0. 0 at start.
extern int trainingScore;
// The player's level when the battle started; what the result screen compares the new level
// with to find content the level-up unlocked. 0 at start.
extern int levelAtBattleStart;

// Bits of the town buildings that show a "new" badge: the result screen sets them when a level
// rise unlocks content, the town shows them and clears a bit when its window opens. 0 at start.
extern uint32_t newContentFlags;
enum NewContentBit : unsigned {
    kNewContentMail = 0,
    kNewContentShop = 1,
    kNewContentSkillShop = 2,
    kNewContentHeroHouse = 3,
};

// Every value above back to its start value (a fresh process; tests).
void resetBattleResultGlobals();
