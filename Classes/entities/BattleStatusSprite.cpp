/*
 * Draws two numbers as a row of glyph sprites over a background whose size sets the cell. Each
 * call of setNumbers rebuilds the row from nothing, with one running cell index shared by both
 * numbers and the separator.
 */
#include "entities/BattleStatusSprite.h"

#include <cctype>

#include "base/AutoreleaseCreate.h"
#include "common/StringHelpers.h"

USING_NS_CC;

BattleStatusSprite* BattleStatusSprite::create(const std::string& folder)
{
    return autoreleaseIfInit(new BattleStatusSprite(), [&](BattleStatusSprite* b) { return b->initWithFolder(folder); });
}

BattleStatusSprite::~BattleStatusSprite() = default;

bool BattleStatusSprite::init()
{
    return Sprite::init();
}

bool BattleStatusSprite::initWithFolder(const std::string& folder)
{
    if (!initWithFile(folder + "/numbk.png")) return false;
    _folder = folder;
    _width = getContentSize().width;
    _height = getContentSize().height;
    return true;
}

void BattleStatusSprite::addGlyph(const std::string& file, int& cell)
{
    Sprite* glyph = Sprite::create(_folder + "/" + file);
    if (!glyph) return;
    // A child's default anchor is its centre, hence the half cell: with cells 30 wide, cell 3 is
    // centred at x = 105.
    glyph->setPosition(cell * _width + _width / 2, _height / 2);
    addChild(glyph, 1);
    ++cell;
}

void BattleStatusSprite::setNumbers(const std::string& first, const std::string& second)
{
    removeAllChildrenWithCleanup(true);
    int cell = 0;
    auto digits = [&](const std::string& text) {
        // The unsigned type matters, as isdigit is undefined for negative char values.
        for (unsigned char c : text) addGlyph(intToString(std::isdigit(c) ? c - '0' : 0) + ".png", cell);
    };
    digits(first);
    addGlyph("split.png", cell);
    digits(second);
}
