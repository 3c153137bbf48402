// A rigid body attached to one node (Node::setPhysicsBody). While the node is in a scene made
// with Scene::createWithPhysics, the body is in that scene's PhysicsWorld; PhysicsWorld.h tells
// how node and body positions are kept together and how contacts are decided.
#pragma once
#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "physics/PhysicsMaterial.h"
#include "physics/PhysicsShape.h"

struct cpBody;

namespace cocos2d {

class Node;
class PhysicsWorld;

class PhysicsBody : public Ref {
public:
    // A dynamic body without shapes (mass 1), which touches nothing until shapes come.
    static PhysicsBody* create();
    // Dynamic bodies; mass = density x area (a body without area gets mass 1).
    static PhysicsBody* createCircle(float radius, const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                     const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createBox(const Size& size, const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                  const Vec2& offset = Vec2::ZERO);
    // A static body; border is the segment's thickness.
    static PhysicsBody* createEdgeSegment(const Vec2& a, const Vec2& b,
                                          const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                          float border = 1.0f);

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    // Kept for a non-dynamic body and applied when it becomes dynamic. Not positive: refused.
    void setMass(float mass);
    float getMass() const { return _mass; }

    // A non-dynamic body is static (it never moves by physics and its velocity is zero); once
    // its node moves it becomes kinematic. Chipmunk never tests two static bodies against
    // each other, so two never-moved non-dynamic bodies never touch.
    void setDynamic(bool dynamic);
    bool isDynamic() const { return _dynamic; }

    // Ignored by a non-dynamic body.
    void setVelocity(const Vec2& velocity);
    Vec2 getVelocity() const;

    // Set on every shape of the body (and on shapes added later); read back from the body.
    void setCategoryBitmask(int bitmask);
    int getCategoryBitmask() const { return _categoryBitmask; }
    void setContactTestBitmask(int bitmask);
    int getContactTestBitmask() const { return _contactTestBitmask; }
    void setCollisionBitmask(int bitmask);
    int getCollisionBitmask() const { return _collisionBitmask; }

    Node* getNode() const { return _node; }
    PhysicsWorld* getWorld() const { return _world; }
    const Vector<PhysicsShape*>& getShapes() const { return _shapes; }
    PhysicsShape* getFirstShape() const { return _shapes.empty() ? nullptr : _shapes.at(0); }

    float getMoment() const;

    // Scene-graph side, called by Node: setPhysicsBody made this body the node's (after its
    // anchor was centred), the node let go of it, the node was moved or turned. Positions are
    // read at the start of every step, so a move needs no notice.
    virtual void onAttach(Node* node) { _node = node; }
    virtual void onDetach() { _node = nullptr; }
    virtual void onNodeMoved() {}

    ~PhysicsBody() override;

protected:
    PhysicsBody();

private:
    friend class PhysicsWorld;

    static PhysicsBody* createWithShape(PhysicsShape* shape, bool dynamic);
    void addShape(PhysicsShape* shape);

    // Brings the Chipmunk body in line with _dynamic (outside a step only).
    void applyBodyType();
    // Chipmunk mass and moment of a dynamic body from _mass and the shapes' scaled geometry.
    void applyMass();
    void applyScale(float scaleX, float scaleY);

    cpBody* _cpBody = nullptr;
    Vector<PhysicsShape*> _shapes;
    Node* _node = nullptr;
    int _tag = 0;
    float _mass = 1.0f;
    bool _dynamic = true;
    // A non-dynamic body whose node moved: Chipmunk's kinematic type rather than static.
    bool _kinematic = false;
    int _categoryBitmask = -1;
    int _contactTestBitmask = -1;
    int _collisionBitmask = -1;
    float _scaleX = 1.0f, _scaleY = 1.0f;

    // Kept by the world.
    PhysicsWorld* _world = nullptr;
    bool _inSpace = false;
    bool _removalPending = false;
    bool _typePending = false;
    bool _synced = false;
    double _syncedX = 0.0, _syncedY = 0.0;
    double _syncedAngle = 0.0;
};

} // namespace cocos2d
