// The dispatcher's cost per record, parse and handler: a game-login reply (the player record,
// the UDP socket, the switch to the town with its loading screen built) and a player-value
// sync of a few slots; the parse alone for comparison; and the event layer's frame when
// nothing arrives.
#include <benchmark/benchmark.h>

#include <SDL_ttf.h>

#include <vector>

#include "DispatchTable.h"
#include "PairTiming.h"
#include "Game.pb.h"
#include "ProtocolCodec.h"
#include "ProtocolMessageId.h"
#include "base/Log.h"
#include "cocos2d.h"
#include "common/ScreenId.h"
#include "net/NetGlobals.h"
#include "net/NetThreads.h"
#include "net/PlayerInfo.h"
#include "common/ResourcePath.h"
#include "net/_NetPacketInfo.h"
#include "platform/PlistReader.h"
#include "platform/SystemFont.h"
#include "shell/LocalizedText.h"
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

// The limit of the login reply: its parse and a scene of the loading screen's nodes built from
// what is already in memory (the decoded pictures, the parsed particle list, the font file
// with its glyphs measured once), with the texts laid out by the font library directly.
struct LoadingSceneInMemory {
    std::vector<Texture2D*> pictures;
    ValueMap particles;
    std::vector<char> fontBytes;
    TTF_Font* font = nullptr;
    std::string loadingText, tipText;

    LoadingSceneInMemory()
    {
        for (const std::string& name : {std::string("login_excessive1.png"), std::string("login_excessive2.png"),
                                        resolveBackgroundPath("resource_loading_0.png")}) {
            if (Texture2D* t = TextureCache::getInstance()->addImage(name)) {
                t->retain();
                pictures.push_back(t);
            }
        }
        particles = PlistReader::readMapFromFile("effect/effect_jindu.plist");
        Data bytes = FileUtils::getInstance()->getDataFromFile(SystemFont::defaultFontPath());
        fontBytes.assign(bytes.getBytes(), bytes.getBytes() + bytes.getSize());
        if (!TTF_WasInit()) TTF_Init();
        font = TTF_OpenFontRW(SDL_RWFromConstMem(fontBytes.data(), static_cast<int>(fontBytes.size())), 1, 22);
        loadingText = getLocalizedText("LoadingYourLife");
        if (auto* row = TablesManager::getInstance()->GetLoadingGameDescription(1)) tipText = row->text;
        build(); // the glyphs measured once
    }
    ~LoadingSceneInMemory()
    {
        if (font) TTF_CloseFont(font);
        for (Texture2D* t : pictures) t->release();
    }
    Node* textNode(const std::string& text)
    {
        Node* n = Node::create();
        int w = 0, h = 0;
        if (font && !text.empty()) TTF_SizeUTF8(font, text.c_str(), &w, &h);
        n->setContentSize(Size(static_cast<float>(w), static_cast<float>(h)));
        return n;
    }
    Scene* build()
    {
        Scene* scene = Scene::create();
        Layer* layer = Layer::create();
        scene->addChild(layer, 2);
        for (Texture2D* t : pictures) layer->addChild(Sprite::createWithTexture(t), 1);
        if (ParticleSystemQuad* p = ParticleSystemQuad::create(particles)) layer->addChild(p, 2);
        layer->addChild(textNode(loadingText), 1);
        layer->addChild(textNode(tipText), 100);
        return scene;
    }
};

void BM_DispatchLoginReplyAgainstSceneInMemory(benchmark::State& state)
{
    setUp();
    _NetPacketInfo record;
    record.msgId = ID_ProtocolUserLoginAck_1004;
    record.body = loginReply();
    const MessageDispatcher& table = gameDispatchTable();
    LoadingSceneInMemory inMemory;
    runAgainstLimit(
        state, [&] { table.dispatch(record); },
        [&] {
            game::ProtocolUserLoginAck_1004 ack;
            benchmark::DoNotOptimize(ProtocolCodec::Parse(record.body, &ack));
            benchmark::DoNotOptimize(inMemory.build());
        },
        [] { PoolManager::getInstance()->getCurrentPool()->clear(); });
    resetNetwork();
}
BENCHMARK(BM_DispatchLoginReplyAgainstSceneInMemory)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
