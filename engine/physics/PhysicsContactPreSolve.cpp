/*
 * Reads and writes restitution and friction directly on the pair's Chipmunk arbiter. Nothing is
 * cached, so the object is usable only as long as that arbiter is.
 */
#include "physics/PhysicsContactPreSolve.h"

#include <chipmunk/chipmunk.h>

namespace cocos2d {

float PhysicsContactPreSolve::getRestitution() const
{
    return float(cpArbiterGetRestitution(_arbiter));
}

void PhysicsContactPreSolve::setRestitution(float restitution)
{
    cpArbiterSetRestitution(_arbiter, restitution);
}

float PhysicsContactPreSolve::getFriction() const
{
    return float(cpArbiterGetFriction(_arbiter));
}

void PhysicsContactPreSolve::setFriction(float friction)
{
    cpArbiterSetFriction(_arbiter, friction);
}

} // namespace cocos2d
