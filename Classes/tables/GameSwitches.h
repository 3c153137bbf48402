// Process-wide settings taken from define.csv by TablesManager::ApplyDefineSettings. Each
// starts at its default, which stays while define.csv does not set the key.
#pragma once
#include <string>

extern int giftCodeEnabled;          // "GameCode": the shop's gift-code button
extern std::string bbsText;          // "bbs" (at most 127 bytes)
extern std::string noticeText;       // "notice" (at most 127 bytes)
extern int matchSeconds;             // "matchSeconds"
extern int chatMsgCount;             // "chatmsgcount"
extern int pveDebugEnabled;          // "pveDebug": every stage button open
extern int guideEnabled;             // "bootstrap": the new-player guide runs
extern int helpEnabled;              // "help": the town's helper button
extern int talkThreshold;            // "talk": VIP level of the battle's quick-chat button
extern int bossWarEnabled;           // "OpenBossWar"
extern int clientServiceEnabled;     // "OpenClientService"
extern int unionPveEnabled;          // "OpenUnionPVE"
extern int shareEnabled;             // "OpenShare"
extern int createMapEnabled;         // "OpenCreateMap"
extern unsigned char challengeEnabled; // "OpenChallenge"
extern int joystickDeadRadius;       // "JoyStickDeadRadius", design units
extern int ppveWarEnabled;           // "OpenPPVEWar"
extern int maxLevelValue;            // "MaxLevelValue"
extern int waitingSeconds;           // "WaittingTime"
extern int matchTimeoutSeconds;      // "MatchTime"
extern int heartbeatSeconds;         // "HeartBeatSeconds"
extern int nMaxBombModeBombLength;   // "nMaxBombModeBombLength", at least 1
extern int MaxBombModeBombCount;     // "MaxBombModeBombCount"
extern int BombModeHeroDeaDeley;     // "BombModeHeroDeaDeley", seconds
extern int betaBadgeEnabled;         // "GongCeVer"

// Puts every setting back to its default (start-up state; tests).
void resetGameSwitches();
