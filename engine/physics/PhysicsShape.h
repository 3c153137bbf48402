// One collision shape of a physics body: a circle, a box or an edge segment, given in the
// node's content units. The body scales it by the node's scale (see PhysicsWorld.h).
#pragma once
#include "base/Ref.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "physics/PhysicsMaterial.h"

struct cpShape;
struct cpBody;

namespace cocos2d {

class PhysicsBody;

class PhysicsShape : public Ref {
public:
    enum class Type { CIRCLE, BOX, EDGESEGMENT };

    Type getType() const { return _type; }
    PhysicsBody* getBody() const { return _body; }
    const PhysicsMaterial& getMaterial() const { return _material; }
    // The geometry as given, in content units (before the node's scale): a circle's radius, a
    // box's size; zero for the other types.
    float getRadius() const { return _radius; }
    const Size& getSize() const { return _size; }

    // Contact rules (see PhysicsWorld.h); all bits set by default.
    void setCategoryBitmask(int bitmask) { _categoryBitmask = bitmask; }
    int getCategoryBitmask() const { return _categoryBitmask; }
    void setContactTestBitmask(int bitmask) { _contactTestBitmask = bitmask; }
    int getContactTestBitmask() const { return _contactTestBitmask; }
    void setCollisionBitmask(int bitmask) { _collisionBitmask = bitmask; }
    int getCollisionBitmask() const { return _collisionBitmask; }

    ~PhysicsShape() override;

private:
    friend class PhysicsBody;
    friend class PhysicsWorld;

    PhysicsShape(Type type, const PhysicsMaterial& material);
    static PhysicsShape* createCircle(float radius, const PhysicsMaterial& material, const Vec2& offset);
    static PhysicsShape* createBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset);
    static PhysicsShape* createEdgeSegment(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                           float border);

    // Makes the Chipmunk shape on the body's Chipmunk body (once, when the body takes the shape).
    void attach(PhysicsBody* body, cpBody* cpb);
    // Rebuilds the Chipmunk geometry for a node scale; the caller reindexes static shapes.
    void applyScale(float scaleX, float scaleY);
    // Unscaled area, by which a body splits its mass among its shapes.
    float getArea() const;
    // Moment of inertia of this shape around the body's centre for the given part of the mass.
    double momentForMass(double mass) const;

    Type _type;
    PhysicsMaterial _material;
    PhysicsBody* _body = nullptr;
    cpShape* _cpShape = nullptr;
    int _categoryBitmask = -1;
    int _contactTestBitmask = -1;
    int _collisionBitmask = -1;

    // Geometry in content units: circle radius/offset, box size/offset, segment ends/border.
    float _radius = 0.0f;
    Size _size;
    Vec2 _offset;
    Vec2 _pointA, _pointB;
    float _border = 0.0f;
    float _scaleX = 1.0f, _scaleY = 1.0f;
};

} // namespace cocos2d
