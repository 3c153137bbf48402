// Drawing 1,000 rotated sprites from one sheet in a 1136 x 640 frame, headless with the
// software renderer and, when a display exists, in a window with the accelerated renderer.
// The "fps" counter is frames drawn per second of wall time.
#include <benchmark/benchmark.h>

#include <SDL.h>


#include "HeadlessView.h"
#include "cocos2d.h"
#include "renderer/SDLRenderer.h"

using namespace cocos2d;

namespace {

Scene* thousandSprites()
{
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("engine_test/sheet.plist");
    Scene* s = Scene::create();
    const char* names[] = {"engine_test/frame_a.png", "engine_test/frame_b.png", "engine_test/frame_c.png",
                           "engine_test/frame_d.png"};
    for (int i = 0; i < 1000; ++i) {
        Sprite* sp = Sprite::createWithSpriteFrameName(names[i % 4]);
        sp->setPosition(Vec2(static_cast<float>((i * 37) % 1136), static_cast<float>((i * 91) % 640)));
        sp->setRotation(static_cast<float>(i % 360));
        sp->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
        s->addChild(sp);
    }
    return s;
}

void runFrames(benchmark::State& state, Renderer* renderer, GLView* view)
{
    auto* d = Director::getInstance();
    d->reset();
    d->setOpenGLView(view);
    d->setRenderer(renderer);
    d->runWithScene(thousandSprites());
    d->mainLoop();
    for (auto _ : state) d->mainLoop();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    d->reset();
    d->setRenderer(nullptr);
    d->setOpenGLView(nullptr);
    SpriteFrameCache::getInstance()->removeSpriteFrames();
}

void BM_ThousandSpritesSoftware(benchmark::State& state)
{
    runInHeadlessView(state, true, [&](Renderer* renderer, GLView* view) { runFrames(state, renderer, view); });
}
BENCHMARK(BM_ThousandSpritesSoftware)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_ThousandSpritesAccelerated(benchmark::State& state)
{
    // A display (or SDL's offscreen driver with GL) gives an accelerated renderer; the dummy
    // driver's window draws in software, which the other benchmark already measures.
    GLViewImpl* view = GLViewImpl::createWithRect("bench", Rect(0, 0, 1136, 640), 1.0f, false);
    if (!view || !view->getRenderer()->isAccelerated()) {
        state.SkipWithError("no accelerated renderer");
        if (view) PoolManager::getInstance()->getCurrentPool()->clear();
        return;
    }
    view->retain();
    // Present must not wait for the screen's refresh, or this measures vsync.
    SDL_RenderSetVSync(view->getRenderer()->getSDLRenderer(), 0);
    runFrames(state, view->getRenderer(), view);
    view->release();
}
BENCHMARK(BM_ThousandSpritesAccelerated)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace
