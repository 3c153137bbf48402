// The battle score: two numbers drawn from digit pictures with a separator between them, one
// glyph per cell of the number background's size, running right from its left edge.
#pragma once
#include <string>

#include "cocos2d.h"

class BattleStatusSprite : public cocos2d::Sprite {
public:
    // The folder's "numbk.png" is the background and the glyph cell; null when it is missing.
    static BattleStatusSprite* create(const std::string& folder);
    ~BattleStatusSprite() override;
    bool init() override;

    // first, the folder's "split.png", second; a character that is not a digit shows 0, and a
    // glyph that does not load takes no cell.
    void setNumbers(const std::string& first, const std::string& second);

private:
    BattleStatusSprite() = default;
    bool initWithFolder(const std::string& folder);
    void addGlyph(const std::string& file, int& cell);

    std::string _folder;
    float _width = 0;
    float _height = 0;
};
