#include "result/BattleResultGlobals.h"

int battleOutcome = kBattleOutcomeNone;
int trainingScore = 0;
int battleStartLevel = 0;
uint32_t buildingNewFlags = 0;

void resetBattleResultGlobals()
{
    battleOutcome = kBattleOutcomeNone;
    trainingScore = 0;
    battleStartLevel = 0;
    buildingNewFlags = 0;
}
