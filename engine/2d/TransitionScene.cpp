/*
 * Counts time between two scenes and then asks the Director to switch. initWithDuration takes
 * references on the scenes, onEnter starts the per-frame update, and update adds up time until
 * finish. Each visit turns the elapsed time into a progress value and leaves the drawing to
 * drawScenes, which subclasses override.
 */
#include "2d/TransitionScene.h"

#include <algorithm>

#include "base/Director.h"

namespace cocos2d {

TransitionScene* TransitionScene::create(float duration, Scene* scene)
{
    auto* t = new TransitionScene();
    if (!t->initWithDuration(duration, scene)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

TransitionScene::~TransitionScene()
{
    if (_inScene) _inScene->release();
    if (_outScene) _outScene->release();
}

bool TransitionScene::initWithDuration(float duration, Scene* scene)
{
    if (!scene || !Scene::init()) return false;
    _duration = std::max(0.0f, duration);
    _inScene = scene;
    _inScene->retain();
    _outScene = Director::getInstance()->getRunningScene();
    // When the next scene is already running there is no outgoing one, and the destructor then
    // releases a single reference.
    if (_outScene == scene) _outScene = nullptr;
    if (_outScene) _outScene->retain();
    return true;
}

// A zero duration counts as complete, which also avoids dividing by zero.
float TransitionScene::getProgress() const { return _duration > 0 ? std::min(1.0f, _elapsed / _duration) : 1.0f; }

void TransitionScene::onEnter()
{
    Scene::onEnter();
    scheduleUpdate();
}

void TransitionScene::onExit()
{
    unscheduleUpdate();
    Scene::onExit();
}

void TransitionScene::update(float dt)
{
    if (_finished) return;
    _elapsed += dt;
    if (_elapsed >= _duration) finish();
}

void TransitionScene::finish()
{
    if (_finished) return;
    // Set before the hand-over, so a call that comes back in here cannot replace the scene twice.
    _finished = true;
    Director::getInstance()->replaceScene(_inScene);
}

void TransitionScene::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    drawScenes(renderer, parentTransform, parentFlags, getProgress());
}

void TransitionScene::drawScenes(Renderer* renderer, const AffineTransform& parentTransform, uint32_t flags, float p)
{
    Scene* shown = p < 1.0f && _outScene ? _outScene : _inScene;
    if (shown) shown->visit(renderer, parentTransform, flags | FLAGS_TRANSFORM_DIRTY);
}

} // namespace cocos2d
