// GamePalyLayer: battle items. A use turns the item row's type (item.csv column 4) into what it
// asks for: projectiles that fly, sweep the map or stay put, effects on the user, its team or
// the other side, a transformation, a summoned copy, a teleport, a charge refill. The same use
// serves the local player, the other seats (replayed from their events) and the computer tanks.
// The stationary projectiles' follow-ups and the pick-up of items lying on the map are here too;
// what a projectile does on contact is the contacts' and the hits' chapter.
#include "battle/BattleHud.h"
#include "battle/GamePalyLayer.h"
#include "common/ResourcePath.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/BattlePhysics.h"
#include "entities/BulletSprite.h"
#include "entities/ProjectileFlight.h"
#include "entities/SkillBulletSprite.h"
#include "entities/TankSprite.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "shell/ScreenLookup.h"
#include "shell/TankNBodySprite.h"
#include "sound/SoundPlayback.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

// Turns one item use into a battle effect. useItem finds the table row, starts its sound, adjusts
// the facing for the local view and hands over to the flight table or to a switch on the type. The
// projectile helpers get their sprite from newItemProjectile, set it up and, except for types 11
// and 39, attach a timed action that ends it. Laid items run on through follow-up callbacks, which
// find the row again through the projectile's _actionId. pickUpMapItem stands apart: it answers a
// contact and either reports the touch or fills an item slot.
USING_NS_CC;

namespace {

// Item types (item.csv column 4) with a behaviour of their own.
enum ItemType : int {
    kFlying = 0,
    kEffectAtUse = 1,
    kSelfRepair = 2,
    kOtherSideEffect = 3,
    kSweep = 4,
    kTeamState = 5,
    kSkillSweep = 6,
    kItemSweep = 7,
    kSubstitute = 8,
    kSheepShot = 9,
    kBlockDisguise = 10,
    kStandingSkill = 11,
    kSummon = 12,
    kScreenEffect = 14,
    kFreezeMonsters = 16,
    kTeleport = 17,
    kShot18 = 18,
    kTeamStealth = 19,
    kSelfStealth = 20,
    kOtherTeamMark = 21,
    kShowTeam = 22,
    kLift = 23,
    kShrink = 25,
    kShot38 = 38,
    kStanding39 = 39,
    kPushShot = 40,
    kShot41 = 41,
    kAreaShot = 43,
    kShot44 = 44,
    kRefill = 45,
    kStandingInFront = 51,
    kStateHook = 52,
    kTimedStanding = 54,
    kLandingStanding = 55,
    kRadar = 56,
};

constexpr int kHudTag = 2;
// Distance in points between the user and the projectile's start. Flights facing down use one cell
// instead, while sweeps use this offset in all four directions.
constexpr float kLaunchOffset = 50.0f;
constexpr int kTopZ = 30;
constexpr int kSweepZ = 30;
// Applies to types 6 and 7 only: with a row distance of 3 or less they send nothing, whereas type
// 4 has no lower limit.
constexpr int kSweepMinCells = 4;
// A sweep sends one projectile per map row or column; a table asking for more than the largest
// map has rows would only send projectiles off the map (and could stall the frame).
constexpr int kMostSweepProjectiles = BattleMapGrid::kMaxSide;
constexpr int kCopyHitPoints = 5;
constexpr int kCopyZ = 4;
constexpr int kLiftHeight = 70;
constexpr int kLiftEffectGap = 30;
constexpr float kStealthLookDelay = 0.4f;
// Seconds between the end effect of a type 54 item and its follow-up projectile. The hidden
// original has to survive this long, because the follow-up is built from it.
constexpr float kTimedFollowUpDelay = 0.2f;
constexpr float kTimedFollowUpLife = 0.05f;
constexpr float kLandedFollowUpLife = 0.2f;
constexpr int kStealthOpacity = 100;
constexpr float kShrinkScale = 0.3f;
// Upper bound of the draw that picks which occupied map cell a disguise copies when no event names
// a tile.
constexpr int kDisguiseDraws = 20;

// The point `length` away along a facing (2 -x, 3 +x, 4 +y, 5 -y).
Vec2 along(const Vec2& from, int d, float length)
{
    // A facing outside the four directions gives back the starting point, so a MoveTo built on it
    // would not travel at all. Callers that need movement have to check the facing first.
    switch (d) {
    case TankSprite::kFacingLeft: return Vec2(from.x - length, from.y);
    case TankSprite::kFacingRight: return Vec2(from.x + length, from.y);
    case TankSprite::kFacingUp: return Vec2(from.x, from.y + length);
    case TankSprite::kFacingDown: return Vec2(from.x, from.y - length);
    default: return from;
    }
}

void turnAround(Node* node)
{
    node->setRotation(node->getRotation() + 180);
}

Node* hudNode()
{
    return findNodeOnScreen(kHudTag);
}

// Every flying type's z before launch and whether step 6 sets it again afterwards.
struct FlightRule {
    int type;
    // A shot added at depth sorts with the map row it starts in; one added at kTopZ starts at z 30
    // wherever the user stands.
    bool zAtDepth;   // added at the use position's depth, else at kTopZ
    bool kindOne;    // the kind member becomes 1
    bool relaunchZ;  // z set again after launch by the facing
    int sideZ;       // for left and right: 0 = depth + 1, else this z
};
// Being listed here is what makes a type fly: useItem sends it to launchItemProjectile and its
// switch is not reached. Types 38 and 44 start at kTopZ and skip the second z step, so they stay
// at 30 for any facing. Type 43 is the one row with a fixed sideways z.
const FlightRule kFlightRules[] = {
    {kFlying, true, true, true, 0},   {kSheepShot, true, false, true, 0}, {kShot18, false, true, true, 0},
    {kShot38, false, true, false, 0}, {kPushShot, true, true, true, 0},   {kShot41, false, true, true, 0},
    {kAreaShot, true, true, true, kTopZ}, {kShot44, false, true, false, 0},
};

// Null means the type does not fly. useItem relies on that as its test, while launchItemProjectile
// dereferences the result and so may be called only for types in the table.
const FlightRule* flightRule(int type)
{
    for (const FlightRule& r : kFlightRules) {
        if (r.type == type) return &r;
    }
    return nullptr;
}

} // namespace

// Id 0 stands for no player, so a tank without an id does not match even while the local id is
// still 0. A summoned copy carries its user's id and therefore counts as the local player's tank
// too.
bool GamePalyLayer::isLocalPlayersTank(const TankSprite* tank) const
{
    return tank && tank->_playerId != 0 && tank->_playerId == playerInfo.playerId;
}

// ---- use -------------------------------------------------------------------------------------

void GamePalyLayer::useItem(TankSprite* tank, int itemId, const _Event_Data_Info* event, const Vec2& position)
{
    // The HUD node is required up front for all types, because the screen effect of type 14 is
    // later attached to it without another check.
    if (!tank || !hudNode()) return;
    const _item_data_Info* row = TablesManager::getInstance()->GetItemDataInfo(itemId);
    if (!row) return;
    // The use plays its sound once; a projectile keeps this handle and stops it when it ends.
    const unsigned sound = playSoundEffect(row->soundId, row->soundLoop != 0);
    // The layer of team 0 is turned by 180 degrees, so its screen directions swap.
    const int d = _ownTeam == 0 ? mirroredFacing(tank->getDirection()) : tank->getDirection();
    BattleHud* hud = BattleHud::running();
    const int type = row->useType;

    // Flying types leave here, so a case for one of them in the switch below would not run.
    if (flightRule(type)) {
        launchItemProjectile(tank, *row, d, position, sound);
        return;
    }
    switch (type) {
    case kEffectAtUse:
        if (EffectSprite* effect = EffectSprite::create(1, row->effectId26, d, row->bodyKind)) {
            effect->setPosition(position);
            addChild(effect, 20);
            effect->releaseCreatorReference();
        }
        break;
    case kSelfRepair: {
        // The effect may be null, and the armour, healing and attack entry are still applied. Its
        // creator reference is given back only after addItemAttack has received the pointer.
        EffectSprite* effect = EffectSprite::create(1, row->effectId29, 0, 1);
        if (effect) {
            effect->setPosition(Vec2(tank->getSpriteWidth() / 2, tank->getSpriteHeight() / 2));
            tank->addChild(effect, 10);
        }
        tank->addArmour(row->effectValue16);
        tank->heal(row->effectValue20);
        tank->addItemAttack(row, effect);
        if (effect) effect->releaseCreatorReference();
        // The HUD shows the local player's numbers, so other tanks skip this. The stats are
        // computed after addItemAttack, so a change made by that call is already in the displayed
        // value.
        if (isLocalPlayersTank(tank) && hud) {
            if (row->hudStat == 3) hud->setSpeedStat(0, tank->updateSpeed());
            else if (row->hudStat == 1) hud->setAttackStat(0, tank->updateAttackPower());
        }
        break;
    }
    case kOtherSideEffect:
        for (TankSprite* t : _playerTanks) {
            if (t->getTeam() == _ownTeam) continue;
            t->addItemEffect(row);
            t->addItemAttack(row, nullptr);
        }
        break;
    case kTeamState:
        for (TankSprite* t : _playerTanks) {
            // Membership is measured against the user's team, not the viewer's, so a use replayed
            // from another seat reaches the right tanks. The user is included when it is in the
            // list.
            if (t->getTeam() != tank->getTeam()) continue;
            t->addItemStateEffect(row);
            t->addItemAttack(row, nullptr);
        }
        break;
    case kSweep:
    case kSkillSweep:
    case kItemSweep:
        sweepItemProjectiles(tank, *row, d, position, sound);
        break;
    case kSubstitute: {
        TankNBodySprite* figure = TankNBodySprite::create(tank->getHeroId());
        // The figure stands at the tank's bottom centre and faces down whatever the tank's own
        // direction. If it cannot be created, the substitute state is still set and the entry is
        // added with a null node.
        if (figure) {
            figure->setMoving(0);
            figure->loadPartImages(TankSprite::kFacingDown);
            figure->playPoseAnimation(TankSprite::kFacingDown);
            figure->setAnchorPoint(Vec2(0.5f, 0));
            figure->setPosition(Vec2(tank->getSpriteWidth() / 2, 0));
            tank->addChild(figure, 0);
        }
        tank->_substituteBody = 1;
        tank->addItemAttack(row, figure);
        break;
    }
    case kBlockDisguise:
        disguiseAsBlock(tank, *row, event, position);
        break;
    case kStandingSkill:
    case kStanding39:
        placeItemProjectile(tank, *row, d, position, sound);
        break;
    case kSummon:
        summonCopy(tank, *row, position);
        break;
    case kScreenEffect: {
        // The viewer's side decides the picture: effectId29 when the user is on the local team,
        // effectId26 when it is on another. The effect hangs on the HUD at the window's centre,
        // not at the use position on the map.
        const int effectId = tank->getTeam() == _ownTeam ? row->effectId29 : row->effectId26;
        if (EffectSprite* effect = EffectSprite::create(1, effectId, d, 1)) {
            effect->setPosition(Vec2(_winSize.width / 2, _winSize.height / 2));
            hudNode()->addChild(effect, 2);
            effect->releaseCreatorReference();
        }
        break;
    }
    case kFreezeMonsters:
        for (TankSprite* t : _computerTanks) {
            // Running actions are stopped before the item entry is added. In the reverse order
            // this call would also cancel any action that addItemAttack had started on the tank.
            t->stopAllActions();
            t->setMoving(0);
            t->addItemAttack(row, nullptr);
        }
        break;
    case kTeleport:
        teleport(tank, *row, d, position);
        break;
    case kTeamStealth: {
        const bool ownSide = tank->getTeam() == _ownTeam;
        for (TankSprite* t : _playerTanks) {
            if (t->getTeam() != tank->getTeam()) continue;
            t->addItemStateEffect(row);
            // The own side still sees its stealthed team mates, faintly.
            if (ownSide) t->setPartsOpacity(kStealthOpacity);
            else t->setVisible(false);
            t->addItemAttack(row, nullptr);
        }
        break;
    }
    case kSelfStealth:
        tank->addItemStateEffect(row);
        // The status changes at once, but the look follows 0.4 seconds later. The delay is an
        // action on the tank itself, so stopAllActions on that tank within this time drops the
        // look change as well.
        tank->_status.stealthed = 1;
        tank->runAction(Sequence::create(DelayTime::create(kStealthLookDelay),
                                         CallFuncN::create([this](Node* n) { applyStealthLook(n); }), nullptr));
        tank->addItemAttack(row, nullptr);
        break;
    case kOtherTeamMark:
        tank->_status.disguised = 1;
        tank->addItemStateEffect(row);
        // Team 0 shows the mark of team 1 and the reverse. A tank of neither team keeps its mark,
        // though its disguised flag is set all the same.
        if (tank->getTeam() == TankSprite::kTeam0) tank->setTeamMark(TankSprite::kTeam1);
        else if (tank->getTeam() == TankSprite::kTeam1) tank->setTeamMark(TankSprite::kTeam0);
        tank->addItemAttack(row, nullptr);
        break;
    case kShowTeam:
        // A use by the viewer's own side changes nothing on this screen. A use by another side
        // makes that side's tanks visible here, including ones hidden by a stealth item.
        if (tank->getTeam() == _ownTeam) break;
        for (TankSprite* t : _playerTanks) {
            if (t->getTeam() == tank->getTeam()) t->setVisible(true);
        }
        break;
    case kLift:
        liftTank(tank, *row);
        break;
    case kShrink:
        tank->addItemStateEffect(row);
        tank->setScale(kShrinkScale);
        tank->setPosition(position);
        // The map layer is upside down for a viewer of team 0, so half a turn makes the shrunken
        // tank look upright again.
        if (_ownTeam == 0) turnAround(tank);
        tank->addItemAttack(row, nullptr);
        break;
    case kRefill:
        refillCharges(tank->_playerId);
        break;
    case kStandingInFront:
        placeItemProjectile(tank, *row, d, position, sound);
        break;
    case kStateHook:
        tank->addItemStateEffect(row);
        tank->onItemStateEffect();
        break;
    case kTimedStanding:
    case kLandingStanding:
        layStationaryItem(tank, *row, d, sound);
        break;
    case kRadar:
        if (isLocalPlayersTank(tank) && hud) hud->showRadar(1);
        break;
    default:
        // Types without a behaviour of their own only play their sound.
        break;
    }
}

// The gate for computer tanks: any of the four listed states cancels the use before a sound is
// played. The item takes effect at the tank's current position.
void GamePalyLayer::monsterUseItem(TankSprite* tank, int itemId, const _Event_Data_Info* event)
{
    if (!tank) return;
    const TankSprite::StatusFlags& f = tank->_status;
    if (f.disarmed || f.sheepForm || f.immobilized || f.cloaked) return;
    useItem(tank, itemId, event, tank->getPosition());
}

// Unlike monsterUseItem, this checks no status flags and takes the position from the caller.
// Passing no event means a block disguise has to draw its own tile.
void GamePalyLayer::applyMonsterItem(TankSprite* tank, int itemId, const Vec2& position)
{
    useItem(tank, itemId, nullptr, position);
}

// ---- projectiles -----------------------------------------------------------------------------

SkillBulletSprite* GamePalyLayer::newItemProjectile(TankSprite* user, const _item_data_Info& row,
                                                    const std::string& image, int direction, int bodyKind, int z,
                                                    int tag)
{
    // A null result means the sprite could not be made and nothing was added to the layer.
    // Otherwise the caller gets a borrowed pointer that it must not release.
    SkillBulletSprite* p = SkillBulletSprite::create(image, direction, bodyKind);
    if (!p) return nullptr;
    p->_ownerTank = user;
    // The row id is stored instead of the row itself; the follow-up callbacks look the row up
    // again with it after their delays.
    p->_actionId = row.id;
    addChild(p, z);
    p->setBodyTag(tag);
    // A missing user gives team 0, which is also a real team. Callers whose owner may be gone
    // therefore set the team again afterwards.
    p->setTeam(user ? user->getTeam() : 0);
    // The layer's tree holds it from here; destroyObject gives it back.
    p->releaseCreatorReference();
    return p;
}

// Picks the z from the facing and the viewer's side. At depth 7 a left or right shot gets 8, or
// the rule's sideZ if that is above 0. An up shot gets 30 for a viewer of team 0 and 7 for others;
// a down shot gets 30 for team 1 and 7 for others.
int GamePalyLayer::launchDepth(int d, const Vec2& at, int sideZ) const
{
    const int depth = getDepthForPosition(at);
    switch (d) {
    case TankSprite::kFacingLeft:
    case TankSprite::kFacingRight: return sideZ > 0 ? sideZ : depth + 1;
    case TankSprite::kFacingUp: return _ownTeam == 0 ? kTopZ : depth;
    case TankSprite::kFacingDown: return _ownTeam == 1 ? kTopZ : depth;
    default: return depth;
    }
}

void GamePalyLayer::launchItemProjectile(TankSprite* user, const _item_data_Info& row, int d, const Vec2& at,
                                         unsigned sound)
{
    // The type must be in the flight table, as this lookup is not checked for null.
    const FlightRule& rule = *flightRule(row.useType);
    // A facing that is no direction would leave the projectile where it was made, forever.
    if (!isFlightFacing(d)) return;
    const float c = cellSize();
    SkillBulletSprite* p = newItemProjectile(user, row, row.projectileImage, d, row.bodyKind,
                                             rule.zAtDepth ? getDepthForPosition(at) : kTopZ,
                                             kBattleTagItemProjectile);
    if (!p) return;
    if (rule.kindOne) p->setKind(1);
    p->_value = row.projectileValue;
    p->_flightDirection = d;
    Vec2 start = at;
    switch (d) {
    case TankSprite::kFacingLeft: start.x -= kLaunchOffset; break;
    case TankSprite::kFacingRight:
        start.x += kLaunchOffset;
        p->setFlippedX(true);
        break;
    case TankSprite::kFacingUp: start.y += kLaunchOffset; break;
    default: start.y -= c; break;
    }
    p->setPosition(start);
    p->_startPoint = start;
    // Sideways pictures get half a turn for a viewer of team 0 to cancel the turned layer.
    if ((d == TankSprite::kFacingLeft || d == TankSprite::kFacingRight) && _ownTeam == 0) turnAround(p);
    if (row.useType == kSheepShot && (GameType == kGameTypePvpRoom || GameType == kGameTypeUnionPvp) &&
        p->getTeam() != _ownTeam)
        turnAround(p);
    // This replaces the z given at creation. It uses the use position rather than the shifted
    // start, so the launch offset cannot move the shot into another depth row.
    if (rule.relaunchZ) p->setLocalZOrder(launchDepth(d, at, rule.sideZ));
    if (row.useType == kFlying) _skillProjectiles.pushBack(p);
    p->attachItemEffect(&row);
    p->_soundId = int32_t(sound);
    // The end is measured from the use position, not from the shifted start. With 40-point cells
    // and a distance of 5, a shot to the right from x = 100 starts at 150 and ends at 300, so it
    // covers 150 points.
    const Vec2 end = along(at, d, row.distance * c);
    // flightTime is in hundredths of a second: 80 gives 0.8 seconds. Without the closing callback,
    // a shot that hits nothing would stay at its end point.
    p->runAction(Sequence::create(MoveTo::create(row.flightTime / 100.0f, end),
                                  CallFuncN::create([this](Node* n) { destroyObject(n); }), nullptr));
}

void GamePalyLayer::sweepItemProjectiles(TankSprite* user, const _item_data_Info& row, int d, const Vec2& at,
                                         unsigned sound)
{
    const int type = row.useType;
    // Type 4 passes this test with any values; with a count of 0 its loop simply does not run.
    if (type != kSweep && (row.distance < kSweepMinCells || row.projectileCount < 1)) return;
    if (!isFlightFacing(d)) return;
    const float c = cellSize();
    const float reach = row.distance * c;
    const int count = std::min(row.projectileCount, kMostSweepProjectiles);
    for (int i = 0; i < count; ++i) {
        const int z = type == kSweep ? 1 : kSweepZ;
        const int tag = type == kSkillSweep ? kBattleTagSkillProjectile : kBattleTagItemProjectile;
        SkillBulletSprite* p = newItemProjectile(user, row, row.projectileImage, d, row.bodyKind, z, tag);
        // After a failed creation type 7 gives up the whole sweep, while types 4 and 6 go on with
        // the next lane.
        if (!p) {
            if (type == kItemSweep) return;
            continue;
        }
        // Type 4 keeps the value a new projectile has.
        if (type != kSweep) p->_value = row.projectileValue;
        p->_flightDirection = d;
        // Lanes are counted from the map's origin, not from the user. With 40-point cells, a count
        // of 3 and a distance of 10, facing right from x = 100, the projectiles start at (150, 0),
        // (150, 40) and (150, 80) and all end at x = 500.
        const float lane = i * c;
        Vec2 start, end;
        switch (d) {
        case TankSprite::kFacingRight:
            start = Vec2(at.x + kLaunchOffset, lane);
            end = Vec2(at.x + reach, lane);
            p->setFlippedX(true);
            break;
        case TankSprite::kFacingLeft:
            start = Vec2(at.x - kLaunchOffset, lane);
            end = Vec2(at.x - reach, lane);
            break;
        case TankSprite::kFacingUp:
            start = Vec2(lane, at.y + kLaunchOffset);
            end = Vec2(lane, at.y + reach);
            break;
        default:
            start = Vec2(lane, at.y - kLaunchOffset);
            end = Vec2(lane, at.y - reach);
            break;
        }
        // The user must not be null here, although newItemProjectile would accept that.
        if (type == kSweep && user->getTeam() != _ownTeam) turnAround(p);
        p->setPosition(start);
        p->_startPoint = start;
        p->attachItemEffect(&row);
        // All projectiles of one sweep carry the same sound handle, because the sound was started
        // once for the whole use.
        p->_soundId = int32_t(sound);
        p->runAction(Sequence::create(MoveTo::create(row.flightTime / 100.0f, end),
                                      CallFuncN::create([this](Node* n) { destroyObject(n); }), nullptr));
    }
}

void GamePalyLayer::placeItemProjectile(TankSprite* user, const _item_data_Info& row, int d, const Vec2& at,
                                        unsigned sound)
{
    const int type = row.useType;
    const int depth = getDepthForPosition(at);
    // Type 11 lies at z 1 and type 39 at z 0, independent of the map row; type 51 begins at the
    // row's depth and gets its final z below.
    const int z = type == kStandingSkill ? 1 : type == kStanding39 ? 0 : depth;
    const int tag = type == kStandingSkill ? kBattleTagSkillProjectile : kBattleTagItemProjectile;
    SkillBulletSprite* p = newItemProjectile(user, row, row.projectileImage, d, row.bodyKind, z, tag);
    if (!p) return;
    p->_value = row.projectileValue;
    p->_flightDirection = d;
    p->_soundId = int32_t(sound);
    if (type != kStandingInFront) {
        p->setPosition(at);
        if (type == kStanding39 && (GameType == kGameTypePvpRoom || GameType == kGameTypeUnionPvp) &&
            p->getTeam() != _ownTeam)
            turnAround(p);
        // Type 11 has no end of its own; type 39 neither: a contact or the battle's end takes them.
        return;
    }
    p->setKind(1);
    // Half the scaled picture plus half a cell puts the picture's near edge on the border of the
    // user's cell. A width of 80 at scale 1 with 40-point cells gives 40 + 20 = 60 points between
    // the centres.
    const float reach = p->_width * p->getScale() / 2 + cellSize() / 2;
    // An unknown facing falls back to the right, since without a direction the projectile would
    // sit on top of the user.
    p->setPosition(along(at, isFlightFacing(d) ? d : TankSprite::kFacingRight, reach));
    if (_ownTeam == 0) turnAround(p);
    p->setLocalZOrder(launchDepth(d, at, 0));
    p->runAction(Sequence::create(DelayTime::create(row.flightTime / 100.0f),
                                  CallFuncN::create([this](Node* n) { destroyObject(n); }), nullptr));
}

// Lays types 54 and 55 at the user's own position and starts their countdown. Type 54 then goes
// through onItemEffectEnd, which shows an effect and waits, while type 55 goes straight to its
// follow-up.
void GamePalyLayer::layStationaryItem(TankSprite* user, const _item_data_Info& row, int d, unsigned sound)
{
    SkillBulletSprite* p = newItemProjectile(user, row, row.projectileImage, d, 2,
                                             getDepthForPosition(user->getPosition()), kBattleTagItemProjectile);
    if (!p) return;
    p->setKind(2);
    p->_value = row.projectileValue;
    p->setLaunched(1);
    p->setBodyDynamic(false);
    p->setPosition(user->getPosition());
    p->_stationary = true;
    user->_stationaryLaunched = 1;
    if ((GameType == kGameTypePvpRoom || GameType == kGameTypeUnionPvp) && p->getTeam() != _ownTeam) turnAround(p);
    p->attachItemEffect(&row);
    // One below the user, so the item is drawn under the tank that laid it.
    p->setLocalZOrder(user->getLocalZOrder() - 1);
    // The follow-up projectile appears at this stored point, and for type 54 its z is computed
    // from it too, so it has to be set before the countdown ends.
    p->_launchPoint = user->getPosition();
    p->_soundId = int32_t(sound);
    const bool timed = row.useType == kTimedStanding;
    // stationaryLife is in hundredths of a second, so 300 means 3 seconds. The type is captured as
    // a flag here because the callback receives nothing but the node.
    p->runAction(Sequence::create(DelayTime::create(row.stationaryLife / 100.0f), CallFuncN::create([this, timed](Node* n) {
                                      if (timed) onItemEffectEnd(n);
                                      else onItemProjectileLanded(n);
                                  }),
                                  nullptr));
}

// ---- the other item types ----------------------------------------------------------------------

void GamePalyLayer::disguiseAsBlock(TankSprite* user, const _item_data_Info& row, const _Event_Data_Info* event,
                                    const Vec2& at)
{
    // A tile id in the event wins, so a replayed use shows the same block as on the sender's
    // screen. Zero counts as no tile and leads to the draw.
    int tileId = event ? event->args[0] : 0;
    if (tileId == 0) {
        // Without the event's tile (a computer tank) the draw comes from the battle's source.
        int k = _random.below(kDisguiseDraws);
        for (int r = 0; r < _map.mapRows && tileId == 0; ++r) {
            for (int col = 0; col < _map.mapCols; ++col) {
                const int id = _map.cell(col, r)->tileId;
                if (id == 0) continue;
                // Counts down over the occupied cells, row by row. With k = 2 and tiles 0, 5, 0, 7
                // followed by 9 in the next row, 5 and 7 are passed and 9 is taken. Tiles that
                // occur often are therefore more likely to be picked.
                if (k-- == 0) {
                    tileId = id;
                    break;
                }
            }
        }
    }
    // The draw has already been made at this point; moving this check above it would change how
    // many numbers the battle's random source hands out.
    if (user->_status.cloaked) return;
    const _pyItemInfo* obstacle = TablesManager::getInstance()->GetPyItemInfo(tileId);
    // All lookups that can fail come before the first change to the tank, so a missing block or
    // picture leaves it as it was.
    if (!obstacle || obstacle->blockImage.empty()) return;
    Sprite* look = Sprite::create(resolveScenePath(obstacle->blockImage + ".png"));
    if (!look) return;
    user->addItemStateEffect(&row);
    look->setAnchorPoint(Vec2::ZERO);
    look->setPosition(Vec2::ZERO);
    user->addChild(look, 30);
    user->addItemAttack(&row, look);
    user->hideAllParts();
    const float c = cellSize();
    // Snaps to the centre of the cell, so that the disguise lines up with real blocks. With
    // 40-point cells x = 95 gives floor(2.375) = 2, hence 80 + 20 = 100.
    user->setPosition(Vec2(std::floor(at.x / c) * c + c / 2, std::floor(at.y / c) * c + c / 2));
}

// Builds a second tank with the user's hero, team and player id, but with 5 hit points against the
// user's full maximum. It is entered in _summonedTanks and also tied to the user's item entry.
void GamePalyLayer::summonCopy(TankSprite* user, const _item_data_Info& row, const Vec2& at)
{
    TankSprite* copy = TankSprite::create(user->getHeroId());
    if (!copy) return;
    copy->setControlState(0);
    copy->buildParts(TankSprite::kFacingDown);
    copy->playFootAnimation(TankSprite::kFacingDown);
    addChild(copy, kCopyZ);
    copy->setTeam(user->getTeam());
    // With the shared id, a search by player id can match the copy as well as the user.
    copy->_playerId = user->_playerId;
    if (const _heroInfo* hero = TablesManager::getInstance()->GetHeroInfo(user->getHeroId()))
        copy->_weaponId = hero->weaponId;
    copy->setHp(kCopyHitPoints);
    copy->_maxHp = user->_maxHp;
    copy->setTag(kBattleTagTank);
    copy->setPosition(at);
    _summonedTanks.pushBack(copy);
    user->addItemAttack(&row, copy);
    // The list holds it now; removeSummonedTank gives the creator's reference back.
}

void GamePalyLayer::teleport(TankSprite* user, const _item_data_Info& row, int d, const Vec2& at)
{
    const float c = cellSize();
    if (EffectSprite* effect = EffectSprite::create(1, row.effectId28, 0, 1)) {
        effect->setPosition(Vec2(user->getSpriteWidth() / 2, user->getSpriteHeight()));
        user->addChild(effect, 100);
        effect->releaseCreatorReference();
    }
    // The limits below keep the jump on the map. With 40-point cells and a distance of 3, a jump
    // left from x = 100 gives -20, which becomes 20; on a map 800 wide, a jump right from 700
    // gives 820, which becomes 780.
    Vec2 to = along(at, d, row.distance * c);
    switch (d) {
    case TankSprite::kFacingRight: to.x = std::min(to.x, mapWidth() - c / 2); break;
    case TankSprite::kFacingUp: to.y = std::min(to.y, mapHeight() - c / 2); break;
    case TankSprite::kFacingLeft:
        if (to.x < 0) to.x = c / 2;
        break;
    case TankSprite::kFacingDown:
        if (to.y < 0) to.y = c / 2;
        break;
    default: break;
    }
    user->setPosition(to);
}

void GamePalyLayer::liftTank(TankSprite* user, const _item_data_Info& row)
{
    user->_status.lifted = 1;
    int offset = 0;
    if (const _heroInfo* hero = TablesManager::getInstance()->GetHeroInfo(user->getHeroId())) offset = hero->markHeight;
    user->layoutParts();
    EffectSprite* outer = EffectSprite::create(2, row.effectId29, 0, 1);
    if (outer) {
        outer->setAnchorPoint(Vec2(0.5f, 0));
        // The outer effect stands above the tank, raised by the hero's mark height. With a mark
        // height of 10 and a sprite height of 80, its lower edge is at 10 + 80 + 30 = 120 in the
        // tank's coordinates.
        outer->setPosition(Vec2(user->getSpriteWidth() / 2, offset + user->getSpriteHeight() + kLiftEffectGap));
        user->addChild(outer, 100);
        if (EffectSprite* inner = EffectSprite::create(2, row.effectId28, 0, 0)) {
            // The inner effect is a child of the outer one, so its position counts from there and
            // it disappears with it. For an outer height of 60 and a sprite height of 80, y is 30
            // - 80 - 70 - 30 = -150, well below the outer effect.
            const Size size = outer->getContentSize();
            inner->setPosition(Vec2(size.width / 2, size.height / 2 - user->getSpriteHeight() - kLiftHeight -
                                                        kLiftEffectGap));
            outer->addChild(inner, 100);
            inner->releaseCreatorReference();
        }
    }
    user->addItemAttack(&row, outer);
    if (outer) outer->releaseCreatorReference();
    if (isLocalPlayersTank(user))
        if (BattleHud* hud = BattleHud::running()) hud->setEffectAttackIcon();
}

// ---- follow-ups ------------------------------------------------------------------------------

void GamePalyLayer::onItemEffectEnd(Node* node)
{
    auto* p = dynamic_cast<SkillBulletSprite*>(node);
    if (!p) return;
    p->setVisible(false);
    const _item_data_Info* row = TablesManager::getInstance()->GetItemDataInfo(p->_actionId);
    if (!row) return;
    if (EffectSprite* effect = EffectSprite::create(1, row->effectId29, 0, 1)) {
        effect->setPosition(p->getPosition());
        addChild(effect, p->getLocalZOrder());
        effect->releaseCreatorReference();
    }
    p->runAction(Sequence::create(DelayTime::create(kTimedFollowUpDelay),
                                  CallFuncN::create([this](Node* n) { spawnTimedItemProjectile(n); }), nullptr));
}

// Replaces a laid projectile with a short-lived second one at the same launch point, then destroys
// the first. Types 54 and 55 share this and differ in the z and in the lifetime passed as seconds.
void GamePalyLayer::spawnItemFollowUp(SkillBulletSprite* p, bool atLaunchDepth, float life)
{
    p->setVisible(false);
    const _item_data_Info* row = TablesManager::getInstance()->GetItemDataInfo(p->_actionId);
    if (!row) return;
    const float c = cellSize();
    // Rows count from the bottom while z grows toward it, hence the subtraction. With 12 rows,
    // 40-point cells and a launch y of 100, floor(130 / 40) is 3 and z becomes 9.
    const int z = atLaunchDepth ? _map.mapRows - int(std::floor(std::floor(p->_launchPoint.y + 30) / c))
                                : p->getLocalZOrder();
    // The stored owner pointer goes through liveTank first, since the tank may have left while the
    // item lay on the map.
    SkillBulletSprite* q = newItemProjectile(liveTank(p->_ownerTank), *row, row->followImage, p->_secondDirection, 2,
                                             z, kBattleTagFollowUpProjectile);
    if (q) {
        q->_stationary = p->_stationary;
        if (atLaunchDepth) q->setLaunched(p->getLaunched());
        q->_value = row->projectileValue;
        // Taken from the first projectile, because newItemProjectile would have set team 0 if the
        // owner is gone.
        q->setTeam(p->getTeam());
        q->setKind(2);
        q->setPosition(p->_launchPoint);
        if (_ownTeam == 0) turnAround(q);
        q->_soundId = int32_t(playSoundEffect(row->soundId, row->soundLoop != 0));
        q->runAction(Sequence::create(DelayTime::create(life),
                                      CallFuncN::create([this](Node* n) { destroyObject(n); }), nullptr));
    }
    // Runs even when no follow-up could be created, so the hidden original does not stay in the
    // layer. It must come last, as the lines above read from it.
    destroyObject(p);
}

void GamePalyLayer::spawnTimedItemProjectile(Node* node)
{
    if (auto* p = dynamic_cast<SkillBulletSprite*>(node)) spawnItemFollowUp(p, true, kTimedFollowUpLife);
}

void GamePalyLayer::onItemProjectileLanded(Node* node)
{
    if (auto* p = dynamic_cast<SkillBulletSprite*>(node)) spawnItemFollowUp(p, false, kLandedFollowUpLife);
}

// Places the follow-up at the landing point instead of the launch point, with a lifetime of
// effectValue21 hundredths of a second. A living owner supplies team and position; otherwise the
// values saved on the first projectile are used.
void GamePalyLayer::spawnItemProjectileForTeam(Node* node)
{
    auto* p = dynamic_cast<SkillBulletSprite*>(node);
    if (!p) return;
    const _item_data_Info* row = TablesManager::getInstance()->GetItemDataInfo(p->_actionId);
    if (!row) return;
    // The owner may have left the battle during the delay.
    TankSprite* owner = liveTank(p->_ownerTank);
    SkillBulletSprite* q =
        newItemProjectile(owner, *row, row->followImage, 0, 2, kTopZ, kBattleTagFollowUpProjectile);
    if (q) {
        q->setTeam(owner ? owner->getTeam() : p->getTeam());
        q->setKind(2);
        q->setPosition(p->_landingPoint);
        q->_ownerPoint = owner ? owner->getPosition() : p->_ownerPoint;
        q->runAction(Sequence::create(DelayTime::create(row->effectValue21 / 100.0f),
                                      CallFuncN::create([this](Node* n) { destroyObject(n); }), nullptr));
    }
    destroyObject(p);
}

// Runs after the delay of a type 20 use and reads the team at that moment. Team mates of the
// viewer turn translucent, others vanish.
void GamePalyLayer::applyStealthLook(Node* node)
{
    auto* tank = dynamic_cast<TankSprite*>(node);
    if (!tank) return;
    if (tank->getTeam() == _ownTeam) tank->setPartsOpacity(kStealthOpacity);
    else tank->setVisible(false);
}

// ---- pick-up of map items --------------------------------------------------------------------

int GamePalyLayer::pickUpMapItem(BulletSprite* item, TankSprite* tank)
{
    if (tank->getTeam() == TankSprite::kTeamMonsters) return kContactPass;
    const Vec2 delta = tank->getPosition() - item->getPosition();
    const int half = int(cellSize() / 2);
    // The tank's centre has to be within half a cell of the item on both axes, so a mere touch of
    // the edges is not enough. With 40-point cells a distance of 19.9 is cut to 19 and counts,
    // while 20 does not.
    if (std::abs(int(delta.x)) >= half || std::abs(int(delta.y)) >= half) return kContactPass;
    const _item_data_Info* row = TablesManager::getInstance()->GetItemDataInfo(item->_itemId);
    if (!row) return kContactPass;

    // One report per touch: the pending flag holds until the report comes back or the two part.
    auto report = [&] {
        if (!isLocalPlayersTank(tank) || tank->_pickupLock) return;
        tank->_pickupLock = 1;
        // The cell word is the block map's key, row << 16 | column, as the removal stored it.
        MessageCommand::getInstance()->SendUserCtrlEventItem(item->_itemId, item->_dropSlot, tank->getSeatIndex(),
                                                             item->_dropCell);
    };
    // This mode reports the touch without looking at the item slots, so full slots do not prevent
    // it.
    if (_bombMode == 1) {
        report();
        return kContactPass;
    }
    int32_t* slots = &playerInfo.values[_PlayerInfo::kValueItemSlot1];
    int slot = -1;
    for (int i = 0; i < 3 && slot < 0; ++i) {
        // A slot with the same item is preferred as long as its count is below slotMax. A full one
        // is passed over, and the item may then open a second stack in an empty slot.
        if (_PlayerInfo::itemSlotId(slots[i]) == item->_itemId && _PlayerInfo::itemSlotCount(slots[i]) < row->slotMax)
            slot = i;
    }
    const bool matching = slot >= 0;
    for (int i = 0; i < 3 && slot < 0; ++i) {
        // A slot word of 0 means the slot is empty.
        if (slots[i] == 0) slot = i;
    }
    if (slot < 0) return kContactPass;
    // Online the slots are left unchanged here and only the report goes out. The search above
    // still matters, because without room no report is sent.
    if (!isOfflineGameType(GameType)) {
        report();
        return kContactPass;
    }
    BattleHud* hud = BattleHud::running();
    if (matching) {
        // The count sits in the lowest bits of the word, so adding 1 raises it without touching
        // the id; the slotMax test above limits it.
        slots[slot] += 1;
        if (hud) hud->refreshItemButtons();
    } else {
        // The id goes into the upper 16 bits. Item 12 gives 0x000C0101, and a second pick-up makes
        // it 0x000C0102.
        slots[slot] = int32_t((uint32_t(item->_itemId) << 16) | 0x101u);
        if (hud) hud->setItemButton(slot, item->_itemId, 1);
    }
    return kContactDestroyFirst;
}
