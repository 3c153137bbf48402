/*
 * Builds a physics body from a shape number and a size. For an unknown shape attachProjectileBody
 * returns false before it touches the node.
 */
#include "entities/BattleBodyShape.h"

#include "entities/BattlePhysics.h"

USING_NS_CC;

PhysicsBody* makeBattleBody(int shape, const Size& size)
{
    switch (shape) {
    case kBodyShapeBox:
        return PhysicsBody::createBox(size, kBattleBodyMaterial);
    case kBodyShapeCircle:
        // The height plays no part: a 40 by 20 size gives radius 20.
        return PhysicsBody::createCircle(size.width * 0.5f, kBattleBodyMaterial);
    default:
        return nullptr;
    }
}

bool attachProjectileBody(Node* node, int shape, const Size& size)
{
    PhysicsBody* body = makeBattleBody(shape, size);
    if (!body) return false;
    attachBattleBody(node, body, true);
    body->setVelocity(Vec2::ZERO);
    return true;
}
