/*
 * Loads up to three image files as sprites and hands them to MenuItemSprite, which does the
 * showing and switching. The create overloads differ only in how the callback is given and whether
 * there is a disabled image.
 */
#include "2d/MenuItemImage.h"

#include "2d/Sprite.h"

namespace cocos2d {

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage)
{
    return create(normalImage, selectedImage, "", nullptr);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const ccMenuCallback& callback)
{
    return create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const ccMenuCallback& callback)
{
    auto* m = new MenuItemImage();
    if (!m->initWithNormalImage(normalImage, selectedImage, disabledImage, callback)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage, Ref* target,
                                     SEL_MenuHandler selector)
{
    MenuItemImage* m = create(normalImage, selectedImage, "", nullptr);
    // The item is created without a callback and bound afterwards; a null target or selector
    // leaves it without one.
    if (m) m->setTarget(target, selector);
    return m;
}

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const ccMenuCallback& callback)
{
    Sprite* normal = Sprite::create(normalImage);
    // Only the normal image is required. Failing here makes create delete the new item and return
    // null.
    if (!normal) return false;
    // An empty path means no image was asked for, so no load is tried. A failed load also gives
    // null, and the item is still created.
    Sprite* selected = selectedImage.empty() ? nullptr : Sprite::create(selectedImage);
    Sprite* disabled = disabledImage.empty() ? nullptr : Sprite::create(disabledImage);
    return initWithNormalSprite(normal, selected, disabled, callback);
}

} // namespace cocos2d
