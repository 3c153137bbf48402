/*
 * Draws a sprite partly revealed, as a growing bar or a clock-like sweep. draw asks buildVertices
 * for the visible shape, transforms it and joins it into triangles, so the vertex order of each
 * type and the index pattern in draw must change together. Shapes are worked out in a unit square
 * with (0, 0) at the bottom left, then mapped onto the sprite's quad by interpolate, which carries
 * texture coordinates along with positions.
 */
#include "2d/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "2d/Sprite.h"
#include "renderer/Renderer.h"

namespace cocos2d {

namespace {

// Bilinear position, colour and texture coordinates of a point (s, t) of the sprite's quad.
RenderVertex interpolate(const RenderVertex q[4], float s, float t)
{
    RenderVertex v;
    auto mix = [&](float a0, float a1, float a2, float a3) {
        float bottom = a0 + (a1 - a0) * s;
        float top = a2 + (a3 - a2) * s;
        return bottom + (top - bottom) * t;
    };
    v.pos = Vec2(mix(q[0].pos.x, q[1].pos.x, q[2].pos.x, q[3].pos.x), mix(q[0].pos.y, q[1].pos.y, q[2].pos.y, q[3].pos.y));
    v.u = mix(q[0].u, q[1].u, q[2].u, q[3].u);
    v.v = mix(q[0].v, q[1].v, q[2].v, q[3].v);
    // One corner's colour is enough, because buildVertices gives all four the same.
    v.color = q[0].color;
    return v;
}

// Where the ray from c at angle a (clockwise from straight up) leaves the unit square.
Vec2 boundaryHit(const Vec2& c, float a)
{
    float dx = std::sin(a), dy = std::cos(a);
    // t ends as the distance to the nearest side the ray heads for; near-zero components are
    // skipped to avoid dividing by them. From (0.5, 0.5) at a quarter turn, dx is 1 and t is 0.5,
    // giving (1, 0.5).
    float t = 1e9f;
    if (dx > 1e-6f) t = std::min(t, (1 - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -c.x / dx);
    if (dy > 1e-6f) t = std::min(t, (1 - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -c.y / dy);
    return Vec2(std::clamp(c.x + dx * t, 0.0f, 1.0f), std::clamp(c.y + dy * t, 0.0f, 1.0f));
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    auto* p = new ProgressTimer();
    if (!p->initWithSprite(sprite)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

ProgressTimer::~ProgressTimer()
{
    if (_sprite) _sprite->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite)
{
    if (!sprite || !Node::init()) return false;
    setPercentage(0.0f);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _type = Type::RADIAL;
    _reverseDirection = false;
    setMidpoint(Vec2(0.5f, 0.5f));
    setBarChangeRate(Vec2(1, 1));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setPercentage(float percentage)
{
    // NaN is the one value unequal to itself, and clamp would pass it on.
    if (!(percentage == percentage)) percentage = 0;
    _percentage = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setSprite(Sprite* sprite)
{
    if (sprite == _sprite) return;
    if (sprite) sprite->retain();
    if (_sprite) _sprite->release();
    _sprite = sprite;
    // The size is taken only here: passing the same sprite again returns early and does not
    // refresh it.
    if (_sprite) setContentSize(_sprite->getContentSize());
}

void ProgressTimer::setMidpoint(const Vec2& point)
{
    _midpoint = Vec2(std::clamp(point.x, 0.0f, 1.0f), std::clamp(point.y, 0.0f, 1.0f));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate)
{
    _barChangeRate = Vec2(std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f));
}

std::vector<RenderVertex> ProgressTimer::buildVertices() const
{
    std::vector<RenderVertex> out;
    if (!_sprite || !_sprite->getTexture() || _percentage <= 0.0f) return out;
    RenderVertex q[4];
    _sprite->getQuad(q);
    const Color3B& sc = _sprite->getDisplayedColor();
    const Color3B& nc = getDisplayedColor();
    Color4B col(static_cast<GLubyte>(sc.r * nc.r / 255), static_cast<GLubyte>(sc.g * nc.g / 255),
                static_cast<GLubyte>(sc.b * nc.b / 255),
                static_cast<GLubyte>(_sprite->getDisplayedOpacity() * getDisplayedOpacity() / 255));
    for (auto& v : q) v.color = col;
    float alpha = _percentage / 100.0f;

    if (_type == Type::BAR) {
        // Reversed, the bar grows from the mirrored midpoint on the axes that change.
        Vec2 m = _midpoint;
        if (_reverseDirection) {
            if (_barChangeRate.x > 0) m.x = 1 - m.x;
            if (_barChangeRate.y > 0) m.y = 1 - m.y;
        }
        // An axis with rate 0 keeps its full extent. With rate (1, 0) at 25 percent, half is
        // (0.125, 0.5).
        Vec2 half((1 - _barChangeRate.x + alpha * _barChangeRate.x) * 0.5f,
                  (1 - _barChangeRate.y + alpha * _barChangeRate.y) * 0.5f);
        Vec2 lo = m - half, hi = m + half;
        // Slides the bar back inside without changing its length: with midpoint x 0 and half
        // 0.125, the span -0.125 to 0.125 becomes 0 to 0.25. The far edge must move before the
        // near one is overwritten.
        if (lo.x < 0) hi.x += -lo.x, lo.x = 0;
        if (hi.x > 1) lo.x -= hi.x - 1, hi.x = 1;
        if (lo.y < 0) hi.y += -lo.y, lo.y = 0;
        if (hi.y > 1) lo.y -= hi.y - 1, hi.y = 1;
        out.push_back(interpolate(q, lo.x, lo.y));
        out.push_back(interpolate(q, hi.x, lo.y));
        out.push_back(interpolate(q, lo.x, hi.y));
        out.push_back(interpolate(q, hi.x, hi.y));
        return out;
    }

    // RADIAL: a fan from the midpoint, from twelve o'clock through every corner the sweep passes.
    const float twoPi = 6.2831853f;
    float sweep = alpha * twoPi;
    float dir = _reverseDirection ? -1.0f : 1.0f;
    const Vec2& c = _midpoint;
    struct Stop {
        float angle;
        Vec2 p;
    };
    std::vector<Stop> stops;
    stops.push_back({0.0f, boundaryHit(c, 0.0f)});
    const Vec2 corners[4] = {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)};
    for (const Vec2& k : corners) {
        // Zero points straight up, hence x before y in atan2. dir mirrors x, so a reversed sweep
        // also meets its corners at increasing angles.
        float a = std::atan2((k.x - c.x) * dir, k.y - c.y);
        if (a < 0) a += twoPi;
        // A corner at angle 0 lies straight above the midpoint or on it and would add no area.
        if (a > 0 && a < sweep) stops.push_back({a, k});
    }
    // The corner list runs clockwise, so a reversed sweep collects its stops out of order.
    std::sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.angle < b.angle; });
    stops.push_back({sweep, boundaryHit(c, sweep * dir)});
    // At 25 percent with a centred midpoint, the fan is (0.5, 0.5), (0.5, 1), (1, 1) and (1, 0.5),
    // which draw turns into two triangles.
    out.push_back(interpolate(q, c.x, c.y));
    for (const Stop& s : stops) out.push_back(interpolate(q, s.p.x, s.p.y));
    return out;
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags)
{
    std::vector<RenderVertex> v = buildVertices();
    if (v.empty()) return;
    for (auto& x : v) x.pos = PointApplyAffineTransform(x.pos, transform);
    std::vector<int> idx;
    if (_type == Type::BAR) {
        idx = {0, 1, 2, 1, 3, 2};
    } else {
        for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    }
    renderer->drawTriangles(_sprite->getTexture(), v.data(), static_cast<int>(v.size()), idx.data(),
                            static_cast<int>(idx.size()), _sprite->getBlendFunc());
}

} // namespace cocos2d
