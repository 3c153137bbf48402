// The scene-graph node: children ordered by local z, a 2D transform, opacity and colour
// with optional cascading, and its own actions, timers and touch listeners.
//
// Lifetime: create() returns an autoreleased node; a parent holds one reference on each
// child. A removed child is handed to the autorelease pool instead of being released at
// once, so a node removed during a frame stays valid until the frame ends.
//
// Rendering hook: the renderer calls visit() on the running scene once per frame; visit()
// sorts children (stable by local z), computes the node-to-world transform and calls draw()
// between the negative-z and the other children. Subclasses that draw override draw();
// a subclass whose geometry differs (flips baked into the transform, for instance) may
// override getNodeToParentTransform().
//
// Physics hook: setPhysicsBody attaches a PhysicsBody (physics/PhysicsBody.h); attaching
// centres the anchor at (0.5, 0.5) and setAnchorPoint is ignored while a body is attached.
// The body joins the scene's PhysicsWorld when the node enters a physics scene and leaves
// it on exit; setPosition/setRotation tell the body through PhysicsBody::onNodeMoved.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

#include "base/Color3B.h"
#include "base/Ref.h"
#include "base/Vector.h"
#include "math/AffineTransform.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

namespace cocos2d {

class Action;
class ActionManager;
class EventDispatcher;
class PhysicsBody;
class Renderer;
class Scene;
class Scheduler;
class Touch;

class Node : public Ref {
public:
    static const int INVALID_TAG = -1;

    // Flags passed down by visit(): what changed since the last frame.
    enum {
        FLAGS_TRANSFORM_DIRTY = 1u << 0,
        FLAGS_CONTENT_SIZE_DIRTY = 1u << 1,
        FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY,
    };

    static Node* create();
    virtual bool init();

    // --- order ---
    virtual void setLocalZOrder(int localZOrder);
    // The engine's older name for setLocalZOrder.
    virtual void setZOrder(int z) { setLocalZOrder(z); }
    int getLocalZOrder() const { return _localZOrder; }
    int getZOrder() const { return _localZOrder; }
    // Only touch priority reads it here: a higher global z is in front.
    virtual void setGlobalZOrder(float globalZOrder);
    float getGlobalZOrder() const { return _globalZOrder; }
    unsigned int getOrderOfArrival() const { return _orderOfArrival; }

    // --- geometry ---
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void getPosition(float* x, float* y) const
    {
        *x = _position.x;
        *y = _position.y;
    }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    // Ignored while a physics body is attached.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    // When set, the position places the node's bottom-left corner, whatever the anchor.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale; meaningful when both are equal.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, positive turns clockwise on screen.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }
    virtual void setVisible(bool visible);
    bool isVisible() const { return _visible; }

    // --- opacity and colour ---
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    // The opacity after the ancestors' cascade.
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setCascadeColorEnabled(bool enabled);
    virtual void setOpacityModifyRGB(bool value) { _opacityModifyRGB = value; }
    virtual bool isOpacityModifyRGB() const { return _opacityModifyRGB; }

    // --- children ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    // In insertion order until the next visit sorts them (sortAllChildren sorts now).
    Vector<Node*>& getChildren() { return _children; }
    const Vector<Node*>& getChildren() const { return _children; }
    ssize_t getChildrenCount() const { return _children.size(); }
    virtual void setParent(Node* parent);
    Node* getParent() const { return _parent; }
    // The scene this node is in, or nullptr.
    Scene* getScene() const;

    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    // Stable sort by local z: equal z keeps the order of arrival.
    virtual void sortAllChildren();

    int getTag() const { return _tag; }
    virtual void setTag(int tag) { _tag = tag; }
    const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    void* getUserData() const { return _userData; }
    void setUserData(void* userData) { _userData = userData; }
    Ref* getUserObject() const { return _userObject; }
    // Retained while set.
    void setUserObject(Ref* userObject);

    // --- life cycle ---
    // True between onEnter and onExit: the node is in the running scene.
    bool isRunning() const { return _running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, timers and listeners of this node and its children.
    virtual void cleanup();

    // --- rendering hooks ---
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags);
    virtual void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags);
    // The node-to-world transform computed by the last visit().
    const AffineTransform& getModelViewTransform() const { return _modelViewTransform; }

    // --- transforms and conversions ---
    virtual const AffineTransform& getNodeToParentTransform() const;
    virtual const AffineTransform& getParentToNodeTransform() const;
    virtual AffineTransform getNodeToWorldTransform() const;
    virtual AffineTransform getWorldToNodeTransform() const;
    // The content rectangle in the parent's space.
    virtual Rect getBoundingBox() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;

    // --- actions ---
    virtual void setActionManager(ActionManager* actionManager);
    ActionManager* getActionManager() const { return _actionManager; }
    // Paused until the node enters the running scene.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    ssize_t getNumberOfRunningActions() const;

    // --- scheduling ---
    virtual void setScheduler(Scheduler* scheduler);
    Scheduler* getScheduler() const { return _scheduler; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    virtual void setEventDispatcher(EventDispatcher* dispatcher);

    // update(float) every frame, after the actions, in scheduling order at priority 0.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float delta);

    // Timers run after every update. repeat counts extra runs (CC_REPEAT_FOREVER for ever);
    // the first run comes after delay, or after interval when delay is 0.
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Timers and the per-frame update.
    void unscheduleAllCallbacks();
    void unscheduleAllSelectors() { unscheduleAllCallbacks(); }

    // Pauses or resumes this node's timers, update, actions and listeners.
    virtual void pause();
    virtual void resume();

    // --- physics ---
    virtual void setPhysicsBody(PhysicsBody* body);
    PhysicsBody* getPhysicsBody() const { return _physicsBody; }

    // Bumped by every change of the scene graph's shape or order; the touch dispatcher
    // re-sorts its scene-graph listeners when it moves.
    static uint64_t getSceneGraphRevision() { return s_sceneGraphRevision; }
    static void markSceneGraphChanged() { ++s_sceneGraphRevision; }

protected:
    Node();
    ~Node() override;

    void insertChild(Node* child, int z);
    void detachChild(Node* child, ssize_t index, bool cleanup);
    void updateCascadeOpacity();
    void disableCascadeOpacity();
    void updateCascadeColor();
    void disableCascadeColor();
    void markTransformDirty();
    // Re-applies the cascade after colour or opacity changed (drawing nodes refresh here).
    virtual void updateColor() {}

    friend class EventDispatcher;

    // What a frame's actions and draw walk read of every node comes first, within two cache
    // lines: a frame of thousands of moving nodes is bound by the lines it touches.
    Vec2 _position;
    PhysicsBody* _physicsBody = nullptr;
    mutable bool _transformDirty = true;
    mutable bool _inverseDirty = true;
    bool _transformUpdated = true;
    bool _contentSizeDirty = true;
    bool _visible = true;
    bool _reorderChildDirty = false;
    bool _ignoreAnchorPointForPosition = false;
    int _localZOrder = 0;
    float _rotation = 0.0f;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    Vec2 _anchorPointInPoints;
    mutable AffineTransform _transform;
    Vector<Node*> _children;
    AffineTransform _modelViewTransform;

    Vec2 _anchorPoint;
    Size _contentSize;
    mutable AffineTransform _inverse;

    float _globalZOrder = 0.0f;
    unsigned int _orderOfArrival = 0;
    Node* _parent = nullptr;

    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;

    bool _running = false;

    uint8_t _displayedOpacity = 255;
    uint8_t _realOpacity = 255;
    Color3B _displayedColor = Color3B(255, 255, 255);
    Color3B _realColor = Color3B(255, 255, 255);
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;
    bool _opacityModifyRGB = false;

    // Front-to-back position assigned by the touch dispatcher's scene walk.
    int _eventOrder = -1;

    static unsigned int s_globalOrderOfArrival;
    static uint64_t s_sceneGraphRevision;

private:
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
};

} // namespace cocos2d
