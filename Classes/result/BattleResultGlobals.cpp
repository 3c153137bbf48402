/*
 * Holds the values a battle leaves for its result screen, with one common reset.
 */
#include "result/BattleResultGlobals.h"

int battleResultCode = kBattleResultNone;
int trainingScore = 0;
int levelAtBattleStart = 0;
uint32_t newContentFlags = 0;

void resetBattleResultGlobals()
{
    battleResultCode = kBattleResultNone;
    trainingScore = 0;
    levelAtBattleStart = 0;
    newContentFlags = 0;
}
