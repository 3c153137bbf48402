// GamePalyLayer: projectiles of items and skills hitting tanks, as the contacts route them
// (projectile first, tank second). Each answers with a contact result. Offline every effect
// applies at once; in the room battles damage applies on the room owner's client only, and the
// effects that change another player's state are sent by that client and applied by every
// client when the report comes back.
#include "battle/BattleHud.h"
#include "battle/GamePalyLayer.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/SheepSprite.h"
#include "entities/SkillBulletSprite.h"
#include "entities/TankSprite.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "shell/ActionProcessSprite.h"
#include "sound/SoundPlayback.h"
#include "tables/TablesManager.h"

// Turns a contact between a projectile and a tank into an effect on the tank and an answer: pass,
// collide, or destroy the projectile or the tank. The four contact handlers look up the
// projectile's table row by its _actionId, drop contacts that the tank's state or team rules out,
// and then apply damage and attach effects, the two larger ones branching on the row's useType or
// kind. Death is checked after damage, since a dead tank changes the answer to
// kContactDestroySecond. In the online branches that send a report, the reported effect is not
// applied on the spot.
USING_NS_CC;

namespace {

// Report sub-kinds and their fixed words.
constexpr int kReportSheep = 2;
constexpr int kReportPush = 3;
constexpr int kReportEncase = 4;
constexpr int kReportReverse = 5;
constexpr int kReportSkillHit = 6;
constexpr int kReportPull = 7;
constexpr int kReportShare = 8;
constexpr int kReportSwap = 9;
constexpr int kReportCaught = 12;
// The sub-kind is the first argument of SendUserCtrlEventHit and the fixed word the second. Sheep,
// encase and reverse repeat the word as the third argument, while push puts the flight direction
// there.
constexpr int kSheepWord = 105;
constexpr int kPushWord = 119;
constexpr int kEncaseWord = 118;
constexpr int kReverseWord = 113;

constexpr int kSheepSound = 9047;
// Push time grows with distance, so the speed stays the same: 3 cells take 0.9 seconds.
constexpr float kPushSecondsPerCell = 0.3f;
constexpr int kStationaryReachMargin = 10;

// Hit effects on the tank's centre or top, held by the tank's timed item effect.
EffectSprite* addOnTank(TankSprite* tank, int effectId, const Vec2& at, int z)
{
    // A failed create gives nullptr, which holdWithItem accepts, so callers can pass the result
    // straight on.
    EffectSprite* effect = EffectSprite::create(1, effectId, 0, 1);
    if (!effect) return nullptr;
    effect->setPosition(at);
    tank->addChild(effect, z);
    return effect;
}

// Records the item attack even when the effect is null; the tank then carries the item's action
// with nothing to show. The effect is handed over before the creator's reference is given up.
void holdWithItem(TankSprite* tank, const _item_data_Info* row, EffectSprite* effect)
{
    tank->addItemAttack(row, effect);
    if (effect) effect->releaseCreatorReference();
}

} // namespace

// ---- shared ----------------------------------------------------------------------------------

void GamePalyLayer::damageByItem(TankSprite* tank, SkillBulletSprite* p, int damage)
{
    // Damage from a monster's projectile is applied without naming an attacker. A player's
    // projectile credits the owner's seat, and if the owner is no longer alive it does no damage
    // at all.
    TankSprite* owner = liveTank(p->_ownerTank);
    if (p->getTeam() == TankSprite::kTeamMonsters) tank->applyDamage(damage);
    else if (owner) tank->applyHitDamage(damage, owner->getSeatIndex());
}

// Common ending for item hits: effect, damage, stat changes, then the death check. Callers attach
// their own item attack before coming here, because the answer returned is final for the contact.
int GamePalyLayer::itemHitTail(SkillBulletSprite* p, TankSprite* tank, const _item_data_Info& row)
{
    TankSprite* owner = liveTank(p->_ownerTank);
    tank->addItemEffect(&row);
    damageByItem(tank, p, row.projectileValue);
    tank->updateEffects();
    if (row.hudStat == 6) tank->reduceArmour(row.effectValue17);
    // Speed (hudStat 4) and attack power (hudStat 2) are recalculated here only for the local
    // player's own tank and only while a battle HUD is running, since the result goes straight to
    // its display.
    if (isLocalPlayersTank(tank))
        if (BattleHud* hud = BattleHud::running()) {
            if (row.hudStat == 4) hud->setSpeedStat(0, tank->updateSpeed());
            else if (row.hudStat == 2) hud->setAttackStat(0, tank->updateAttackPower());
        }
    // Death wins over keepOnHit: a projectile that would fly on still answers with the tank's
    // destruction. Seat -1 stands for an owner that is gone.
    if (tank->reportDeath(owner ? owner->getSeatIndex() : -1, 0) > 0) return kContactDestroySecond;
    return row.keepOnHit != 0 ? kContactPass : kContactDestroyFirst;
}

// Slides the tank row.distance cells in a straight line. For a distance of 2 the target lies two
// cell sizes away and the move lasts 0.6 seconds. An unknown direction leaves the target at the
// present position, so the tank stays in place for the same time and the closing callback still
// runs.
void GamePalyLayer::pushTank(TankSprite* tank, int direction, const _item_data_Info& row)
{
    const float c = cellSize();
    Vec2 to = tank->getPosition();
    const float length = row.distance * c;
    switch (direction) {
    case TankSprite::kFacingLeft: to.x -= length; break;
    case TankSprite::kFacingRight: to.x += length; break;
    case TankSprite::kFacingUp: to.y += length; break;
    case TankSprite::kFacingDown: to.y -= length; break;
    default: break;
    }
    // The stun is set before the move starts, and onAttractionDone follows when the move ends.
    // Both are in one sequence on the tank, so stopping the tank's actions halfway also drops the
    // callback.
    tank->_status.stunned = 1;
    tank->runAction(Sequence::create(MoveTo::create(row.distance * kPushSecondsPerCell, to),
                                     CallFuncN::create([this](Node* n) { onAttractionDone(n); }), nullptr));
}

// Places the death effect one layer below the tank, at the position it has now, and answers that
// the tank is to be destroyed. Call it only after reportDeath has confirmed the death.
int GamePalyLayer::skillDeath(TankSprite* tank, int effectId)
{
    addEffectAt(effectId, tank->getPosition(), tank->getLocalZOrder() - 1);
    return kContactDestroySecond;
}

void GamePalyLayer::turnIntoSheep(TankSprite* t, const _item_data_Info* row)
{
    // The sheep becomes a child of the tank, centred on it, so it moves along with the tank while
    // the tank's own parts are hidden. If it cannot be created the tank stays as it was: parts
    // visible and sheepForm unset.
    SheepSprite* sheep = SheepSprite::create();
    if (!sheep) return;
    sheep->addLeftEffect(697);
    sheep->addRightEffect(765);
    sheep->addUpEffect(716);
    sheep->addDownEffect(717);
    sheep->setAnchorPoint(Vec2(0.5f, 0.5f));
    sheep->setPosition(Vec2(t->getSpriteWidth() / 2, t->getSpriteHeight() / 2));
    t->addChild(sheep, 1);
    t->hideAllParts();
    t->addItemAttack(row, sheep);
    playSoundEffect(kSheepSound, false);
    // This flag keeps a second hit from adding another sheep; itemProjectileHitsTank tests it
    // before calling here.
    t->_status.sheepForm = 1;
}

// ---- item projectiles (17, 9) ------------------------------------------------------------------

int GamePalyLayer::itemProjectileHitsTank(SkillBulletSprite* p, TankSprite* tank)
{
    if (tank->_removed || tank->_status.disguised || tank->_status.lifted) return kContactPass;
    // The flight sound stops before the row lookup and the team test, so it ends even when the
    // contact then has no effect. A negative id means there is no sound to stop.
    if (p->_soundId >= 0) stopSoundEffect(unsigned(p->_soundId));
    const _item_data_Info* row = TablesManager::getInstance()->GetItemDataInfo(p->_actionId);
    if (!row) return kContactPass;
    const bool online = !isOfflineGameType(GameType);
    const bool sameTeam = tank->getTeam() == p->getTeam();
    const float c = cellSize();
    const int seat = tank->getSeatIndex();
    MessageCommand* send = MessageCommand::getInstance();
    const int type = row->useType;

    // The stationary items (and the bombs of bomb mode) hit either side.
    if (type == 54 || (type == 55 && p->_actionId == kBombItem)) {
        // Until it is launched the item blocks every tank that gets this far, whichever side it is
        // on.
        if (!p->getLaunched()) return kContactCollide;
        // Lets a tank that already stands on the item leave it, yet stops one coming from outside.
        // With uiScale 1 and both widths 60, reach is 30 + 30 - 10 = 50: a tank 40 away on both
        // axes is marked and passes, and keeps passing by its mark once it is further off. An
        // unmarked tank 55 away collides.
        const int reach = int(p->_width / 2 * uiScale + tank->getSpriteWidth() / 2 * uiScale - kStationaryReachMargin);
        const Vec2 d = tank->getPosition() - p->getPosition();
        if (std::abs(int(d.x)) < reach && std::abs(int(d.y)) < reach) {
            p->markHit(hitKey(tank));
            return kContactPass;
        }
        return p->hasHit(hitKey(tank)) ? kContactPass : kContactCollide;
    }
    if (type == 55) {
        // Other items of this type simply block the tank. The two blast items let it through, and
        // online the room owner's client reports the catch under kBlastItem for either of them.
        if (p->_actionId != kBlastItem && p->_actionId != kBlastItem2) return kContactCollide;
        if (online && isRoomOwnerClient()) {
            TankSprite* owner = liveTank(p->_ownerTank);
            tank->_lastAttacker = owner ? owner->getSeatIndex() : -1;
            // The position is divided by uiScale, so it travels in design units that do not depend
            // on this client's screen size.
            send->SendUserCtrlEventHit(kReportCaught, kBlastItem, -1, seat, _ownerSeat, int(tank->getPositionX() / uiScale),
                                       int(tank->getPositionY() / uiScale));
        }
        return kContactPass;
    }
    if (type == 43 || type == 44) return kContactPass;
    // From here on the tank is an enemy of the projectile, so the cases below need no team test.
    if (sameTeam) return kContactPass;

    switch (type) {
    case 9:
        // A tank that is already a sheep is not changed again, but it still takes the damage and
        // effects of itemHitTail.
        if (!tank->_status.sheepForm) {
            if (!online) turnIntoSheep(tank, row);
            else if (isRoomOwnerClient()) send->SendUserCtrlEventHit(kReportSheep, kSheepWord, kSheepWord, seat, _ownerSeat, -1, -1);
        }
        return itemHitTail(p, tank, *row);
    case 11: {
        damageByItem(tank, p, row->projectileValue);
        tank->addItemEffect(row);
        tank->addItemAttack(row, nullptr);
        // The layer falls as the row rises, so things lower on the map are drawn in front: with 20
        // rows, row 5 gives layer 15 and row 12 gives layer 8.
        addEffectAt(row->effectId28, p->getPosition(), _map.mapRows - int(std::floor(p->getPositionY() / c)));
        return kContactDestroyFirst;
    }
    case 18:
        // This item does no damage. The effect sits at the tank's top edge with layer -1, which
        // draws it behind the tank. Online, a tank whose controls are already reversed is not
        // reported again.
        if (!online) {
            holdWithItem(tank, row,
                         addOnTank(tank, row->effectId28, Vec2(tank->getSpriteWidth() / 2, tank->getSpriteHeight()), -1));
        } else if (!tank->_status.reversedControls && isRoomOwnerClient()) {
            send->SendUserCtrlEventHit(kReportReverse, kReverseWord, kReverseWord, seat, _ownerSeat, -1, -1);
        }
        return kContactDestroyFirst;
    case 38:
        holdWithItem(tank, row,
                     addOnTank(tank, row->effectId28, Vec2(tank->getSpriteWidth() / 2, tank->getSpriteHeight()), 7));
        return itemHitTail(p, tank, *row);
    case 39:
        // Pushes the tank the way it is facing, unlike type 40, which pushes along the
        // projectile's flight.
        pushTank(tank, tank->getDirection(), *row);
        playSoundEffect(row->hitSoundId, false);
        tank->addItemAttack(row, nullptr);
        return kContactDestroyFirst;
    case 40: {
        TankSprite* owner = liveTank(p->_ownerTank);
        const int ownerSeat = owner ? owner->getSeatIndex() : -1;
        // Online the damage comes first and the push is only reported, so a tank killed by this
        // hit is never pushed. Offline the push starts at once and damage follows.
        if (online) {
            tank->addItemAttack(row, nullptr);
            damageByItem(tank, p, row->projectileValue);
            const bool dead = tank->reportDeath(ownerSeat, 0) > 0;
            if (dead) return kContactDestroySecond;
            // Health is tested besides the death report, so a tank with no health left is not
            // pushed even if reportDeath did not answer with a death.
            if (tank->getHp() > 0) {
                playSoundEffect(row->hitSoundId, false);
                if (isRoomOwnerClient())
                    send->SendUserCtrlEventHit(kReportPush, kPushWord, p->_flightDirection, seat, _ownerSeat,
                                               int(tank->getPositionX()), int(tank->getPositionY()));
            }
            return kContactDestroyFirst;
        }
        pushTank(tank, p->_flightDirection, *row);
        tank->addItemEffect(row);
        playSoundEffect(row->hitSoundId, false);
        tank->addItemAttack(row, nullptr);
        damageByItem(tank, p, row->projectileValue);
        if (tank->reportDeath(ownerSeat, 0) > 0) return kContactDestroySecond;
        return row->keepOnHit != 0 ? kContactPass : kContactDestroyFirst;
    }
    case 41:
        // A tank already encased uses up the projectile without starting the effect again.
        if (tank->_status.encased) return kContactDestroyFirst;
        if (online) {
            if (isRoomOwnerClient()) send->SendUserCtrlEventHit(kReportEncase, kEncaseWord, kEncaseWord, seat, _ownerSeat, -1, -1);
            return kContactDestroyFirst;
        }
        // Stopping the actions first ends a move in progress, so both effects appear where the
        // tank has come to rest.
        tank->stopAllActions();
        addEffectAt(row->effectId29, tank->getPosition(), _map.mapRows - int(std::floor(tank->getPositionY() / c)));
        holdWithItem(tank, row,
                     addOnTank(tank, row->effectId28, Vec2(tank->getSpriteWidth() / 2, tank->getSpriteHeight() / 2), 10));
        return kContactDestroyFirst;
    default:
        tank->addItemAttack(row, nullptr);
        return itemHitTail(p, tank, *row);
    }
}

// ---- skill projectiles (16, 9) -----------------------------------------------------------------

int GamePalyLayer::skillProjectileHitsTank(SkillBulletSprite* p, TankSprite* tank)
{
    if (tank->_status.disguised || tank->_status.lifted) return kContactPass;
    // The shield is tested before the teams, so it also uses up projectiles from the tank's own
    // side.
    if (tank->_status.shielded) return kContactDestroyFirst;
    const bool differ = tank->getTeam() != p->getTeam();
    const _skill_data_Info* row = TablesManager::getInstance()->GetSkillDataInfo(p->_actionId);
    if (!row) return differ ? kContactDestroyFirst : kContactPass;
    const int kind = row->kind;
    // Only kinds 27, 28 and 33 go on for a tank of the same team: the first two block it without
    // harm, and 33 decides by whether the tank is a monster.
    if (!differ && kind != 27 && kind != 28 && kind != 33) return kContactPass;
    TankSprite* owner = liveTank(p->_ownerTank);
    const int ownerSeat = owner ? owner->getSeatIndex() : -1;
    const bool online = !isOfflineGameType(GameType);
    const int seat = tank->getSeatIndex();
    MessageCommand* send = MessageCommand::getInstance();
    // Run this after the damage: it calls reportDeath with the attacker's seat and is not a mere
    // test of health.
    auto dead = [&] { return tank->reportDeath(ownerSeat, 0) > 0; };

    switch (kind) {
    case 0:
        // The projectile is flagged as spent instead of being destroyed, and the contact still
        // passes.
        if (row->keepOnHit == 0) p->_spent = true;
        tank->addSkillEffect(row);
        tank->applyHitDamage(row->projectileValue, ownerSeat);
        if (dead()) return skillDeath(tank, row->deathEffectId);
        tank->addSkillAttack(row, nullptr);
        return kContactPass;
    case 1:
        if (online) {
            // The skill id and the attacker's seat travel as the two words, so the receiving side
            // can find the row and the one to credit.
            if (isRoomOwnerClient()) send->SendUserCtrlEventHit(kReportSkillHit, row->id, ownerSeat, seat, _ownerSeat, -1, -1);
            return kContactDestroyFirst;
        }
        tank->applyHitDamage(row->projectileValue, ownerSeat);
        if (dead()) return skillDeath(tank, row->deathEffectId);
        tank->addSkillAttack(row, nullptr);
        // Actions are stopped before the skill effect is added, so an action started while adding
        // it is not cut off.
        if (row->stopOnHit != 0) tank->stopAllActions();
        tank->addSkillEffect(row);
        return kContactDestroyFirst;
    case 4:
    case 6:
    case 7:
    case 46:
    case 47:
        tank->applyHitDamage(row->projectileValue, ownerSeat);
        if (dead()) return skillDeath(tank, row->deathEffectId);
        tank->addSkillEffect(row);
        return kContactDestroyFirst;
    case 24: {
        if (online) {
            // The two words carry the projectile's start point and the last two values its present
            // position, each cut to a whole number.
            if (isRoomOwnerClient())
                send->SendUserCtrlEventHit(kReportPull, int(p->_startPoint.x), int(p->_startPoint.y), seat, _ownerSeat,
                                           int(p->getPositionX()), int(p->getPositionY()));
            return kContactDestroyFirst;
        }
        ActionProcessSprite* arc = ActionProcessSprite::create("effect_skill_attraction_arc.png");
        if (arc) {
            for (const char* part : {"effect_skill_attraction_arc_0.png", "effect_skill_attraction_arc_1.png",
                                     "effect_skill_attraction_arc_2.png"})
                arc->addBar(part, Vec2::ZERO, Vec2(1, 0));
            arc->addHeadEffect(650);
            arc->addTailEffect(652);
            const Vec2 start = p->_startPoint, end = p->getPosition();
            arc->setPosition(start);
            // The arc lies along the axis with the larger distance. From (100,100) to (300,120) it
            // is horizontal and keeps its default angle; from (100,100) to (110,300) it is
            // vertical and gets -90.
            if (std::fabs(start.y - end.y) < std::fabs(start.x - end.x)) {
                if (start.x > end.x) arc->setAngle(180);
            } else {
                arc->setAngle(start.y < end.y ? -90 : 90);
            }
            const float length = arc->getWidth() * arc->getScaleX();
            // Shows just the part of the arc that covers the distance flown: 200 of a full length
            // of 400 gives 50 percent. A zero length gives 100 and avoids dividing by zero.
            arc->setPercent(length > 0 ? int(std::floor(start.distance(end)) / length * 100) : 100);
            addChild(arc, 100);
        }
        // The state is set even if the arc could not be created; the skill attack then holds a
        // null arc.
        tank->_status.chargeBeam = 1;
        tank->addSkillAttack(row, arc);
        return kContactDestroyFirst;
    }
    case 27:
        // Both sides are blocked, but only an enemy is damaged, with no attacker credited.
        if (differ) {
            tank->applyDamage(row->projectileValue);
            tank->addSkillAttack(row, nullptr);
        }
        return kContactCollide;
    case 28:
        if (differ) {
            // Credit follows the same rule as damageByItem: none for monsters, the owner's seat
            // for players, and no damage once the owner is gone. The skill effect is added only if
            // the tank survives.
            if (p->getTeam() == TankSprite::kTeamMonsters) tank->applyDamage(row->projectileValue);
            else if (owner) tank->applyHitDamage(row->projectileValue, ownerSeat);
            tank->addSkillAttack(row, nullptr);
            if (tank->getHp() > 0) tank->addSkillEffect(row);
        }
        return kContactCollide;
    case 29: {
        if (online) {
            if (isRoomOwnerClient()) send->SendUserCtrlEventHit(kReportShare, 0, 0, seat, _ownerSeat, -1, -1);
            return kContactDestroyFirst;
        }
        auto* beam = ActionProcessSprite::linkedBeamOf(p);
        if (beam) {
            if (owner) {
                tank->setHp(std::min(tank->_maxHp, owner->getHp()));
                owner->setHp(std::min(owner->_maxHp, tank->getHp()));
            }
            beam->setHeadImage("effect_skill_cross_heart.png");
            beam->setStopped(true);
        }
        return kContactDestroyFirst;
    }
    case 30: {
        if (online) {
            if (isRoomOwnerClient()) send->SendUserCtrlEventHit(kReportSwap, 0, 0, seat, _ownerSeat, -1, -1);
            return kContactDestroyFirst;
        }
        auto* beam = ActionProcessSprite::linkedBeamOf(p);
        // Both the beam and a living owner are needed to swap places. Without the owner the beam
        // is still stopped, so it does not go on alone.
        if (beam && owner) {
            beam->setStopped(true);
            tank->addCenterEffect(row->enemyEffectId, 0);
            owner->addCenterEffect(row->effectId, 0);
            // The tank's position is kept first, because the next line overwrites it and the owner
            // would otherwise be set back onto its own place.
            const Vec2 there = tank->getPosition();
            tank->setPosition(owner->getPosition());
            owner->setPosition(there);
        } else if (beam) {
            beam->setStopped(true);
        }
        return kContactPass;
    }
    case 31: return kContactDestroyFirst;
    case 33:
        // Binds the owner to a monster. Each tank gets a pointer to the other and both are
        // flagged, so the two sides must be undone together. The owner is hidden and moved onto
        // the monster, and _spent keeps the same projectile from binding a second one.
        if (tank->getTeam() == TankSprite::kTeamMonsters && !p->_spent && owner) {
            tank->_guardTank = owner;
            tank->_status.guarded = 1;
            owner->_status.guarded = 1;
            owner->_guardedTank = tank;
            owner->hideAllParts();
            owner->hideTeamMark();
            owner->addSkillAttack(row, tank);
            tank->addSkillEffect(row);
            owner->setPosition(tank->getPosition());
            p->_spent = true;
        }
        return differ ? kContactDestroyFirst : kContactPass;
    default:
        tank->applyHitDamage(row->projectileValue, ownerSeat);
        if (dead()) return skillDeath(tank, row->deathEffectId);
        // The same effect is shown for a survivor as for a death, where skillDeath has already
        // added it; either way it appears once.
        addEffectAt(row->deathEffectId, tank->getPosition(), tank->getLocalZOrder() - 1);
        return row->keepOnHit != 0 ? kContactPass : kContactDestroyFirst;
    }
}

// ---- secondary skill projectiles (18, 9) -------------------------------------------------------

int GamePalyLayer::secondaryProjectileHitsTank(SkillBulletSprite* p, TankSprite* tank)
{
    if (tank->_status.lifted) return kContactPass;
    // As with the main skill projectiles, the shield is tested before the team and also uses up
    // friendly ones.
    if (tank->_status.shielded) return kContactDestroyFirst;
    const _skill_data_Info* row = TablesManager::getInstance()->GetSkillDataInfo(p->_actionId);
    if (!row || tank->getTeam() == p->getTeam()) return kContactPass;
    if (row->kind == 1) {
        if (!isOfflineGameType(GameType)) {
            TankSprite* owner = liveTank(p->_ownerTank);
            if (isRoomOwnerClient())
                MessageCommand::getInstance()->SendUserCtrlEventHit(kReportSkillHit, row->id,
                                                                    owner ? owner->getSeatIndex() : -1,
                                                                    tank->getSeatIndex(), _ownerSeat, -1, -1);
            return kContactPass;
        }
        // Offline this damage is credited to nobody: seat -1 is passed both here and to
        // reportDeath.
        tank->applyHitDamage(row->projectileValue, -1);
        if (tank->reportDeath(-1, 0) > 0) return skillDeath(tank, row->deathEffectId);
        tank->addSkillAttack(row, nullptr);
        if (row->stopOnHit != 0) tank->stopAllActions();
        tank->addSkillEffect(row);
        return kContactPass;
    }
    // The projectile flies on after a hit and may touch the tank again, so the lock limits the
    // harm to one hit while it is set. It belongs to the tank, not to the projectile, so another
    // projectile handled here is held off as well.
    if (tank->_status.skillHitLock) return kContactPass;
    tank->addSkillEffect(row);
    if (row->stopOnHit != 0) tank->stopAllActions();
    tank->_status.skillHitLock = 1;
    tank->applyDamage(row->projectileValue);
    tank->addSkillAttack(row, nullptr);
    return kContactPass;
}

// ---- follow-up item projectiles (21, 9) --------------------------------------------------------

int GamePalyLayer::followUpHitsTank(SkillBulletSprite* p, TankSprite* tank)
{
    if (tank->_status.lifted) return kContactPass;
    const _item_data_Info* row = TablesManager::getInstance()->GetItemDataInfo(p->_actionId);
    if (!row) return kContactPass;
    TankSprite* owner = liveTank(p->_ownerTank);
    // Damage comes before the team test and so reaches both sides; only an enemy that survives
    // also gets the item's effect and attack.
    damageByItem(tank, p, row->projectileValue);
    if (tank->reportDeath(owner ? owner->getSeatIndex() : -1, 0) > 0) {
        addWeaponEffect2(row->effectId28, tank->getPosition());
        return kContactDestroySecond;
    }
    if (tank->getTeam() != p->getTeam()) {
        tank->addItemEffect(row);
        tank->addItemAttack(row, nullptr);
    }
    return kContactPass;
}
