// Fades the node to transparent over the duration, from its opacity when the action starts.
#pragma once
#include "actions/FadeTo.h"

namespace cocos2d {

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override { return FadeOut::create(_duration); }
};

} // namespace cocos2d
