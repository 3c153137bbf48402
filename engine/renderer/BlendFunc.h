// How a drawing is combined with what is already drawn, in the GL factors the engine's API uses.
// The SDL back ends know three: normal alpha blending, additive (destination factor ONE) and
// replace (ONE, ZERO).
#pragma once

#ifndef GL_ZERO
#define GL_ZERO 0
#define GL_ONE 1
#define GL_SRC_ALPHA 0x0302
#define GL_ONE_MINUS_SRC_ALPHA 0x0303
#define GL_DST_ALPHA 0x0304
#define GL_ONE_MINUS_DST_ALPHA 0x0305
#endif

namespace cocos2d {

struct BlendFunc {
    unsigned int src;
    unsigned int dst;

    static const BlendFunc DISABLE;
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;

    bool isAdditive() const { return dst == GL_ONE; }
    bool isReplace() const { return src == GL_ONE && dst == GL_ZERO; }
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

} // namespace cocos2d
