// A window of viewSize onto a larger container node that the finger drags. Content offset =
// the container's position in the view: maxContainerOffset() (0, 0) shows the container's
// bottom-left corner, minContainerOffset() its top-right part. A drag past the ends stretches
// (when bounceable), a released drag glides on and slows down, and the content then bounces
// back inside the ends. Drawing is clipped to the view rectangle.
//
// Time comes from the frames (the scheduler), never from a clock: gliding loses 5 % of its
// speed per frame and a bounce takes BOUNCE_DURATION.
#pragma once
#include "2d/Layer.h"
#include "extensions/ScrollViewDelegate.h"

namespace cocos2d {

class ClippingNode;
class EventListenerTouchOneByOne;
class LayerColor;

namespace extension {

class ScrollView : public Layer {
public:
    enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL, BOTH };

    static constexpr float BOUNCE_DURATION = 0.15f;
    // A finger must travel this far (points) before the touch counts as a drag.
    static constexpr float DRAG_THRESHOLD = 7.0f;

    static ScrollView* create();
    // Without a container the view makes an empty one.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);

    bool init() override;
    virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    // Not animated: clamped to the ends unless bounceable. Animated: glides there in
    // BOUNCE_DURATION (the delegate hears every frame).
    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 getContentOffset() const;
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    // The view's own content size is the view size; setContentSize sizes the container.
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return _viewSize; }
    void setContentSize(const Size& size) override;
    Node* getContainer() const { return _container; }
    void setContainer(Node* container);

    Direction getDirection() const { return _direction; }
    virtual void setDirection(Direction direction) { _direction = direction; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    bool isBounceable() const { return _bounceable; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    bool isClippingToBounds() const { return _clippingToBounds; }
    void setClippingToBounds(bool clipping);
    bool isTouchEnabled() const { return _touchListener != nullptr; }
    void setTouchEnabled(bool enabled);

    // A finger is down on the view / it has moved far enough to be a drag.
    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void onExit() override;

protected:
    ScrollView() = default;
    ~ScrollView() override;

    // The offset moved to inside the ends (animated as a bounce).
    void relocateContainer(bool animated);
    Vec2 clampOffset(const Vec2& offset) const;
    void moveContainer(const Vec2& offset);
    void glide(float dt);
    void animate(float dt);
    void stopMotion();
    bool touchInsideView(Touch* touch) const;

    Size _viewSize;
    Node* _container = nullptr;
    // Holds the container and clips it to the stencil, a rectangle of the view's size.
    ClippingNode* _clipper = nullptr;
    LayerColor* _stencil = nullptr;
    Direction _direction = Direction::BOTH;
    ScrollViewDelegate* _delegate = nullptr;
    bool _bounceable = true;
    bool _clippingToBounds = true;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    Touch* _touch = nullptr;
    bool _dragging = false;
    bool _touchMoved = false;
    Vec2 _touchStart;
    Vec2 _touchPoint;
    Vec2 _containerAtTouch;
    Vec2 _glideSpeed;
    Vec2 _animFrom, _animTo;
    float _animDuration = 0.0f;
    float _animElapsed = 0.0f;
};

} // namespace extension
} // namespace cocos2d
