/*
 * Describes a circle, box or edge segment and builds the matching Chipmunk shape from it. A
 * factory only stores the unscaled geometry; attach creates the Chipmunk shape at scale 1, and
 * applyScale then resizes it in place. Each new scale is computed from the stored geometry and not
 * from the last result, so rounding does not build up. Area and moment feed the mass calculation
 * of the owning body.
 */
#include "physics/PhysicsShape.h"

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_unsafe.h>
#include <cmath>

namespace cocos2d {

namespace {

cpVect toCp(const Vec2& v, float sx, float sy)
{
    return cpv(double(v.x) * sx, double(v.y) * sy);
}

float meanScale(float sx, float sy)
{
    // A circle must stay round, so its radius takes the average: radius 10 at scale (2, 1) becomes
    // 15. Mirroring does not make it negative.
    return (std::fabs(sx) + std::fabs(sy)) * 0.5f;
}

// Counter-clockwise corners, as Chipmunk's raw polygon wants them.
void boxVerts(const Size& size, const Vec2& offset, float sx, float sy, cpVect out[4])
{
    // Half sizes are made positive so that a mirrored scale keeps the corners counter-clockwise.
    // The offset keeps its sign and does move to the other side.
    const double hw = std::fabs(size.width * sx) * 0.5;
    const double hh = std::fabs(size.height * sy) * 0.5;
    const cpVect o = toCp(offset, sx, sy);
    out[0] = cpv(o.x - hw, o.y - hh);
    out[1] = cpv(o.x + hw, o.y - hh);
    out[2] = cpv(o.x + hw, o.y + hh);
    out[3] = cpv(o.x - hw, o.y + hh);
}

} // namespace

PhysicsShape::PhysicsShape(Type type, const PhysicsMaterial& material) : _type(type), _material(material) {}

PhysicsShape::~PhysicsShape()
{
    // Null if the shape was never attached to a body.
    if (_cpShape) cpShapeFree(_cpShape);
}

PhysicsShape* PhysicsShape::createCircle(float radius, const PhysicsMaterial& material, const Vec2& offset)
{
    auto* shape = new PhysicsShape(Type::CIRCLE, material);
    // A negative radius is taken as its positive value; the box size and the segment border are
    // treated likewise.
    shape->_radius = std::fabs(radius);
    shape->_offset = offset;
    shape->autorelease();
    return shape;
}

PhysicsShape* PhysicsShape::createBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset)
{
    auto* shape = new PhysicsShape(Type::BOX, material);
    shape->_size = Size(std::fabs(size.width), std::fabs(size.height));
    shape->_offset = offset;
    shape->autorelease();
    return shape;
}

PhysicsShape* PhysicsShape::createEdgeSegment(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                              float border)
{
    auto* shape = new PhysicsShape(Type::EDGESEGMENT, material);
    shape->_pointA = a;
    shape->_pointB = b;
    shape->_border = std::fabs(border);
    shape->autorelease();
    return shape;
}

void PhysicsShape::attach(PhysicsBody* body, cpBody* cpb)
{
    _body = body;
    switch (_type) {
    case Type::CIRCLE:
        _cpShape = cpCircleShapeNew(cpb, _radius, toCp(_offset, 1.0f, 1.0f));
        break;
    case Type::BOX: {
        cpVect verts[4];
        boxVerts(_size, _offset, 1.0f, 1.0f, verts);
        // The raw call skips Chipmunk's hull computation and takes the corners as given, so they
        // must already be convex and in order.
        _cpShape = cpPolyShapeNewRaw(cpb, 4, verts, 0.0);
        break;
    }
    case Type::EDGESEGMENT:
        // The border is the segment's full thickness; Chipmunk wants half of it.
        _cpShape = cpSegmentShapeNew(cpb, toCp(_pointA, 1.0f, 1.0f), toCp(_pointB, 1.0f, 1.0f), _border * 0.5);
        break;
    }
    cpShapeSetElasticity(_cpShape, _material.restitution);
    cpShapeSetFriction(_cpShape, _material.friction);
    // Leads from a Chipmunk shape back to this object.
    cpShapeSetUserData(_cpShape, this);
}

void PhysicsShape::applyScale(float scaleX, float scaleY)
{
    // An unchanged scale leaves the Chipmunk shape alone.
    if (scaleX == _scaleX && scaleY == _scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    if (!_cpShape) return;
    switch (_type) {
    case Type::CIRCLE:
        // Chipmunk's in-place setters do not touch the body's mass or moment;
        // PhysicsBody::applyScale renews them after its shapes are resized.
        cpCircleShapeSetRadius(_cpShape, _radius * meanScale(scaleX, scaleY));
        cpCircleShapeSetOffset(_cpShape, toCp(_offset, scaleX, scaleY));
        break;
    case Type::BOX: {
        cpVect verts[4];
        boxVerts(_size, _offset, scaleX, scaleY, verts);
        cpPolyShapeSetVertsRaw(_cpShape, 4, verts);
        break;
    }
    case Type::EDGESEGMENT:
        cpSegmentShapeSetEndpoints(_cpShape, toCp(_pointA, scaleX, scaleY), toCp(_pointB, scaleX, scaleY));
        // Half the thickness, then scaled: a border of 4 at scale (2, 2) gives radius 4.
        cpSegmentShapeSetRadius(_cpShape, _border * 0.5 * meanScale(scaleX, scaleY));
        break;
    }
}

float PhysicsShape::getArea() const
{
    // Uses the unscaled geometry, so scaling a node does not change the share of mass a shape
    // gets. A segment counts as zero whatever its border.
    switch (_type) {
    case Type::CIRCLE: return float(M_PI) * _radius * _radius;
    case Type::BOX: return _size.width * _size.height;
    case Type::EDGESEGMENT: return 0.0f;
    }
    return 0.0f;
}

double PhysicsShape::momentForMass(double mass) const
{
    // A shape with no share of the mass, such as a segment, stops here.
    if (mass <= 0.0) return 0.0;
    switch (_type) {
    case Type::CIRCLE:
        // Inner radius 0 means a solid disc. The offset adds to the moment, since the body turns
        // about its own origin and not the circle's centre.
        return cpMomentForCircle(mass, 0.0, _radius * meanScale(_scaleX, _scaleY), toCp(_offset, _scaleX, _scaleY));
    case Type::BOX: {
        cpVect verts[4];
        boxVerts(_size, _offset, _scaleX, _scaleY, verts);
        // The corners already include the offset, so none is passed; adding it again would count
        // it twice.
        return cpMomentForPoly(mass, 4, verts, cpvzero, 0.0);
    }
    case Type::EDGESEGMENT:
        return cpMomentForSegment(mass, toCp(_pointA, _scaleX, _scaleY), toCp(_pointB, _scaleX, _scaleY),
                                  _border * 0.5);
    }
    return 0.0;
}

} // namespace cocos2d
