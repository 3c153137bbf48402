/*
 * Drives the engine without a window: reset gives the director a new view, step runs its main loop
 * once per frame, and the touch calls feed that view directly.
 */
#include "HeadlessDirector.h"

USING_NS_CC;

void HeadlessDirector::reset(float frameWidth, float frameHeight)
{
    Director* director = Director::getInstance();
    director->reset();
    GLView* view = GLView::create("test");
    view->setFrameSize(frameWidth, frameHeight);
    director->setOpenGLView(view);
}

void HeadlessDirector::step(int frames)
{
    for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop();
}

Scene* HeadlessDirector::runScene(Scene* scene)
{
    Director::getInstance()->runWithScene(scene);
    // runWithScene only queues the scene; this frame makes it the running one.
    step(1);
    return scene;
}

namespace {
GLView* view()
{
    // A touch sent before any reset creates the default view first, so the touch helpers never
    // work on a null view.
    GLView* v = Director::getInstance()->getOpenGLView();
    if (!v) {
        HeadlessDirector::reset();
        v = Director::getInstance()->getOpenGLView();
    }
    return v;
}
} // namespace

void HeadlessDirector::touchBegan(intptr_t id, float x, float y)
{
    // The view takes arrays of touches; a count of 1 lets the parameters' own addresses serve as
    // one-element arrays.
    view()->handleTouchesBegin(1, &id, &x, &y);
}

void HeadlessDirector::touchMoved(intptr_t id, float x, float y)
{
    view()->handleTouchesMove(1, &id, &x, &y);
}

void HeadlessDirector::touchEnded(intptr_t id, float x, float y)
{
    view()->handleTouchesEnd(1, &id, &x, &y);
}

void HeadlessDirector::touchCancelled(intptr_t id, float x, float y)
{
    view()->handleTouchesCancel(1, &id, &x, &y);
}

void HeadlessDirector::tap(intptr_t id, float x, float y)
{
    touchBegan(id, x, y);
    touchEnded(id, x, y);
}
