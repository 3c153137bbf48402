// One vertex handed to a renderer back end: a position in world (design) units with y up,
// a colour that tints the texture, and texture coordinates from 0 to 1 (v = 0 at the top).
#pragma once
#include "base/Color4B.h"
#include "math/Vec2.h"

namespace cocos2d {

struct RenderVertex {
    Vec2 pos;
    Color4B color;
    float u = 0, v = 0;
};

} // namespace cocos2d
