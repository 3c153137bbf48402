// The physics world of a scene made with Scene::createWithPhysics: one Chipmunk space.
//
// Node space. A body lives in the coordinates of the scene's child that holds its node (its
// "physics layer", such as a battle layer), or of the scene when the node is itself a child of
// the scene. A camera that moves, scales or turns that layer therefore moves no body and changes
// no contact. Contact points are handed to listeners in world (scene) coordinates.
//
// Stepping. step(dt), or every frame by itself while auto-step is on (the default):
//  1. every bodied node's position, rotation and scale, relative to its physics layer, are
//     pushed into its body; a static body that moved is reindexed (it becomes kinematic);
//  2. Chipmunk steps; the contact listeners run inside the step;
//  3. the positions of dynamic bodies are written back to their nodes (rotation is not), so a
//     push out of a wall stays while the node's stackable MoveTo goes on;
//  4. what the listeners asked for is applied: bodies of removed nodes leave the world (their
//     touching pairs get onContactSeparate), bodies of added nodes join it, type changes happen.
// Chipmunk's defaults are kept: 10 iterations, no damping, no sleeping, and a collision bias
// that removes about 99.8 % of a penetration per step of 1.0. Chipmunk moves positions before
// it finds contacts, so a push-out shows in the positions one step after the contact began.
//
// Contacts. For a new overlapping pair of shapes A and B:
//   notify  = (A.category & B.contactTest) != 0 && (A.contactTest & B.category) != 0
//   collide = (A.category & B.collision) != 0 && (B.category & A.collision) != 0
// When notify, onContactBegin runs, and the pair collides only if collide and every listener
// returned true. A pair can collide without being notified. A pair refused in begin is left
// alone until it separates (no pre-solve), but onContactSeparate still comes. While a notified
// pair touches, onContactPreSolve runs every step; false means no collision response in that
// step. A body whose node was removed inside the step gets no further callbacks in that step.
//
// Body types, as Chipmunk 7.0.3 tests them: a dynamic body meets every other body; a kinematic
// body (a non-dynamic body that moved) meets kinematic and static bodies in the callbacks, but
// neither moves; two static bodies are never tested against each other, so they never touch.
#pragma once
#include <vector>

#include "base/Vector.h"
#include "math/Vec2.h"

struct cpSpace;
struct cpArbiter;

namespace cocos2d {

class Node;
class PhysicsBody;
class PhysicsContact;
class PhysicsContactPreSolve;
class Scene;

class PhysicsWorld {
public:
    static constexpr int DEBUGDRAW_NONE = 0x00;
    static constexpr int DEBUGDRAW_SHAPE = 0x01;
    static constexpr int DEBUGDRAW_JOINT = 0x02;
    static constexpr int DEBUGDRAW_CONTACT = 0x04;
    static constexpr int DEBUGDRAW_ALL = DEBUGDRAW_SHAPE | DEBUGDRAW_JOINT | DEBUGDRAW_CONTACT;

    // Default gravity (0, -98).
    void setGravity(const Vec2& gravity);
    Vec2 getGravity() const;

    // Off: nothing steps the world but step().
    void setAutoStep(bool autoStep) { _autoStep = autoStep; }
    bool isAutoStep() const { return _autoStep; }
    // Refused (logged) inside a contact callback.
    void step(float delta);

    // Kept for the renderer; nothing is drawn for it yet.
    void setDebugDrawMask(int mask) { _debugDrawMask = mask; }
    int getDebugDrawMask() const { return _debugDrawMask; }

    Scene& getScene() const { return *_scene; }
    // Bodies in the world, in no particular order.
    const Vector<PhysicsBody*>& getAllBodies() const { return _bodies; }

    // Engine side: the scene makes its world, steps it each frame and deletes it.
    static PhysicsWorld* construct(Scene* scene);
    ~PhysicsWorld();
    void update(float delta);

    // Engine side: nodes entering and leaving the scene bring and take their bodies. Inside a
    // step both are applied after it; removing a body that is not in the world does nothing.
    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);

private:
    friend class PhysicsBody;

    explicit PhysicsWorld(Scene* scene);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    bool deferring() const { return _locked || _flushing; }
    void bodyTypeChanged(PhysicsBody* body);
    void flush();
    void doAdd(PhysicsBody* body);
    void doRemove(PhysicsBody* body);
    void pushNodeToBody(PhysicsBody* body);
    void writeBodyToNode(PhysicsBody* body);
    Vec2 toWorldPoint(Node* node, const Vec2& point) const;

    PhysicsContact* takeContact();
    void giveBackContact(PhysicsContact* contact);
    bool dispatchBegin(PhysicsContact& contact);
    bool dispatchPreSolve(PhysicsContact& contact, PhysicsContactPreSolve& solve);
    void dispatchSeparate(PhysicsContact& contact);

    static unsigned char collisionBegin(cpArbiter* arb, cpSpace* space, void* data);
    static unsigned char collisionPreSolve(cpArbiter* arb, cpSpace* space, void* data);
    static void collisionSeparate(cpArbiter* arb, cpSpace* space, void* data);

    Scene* _scene;
    cpSpace* _space;
    bool _autoStep = true;
    int _debugDrawMask = DEBUGDRAW_NONE;
    bool _locked = false;
    bool _flushing = false;
    bool _tearingDown = false;

    Vector<PhysicsBody*> _bodies;             // in the space
    std::vector<PhysicsBody*> _addQueue;      // waiting to join; one reference each
    std::vector<PhysicsBody*> _removeQueue;   // waiting to leave
    std::vector<Node*> _keptNodes;            // nodes of bodies waiting to leave, kept alive
    std::vector<PhysicsBody*> _retypeQueue;   // type changes asked for inside a step
    std::vector<PhysicsContact*> _contacts;   // every contact object made; owned
    std::vector<PhysicsContact*> _freeContacts;
};

} // namespace cocos2d
