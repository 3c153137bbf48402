// Shared by the battle layer's tests: the screen-test fixture (sample bundle and tables, the
// senders' connection, recorded audio, captured log) with a BattleHarness, and battles set up
// the way the lobby and the room leave the game state before the switch.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "BattleHarness.h"
#include "Game.pb.h"
#include "ScreenTest.h"
#include "battle/GamePalyLayer.h"
#include "entities/TankSprite.h"
#include "net/WordPacking.h"
#include "shell/ActionProcessSprite.h"
#include "shell/LocalizedText.h"
#include "shell/TransitionLoadingLayer.h"

// Changes one row of a table for a test and puts it back afterwards.
template <class Row>
class RowPatch {
public:
    explicit RowPatch(const Row* row) : _row(const_cast<Row*>(row)), _saved(*row) {}
    ~RowPatch() { *_row = _saved; }
    RowPatch(const RowPatch&) = delete;
    RowPatch& operator=(const RowPatch&) = delete;
    Row* operator->() { return _row; }

private:
    Row* _row;
    Row _saved;
};

// The contacts the physics world reports while it lives, as pairs of body tags (smaller first),
// beside the battle's own listener.
class ContactRecorder {
public:
    ContactRecorder();
    ~ContactRecorder();
    bool saw(int tagA, int tagB) const;

private:
    cocos2d::EventListenerPhysicsContact* _listener = nullptr;
    std::vector<std::pair<int, int>> _pairs;
};

// A seated player of a room battle.
struct RoomSeat {
    int seat;
    int64_t playerId;
    int heroId = 1;
    int column = 2; // the spawn cell
    int row = 1;
};

class BattleTest : public ScreenTest {
protected:
    static constexpr int64_t kOwnId = 5001;
    static constexpr int kHero = 1;

    void SetUp() override;
    void TearDown() override;

    // The map of the map.csv row becomes an open field of the size, without blocks (the tables
    // reloaded): for tests that place what they need.
    void useOpenMap(int mapId, int columns, int rows);
    // A fresh harness and an empty room, for a test that plays several battles.
    void restartHarness();
    // An offline battle (stage or training) of the level, started and stepped through its
    // loading; the match runs when it returns.
    GamePalyLayer* startOffline(int gameType = 0, int level = 1);
    // A room battle of the game type and level: the seats filled, the local player in ownSeat,
    // the owner flag on ownerSeat (-1 none). The loading runs; the start is acknowledged when
    // `ack` is set.
    GamePalyLayer* startRoom(int gameType, int level, const std::vector<RoomSeat>& seats, int ownSeat,
                             int ownerSeat, bool ack = true);
    // Room seats 0 (own) and 4 (another player), the own seat the owner.
    GamePalyLayer* startDuel(int gameType = 2, int level = 1, bool ownIsOwner = true);

    // A relayed event as the server sends it, through the dispatch table.
    void relay(int kind, int seat, int x, int y, int value, int seq, int low = 0, const std::vector<int32_t>& args = {});
    // Steps until the list is replayed (one event a frame) or the battle has ended.
    void replayAll();

    // The ids of the frames sent so far, in order.
    std::vector<int> sentIds() const;
    int sentCount(int msgId) const;
    // The file of a sounds.csv row, as the audio back end records it, and how often it played.
    int soundPlays(int soundId) const;

    GamePalyLayer* layer() const { return harness->layer(); }
    RecordingHud* hud() const { return harness->hud(); }
    float cell() const { return layer()->cellSize(); }

    std::unique_ptr<BattleHarness> harness;
    int nextSeq = 1;
};
