/*
 * Keeps a Chipmunk space and the scene's nodes in agreement, and turns Chipmunk's collision
 * callbacks into events on the scene's dispatcher. A step carries node transforms into the bodies,
 * lets Chipmunk run, then carries dynamic positions back. Chipmunk forbids adding or removing
 * while it steps, so membership and type changes go through queues that flush() empties once
 * neither a step nor another flush is running. Each notified pair borrows a pooled contact, which
 * travels in the arbiter's user data from begin to separate.
 */
#include "physics/PhysicsWorld.h"

#include <chipmunk/chipmunk.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "2d/Node.h"
#include "2d/Scene.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "math/AffineTransform.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsContactPreSolve.h"
#include "physics/PhysicsShape.h"

namespace cocos2d {

namespace {

// Debian builds Chipmunk with its debug banner: the first space of the process prints two lines
// on stdout. Make that first space here, before any thread runs, with stdout pointed away.
void swallowChipmunkBanner()
{
    static bool done = false;
    if (done) return;
    done = true;
    // Text already buffered must go to the real stdout before the descriptor is switched;
    // otherwise it would vanish along with the banner.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && devnull >= 0) dup2(devnull, STDOUT_FILENO);
    cpSpaceFree(cpSpaceNew());
    // Push the banner out of stdio's buffer while the descriptor still points to /dev/null;
    // flushed after the restore, it would show up after all.
    std::fflush(stdout);
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    if (devnull >= 0) close(devnull);
}

// Its constructor runs during static initialisation. The call in PhysicsWorld's constructor then
// returns at once, but still covers a world built by an initialiser that runs earlier.
const struct BannerSwallower {
    BannerSwallower() { swallowChipmunkBanner(); }
} bannerSwallower;

const double kPhysicsDegToRad = M_PI / 180.0;

// True while n lies below the physics layer (n's parent is neither the scene nor absent).
bool belowLayer(const Node* n)
{
    return n->getParent() && n->getParent()->getParent();
}

// The node whose coordinates the node's body uses: its physics layer, or the scene.
Node* spaceNodeOf(Node* node)
{
    Node* n = node->getParent();
    while (n && belowLayer(n)) n = n->getParent();
    return n;
}

// Relies on each shape in the space carrying its PhysicsShape as user data; the callbacks use the
// result without a null check.
PhysicsShape* shapeOf(cpShape* shape)
{
    return static_cast<PhysicsShape*>(cpShapeGetUserData(shape));
}

} // namespace

PhysicsWorld* PhysicsWorld::construct(Scene* scene)
{
    return new PhysicsWorld(scene);
}

PhysicsWorld::PhysicsWorld(Scene* scene) : _scene(scene)
{
    swallowChipmunkBanner();
    _space = cpSpaceNew();
    cpSpaceSetUserData(_space, this);
    cpSpaceSetGravity(_space, cpv(0.0, -98.0));
    // The default handler serves pairs that have no handler of their own. Its userData comes back
    // as the data argument, which is how the static callbacks find their world.
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(_space);
    handler->beginFunc = &PhysicsWorld::collisionBegin;
    handler->preSolveFunc = &PhysicsWorld::collisionPreSolve;
    handler->separateFunc = &PhysicsWorld::collisionSeparate;
    handler->userData = this;
}

PhysicsWorld::~PhysicsWorld()
{
    // Nobody listens any more: separate callbacks from here on only recycle their contacts.
    _tearingDown = true;
    // Makes deferring() true for good, so nothing called from here on can start a step or a flush
    // on the half-dismantled world.
    _flushing = true;
    // Shapes and bodies leave the space before it is freed, and each body forgets this world,
    // because a body still referenced elsewhere can outlive it.
    for (PhysicsBody* body : _bodies) {
        for (PhysicsShape* shape : body->getShapes()) cpSpaceRemoveShape(_space, shape->_cpShape);
        cpSpaceRemoveBody(_space, body->_cpBody);
        body->_inSpace = false;
        body->_removalPending = false;
        body->_typePending = false;
        body->_world = nullptr;
        body->_synced = false;
    }
    for (PhysicsBody* body : _addQueue) {
        body->_world = nullptr;
        body->_typePending = false;
    }
    _bodies.clear();
    for (PhysicsBody* body : _addQueue) body->release();
    for (PhysicsBody* body : _retypeQueue) body->release();
    for (Node* node : _keptNodes) node->release();
    cpSpaceFree(_space);
    // Last, since removing the shapes above still hands contacts back to the pool. _contacts lists
    // each object once; _freeContacts only points to the same objects and needs no release.
    for (PhysicsContact* contact : _contacts) contact->release();
}

void PhysicsWorld::setGravity(const Vec2& gravity)
{
    cpSpaceSetGravity(_space, cpv(gravity.x, gravity.y));
}

Vec2 PhysicsWorld::getGravity() const
{
    const cpVect g = cpSpaceGetGravity(_space);
    return Vec2(float(g.x), float(g.y));
}

void PhysicsWorld::update(float delta)
{
    if (_autoStep) step(delta);
}

void PhysicsWorld::step(float delta)
{
    // Also true during a flush, whose removals call separate listeners; a step from there would
    // run on a space that is being changed.
    if (deferring()) {
        log("PhysicsWorld: step refused inside a contact callback");
        return;
    }
    flush();
    for (PhysicsBody* body : _bodies) pushNodeToBody(body);
    // Only the Chipmunk call is locked: the listeners run inside it, and what they add, remove or
    // retype must wait in the queues until the space accepts changes again.
    _locked = true;
    cpSpaceStep(_space, delta);
    _locked = false;
    for (PhysicsBody* body : _bodies) writeBodyToNode(body);
    flush();
}

// ---- membership -------------------------------------------------------------------------

void PhysicsWorld::addBody(PhysicsBody* body)
{
    if (!body) return;
    if (body->_world && body->_world != this) body->_world->removeBody(body);
    // _world is set as soon as a body is queued, so a second add ends here too and the body is not
    // queued twice. For a cancelled removal the entry stays in _removeQueue, and flush() skips it
    // because the flag is off.
    if (body->_world == this) {
        // Back before its pending removal was applied: it simply stays.
        body->_removalPending = false;
        return;
    }
    body->retain();
    body->_world = this;
    _addQueue.push_back(body);
    flush();
}

void PhysicsWorld::removeBody(PhysicsBody* body)
{
    if (!body || body->_world != this || body->_removalPending) return;
    if (!body->_inSpace) {
        // Still waiting to join. A flush that already took it off the queue drops it itself.
        body->_world = nullptr;
        auto it = std::find(_addQueue.begin(), _addQueue.end(), body);
        if (it != _addQueue.end()) {
            _addQueue.erase(it);
            body->release();
        }
        return;
    }
    // The flag takes effect at once, though the removal may wait: begin and pre-solve turn away
    // pairs with this body for the rest of the step.
    body->_removalPending = true;
    _removeQueue.push_back(body);
    if (Node* node = body->getNode()) {
        if (node->getReferenceCount() == 0) {
            // Called from the node's destructor: listeners must not see a half-destroyed node.
            body->onDetach();
        } else {
            // The node may lose its last owner in the same callback; keep it for the separate
            // callbacks that its removal brings.
            node->retain();
            _keptNodes.push_back(node);
        }
    }
    flush();
}

void PhysicsWorld::bodyTypeChanged(PhysicsBody* body)
{
    if (!body->_inSpace || !deferring()) {
        body->applyBodyType();
        return;
    }
    // One queue entry is enough however often the type changes in a step. The reference taken
    // below keeps the body alive until flush() has handled the entry.
    if (body->_typePending) return;
    body->_typePending = true;
    body->retain();
    _retypeQueue.push_back(body);
}

// Applies the queued changes: removals first, then the nodes kept for their separate callbacks,
// then additions, then type changes. Listeners and node destructors may queue more meanwhile;
// their nested flush() returns at once, and the outer loop repeats until all four queues are
// empty.
void PhysicsWorld::flush()
{
    if (deferring()) return;
    _flushing = true;
    while (!_removeQueue.empty() || !_addQueue.empty() || !_retypeQueue.empty() || !_keptNodes.empty()) {
        std::vector<PhysicsBody*> removals;
        // Work on a swapped-out copy, because a listener called below may append to the member
        // queue and invalidate an iteration over it.
        removals.swap(_removeQueue);
        std::vector<Node*> kept;
        kept.swap(_keptNodes);
        for (PhysicsBody* body : removals) {
            if (body->_removalPending && body->_world == this) doRemove(body);
        }
        for (Node* node : kept) node->release();

        std::vector<PhysicsBody*> adds;
        adds.swap(_addQueue);
        for (PhysicsBody* body : adds) {
            if (body->_world == this && !body->_inSpace) {
                doAdd(body);
            } else {
                // The body was taken out of the world while it waited, so only the queue's
                // reference has to be given back.
                body->release();
            }
        }

        std::vector<PhysicsBody*> retypes;
        retypes.swap(_retypeQueue);
        for (PhysicsBody* body : retypes) {
            if (body->_typePending) {
                body->_typePending = false;
                body->applyBodyType();
            }
            body->release();
        }
    }
    _flushing = false;
}

void PhysicsWorld::doAdd(PhysicsBody* body)
{
    // A body comes back static, however it moved in an earlier stay.
    if (body->_kinematic) {
        body->_kinematic = false;
        body->applyBodyType();
    }
    // Forces the push below to place the body whatever was synced in an earlier stay, and keeps
    // this first placement from counting as a move that would make it kinematic.
    body->_synced = false;
    // Must come before the shapes are added: Chipmunk indexes a shape where its body is at that
    // moment, and the push does not reindex a body that is not yet in the space.
    pushNodeToBody(body);
    cpSpaceAddBody(_space, body->_cpBody);
    for (PhysicsShape* shape : body->getShapes()) cpSpaceAddShape(_space, shape->_cpShape);
    body->_inSpace = true;
    // _bodies takes its own reference before the queue's is dropped, so the count cannot reach
    // zero in between.
    _bodies.pushBack(body);
    body->release(); // the add queue's reference
}

void PhysicsWorld::doRemove(PhysicsBody* body)
{
    // Removing the shapes calls separate for every pair they were touching.
    for (PhysicsShape* shape : body->getShapes()) cpSpaceRemoveShape(_space, shape->_cpShape);
    cpSpaceRemoveBody(_space, body->_cpBody);
    body->_inSpace = false;
    body->_removalPending = false;
    body->_synced = false;
    body->_world = nullptr;
    // Comes last because it drops the list's reference, which may be the final one and delete the
    // body.
    _bodies.eraseObject(body);
}

// ---- node <-> body ------------------------------------------------------------------------

void PhysicsWorld::pushNodeToBody(PhysicsBody* body)
{
    Node* node = body->getNode();
    if (!node) return;
    Vec2 p = node->getPosition();
    float rotation = node->getRotation();
    float sx = node->getScaleX();
    float sy = node->getScaleY();
    // Folds in each ancestor below the layer, innermost first: the point goes through its
    // transform, rotations add up and scales multiply. Scales of 2 on the node and 0.5 on its
    // parent give the body 1.
    for (Node* n = node->getParent(); n && belowLayer(n); n = n->getParent()) {
        p = PointApplyAffineTransform(p, n->getNodeToParentTransform());
        rotation += n->getRotation();
        sx *= n->getScaleX();
        sy *= n->getScaleY();
    }
    const double x = p.x, y = p.y;
    // Node rotation is clockwise in degrees, Chipmunk's angle counter-clockwise in radians.
    const double angle = -double(rotation) * kPhysicsDegToRad;
    cpBody* cpb = body->_cpBody;
    // Exact comparison is intended: the values are copies of what was last applied, so an
    // untouched node costs no Chipmunk call.
    const bool rescaled = sx != body->_scaleX || sy != body->_scaleY;
    const bool moved = !body->_synced || x != body->_syncedX || y != body->_syncedY || angle != body->_syncedAngle;
    if (!rescaled && !moved) return;
    if (rescaled) body->applyScale(sx, sy);
    if (moved && body->_synced && !body->_dynamic && !body->_kinematic && !body->_typePending) {
        // A non-dynamic body that moves: Chipmunk's kinematic type, indexed with the moving
        // shapes instead of being reindexed among the static ones on every move.
        body->_kinematic = true;
        if (body->_inSpace) body->applyBodyType();
    }
    if (moved) {
        cpBodySetPosition(cpb, cpv(x, y));
        cpBodySetAngle(cpb, angle);
        body->_syncedX = x;
        body->_syncedY = y;
        body->_syncedAngle = angle;
        body->_synced = true;
    }
    // Chipmunk refreshes moving shapes in every step but not static ones; without this a moved or
    // rescaled static body would still be hit at its old place.
    if (body->_inSpace && cpBodyGetType(cpb) == CP_BODY_TYPE_STATIC) cpSpaceReindexShapesForBody(_space, cpb);
}

void PhysicsWorld::writeBodyToNode(PhysicsBody* body)
{
    Node* node = body->getNode();
    if (!node || cpBodyGetType(body->_cpBody) != CP_BODY_TYPE_DYNAMIC) return;
    const cpVect p = cpBodyGetPosition(body->_cpBody);
    if (p.x == body->_syncedX && p.y == body->_syncedY) return;
    Vec2 local(float(p.x), float(p.y));
    Node* parent = node->getParent();
    if (parent && belowLayer(parent)) {
        // Builds the parent's transform up to the layer, innermost first, then inverts it to bring
        // the body's layer position into the parent's coordinates.
        AffineTransform toLayer = parent->getNodeToParentTransform();
        for (Node* n = parent->getParent(); n && belowLayer(n); n = n->getParent()) {
            toLayer = AffineTransformConcat(toLayer, n->getNodeToParentTransform());
        }
        local = PointApplyAffineTransform(local, AffineTransformInvert(toLayer));
    }
    node->setPosition(local);
    if (parent && belowLayer(parent)) {
        // The trip through the inverse and back need not give the same numbers, so the next push
        // places the body from its node again.
        body->_synced = false;
    } else {
        // The next push finds the node where it was put and leaves the body's finer position.
        body->_syncedX = local.x;
        body->_syncedY = local.y;
    }
}

Vec2 PhysicsWorld::toWorldPoint(Node* node, const Vec2& point) const
{
    Node* space = node ? spaceNodeOf(node) : nullptr;
    return space ? space->convertToWorldSpace(point) : point;
}

// ---- contacts -----------------------------------------------------------------------------

PhysicsContact* PhysicsWorld::takeContact()
{
    if (_freeContacts.empty()) {
        _contacts.push_back(new PhysicsContact());
        return _contacts.back();
    }
    PhysicsContact* contact = _freeContacts.back();
    _freeContacts.pop_back();
    return contact;
}

void PhysicsWorld::giveBackContact(PhysicsContact* contact)
{
    contact->reset();
    _freeContacts.push_back(contact);
}

bool PhysicsWorld::dispatchBegin(PhysicsContact& contact)
{
    contact._eventCode = PhysicsContact::EventCode::BEGIN;
    // Set before the event goes out, so a pair that no listener objects to is accepted.
    contact._result = true;
    _scene->getEventDispatcher()->dispatchEvent(&contact);
    return contact._result;
}

bool PhysicsWorld::dispatchPreSolve(PhysicsContact& contact, PhysicsContactPreSolve& solve)
{
    contact._eventCode = PhysicsContact::EventCode::PRESOLVE;
    contact._result = true;
    contact._preSolve = &solve;
    _scene->getEventDispatcher()->dispatchEvent(&contact);
    // The object lives on collisionPreSolve's stack, so the contact must not keep the pointer
    // after the dispatch.
    contact._preSolve = nullptr;
    return contact._result;
}

void PhysicsWorld::dispatchSeparate(PhysicsContact& contact)
{
    contact._eventCode = PhysicsContact::EventCode::SEPARATE;
    _scene->getEventDispatcher()->dispatchEvent(&contact);
}

unsigned char PhysicsWorld::collisionBegin(cpArbiter* arb, cpSpace*, void* data)
{
    auto* world = static_cast<PhysicsWorld*>(data);
    CP_ARBITER_GET_SHAPES(arb, a, b);
    PhysicsShape* shapeA = shapeOf(a);
    PhysicsShape* shapeB = shapeOf(b);
    if (world->_tearingDown || shapeA->getBody()->_removalPending || shapeB->getBody()->_removalPending) {
        return cpFalse;
    }
    // The two tests are independent. With A (category 1, contactTest 2, collision 0) and B
    // (category 2, contactTest 1, collision -1), notify is true, but collide fails on 2 & 0:
    // listeners hear of the overlap and nothing is pushed.
    const bool notify = (shapeA->_categoryBitmask & shapeB->_contactTestBitmask) != 0 &&
                        (shapeA->_contactTestBitmask & shapeB->_categoryBitmask) != 0;
    const bool collide = (shapeA->_categoryBitmask & shapeB->_collisionBitmask) != 0 &&
                         (shapeB->_categoryBitmask & shapeA->_collisionBitmask) != 0;
    // No contact is attached, so pre-solve and separate find null user data for this pair and stay
    // silent.
    if (!notify) return collide;

    PhysicsContact* contact = world->takeContact();
    contact->_shapeA = shapeA;
    contact->_shapeB = shapeB;
    const cpContactPointSet set = cpArbiterGetContactPointSet(arb);
    Node* nodeA = shapeA->getBody()->getNode();
    contact->_data.count = std::min(set.count, PhysicsContactData::POINT_MAX);
    for (int i = 0; i < contact->_data.count; ++i) {
        // Chipmunk reports a point on each shape's surface; listeners get the middle, so x = 10
        // and x = 8 give 9.
        const cpVect mid = cpvlerp(set.points[i].pointA, set.points[i].pointB, 0.5);
        contact->_data.points[i] = world->toWorldPoint(nodeA, Vec2(float(mid.x), float(mid.y)));
    }
    contact->_data.normal = Vec2(float(set.normal.x), float(set.normal.y));
    cpArbiterSetUserData(arb, contact);
    const bool accepted = world->dispatchBegin(*contact);
    // The contact stays attached even when this is false, which is how a refused pair still gets
    // its separate event.
    return collide && accepted;
}

unsigned char PhysicsWorld::collisionPreSolve(cpArbiter* arb, cpSpace*, void* data)
{
    auto* world = static_cast<PhysicsWorld*>(data);
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    // A pair that collides without being notified: keep the response that begin allowed.
    if (!contact) return cpTrue;
    if (world->_tearingDown || contact->_shapeA->getBody()->_removalPending ||
        contact->_shapeB->getBody()->_removalPending) {
        return cpFalse;
    }
    PhysicsContactPreSolve solve(arb);
    return world->dispatchPreSolve(*contact, solve);
}

void PhysicsWorld::collisionSeparate(cpArbiter* arb, cpSpace*, void* data)
{
    auto* world = static_cast<PhysicsWorld*>(data);
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    if (!contact) return;
    // Chipmunk may reuse the arbiter if the pair soon touches again; a pointer left here would
    // lead to a contact already recycled for another pair.
    cpArbiterSetUserData(arb, nullptr);
    if (!world->_tearingDown) world->dispatchSeparate(*contact);
    world->giveBackContact(contact);
}

} // namespace cocos2d
