/*
 * Builds a battle button as centred child sprites over a background frame: decoration layers, one
 * icon whose picture can change, and a count label over a badge. The size read in initWithFrame
 * places them all, so it has to succeed before anything is added. The icon and the label start
 * null, and the calls that change them do nothing until setOrCreateIcon and addQuantityBadge have
 * made them.
 */
#include "entities/PlayButtonSprite.h"

#include "base/AutoreleaseCreate.h"
#include "common/StringHelpers.h"

USING_NS_CC;

namespace {

// The frame of a picture: from the sprite-frame cache or from the picture file; null when missing.
SpriteFrame* pictureFrame(const std::string& image, int fromFrame)
{
    if (fromFrame == 1) return SpriteFrameCache::getInstance()->getSpriteFrameByName(image);
    // The sprite only serves to get a frame of the whole picture. It is autoreleased and never
    // added to a parent, so the caller has to hand the frame to a sprite at once or retain it.
    Sprite* picture = Sprite::create(image);
    return picture ? picture->getSpriteFrame() : nullptr;
}

} // namespace

PlayButtonSprite* PlayButtonSprite::create(const std::string& frameName)
{
    return autoreleaseIfInit(new PlayButtonSprite(), [&](PlayButtonSprite* b) { return b->initWithFrame(frameName); });
}

bool PlayButtonSprite::initWithFrame(const std::string& frameName)
{
    if (!initWithSpriteFrameName(frameName)) return false;
    _width = getContentSize().width;
    _height = getContentSize().height;
    return true;
}

Sprite* PlayButtonSprite::addCentredFrame(const std::string& frameName, int z)
{
    Sprite* layer = Sprite::createWithSpriteFrameName(frameName);
    if (!layer) return nullptr;
    layer->setPosition(_width / 2, _height / 2);
    addChild(layer, z);
    return layer;
}

void PlayButtonSprite::addFrameChild(const std::string& frameName, int z)
{
    addCentredFrame(frameName, z);
}

void PlayButtonSprite::addFrameChildAlt(const std::string& frameName, int z)
{
    // A missing frame leaves the earlier second layer in place. A further success moves the
    // pointer only; the earlier layer stays a child.
    if (Sprite* layer = addCentredFrame(frameName, z)) _secondLayer = layer;
}

void PlayButtonSprite::setOrCreateIcon(const std::string& image, int z, int fromFrame)
{
    if (_icon) {
        setIcon(image, fromFrame);
        return;
    }
    // Checked before the icon is made, so after a missing picture _icon is still null and a later
    // call can create it with its own z.
    SpriteFrame* frame = pictureFrame(image, fromFrame);
    if (!frame) return;
    _icon = Sprite::createWithSpriteFrame(frame);
    _icon->setPosition(_width / 2, _height / 2);
    addChild(_icon, z);
}

void PlayButtonSprite::setIcon(const std::string& image, int fromFrame)
{
    if (!_icon) return;
    if (SpriteFrame* frame = pictureFrame(image, fromFrame)) _icon->setSpriteFrame(frame);
}

void PlayButtonSprite::clearIcon()
{
    if (!_icon) return;
    // The icon node stays, so setIcon can fill it again. When the frame is not cached the old
    // picture remains.
    if (SpriteFrame* empty = SpriteFrameCache::getInstance()->getSpriteFrameByName("bulletbk.png"))
        _icon->setSpriteFrame(empty);
}

void PlayButtonSprite::addQuantityBadge()
{
    if (Sprite* badge = Sprite::createWithSpriteFrameName("item_button_quantity.png")) {
        badge->setPosition(_width - 10, 20);
        addChild(badge, 1);
    }
    _quantityLabel = Label::createWithSystemFont("", "", 23);
    // Near the lower right corner: a button 100 wide has the badge at (90, 20) and the label at
    // (88, 22), one z higher. The label is made even without the badge picture.
    _quantityLabel->setPosition(_width - 12, 22);
    addChild(_quantityLabel, 2);
}

void PlayButtonSprite::setQuantity(int count)
{
    if (_quantityLabel) _quantityLabel->setString(intToString(count));
}

void PlayButtonSprite::clearQuantity()
{
    if (_quantityLabel) _quantityLabel->setString("");
}
