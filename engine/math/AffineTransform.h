// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
#pragma once
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

namespace cocos2d {

struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static const AffineTransform IDENTITY;
};

// Inline: the draw walk makes and multiplies one per node and frame.
inline AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    return AffineTransform{a, b, c, d, tx, ty};
}
Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t);
// The axis-aligned bounds of the transformed rectangle.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t);
AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty);
// Angle in radians, counter-clockwise in the y-up space.
AffineTransform AffineTransformRotate(const AffineTransform& t, float angle);
AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy);
// Applies t1 first, then t2.
inline AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2)
{
    return AffineTransform{t1.a * t2.a + t1.b * t2.c,          t1.a * t2.b + t1.b * t2.d,
                           t1.c * t2.a + t1.d * t2.c,          t1.c * t2.b + t1.d * t2.d,
                           t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}
bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2);
AffineTransform AffineTransformInvert(const AffineTransform& t);

} // namespace cocos2d
