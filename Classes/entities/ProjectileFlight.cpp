/*
 * Maps facing numbers to unit vectors and flies a projectile along one of them. The move and the
 * destruction form one action sequence on the projectile itself, so removing the node with cleanup
 * earlier also cancels the destruction call.
 */
#include "entities/ProjectileFlight.h"

#include "entities/BattleLayerInterface.h"

USING_NS_CC;

namespace {

void destroyProjectile(Node* projectile)
{
    // Without a running battle layer nothing happens and the node stays where it is.
    if (BattleLayerInterface* layer = BattleLayerInterface::running()) layer->destroyObjectSafe(projectile);
}

} // namespace

Vec2 facingVector(int facing)
{
    switch (facing) {
    case 2: return Vec2(-1, 0);
    case 3: return Vec2(1, 0);
    case 4: return Vec2(0, 1);
    case 5: return Vec2(0, -1);
    default: return Vec2::ZERO;
    }
}

bool isFlightFacing(int facing)
{
    return facing >= 2 && facing <= 5;
}

int mirroredFacing(int facing)
{
    switch (facing) {
    case 2: return 3;
    case 3: return 2;
    case 4: return 5;
    case 5: return 4;
    default: return facing;
    }
}

bool flyProjectile(Node* projectile, const Vec2& origin, int facing, float startOffset, float reach, float seconds)
{
    if (!projectile) return false;
    const Vec2 along = facingVector(facing);
    if (along == Vec2::ZERO) {
        destroyProjectile(projectile);
        return false;
    }
    // Both distances count from origin: from (100, 100), facing 2, offset 20 and reach 300, it
    // flies from (80, 100) to (-200, 100), 280 units in the given seconds.
    projectile->setPosition(origin + along * startOffset);
    projectile->runAction(Sequence::create(MoveTo::create(seconds, origin + along * reach),
                                           CallFuncN::create(destroyProjectile), nullptr));
    return true;
}
