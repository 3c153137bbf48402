// A battle run deterministically, frame by frame, for tests, the benchmark and the battle tool:
// the fixed 1/60 s frame of the headless director, one clock that moves with the frames (the
// battle's, the senders', the event layers' and the tanks'), the battle's one random source
// seeded (and scriptable), a HUD that records what the battle asks of it, the frames the
// battle sends taken off the send ring every frame, received messages handed to the game's
// dispatch table, and a trace of every frame (positions, HP, counters, frames sent) with a
// hash of the whole.
//
// The caller prepares the world the battle reads: the director's view and the screen scale,
// the bundle and the tables, the game state (game type, level, player, room seats) and a game
// connection for the senders (without one they send nothing and the trace shows no frames).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "battle/BattleHud.h"
#include "cocos2d.h"
#include "common/Clock.h"

class BlockSprite;
class GamePalyLayer;
class TankSprite;

namespace google {
namespace protobuf {
class MessageLite;
} // namespace protobuf
} // namespace google

// What the battle asks of the HUD, one line per call, and the input layer's one duty towards
// the battle: input opens 4 s after the start effect.
class RecordingHud : public cocos2d::Layer, public BattleHud {
public:
    CREATE_FUNC(RecordingHud);

    void buildHud() override;
    void playPvpStartEffect() override;
    void showBattleScore(int killed, int total) override;
    void scheduleBattleResult() override;
    void showEndBanner(int result) override;
    void refreshItemButtons() override;
    void resetLastMoveCommand() override;
    void clearRadar() override;
    void setRadarCenter(const cocos2d::Vec2& point) override;
    void setRadarPoint(int ownTeam, const cocos2d::Vec2& point, int team) override;
    void setHeroBloodPercent(int64_t playerId, float percent) override;
    void setItemButton(int slot, int itemId, int count) override;
    void setSpeedStat(int trend, int value) override;
    void setAttackStat(int trend, int value) override;
    void setEffectAttackIcon() override;
    void showRadar(int flag) override;
    // Listed as "addBossBloodBar"; the bar is added to the HUD as the input layer adds it.
    void addBossBloodBar(BossBloodSprite* bar) override;

    // Calls in order, e.g. "showEndBanner 2"; radar and blood bar calls are counted, not listed.
    const std::vector<std::string>& calls() const { return _calls; }
    int count(const std::string& call) const;
    int radarCalls() const { return _radarCalls; }

private:
    std::vector<std::string> _calls;
    int _radarCalls = 0;
};

struct HarnessSentFrame {
    int frame = 0; // the harness frame it was sent in (0: before the first)
    int32_t msgId = 0;
    int16_t roomId = 0;
    std::string body;
};

class BattleHarness {
public:
    static constexpr int64_t kStartMicros = 1700000000LL * 1000000;

    explicit BattleHarness(uint32_t seed = 1, int64_t startMicros = kStartMicros);
    // Puts back the clocks, the seed setting and the HUD factory.
    ~BattleHarness();
    BattleHarness(const BattleHarness&) = delete;
    BattleHarness& operator=(const BattleHarness&) = delete;

    // Builds the battle scene through the scene registry (the battle registered, the game's
    // dispatch table installed), runs it and steps its first frame. Null when no battle layer
    // was built.
    GamePalyLayer* start();
    // Frames of the fixed step: each moves the clock 1/60 s, hands over the messages due for
    // it, runs the director's frame, takes the sent frames and writes the trace line.
    void step(int frames = 1);
    // Steps until done() holds (checked after each frame) or maxFrames have run; the frames run.
    int stepUntil(const std::function<bool()>& done, int maxFrames);
    // Steps until the match runs (the loading phase and the handshake passed).
    int stepUntilRunning(int maxFrames = 600);

    // A received message through the game's dispatch table, now.
    void deliver(int msgId, const google::protobuf::MessageLite& message);
    void deliver(int msgId, const std::string& body);
    // The same before the director's part of harness frame `frame`.
    void deliverAt(int frame, int msgId, const std::string& body);
    // A harness action before the director's part of harness frame `frame`.
    void runAt(int frame, std::function<void()> action);

    // A relayed control event (1040) as the server sends it.
    static std::string controlEventBody(int kind, int seat, int x, int y, int value, int seq, int low = 0,
                                        int facing = 0, const std::vector<int32_t>& args = {});

    GamePalyLayer* layer() const;
    RecordingHud* hud() const;
    int frame() const { return _frame; }
    Clock clock() const;
    int64_t nowMicros() const { return _now; }

    // Every frame sent so far (takeSent empties the list).
    const std::vector<HarnessSentFrame>& sent() const { return _sent; }
    std::vector<HarnessSentFrame> takeSent();
    // Sent frames of one id.
    std::vector<HarnessSentFrame> sentOf(int msgId) const;

    const std::vector<std::string>& trace() const { return _trace; }
    // FNV-1a over every trace line so far.
    uint64_t traceHash() const { return _hash; }
    // The battle's state now, as one trace line describes it (without the frame number).
    std::string describe() const;

    // Test access to the battle's inner lists: a level monster placed on the map as its spawn
    // would place it (monster index, centre of the cell), and the length of the level list
    // (new entries of the hero, when one is named; else the level's own entries stay).
    static TankSprite* placeMonster(GamePalyLayer* layer, int monsterIndex, int column, int row);
    static void setLevelMonsterCount(GamePalyLayer* layer, int count, int heroId = 0);
    // A bullet, projectile or map item the layer has added, entered in the list its tag names
    // (10 bullets, 16-18 and 21 projectiles, 23 map items), as the chapter that fires it would.
    static void track(GamePalyLayer* layer, cocos2d::Sprite* object);
    // Whether a base block (kind 7) of the lower or the upper half has been destroyed.
    static bool baseLost(GamePalyLayer* layer, bool lowerHalf);
    // An empty map: no blocks and no spawn points (the grid's size stays).
    static void clearMap(GamePalyLayer* layer);
    // A spawn point at the cell, appended to the map's list.
    static void addSpawnPoint(GamePalyLayer* layer, int column, int row);
    // A tank entered in the battle's list of summoned allies (the caller adds it to the layer).
    static void addSummonedTank(GamePalyLayer* layer, TankSprite* tank);
    // A block of the obstacle row standing in the cell, entered in the battle's block lists as the
    // map's blocks are; null when the row or its picture is missing.
    static BlockSprite* placeBlock(GamePalyLayer* layer, int obstacleId, int column, int row);

    // Off: frames run without their trace line (the benchmark measures the battle alone).
    void setTracing(bool on) { _tracing = on; }

private:
    void takeSentFrames();

    int64_t _start;
    int64_t _now;
    int _frame = 0;
    std::vector<HarnessSentFrame> _sent;
    std::vector<HarnessSentFrame> _frameSent; // this frame's, for its trace line
    std::vector<std::string> _trace;
    uint64_t _hash = 1469598103934665603ULL;
    std::multimap<int, std::function<void()>> _due;
    bool _tracing = true;
};
