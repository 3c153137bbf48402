// A plain image sprite used as a menu-bar button; it remembers its size at creation.
#pragma once
#include <string>

#include "cocos2d.h"

class MenuButtonSprite : public cocos2d::Sprite {
public:
    // Null (nothing leaked) when the image cannot be loaded.
    static MenuButtonSprite* create(const std::string& imageFile);

    float getWidth() const { return _width; }
    float getHeight() const { return _height; }

private:
    MenuButtonSprite() = default;
    bool initWithImage(const std::string& imageFile);

    float _width = 0;
    float _height = 0;
};
