// A fixture for the battle's fighters: a running scene with the fake battle and input layers at
// their tags, over the sample bundle and tables (ScreenTest), with helpers to step a tank as
// the battle does and to read back the control events it sent.
#pragma once
#include <cstdint>
#include <vector>

#include "FakeBattleLayer.h"
#include "ScreenTest.h"
#include "entities/TankSprite.h"
#include "net/WordPacking.h"

// The sample heroes the tests use, by appearance type.
constexpr int kHeroLumo = 1;       // type 0, 76 x 76 tank, two foot frames and expressions
constexpr int kHeroMudling = 101;  // type 1
constexpr int kHeroRollbug = 103;  // type 5
constexpr int kHeroWarden = 201;   // type 3: a boss
constexpr int kLocalPlayerId = 7001;

// One control event taken off the send ring: its words taken apart and its field 4 values.
struct SentEvent {
    ControlEvent event;
    std::vector<int32_t> values;
};

class TankTest : public ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A tank of the hero on the running scene, at the scene's centre. The test gives the
    // creator's reference back at once: the scene holds the tank.
    TankSprite* addTank(int heroId);
    // The tank's part of one battle frame: its effects, then the frame (actions and timers) and
    // the per-frame clears the battle makes after its move step.
    void battleFrame(TankSprite* tank, int frames = 1);
    // The local player in the room's seat (the owner's seat or not), in an online game type.
    void sitLocalPlayer(int seat, bool owner, int gameType = 2);
    // The control events (message 1039) queued since the last call, decoded.
    std::vector<SentEvent> sentEvents();
    // Keeps the object alive until the test ends, so a test can look at a node the tank has
    // removed (and let go of) without reading freed memory.
    template <class T> T* hold(T* object)
    {
        if (object) {
            object->retain();
            _held.push_back(object);
        }
        return object;
    }

    cocos2d::Scene* scene = nullptr;
    BattleFakes fakes;

private:
    std::vector<cocos2d::Ref*> _held;
};
