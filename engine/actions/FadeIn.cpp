/*
 * Builds a fade whose end opacity is fixed at 255, leaving the interpolation to FadeTo.
 */
#include "actions/FadeIn.h"

#include <new>

namespace cocos2d {

FadeIn* FadeIn::create(float duration)
{
    auto* a = new (std::nothrow) FadeIn();
    if (!a) return nullptr;
    a->initWithDuration(duration, 255);
    a->autorelease();
    return a;
}

} // namespace cocos2d
