/*
 * Saves global variables as a list of closures, each holding a reference to one global and a copy
 * of its value. The constructor fills the list through the keep overloads, which differ only in
 * how they copy, and the destructor runs it to write the values back.
 */
#include "GameStateSnapshot.h"

#include <array>
#include <atomic>
#include <cstring>

#include "net/GameGlobals.h"
#include "net/HeartbeatTiming.h"
#include "net/MessageInfo.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "shell/GuideGlobals.h"
#include "tables/BattleRoomInfo.h"

namespace {
template <class T>
std::function<void()> keep(T& global)
{
    // The copy is taken now, when the closure is made; the assignment happens only when it is
    // called.
    return [&global, copy = global] { global = copy; };
}

template <class T>
std::function<void()> keep(std::atomic<T>& global)
{
    // Atomics cannot be copied, so the plain value is loaded and stored instead.
    return [&global, copy = global.load()] { global.store(copy); };
}

template <size_t N>
std::function<void()> keep(char (&global)[N])
{
    // A captured char array would decay to a pointer to the live global, so its bytes are held in
    // a std::array, all N of them, including any after the terminator.
    std::array<char, N> copy;
    std::memcpy(copy.data(), global, N);
    return [&global, copy] { std::memcpy(global, copy.data(), N); };
}
} // namespace

// A global that tests change needs an entry here, or its new value stays for the next test.
GameStateSnapshot::GameStateSnapshot()
    : _restore{
          keep(playerInfo), keep(currentHeroId), keep(guideStepId), keep(skipOwnSeatReplay), keep(battleRoomInfo),
          keep(GameType), keep(battleMapId), keep(trainingLevelCounter), keep(trainingPass), keep(arenaModeValue), keep(musicVolume), keep(effectsVolume), keep(joystickSizePercent), keep(joystickSize),
          keep(mapScale), keep(battleOverFlag), keep(pveStageId), keep(editedMapId), keep(systemNotice),
          keep(joystickStyle), keep(floatingJoystick), keep(billboardFirstText), keep(billboardSecondText),
          keep(billboardDay), keep(hoursWestOfUtc), keep(averageDelay), keep(ctrlEventSeq), keep(openId),
          keep(serverId), keep(accountLoginMode), keep(udpEnabled), keep(heartbeatSeq), keep(lastHeartbeatTime),
          keep(currentSceneId), keep(guideNextStepId), keep(guidePrevStepId), keep(guideStepArmed),
          keep(guideClosed), keep(accountLoggedIn), keep(challengePending), keep(challengerName),
          keep(challengerId), keep(pvpMapId), keep(roomLevelId), keep(trainingCarriedHp),
          keep(trainingCarriedArmour), keep(heartbeatTiming), keep(recentChatList), keep(newContentFlags),
      }
{
}

GameStateSnapshot::~GameStateSnapshot()
{
    for (const auto& restore : _restore) restore();
}
