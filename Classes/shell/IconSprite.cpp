/*
 * Builds an icon from a sprite that is itself the frame, with the icon picture, the overlays and
 * the count label as children. The frame's size is read once at creation and places them all. The
 * icon picture and the label are made when first needed and then reused; clearIcon empties the
 * label but removes the picture.
 */
#include "shell/IconSprite.h"

#include "base/AutoreleaseCreate.h"
#include "common/ResourcePath.h"
#include "shell/CountLabel.h"

USING_NS_CC;

namespace {
constexpr size_t kNameLimit = 255;
constexpr int kIconZ = 2;
constexpr int kCountZ = 3;
constexpr int kClearedCountZ = 5;
constexpr float kCountFontSize = 20;
} // namespace

IconSprite* IconSprite::create(const std::string& frameImage, const std::string& secondName,
                               const std::string& thirdName)
{
    return autoreleaseIfInit(new IconSprite(),
                             [&](IconSprite* s) { return s->initWithNames(frameImage, secondName, thirdName); });
}

bool IconSprite::initWithNames(const std::string& frameImage, const std::string& secondName,
                               const std::string& thirdName)
{
    if (!initWithFile(frameImage)) return false;
    _frameWidth = getContentSize().width;
    _frameHeight = getContentSize().height;
    _frameImage = frameImage.substr(0, kNameLimit);
    _secondName = secondName.substr(0, kNameLimit);
    _thirdName = thirdName.substr(0, kNameLimit);
    return true;
}

void IconSprite::setIcon(const std::string& name)
{
    const std::string path = resolveIconPath(name + ".png");
    Sprite* picture = path.empty() ? nullptr : Sprite::create(path);
    if (!picture) return;
    if (!_icon) {
        _icon = picture;
        _icon->setPosition(frameCentre());
        addChild(_icon, kIconZ);
    } else {
        // Only the sprite frame is taken over, so the child keeps its place and z-order; the new
        // sprite itself is not added.
        _icon->setSpriteFrame(picture->getSpriteFrame());
    }
    // Applied on every call, so a scale changed by setIconScale reaches the picture with the next
    // setIcon.
    _icon->setScale(_iconScale);
}

void IconSprite::addOverlay(const std::string& image, int fromFrameCache)
{
    // Counted before the picture is loaded: if the first of two overlays fails, the second still
    // gets z-order 2.
    ++_overlayCount;
    Sprite* overlay = fromFrameCache == 1 ? Sprite::createWithSpriteFrameName(image) : Sprite::create(image);
    if (!overlay) return;
    overlay->setScale(_iconScale);
    overlay->setPosition(frameCentre());
    addChild(overlay, _overlayCount);
}

void IconSprite::makeCountLabel(int z)
{
    _countLabel = CountLabel::create("", kCountFontSize);
    // The label's bottom-right corner is fixed to the frame's, so longer numbers grow to the left.
    _countLabel->setAnchorPoint(Vec2(1, 0));
    _countLabel->setPosition(Vec2(_frameWidth, 0));
    addChild(_countLabel, z);
}

void IconSprite::setCount(int count)
{
    if (!_countLabel) makeCountLabel(kCountZ);
    _countLabel->setString(std::to_string(count));
}

void IconSprite::clearIcon()
{
    // Whichever method first needs the label fixes its z-order: 3 from setCount, 5 from here.
    if (!_countLabel) makeCountLabel(kClearedCountZ);
    _countLabel->setString("");
    if (_icon) {
        _icon->removeFromParentAndCleanup(true);
        // Cleared so that setIcon creates a new child and does not use the removed one.
        _icon = nullptr;
    }
}
