#include "HeadlessRenderer.h"

#include "2d/Scene.h"
#include "base/Director.h"
#include "platform/GLView.h"
#include "renderer/SDLRenderer.h"

using namespace cocos2d;

HeadlessRenderer::HeadlessRenderer(int width, int height)
{
    auto* d = Director::getInstance();
    d->reset();
    _view = GLView::create("test");
    _view->retain();
    _view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    d->setOpenGLView(_view);
    _renderer = SDLRenderer::createHeadless(width, height);
    d->setRenderer(_renderer.get());
}

HeadlessRenderer::~HeadlessRenderer()
{
    auto* d = Director::getInstance();
    d->reset();
    d->setRenderer(nullptr);
    d->setOpenGLView(nullptr);
    _renderer.reset();
    _view->release();
}

void HeadlessRenderer::show(Scene* scene)
{
    auto* d = Director::getInstance();
    if (d->getRunningScene()) d->replaceScene(scene);
    else d->runWithScene(scene);
    d->mainLoop();
}

void HeadlessRenderer::step(int frames)
{
    for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop();
}

SDL_Surface* HeadlessRenderer::frame() { return _renderer->readFrame(); }
