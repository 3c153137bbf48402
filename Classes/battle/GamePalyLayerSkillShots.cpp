// GamePalyLayer: the skill kinds that launch projectiles, and the follow-ups their casts bind:
// missiles and fans after a cast delay, flying projectiles (the teleport among them), waves and
// lines over the cells ahead, beams, a projectile resting behind the caster, timed projectiles
// on the spot, and the follow-up that a removed skill projectile leaves behind.
//
// A projectile that waits is parked off the map, where nothing touches it, and is replaced by
// its successor when its delay ends. Every projectile ends through destroyObject.
#include <cmath>
#include <functional>

#include "battle/GamePalyLayer.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/BattlePhysics.h"
#include "entities/ProjectileFlight.h"
#include "entities/SkillBulletSprite.h"
#include "entities/TankSprite.h"
#include "net/GameGlobals.h"
#include "shell/ActionProcessSprite.h"
#include "sound/SoundPlayback.h"
#include "tables/TablesManager.h"

// Turns a skill's table row into projectiles on the layer. castSkillShot picks the cast function
// by the row's kind, and makeSkillShot builds the projectiles for them all. A cast either starts
// its projectile at once or leaves a parked one that carries the owner, skill id, side and launch
// data in its own fields until a timed callback takes over. The callbacks look the row up again by
// _actionId and have to read the placeholder before destroying it. Since the caster may die during
// such a wait, its pointer is checked with isLiveTank before it is called.
USING_NS_CC;

namespace {

// The values are matched against the kind column of the skill row, so they have to stay equal to
// the table's numbers.
enum ShotKind : int {
    kShotMissile = 0,
    kShotSecondary = 1,
    kShotTimed = 6,
    kShotFlying = 24,
    kShotWave = 27,
    kShotLine = 28,
    kShotChainBeam = 29,
    kShotUnseatBeam = 30,
    kShotHigh = 31,
    kShotResting = 32,
    kShotTeleport = 33,
    kShotHigh43 = 43,
    kShotByRow = 47,
    kShotItemLike = 48,
    kShotTimedAtCaster = 51,
};

// Both points satisfy isParkedOffMap in the monster step. That matters for the teleport, which
// parks the caster here too: a point nearer to the map would be clamped back onto it on the next
// frame.
const Vec2 kSkillShotParked(-4096, -4096);
const Vec2 kParkedWave(-2048, -2048);
constexpr int kSkillShotTopZ = 30;
constexpr int kBeamZ = 3;
constexpr float kShotAhead = 50;
constexpr float kShotRise = 30;
constexpr float kWaveStep = 0.1f;
constexpr float kRestCells = 1.5f;
constexpr float kRestSeconds = 1.5f;
constexpr float kTeleportWait = 0.5f;
constexpr float kShortLife = 0.01f;
constexpr int kFollowUpEffectListMode = 1;

const _skill_data_Info* skillRow(int id)
{
    return TablesManager::getInstance()->GetSkillDataInfo(id);
}

// Rides on a teleport projectile: when the projectile leaves the running battle before its
// flight brought the caster back (a contact ended it), the caster comes back where it was.
class TeleportWatch : public Node {
public:
    // Autoreleased, so the projectile it is added to is what keeps it alive.
    static TeleportWatch* create(std::function<void()> onGone)
    {
        auto* w = new TeleportWatch();
        w->_onGone = std::move(onGone);
        w->autorelease();
        return w;
    }
    // Has to be called before a projectile is removed at the regular end of its flight; otherwise
    // its removal would bring the caster back a second time.
    void disarm() { _onGone = nullptr; }
    void onExit() override
    {
        // The parent stops running first when the whole battle goes: then nobody comes back.
        Node* projectile = getParent();
        Node* layer = projectile ? projectile->getParent() : nullptr;
        // The callback is taken out before it runs, so a second onExit finds nothing to call. The
        // member is cleared explicitly because a moved-from std::function has no guaranteed state.
        std::function<void()> onGone = std::move(_onGone);
        _onGone = nullptr;
        if (onGone && layer && layer->isRunning()) onGone();
        Node::onExit();
    }

private:
    std::function<void()> _onGone;
};

constexpr int kTeleportWatchTag = 0x7E1E;

} // namespace

// ---- helpers --------------------------------------------------------------------------------

SkillBulletSprite* GamePalyLayer::makeSkillShot(const std::string& image, int facing, int bodyKind, TankSprite* owner,
                                                int skillId, int team, int tag, int kind, int z)
{
    // Sets what the projectiles have in common and leaves position, value, effect and movement to
    // the caller. Returns null when the sprite cannot be made, so each caller checks before going
    // on.
    SkillBulletSprite* p = SkillBulletSprite::create(image, facing, bodyKind);
    if (!p) return nullptr;
    p->_ownerTank = owner;
    p->_actionId = skillId;
    p->setTeam(team);
    p->setBodyTag(tag);
    p->setKind(kind);
    // The creator's reference stays with the layer until destroyObject gives it back.
    addChild(p, z);
    return p;
}

void GamePalyLayer::playSkillShotSound(SkillBulletSprite* projectile, const _skill_data_Info& row)
{
    // The sound's handle stays on the projectile that started it.
    projectile->_soundId = int32_t(playSoundEffect(row.soundId, row.soundLoop != 0));
}

// False means that the kind is not launched here. True only means that the kind was recognised: a
// cast may still end without a projectile. In most casts f chooses the sprite's facing and d the
// direction of effects and flight.
bool GamePalyLayer::castSkillShot(const _skill_data_Info& row, TankSprite* tank, const Vec2& position, int f, int d)
{
    switch (row.kind) {
    case kShotMissile: castMissileAfterDelay(row, tank, position, f, d); return true;
    case kShotSecondary: castSecondaryShot(row, tank, position, f, d); return true;
    case kShotTimed: castTimedShot(row, tank, f, d); return true;
    case kShotFlying:
    case kShotHigh:
    case kShotTeleport:
    case kShotHigh43:
    case kShotByRow:
    case kShotItemLike: castFlyingShot(row, tank, position, f, d); return true;
    case kShotWave:
    case kShotLine: castCellShots(row, tank, position, f, d); return true;
    case kShotChainBeam:
    case kShotUnseatBeam: castBeam(row, tank, position, f, d); return true;
    case kShotResting: castRestingShot(row, tank, position, f, d); return true;
    case kShotTimedAtCaster: castTimedShotAtCaster(row, tank, f, d); return true;
    default: return false;
    }
}

// ---- kind 0: a missile or a fan after the cast delay ---------------------------------------

void GamePalyLayer::castMissileAfterDelay(const _skill_data_Info& row, TankSprite* tank, const Vec2& position, int f,
                                          int d)
{
    // The cast effect either rides on the tank or stands castEffectDistance cells ahead of it. The
    // projectile itself waits for launchDelay and then starts from the position given here, even
    // if the tank has moved on.
    const int depth = getDepthForPosition(position);
    int z = depth;
    if (row.castOnTank != 0) {
        tank->addSkillCastEffect(&row);
    } else if (EffectSprite* effect = EffectSprite::create(1, row.castEffectId, d, 1)) {
        effect->setPosition(tank->getPosition() + facingVector(d) * (row.castEffectDistance * cellSize()));
        // A sideways effect is drawn one step above the caster's depth. One pointing towards the
        // bottom of the player's own screen goes on top: that is up for team 0, whose view is
        // turned, and down for team 1.
        if (d == TankSprite::kFacingLeft || d == TankSprite::kFacingRight) z = depth + 1;
        else if (d == TankSprite::kFacingUp) z = _ownTeam == 0 ? kSkillShotTopZ : depth;
        else if (d == TankSprite::kFacingDown) z = _ownTeam == 1 ? kSkillShotTopZ : depth;
        addChild(effect, z);
        effect->releaseCreatorReference();
    }
    parkForLaunch(row, tank, f, d, position, z, &GamePalyLayer::onSkillCastDelayDone);
}

// Shared by kinds 0 and 51. The placeholder carries what the launch callback needs: f as
// _secondDirection, d as _flightDirection and the launch point. A new launch callback has to
// destroy the placeholder itself, as nothing here does.
void GamePalyLayer::parkForLaunch(const _skill_data_Info& row, TankSprite* tank, int f, int d, const Vec2& launchPoint,
                                  int z, void (GamePalyLayer::*launch)(Node*))
{
    SkillBulletSprite* p0 = makeSkillShot(row.projectileImage, f, row.bodyKind, tank, row.id, tank->getTeam(),
                                          kBattleTagSkillProjectile, 1, z);
    if (!p0) return;
    p0->_value = row.projectileValue;
    p0->_secondDirection = f;
    p0->_launchPoint = launchPoint;
    p0->_flightDirection = d;
    p0->setPosition(kSkillShotParked);
    runThen(p0, DelayTime::create(skillSeconds(row.launchDelay)), launch);
}

// Replaces the placeholder with the row's number of projectiles. The two lambdas keep the single
// shot and the fan alike: launch creates and checks, fly adds effect, sound and movement.
void GamePalyLayer::onSkillCastDelayDone(Node* node)
{
    auto* p0 = dynamic_cast<SkillBulletSprite*>(node);
    if (!p0) return;
    const _skill_data_Info* row = skillRow(p0->_actionId);
    if (!row) return;
    const Vec2 L = p0->_launchPoint;
    const int d = p0->_flightDirection;
    const float c = cellSize();
    // Offset and length are counted in cells. A single shot measures both from the launch point:
    // with an offset of 1, a length of 6 and cells of 40 it starts 40 ahead, ends 240 ahead and
    // covers 200 in the flight time.
    const float o = row->startOffset * c;
    const float D = row->length * c;
    const float t = skillSeconds(row->flightTime);
    int z = getDepthForPosition(L);
    const int n = row->count;

    // Captures z by reference, so a projectile is added at the depth current at that moment; the
    // code below then sets its final one. Null means either that creation failed or that d is no
    // flight direction, and in both cases nothing is left to clean up.
    auto launch = [&]() -> SkillBulletSprite* {
        SkillBulletSprite* p = makeSkillShot(row->projectileImage, p0->_secondDirection, row->bodyKind,
                                             p0->_ownerTank, p0->_actionId, p0->getTeam(), kBattleTagSkillProjectile,
                                             1, z);
        if (!p) return nullptr;
        p->_value = row->projectileValue;
        if (!isFlightFacing(d)) {
            // No direction to fly: gone at once rather than standing where it was added.
            destroyObject(p);
            return nullptr;
        }
        return p;
    };
    // Position and depth must be set before this call, because the movement starts from where the
    // projectile stands.
    auto fly = [&](SkillBulletSprite* p, const Vec2& target) {
        p->attachSkillEffect(row);
        playSkillShotSound(p, *row);
        runThen(p, MoveTo::create(t, target), &GamePalyLayer::onBulletDone);
    };

    if (n == 1) {
        if (SkillBulletSprite* p = launch()) {
            Vec2 start = L + facingVector(d) * o;
            const Vec2 end = L + facingVector(d) * D;
            if (d == TankSprite::kFacingRight) p->setFlippedX(true);
            // Set after creation, so the depth has to be applied again with setLocalZOrder below.
            // Up for team 1 and down for team 0 keep the depth of the launch point.
            if (d == TankSprite::kFacingLeft || d == TankSprite::kFacingRight) z = kSkillShotTopZ;
            else if (d == TankSprite::kFacingUp && _ownTeam == 0) z = kSkillShotTopZ;
            else if (d == TankSprite::kFacingDown && _ownTeam == 1) z = kSkillShotTopZ;
            p->setPosition(start);
            p->setLocalZOrder(z);
            turnForOwnTeam(p);
            fly(p, end);
        }
    } else if (n >= 2) {
        const int base = (row->angleStep * -n) / 2;
        for (int i = 0; i < n; ++i) {
            SkillBulletSprite* p = launch();
            // One failed projectile does not stop the rest of the fan.
            if (!p) continue;
            const float theta = float(row->angleStep * i + base);
            Vec2 start;
            // A sideways fan starts offset both ahead and upwards by the same distance, an upright
            // one only ahead. The default case is facing down, since launch has already turned
            // away directions that cannot be flown.
            switch (d) {
            case TankSprite::kFacingLeft: start = Vec2(L.x - o, L.y + o); break;
            case TankSprite::kFacingRight:
                start = Vec2(L.x + o, L.y + o);
                p->setFlippedX(true);
                break;
            case TankSprite::kFacingUp: start = Vec2(L.x, L.y + o); break;
            default: start = Vec2(L.x, L.y - o); break;
            }
            const float radians = CC_DEGREES_TO_RADIANS(theta);
            const Vec2 target = start + Vec2(D * std::cos(radians), D * std::sin(radians));
            // z carries over from shot to shot: a sideways fan of three from depth 10 gets 11, 12
            // and 13, so later shots cover earlier ones. Where the top depth does not apply, each
            // shot lies one step below the one before.
            if (d == TankSprite::kFacingLeft || d == TankSprite::kFacingRight) z += 1;
            else if (d == TankSprite::kFacingUp) z = _ownTeam == 0 ? kSkillShotTopZ : z - 1;
            else z = _ownTeam == 1 ? kSkillShotTopZ : z - 1;
            p->setPosition(start);
            p->setRotation(theta);
            p->setLocalZOrder(z);
            turnForOwnTeam(p);
            fly(p, target);
        }
    }
    // Comes last because launch reads the owner, side and facing from the placeholder. With a
    // count of 0 this is all that happens.
    destroyObject(p0);
}

// ---- kind 1: an effect, then a secondary projectile at the caster ----------------------------

void GamePalyLayer::castSecondaryShot(const _skill_data_Info& row, TankSprite* tank, Vec2 position, int f, int d)
{
    // The effect is shown only in mode 0. castShift moves the effect alone, which is why position
    // is taken by value; the projectile uses the tank's own position. For team 0 the shift is
    // subtracted, which on the turned layer is the same way on screen.
    if (row.followUpMode == 0) {
        if (EffectSprite* effect = EffectSprite::create(1, row.effectId, f, row.bodyKind != 0 ? 1 : 0)) {
            if (row.castShift != 0) {
                if (_ownTeam == 0) {
                    effect->setRotation(180);
                    position.y -= row.castShift;
                } else {
                    position.y += row.castShift;
                }
            }
            effect->setPosition(position);
            addChild(effect, 1);
            effect->releaseCreatorReference();
        }
    }
    // Without a timeline, or with an end time of 0, the cast ends with its effect and no
    // projectile follows.
    const _overlay_effect_data_Info* timeline = TablesManager::getInstance()->GetOverlayEffectDataInfo(row.effectId);
    if (!timeline || timeline->endTime == 0) return;
    SkillBulletSprite* p0 = makeSkillShot(row.projectileImage, d, 2, tank, row.id, tank->getTeam(),
                                          kBattleTagOtherProjectile, 2, kSkillShotTopZ);
    if (!p0) return;
    p0->_value = row.projectileValue;
    p0->setPosition(kSkillShotParked);
    // The caster's place is taken down at the cast, so the follow-up appears there even if the
    // tank drives away meanwhile.
    p0->_ownerPoint = tank->getPosition();
    // Column 57 is this kind's delay before the follow-up.
    runThen(p0, DelayTime::create(skillSeconds(row.bossPause)), &GamePalyLayer::spawnSkillSecondProjectile);
}

void GamePalyLayer::spawnSkillSecondProjectile(Node* node)
{
    auto* p0 = dynamic_cast<SkillBulletSprite*>(node);
    if (!p0) return;
    const _skill_data_Info* row = skillRow(p0->_actionId);
    if (!row) return;
    SkillBulletSprite* p = makeSkillShot(row->projectileImage, 0, 2, p0->_ownerTank, p0->_actionId, p0->getTeam(),
                                         kBattleTagOtherProjectile, 2, kSkillShotTopZ);
    if (!p) return;
    playSkillShotSound(p, *row);
    p->_value = row->projectileValue;
    p->setPosition(p0->_ownerPoint);
    // Whole seconds: a life of 150 lasts one second.
    const float life = row->shortFollowUp != 0 ? kShortLife : float(row->effectLife / 100);
    // Only this mode shows the skill's effect and registers the attack with the caster; in the
    // others the projectile just lives out its time.
    if (row->followUpMode == kFollowUpEffectListMode) {
        p->attachSkillEffect(row);
        if (isLiveTank(p0->_ownerTank)) p0->_ownerTank->addSkillAttack(row, p);
    }
    // The whole-number division above makes any effectLife below 100 a delay of zero, while 250
    // gives two seconds.
    runThen(p, DelayTime::create(life), &GamePalyLayer::onSkillProjectileDone);
    destroyObject(p0);
}

// ---- kind 6: a timed projectile at the caster -------------------------------------------------

void GamePalyLayer::castTimedShot(const _skill_data_Info& row, TankSprite* tank, int f, int d)
{
    // This kind waits for the row's flightTime, not its launchDelay; nothing flies here. Only the
    // placeholder's stored point ties the later projectile to where the caster stood.
    SkillBulletSprite* p0 = makeSkillShot(row.projectileImage, f, 2, tank, row.id, tank->getTeam(),
                                          kBattleTagSkillProjectile, 2, kSkillShotTopZ);
    if (!p0) return;
    p0->setPosition(kSkillShotParked);
    p0->_ownerPoint = tank->getPosition();
    p0->_flightDirection = d;
    p0->_value = row.projectileValue;
    runThen(p0, DelayTime::create(skillSeconds(row.flightTime)), &GamePalyLayer::spawnTimedSkillProjectile);
}

// The successor stands still at the stored point for effectLife. The attack is registered with the
// caster only if it survived the wait, but the projectile appears either way.
void GamePalyLayer::spawnTimedSkillProjectile(Node* node)
{
    auto* p0 = dynamic_cast<SkillBulletSprite*>(node);
    if (!p0) return;
    const _skill_data_Info* row = skillRow(p0->_actionId);
    if (!row) return;
    SkillBulletSprite* p = makeSkillShot(row->projectileImage, 0, 2, p0->_ownerTank, p0->_actionId, p0->getTeam(),
                                         kBattleTagSkillProjectile, 2, kSkillShotTopZ);
    if (!p) return;
    p->setPosition(p0->_ownerPoint);
    playSkillShotSound(p, *row);
    p->attachSkillEffect(row);
    runThen(p, DelayTime::create(skillSeconds(row->effectLife)), &GamePalyLayer::onSkillProjectileDone);
    if (isLiveTank(p0->_ownerTank)) p0->_ownerTank->addSkillAttack(row, p);
    destroyObject(p0);
}

// ---- kinds 24, 31, 33, 43, 47, 48: one flying projectile --------------------------------------

void GamePalyLayer::castFlyingShot(const _skill_data_Info& row, TankSprite* tank, const Vec2& position, int f, int d)
{
    const int kind = row.kind;
    const float c = cellSize();
    const int depth = getDepthForPosition(position);
    int z = depth;
    // The three high kinds fly above the row depths. The by-row kind counts rows from the top:
    // with 20 rows, cells of 40 and y = 100 it gets 18. The others start at the caster's depth,
    // and kinds 24 and 33 are adjusted further down.
    if (kind == kShotHigh || kind == kShotHigh43 || kind == kShotItemLike) z = kSkillShotTopZ;
    else if (kind == kShotByRow) z = _map.mapRows - int(std::floor(position.y / c));
    const int tag = kind == kShotItemLike ? kBattleTagItemProjectile : kBattleTagSkillProjectile;
    SkillBulletSprite* p = makeSkillShot(row.projectileImage, f, row.bodyKind, tank, row.id, tank->getTeam(), tag, 1, z);
    if (!p) return;
    p->_value = row.projectileValue;
    if (!isFlightFacing(d)) {
        // No direction to fly: gone at once rather than standing where it was added.
        destroyObject(p);
        return;
    }

    const bool itemLike = kind == kShotItemLike;
    // Kind 48 takes its distance from reach, the others from length; both count cells.
    const float D = (itemLike ? row.reach : row.length) * c;
    const float t = skillSeconds(row.flightTime);
    // The end is measured from the caster, not from the start. Facing left from (400, 200) with a
    // length of 6 and cells of 40, a shot starts at (350, 230) and ends at (160, 230), so it
    // covers 190. Reusing start.y keeps a sideways flight level. The default case is facing down,
    // as other values were turned away above.
    Vec2 start, end;
    switch (d) {
    case TankSprite::kFacingLeft:
        start = Vec2(position.x - kShotAhead, position.y + (itemLike ? 0 : kShotRise));
        end = Vec2(position.x - D, start.y);
        break;
    case TankSprite::kFacingRight:
        start = Vec2(position.x + kShotAhead, position.y + (itemLike ? 0 : kShotRise));
        end = Vec2(position.x + D, start.y);
        p->setFlippedX(true);
        break;
    case TankSprite::kFacingUp:
        start = Vec2(position.x, position.y + (itemLike ? kShotAhead : kShotRise));
        end = Vec2(position.x, position.y + D);
        break;
    default:
        start = Vec2(position.x, position.y - (itemLike ? c : kShotRise));
        end = Vec2(position.x, position.y - D);
        break;
    }
    p->setPosition(start);

    // Decided only now because it depends on the direction, so it replaces the depth given at
    // creation.
    if (kind == kShotFlying || kind == kShotTeleport) {
        if (d == TankSprite::kFacingLeft || d == TankSprite::kFacingRight) z = depth + 1;
        else if (d == TankSprite::kFacingUp) z = _ownTeam == 0 ? kSkillShotTopZ : depth;
        else z = _ownTeam == 1 ? kSkillShotTopZ : depth;
        p->setLocalZOrder(z);
    }
    if (kind == kShotByRow || kind == kShotItemLike) turnForOwnTeam(p);
    // In these two game types the other side's teleport projectile is turned around.
    if (kind == kShotTeleport && (GameType == kGameTypePvpRoom || GameType == kGameTypeUnionPvp) &&
        p->getTeam() != _ownTeam)
        p->setRotation(180);
    // Kind 48 gets neither the skill's effect nor a start point.
    if (!itemLike) {
        p->attachSkillEffect(&row);
        p->_startPoint = start;
    }
    playSkillShotSound(p, row);

    if (kind != kShotTeleport) {
        runThen(p, MoveTo::create(t, end), &GamePalyLayer::onBulletDone);
        return;
    }
    // From here on the caster is hidden, so every way the flight can end has to show it again:
    // onTeleportDone at the regular end, the watch at an early one.
    tank->addSkillHitEffect(&row);
    tank->hideAllParts();
    tank->hideTeamMark();
    // The caster travels with the projectile: hidden now, off the map after the wait, and back
    // where the flight ended, or where the projectile was when something ended it first.
    // A projectile spent on a monster has linked its caster to it: the link shows it again.
    TeleportWatch* watch = TeleportWatch::create([this, p] {
        if (!p->_spent) bringTeleportedOwnerBack(p);
    });
    // As a child of the projectile the watch gets onExit when the projectile leaves the layer.
    // That also makes the bare pointer p usable in its callback, since the parent is still there
    // while its child exits.
    p->addChild(watch, 0, kTeleportWatchTag);
    // The movement starts after the wait, so the whole teleport takes half a second plus the
    // flight time. During the wait the caster is hidden but still stands on its old place.
    p->runAction(Sequence::create(DelayTime::create(kTeleportWait),
                                  CallFuncN::create(std::bind(&GamePalyLayer::hideLinkedNode, this,
                                                              std::placeholders::_1)),
                                  MoveTo::create(t, end),
                                  CallFuncN::create(std::bind(&GamePalyLayer::onTeleportDone, this,
                                                              std::placeholders::_1)),
                                  nullptr));
}

// Despite its name it does not hide the tank, which castFlyingShot has already done; it moves it
// to the parking point. A caster that died during the wait is left alone.
void GamePalyLayer::hideLinkedNode(Node* node)
{
    auto* p = dynamic_cast<SkillBulletSprite*>(node);
    if (!p || !isLiveTank(p->_ownerTank)) return;
    p->_ownerTank->setPosition(kSkillShotParked);
}

// Undoes both the hiding and the parking. The position is read from the projectile, so this has to
// run before the projectile is destroyed.
void GamePalyLayer::bringTeleportedOwnerBack(SkillBulletSprite* p)
{
    TankSprite* owner = p->_ownerTank;
    if (!isLiveTank(owner)) return;
    owner->setPosition(p->getPosition());
    owner->setVisible(true);
    owner->showTeamMark();
    owner->showAllParts();
}

void GamePalyLayer::onTeleportDone(Node* node)
{
    auto* p = dynamic_cast<SkillBulletSprite*>(node);
    if (!p) return;
    // The order matters: disarm first, because destroyObject takes the projectile off the layer
    // and would set off the watch, then bring the caster back while the projectile still has its
    // position.
    if (auto* watch = dynamic_cast<TeleportWatch*>(p->getChildByTag(kTeleportWatchTag))) watch->disarm();
    bringTeleportedOwnerBack(p);
    destroyObject(p);
}

// ---- kinds 27 and 28: one projectile per cell ahead ---------------------------------------------

void GamePalyLayer::castCellShots(const _skill_data_Info& row, TankSprite* tank, const Vec2& position, int f, int d)
{
    // The length is the number of projectiles, one per cell, starting with the cell ahead. Facing
    // right from x = 100 with cells of 40, a length of 3 gives 140, 180 and 220; a length of 0
    // gives none.
    const float c = cellSize();
    const bool wave = row.kind == kShotWave;
    for (int i = 0; i < row.length; ++i) {
        const Vec2 q = position + facingVector(d) * (float(i + 1) * c);
        const int z = int(std::floor(q.y / c + 2));
        SkillBulletSprite* p = makeSkillShot(row.projectileImage, f, row.bodyKind, tank, row.id, tank->getTeam(),
                                             kBattleTagSkillProjectile, 1, z);
        // If one cannot be made, the cells beyond it are given up as well; those already placed
        // stay.
        if (!p) break;
        p->setLaunched(1);
        p->_value = row.projectileValue;
        // A line stands on all its cells at once. A wave parks its projectiles and lets them
        // appear one after the other, though their sounds all start with the cast.
        if (wave) {
            playSkillShotSound(p, row);
            p->_startPoint = q;
            p->setPosition(kParkedWave);
            // The first projectile has no delay and the third waits 0.2 seconds, so the wave runs
            // away from the caster.
            runThen(p, DelayTime::create(float(i) * kWaveStep), &GamePalyLayer::startSkillLifetime);
        } else {
            p->setPosition(q);
            p->attachSkillEffect(&row);
            playSkillShotSound(p, row);
            runThen(p, DelayTime::create(skillSeconds(row.effectLife)), &GamePalyLayer::onBulletDone);
        }
    }
}

// Unlike the other waiting kinds there is no successor: the parked projectile itself moves to its
// cell and starts its life.
void GamePalyLayer::startSkillLifetime(Node* node)
{
    auto* p = dynamic_cast<SkillBulletSprite*>(node);
    if (!p) return;
    const _skill_data_Info* row = skillRow(p->_actionId);
    p->setPosition(p->_startPoint);
    p->attachSkillEffect(row);
    // If the row cannot be found, the life is zero and the projectile ends at once instead of
    // staying on the map.
    runThen(p, DelayTime::create(row ? skillSeconds(row->effectLife) : 0.0f), &GamePalyLayer::onBulletDone);
}

// ---- kinds 29 and 30: beams -----------------------------------------------------------------------

void GamePalyLayer::castBeam(const _skill_data_Info& row, TankSprite* tank, const Vec2& position, int f, int d)
{
    // Kind 29 and kind 30 share this path; chain chooses their images, speed and depth. The chain
    // takes its sprite facing from d, the other from f.
    const bool chain = row.kind == kShotChainBeam;
    const int depth = getDepthForPosition(position);
    SkillBulletSprite* p = makeSkillShot(row.projectileImage, chain ? d : f, row.bodyKind, tank, row.id,
                                         tank->getTeam(), kBattleTagSkillProjectile, 1, depth);
    if (!p) return;
    p->_value = row.projectileValue;
    ActionProcessSprite* beam = ActionProcessSprite::create("effect_skill_chain_block.png");
    if (!beam) {
        // Without its beam nothing would ever carry or end the projectile.
        destroyObject(p);
        return;
    }
    beam->addBar(chain ? "effect_skill_chain.png" : "effect_skill_disseat.png", Vec2(0, 1), Vec2(1, 0));
    // The angles run clockwise from the right, so facing right needs none, up is -90 and down is
    // 90.
    switch (d) {
    case TankSprite::kFacingLeft: beam->setAngle(180); break;
    case TankSprite::kFacingUp: beam->setAngle(-90); break;
    case TankSprite::kFacingDown: beam->setAngle(90); break;
    default: break;
    }
    beam->setAnchorPoint(Vec2(0, 0.5f));
    beam->setHeadImage(chain ? "effect_skill_cross.png" : "block1x1.png");
    beam->setPosition(position);
    // This depth is for the chain's projectile only. The beam always goes to kBeamZ, and kind 30
    // keeps the depth it was created with.
    int z = depth;
    if (chain) {
        if (d == TankSprite::kFacingLeft || d == TankSprite::kFacingRight) z = depth + 1;
        else if (d == TankSprite::kFacingUp && _ownTeam == 0) z = kSkillShotTopZ;
        else if (d == TankSprite::kFacingDown && _ownTeam == 1) z = kSkillShotTopZ;
        beam->setScale(uiScale);
    }
    p->setPosition(position);
    // The projectile is handed to the beam only after both stand at the same starting point.
    beam->setLinkedNode(p);
    if (chain) p->setLocalZOrder(z);
    // The beam starts empty; the chain advances by 2 per step against 8 for the other kind.
    beam->setStep(chain ? 2 : 8);
    beam->setPercent(0);
    addChild(beam, kBeamZ);
    // The attack is tied to the beam here, not to the projectile as in the timed kinds.
    tank->addSkillAttack(&row, beam);
}

// ---- kind 32: a projectile resting behind the caster ------------------------------------------

void GamePalyLayer::castRestingShot(const _skill_data_Info& row, TankSprite* tank, const Vec2& position, int f, int d)
{
    // The projectile is placed one and a half cells against the facing: a caster at x = 200 facing
    // right, with cells of 40, gets it at 140. It stays for a fixed 1.5 seconds whatever the row's
    // effectLife says.
    SkillBulletSprite* p = makeSkillShot(row.projectileImage, f, row.bodyKind, tank, row.id, tank->getTeam(),
                                         kBattleTagSkillProjectile, 1, kSkillShotTopZ);
    if (p) {
        p->_value = row.projectileValue;
        if (isFlightFacing(d)) {
            if (d == TankSprite::kFacingRight) p->setFlippedX(true);
            // Facing down, the place behind the caster is further up the map, so the projectile
            // drops from the top depth to 1.
            if (d == TankSprite::kFacingDown) p->setLocalZOrder(1);
            p->setPosition(position - facingVector(d) * (kRestCells * cellSize()));
            p->attachSkillEffect(&row);
            playSkillShotSound(p, row);
            p->_startPoint = p->getPosition();
            runThen(p, DelayTime::create(kRestSeconds), &GamePalyLayer::onBulletDone);
        } else {
            // Nowhere behind to rest: gone at once rather than standing where it was added.
            destroyObject(p);
        }
    }
    // Runs whether or not a projectile came about: the attack hangs on the effect at the caster.
    tank->addSkillAttack(&row, addCentreEffect(tank, row.casterEffectId));
}

// ---- kind 51: a cast effect, then a timed projectile there --------------------------------------

void GamePalyLayer::castTimedShotAtCaster(const _skill_data_Info& row, TankSprite* tank, int f, int d)
{
    // q stays the caster's own position when the effect rides on the tank or cannot be created;
    // otherwise the projectile will appear where the effect stands.
    const float c = cellSize();
    const Vec2 q0 = tank->getPosition();
    Vec2 q = q0;
    if (row.castOnTank != 0) {
        tank->addSkillCastEffect(&row);
    } else if (EffectSprite* effect = EffectSprite::create(1, row.castEffectId, d, 1)) {
        q = q0 + facingVector(d) * (row.castEffectDistance * c);
        effect->setPosition(q);
        // The depth is taken 30 units above the caster's foot point: with 20 rows, cells of 40 and
        // y = 100, 130 falls in row 3 and gives 17.
        addChild(effect, _map.mapRows - int(std::floor(std::floor(q0.y + kShotRise) / c)));
        effect->releaseCreatorReference();
    }
    parkForLaunch(row, tank, f, d, q, kSkillShotTopZ, &GamePalyLayer::spawnTimedSkillProjectile2);
}

// Uses the same depth formula as the cast effect, but with the launch point. In contrast to kind
// 6, no attack is registered with the caster, and the life ends through onBulletDone.
void GamePalyLayer::spawnTimedSkillProjectile2(Node* node)
{
    auto* p0 = dynamic_cast<SkillBulletSprite*>(node);
    if (!p0) return;
    const _skill_data_Info* row = skillRow(p0->_actionId);
    if (!row) return;
    const Vec2 L = p0->_launchPoint;
    const int z = _map.mapRows - int(std::floor(std::floor(L.y + kShotRise) / cellSize()));
    SkillBulletSprite* p = makeSkillShot(row->projectileImage, p0->_secondDirection, row->bodyKind,
                                         p0->_ownerTank, p0->_actionId, p0->getTeam(), kBattleTagSkillProjectile, 1, z);
    if (!p) return;
    p->_value = row->projectileValue;
    p->setPosition(L);
    turnForOwnTeam(p);
    p->attachSkillEffect(row);
    playSkillShotSound(p, *row);
    runThen(p, DelayTime::create(skillSeconds(row->effectLife)), &GamePalyLayer::onBulletDone);
    // Last, as the new projectile takes its owner, side and facing from the placeholder.
    destroyObject(p0);
}

// ---- the end of a timed life and the follow-up of a removed projectile -------------------------

void GamePalyLayer::onSkillProjectileDone(Node* projectile)
{
    // Timed lives end here without the onBulletDone step that flying projectiles go through.
    destroyObject(projectile);
}

void GamePalyLayer::spawnSkillProjectileForTeam(Node* node)
{
    auto* p0 = dynamic_cast<SkillBulletSprite*>(node);
    if (!p0) return;
    const _skill_data_Info* row = skillRow(p0->_actionId);
    if (!row) return;
    // The removal leaves where the ended projectile was as the placeholder's landing point.
    const Vec2 s = p0->_landingPoint;
    // A dead owner becomes null, so the new projectile never carries a pointer to a destroyed
    // tank.
    TankSprite* owner = isLiveTank(p0->_ownerTank) ? p0->_ownerTank : nullptr;
    // An owner destroyed meanwhile leaves its side to the placeholder, which took it over.
    const int team = owner ? owner->getTeam() : p0->getTeam();
    // Uses the row's followImage and its own body tag, which sets it apart from the projectile it
    // follows. The depth counts rows from the top: 20 rows, cells of 40 and y = 100 give 18.
    SkillBulletSprite* p = makeSkillShot(row->followImage, 0, 2, owner, p0->_actionId, team,
                                         kBattleTagFollowUpProjectile, 2,
                                         _map.mapRows - int(std::floor(s.y / cellSize())));
    if (!p) return;
    p->setPosition(s);
    // Without a living owner the owner point keeps the value it was created with.
    if (owner) p->_ownerPoint = owner->getPosition();
    runThen(p, DelayTime::create(skillSeconds(row->effectLife)), &GamePalyLayer::destroyObject);
    destroyObject(p0);
}
