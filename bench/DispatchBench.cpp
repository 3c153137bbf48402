// The dispatcher's cost per record, parse and handler: a game-login reply (the player record,
// the UDP socket, the switch to the town with its loading screen built) and a player-value
// sync of a few slots; the parse alone for comparison; and the event layer's frame when
// nothing arrives.
#include <benchmark/benchmark.h>

#include "DispatchTable.h"
#include "Game.pb.h"
#include "ProtocolCodec.h"
#include "ProtocolMessageId.h"
#include "base/Log.h"
#include "cocos2d.h"
#include "common/ScreenId.h"
#include "net/NetGlobals.h"
#include "net/NetThreads.h"
#include "net/PlayerInfo.h"
#include "net/_NetPacketInfo.h"
#include "shell/EventLayer.h"
#include "shell/MessageDispatcher.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

USING_NS_CC;
namespace game = com::Qandorix::protocol::game;

namespace {
void setUp()
{
    static const bool done = [] {
        setLogSink([](const std::string&) {});
        Director* director = Director::getInstance();
        GLView* view = GLView::create("bench");
        view->setFrameSize(1136, 640);
        director->setOpenGLView(view);
        TablesManager::getInstance()->LoadAll();
        udpLocalPort = 0;
        return true;
    }();
    (void)done;
}

std::string loginReply()
{
    game::ProtocolUserLoginAck_1004 ack;
    ack.set_ackflag(0);
    ack.set_field3(123456789);
    ack.set_field4("A Player Name");
    ack.set_field11(2);
    ack.set_field12(std::string(80, '\x01'));
    for (int i = 0; i < 51; ++i) ack.add_field13(i * 1000);
    ack.set_field18(0);
    ack.set_field19(0);
    ack.set_field21(0);
    ack.set_field22(0);
    ack.set_field23(1);
    std::string body;
    ProtocolCodec::Serialize(ack, &body);
    return body;
}

// Values 0 (level), 3 (experience) and 39 (task) changed: mask words and the new contents.
std::string valueSync()
{
    game::ProtocolPlayerBaseAttrSyncPacket_1043 sync;
    sync.set_field1(0);
    sync.add_field2(1 | 1 << 3);
    sync.add_field2(1 << (39 - 32));
    sync.add_field3(12);
    sync.add_field3(54321);
    sync.add_field3(7);
    std::string body;
    ProtocolCodec::Serialize(sync, &body);
    return body;
}

// The masked slot sync as the player-data handlers apply it (they join the table with their
// issue): the flagged values in ascending slot order.
void onValueSync(const game::ProtocolPlayerBaseAttrSyncPacket_1043& sync)
{
    int next = 0;
    for (int w = 0; w < sync.field2_size(); ++w) {
        for (int b = 0; b < 32; ++b) {
            const int slot = w * 32 + b;
            if (!(static_cast<uint32_t>(sync.field2(w)) >> b & 1)) continue;
            if (slot >= _PlayerInfo::kValueCount || next >= sync.field3_size()) return;
            playerInfo.values[slot] = sync.field3(next++);
        }
    }
}

void BM_DispatchLoginReply(benchmark::State& state)
{
    setUp();
    _NetPacketInfo record;
    record.msgId = ID_ProtocolUserLoginAck_1004;
    record.body = loginReply();
    const MessageDispatcher& table = gameDispatchTable();
    for (auto _ : state) {
        table.dispatch(record);
        state.PauseTiming();
        PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    resetNetwork();
}
BENCHMARK(BM_DispatchLoginReply);

// What dominates the login reply's handler: building the loading scene of the switch.
void BM_LoadingSceneOfTheSwitch(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        benchmark::DoNotOptimize(TransitionLoadingLayer::createScene(kScreenTown));
        state.PauseTiming();
        PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadingSceneOfTheSwitch);

void BM_ParseLoginReply(benchmark::State& state)
{
    const std::string body = loginReply();
    for (auto _ : state) {
        game::ProtocolUserLoginAck_1004 ack;
        benchmark::DoNotOptimize(ProtocolCodec::Parse(body, &ack));
    }
}
BENCHMARK(BM_ParseLoginReply);

void BM_DispatchPlayerSync(benchmark::State& state)
{
    const MessageDispatcher table({MessageDispatcher::wire<game::ProtocolPlayerBaseAttrSyncPacket_1043>(onValueSync)});
    _NetPacketInfo record;
    record.msgId = ID_ProtocolPlayerBaseAttrSyncPacket_1043;
    record.body = valueSync();
    for (auto _ : state) table.dispatch(record);
    benchmark::DoNotOptimize(playerInfo.values[39]);
}
BENCHMARK(BM_DispatchPlayerSync);

// One frame of the event layer with nothing to do: no record, no datagram, no heartbeat due.
void BM_EventLayerIdleFrame(benchmark::State& state)
{
    setUp();
    EventLayer::installDispatcher(&gameDispatchTable());
    heartbeatSeconds = 15;
    EventLayer::setClock(Clock([] { return int64_t(1700000000) * 1000000; }));
    EventLayer* layer = EventLayer::create();
    layer->retain();
    for (auto _ : state) layer->update(1.0f / 60);
    layer->release();
    EventLayer::setClock(Clock());
}
BENCHMARK(BM_EventLayerIdleFrame);
} // namespace
