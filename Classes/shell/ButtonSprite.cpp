/*
 * Builds an image button from a named picture and swaps its sprite frame and scale when pressed or
 * released. Both factories go through one init, which records whether the names are cached frames
 * or files; setState later follows that record to look the picture up. The press calls combine
 * setState with a scale action measured from the base scale.
 */
#include "shell/ButtonSprite.h"

#include "base/AutoreleaseCreate.h"

USING_NS_CC;

namespace {
constexpr int kPressActionTag = 0x5052; // one press action at a time
} // namespace

ButtonSprite* ButtonSprite::create(const std::string& normalImage, const std::string& pressedImage,
                                   const std::string& thirdImage)
{
    return autoreleaseIfInit(new ButtonSprite(), [&](ButtonSprite* b) {
        return b->initWithNames(normalImage, pressedImage, thirdImage, false);
    });
}

ButtonSprite* ButtonSprite::createWithSpriteFrameName(const std::string& normalFrame, const std::string& pressedFrame,
                                                      const std::string& thirdFrame)
{
    return autoreleaseIfInit(new ButtonSprite(), [&](ButtonSprite* b) {
        return b->initWithNames(normalFrame, pressedFrame, thirdFrame, true);
    });
}

bool ButtonSprite::initWithNames(const std::string& normal, const std::string& pressed, const std::string& third,
                                 bool useFrameCache)
{
    bool ok = useFrameCache ? initWithSpriteFrameName(normal) : initWithFile(normal);
    if (!ok) return false;
    _width = getContentSize().width;
    _height = getContentSize().height;
    // These pointers are never null here, so an empty name is stored too.
    setNames(normal.c_str(), pressed.c_str(), third.c_str());
    _useFrameCache = useFrameCache;
    return true;
}

void ButtonSprite::setNames(const char* normalImage, const char* pressedImage, const char* thirdImage)
{
    if (normalImage) _normalImage = normalImage;
    if (pressedImage) _pressedImage = pressedImage;
    if (thirdImage) _thirdImage = thirdImage;
}

// The state is recorded even when the picture is not found. For image files a temporary sprite is
// made just to take its frame.
void ButtonSprite::setState(int state)
{
    _state = state;
    const std::string& name = state == 1 ? _pressedImage : _normalImage;
    if (_useFrameCache) {
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) setSpriteFrame(frame);
    } else if (Sprite* picture = Sprite::create(name)) {
        setSpriteFrame(picture->getSpriteFrame());
    }
}

void ButtonSprite::setBaseScale(float scale)
{
    _baseScale = scale;
    setScale(scale);
}

// The box follows the current scale: a centred button 100 wide at scale 1 reaches 5 further on
// each side once grown to 1.1.
bool ButtonSprite::containsPoint(const Vec2& pointInParent) const
{
    return getBoundingBox().containsPoint(pointInParent);
}

void ButtonSprite::pressDown()
{
    setState(1);
    showGrown(true);
}

void ButtonSprite::pressUp()
{
    showGrown(false);
    setState(0);
}

void ButtonSprite::showGrown(bool grown)
{
    // Without this stop, a quick release would leave two actions writing the scale at once.
    stopActionByTag(kPressActionTag);
    // The target is absolute, so repeated presses never add up: base 0.8 grows to 0.88 and returns
    // to 0.8.
    Action* scale = ScaleTo::create(kPressSeconds, grown ? _baseScale * kPressGrowth : _baseScale);
    scale->setTag(kPressActionTag);
    runAction(scale);
}
