/*
 * Loads the sprite from one image and copies its content size once, so a later size change does
 * not alter getWidth or getHeight.
 */
#include "shell/MenuButtonSprite.h"

#include "base/AutoreleaseCreate.h"

MenuButtonSprite* MenuButtonSprite::create(const std::string& imageFile)
{
    return cocos2d::autoreleaseIfInit(new MenuButtonSprite(), [&](MenuButtonSprite* s) { return s->initWithImage(imageFile); });
}

bool MenuButtonSprite::initWithImage(const std::string& imageFile)
{
    if (!initWithFile(imageFile)) return false;
    _width = getContentSize().width;
    _height = getContentSize().height;
    return true;
}
