/*
 * Supplies the Design constant that BossWarLayer's constructor hands to WarLobbyLayer.
 */
#include "lobby/BossWarLayer.h"

#include "common/GameType.h"
#include "common/ScreenId.h"

const WarLobbyLayer::Design BossWarLayer::kDesign = {kScreenBossWar, kGameTypeBossWar, 3, "comm/boss_war/boss_war.png"};
