#include "physics/PhysicsWorld.h"

#include <new>

namespace cocos2d {

PhysicsWorld* PhysicsWorld::construct(Scene* scene)
{
    return new (std::nothrow) PhysicsWorld(scene);
}

PhysicsWorld::~PhysicsWorld()
{
    for (PhysicsBody* body : _bodies) body->_world = nullptr;
}

void PhysicsWorld::addBody(PhysicsBody* body)
{
    if (!body || body->_world == this) return;
    if (body->_world) body->_world->removeBody(body);
    body->_world = this;
    _bodies.pushBack(body);
}

void PhysicsWorld::removeBody(PhysicsBody* body)
{
    if (!body || body->_world != this) return;
    body->_world = nullptr;
    _bodies.eraseObject(body);
}

void PhysicsWorld::step(float delta) {}

void PhysicsWorld::update(float delta)
{
    if (_autoStep) step(delta);
}

} // namespace cocos2d
