/*
 * Loads the background cell first and takes its size as the cell size, which setNumber uses to lay
 * out the digit pictures.
 */
#include "shell/NumberSprite.h"

#include "base/AutoreleaseCreate.h"

USING_NS_CC;

NumberSprite* NumberSprite::create(const std::string& folder)
{
    return autoreleaseIfInit(new NumberSprite(), [&](NumberSprite* s) { return s->initWithFolder(folder); });
}

bool NumberSprite::initWithFolder(const std::string& folder)
{
    if (!initWithFile(folder + "/numbk.png")) return false;
    _folder = folder;
    _cellWidth = getContentSize().width;
    _cellHeight = getContentSize().height;
    return true;
}

void NumberSprite::setNumber(const std::string& text)
{
    // This removes every child, so a node added to this sprite by other code is lost at the next
    // number.
    removeAllChildrenWithCleanup(true);
    _number = text;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : 0;
        Sprite* picture = Sprite::create(_folder + "/" + std::to_string(digit) + ".png");
        if (!picture) continue;
        // With cells 20 wide, the character at index 2 is centred at 2 * 20 + 10 = 50. A picture
        // that fails to load leaves its cell empty.
        picture->setPosition(Vec2(float(i) * _cellWidth + _cellWidth / 2, _cellHeight / 2));
        addChild(picture, 1);
    }
}
