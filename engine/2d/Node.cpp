/*
 * Builds and walks a tree in which the parent's child list holds the references and the child's
 * back pointer holds none. Geometry setters only mark cached matrices dirty; the transform getters
 * rebuild them on demand, and visit passes the combined transform and change flags down the tree.
 * Entering, exiting and cleaning up follow the same tree to resume, pause or drop actions, timers
 * and listeners, which live in three managers keyed by node. Walks that run callbacks loop over a
 * copy of the child list, because a callback may change the real one.
 */
#include "2d/Node.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "2d/Scene.h"
#include "actions/Action.h"
#include "actions/ActionManager.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "base/Touch.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"

namespace cocos2d {

// Shared by all nodes and advanced on each insert or reorder, so a larger number means a later
// arrival among siblings.
unsigned int Node::s_globalOrderOfArrival = 1;
uint64_t Node::s_sceneGraphRevision = 1;

namespace {
// Pi divided by 180: 90 degrees becomes about 1.5708 radians.
const float kDegToRad = 0.017453292519943295f;
}

Node::Node()
{
    // The three managers are retained for the node's whole life because the destructor still has
    // to call them.
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _scheduler->retain();
    _actionManager = director->getActionManager();
    _actionManager->retain();
    _eventDispatcher = director->getEventDispatcher();
    _eventDispatcher->retain();
}

Node::~Node()
{
    // A child can outlive its parent when someone else holds a reference, so its back pointer is
    // cleared before the list lets go of it.
    for (Node* child : _children) child->_parent = nullptr;
    _children.clear();
    if (_userObject) _userObject->release();
    // The managers know this node by its address, so its entries must go before the memory does,
    // and before the releases below.
    _actionManager->removeAllActionsFromTarget(this);
    _scheduler->unscheduleAllForTarget(this);
    _eventDispatcher->removeEventListenersForTarget(this);
    if (_physicsBody) {
        if (PhysicsWorld* world = _physicsBody->getWorld()) world->removeBody(_physicsBody);
        _physicsBody->onDetach();
        _physicsBody->release();
        _physicsBody = nullptr;
    }
    _eventDispatcher->release();
    _actionManager->release();
    _scheduler->release();
}

Node* Node::create()
{
    // A failed allocation gives null, which skips init and makes the delete below do nothing. On
    // success the first reference goes to the autorelease pool, so a caller who wants to keep the
    // node must retain or parent it.
    auto* node = new (std::nothrow) Node();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool Node::init()
{
    return true;
}

// ---- order ----

void Node::setLocalZOrder(int localZOrder)
{
    // Setting the same z again leaves the order of arrival alone, while calling reorderChild
    // directly with the same z moves the child behind its equals.
    if (_localZOrder == localZOrder) return;
    if (_parent) {
        _parent->reorderChild(this, localZOrder);
    } else {
        _localZOrder = localZOrder;
    }
}

void Node::setGlobalZOrder(float globalZOrder)
{
    if (_globalZOrder == globalZOrder) return;
    _globalZOrder = globalZOrder;
    ++s_sceneGraphRevision;
}

// ---- geometry ----

void Node::markTransformDirty()
{
    // The first two flags belong to the cached matrices and are cleared by the getters. The third
    // is cleared only by visit, so reading a transform between frames does not hide the move from
    // the next visit.
    _transformDirty = _inverseDirty = true;
    _transformUpdated = true;
}

void Node::setPosition(const Vec2& position)
{
    if (_position == position) return;
    _position = position;
    markTransformDirty();
    if (_physicsBody) _physicsBody->onNodeMoved();
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    if (_physicsBody) return; // a body keeps its node centred on it
    if (anchor == _anchorPoint) return;
    _anchorPoint = anchor;
    // The anchor is a fraction of the size, kept here in points as well: size 200 by 100 with
    // anchor (0.5, 0.5) gives (100, 50). Both this setter and setContentSize must keep the two in
    // step.
    _anchorPointInPoints = Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& size)
{
    if (size == _contentSize) return;
    _contentSize = size;
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
    _contentSizeDirty = true;
}

void Node::ignoreAnchorPointForPosition(bool ignore)
{
    if (ignore == _ignoreAnchorPointForPosition) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setScale(float scale)
{
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY)
{
    // The other scale setters all end here, so a subclass that overrides this overload sees their
    // changes too.
    if (_scaleX == scaleX && _scaleY == scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX)
{
    setScale(scaleX, _scaleY);
}

void Node::setScaleY(float scaleY)
{
    setScale(_scaleX, scaleY);
}

void Node::setRotation(float degrees)
{
    if (_rotation == degrees) return;
    _rotation = degrees;
    markTransformDirty();
    if (_physicsBody) _physicsBody->onNodeMoved();
}

void Node::setSkewX(float degrees)
{
    if (_skewX == degrees) return;
    _skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees)
{
    if (_skewY == degrees) return;
    _skewY = degrees;
    markTransformDirty();
}

void Node::setVisible(bool visible)
{
    // No transform is marked dirty: visit simply skips the node and its subtree while this is
    // false.
    _visible = visible;
}

// ---- opacity and colour ----

void Node::setOpacity(uint8_t opacity)
{
    // The real value is what the caller asked for and what getOpacity returns. The displayed one
    // is recomputed from the parent in the next call, which also passes it on to cascading
    // children.
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // The product is computed as int, so it cannot overflow, and the division rounds down: 128
    // under a parent of 128 gives 16384 / 255 = 64. A parent value of 255 changes nothing.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    updateColor();
    // The walk stops at a node that does not cascade, so everything below it keeps its own values.
    if (_cascadeOpacityEnabled)
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    if (enabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

void Node::updateCascadeOpacity()
{
    // 255 is the neutral factor, used for a root or under a parent that does not cascade.
    uint8_t parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity()
{
    _displayedOpacity = _realOpacity;
    // Passing 255 takes this node's share out of the children again. Children that cascade
    // themselves carry the new value further down.
    for (Node* child : _children) child->updateDisplayedOpacity(255);
}

void Node::setColor(const Color3B& color)
{
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    // Each channel is scaled like opacity: 200 under a parent channel of 100 gives 20000 / 255 =
    // 78.
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255);
    updateColor();
    if (_cascadeColorEnabled)
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled)
{
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    if (enabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

void Node::updateCascadeColor()
{
    Color3B parentColor = Color3B::WHITE;
    // Only the direct parent is asked, because its displayed colour already contains what its own
    // ancestors passed down.
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor()
{
    _displayedColor = _realColor;
    // White is the neutral colour, so the children return to their own real colours.
    for (Node* child : _children) child->updateDisplayedColor(Color3B::WHITE);
}

// ---- children ----

void Node::addChild(Node* child)
{
    // The shorter overloads keep the child's stored z and name and end in the overload taking a
    // name, which does the checks and the linking.
    if (child) addChild(child, child->_localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder)
{
    if (child) addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    if (!child) return;
    child->_tag = tag;
    addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (!child) return;
    // A node sits in one child list at a time. To move it, remove it from the old parent first;
    // otherwise this call logs and leaves both parents unchanged.
    if (child->_parent) {
        log("Node::addChild: the child already has a parent");
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child");
        return;
    }
    child->_name = name;
    insertChild(child, localZOrder);
    // Under a running parent the child enters at once, with no transition to wait for. Otherwise
    // it enters later, with the parent's own onEnter.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    // The child has its own displayed values until now, so the parent's cascade is applied once on
    // joining.
    if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::insertChild(Node* child, int z)
{
    // The child is appended and only flagged for sorting, so adding many children costs one sort
    // at the next visit.
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->_localZOrder = z;
    child->_orderOfArrival = s_globalOrderOfArrival++;
    child->setParent(this);
    ++s_sceneGraphRevision;
}

Node* Node::getChildByTag(int tag) const
{
    // Searches direct children only and returns the first match in the current list order. With
    // duplicate tags, a later sort can change which one is found.
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (Node* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

void Node::setParent(Node* parent)
{
    // Sets the back pointer only; the child list is the caller's job. World transforms are not
    // cached here, so descendants need no marking.
    _parent = parent;
    markTransformDirty();
}

Scene* Node::getScene() const
{
    // Climbs to the root and checks its type, so a detached subtree whose root is not a Scene
    // gives null.
    const Node* node = this;
    while (node->_parent) node = node->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child) return;
    // The index is negative when the node is not a child of this one, and the call then does
    // nothing.
    ssize_t index = _children.getIndex(child);
    if (index >= 0) detachChild(child, index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::detachChild(Node* child, ssize_t index, bool cleanup)
{
    // The child stays alive until the frame ends: the parent's reference goes to the pool.
    child->retain();
    child->autorelease();
    // The child exits while still linked, so its callbacks can reach the parent and the scene.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, actions, timers and listeners stay registered but paused by onExit, and
    // resume if the node is added again.
    if (cleanup) child->cleanup();
    // onExit or cleanup may have moved things around; find the child again.
    index = _children.getIndex(child);
    // A negative index means a callback has already taken the child out, so there is nothing left
    // to unlink.
    if (index >= 0) {
        child->setParent(nullptr);
        _children.erase(index);
    }
    ++s_sceneGraphRevision;
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    if (_children.empty()) return;
    // Take the list first: callbacks of exiting children may touch this node's children.
    Vector<Node*> leaving(_children);
    for (Node* child : leaving) {
        // A callback of an earlier sibling may have removed or moved this child, so it is skipped
        // if it is no longer ours.
        if (child->_parent != this) continue;
        child->retain();
        child->autorelease();
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
    }
    // Unlinking waits until all have exited, so callbacks still find their siblings under the same
    // parent.
    for (Node* child : leaving)
        if (child->_parent == this) child->setParent(nullptr);
    // Keep only what callbacks added meanwhile.
    Vector<Node*> kept;
    // If A and B are leaving and A's onExit adds C, A and B now have a null parent and only C is
    // kept.
    for (Node* child : _children)
        if (child->_parent == this) kept.pushBack(child);
    _children = std::move(kept);
    ++s_sceneGraphRevision;
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child || child->_parent != this) return;
    _reorderChildDirty = true;
    // A fresh number puts the child last among equal z. With A at 5 and B at 6, both z 0,
    // reordering A to 0 gives it a later number, and the order becomes B, A.
    child->_orderOfArrival = s_globalOrderOfArrival++;
    child->_localZOrder = localZOrder;
    ++s_sceneGraphRevision;
}

void Node::sortAllChildren()
{
    if (!_reorderChildDirty) return;
    // The cast allows sorting in place. Only the pointers change places, so no reference count is
    // touched.
    auto& data = const_cast<std::vector<Node*>&>(_children.data());
    std::stable_sort(data.begin(), data.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderChildDirty = false;
}

void Node::setUserObject(Ref* userObject)
{
    // Retaining first matters when the same object is set again: releasing first could destroy it
    // if this were the last reference. Null just clears the slot.
    if (userObject) userObject->retain();
    if (_userObject) _userObject->release();
    _userObject = userObject;
}

// ---- life cycle ----

void Node::onEnter()
{
    // Set before the children enter, so a child added from one of their callbacks enters at once
    // through addChild.
    _running = true;
    resume();
    if (_physicsBody) {
        Scene* scene = getScene();
        // A body can join a world only through the scene at the root, so the node must be linked
        // into the tree before it enters.
        if (scene && scene->getPhysicsWorld()) scene->getPhysicsWorld()->addBody(_physicsBody);
    }
    // The copy keeps the loop valid and the children alive while callbacks edit the real list.
    Vector<Node*> children(_children);
    // Skips children moved elsewhere meanwhile and those that have already entered, so onEnter
    // does not run twice for one entry.
    for (Node* child : children)
        if (child->_parent == this && !child->_running) child->onEnter();
}

void Node::onEnterTransitionDidFinish()
{
    Vector<Node*> children(_children);
    for (Node* child : children)
        if (child->_parent == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart()
{
    Vector<Node*> children(_children);
    for (Node* child : children)
        if (child->_parent == this) child->onExitTransitionDidStart();
}

void Node::onExit()
{
    // The node itself is paused and marked as stopped before its children exit.
    pause();
    _running = false;
    // The body leaves the world but stays attached to the node, so a later onEnter can add it
    // back.
    if (_physicsBody && _physicsBody->getWorld()) _physicsBody->getWorld()->removeBody(_physicsBody);
    Vector<Node*> children(_children);
    for (Node* child : children)
        if (child->_parent == this && child->_running) child->onExit();
}

void Node::cleanup()
{
    // Entries are removed rather than paused, so a node used again after this must start its
    // actions, timers and listeners anew.
    stopAllActions();
    unscheduleAllCallbacks();
    _eventDispatcher->removeEventListenersForTarget(this);
    Vector<Node*> children(_children);
    for (Node* child : children) child->cleanup();
}

void Node::pause()
{
    // Affects this node alone; onEnter and onExit reach the children by their own recursion.
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume()
{
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

// ---- rendering ----

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    // Returns before the flags are cleared, so changes made while hidden are still reported on the
    // first visit after the node is shown.
    if (!_visible) return;
    // Starting from the parent's flags tells the whole subtree that it moved when an ancestor did.
    uint32_t flags = parentFlags;
    if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    _transformUpdated = false;
    _contentSizeDirty = false;
    // The local transform applies first and then the parent's. It is recombined on each visit,
    // whatever the flags say.
    _modelViewTransform = AffineTransformConcat(getNodeToParentTransform(), parentTransform);

    if (_children.empty()) {
        draw(renderer, _modelViewTransform, flags);
        return;
    }
    if (_reorderChildDirty) sortAllChildren();
    // This refers to the live list and the count is taken once, so draw and the children's visits
    // must not add or remove children of this node.
    const std::vector<Node*>& children = _children.data();
    size_t i = 0;
    const size_t n = children.size();
    // Sorting has put negative z in front: with children at -1, 0 and 2, the child at -1 is drawn,
    // then this node, then 0 and 2.
    for (; i < n && children[i]->_localZOrder < 0; ++i) children[i]->visit(renderer, _modelViewTransform, flags);
    draw(renderer, _modelViewTransform, flags);
    for (; i < n; ++i) children[i]->visit(renderer, _modelViewTransform, flags);
}

// Empty, so a plain node serves only to group and move its children.
void Node::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {}

// ---- transforms ----

const AffineTransform& Node::getNodeToParentTransform() const
{
    if (!_transformDirty) return _transform;
    float x = _position.x, y = _position.y;
    // Adding the anchor offset here cancels the last translation: position (10, 20) with anchor
    // points (50, 25) starts from (60, 45), and the unturned, unscaled corner lands on (10, 20).
    // Rotation and scale still pivot on the anchor.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    // Local point: minus anchor, scaled, skewed, turned (clockwise for positive degrees),
    // then moved to the position.
    AffineTransform t = AffineTransformMake(1.0f, 0.0f, 0.0f, 1.0f, x, y);
    // Each step below acts on the point before the steps already in t, so the calls run in the
    // reverse of the order in which a point meets them. The angle is negated because a positive
    // one would turn counter-clockwise.
    if (_rotation != 0.0f) t = AffineTransformRotate(t, -_rotation * kDegToRad);
    if (_skewX != 0.0f || _skewY != 0.0f) {
        // The tangents shear one axis along the other: a skewX of 45 degrees has tangent 1 and
        // sends (0, 10) to (10, 10).
        AffineTransform skew = AffineTransformMake(1.0f, std::tan(_skewY * kDegToRad), std::tan(_skewX * kDegToRad),
                                                   1.0f, 0.0f, 0.0f);
        t = AffineTransformConcat(skew, t);
    }
    if (_scaleX != 1.0f || _scaleY != 1.0f) t = AffineTransformScale(t, _scaleX, _scaleY);
    // Puts the anchor on the position. With position (100, 50), scale 2 and anchor points (10,
    // 10), local (10, 10) lands on (100, 50) and local (0, 0) on (80, 30).
    if (!_anchorPointInPoints.isZero()) t = AffineTransformTranslate(t, -_anchorPointInPoints.x, -_anchorPointInPoints.y);
    _transform = t;
    _transformDirty = false;
    return _transform;
}

const AffineTransform& Node::getParentToNodeTransform() const
{
    // The inverse has a flag of its own because the forward matrix may have been rebuilt earlier
    // without it.
    if (_inverseDirty) {
        _inverse = AffineTransformInvert(getNodeToParentTransform());
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getNodeToWorldTransform() const
{
    // Walks up from this node to the root, so the result is current even between frames, unlike
    // the matrix stored by the last visit.
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent) t = AffineTransformConcat(t, p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const
{
    // Inverted afresh on each call, since a change in an ancestor does not mark this node dirty.
    return AffineTransformInvert(getNodeToWorldTransform());
}

Rect Node::getBoundingBox() const
{
    // Covers the node's own content size, not its children. A turned node gets the upright box
    // around its corners: 100 by 100 at 45 degrees gives about 141 by 141.
    Rect rect(0.0f, 0.0f, _contentSize.width, _contentSize.height);
    return RectApplyAffineTransform(rect, getNodeToParentTransform());
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return PointApplyAffineTransform(worldPoint, getWorldToNodeTransform());
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return PointApplyAffineTransform(nodePoint, getNodeToWorldTransform());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    // The result is measured from the anchor, so a world point lying on the anchor gives (0, 0).
    // convertToWorldSpaceAR adds the same offset back before converting.
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const
{
    // The touch is dereferenced, so it must not be null.
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const
{
    return convertToNodeSpaceAR(touch->getLocation());
}

// ---- actions ----

void Node::setActionManager(ActionManager* actionManager)
{
    // Null is ignored, so the node keeps a manager at all times. Running actions are stopped on
    // the old manager, as they are not carried over.
    if (actionManager == _actionManager || !actionManager) return;
    stopAllActions();
    actionManager->retain();
    _actionManager->release();
    _actionManager = actionManager;
}

Action* Node::runAction(Action* action)
{
    if (!action) return nullptr;
    // The last argument starts the action paused when the node is not running; resume in onEnter
    // sets it going.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions()
{
    _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    _actionManager->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return _actionManager->getActionByTag(tag, this);
}

ssize_t Node::getNumberOfRunningActions() const
{
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

// ---- scheduling ----

void Node::setScheduler(Scheduler* scheduler)
{
    if (scheduler == _scheduler || !scheduler) return;
    // Timers and the per-frame update are dropped with the old scheduler and must be scheduled
    // again on the new one.
    unscheduleAllCallbacks();
    scheduler->retain();
    _scheduler->release();
    _scheduler = scheduler;
}

void Node::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (dispatcher == _eventDispatcher || !dispatcher) return;
    // Listeners registered for this node with the old dispatcher are not moved to the new one.
    _eventDispatcher->removeEventListenersForTarget(this);
    dispatcher->retain();
    _eventDispatcher->release();
    _eventDispatcher = dispatcher;
}

void Node::scheduleUpdateWithPriority(int priority)
{
    _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate()
{
    _scheduler->unscheduleUpdate(this);
}

void Node::update(float delta) {}

void Node::schedule(SEL_SCHEDULE selector)
{
    schedule(selector, 0.0f, CC_REPEAT_FOREVER, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval)
{
    schedule(selector, interval, CC_REPEAT_FOREVER, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    // The selector overloads meet here. As with actions, a timer set before the node runs starts
    // paused.
    _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay)
{
    // A repeat of 0 means no extra runs, so the callback fires once.
    schedule(selector, 0.0f, 0, delay);
}

void Node::unschedule(SEL_SCHEDULE selector)
{
    _scheduler->unschedule(selector, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const
{
    return _scheduler->isScheduled(selector, const_cast<Node*>(this));
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key)
{
    // Callbacks cannot be compared with each other, so the key together with this node identifies
    // the timer for unschedule and isScheduled.
    _scheduler->schedule(callback, this, 0.0f, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key)
{
    _scheduler->schedule(callback, this, interval, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key)
{
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key)
{
    _scheduler->schedule(callback, this, 0.0f, 0, delay, !_running, key);
}

void Node::unschedule(const std::string& key)
{
    _scheduler->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const
{
    return _scheduler->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks()
{
    _scheduler->unscheduleAllForTarget(this);
}

// ---- physics ----

void Node::setPhysicsBody(PhysicsBody* body)
{
    if (body == _physicsBody) return;
    // A body serves one node at a time. A refused body leaves the current one in place.
    if (body && body->getNode() && body->getNode() != this) {
        log("Node::setPhysicsBody: the body belongs to another node");
        return;
    }
    // The old body leaves its world and is told of the detachment before the reference goes. The
    // pointer must be null before the anchor is centred below, because setAnchorPoint returns
    // early while a body is attached.
    if (_physicsBody) {
        if (PhysicsWorld* world = _physicsBody->getWorld()) world->removeBody(_physicsBody);
        _physicsBody->onDetach();
        _physicsBody->release();
        _physicsBody = nullptr;
    }
    // Passing null only detaches, and the anchor stays where it was.
    if (!body) return;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    body->retain();
    _physicsBody = body;
    body->onAttach(this);
    // A node that is not running adds the body later, in onEnter.
    if (_running) {
        Scene* scene = getScene();
        if (scene && scene->getPhysicsWorld()) scene->getPhysicsWorld()->addBody(body);
    }
}

} // namespace cocos2d
