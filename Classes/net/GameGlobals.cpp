/*
 * Defines the game's shared values and puts them back to their start values. One macro list is
 * expanded twice, as definitions and as assignments, so the two cannot drift apart.
 */
#include "net/GameGlobals.h"

// Each value with its start value, written once; constant-initialised so that no start-up
// code can see them before their start values.
#define GAME_GLOBALS(X) \
    X(int, GameType, kGameTypePveStage) \
    X(int, battleMapId, 0) \
    X(int, pveStageId, 0) \
    X(int, editedMapId, 0) \
    X(int, trainingLevelCounter, 0) \
    X(int, trainingPass, 0) \
    X(float, mapScale, 1.0f) \
    X(uint8_t, battleOverFlag, 0) \
    X(int, arenaModeValue, 1) \
    X(float, musicVolume, 0.4f) \
    X(float, effectsVolume, 0.6f) \
    X(int, joystickSizePercent, 95) \
    X(int, joystickSize, 150) \
    X(int, joystickStyle, 1) \
    X(int, floatingJoystick, 0) \
    X(int, billboardDay, 0) \
    X(int, hoursWestOfUtc, 0) \
    X(int, averageDelay, 0) \
    X(int, ctrlEventSeq, 1) \
    X(int, challengePending, 0) \
    X(int64_t, challengerId, 0) \
    X(int, pvpMapId, 0) \
    X(int, roomLevelId, 0) \
    X(int, trainingCarriedHp, 0) \
    X(int, trainingCarriedArmour, 0)

// The entry for joystickSize becomes "int joystickSize = 150;" here and "joystickSize = 150;" in
// the reset.
#define DEFINE_GLOBAL(type, name, value) type name = value;
GAME_GLOBALS(DEFINE_GLOBAL)
#undef DEFINE_GLOBAL

std::string billboardFirstText;
std::string billboardSecondText;
std::string challengerName;
std::string systemNotice;

// The four texts are not in the macro list, so a new text needs its own clear() here.
void resetGameGlobals()
{
#define RESET_GLOBAL(type, name, value) name = value;
    GAME_GLOBALS(RESET_GLOBAL)
#undef RESET_GLOBAL
    billboardFirstText.clear();
    billboardSecondText.clear();
    challengerName.clear();
    systemNotice.clear();
}

int takeCtrlEventSeq()
{
    int seq = ctrlEventSeq;
    // At 64999 the caller gets 64999 and the counter returns to 0; a value beyond the last also
    // wraps to 0.
    ctrlEventSeq = seq >= kCtrlEventSeqLast ? 0 : seq + 1;
    return seq;
}
