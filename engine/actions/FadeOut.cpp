/*
 * Builds a fade whose end opacity is fixed at 0, leaving the interpolation to FadeTo.
 */
#include "actions/FadeOut.h"

#include <new>

namespace cocos2d {

FadeOut* FadeOut::create(float duration)
{
    auto* a = new (std::nothrow) FadeOut();
    if (!a) return nullptr;
    a->initWithDuration(duration, 0);
    a->autorelease();
    return a;
}

} // namespace cocos2d
