/*
 * Holds the rectangle operations that need min and max: the circle test and the union, both worked
 * out from the edge getters.
 */
#include "math/Rect.h"

#include <algorithm>

namespace cocos2d {

const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

bool Rect::intersectsCircle(const Vec2& center, float radius) const
{
    // Clamping the centre to the rectangle gives its nearest point; a centre inside clamps to
    // itself, so the distance is 0.
    float nx = std::max(getMinX(), std::min(center.x, getMaxX()));
    float ny = std::max(getMinY(), std::min(center.y, getMaxY()));
    float dx = center.x - nx, dy = center.y - ny;
    return dx * dx + dy * dy <= radius * radius;
}

Rect Rect::unionWithRect(const Rect& r) const
{
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace cocos2d
