/*
 * Creates scenes, sizes them to the window and steps their optional physics world. The physics
 * variant runs the plain initialisation first, then builds the world, which the destructor
 * deletes.
 */
#include "2d/Scene.h"

#include <new>

#include "base/Director.h"
#include "physics/PhysicsWorld.h"

namespace cocos2d {

Scene::Scene()
{
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scene::~Scene()
{
    delete _physicsWorld;
}

Scene* Scene::create()
{
    auto* scene = new (std::nothrow) Scene();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

Scene* Scene::createWithPhysics()
{
    auto* scene = new (std::nothrow) Scene();
    if (scene && scene->initWithPhysics()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool Scene::init()
{
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Scene::initWithPhysics()
{
    if (!init()) return false;
    // The node part must be initialised before the scene is handed to the world; without a world
    // the creation fails.
    _physicsWorld = PhysicsWorld::construct(this);
    return _physicsWorld != nullptr;
}

void Scene::stepPhysics(float delta)
{
    if (_physicsWorld) _physicsWorld->update(delta);
}

} // namespace cocos2d
