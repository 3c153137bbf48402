/*
 * Turns the position of one finger into a value between two bounds and shows it by moving a thumb
 * and cropping a progress sprite. Touches are mapped by valueForLocation and passed to setValue,
 * which clamps, redraws through layout and notifies the connected targets. The finger being
 * followed is kept in _touch from onTouchBegan until endDrag, and other touches are ignored
 * meanwhile.
 */
#include "extensions/ControlSlider.h"

#include <algorithm>
#include <new>

#include "2d/Sprite.h"

namespace cocos2d {
namespace extension {

namespace {
const Color3B kThumbPressed(128, 128, 128);
const Color3B kWhite(255, 255, 255);
} // namespace

ControlSlider* ControlSlider::create(const std::string& backgroundFile, const std::string& progressFile,
                                     const std::string& thumbFile)
{
    Sprite* background = Sprite::create(backgroundFile);
    Sprite* progress = Sprite::create(progressFile);
    Sprite* thumb = Sprite::create(thumbFile);
    if (!background || !progress || !thumb) return nullptr;
    return create(background, progress, thumb);
}

ControlSlider* ControlSlider::create(Sprite* background, Sprite* progress, Sprite* thumb)
{
    auto* slider = new (std::nothrow) ControlSlider();
    if (slider && slider->initWithSprites(background, progress, thumb)) {
        slider->autorelease();
        return slider;
    }
    delete slider;
    return nullptr;
}

bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb)
{
    if (!background || !progress || !thumb || !Control::init()) return false;
    _background = background;
    _progress = progress;
    _thumb = thumb;
    // The uncropped rectangle is saved because layout replaces the sprite's own; each crop is
    // computed from this one.
    _progressRect = progress->getTextureRect();
    const Size size = background->getContentSize();
    setContentSize(size);
    _background->setAnchorPoint(Vec2(0.5f, 0.5f));
    _background->setPosition(Vec2(size.width / 2, size.height / 2));
    addChild(_background);
    // Anchored at its left edge, the progress sprite keeps its start fixed while its width
    // changes.
    _progress->setAnchorPoint(Vec2(0.0f, 0.5f));
    _progress->setPosition(Vec2(0, size.height / 2));
    addChild(_progress);
    _thumb->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(_thumb);
    layout();
    return true;
}

void ControlSlider::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (_thumb) _thumb->setOpacity(enabled ? 255 : 128);
}

void ControlSlider::setValue(float value)
{
    // Targets are notified even when clamping leaves the value unchanged, so a handler that calls
    // setValue again must have a way to stop.
    _value = std::min(std::max(value, _minimumValue), _maximumValue);
    layout();
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlSlider::setMinimumValue(float minimum)
{
    _minimumValue = minimum;
    // layout divides by the distance between the bounds, so a minimum that reaches the maximum
    // pushes it up. With bounds 0 to 10 and value 3, a minimum of 12 gives bounds 12 to 13 and
    // value 12.
    if (_minimumValue >= _maximumValue) _maximumValue = _minimumValue + 1.0f;
    setValue(_value);
}

void ControlSlider::setMaximumValue(float maximum)
{
    _maximumValue = maximum;
    if (_maximumValue <= _minimumValue) _minimumValue = _maximumValue - 1.0f;
    setValue(_value);
}

void ControlSlider::layout()
{
    if (!_thumb) return;
    const Size size = getContentSize();
    // With bounds 0 to 10, value 2.5 and width 200, the share is 0.25: the thumb sits at x = 50
    // and a progress image 80 wide shows its first 20.
    const float share = (_value - _minimumValue) / (_maximumValue - _minimumValue);
    const float x = size.width * share;
    _thumb->setPosition(Vec2(x, size.height / 2));
    Rect shown = _progressRect;
    shown.size.width = _progressRect.size.width * share;
    _progress->setTextureRect(shown);
}

float ControlSlider::valueForLocation(const Vec2& location) const
{
    const float width = getContentSize().width;
    // The reverse of layout: x = 50 of 200 gives a share of 0.25. Positions past either end give
    // that end's bound, and a zero width gives the minimum instead of a division by zero.
    const float share = width > 0 ? std::min(std::max(location.x / width, 0.0f), 1.0f) : 0.0f;
    return _minimumValue + share * (_maximumValue - _minimumValue);
}

bool ControlSlider::isTouchInside(Touch* touch) const
{
    const Vec2 p = getTouchLocation(touch);
    const Size size = getContentSize();
    const Size thumb = _thumb->getContentSize();
    const float height = std::max(size.height, thumb.height);
    // Half a thumb is added at each end, since the thumb is centred on the ends of the track. A
    // 200 by 10 track with a 30 by 40 thumb accepts x from -15 to 215 and y from -15 to 25.
    const Rect area(-thumb.width / 2, (size.height - height) / 2, size.width + thumb.width, height);
    return area.containsPoint(p);
}

bool ControlSlider::onTouchBegan(Touch* touch, Event*)
{
    if (_touch || !isEnabled() || !isRunning()) return false;
    // A hidden ancestor hides the slider too, though the slider's own flag may still say visible.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (!isTouchInside(touch)) return false;
    _touch = touch;
    // Selected before the value changes, so handlers called by setValue already see the drag in
    // progress.
    setSelected(true);
    _thumb->setColor(kThumbPressed);
    setValue(valueForLocation(getTouchLocation(touch)));
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch, Event*)
{
    // There is no inside test here: a drag may leave the track and still move the thumb.
    if (touch != _touch) return;
    setValue(valueForLocation(getTouchLocation(touch)));
}

// Shared by release, cancel and exit; the value stays where the last move put it and no event is
// sent.
void ControlSlider::endDrag()
{
    _touch = nullptr;
    setSelected(false);
    _thumb->setColor(kWhite);
}

void ControlSlider::onTouchEnded(Touch* touch, Event*)
{
    if (touch == _touch) endDrag();
}

void ControlSlider::onTouchCancelled(Touch* touch, Event*)
{
    if (touch == _touch) endDrag();
}

// If _touch stayed set after leaving the scene, onTouchBegan would refuse every touch once the
// slider was shown again.
void ControlSlider::onExit()
{
    // Its listener hears no more of a finger that was down.
    if (_touch) endDrag();
    Control::onExit();
}

} // namespace extension
} // namespace cocos2d
