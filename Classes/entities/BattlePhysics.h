// The battle's node tags and physics bodies in one place. A battle object carries its tag both
// as its node tag and as its body's tag, so the one contact listener can route every contact by
// the pair of tags to the objects' own handlers.
//
// Every battle body is made the same way: density 0.01, no bounce, no friction, no offset, mass
// 1, body tag = node tag, and a contact-test mask with all 32 bits set, so that every pair of
// battle bodies reports its contacts. Category and collision masks stay at the engine's
// defaults (all bits set): which contacts matter is decided by the tags, not by the masks.
// Classes that need masks of their own add them here, beside these.
#pragma once
#include "cocos2d.h"

// The node tags of battle objects (also their physics body tags).
enum BattleObjectTag : int {
    kBattleTagTank = 9,              // TankSprite
    kBattleTagBullet = 10,           // BulletSprite
    kBattleTagBlock = 11,            // BlockSprite
    kBattleTagSkillProjectile = 16,  // SkillBulletSprite
    kBattleTagItemProjectile = 17,   // item projectiles, retagged by the battle
    kBattleTagOtherProjectile = 18,  // other projectile kinds, retagged by the battle
    kBattleTagFollowUpProjectile = 21,
    kBattleTagTowerBullet = 22,      // BlockAttackBullet
    kBattleTagMapItem = 23,          // BulletSprite::createPickup
};

// The engine's default masks: every bit set.
constexpr int kBattleCategoryBitmask = -1;
constexpr int kBattleCollisionBitmask = -1;
// Every battle body reports its contacts with every other.
constexpr int kBattleContactTestBitmask = -1;

// The surface of every battle body.
constexpr cocos2d::PhysicsMaterial kBattleBodyMaterial(0.01f, 0.0f, 0.0f);

// Attaches the body to the node with the battle's rules: tag = the node's tag now, mass 1, the
// masks above, dynamic or static. Set the node's tag first.
void attachBattleBody(cocos2d::Node* node, cocos2d::PhysicsBody* body, bool dynamic);
