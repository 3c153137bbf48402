/*
 * Loads a tower bullet's picture, records its unscaled size and gives it a projectile body. It
 * holds no movement or hit logic of its own.
 */
#include "entities/BlockAttackBullet.h"

#include "common/ResourcePath.h"
#include "common/ScreenScale.h"
#include "entities/BattleBodyShape.h"
#include "entities/BattlePhysics.h"

USING_NS_CC;

BlockAttackBullet* BlockAttackBullet::create(const std::string& imageName, int facing)
{
    return holdIfInit(new BlockAttackBullet(),
                      [&](BlockAttackBullet* b) { return b->initWithImage(imageName, facing); });
}

bool BlockAttackBullet::init()
{
    return Sprite::init();
}

void BlockAttackBullet::update(float)
{
}

bool BlockAttackBullet::initWithImage(const std::string& imageName, int facing)
{
    if (!initWithFile(resolveScenePath(imageName + ".png"))) return false;
    _width = getContentSize().width;
    _height = getContentSize().height;
    _facing = facing;
    // Must come before createPhysicsBody, which copies the node's tag to the body.
    setTag(kBattleTagTowerBullet);
    createPhysicsBody();
    setScale(uiScale);
    return true;
}

void BlockAttackBullet::createPhysicsBody()
{
    // During creation _kind still has its default of 1, so the body starts as a box of the
    // unscaled picture.
    attachProjectileBody(this, _kind, Size(_width, _height));
}

BlockAttackBullet::~BlockAttackBullet() = default;
