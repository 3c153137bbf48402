// A number drawn from digit pictures: a folder holds the background cell numbk.png and one
// picture per digit, 0.png to 9.png ("comm/number", "comm/lilian_number"). The background is
// the sprite's own picture and covers the first cell; the digits run to the right from it.
#pragma once
#include <string>

#include "cocos2d.h"

class NumberSprite : public cocos2d::Sprite {
public:
    // Null when folder/numbk.png cannot be loaded.
    static NumberSprite* create(const std::string& folder);

    // One digit picture per character, the i-th centred in cell i. A character that is not a
    // digit shows 0 (so "-5" shows 0 and 5); a digit picture that cannot be loaded is left out.
    void setNumber(const std::string& text);

    const std::string& getFolder() const { return _folder; }
    // The text last given to setNumber.
    const std::string& getNumber() const { return _number; }
    float getCellWidth() const { return _cellWidth; }
    float getCellHeight() const { return _cellHeight; }

private:
    NumberSprite() = default;
    bool initWithFolder(const std::string& folder);

    std::string _folder;
    std::string _number;
    float _cellWidth = 0;
    float _cellHeight = 0;
};
