// Fades the node to full opacity over the duration, from its opacity when the action starts.
#pragma once
#include "actions/FadeTo.h"

namespace cocos2d {

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override { return FadeIn::create(_duration); }
};

} // namespace cocos2d
