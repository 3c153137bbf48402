/*
 * Supplies the values that the shared war lobby code needs.
 */
#include "lobby/FriendWarLayer.h"

#include "common/GameType.h"
#include "common/ScreenId.h"

const WarLobbyLayer::Design FriendWarLayer::kDesign = {kScreenFriendWar, kGameTypeCoopPve, 2, "comm/friends_war/friends_war.png"};
