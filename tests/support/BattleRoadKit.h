// The part of the road tests spent on the battle screen: the scripted player plays it by touch,
// as a person does, until the result screen is up. The battle gets the road's clock and a fixed
// seed, so a road plays the same battle every run.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "ScriptedPlayer.h"
#include "battle/GamePalyLayer.h"
#include "cocos2d.h"
#include "common/Clock.h"
#include "common/ScreenId.h"
#include "entities/TankSprite.h"
#include "result/BattleResultLayer.h"

// Frames a stage may take before a road fails: six minutes of play (a hero who stands in the
// monsters' lines of the first stage falls in about three).
constexpr int kRoadBattleFrames = 6 * 60 * 60;

// The battles of a road read a clock of their own that moves only while the player plays
// (playUntilResult), from the same start every run, and a fixed seed: how many frames the road
// spent waiting for the network before the battle does not change the battle. Put back with
// putBackBattleSources.
inline int64_t& battleClockMicros()
{
    static int64_t micros = 0;
    return micros;
}

inline void useBattleSources(int64_t seed)
{
    battleClockMicros() = 1700000000LL * 1000000;
    const Clock clock([] { return battleClockMicros(); });
    GamePalyLayer::setClock(clock);
    GamePalyLayer::setSeed(seed);
    TankSprite::setClock(clock);
}

inline void putBackBattleSources()
{
    GamePalyLayer::setClock(Clock());
    GamePalyLayer::setSeed(-1);
    TankSprite::setClock(Clock());
}

// The result screen the battle's input layer holds, or null.
inline BattleResultLayer* runningBattleResult()
{
    cocos2d::Scene* scene = cocos2d::Director::getInstance()->getRunningScene();
    cocos2d::Node* hud = scene ? scene->getChildByTag(kTagBattleInput) : nullptr;
    return hud ? dynamic_cast<BattleResultLayer*>(hud->getChildByTag(kTagBattleResult)) : nullptr;
}

// Frames of the battle screen, the player looking and touching before each, until the result
// screen is up; false when maxFrames pass first. stepOne runs one frame with the road's clock;
// the battle's clock moves with it.
// Each frame leaves the network threads a moment: the result waits for the server's answer to
// the battle's report.
inline bool playUntilResult(ScriptedPlayer& player, const std::function<void()>& stepOne, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (runningBattleResult()) {
            player.letGo();
            return true;
        }
        player.act();
        battleClockMicros() += 1000000 / 60;
        stepOne();
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    player.letGo();
    return runningBattleResult() != nullptr;
}
