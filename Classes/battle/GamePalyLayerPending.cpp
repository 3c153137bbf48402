// GamePalyLayer: functions other chapters call before their own chapter has landed. Each block
// does nothing; the chapter that owns it deletes its block when it brings the real body.
#include "battle/GamePalyLayer.h"

USING_NS_CC;

// Skill projectiles chapter (GamePalyLayerSkillShots.cpp): the placeholder stays off the map
// until then.
void GamePalyLayer::spawnSkillProjectileForTeam(Node*)
{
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
