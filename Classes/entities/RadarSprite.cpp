/*
 * Draws tanks as dots on a round background by scaling their offset from a centre point. setPoint
 * only adds dots, so a redraw calls setCenter for the hero's new place, then clearPoints, then
 * setPoint for each tank.
 */
#include "entities/RadarSprite.h"

#include <cmath>

#include "base/AutoreleaseCreate.h"
#include "common/ResourcePath.h"
#include "common/ScreenScale.h"

USING_NS_CC;

namespace {

const float kRadarMapCell = 76.0f;
const float kRangeCells = 15.0f;
const float kRadarRadius = 73.0f; // points of the background

} // namespace

RadarSprite* RadarSprite::create()
{
    return autoreleaseIfInit(new RadarSprite(), [](RadarSprite* r) { return r->initWithFrame(); });
}

RadarSprite::~RadarSprite() = default;

bool RadarSprite::init()
{
    return Sprite::init();
}

bool RadarSprite::initWithFrame()
{
    if (!initWithSpriteFrameName("radar_background.png")) return false;
    _width = getContentSize().width;
    _height = getContentSize().height;
    addScanner();
    return true;
}

void RadarSprite::addScanner()
{
    Sprite* scanner = Sprite::createWithSpriteFrameName("radar_scanning.png");
    if (!scanner) return;
    _scanner = scanner;
    _scanner->setPosition(_width / 2, _height / 2);
    addChild(_scanner, 1);
    // The action belongs to the scanner node and turns it without any update call.
    _scanner->runAction(RepeatForever::create(RotateBy::create(2.0f, 360.0f)));
}

void RadarSprite::setPoint(int side, const Vec2& position, int kind)
{
    const float dx = position.x - _center.x;
    const float dy = position.y - _center.y;
    // With uiScale 1 the range is 76 * 15 = 1140 battle units, shown as 73 points.
    const float range = uiScale * kRadarMapCell * kRangeCells;
    // The test is on the straight distance, so the dots fill a circle and not a square.
    if (std::sqrt(dx * dx + dy * dy) >= range) return;
    // With range 1140, dx = 570 gives 36.5 and dx = -570 gives -36.5. For 570, side 1 puts the dot
    // at x 109.5 and the mirrored side 0 at 36.5.
    const float ax = std::copysign(std::fabs(dx) * kRadarRadius / range, dx);
    const float ay = std::copysign(std::fabs(dy) * kRadarRadius / range, dy);

    const char* image = kind == 0 ? "radar_bluepoint.png" : kind == 1 ? "radar_redpoint.png"
                        : kind == 2 ? "radar_whitepoint.png" : nullptr;
    if (!image) return;
    Sprite* dot = nullptr;
    if (side == 0) {
        // The bundle's own picture: a mirrored radar never takes a downloaded dot.
        dot = Sprite::create(std::string("data/res/gameEffect/") + image);
        if (dot) dot->setPosition(kRadarRadius - ax, kRadarRadius - ay);
    } else if (side == 1) {
        dot = Sprite::create(resolveGameEffectPath(image));
        if (dot) dot->setPosition(kRadarRadius + ax, kRadarRadius + ay);
    }
    if (!dot) return;
    // The computed position is the dot's lower left corner.
    dot->setAnchorPoint(Vec2::ZERO);
    addChild(dot, 1);
    _points.pushBack(dot);
}

void RadarSprite::clearPoints()
{
    // The list holds its own reference to each dot, so the nodes stay alive through the loop and
    // go when the list is cleared.
    for (Sprite* dot : _points) dot->removeFromParentAndCleanup(true);
    _points.clear();
}
