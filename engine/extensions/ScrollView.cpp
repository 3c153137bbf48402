/*
 * Lets a finger drag a container node behind a clipping window. onTouchBegan stops any motion
 * still running, and onTouchMoved shifts the container and keeps the last step as the glide speed.
 * The release then either starts glide or goes straight to relocateContainer, which animates
 * content back inside the ends. Drag, glide and animation all move the container through
 * moveContainer, so the delegate hears of each step. Glide and animation run under separate
 * scheduler keys, and stopMotion cancels both.
 */
#include "extensions/ScrollView.h"

#include <algorithm>
#include <new>

#include "2d/ClippingNode.h"
#include "2d/LayerColor.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/Touch.h"

namespace cocos2d {
namespace extension {

namespace {

const char* const kGlideKey = "ScrollView.glide";
const char* const kAnimateKey = "ScrollView.animate";
const float kGlideKeep = 0.95f;
const float kGlideStop = 1.0f;

} // namespace

ScrollView* ScrollView::create()
{
    return create(Size(200, 200), nullptr);
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container)
{
    auto* view = new (std::nothrow) ScrollView();
    if (view && view->initWithViewSize(viewSize, container)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

ScrollView::~ScrollView()
{
    if (_stencil) _stencil->release();
}

bool ScrollView::init()
{
    return initWithViewSize(Size(200, 200), nullptr);
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container)
{
    if (!Layer::init()) return false;
    _stencil = LayerColor::create(Color4B(255, 255, 255, 255));
    _stencil->retain(); // also while clipping is off and the clipper lets go of it
    _clipper = ClippingNode::create(_stencil);
    Layer::addChild(_clipper);
    setContainer(container ? container : Node::create());
    setViewSize(viewSize);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContainer(Node* container)
{
    if (!container || container == _container) return;
    if (_container) _clipper->removeChild(_container, true);
    _container = container;
    // The container's position is its bottom-left corner, whatever node it is.
    _container->ignoreAnchorPointForPosition(false);
    // Scaling then grows the container up and to the right from that corner, which
    // minContainerOffset counts on.
    _container->setAnchorPoint(Vec2::ZERO);
    _clipper->addChild(_container);
    _container->setPosition(Vec2::ZERO);
}

void ScrollView::setViewSize(const Size& size)
{
    _viewSize = size;
    // Called on Node because this class's own setContentSize would size the container instead.
    Node::setContentSize(size);
    _stencil->setContentSize(size);
}

void ScrollView::setContentSize(const Size& size)
{
    // Layer::init sizes the node before the container exists.
    if (!_container) {
        Node::setContentSize(size);
        return;
    }
    _container->setContentSize(size);
}

void ScrollView::setClippingToBounds(bool clipping)
{
    _clippingToBounds = clipping;
    // Without a stencil an inverted clipping node cuts nothing away.
    _clipper->setStencil(clipping ? _stencil : nullptr);
    _clipper->setInverted(!clipping);
}

void ScrollView::setTouchEnabled(bool enabled)
{
    // A second enable would register another listener and lose the pointer to the first one.
    if (enabled == isTouchEnabled()) return;
    if (!enabled) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener = nullptr;
        _touch = nullptr;
        _dragging = _touchMoved = false;
        return;
    }
    _touchListener = addOwnTouchListener(true);
}

// ---- offsets ----

Vec2 ScrollView::getContentOffset() const
{
    return _container->getPosition();
}

Vec2 ScrollView::maxContainerOffset() const
{
    return Vec2::ZERO;
}

Vec2 ScrollView::minContainerOffset() const
{
    const Size& size = _container->getContentSize();
    // View width 200: a container 500 wide gives -300, at scale 2 it gives -800, and one only 100
    // wide gives +100.
    return Vec2(_viewSize.width - size.width * _container->getScaleX(),
                _viewSize.height - size.height * _container->getScaleY());
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const
{
    // With view 200 and content 500 the ends are -300 and 0, so -350 becomes -300 and 20 becomes
    // 0. With content 100 lo is 100, above hi; applying hi last is what brings the result to 0.
    const Vec2 lo = minContainerOffset();
    const Vec2 hi = maxContainerOffset();
    // Content smaller than the view rests at the maximum (0).
    return Vec2(std::min(std::max(offset.x, lo.x), hi.x), std::min(std::max(offset.y, lo.y), hi.y));
}

void ScrollView::moveContainer(const Vec2& offset)
{
    _container->setPosition(offset);
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated)
{
    if (animated) {
        setContentOffsetInDuration(offset, BOUNCE_DURATION);
        return;
    }
    // An animation left running would overwrite this offset on the next frame.
    unschedule(kAnimateKey);
    moveContainer(_bounceable ? offset : clampOffset(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration)
{
    unschedule(kAnimateKey);
    // animate divides by the duration, so zero or less jumps straight to the target.
    if (duration <= 0.0f) {
        moveContainer(offset);
        return;
    }
    _animFrom = _container->getPosition();
    _animTo = offset;
    _animDuration = duration;
    _animElapsed = 0.0f;
    schedule([this](float dt) { animate(dt); }, kAnimateKey);
}

void ScrollView::animate(float dt)
{
    _animElapsed += dt;
    const float t = std::min(1.0f, _animElapsed / _animDuration);
    // Unscheduled before the move, so an animation that the delegate starts from its callback,
    // under the same key, is not cancelled.
    if (t >= 1.0f) unschedule(kAnimateKey);
    moveContainer(_animFrom.lerp(_animTo, t));
}

void ScrollView::relocateContainer(bool animated)
{
    const Vec2 current = _container->getPosition();
    const Vec2 inside = clampOffset(current);
    if (inside != current) setContentOffset(inside, animated);
}

void ScrollView::stopMotion()
{
    unschedule(kGlideKey);
    unschedule(kAnimateKey);
}

void ScrollView::glide(float)
{
    // The speed is in points per frame and is not scaled by dt.
    const Vec2 target = _container->getPosition() + _glideSpeed;
    const Vec2 inside = clampOffset(target);
    const bool pastEnd = inside != target;
    // At -290 with speed -20 and an end at -300, bounceable content goes to -310 and is animated
    // back; otherwise it stops at -300 and relocateContainer finds nothing to do.
    moveContainer(_bounceable ? target : inside);
    // A speed of 20 drops to 1 or below after 59 frames.
    _glideSpeed *= kGlideKeep;
    // Past an end the glide stops and the content bounces back inside.
    if (pastEnd || _glideSpeed.length() <= kGlideStop) {
        unschedule(kGlideKey);
        relocateContainer(true);
    }
}

// ---- touches ----

bool ScrollView::touchInsideView(Touch* touch) const
{
    // A hidden parent hides the view too, so it must not take touches.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    const Vec2 p = convertTouchToNodeSpace(touch);
    return Rect(0, 0, _viewSize.width, _viewSize.height).containsPoint(p);
}

bool ScrollView::onTouchBegan(Touch* touch, Event*)
{
    // One finger scrolls; a second one is left to others.
    if (_touch || !isRunning() || !touchInsideView(touch)) return false;
    // Content caught in mid-bounce stays where it is until it is dragged or the release relocates
    // it.
    stopMotion();
    _touch = touch;
    _dragging = true;
    _touchMoved = false;
    _touchStart = _touchPoint = convertTouchToNodeSpace(touch);
    _glideSpeed = Vec2::ZERO;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*)
{
    if (touch != _touch) return;
    const Vec2 point = convertTouchToNodeSpace(touch);
    // Drops movement on the axes that do not scroll. With Direction::NONE both go, so the length
    // stays 0 and never reaches DRAG_THRESHOLD.
    auto along = [this](Vec2 v) {
        if (_direction == Direction::VERTICAL || _direction == Direction::NONE) v.x = 0;
        if (_direction == Direction::HORIZONTAL || _direction == Direction::NONE) v.y = 0;
        return v;
    };
    if (!_touchMoved) {
        if (along(point - _touchStart).length() < DRAG_THRESHOLD) return;
        _touchMoved = true;
    }
    // Until the threshold is passed _touchPoint stays at the start, so the first step covers the
    // whole distance and the content catches up with the finger.
    const Vec2 step = along(point - _touchPoint);
    _touchPoint = point;
    Vec2 target = _container->getPosition() + step;
    if (!_bounceable) target = clampOffset(target);
    moveContainer(target);
    _glideSpeed = step;
}

void ScrollView::onTouchEnded(Touch* touch, Event*)
{
    if (touch != _touch) return;
    const bool moved = _touchMoved;
    _touch = nullptr;
    _dragging = false;
    _touchMoved = false;
    if (moved && _glideSpeed.length() > kGlideStop) {
        schedule([this](float dt) { glide(dt); }, kGlideKey);
    } else {
        relocateContainer(true);
    }
}

void ScrollView::onTouchCancelled(Touch* touch, Event*)
{
    if (touch != _touch) return;
    _touch = nullptr;
    _dragging = false;
    _touchMoved = false;
    relocateContainer(true);
}

void ScrollView::onExit()
{
    stopMotion();
    // A _touch left set would make onTouchBegan refuse every later touch.
    _touch = nullptr;
    _dragging = false;
    _touchMoved = false;
    Layer::onExit();
}

} // namespace extension
} // namespace cocos2d
