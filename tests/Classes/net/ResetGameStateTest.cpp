/*
 * Checks that resetGameState returns the globals filled by a login to their start values while the
 * server addresses and local port survive, and that GameStateSnapshot undoes changes to that
 * state. The first test changes the globals, resets them once and compares each with its start
 * value. Both tests write to state shared by the whole process, so each holds a snapshot that puts
 * it back when its scope ends.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "GameStateSnapshot.h"
#include "common/ScreenId.h"
#include "net/GameGlobals.h"
#include "net/GameState.h"
#include "net/HeartbeatTiming.h"
#include "net/MessageInfo.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "tables/BattleRoomInfo.h"

TEST(ResetGameState, PutsWhatALoginFilledBackToItsStartValuesAndLeavesTheConnectionsAlone)
{
    GameStateSnapshot kept;
    // The port, local port and host are saved by hand here and put back at the end of the test.
    const int portBefore = gameServerPort;
    const int localPortBefore = udpLocalPort;
    char hostBefore[32];
    std::memcpy(hostBefore, accountServerHost, sizeof hostBefore);

    // The values are picked away from the start values, such as 50 against 95 for
    // joystickSizePercent or 2 against 1 for arenaModeValue. A field that already held its start
    // value would pass below even if the reset skipped it.
    playerInfo.playerId = 9;
    playerInfo.setName("someone");
    playerInfo.values[_PlayerInfo::kValueLevel] = 12;
    playerInfo.productCapacity = 3;
    currentHeroId = 4;
    guideStepId = 5;
    skipOwnSeatReplay = 1;
    battleRoomInfo.roomKind = 2;
    battleRoomInfo.seatLayout = 1;
    battleRoomInfo.setRoomId(77);
    battleRoomInfo.seats[3].playerId = 5;
    battleRoomInfo.dropItemPool[0] = 9;
    GameType = kGameTypeBossWar;
    battleMapId = 12;
    trainingLevelCounter = 7;
    trainingPass = 2;
    arenaModeValue = 2;
    musicVolume = 1.0f;
    effectsVolume = 0.0f;
    joystickSizePercent = 50;
    joystickStyle = 2;
    floatingJoystick = 1;
    billboardFirstText = "first";
    billboardSecondText = "second";
    billboardDay = 19000;
    hoursWestOfUtc = -8;
    averageDelay = 300;
    ctrlEventSeq = 500;
    std::strcpy(openId, "open-1");
    serverId = 3;
    accountLoginMode = 2;
    udpEnabled = 1;
    heartbeatSeq = 8;
    lastHeartbeatTime = 9;
    currentSceneId = kScreenTown;
    accountLoggedIn = 1;
    challengePending = 1;
    challengerName = "rival";
    challengerId = 42;
    pveStageId = 4;
    editedMapId = 1101;
    systemNotice = "maintenance tonight";
    heartbeatTiming.delaySampleCount = 4;
    heartbeatTiming.halfRoundTrip.sec = 2;
    addRecentChatMessage(_MessageInfo{1, "someone", "hello"});
    // Not part of the game state: the chosen servers and the settings.
    gameServerPort = 6000;
    udpLocalPort = 1234;
    setNetHostText(accountServerHost, "192.0.2.1");

    resetGameState();

    EXPECT_EQ(playerInfo.playerId, 0);
    EXPECT_EQ(playerInfo.getName(), "");
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueLevel], 0);
    EXPECT_EQ(playerInfo.productCapacity, _PlayerInfo::kDefaultProductCapacity);
    EXPECT_EQ(currentHeroId, 0);
    EXPECT_EQ(guideStepId, kGuideFirstStepId); // a step with a guide row: 0 would end the guide
    EXPECT_EQ(skipOwnSeatReplay, 0);
    // A newly built room supplies the expected values, so this check follows the defaults of the
    // type.
    const _BattleRoomInfo fresh;
    EXPECT_EQ(battleRoomInfo.roomKind, fresh.roomKind);
    EXPECT_EQ(battleRoomInfo.seatLayout, fresh.seatLayout);
    EXPECT_EQ(battleRoomInfo.roomId, fresh.roomId);
    EXPECT_EQ(battleRoomInfo.seats[3].playerId, 0);
    EXPECT_EQ(battleRoomInfo.dropItemPool[0], 0);
    EXPECT_EQ(GameType, kGameTypePveStage);
    EXPECT_EQ(battleMapId, 0);
    EXPECT_EQ(trainingLevelCounter, 0);
    EXPECT_EQ(trainingPass, 0);
    EXPECT_EQ(arenaModeValue, 1);
    EXPECT_FLOAT_EQ(musicVolume, 0.4f);
    EXPECT_FLOAT_EQ(effectsVolume, 0.6f);
    EXPECT_EQ(joystickSizePercent, 95);
    EXPECT_EQ(joystickStyle, 1);
    EXPECT_EQ(floatingJoystick, 0);
    EXPECT_EQ(billboardFirstText, "");
    EXPECT_EQ(billboardSecondText, "");
    EXPECT_EQ(billboardDay, 0);
    EXPECT_EQ(hoursWestOfUtc, 0);
    EXPECT_EQ(averageDelay, 0);
    // This sequence starts again at 1, while the heartbeat sequence starts at 0.
    EXPECT_EQ(ctrlEventSeq, 1);
    // The whole array is compared, not just the text up to the first zero: clearing the first byte
    // alone would leave "pen-1" behind and fail here.
    EXPECT_EQ(std::string(openId, sizeof openId), std::string(sizeof openId, '\0'));
    EXPECT_EQ(serverId, 0);
    EXPECT_EQ(accountLoginMode, 0);
    EXPECT_EQ(udpEnabled, 0);
    EXPECT_EQ(heartbeatSeq, 0);
    EXPECT_EQ(lastHeartbeatTime, 0);
    EXPECT_EQ(currentSceneId, 0);
    EXPECT_EQ(accountLoggedIn, 0);
    EXPECT_EQ(challengePending, 0);
    EXPECT_EQ(challengerName, "");
    EXPECT_EQ(challengerId, 0);
    EXPECT_EQ(pveStageId, 0);
    EXPECT_EQ(editedMapId, 0);
    EXPECT_EQ(systemNotice, "");
    EXPECT_EQ(heartbeatTiming.delaySampleCount, 0);
    EXPECT_EQ(heartbeatTiming.halfRoundTrip.sec, 0);
    EXPECT_TRUE(recentChatList.empty());

    EXPECT_EQ(gameServerPort, 6000);
    EXPECT_EQ(udpLocalPort, 1234);
    EXPECT_STREQ(accountServerHost, "192.0.2.1");
    // The checks above are EXPECTs, which let the test go on, so these lines are reached even
    // after a failed one.
    gameServerPort = portBefore;
    udpLocalPort = localPortBefore;
    std::memcpy(accountServerHost, hostBefore, sizeof hostBefore);
}

TEST(GameStateSnapshot, PutsBackWhatTheTestChanged)
{
    GameStateSnapshot outer;
    playerInfo.playerId = 7;
    battleRoomInfo.seats[2].playerId = 70;
    std::strcpy(openId, "kept");
    currentSceneId = kScreenBattle;
    {
        // Taken after the values to keep are set, since it holds the state as it is at this point.
        // Its destructor puts that state back at the closing brace.
        GameStateSnapshot inner;
        // The state is changed both by the reset and by direct writes, and the snapshot has to
        // undo the two together.
        resetGameState();
        playerInfo.playerId = 8;
        battleRoomInfo.seats[2].playerId = 80;
        std::strcpy(openId, "changed");
        currentSceneId = kScreenLogin;
    }
    // The inner snapshot is gone by now, so these are the values from before its block: player 7,
    // not 8 and not the 0 of the reset.
    EXPECT_EQ(playerInfo.playerId, 7);
    EXPECT_EQ(battleRoomInfo.seats[2].playerId, 70);
    EXPECT_STREQ(openId, "kept");
    EXPECT_EQ(currentSceneId, kScreenBattle);
}
