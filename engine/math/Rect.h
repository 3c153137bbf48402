// An axis-aligned rectangle: origin at the bottom-left corner, y up.
#pragma once
#include "math/Size.h"
#include "math/Vec2.h"

namespace cocos2d {

// Stores a corner and a size, and derives the far edges and centres from them on demand, so there
// is no cached edge to update when the public fields change. The tests and the union compare those
// edges and expect a width and height that are not negative, since nothing here normalises them.
class Rect {
public:
    Vec2 origin;
    Size size;

    static const Rect ZERO;

    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    void setRect(float x, float y, float w, float h)
    {
        origin.set(x, y);
        size.setSize(w, h);
    }
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }

    // Exact float comparison: rectangles that differ only by rounding are unequal.
    bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator==(const Rect& r) const { return equals(r); }
    bool operator!=(const Rect& r) const { return !equals(r); }

    // Edges included, as the engine's hit tests expect.
    bool containsPoint(const Vec2& p) const
    {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Touching edges count as intersecting.
    bool intersectsRect(const Rect& r) const
    {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool intersectsCircle(const Vec2& center, float radius) const;
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const;
    // An empty rectangle still counts as a place: merging (10, 10, 5, 5) into ZERO gives (0, 0,
    // 15, 15).
    void merge(const Rect& r) { *this = unionWithRect(r); }
};

} // namespace cocos2d
