// GamePalyLayer: the computer tanks' shots. A computer tank that fires is held still for a
// moment, plays its weapon animation, and fires by its model: the ordinary bullet or beam, or a
// boss pattern of one or two bullets or beams from the muzzle points of its weapon's placement
// row. The local shot (offline, summoned tanks) waits for the tank's one-second tick; the shot
// replayed from the room owner's decision fires in the decided direction on every client.
#include "battle/GamePalyLayer.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/BattlePhysics.h"
#include "entities/BulletSprite.h"
#include "entities/ProjectileFlight.h"
#include "entities/TankSprite.h"
#include "sound/SoundPlayback.h"
#include "tables/TablesManager.h"

// Turns a firing decision into bullets or beams. Local and replayed shots meet in
// shootComputerWeapon, which looks up the weapon, holds the tank, plays the animation and picks a
// pattern by appearance type. A bullet flies at once; a beam shows its effect first, while its
// bullet waits parked for the weapon's delay. The hold raises the tank's moving flag, which keeps
// the movement code from choosing a new move until the hold's callback has run. A missing weapon
// or muzzle row ends the shot before the tank is touched.
USING_NS_CC;

namespace {

constexpr int kHoldActionTag = 900;
// A weapon of a kind other than these two gets no hold and sends nothing out, though its animation
// still plays.
constexpr int kWeaponBullet = 0;
constexpr int kWeaponBeam = 1;
constexpr float kBulletHoldSeconds = 0.01f;
// Start offset for ordinary bullets, which are launched from the tank's position. Boss patterns
// pass 0, as their muzzle points already give the start.
constexpr float kShotStart = 30.0f;
// A boss shooting up sends its bullets this far past their reach.
constexpr float kUpwardExtra = 150.0f;
// Waiting place far off the field for a beam's bullet. The point where the beam belongs is kept in
// its _startPosition instead.
const Vec2 kParked(-4096, -4096);

// Angles are relative to an image that points left. Positive rotation is clockwise in cocos2d-x,
// so 90 turns it up and -90 turns it down.
float beamTurn(int direction)
{
    switch (direction) {
    case TankSprite::kFacingRight: return 180;
    case TankSprite::kFacingUp: return 90;
    case TankSprite::kFacingDown: return -90;
    default: return 0;
    }
}

} // namespace

bool GamePalyLayer::isComputerTankSilenced(const TankSprite* tank)
{
    // Sheep form, a freezing skill hit and a pulling skill keep a computer tank from shooting.
    return tank->_status.sheepForm || tank->_status.skillHitLock || tank->_status.pulling;
}

void GamePalyLayer::fireComputerWeapon(TankSprite* tank, int d, int weaponId)
{
    if (!tank || isComputerTankSilenced(tank)) return;
    shootComputerWeapon(tank, d, weaponId, false);
}

void GamePalyLayer::applyMonsterFire(TankSprite* tank, int d, int weaponId)
{
    // Neither the silenced state nor the second tick is tested for a replay, so the shot appears
    // even if this client's copy of the tank would have refused it.
    if (!tank) return;
    shootComputerWeapon(tank, d, weaponId, true);
}

// Returns the muzzle row and fills weaponOut, or returns null with weaponOut and the tank
// unchanged. Otherwise the tank may come back with its move stopped and a hold running, even if no
// shot follows.
const _weapon_postion_Info* GamePalyLayer::prepareComputerShot(TankSprite* tank, int weaponId,
                                                               const _weapon_data_Info** weaponOut, bool stopAll)
{
    TablesManager* tables = TablesManager::getInstance();
    const _weapon_data_Info* weapon = tables->GetWeaponDataInfo(weaponId);
    if (!weapon) return nullptr;
    const _weapon_postion_Info* muzzles = tables->GetWeaponPostionInfo(weapon->positionId);
    if (!muzzles) return nullptr;
    float hold = -1;
    // beamHold is in hundredths of a second, so 150 holds for 1.5 seconds. A beam with a value
    // below 1 leaves hold at -1: the tank is not stopped, yet the shot goes on.
    if (weapon->kind == kWeaponBeam && weapon->beamHold >= 1) hold = weapon->beamHold / 100.0f;
    else if (weapon->kind == kWeaponBullet) hold = kBulletHoldSeconds;
    if (hold >= 0) {
        // Stopping comes before the new hold is started, or stopAllActions would remove that too.
        // A stopped move never reaches its own callback, so the flag is raised here and left to
        // the hold's callback to clear.
        if (stopAll) tank->stopAllActions();
        else tank->stopActionByTag(kComputerMoveTag);
        tank->setMoving(1);
        Action* wait = Sequence::create(DelayTime::create(hold),
                                        CallFunc::create([this, tank] { clearMovingWhenDone(tank); }), nullptr);
        wait->setTag(kHoldActionTag);
        tank->runAction(wait);
    }
    *weaponOut = weapon;
    return muzzles;
}

void GamePalyLayer::shootComputerWeapon(TankSprite* tank, int d, int weaponId, bool replay)
{
    const _weapon_data_Info* weapon = nullptr;
    const _weapon_postion_Info* muzzles = prepareComputerShot(tank, weaponId, &weapon, false);
    if (!muzzles) return;
    // The replay fires where the owner decided, whatever this client shows as the facing.
    const int f = replay ? d : tank->getDirection();
    tank->playWeaponAnimation();
    if (!replay) {
        // The caller has spent the weapon's cooldown already; within a second of the last shot
        // nothing leaves.
        if (tank->takeSecondTick() != 1) return;
        if (isComputerTankSilenced(tank)) return;
    }
    // Models outside the listed ones, such as 1 or 16, take the ordinary shot.
    const int model = tank->getAppearanceType();
    if (model == 2) fireBossAttackType2(tank, d, weaponId);
    else if (model == 3) fireBossAttackType3(tank, d, weaponId);
    else if (model == 4) fireBossAttackType4(tank, d, weaponId);
    else if (model == 5) return; // holds and animates, never fires
    else if (model == 6) fireBossAttackType6(tank, d, weaponId);
    else if (model >= 7 && model <= 15) fireBossAttackType7Plus(tank, d, weaponId);
    else fireOrdinaryShot(tank, *weapon, d, f);
}

// Sets owner, team and weapon but does not add the bullet to the scene; the caller has to do that.
// Returns null if creation fails.
BulletSprite* GamePalyLayer::makeComputerBullet(TankSprite* tank, int weaponId, int facing)
{
    BulletSprite* bullet = BulletSprite::create(weaponId, facing);
    if (!bullet) return nullptr;
    bullet->_ownerTank = tank;
    bullet->setTag(kBattleTagBullet);
    bullet->_weaponId = weaponId;
    bullet->setTeam(tank->getTeam());
    return bullet;
}

void GamePalyLayer::startPendingBeam(TankSprite* tank, const _weapon_data_Info& weapon, BulletSprite* pending,
                                     const Vec2& effectAt, int direction, int z)
{
    if (EffectSprite* effect = EffectSprite::create(1, weapon.flightEffectId, 0, 1)) {
        effect->setPosition(effectAt);
        if (direction != TankSprite::kFacingLeft) effect->setRotation(beamTurn(direction));
        addChild(effect, z);
        // The parent retains the effect once it is added, so the creator's reference is given up
        // after addChild and not before.
        effect->releaseCreatorReference();
    }
    pending->_startPosition = effectAt;
    pending->_flightFacing = direction;
    // The delay is in hundredths of a second: 25 waits 0.25 seconds before onBulletTimeout handles
    // the bullet. The action runs on the bullet itself, so removing the bullet with cleanup
    // cancels the callback along with it.
    pending->runAction(Sequence::create(DelayTime::create(weapon.beamDelay / 100.0f),
                                        CallFunc::create([this, pending] { onBulletTimeout(pending); }), nullptr));
    (void)tank;
}

BulletSprite* GamePalyLayer::addPendingBeamBullet(TankSprite* tank, int weaponId, int createFacing)
{
    // Readiness is spent before the bullet is made, so a failed creation costs it too. Callers
    // create the bullet before working out the beam's position because they need its width.
    tank->_readiness = 0;
    BulletSprite* pending = makeComputerBullet(tank, weaponId, createFacing);
    if (!pending) return nullptr;
    pending->setPosition(kParked);
    addChild(pending, 30);
    return pending;
}

int GamePalyLayer::upwardBeamDepth(float y) const
{
    // Higher tanks get a lower depth. With 12 rows, 60-unit cells and y = 250, 280 / 60 cuts to 4
    // and the depth is 12 - 2 - 4 = 6, while a bullet from the same place gets 12 - 4 = 8. Beams
    // in other directions use a fixed 29.
    return _map.mapRows - 2 - int(int(y + 30) / cellSize());
}

void GamePalyLayer::flyComputerBullet(BulletSprite* bullet, const _weapon_data_Info& weapon, const Vec2& from,
                                      int direction, float startOffset, float reach, float seconds)
{
    addChild(bullet, _map.mapRows - int(from.y / cellSize()));
    if (direction == TankSprite::kFacingRight) bullet->setFlippedX(true);
    // A direction that does not fly destroys the bullet at once, so no body is left standing.
    if (!flyProjectile(bullet, from, direction, startOffset, reach, seconds)) return;
    bullet->attachFlightEffect();
    bullet->_soundId = int(playSoundEffect(weapon.soundId, weapon.soundLoop != 0));
}

void GamePalyLayer::computerShotReach(const TankSprite* tank, const _weapon_data_Info& weapon, float* reach,
                                      float* seconds) const
{
    int cells = weapon.reach, flight = weapon.flightTime;
    // A monster's reach and flight time are its level block's.
    if (tank->getTeam() == TankSprite::kTeamMonsters) {
        const int index = tank->getMonsterId();
        // The monster id serves as an index into the level's list. An id outside it keeps the
        // weapon's own values. With an attackRange of 5, 60-unit cells and a flightTime of 80, the
        // shot gets 300 units and 0.8 seconds.
        if (index >= 0 && size_t(index) < _levelMonsters.size()) {
            cells = _levelMonsters[size_t(index)].attackRange;
            flight = _levelMonsters[size_t(index)].flightTime;
        }
    }
    *reach = cells * cellSize();
    *seconds = flight / 100.0f;
}

void GamePalyLayer::fireOrdinaryShot(TankSprite* tank, const _weapon_data_Info& weapon, int d, int f)
{
    const Vec2 p = tank->getPosition();
    if (weapon.kind == kWeaponBeam) {
        BulletSprite* pending = addPendingBeamBullet(tank, weapon.id, d);
        if (!pending) return;
        const float bw = pending->_width, h = 38 * uiScale;
        Vec2 at;
        int z = 29;
        switch (f) {
        // The beam's centre is set half its length plus a gap from the tank. At x = 300 with a
        // length of 200 and a scale of 1, facing left gives 300 - 100 - 38 = 162, so the near end
        // lies at 262. _width serves for up and down as well because the effect is rotated.
        case TankSprite::kFacingLeft: at = {p.x - bw / 2 - h, p.y}; break;
        case TankSprite::kFacingRight: at = {p.x + bw / 2 + h, p.y}; break;
        case TankSprite::kFacingUp:
            at = {p.x, p.y + bw / 2 + h};
            z = upwardBeamDepth(p.y);
            break;
        case TankSprite::kFacingDown: at = {p.x, p.y - bw / 2 - h}; break;
        default: at = p; break;
        }
        startPendingBeam(tank, weapon, pending, at, f, z);
    } else if (weapon.kind == kWeaponBullet) {
        BulletSprite* bullet = makeComputerBullet(tank, weapon.id, f);
        if (!bullet) return;
        float reach = 0, seconds = 0;
        computerShotReach(tank, weapon, &reach, &seconds);
        flyComputerBullet(bullet, weapon, p, f, kShotStart, reach, seconds);
    }
}

// ---- boss patterns ------------------------------------------------------------------------------

void GamePalyLayer::fireBossAttackType2(TankSprite* tank, int d, int weaponId)
{
    fireBossPattern(tank, d, d, weaponId, 2);
}

void GamePalyLayer::fireBossAttackType4(TankSprite* tank, int, int weaponId)
{
    // The beam's bullet is created facing left whatever the tank's facing; placement, rotation and
    // _flightFacing still follow the real direction.
    fireBossPattern(tank, tank->getDirection(), TankSprite::kFacingLeft, weaponId, 2);
}

void GamePalyLayer::fireBossAttackType6(TankSprite* tank, int, int weaponId)
{
    fireBossPattern(tank, tank->getDirection(), TankSprite::kFacingLeft, weaponId, 2);
}

void GamePalyLayer::fireBossAttackType7Plus(TankSprite* tank, int, int weaponId)
{
    // With one bullet, just the first of the two start points is used.
    fireBossPattern(tank, tank->getDirection(), TankSprite::kFacingLeft, weaponId, 1);
}

void GamePalyLayer::fireBossPattern(TankSprite* tank, int D, int beamFacing, int weaponId, int bullets)
{
    const _weapon_data_Info* weapon = nullptr;
    // Second preparation for the same shot, since shootComputerWeapon has made one already. It
    // fetches the rows again and adds another hold of the same length.
    const _weapon_postion_Info* m = prepareComputerShot(tank, weaponId, &weapon, false);
    if (!m) return;
    const Vec2 c = tank->getBodyCenter();
    const float tw = tank->getSpriteWidth();
    const float y = tank->getPositionY();
    if (weapon->kind == kWeaponBeam) {
        BulletSprite* pending = addPendingBeamBullet(tank, weaponId, beamFacing);
        if (!pending) return;
        const float bw = pending->_width;
        Vec2 at = c;
        int z = 29;
        switch (D) {
        // Side offsets are given for a tank facing left, and the right case mirrors them. With the
        // centre at 500, sideMuzzleX -40, beam length 200 and tank width 100, left gives 500 - 40
        // - 100 + 50 = 410 and right gives 590, both 90 from the centre.
        case TankSprite::kFacingLeft: at = {c.x + m->sideMuzzleX - bw / 2 + tw / 2, c.y + m->sideMuzzleY}; break;
        case TankSprite::kFacingRight: at = {c.x - m->sideMuzzleX + bw / 2 - tw / 2, c.y + m->sideMuzzleY}; break;
        case TankSprite::kFacingUp:
            at = {c.x - m->vertMuzzleX, c.y + m->vertMuzzleY + bw / 2 - tw / 2};
            z = upwardBeamDepth(y);
            break;
        case TankSprite::kFacingDown: at = {c.x - m->vertMuzzleX, c.y + m->vertMuzzleY - bw / 2 + tw / 2}; break;
        default: break;
        }
        startPendingBeam(tank, *weapon, pending, at, D, z);
        return;
    }
    if (weapon->kind != kWeaponBullet) return;
    float reach = 0, seconds = 0;
    computerShotReach(tank, *weapon, &reach, &seconds);
    Vec2 starts[2];
    switch (D) {
    case TankSprite::kFacingLeft:
        // With the centre at (500, 300), muzzle (-40, 10) and spread (5, 20), the starts are (465,
        // 290) and (455, 330). Facing right yields the mirrored pair in the opposite order, (545,
        // 330) and (535, 290).
        starts[0] = {c.x + m->sideMuzzleX + m->sideSpreadX, c.y + m->sideMuzzleY - m->sideSpreadY};
        starts[1] = {c.x + m->sideMuzzleX - m->sideSpreadX, c.y + m->sideMuzzleY + m->sideSpreadY};
        break;
    case TankSprite::kFacingRight:
        starts[0] = {c.x - m->sideMuzzleX + m->sideSpreadX, c.y + m->sideMuzzleY + m->sideSpreadY};
        starts[1] = {c.x - m->sideMuzzleX - m->sideSpreadX, c.y + m->sideMuzzleY - m->sideSpreadY};
        break;
    case TankSprite::kFacingUp:
        // Facing up, the two starts lie evenly around the body centre; facing down, they lie
        // around the muzzle. With the centre at 500, vertMuzzleX 10 and vertSpreadX 30, that is
        // 460 and 540 going up, but 540 and 480 going down.
        starts[0] = {c.x - m->vertMuzzleX - m->vertSpreadX, c.y + m->vertMuzzleY + m->vertSpreadY};
        starts[1] = {c.x + m->vertMuzzleX + m->vertSpreadX, c.y + m->vertMuzzleY + m->vertSpreadY};
        // The flight time stays the same, so an upward bullet has a longer way to cover in it: 300
        // units become 450.
        reach += kUpwardExtra;
        break;
    case TankSprite::kFacingDown:
        starts[0] = {c.x + m->vertMuzzleX + m->vertSpreadX, c.y + m->vertMuzzleY + m->vertSpreadY};
        starts[1] = {c.x + m->vertMuzzleX - m->vertSpreadX, c.y + m->vertMuzzleY + m->vertSpreadY};
        break;
    default:
        bullets = 1; // the first is destroyed at once below; no second is made
        break;
    }
    for (int i = 0; i < bullets; ++i) {
        BulletSprite* bullet = makeComputerBullet(tank, weaponId, D);
        if (!bullet) return;
        flyComputerBullet(bullet, *weapon, starts[i], D, 0, reach, seconds);
    }
}

void GamePalyLayer::fireBossAttackType3(TankSprite* tank, int, int weaponId)
{
    const _weapon_data_Info* weapon = nullptr;
    // This boss stops everything it is doing before its hold.
    const _weapon_postion_Info* m = prepareComputerShot(tank, weaponId, &weapon, true);
    if (!m) return;
    // With a bullet weapon the pattern prepares a beam it never places and a flight it never
    // starts: it fires nothing.
    if (weapon->kind != kWeaponBeam) return;
    const int D = tank->getDirection();
    const Vec2 c = tank->getBodyCenter();
    const float tw = tank->getSpriteWidth();
    // Each muzzle gets its own waiting bullet and effect. If the second bullet cannot be created,
    // the first beam is already under way and carries on.
    for (int i = 0; i < 2; ++i) {
        BulletSprite* pending = addPendingBeamBullet(tank, weaponId, D);
        if (!pending) return;
        const float bw = pending->_width;
        const float s = i == 0 ? 1.0f : -1.0f; // the second muzzle mirrors the first's spread
        Vec2 at = c;
        int z = 29;
        switch (D) {
        case TankSprite::kFacingLeft:
            at = {c.x + m->sideMuzzleX + s * m->sideSpreadX - bw / 2 + tw, c.y + m->sideMuzzleY - s * m->sideSpreadY};
            break;
        case TankSprite::kFacingRight:
            at = {c.x - m->sideMuzzleX + s * m->sideSpreadX + bw / 2 - tw, c.y + m->sideMuzzleY + s * m->sideSpreadY};
            break;
        case TankSprite::kFacingUp:
            // The sign applies to muzzle and spread together, which puts the two beams evenly on
            // both sides of the body centre; the down case changes the sign of the spread alone
            // and centres on the muzzle.
            at = {c.x - s * (m->vertMuzzleX + m->vertSpreadX), c.y + m->vertMuzzleY + m->vertSpreadY + bw / 2 - tw / 2};
            z = upwardBeamDepth(tank->getPositionY());
            break;
        case TankSprite::kFacingDown:
            at = {i == 0 ? c.x + m->vertMuzzleX + m->vertSpreadX : c.x + m->vertMuzzleX - m->vertSpreadX,
                  c.y + m->vertMuzzleY + m->vertSpreadY - bw / 2 + tw};
            break;
        default: break;
        }
        startPendingBeam(tank, *weapon, pending, at, D, z);
    }
}
