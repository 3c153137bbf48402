// Shows part of a sprite by a percentage: a bar growing from its midpoint along the change
// rate's axes, or a clockwise sweep around the midpoint starting at twelve o'clock.
#pragma once
#include <vector>

#include "2d/Node.h"
#include "renderer/RenderVertex.h"

namespace cocos2d {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    // Null for a null sprite.
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    virtual bool initWithSprite(Sprite* sprite);

    Type getType() const { return _type; }
    void setType(Type type) { _type = type; }
    float getPercentage() const { return _percentage; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    // The bar's fixed point (BAR) or the sweep's centre (RADIAL), in 0..1 of the sprite.
    void setMidpoint(const Vec2& point);
    const Vec2& getMidpoint() const { return _midpoint; }
    // 1 on an axis: the bar grows along it; 0: the axis is always full.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setReverseDirection(bool reverse) { _reverseDirection = reverse; }
    void setReverseProgress(bool reverse) { _reverseDirection = reverse; }
    bool isReverseDirection() const { return _reverseDirection; }

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

    // The polygon drawn now, in node space: a fan around vertex 0 (RADIAL) or a quad (BAR).
    // Empty at 0 %.
    std::vector<RenderVertex> buildVertices() const;

protected:
    ProgressTimer() = default;

    Type _type = Type::RADIAL;
    float _percentage = 0.0f;
    Sprite* _sprite = nullptr;
    Vec2 _midpoint = Vec2(0.5f, 0.5f);
    Vec2 _barChangeRate = Vec2(1, 1);
    bool _reverseDirection = false;
};

} // namespace cocos2d
