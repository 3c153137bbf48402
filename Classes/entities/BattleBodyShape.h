// The two body shapes a battle table or a projectile's kind can name. Bullets, skill and tower
// projectiles and map blocks build their bodies here; the battle's rules for a body (tag, mass,
// masks, dynamic or static) are applied by attachBattleBody.
#pragma once
#include "cocos2d.h"

enum BattleBodyShape : int {
    kBodyShapeBox = 1,    // a box of the content size
    kBodyShapeCircle = 2, // a circle of half the content width
};

// The body of that shape for a node of the given content size, in the battle's material;
// null for any other shape value (such objects have no body).
cocos2d::PhysicsBody* makeBattleBody(int shape, const cocos2d::Size& size);
// A projectile's body: that shape, dynamic and at rest (projectiles move by actions, never by
// physics), attached with the battle's rules. False when the shape makes no body.
bool attachProjectileBody(cocos2d::Node* node, int shape, const cocos2d::Size& size);
