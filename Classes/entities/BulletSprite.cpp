/*
 * Builds two kinds of node from table rows: a weapon's bullet and an item lying on the map, told
 * apart by their tags. Either way the picture is loaded first, its size stored, and the overlays
 * and the physics body made from that size. The flight effect is not part of creation: the row's
 * id and the facing are only stored, and attachFlightEffect uses them later. The bullet then holds
 * its own reference to that effect until the destructor or the next attach.
 */
#include "entities/BulletSprite.h"

#include "common/ResourcePath.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/BattleBodyShape.h"
#include "entities/BattlePhysics.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

// Effects on a projectile sit at its centre; z 1 over the bullet's picture, z 10 over a pick-up.
constexpr int kFlightEffectZ = 1;
constexpr int kPickupOverlayZ = 10;

} // namespace

BulletSprite* BulletSprite::create(int weaponId, int facing)
{
    const _weapon_data_Info* row = TablesManager::getInstance()->GetWeaponDataInfo(weaponId);
    if (!row) return nullptr;
    return holdIfInit(new BulletSprite(), [&](BulletSprite* b) { return b->initWithWeapon(*row, facing); });
}

BulletSprite* BulletSprite::createPickup(int itemId)
{
    const _item_data_Info* row = TablesManager::getInstance()->GetItemDataInfo(itemId);
    if (!row) return nullptr;
    return holdIfInit(new BulletSprite(), [&](BulletSprite* b) { return b->initWithItem(*row, itemId); });
}

bool BulletSprite::init()
{
    return Sprite::init();
}

void BulletSprite::update(float)
{
}

bool BulletSprite::initWithWeapon(const _weapon_data_Info& row, int facing)
{
    if (!initWithFile(resolveGameEffectPath(row.bulletImage + ".png"))) return false;
    // Must follow initWithFile and come before loadImage and createPhysicsBody: both read _width
    // and _height, which are still 0 until here.
    storeContentSize();
    loadImage(row.bulletImage);
    _bulletValue = row.bulletValue20;
    _bulletValueCopy = row.bulletValue20;
    _effectFacing = facing;
    // Only the id is kept here; attachFlightEffect reads it together with _effectFacing, so both
    // must be set before that call.
    _flightEffectId = row.flightEffectId;
    setTag(kBattleTagBullet);
    _damage = row.damage;
    _blockCollide = row.blockCollide;
    _tankCollide = row.tankCollide;
    createPhysicsBody();
    setScale(uiScale);
    return true;
}

bool BulletSprite::initWithItem(const _item_data_Info& row, int itemId)
{
    const std::string icon = resolveIconPath(row.iconImage + ".png");
    if (!initWithFile(resolveGameEffectPath(row.groundImage + ".png"))) return false;
    storeContentSize();
    setTag(kBattleTagMapItem);
    // Needs the stored size to find the centre. An icon that does not load is left out, and the
    // pick-up is still created.
    addIcon(icon);
    setScale(uiScale);
    _itemId = itemId;
    createPhysicsBody();
    addPickupGlow();
    return true;
}

void BulletSprite::storeContentSize()
{
    _width = getContentSize().width;
    _height = getContentSize().height;
}

void BulletSprite::loadImage(const std::string& name)
{
    // Only a downloaded copy counts: a bundle bullet shows its texture alone. Every shot asks,
    // so the absence is known after the first.
    const std::string path = downloadedCopyPath("data/res/gameEffect/", name + ".png");
    if (path.empty()) return;
    _image = Sprite::create(path);
    if (!_image) return;
    _image->setPosition(Vec2(_width, _height));
    addChild(_image, 1);
}

void BulletSprite::addIcon(const std::string& path)
{
    Sprite* icon = Sprite::create(path);
    if (!icon) return;
    icon->setPosition(Vec2(_width / 2, _height / 2));
    addChild(icon, kPickupOverlayZ);
}

void BulletSprite::addPickupGlow()
{
    EffectSprite* glow = EffectSprite::create(2, kPickupGlowEffect, 0, 0);
    if (!glow) return;
    glow->setPosition(Vec2(_width / 2, _height / 2));
    addChild(glow, kPickupOverlayZ);
    // Given back only after addChild, when the parent's reference already keeps the glow alive.
    glow->releaseCreatorReference(); // it goes with the pick-up
}

void BulletSprite::attachFlightEffect()
{
    // On a repeated call the reference to the earlier effect is dropped first, and the member
    // stays null if the new effect cannot be created. The earlier effect is not removed from the
    // children here.
    CC_SAFE_RELEASE_NULL(_flightEffect);
    EffectSprite* effect = EffectSprite::create(2, _flightEffectId, _effectFacing, 0);
    if (!effect) return;
    effect->setPosition(Vec2(_width / 2, _height / 2));
    addChild(effect, kFlightEffectZ);
    // The bullet's own reference keeps the member valid after the effect has ended and left.
    _flightEffect = effect;
    _flightEffect->retain();
    effect->releaseCreatorReference();
}

void BulletSprite::createPhysicsBody()
{
    _bodyShape = kBodyShapeBox;
    // The box has the unscaled content size, as stored before setScale; the overlays' sizes play
    // no part in it.
    attachProjectileBody(this, _bodyShape, Size(_width, _height));
}

BulletSprite::~BulletSprite()
{
    // Balances the retain in attachFlightEffect. _image needs no release, since it is held only as
    // a child.
    CC_SAFE_RELEASE(_flightEffect);
}
