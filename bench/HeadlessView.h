// The 1136 x 640 headless view a frame benchmark runs in, with the software renderer or the
// none renderer (pure logic). Skips the benchmark when no software renderer can be made.
#pragma once
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "cocos2d.h"
#include "renderer/SDLRenderer.h"

inline void runInHeadlessView(benchmark::State& state, bool software,
                              const std::function<void(cocos2d::Renderer*, cocos2d::GLView*)>& run)
{
    cocos2d::GLView* view = cocos2d::GLView::create("bench");
    view->retain();
    view->setFrameSize(1136, 640);
    std::unique_ptr<cocos2d::SDLRenderer> renderer;
    if (software) {
        renderer = cocos2d::SDLRenderer::createHeadless(1136, 640);
        if (!renderer) state.SkipWithError("no software renderer");
    }
    if (!software || renderer) run(renderer.get(), view);
    renderer.reset();
    view->release();
}
