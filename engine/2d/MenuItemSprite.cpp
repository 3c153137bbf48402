/*
 * Shows one of up to three child nodes depending on whether the item is normal, selected or
 * disabled. The image setters, unselected and setEnabled end in updateImagesVisibility, which
 * works out the unselected look from _enabled; selected sets visibility itself. The normal node
 * also gives the item its size.
 */
#include "2d/MenuItemSprite.h"

namespace cocos2d {

namespace {
const int kNormalTag = 0x1;
const int kSelectedTag = 0x2;
const int kDisabledTag = 0x3;
} // namespace

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite)
{
    return create(normalSprite, selectedSprite, disabledSprite, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, const ccMenuCallback& callback)
{
    return create(normalSprite, selectedSprite, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                       const ccMenuCallback& callback)
{
    auto* m = new MenuItemSprite();
    if (!m->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, callback)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

bool MenuItemSprite::initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                          const ccMenuCallback& callback)
{
    // initWithCallback runs before the images are set because it sets _enabled, which
    // updateImagesVisibility reads.
    if (!normalSprite || !initWithCallback(callback)) return false;
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemSprite::setNormalImage(Node* image)
{
    // Setting the same node again must stop here, since the steps below would add it and then
    // remove it as the old image.
    if (image == _normalImage) return;
    if (image) {
        addChild(image, 0, kNormalTag);
        image->setAnchorPoint(Vec2(0, 0));
        // Only the normal image sets the content size, and with it the area Menu tests for
        // touches; the selected and disabled images may differ in size without changing it.
        setContentSize(image->getContentSize());
    }
    if (_normalImage) removeChild(_normalImage, true);
    _normalImage = image;
    // Decides whether the new node shows, so an image replaced while the item is selected brings
    // back the unselected look.
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image)
{
    if (image == _selectedImage) return;
    if (image) {
        addChild(image, 0, kSelectedTag);
        image->setAnchorPoint(Vec2(0, 0));
    }
    if (_selectedImage) removeChild(_selectedImage, true);
    _selectedImage = image;
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image)
{
    if (image == _disabledImage) return;
    if (image) {
        addChild(image, 0, kDisabledTag);
        image->setAnchorPoint(Vec2(0, 0));
    }
    if (_disabledImage) removeChild(_disabledImage, true);
    _disabledImage = image;
    updateImagesVisibility();
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    if (!_normalImage) return;
    if (_disabledImage) _disabledImage->setVisible(false);
    // The normal image gives way only if there is a selected one; otherwise it stays, so the item
    // never goes blank when touched.
    if (_selectedImage) {
        _normalImage->setVisible(false);
        _selectedImage->setVisible(true);
    } else {
        _normalImage->setVisible(true);
    }
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled)
{
    if (_enabled == enabled) return;
    // The flag must change first, as updateImagesVisibility reads it.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility()
{
    // A disabled item without a disabled image keeps showing its normal one. The selected image is
    // hidden in both cases, so disabling an item during a touch also ends its selected look.
    bool showDisabled = !_enabled && _disabledImage;
    if (_normalImage) _normalImage->setVisible(!showDisabled);
    if (_selectedImage) _selectedImage->setVisible(false);
    if (_disabledImage) _disabledImage->setVisible(showDisabled);
}

} // namespace cocos2d
