// GamePalyLayer: weapon fire. A tank's shot is a flying bullet or a beam that shows in front of
// it; a transformed tank throws item 400 instead; a summoned tank fires its own plain bullet.
// Bullets end by their flight (onBulletDone) unless a contact destroys them first.
//
// Record fields of BulletSprite used here: `_flightFacing` the shot's direction, `_startPosition`
// where a pending beam's bullet will appear, `_soundId` the flight sound's handle.
#include <algorithm>
#include <cmath>

#include "battle/GamePalyLayer.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/BattlePhysics.h"
#include "entities/BulletSprite.h"
#include "entities/ProjectileFlight.h"
#include "entities/SkillBulletSprite.h"
#include "entities/TankSprite.h"
#include "net/GameGlobals.h"
#include "net/WordPacking.h"
#include "sound/SoundPlayback.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

constexpr int kFireBullet = 0;
constexpr int kBeam = 1;
constexpr int kTransformedItem = 400;
// A bullet leaves this far in front of its tank's centre.
constexpr float kBulletStartOffset = 30.0f;
// Nodes that fly across rows are drawn over the tanks at this z.
constexpr int kOverRowsZ = 30;
constexpr int kWeaponEffectZ = 50;
const Vec2 kFireParked(-4096, -4096);

// Flight time in seconds: the weapon's, lengthened or shortened by the tank's bonus percentage;
// a bonus that would make it negative is ignored.
float flightSeconds(int flightTime, int bonusPercent)
{
    int t = flightTime;
    if (bonusPercent != 0) t = flightTime + int(std::trunc(double(flightTime) * bonusPercent / 100.0));
    if (t < 0) t = flightTime;
    return float(t) / 100.0f;
}

} // namespace

void GamePalyLayer::fireWeapon(TankSprite* tank, int weaponId, int facing, int direction, const Vec2& p, bool remote)
{
    if (!tank) return;
    const _weapon_data_Info* weapon = TablesManager::getInstance()->GetWeaponDataInfo(weaponId);
    if (!weapon) return;
    if (weapon->kind == kBeam) fireBeam(tank, *weapon, facing, direction, p, remote);
    else if (weapon->kind == kFireBullet) fireBullet(tank, *weapon, facing, direction, p, remote);
}

void GamePalyLayer::fireBeam(TankSprite* tank, const _weapon_data_Info& weapon, int facing, int d, const Vec2& p,
                             bool remote)
{
    // The direction comes off the wire for remote shots: nothing is placed for one that is no
    // direction.
    if (!isFlightFacing(d)) return;
    // The tank stands while its beam charges.
    tank->_readiness = 0;
    if (_RoomSeatInfo* seat = battleRoomInfo.seatAt(battleRoomInfo.seatOfPlayer(tank->_playerId)))
        seat->motionKind = kBattleEventStop;

    BulletSprite* pending = BulletSprite::create(weapon.id, facing);
    if (!pending) return;
    pending->setTag(kBattleTagBullet);
    pending->setTeam(tank->getTeam());
    pending->_ownerTank = tank;
    pending->_weaponId = weapon.id;
    pending->setPosition(kFireParked);
    const int depth = getDepthForPosition(p);
    addChild(pending, depth);
    pending->_flightFacing = d;

    EffectSprite* effect = EffectSprite::create(1, weapon.flightEffectId, 0, remote ? 1 : 0);
    if (!effect) {
        destroyObject(pending);
        return;
    }
    const float w = pending->_width, h = 38.0f * uiScale;
    Vec2 at = p;
    float rotation = 0;
    int z = depth + 1;
    switch (d) {
    case TankSprite::kFacingLeft:
        at.x = p.x - w / 2 - h;
        break;
    case TankSprite::kFacingRight:
        at.x = p.x + w / 2 + h;
        rotation = 180;
        break;
    case TankSprite::kFacingUp:
        at.y = p.y + w / 2 + h;
        rotation = 90;
        z = _ownTeam == 0 ? kOverRowsZ : depth - 1;
        break;
    default:
        at.y = p.y - w / 2 - h;
        rotation = -90;
        z = _ownTeam == 1 ? kOverRowsZ : depth - 1;
        break;
    }
    effect->setPosition(at);
    effect->setRotation(rotation);
    addChild(effect, z);
    effect->releaseCreatorReference();
    pending->setLocalZOrder(z);
    pending->_startPosition = at;
    pending->runAction(Sequence::create(DelayTime::create(float(weapon.beamDelay) / 100.0f),
                                        CallFuncN::create([this](Node* n) { onBulletTimeout(n); }), nullptr));
}

void GamePalyLayer::onBulletTimeout(Node* node)
{
    auto* pending = dynamic_cast<BulletSprite*>(node);
    if (!pending) return;
    const _weapon_data_Info* weapon = TablesManager::getInstance()->GetWeaponDataInfo(pending->_weaponId);
    BulletSprite* beam = weapon ? BulletSprite::create(weapon->id, pending->_flightFacing) : nullptr;
    if (beam) {
        beam->setTag(kBattleTagBullet);
        beam->setTeam(pending->getTeam());
        beam->_ownerTank = pending->_ownerTank;
        beam->_weaponId = pending->_weaponId;
        beam->_damage = weapon->damage;
        beam->_flightFacing = pending->_flightFacing;
        beam->setPosition(pending->_startPosition);
        addChild(beam, pending->getLocalZOrder());
        const int d = pending->_flightFacing;
        if (d == TankSprite::kFacingRight) beam->setRotation(180);
        else if (d == TankSprite::kFacingUp) beam->setRotation(90);
        else if (d == TankSprite::kFacingDown) beam->setRotation(-90);
        // The life counts in whole seconds: 150 hundredths stand for 1 s.
        beam->runAction(Sequence::create(DelayTime::create(float(weapon->beamLife / 100)),
                                         CallFuncN::create([this](Node* n) { onBulletDone(n); }), nullptr));
    }
    destroyObject(pending);
}

void GamePalyLayer::fireBullet(TankSprite* tank, const _weapon_data_Info& weapon, int facing, int d, const Vec2& p,
                               bool remote)
{
    if (!isFlightFacing(d)) return;
    BulletSprite* bullet = BulletSprite::create(weapon.id, facing);
    if (!bullet) return;
    bullet->setTag(kBattleTagBullet);
    bullet->setTeam(tank->getTeam());
    if (remote) {
        // Every client must agree on the damage, and the attack value is the firing client's:
        // the replayed shot starts from the weapon's damage and adds the tank's net modifier,
        // as the attack value adds it to its base, never dropping below 1.
        const int modifier = tank->_attackBonus - tank->_attackMalus;
        bullet->_damage = modifier == 0 ? weapon.damage : std::max(1, weapon.damage + modifier);
    } else {
        bullet->_damage = tank->updateAttackPower();
    }
    bullet->_ownerTank = tank;
    bullet->_weaponId = weapon.id;
    const int depth = getDepthForPosition(p);
    addChild(bullet, depth);

    const float t = flightSeconds(weapon.flightTime, tank->_bulletSpeedBonus);
    const float r = float(weapon.reach) * cellSize();
    if (d == TankSprite::kFacingRight) bullet->setFlippedX(true);

    int z = depth + 1;
    if (d == TankSprite::kFacingUp) z = _ownTeam == 0 ? kOverRowsZ : remote ? depth - 1 : depth;
    else if (d == TankSprite::kFacingDown) z = _ownTeam == 1 ? kOverRowsZ : remote ? depth - 1 : depth;
    if (!remote && _ownTeam == 0) {
        if (d == TankSprite::kFacingLeft || d == TankSprite::kFacingRight) bullet->setFlippedY(true);
        bullet->setRotation(180);
    }
    _bullets.pushBack(bullet);
    bullet->attachFlightEffect();
    bullet->_flightFacing = d;
    bullet->setLocalZOrder(z);
    bullet->_soundId = int32_t(playSoundEffect(weapon.soundId, weapon.soundLoop != 0));
    flyProjectile(bullet, p, d, kBulletStartOffset, r, t);
}

void GamePalyLayer::onBulletDone(Node* bullet)
{
    destroyObject(bullet);
}

void GamePalyLayer::fireTransformedAttack(TankSprite* tank, const Vec2& point)
{
    if (!tank) return;
    const _item_data_Info* item = TablesManager::getInstance()->GetItemDataInfo(kTransformedItem);
    if (!item) return;
    // (0, 0) stands for the tank's own position.
    const Vec2 start = point == Vec2::ZERO ? tank->getPosition() : point;
    SkillBulletSprite* shot = createItemThrow(tank, kTransformedItem, *item, 1, start);
    if (!shot) return;
    addChild(shot, getDepthForPosition(start));
    shot->runAction(Sequence::create(DelayTime::create(float(item->stationaryLife) / 100.0f),
                                     CallFuncN::create([this](Node* n) { onItemEffectEnd(n); }), nullptr));
}

SkillBulletSprite* GamePalyLayer::createItemThrow(TankSprite* tank, int itemId, const _item_data_Info& item,
                                                  int bodyKind, const Vec2& at)
{
    SkillBulletSprite* shot = SkillBulletSprite::create(item.projectileImage, 0, bodyKind);
    if (!shot) return nullptr;
    shot->_ownerTank = tank;
    shot->_actionId = itemId;
    shot->setBodyTag(kBattleTagItemProjectile);
    shot->setTeam(tank->getTeam());
    shot->setKind(2);
    shot->_value = item.projectileValue;
    shot->_flag = true;
    shot->setLaunched(1);
    shot->setBodyDynamic(false);
    shot->setPosition(at);
    // The two sides of a duel see each other's throws turned round.
    if ((GameType == kGameTypePvpRoom || GameType == kGameTypeUnionPvp) && tank->getTeam() != _ownTeam)
        shot->setRotation(180);
    shot->attachItemEffect(&item);
    shot->_launchPoint = tank->getPosition();
    return shot;
}

void GamePalyLayer::performComputerAttack(TankSprite* tank, int kind, int weaponId, const Vec2& point)
{
    // Only a summoned ally fires this way; its list is the summoned flag.
    if (!tank || !_summonedTanks.contains(tank) || kind != kBattleEventFire || tank->isCommandLocked()) return;
    const _weapon_data_Info* weapon = TablesManager::getInstance()->GetWeaponDataInfo(weaponId);
    if (!weapon) return;
    // Any facing that is no direction fires to the left.
    int f = tank->getDirection();
    if (!isFlightFacing(f)) f = TankSprite::kFacingLeft;
    BulletSprite* bullet = BulletSprite::create(weaponId, tank->getDirection());
    if (!bullet) return;
    bullet->setTag(kBattleTagBullet);
    bullet->setTeam(tank->getTeam());
    bullet->_ownerTank = tank;
    bullet->_weaponId = weaponId;
    addChild(bullet, kOverRowsZ);
    if (f == TankSprite::kFacingRight) bullet->setFlippedX(true);
    bullet->attachFlightEffect();
    bullet->_soundId = int32_t(playSoundEffect(weapon->soundId, weapon->soundLoop != 0));
    flyProjectile(bullet, point, f, cellSize(), float(weapon->reach) * cellSize(), float(weapon->flightTime) / 100.0f);
}

void GamePalyLayer::addWeaponEffect(int weaponId, const Vec2& point)
{
    const _weapon_data_Info* weapon = TablesManager::getInstance()->GetWeaponDataInfo(weaponId);
    if (!weapon) return;
    EffectSprite* effect = EffectSprite::create(1, weapon->hitEffectId, 0, 1);
    if (!effect) return;
    effect->setPosition(point);
    if (_ownTeam == 0) effect->setRotation(180);
    addChild(effect, kWeaponEffectZ);
    effect->releaseCreatorReference();
}

void GamePalyLayer::addWeaponEffect2(int weaponId, const Vec2& point)
{
    addWeaponEffect(weaponId, point);
}
