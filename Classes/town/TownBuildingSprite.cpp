/*
 * Builds a town building from a table row: create checks the index, initWithKind draws the
 * building's frame and stores its size, and addPart lays each part over the centre. The cached
 * size must be set before the parts, which are placed by it. The sprite sheets' frames must
 * already be in the cache.
 */
#include "town/TownBuildingSprite.h"

#include <cstdio>
#include <cstring>

#include "effects/EffectSprite.h"

USING_NS_CC;

namespace {
using Kind = TownBuildingSprite::Kind;
// In the order of kTownBuildings.
const Kind kKinds[] = {
    {"HomeSprite", "home.png", {{"Windmill_%d.png", 3, 0.2f, -1}, {"Gear_%d.png", 3, 0.1f, 1}}, 2},
    {"ArenaBuildSprite", "RedCarpet.png", {{"Arena.png", 1, 0, 1}}, 1},
    {"MailBuildSprite", "Posting.png", {}, 0},
    {"CastleBuildSprite", "Castle.png", {}, 0},
    {"MineBuildSprite", "Institute.png", {{"Laser_%d.png", 12, 0.1f, 2}, {"Radar_%d.png", 2, 0.1f, 2}}, 2},
    {"HeroBuildSprite", "UnionTemple.png", {{"bell_%d.png", 4, 0.3f, 2}}, 1},
    {"ShopBuildSprite",
     "shop.png",
     {{"led_%d.png", 5, 0.2f, 2}, {"llight_%d.png", 5, 0.2f, 2}, {"pipe_%d.png", 4, 0.2f, 2}},
     3},
    {"NoticeBuildSprite", "Board.png", {}, 0},
    {"RocketSprite",
     "Spaceship.png",
     {{"ship_fan_%d.png", 2, 0.1f, 2},
      {"ship_gear_%d.png", 3, 0.2f, -1},
      {"ship_propeller_%d.png", 4, 0.2f, 2},
      {"ship_wing_%d.png", 4, 0.2f, 2}},
     4},
    {"GeyserBuildSprite", "fountain_0.png", {{"fountain_%d.png", 4, 0.1f, 2}}, 1},
};
// Catches a missing or extra row, but not two swapped ones: the index is the only link between the
// two tables, so a change of order must be made in both.
static_assert(sizeof(kKinds) / sizeof(kKinds[0]) == sizeof(kTownBuildings) / sizeof(kTownBuildings[0]),
              "one kind per town building");

// A pattern with %d gets the number, so "Gear_%d.png" and 2 give "Gear_2.png"; one without it,
// such as "Arena.png", comes back unchanged. Names are cut at 31 characters.
std::string frameName(const char* pattern, int n)
{
    char name[32];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}
} // namespace

// Unlike create, this does not check the index, which must be 0 to 9.
const Kind& TownBuildingSprite::kindAt(int index)
{
    return kKinds[index];
}

TownBuildingSprite* TownBuildingSprite::create(int index)
{
    if (index < 0 || index >= static_cast<int>(sizeof(kKinds) / sizeof(kKinds[0]))) return nullptr;
    auto* building = new TownBuildingSprite();
    if (building->initWithKind(kKinds[index])) {
        building->autorelease();
        return building;
    }
    delete building;
    return nullptr;
}

bool TownBuildingSprite::initWithKind(const Kind& kind)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(kind.frame);
    if (!frame || !initWithSpriteFrame(frame)) return false;
    _contentWidth = getContentSize().width;
    _contentHeight = getContentSize().height;
    for (int i = 0; i < kind.partCount; ++i) addPart(kind.parts[i]);
    // The names are compared by content, as equal literals need not share an address.
    if (std::strcmp(kind.buildingClass, "RocketSprite") == 0) {
        if (EffectSprite* flame = EffectSprite::create(1, kRocketEffectId, 0, 1)) {
            flame->setPosition(Vec2(42, _contentHeight));
            addChild(flame, 1);
            // Given up only after addChild, when the building already holds the flame.
            flame->releaseCreatorReference();
        }
    }
    return true;
}

void TownBuildingSprite::addPart(const Part& part)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    Sprite* sprite = Sprite::createWithSpriteFrameName(frameName(part.framePattern, 0));
    if (!sprite) return;
    sprite->setPosition(Vec2(_contentWidth / 2, _contentHeight / 2));
    // A negative z draws the part behind the building's own picture, as with the windmill at -1.
    addChild(sprite, part.z);
    // A single picture stays still, so its delay of 0 is not used.
    if (part.frames <= 1) return;
    Vector<SpriteFrame*> frames;
    for (int n = 0; n < part.frames; ++n) {
        // A missing later frame only shortens the loop. Frame 0 was found above, so the list is
        // not empty.
        if (SpriteFrame* f = cache->getSpriteFrameByName(frameName(part.framePattern, n))) frames.pushBack(f);
    }
    sprite->runAction(RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(frames, part.delay))));
}
