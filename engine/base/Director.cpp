/*
 * Owns the scheduler, action manager and event dispatcher and drives them from mainLoop(). Scene
 * changes are only recorded by replaceScene() and carried out by setNextScene() at the start of a
 * later frame, so a scene is not torn down under its own callbacks. The director holds a reference
 * to the view, the scenes and the notification node, but not to the renderer.
 */
#include "base/Director.h"

#include "2d/Scene.h"
#include "2d/SpriteFrameCache.h"
#include "actions/ActionManager.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "base/PoolManager.h"
#include "base/Scheduler.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/SystemFont.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

namespace {
Director* s_director = nullptr;
const Size kDefaultFrameSize(1136.0f, 640.0f);

void drainPool()
{
    // Releasing may autorelease more (a scene's destructor); a few rounds settle it.
    for (int i = 0; i < 8 && PoolManager::getInstance()->getCurrentPool()->size() > 0; ++i)
        PoolManager::getInstance()->getCurrentPool()->clear();
}
} // namespace

Director* Director::getInstance()
{
    if (!s_director) s_director = new Director();
    return s_director;
}

void Director::destroyInstance()
{
    if (!s_director) return;
    // Runs while s_director is still set, so exit callbacks that call getInstance() reach this
    // object and do not create a second one.
    s_director->reset();
    Director* d = s_director;
    s_director = nullptr;
    d->release();
}

Director::Director()
    : _scheduler(new Scheduler()), _actionManager(new ActionManager()), _eventDispatcher(new EventDispatcher()),
      _renderer(&_nullRenderer)
{
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);
}

Director::~Director()
{
    if (_openGLView) _openGLView->release();
    // The scheduler still refers to the action manager, so this comes before either is released.
    _scheduler->unscheduleUpdate(_actionManager);
    _eventDispatcher->release();
    _actionManager->release();
    _scheduler->release();
}

void Director::setOpenGLView(GLView* view)
{
    if (view == _openGLView) return;
    // The new view is retained before the old one is released, in case the old one held the last
    // other reference to it.
    if (view) view->retain();
    if (_openGLView) _openGLView->release();
    _openGLView = view;
}

void Director::runWithScene(Scene* scene)
{
    if (!scene) return;
    if (_runningScene) {
        log("Director: runWithScene with a scene running; replacing it");
    }
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene)
{
    if (!scene || scene == _nextScene) return;
    // This reference passes to _runningScene in setNextScene(). If another scene is requested
    // before that, the waiting one is released without ever being entered.
    scene->retain();
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
}

void Director::setNextScene()
{
    Scene* old = _runningScene;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    // Switched before onEnter(), so code that runs there already gets the new scene from
    // getRunningScene().
    _runningScene = _nextScene;
    _nextScene = nullptr;
    Node::markSceneGraphChanged();
    if (_runningScene) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
    // Freed when this frame's pool drains, not in the middle of the frame.
    if (old) old->autorelease();
}

Size Director::getWinSize() const
{
    return _openGLView ? _openGLView->getDesignResolutionSize() : kDefaultFrameSize;
}

Size Director::getVisibleSize() const
{
    return _openGLView ? _openGLView->getVisibleSize() : kDefaultFrameSize;
}

Vec2 Director::getVisibleOrigin() const
{
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

Vec2 Director::convertToGL(const Vec2& point) const
{
    // Flips y within the design height: with a height of 640, y 100 becomes 540. The flip is its
    // own inverse, so convertToUI() uses the same formula.
    return Vec2(point.x, getWinSize().height - point.y);
}

Vec2 Director::convertToUI(const Vec2& point) const
{
    return Vec2(point.x, getWinSize().height - point.y);
}

void Director::setAnimationInterval(double interval)
{
    // Zero and negative steps are ignored and the previous interval stays.
    if (interval > 0.0) _animationInterval = interval;
}

void Director::stopAnimation()
{
    _invalid = true;
}

void Director::startAnimation()
{
    _invalid = false;
}

void Director::purgeCachedData()
{
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    TextureCache::getInstance()->removeUnusedTextures();
    SystemFont::purgeCache();
    FileUtils::getInstance()->purgeCachedEntries();
}

bool Director::saveFrameAsPNG(const std::string& path) { return _renderer->saveFrameAsPNG(path); }

void Director::setRenderer(Renderer* renderer)
{
    // _renderer is never null, which is why mainLoop() and saveFrameAsPNG() use it unchecked.
    _renderer = renderer ? renderer : &_nullRenderer;
}

void Director::mainLoop()
{
    // A stopped director also leaves a pending scene waiting, the frame count unchanged and the
    // pool undrained.
    if (_invalid) return;
    const float dt = static_cast<float>(_animationInterval);
    if (_nextScene) setNextScene();
    _scheduler->update(dt);
    if (_runningScene) _runningScene->stepPhysics(dt);
    _renderer->render(_runningScene, _notificationNode);
    ++_totalFrames;
    // Drained last, so objects autoreleased during the frame outlive its rendering.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void Director::setNotificationNode(Node* node)
{
    if (node == _notificationNode) return;
    if (node) {
        node->retain();
        node->onEnter();
        node->onEnterTransitionDidFinish();
    }
    Node* old = _notificationNode;
    // Stored before the old node exits, so its exit callbacks already see the replacement.
    _notificationNode = node;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        // Its own touch callback may be what removes it: freed with this frame's pool.
        old->autorelease();
    }
}

void Director::reset()
{
    setNotificationNode(nullptr);
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
        _runningScene = nullptr;
    }
    if (_nextScene) {
        _nextScene->release();
        _nextScene = nullptr;
    }
    _scheduler->unscheduleAll();
    _actionManager->removeAllActions();
    _eventDispatcher->removeAllEventListeners();
    // Comes after the scenes, timers, actions and listeners are dropped, so that whatever they
    // autoreleased is freed here and does not wait for a later frame.
    drainPool();
    Node::markSceneGraphChanged();
    _renderer = &_nullRenderer;
    _animationInterval = 1.0 / 60.0;
    _totalFrames = 0;
    _invalid = false;
    _endRequested = false;
}

} // namespace cocos2d
