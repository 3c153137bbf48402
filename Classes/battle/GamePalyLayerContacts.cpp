// GamePalyLayer: the physics contacts, routed by the pair of body tags to the objects' own
// handlers. Until the contacts chapter routes them, every contact collides as the engine
// decides.
#include "battle/GamePalyLayer.h"

USING_NS_CC;

bool GamePalyLayer::onContactBegin(PhysicsContact&)
{
    return true;
}

bool GamePalyLayer::onContactPreSolve(PhysicsContact&, PhysicsContactPreSolve&)
{
    return true;
}

void GamePalyLayer::onContactSeparate(PhysicsContact&)
{
}
