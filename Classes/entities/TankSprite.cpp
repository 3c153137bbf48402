// TankSprite: creation from the hero tables, the bars, the body, cooldowns and readiness.
#include "entities/TankSprite.h"

#include <algorithm>

#include "common/ResourcePath.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/BattlePhysics.h"
#include "net/GameGlobals.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

const char* const kHpBarImage = "comm/blood/hero_biood_red.png";
const char* const kArmourBarImage = "comm/blood/hero_biood_blue.png";
const char* const kBarFrameImage = "comm/blood/hero_biood_frame.png";
const char* const kBarLightImage = "comm/blood/hero_biood_light.png";
// The hero_attr.csv row that holds every hero's maxima.
constexpr int kHeroAttrRow = 1;

Clock& tankClock()
{
    // Created on first use and shared by every tank, so setClock works before any tank exists.
    static Clock clock;
    return clock;
}

ProgressTimer* makeBar(const char* image, const Vec2& position, float percent)
{
    Sprite* picture = Sprite::create(image);
    ProgressTimer* bar = ProgressTimer::create(picture);
    if (!bar) return nullptr;
    // These three settings make the bar fill from its left edge across the width at full height:
    // 25 percent shows the left quarter.
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPosition(position);
    bar->setPercentage(percent);
    return bar;
}

} // namespace

TankSprite::TankSprite()
{
    // Starts from the clock's present second. A clock set later does not change the value in tanks
    // already made.
    _lastIdleRoll = int(tankClock().wallSeconds());
}

void TankSprite::setClock(Clock clock)
{
    tankClock() = std::move(clock);
}

TankSprite* TankSprite::create(int heroId)
{
    // An unknown hero id ends here, before anything is allocated.
    const _heroInfo* hero = TablesManager::getInstance()->GetHeroInfo(heroId);
    if (!hero) return nullptr;
    return holdIfInit(new TankSprite(), [&](TankSprite* t) {
        t->_heroId = heroId;
        return t->initWithHero(*hero);
    });
}

bool TankSprite::init()
{
    return Sprite::init();
}

bool TankSprite::initWithHero(const _heroInfo& hero)
{
    // The picture comes first because the bars and the body take their place and size from it.
    if (!initWithFile(resolveGameEffectPath(hero.tankImage + ".png"))) return false;
    _spriteWidth = getContentSize().width;
    _spriteHeight = getContentSize().height;
    _heroName = hero.resName;
    setTag(kBattleTagTank);

    _speed = hero.speed;
    _weaponId = hero.weaponId;
    _aiFireChance = hero.aiChance;
    _aiLineCells = hero.scanRange;
    _appearanceType = hero.appearanceType;
    _attack = hero.attack;
    _frameCounts[0] = hero.value14;
    _frameCounts[1] = hero.footFrames;
    _frameCounts[2] = hero.weaponFrames;
    _frameCounts[3] = hero.value17;
    _displayValues[0] = hero.value18;
    _displayValues[1] = hero.value19;
    _centreParts = hero.centreParts;
    _weaponStyle = hero.weaponAnimType;
    _liftEffectOffset = hero.markHeight;
    _decorationOffset = hero.decorationOffset;
    // Styles 0 and 3 play the weapon frames from the sprite-frame cache; 1 and 2 loop them.
    if (_weaponStyle == 0 || _weaponStyle == 3) _weaponAnimMode = 1;

    createHpBar();
    createArmourBar();
    createBody();

    // The scale comes after the bars and the body, which are laid out in unscaled points. The
    // product is kept as well: uiScale 1.5 and mapScale 0.8 give 1.2.
    _creationScale = uiScale * mapScale;
    setScale(_creationScale);

    // When the row is missing the tank is still created and both maxima keep their start values.
    if (const _hero_attr_info* attr = TablesManager::getInstance()->GetHeroAttrInfo(kHeroAttrRow)) {
        _maxArmour = attr->maxArmour;
        _maxHp = attr->maxLife;
    }
    return true;
}

void TankSprite::createHpBar()
{
    // The bar sits 50 points above the picture's top edge in the tank's own space, so it moves and
    // scales with the tank.
    _hpBar = makeBar(kHpBarImage, Vec2(_spriteWidth / 2, _spriteHeight + 50), 100);
    if (!_hpBar) return;
    const Size& size = _hpBar->getContentSize();
    const Vec2 centre(size.width / 2, size.height / 2);
    if (Sprite* frame = Sprite::create(kBarFrameImage)) {
        frame->setPosition(centre);
        // The negative z draws the frame behind the bar, while the light at 2 lies in front. As
        // children of the bar, both are hidden along with it.
        _hpBar->addChild(frame, -1);
    }
    if (Sprite* light = Sprite::create(kBarLightImage)) {
        light->setPosition(centre);
        _hpBar->addChild(light, 2);
    }
    addChild(_hpBar, kHpBarZ);
    // A boss's health shows in the HUD's boss bar, not over the figure.
    if (_appearanceType > 1) _hpBar->setVisible(false);
}

void TankSprite::createArmourBar()
{
    // Takes the same place as the health bar and starts empty.
    _armourBar = makeBar(kArmourBarImage, Vec2(_spriteWidth / 2, _spriteHeight + 50), 0);
    if (_armourBar) addChild(_armourBar, kArmourBarZ);
}

void TankSprite::createBody()
{
    // The radius is half the picture's width, whatever its height: a picture 80 wide gets a radius
    // of 40.
    PhysicsBody* body = PhysicsBody::createCircle(_spriteWidth * 0.5f, kBattleBodyMaterial);
    attachBattleBody(this, body, true);
}

void TankSprite::update(float)
{
}

void TankSprite::handleLayerEvent(int)
{
}

void TankSprite::setMonsterFlag(int)
{
}

void TankSprite::prepareMove()
{
}

void TankSprite::onItemStateEffect()
{
}

// ---- cooldowns and readiness ----------------------------------------------------------------

void TankSprite::updateCooldowns()
{
    // Each call moves every counter by at most one step, so all these waiting times are measured
    // in calls. A pickup lock ends on the call that brings its count to kSecondFrames, and the
    // count returns to 0 for the next lock.
    if (_pickupLock) {
        if (++_pickupLockFrames >= kSecondFrames) {
            _pickupLock = 0;
            _pickupLockFrames = 0;
        }
    }
    for (SkillSlot& slot : _skillSlots) {
        // A slot with maximum 0 never counts. The others stop exactly at the maximum, which
        // takeReady relies on: with maximum 90, a counter at 88 is full after two calls and stays
        // there.
        if (slot.max > 0 && slot.counter < slot.max) ++slot.counter;
    }
    for (ItemSlot& slot : _itemSlots) {
        if (slot.max > 0 && slot.counter < slot.max) {
            // A maximum that differs from the base lasts only until the next counting step. With
            // maximum 120, base 90 and counter 0, one call gives 90 and 1; with counter 95 it
            // gives 90 and 90, so the item is ready at once.
            slot.max = slot.base;
            slot.counter = std::min(slot.counter + 1, slot.base);
        }
    }
    // The attack counter also stops at its maximum and waits there until isAttackReady takes it.
    if (_attackCounter < _attackMax) _attackCounter = std::min(_attackCounter + 1, _attackMax);
}

namespace {

// The id of the first slot with an id and a maximum whose counter is full; that counter starts
// again from 0. 0 when none is ready.
template <class Slot, size_t N> int takeReady(Slot (&slots)[N])
{
    for (Slot& slot : slots) {
        // Ready means exactly equal, so code that fills a slot or lowers its maximum must not
        // leave the counter above it. Slot order is the priority: other full slots keep their
        // counters and are found by later calls.
        if (slot.id != 0 && slot.max != 0 && slot.counter == slot.max) {
            slot.counter = 0;
            return slot.id;
        }
    }
    return 0;
}

} // namespace

int TankSprite::takeReadySkill()
{
    return takeReady(_skillSlots);
}

int TankSprite::takeReadyItem()
{
    return takeReady(_itemSlots);
}

int TankSprite::isAttackReady()
{
    // Asking uses up the readiness: a result of 1 restarts the wait, so call this only when the
    // attack will follow. With a maximum of 0 the answer is 1 on each call.
    if (_attackCounter < _attackMax) return 0;
    _attackCounter = 0;
    return 1;
}

void TankSprite::advanceSecondTick()
{
    // Stops at kSecondFrames, so the equality test in takeSecondTick still holds when it is asked
    // late. Late calls get one tick, not several.
    if (_secondTick < kSecondFrames) ++_secondTick;
}

int TankSprite::takeSecondTick()
{
    if (_secondTick != kSecondFrames) return 0;
    // The next second counts from this moment, not from when the count became full.
    _secondTick = 0;
    return 1;
}

TankSprite::~TankSprite()
{
    // The effect lists hold a reference to each entry's node; the decorations hold their
    // creator's references. Parts, bars and effect sprites are children and go with the node.
    for (auto& e : _skillAttacks) CC_SAFE_RELEASE(e.attached);
    for (auto& e : _itemAttacks) CC_SAFE_RELEASE(e.attached);
    for (EffectSprite* decoration : _decorations)
        if (decoration) decoration->releaseCreatorReference();
    // Both caches own one reference to each stored object, so code that adds an entry has to
    // retain it. Null entries are skipped.
    for (auto& cached : _frameCache) CC_SAFE_RELEASE(cached.second);
    for (auto& cached : _partFrames) CC_SAFE_RELEASE(cached.second);
}
