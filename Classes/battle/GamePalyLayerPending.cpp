// GamePalyLayer: steps of chapters still on their way. Each block goes when its chapter's own
// body lands.
#include "battle/GamePalyLayer.h"

USING_NS_CC;

// Battle items chapter (GamePalyLayerItems.cpp): the placeholder stays off the map until then.
void GamePalyLayer::spawnItemProjectileForTeam(Node*)
{
}

// Skill projectiles chapter (GamePalyLayerSkillShots.cpp): likewise.
void GamePalyLayer::spawnSkillProjectileForTeam(Node*)
{
}
