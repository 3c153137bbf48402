/*
 * Creates the timer through autoreleaseIfInit, with initWithSprite deciding whether the creation
 * succeeds.
 */
#include "shell/MyCCProgressTimer.h"

#include "base/AutoreleaseCreate.h"

MyCCProgressTimer* MyCCProgressTimer::create(cocos2d::Sprite* sprite)
{
    return cocos2d::autoreleaseIfInit(new MyCCProgressTimer(), [&](MyCCProgressTimer* p) { return p->initWithSprite(sprite); });
}
