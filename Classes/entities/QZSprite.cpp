/*
 * Handles a tap on the town's buildings in two steps over a list the caller passes in, and holds
 * the table of buildings with the screens they open. pressAt marks at most one building and
 * releaseAt finds it again by that flag, so both need the same list.
 */
#include "entities/QZSprite.h"

#include <cstdio>

#include "common/ScreenId.h"
#include "shell/ButtonSprite.h"
#include "sound/SoundPlayback.h"

USING_NS_CC;

namespace {

const int kTapSound = 9200;
// A building presses as a button does.
constexpr float kPressSeconds = ButtonSprite::kPressSeconds;

} // namespace

const QZBuildingInfo kTownBuildings[10] = {
    {"HomeSprite", "Home", kScreenBackpack},
    {"ArenaBuildSprite", "Arena", kScreenArenaRoomList},
    {"MailBuildSprite", "Mail", kScreenMail},
    {"CastleBuildSprite", "Castle", kScreenCastle},
    {"MineBuildSprite", "Mine", kScreenSkillShop},
    {"HeroBuildSprite", "HeroBuild", kScreenHeroHouse},
    {"ShopBuildSprite", "Shop", kScreenShop},
    {"NoticeBuildSprite", "Notice", kScreenNotice},
    {"RocketSprite", "Rocket", kScreenStageChoice},
    {"GeyserBuildSprite", "Geyser", 0},
};

QZSprite::~QZSprite() = default;

bool QZSprite::init()
{
    return Sprite::init();
}

void QZSprite::update(float)
{
}

void QZSprite::setName(const std::string& name)
{
    // The node receives the shortened text, so a search by a name longer than 31 bytes finds
    // nothing.
    std::snprintf(_buildingName, sizeof(_buildingName), "%s", name.c_str());
    Sprite::setName(_buildingName);
}

QZSprite* QZSprite::pressAt(const std::vector<QZSprite*>& buildings, const Vec2& point)
{
    // Clears a press whose release never came, so releaseAt cannot pick up an old one.
    for (QZSprite* b : buildings) b->_pressed = false;
    for (QZSprite* b : buildings) {
        if (!b->getBoundingBox().containsPoint(point)) continue;
        // Grows from the stored base scale, not the current one, so repeated presses do not add
        // up: base 0.8 goes to 0.88.
        b->runAction(ScaleTo::create(kPressSeconds, b->_baseScale * ButtonSprite::kPressGrowth));
        b->_pressed = true;
        return b;
    }
    return nullptr;
}

QZSprite* QZSprite::releaseAt(const std::vector<QZSprite*>& buildings, const Vec2& point)
{
    for (QZSprite* b : buildings) b->runAction(ScaleTo::create(kPressSeconds, b->_baseScale));
    for (QZSprite* b : buildings) {
        if (!b->_pressed) continue;
        b->_pressed = false;
        // The scaling back started above has not taken a step yet, so the box still has the size
        // reached during the press.
        if (!b->getBoundingBox().containsPoint(point)) return nullptr;
        playSoundEffect(kTapSound, false);
        return b;
    }
    return nullptr;
}
