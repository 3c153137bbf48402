// A 2D point or vector in design units (float, as the engine's).
#pragma once
#include <cmath>

namespace cocos2d {

// Serves as both point and vector, with small value operations kept inline. The named operations
// and plain operators return a new vector, while set, setZero, normalize and the compound
// operators change this one. Lengths and distances come in a plain and a squared form, and the
// plain distance is built on subtraction and length.
class Vec2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    // Being constexpr, it lets the constants below be initialised at compile time, ahead of other
    // static objects that may use them.
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;

    void set(float xx, float yy)
    {
        x = xx;
        y = yy;
    }
    void setZero() { x = y = 0.0f; }
    bool isZero() const { return x == 0.0f && y == 0.0f; }

    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
    float getLength() const { return length(); }
    float distance(const Vec2& v) const { return (*this - v).length(); }
    // Saves the square root when only comparing: an offset of (3, 4) gives 25, to be held against
    // the squared limit.
    float distanceSquared(const Vec2& v) const { return (*this - v).lengthSquared(); }
    float getDistance(const Vec2& v) const { return distance(v); }
    float dot(const Vec2& v) const { return x * v.x + y * v.y; }
    // Positive when v lies counter-clockwise from this vector (y up), negative when clockwise,
    // zero when they are parallel.
    float cross(const Vec2& v) const { return x * v.y - y * v.x; }
    // Angle of the vector in radians, counter-clockwise from +x.
    float getAngle() const { return std::atan2(y, x); }
    float getAngle(const Vec2& other) const;
    Vec2 getNormalized() const;
    // A zero vector becomes (1, 0), so the result has length 1 even then.
    void normalize() { *this = getNormalized(); }
    // A quarter turn counter-clockwise: (1, 0) becomes (0, 1). getRPerp turns the other way.
    Vec2 getPerp() const { return Vec2(-y, x); }
    Vec2 getRPerp() const { return Vec2(y, -x); }
    Vec2 getMidpoint(const Vec2& other) const { return Vec2((x + other.x) * 0.5f, (y + other.y) * 0.5f); }
    // alpha is not clamped: 0 gives this vector, 1 gives to, and values outside that range go past
    // the ends.
    Vec2 lerp(const Vec2& to, float alpha) const { return *this * (1.0f - alpha) + to * alpha; }
    // Rotated by angle radians counter-clockwise around pivot.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;
    bool equals(const Vec2& v) const { return x == v.x && y == v.y; }
    bool fuzzyEquals(const Vec2& v, float variance) const
    {
        // Each axis is checked by itself, limit included, so the accepted area is a square and not
        // a circle.
        return std::fabs(x - v.x) <= variance && std::fabs(y - v.y) <= variance;
    }

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator+=(const Vec2& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vec2& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return !(*this == v); }
    // Orders by x, then by y, which lets vectors serve as keys in sorted containers.
    bool operator<(const Vec2& v) const { return x < v.x || (x == v.x && y < v.y); }
};

inline Vec2 operator*(float s, const Vec2& v)
{
    return Vec2(v.x * s, v.y * s);
}

typedef Vec2 Point;

} // namespace cocos2d
