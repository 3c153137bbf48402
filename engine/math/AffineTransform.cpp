/*
 * Applies affine transforms to points, sizes and rectangles, and derives new transforms by value,
 * so the one passed in stays unchanged. Translate, rotate and scale put the new step before the
 * given transform, which makes it act in that transform's local space.
 */
#include "math/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {

const AffineTransform AffineTransform::IDENTITY = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

Vec2 PointApplyAffineTransform(const Vec2& p, const AffineTransform& t)
{
    return Vec2(t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty);
}

Size SizeApplyAffineTransform(const Size& s, const AffineTransform& t)
{
    // The translation is left out because a size has no position. Signs are kept: 4 x 2 under a
    // quarter turn becomes about -2 x 4.
    return Size(t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height);
}

Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t)
{
    const float l = rect.getMinX(), r = rect.getMaxX(), b = rect.getMinY(), top = rect.getMaxY();
    // After a turn or mirror a different corner can be the outermost, so all four are transformed
    // before taking the bounds.
    Vec2 p1 = PointApplyAffineTransform(Vec2(l, b), t);
    Vec2 p2 = PointApplyAffineTransform(Vec2(r, b), t);
    Vec2 p3 = PointApplyAffineTransform(Vec2(l, top), t);
    Vec2 p4 = PointApplyAffineTransform(Vec2(r, top), t);
    float minX = std::min({p1.x, p2.x, p3.x, p4.x});
    float maxX = std::max({p1.x, p2.x, p3.x, p4.x});
    float minY = std::min({p1.y, p2.y, p3.y, p4.y});
    float maxY = std::max({p1.y, p2.y, p3.y, p4.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty)
{
    // The offset passes through t's matrix: with a = 2, c = 0 and tx = 0, moving by 3 along x
    // gives tx = 6.
    return AffineTransformMake(t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty);
}

AffineTransform AffineTransformRotate(const AffineTransform& t, float angle)
{
    float s = std::sin(angle), c = std::cos(angle);
    return AffineTransformMake(t.a * c + t.c * s, t.b * c + t.d * s, t.c * c - t.a * s, t.d * c - t.b * s, t.tx,
                               t.ty);
}

AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy)
{
    return AffineTransformMake(t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty);
}

bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2)
{
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

AffineTransform AffineTransformInvert(const AffineTransform& t)
{
    float det = t.a * t.d - t.b * t.c;
    if (det == 0.0f) return t; // degenerate (scale 0): nothing sensible to return
    float inv = 1.0f / det;
    // With a = d = 2, b = c = 0 and tx = 6, det is 4 and the inverse has a = 0.5 and tx = -3, so 1
    // maps to 8 and back to 1.
    return AffineTransformMake(inv * t.d, -inv * t.b, -inv * t.c, inv * t.a, inv * (t.c * t.ty - t.d * t.tx),
                               inv * (t.b * t.tx - t.a * t.ty));
}

} // namespace cocos2d
