// A menu item made from image files.
#pragma once
#include <string>

#include "2d/MenuItemSprite.h"

namespace cocos2d {

class MenuItemImage : public MenuItemSprite {
public:
    // Null when the normal image cannot be loaded; a missing selected or disabled image is
    // simply left out.
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const ccMenuCallback& callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const ccMenuCallback& callback = nullptr);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage, Ref* target,
                                 SEL_MenuHandler selector);

    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, const ccMenuCallback& callback);

protected:
    MenuItemImage() = default;
};

} // namespace cocos2d
