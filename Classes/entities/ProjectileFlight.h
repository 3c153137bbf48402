// The straight flight of a battle projectile along a facing: placed a little way out from where
// it is fired, moved to the end of its reach, and handed to the battle layer for destruction
// when it arrives (the end of its flight), unless a hit destroyed it first.
#pragma once
#include "cocos2d.h"

// One unit along a facing: 2 left, 3 right, 4 up, 5 down; zero for any other value.
cocos2d::Vec2 facingVector(int facing);
// Whether the value is one of the four facings.
bool isFlightFacing(int facing);
// The facing turned round (2 <-> 3, 4 <-> 5), as the side that sees the map turned sees it; any
// other value unchanged.
int mirroredFacing(int facing);

// Puts the projectile at origin + startOffset along the facing and runs MoveTo(seconds,
// origin + reach along the facing), then the battle layer's destroyObjectSafe. A facing that is
// none of the four is not flown: the projectile is destroyed at once, so no body is left standing
// where it was added for the rest of the battle. Returns whether it flies.
bool flyProjectile(cocos2d::Node* projectile, const cocos2d::Vec2& origin, int facing, float startOffset, float reach,
                   float seconds);
