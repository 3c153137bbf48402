/*
 * Gives a body the battle's common settings and hands it to the node; the tag is copied once, so
 * retagging the node later leaves the body's tag unchanged.
 */
#include "entities/BattlePhysics.h"

USING_NS_CC;

void attachBattleBody(Node* node, PhysicsBody* body, bool dynamic)
{
    if (!node || !body) return;
    body->setDynamic(dynamic);
    body->setTag(node->getTag());
    body->setMass(1.0f);
    body->setCategoryBitmask(kBattleCategoryBitmask);
    body->setCollisionBitmask(kBattleCollisionBitmask);
    body->setContactTestBitmask(kBattleContactTestBitmask);
    node->setPhysicsBody(body);
}
