/*
 * Wraps a Chipmunk body and keeps it in line with the settings stored here. A factory adds the
 * shape, derives the mass from it and then applies the body type. Later changes are stored first
 * and reach Chipmunk only if its body currently has the fitting type, because a type change inside
 * a world can be delayed. Mass and moment are set together whenever the mass, the scale or the
 * type changes.
 */
#include "physics/PhysicsBody.h"

#include <chipmunk/chipmunk.h>
#include <cmath>

#include "base/Log.h"
#include "physics/PhysicsWorld.h"

namespace cocos2d {

PhysicsBody::PhysicsBody()
{
    // Starts as a dynamic body that cannot turn; applyMass replaces both values once the type is
    // applied.
    _cpBody = cpBodyNew(1.0, INFINITY);
    cpBodySetUserData(_cpBody, this);
}

PhysicsBody::~PhysicsBody()
{
    // The world holds a reference while the body is in it, so the body is out of any space here.
    _shapes.clear();
    // The shapes are let go first because their Chipmunk shapes were built on this body.
    cpBodyFree(_cpBody);
}

PhysicsBody* PhysicsBody::create()
{
    auto* body = new PhysicsBody();
    body->applyBodyType();
    body->autorelease();
    return body;
}

PhysicsBody* PhysicsBody::createWithShape(PhysicsShape* shape, bool dynamic)
{
    auto* body = new PhysicsBody();
    body->addShape(shape);
    const float mass = shape->getMaterial().density * shape->getArea();
    // A 20 x 10 box of density 0.1 gets mass 20. Zero area or density, or an overflow, falls back
    // to 1, since a dynamic Chipmunk body needs a positive finite mass.
    body->_mass = (mass > 0.0f && std::isfinite(mass)) ? mass : 1.0f;
    body->_dynamic = dynamic;
    body->applyBodyType();
    body->autorelease();
    return body;
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, const Vec2& offset)
{
    return createWithShape(PhysicsShape::createCircle(radius, material, offset), true);
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset)
{
    return createWithShape(PhysicsShape::createBox(size, material, offset), true);
}

PhysicsBody* PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                            float border)
{
    return createWithShape(PhysicsShape::createEdgeSegment(a, b, material, border), false);
}

void PhysicsBody::addShape(PhysicsShape* shape)
{
    _shapes.pushBack(shape);
    // attach creates the Chipmunk shape, so it has to come before applyScale, which resizes it.
    // The mass is not updated here; createWithShape does that through applyBodyType.
    shape->attach(this, _cpBody);
    shape->_categoryBitmask = _categoryBitmask;
    shape->_contactTestBitmask = _contactTestBitmask;
    shape->_collisionBitmask = _collisionBitmask;
    shape->applyScale(_scaleX, _scaleY);
}

void PhysicsBody::setMass(float mass)
{
    // Written as a negated test so that NaN is refused too.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        log("PhysicsBody: mass %f refused, keeping %f", double(mass), double(_mass));
        return;
    }
    _mass = mass;
    // _dynamic is the wanted type and Chipmunk's the actual one. While they differ the mass is
    // only stored, and applyBodyType passes it on later.
    if (_dynamic && cpBodyGetType(_cpBody) == CP_BODY_TYPE_DYNAMIC) applyMass();
}

void PhysicsBody::applyMass()
{
    const double mass = _mass;
    float area = 0.0f;
    for (PhysicsShape* shape : _shapes) area += shape->getArea();
    double moment = 0.0;
    if (area > 0.0f) {
        // Each shape takes a share of the mass by its area: with mass 6 and areas 100 and 200, the
        // shares are 2 and 4. A shape without area adds nothing.
        for (PhysicsShape* shape : _shapes) moment += shape->momentForMass(mass * shape->getArea() / area);
    }
    cpBodySetMass(_cpBody, mass);
    // A body without area cannot turn rather than turning without resistance.
    cpBodySetMoment(_cpBody, (moment > 0.0 && std::isfinite(moment)) ? moment : INFINITY);
}

void PhysicsBody::setDynamic(bool dynamic)
{
    if (dynamic == _dynamic) return;
    _dynamic = dynamic;
    // Forgets earlier node moves, so a body that stops being dynamic starts out static.
    _kinematic = false;
    if (_world) {
        // The world picks the moment, since Chipmunk does not allow a type change during a step.
        _world->bodyTypeChanged(this);
    } else {
        applyBodyType();
    }
}

void PhysicsBody::applyBodyType()
{
    const cpBodyType wanted =
        _dynamic ? CP_BODY_TYPE_DYNAMIC : (_kinematic ? CP_BODY_TYPE_KINEMATIC : CP_BODY_TYPE_STATIC);
    // Chipmunk moves the shapes between its static and moving indexes and clears the velocity
    // of a body that stops being dynamic.
    if (cpBodyGetType(_cpBody) != wanted) cpBodySetType(_cpBody, wanted);
    // Must follow the type change, because Chipmunk resets mass and moment when a body becomes
    // dynamic. It also runs when the type was already right, which a new body relies on.
    if (_dynamic) applyMass();
}

void PhysicsBody::applyScale(float scaleX, float scaleY)
{
    if (scaleX == _scaleX && scaleY == _scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    for (PhysicsShape* shape : _shapes) shape->applyScale(scaleX, scaleY);
    // The mass stays the same, but the moment depends on the scaled geometry.
    if (_dynamic && cpBodyGetType(_cpBody) == CP_BODY_TYPE_DYNAMIC) applyMass();
}

void PhysicsBody::setVelocity(const Vec2& velocity)
{
    // A type change requested inside a step is applied after it; until then stay still.
    if (!_dynamic || cpBodyGetType(_cpBody) != CP_BODY_TYPE_DYNAMIC) return;
    cpBodySetVelocity(_cpBody, cpv(velocity.x, velocity.y));
}

float PhysicsBody::getMoment() const
{
    // Infinite for a body that cannot turn, such as a static one or one without area.
    return float(cpBodyGetMoment(_cpBody));
}

Vec2 PhysicsBody::getVelocity() const
{
    // Looks at the wanted type, so the velocity reads zero right after setDynamic(false), even if
    // Chipmunk's body has yet to change.
    if (!_dynamic) return Vec2::ZERO;
    const cpVect v = cpBodyGetVelocity(_cpBody);
    return Vec2(float(v.x), float(v.y));
}

void PhysicsBody::setCategoryBitmask(int bitmask)
{
    _categoryBitmask = bitmask;
    for (PhysicsShape* shape : _shapes) shape->setCategoryBitmask(bitmask);
}

void PhysicsBody::setContactTestBitmask(int bitmask)
{
    _contactTestBitmask = bitmask;
    for (PhysicsShape* shape : _shapes) shape->setContactTestBitmask(bitmask);
}

void PhysicsBody::setCollisionBitmask(int bitmask)
{
    _collisionBitmask = bitmask;
    for (PhysicsShape* shape : _shapes) shape->setCollisionBitmask(bitmask);
}

} // namespace cocos2d
