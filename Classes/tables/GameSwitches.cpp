/*
 * Defines the settings and their reset from one list, expanded once into definitions and once into
 * assignments, so a start-up default and a reset default cannot drift apart. A number setting
 * added to the list also needs its extern line in the header.
 */
#include "tables/GameSwitches.h"

// Each number setting with its default, written once; constant-initialised so that no
// start-up code can see them before their defaults.
#define GAME_NUMBER_SWITCHES(X) \
    X(int, giftCodeEnabled, 0) \
    X(int, matchSeconds, 30) \
    X(int, chatMsgCount, 20) \
    X(int, pveDebugEnabled, 0) \
    X(int, guideEnabled, 1) \
    X(int, helpEnabled, 0) \
    X(int, talkThreshold, 2) \
    X(int, bossWarEnabled, 0) \
    X(int, clientServiceEnabled, 0) \
    X(int, unionPveEnabled, 0) \
    X(int, shareEnabled, 0) \
    X(int, createMapEnabled, 0) \
    X(unsigned char, challengeEnabled, 0) \
    X(int, joystickDeadRadius, 80) \
    X(int, ppveWarEnabled, 0) \
    X(int, maxLevelValue, 100) \
    X(int, waitingSeconds, 15) \
    X(int, matchTimeoutSeconds, 15) \
    X(int, heartbeatSeconds, 15) \
    X(int, nMaxBombModeBombLength, 6) \
    X(int, MaxBombModeBombCount, 6) \
    X(int, BombModeHeroDeaDeley, 8) \
    X(int, betaBadgeEnabled, 0)

#define DEFINE_SWITCH(type, name, value) type name = value;
GAME_NUMBER_SWITCHES(DEFINE_SWITCH)
#undef DEFINE_SWITCH

std::string bbsText;
std::string noticeText;

void resetGameSwitches()
{
// The same rows expand to plain assignments here; the type argument goes unused. The two texts are
// not in the list, so each has to be cleared by hand.
#define RESET_SWITCH(type, name, value) name = value;
    GAME_NUMBER_SWITCHES(RESET_SWITCH)
#undef RESET_SWITCH
    bbsText.clear();
    noticeText.clear();
}
