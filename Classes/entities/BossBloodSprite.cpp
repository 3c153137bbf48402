/*
 * Assembles a boss's health bar: the node's own picture is the frame, and its size is the base for
 * the offsets that place the fill, the portrait and the warning. setPercent drives the fill and
 * adds the warning effect, whose creator's reference is kept until the destructor.
 */
#include "entities/BossBloodSprite.h"

#include "base/AutoreleaseCreate.h"
#include "effects/EffectSprite.h"

USING_NS_CC;

namespace {

const int kWarningEffect = 1084;
const int kWarningPercent = 25;

} // namespace

BossBloodSprite* BossBloodSprite::create()
{
    return autoreleaseIfInit(new BossBloodSprite(), [](BossBloodSprite* b) { return b->initWithFrame(); });
}

BossBloodSprite::~BossBloodSprite()
{
    if (_warning) _warning->releaseCreatorReference();
}

bool BossBloodSprite::initWithFrame()
{
    if (!initWithFile("comm/bossblood/boss_blood_0.png")) return false;
    _width = getContentSize().width;
    _height = getContentSize().height;
    createBar();
    return true;
}

void BossBloodSprite::createBar()
{
    if (_bar) return;
    Sprite* fill = Sprite::create("comm/bossblood/boss_blood_1.png");
    if (!fill) return;
    _bar = ProgressTimer::create(fill);
    _bar->setType(ProgressTimer::Type::BAR);
    // Only the width changes, and the midpoint's x of 0 pins the left end: at 25 percent the left
    // quarter stays.
    _bar->setBarChangeRate(Vec2(1, 0));
    _bar->setMidpoint(Vec2(0, 1));
    _bar->setPosition(_width / 2 + 28, _height / 2 - 11);
    addChild(_bar, 10);
    _bar->setPercentage(100);
}

void BossBloodSprite::setPercent(int percent)
{
    if (_bar) _bar->setPercentage(static_cast<float>(percent));
    // The pointer doubles as the once-only mark: 26 creates nothing, 25 creates the effect, and a
    // later 10 stops here. A failed creation leaves it null, so the next low value tries again.
    if (percent > kWarningPercent || _warning) return;
    _warning = EffectSprite::create(1, kWarningEffect, 0, 1);
    if (!_warning) return;
    _warning->setPosition(_width / 2 - 118, _height / 2);
    _warning->setAnchorPoint(Vec2(0.5f, 0));
    addChild(_warning, -2);
}

void BossBloodSprite::setPortrait(const std::string& imagePath)
{
    Sprite* portrait = Sprite::create(imagePath);
    if (!portrait) return;
    portrait->setPosition(_width / 2 - 172, _height / 2);
    addChild(portrait, 10);
}
