// GamePalyLayer: functions other chapters call before their own chapter has landed. Each block
// does nothing; the chapter that owns it deletes its block when it brings the real body.
#include "battle/GamePalyLayer.h"

USING_NS_CC;

// Weapon fire chapter (GamePalyLayerFire.cpp).
void GamePalyLayer::onBulletDone(Node* bullet)
{
    destroyObject(bullet);
}

// Weapon fire chapter.
void GamePalyLayer::addWeaponEffect(int, const Vec2&)
{
}

// Weapon fire chapter.
void GamePalyLayer::addWeaponEffect2(int, const Vec2&)
{
}

// Bomb mode chapter.
void GamePalyLayer::explodeCrossBomb(Node*)
{
}
