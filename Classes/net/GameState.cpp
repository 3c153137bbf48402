/*
 * Restores the login state by replacing whole records with fresh ones and calling the separate
 * resets for the game globals and the network session.
 */
#include "net/GameState.h"

#include "net/GameGlobals.h"
#include "net/HeartbeatTiming.h"
#include "net/MessageInfo.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "tables/BattleRoomInfo.h"

void resetGameState()
{
    playerInfo.reset();
    currentHeroId = 0;
    guideStepId = kGuideFirstStepId;
    skipOwnSeatReplay = 0;
    battleRoomInfo = _BattleRoomInfo();
    resetGameGlobals();
    resetNetSession();
    heartbeatTiming = HeartbeatTiming();
    recentChatList.clear();
}
