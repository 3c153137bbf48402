// 300 effects playing at once, the busy moments of an eight-player battle: the sample set's
// short effects (bursts, sparks, pulses) restarted as soon as they end, among lasting auras.
// Each benchmark time is one frame: "logic" with the none renderer (timelines, parts starting
// and ending, new effects made), "software" the same frame drawn in 1136 x 640 by the software
// renderer; drawing is the difference. Aim: effect logic under 0.5 ms per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "SimpleAudioEngine.h"
#include "audio/SilentAudioBackend.h"
#include "HeadlessView.h"
#include "TempFolder.h"
#include "cocos2d.h"
#include "common/ResourcePath.h"
#include "effects/EffectFileList.h"
#include "effects/EffectSprite.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

constexpr int kEffects = 300;
constexpr int kLasting = 60;

// The sample set's effects split by lifetime.
void sampleEffects(std::vector<int>& shortOnes, std::vector<int>& lasting)
{
    TablesManager* tables = TablesManager::getInstance();
    tables->LoadEffectDataTables();
    tables->LoadOverlayEffectDataTables();
    tables->LoadSoundsDataTables();
    for (int id = 1; id < 2000; ++id) {
        if (const _overlay_effect_data_Info* row = tables->GetOverlayEffectDataInfo(id))
            (row->endTime < 1000 ? shortOnes : lasting).push_back(id);
    }
}

class Battlefield {
public:
    Battlefield()
    {
        CocosDenshion::SimpleAudioEngine::getInstance()->setBackend(std::make_unique<CocosDenshion::SilentAudioBackend>());
        sampleEffects(_short, _lasting);
        // The battle's preload: every picture the effects may show is decoded before play.
        EffectFileList files;
        for (int id : _short) files.AddEffectFiles(id);
        for (int id : _lasting) files.AddEffectFiles(id);
        for (int i = 0; i < files.GetCount(); ++i) TextureCache::getInstance()->addImage(files.GetFile(i));
        _scene = Scene::create();
        _scene->retain();
        for (int i = 0; i < kEffects; ++i) _playing.push_back(start(i));
    }
    ~Battlefield()
    {
        for (EffectSprite* effect : _playing) effect->releaseCreatorReference();
        _scene->release();
    }

    Scene* scene() const { return _scene; }

    // What the battle does between frames: effects that ended are replaced by new ones. The
    // field keeps pointers to watch them, so it holds them and gives each back when it ends.
    void refill()
    {
        for (size_t i = 0; i < _playing.size(); ++i) {
            if (_playing[i]->getParent()) continue;
            _playing[i]->releaseCreatorReference();
            _playing[i] = start(static_cast<int>(i));
        }
    }

private:
    EffectSprite* start(int slot)
    {
        const bool lasting = slot < kLasting;
        const std::vector<int>& ids = lasting ? _lasting : _short;
        const int id = ids[static_cast<size_t>(_next++) % ids.size()];
        EffectSprite* effect = EffectSprite::create(1, id, 2 + slot % 4, 1);
        effect->setPosition(static_cast<float>((slot * 37) % 1136), static_cast<float>((slot * 91) % 640));
        _scene->addChild(effect);
        return effect;
    }

    Scene* _scene = nullptr;
    std::vector<int> _short, _lasting;
    std::vector<EffectSprite*> _playing;
    int _next = 0;
};

void runFrames(benchmark::State& state, Renderer* renderer, GLView* view)
{
    // As in the game, a writable tree is searched first (here an empty one: nothing downloaded).
    TempFolder writable;
    writableRoot = writable.path();
    Director* d = Director::getInstance();
    d->reset();
    d->setOpenGLView(view);
    d->setRenderer(renderer);
    {
        Battlefield field;
        d->runWithScene(field.scene());
        // Past the first wave, so starting and ending parts are in the steady mix.
        for (int f = 0; f < 120; ++f) {
            d->mainLoop();
            field.refill();
        }
        int parts = 0;
        // The split of a frame: the director's frame (actions, parts, particles, drawing) and
        // the new effects made between frames.
        using Clock = std::chrono::steady_clock;
        Clock::duration inFrame{}, inStarts{};
        for (auto _ : state) {
            const auto t0 = Clock::now();
            d->mainLoop();
            const auto t1 = Clock::now();
            field.refill();
            inFrame += t1 - t0;
            inStarts += Clock::now() - t1;
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["frame_us"] = std::chrono::duration<double, std::micro>(inFrame).count() / frames;
        state.counters["starts_us"] = std::chrono::duration<double, std::micro>(inStarts).count() / frames;
        for (Node* effect : field.scene()->getChildren()) parts += static_cast<int>(effect->getChildrenCount());
        state.counters["effects"] = static_cast<double>(field.scene()->getChildrenCount());
        state.counters["parts"] = parts;
        d->reset();
    }
    d->setRenderer(nullptr);
    d->setOpenGLView(nullptr);
    CocosDenshion::SimpleAudioEngine::end();
    writableRoot.clear();
}

void BM_ThreeHundredEffectsLogic(benchmark::State& state)
{
    runInHeadlessView(state, false, [&](Renderer* renderer, GLView* view) { runFrames(state, renderer, view); });
}
BENCHMARK(BM_ThreeHundredEffectsLogic)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_ThreeHundredEffectsSoftware(benchmark::State& state)
{
    runInHeadlessView(state, true, [&](Renderer* renderer, GLView* view) { runFrames(state, renderer, view); });
}
BENCHMARK(BM_ThreeHundredEffectsSoftware)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
