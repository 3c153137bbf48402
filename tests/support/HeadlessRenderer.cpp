/*
 * Lends the shared director a software renderer for this object's lifetime, so stepped frames are
 * drawn and can be read back.
 */
#include "HeadlessRenderer.h"

#include "HeadlessDirector.h"
#include "renderer/SDLRenderer.h"

using namespace cocos2d;

HeadlessRenderer::HeadlessRenderer(int width, int height)
{
    HeadlessDirector::reset(static_cast<float>(width), static_cast<float>(height));
    _renderer = SDLRenderer::createHeadless(width, height);
    Director::getInstance()->setRenderer(_renderer.get());
}

HeadlessRenderer::~HeadlessRenderer()
{
    // The director lets go of the scene and then of the raw renderer pointer before the renderer
    // is freed, so it is never left pointing at a dead one.
    HeadlessDirector::reset();
    Director::getInstance()->setRenderer(nullptr);
    _renderer.reset();
}

void HeadlessRenderer::show(Scene* scene)
{
    auto* d = Director::getInstance();
    if (!d->getRunningScene()) {
        HeadlessDirector::runScene(scene);
        return;
    }
    d->replaceScene(scene);
    HeadlessDirector::step(1);
}

void HeadlessRenderer::step(int frames) { HeadlessDirector::step(frames); }

SDL_Surface* HeadlessRenderer::frame() { return _renderer->readFrame(); }
