/*
 * Defines the shared vector constants and the operations on angles and unit length.
 */
#include "math/Vec2.h"

namespace cocos2d {

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);

float Vec2::getAngle(const Vec2& other) const
{
    // Signed angle from this vector to other, without normalising either: from (1, 0) to (0, 1),
    // cross is 1 and dot is 0, giving +pi/2.
    return std::atan2(cross(other), dot(other));
}

Vec2 Vec2::getNormalized() const
{
    float len = length();
    // A zero vector has no direction; +x is returned to avoid dividing by zero.
    if (len == 0.0f) return Vec2(1.0f, 0.0f);
    return Vec2(x / len, y / len);
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const
{
    float c = std::cos(angle), s = std::sin(angle);
    Vec2 d = *this - pivot;
    return pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
}

} // namespace cocos2d
