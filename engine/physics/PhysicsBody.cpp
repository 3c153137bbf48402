#include "physics/PhysicsBody.h"

#include <new>

namespace cocos2d {

PhysicsBody* PhysicsBody::create()
{
    auto* body = new (std::nothrow) PhysicsBody();
    if (body) body->autorelease();
    return body;
}

void PhysicsBody::onAttach(Node* node)
{
    _node = node;
}

void PhysicsBody::onDetach()
{
    _node = nullptr;
}

void PhysicsBody::onNodeMoved() {}

} // namespace cocos2d
