// One running battle frame of the battle layer: a PvP room of 8 seats, 60 monsters, 300 blocks
// and 200 bullets in flight on a 26 x 26 cell field, one relayed event queued and replayed every
// frame. Logic, physics and event replay; nothing is drawn. BM_BattleFrame is the whole frame,
// BM_BattleFramePhysicsOnly the world's step of the same scene alone, so logic = frame - physics.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BattleHarness.h"
#include "Game.pb.h"
#include "audio/SilentAudioBackend.h"
#include "battle/GamePalyLayer.h"
#include "cocos2d.h"
#include "common/ResourcePath.h"
#include "common/ScreenScale.h"
#include "entities/BattlePhysics.h"
#include "entities/TankSprite.h"
#include "net/GameGlobals.h"
#include "net/GameState.h"
#include "net/PlayerInfo.h"
#include "net/WordPacking.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

// Both benchmarks build a BattleBench, which prepares the engine, tables and global game state,
// starts the layer through a BattleHarness, brings it to the running state and then fills the
// field. Placement is fixed arithmetic on the index, so each run gets the same layout. The frame
// benchmark then alternates relayOne with one harness step, while the physics benchmark calls only
// the world's step.
USING_NS_CC;

namespace {

constexpr int kSeats = 8;
constexpr int kMonsters = 60;
constexpr int kBlocks = 300;
constexpr int kBullets = 200;
constexpr int kCols = 26;

// The library may call a benchmark function several times while it settles the iteration count.
// Each call builds its own instance, so the engine's singletons have to survive repeated setup and
// teardown.
struct BattleBench {
    std::string writable;
    std::unique_ptr<BattleHarness> harness;
    // Borrowed from the harness by start() and not deleted here.
    GamePalyLayer* layer = nullptr;
    int seq = 1;

    BattleBench()
    {
        char folder[] = "/tmp/qzbattlebenchXXXXXX";
        writable = std::string(mkdtemp(folder)) + "/";
        Director* director = Director::getInstance();
        director->reset();
        GLView* view = GLView::create("bench");
        view->setFrameSize(1136, 640);
        director->setOpenGLView(view);
        applyScreenScale(1136, 640);
        CocosDenshion::SimpleAudioEngine::getInstance()->setBackend(
            std::make_unique<CocosDenshion::SilentAudioBackend>());
        FileUtils::getInstance()->setResourceRoot(std::string(QZ_RESOURCE_DIR) + "/");
        FileUtils::getInstance()->setWritablePath(writable);
        writableRoot = writable;
        TablesManager::getInstance()->LoadAll();

        resetGameState();
        GameType = kGameTypePvpRoom;
        roomLevelId = pvpMapId = 1;
        battleMapId = 1001;
        // Matches the id and hero that seat 0 gets below, which makes seat 0 the local player.
        playerInfo.playerId = 100;
        playerInfo.heroId = 1;
        battleRoomInfo.setRoomId(9);
        for (int i = 0; i < kSeats; ++i) {
            _RoomSeatInfo& seat = battleRoomInfo.seats[i];
            seat.playerId = 100 + i;
            seat.heroId = 1 + i % 3;
            seat.seatIndex = i;
            // Two 16-bit halves packed in one word: seat 5 gets 20 above and 2 + 1 * 5 = 7 below.
            // A ninth seat would repeat seat 4's cell.
            seat.spawnCell = int32_t((uint32_t(i < 4 ? 1 : 20) << 16) | uint32_t(2 + (i % 4) * 5));
        }
        battleRoomInfo.setOwner(0);

        harness = std::make_unique<BattleHarness>(1);
        harness->setTracing(false);
        layer = harness->start();
        com::Qandorix::protocol::game::ProtocolGameStartPacketAck_5001 ack;
        ack.set_field1(0);
        ack.set_field2(0);
        harness->deliver(5001, ack);
        harness->stepUntilRunning();
        populate();
        harness->step(240); // the input opens
    }

    ~BattleBench()
    {
        harness.reset();
        Director::getInstance()->reset();
        std::error_code ignored;
        // The error_code overload reports a failed removal instead of throwing out of the
        // destructor.
        std::filesystem::remove_all(writable, ignored);
    }

    void populate()
    {
        const float s = layer->cellSize();
        BattleHarness::setLevelMonsterCount(layer, kMonsters, 101);
        // The two steps repeat together only after 234 monsters, so all 60 get different cells;
        // monster 5 gets 9 and 10.
        for (int i = 0; i < kMonsters; ++i) BattleHarness::placeMonster(layer, i, (i * 7) % kCols, 3 + (i * 5) % 18);
        for (int placed = 0, i = 0; placed < kBlocks; ++i) {
            // 97 shares no factor with 676, so no cell comes twice within 676 tries. The filter
            // below keeps at least 364 cells, enough for 300 blocks without overlap. Cell 13
            // (column 13, row 0) gives 7 and stays; cell 110 (column 6, row 4) gives 2 and is
            // skipped.
            const int cell = (i * 97 + 13) % (kCols * kCols);
            const int col = cell % kCols, row = cell / kCols;
            if ((col * 31 + row * 17) % 9 < 4) continue;
            Sprite* block = Sprite::create();
            block->setContentSize(Size(s, s));
            block->setTag(kBattleTagBlock);
            attachBattleBody(block, PhysicsBody::createBox(Size(s, s), kBattleBodyMaterial), false);
            block->setPosition(Vec2((col + 0.5f) * s, (row + 0.5f) * s));
            layer->addChild(block, kCols - row);
            ++placed;
        }
        for (int i = 0; i < kBullets; ++i) {
            Sprite* bullet = Sprite::create();
            bullet->setContentSize(Size(12, 24));
            bullet->setTag(kBattleTagBullet);
            attachBattleBody(bullet, PhysicsBody::createBox(Size(12, 24), kBattleBodyMaterial), true);
            bullet->setPosition(Vec2((i * 37 % kCols) * s, (i * 11 % kCols) * s));
            const Vec2 leg = i % 2 ? Vec2(8 * s, 0) : Vec2(0, 8 * s);
            // Eight cells out in one second and back in the next, so the action never ends,
            // however long the run.
            bullet->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(1.0f, leg), MoveBy::create(1.0f, -leg), nullptr)));
            layer->addChild(bullet, 20);
        }
    }

    // One relayed step of a seat, as the server sends them.
    void relayOne()
    {
        // Seats 1 to 7 take turns and seat 0 is left out. Seven is odd, so a seat's kind flips
        // each turn: seat 2 stops at seq 1 and moves up at seq 8.
        const int seat = 1 + seq % (kSeats - 1);
        const int kind = seq % 2 ? kBattleEventStop : kBattleEventMoveUp;
        harness->deliver(1040, BattleHarness::controlEventBody(kind, seat, 100 + seq % 500, 100 + seq % 300, 0,
                                                               seq % 65000));
        ++seq;
    }
};

void BM_BattleFrame(benchmark::State& state)
{
    // Built before the timed loop, so the setup is not counted.
    BattleBench bench;
    for (auto _ : state) {
        bench.relayOne();
        bench.harness->step(1);
    }
    state.counters["tanks"] = double(bench.layer->getPlayerTanks().size() + bench.layer->getComputerTanks().size());
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

void BM_BattleFramePhysicsOnly(benchmark::State& state)
{
    BattleBench bench;
    PhysicsWorld* world = bench.layer->getPhysicsWorld();
    // No event is delivered and the harness is not stepped here.
    for (auto _ : state) world->step(1.0f);
}
BENCHMARK(BM_BattleFramePhysicsOnly)->Unit(benchmark::kMicrosecond);

} // namespace
