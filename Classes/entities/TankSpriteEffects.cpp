// TankSprite: the two effect lists and their per-frame interpreter. Each entry raises its status
// flags and drives its node while it is active, and undoes what it set when its time is up or
// its own rule ends it.
//
// Callbacks into the battle layer may clear the lists or destroy this tank in the middle of a
// walk: entries that end during a walk are only marked and erased after it, and the tank holds
// itself for the length of the walk.
#include <cmath>

#include "entities/TankSprite.h"

#include "common/MapCell.h"
#include "common/ScreenScale.h"
#include "entities/BattleLayerInterface.h"
#include "entities/InputLayerInterface.h"
#include "entities/SheepSprite.h"
#include "net/PlayerInfo.h"
#include "shell/ActionProcessSprite.h"
#include "shell/TankNBodySprite.h"
#include "tables/ItemRecords.h"
#include "tables/SkillRecords.h"

USING_NS_CC;

namespace {

// An entry's age is counted in frames and its duration in hundredths of a second, so the walks
// divide frames by this and durations by 100 before they compare them. This holds as long as the
// effects are updated 60 times a second.
constexpr int kFramesPerSecond = 60;
constexpr int kVolleyInterval = 10;
constexpr int kSkeletonPulse = 60;
// At 60 frames a second this is 36 frames, shorter than kSkeletonPulse, so the skeleton is hidden
// again before the next pulse shows it.
constexpr float kSkeletonShowSeconds = 0.6f;
constexpr int kOrbitCells = 3;
constexpr float kOrbitStep = 10;
constexpr int kLiftedZ = 100;

// Skill effect types.
enum SkillEffect : int {
    // These numbers are compared with an entry's effectType and have a meaning of their own in
    // each list: 42 is a volley here but an action among the items. A type therefore has to be
    // read together with the list its entry is in.
    kSkillFreeze = 0,
    kSkillHold = 1,
    kSkillVolley = 4,
    kSkillOrbit = 6,
    kSkillVolley7 = 7,
    kSkillImmobilize = 16,
    kSkillStealth = 19,
    kSkillChargeBeam = 24,
    kSkillPullBeam = 29,
    kSkillPushBeam = 30,
    kSkillKeepNode = 32,
    kSkillGuard = 33,
    kSkillDisarm = 36,
    kSkillEmpower = 37,
    kSkillVolley42 = 42,
    kSkillVolley46 = 46,
    kSkillSkeleton = 47,
    kSkillVolley49 = 49,
};

// Item effect types.
enum ItemEffect : int {
    kItemValues = 0,
    kItemValuesKept = 2,
    kItemFigure = 8,
    kItemSheep = 9,
    kItemCloak = 10,
    kItemSummon = 12,
    kItemImmobilize = 16,
    kItemReverse = 18,
    kItemStealth = 20,
    kItemDisguise = 21,
    kItemLift = 23,
    kItemShrink = 25,
    kItemConfuse = 38,
    kItemStun = 39,
    kItemRelease = 40,
    kItemEncase = 41,
    kItemAction42 = 42,
    kItemAction49 = 49,
};

// Gives null for a null node as well as for a node of another class, so callers test the result
// once and need no check of the attached node.
ActionProcessSprite* asBeam(Node* node)
{
    return dynamic_cast<ActionProcessSprite*>(node);
}

// Compares without wrapping: -90 and 270 count as different angles, as do 0 and 360. Callers name
// each value they accept.
bool isAngle(float angle, float value)
{
    return std::fabs(angle - value) < 0.01f;
}

const char* skeletonImage(int facing)
{
    switch (facing) {
    case TankSprite::kFacingLeft: return "effect_skeleton_left.png";
    case TankSprite::kFacingRight: return "effect_skeleton_right.png";
    case TankSprite::kFacingUp: return "effect_skeleton_up.png";
    case TankSprite::kFacingDown: return "effect_skeleton_down.png";
    // With null the caller leaves the skeleton image as it was.
    default: return nullptr;
    }
}

// Keeps the tank alive through a walk whose callbacks may have the battle let go of it.
class HoldWhileWalking {
public:
    explicit HoldWhileWalking(Ref* object) : _object(object) { _object->retain(); }
    ~HoldWhileWalking() { _object->release(); }
    // A copy would release the tank a second time without having retained it.
    HoldWhileWalking(const HoldWhileWalking&) = delete;
    HoldWhileWalking& operator=(const HoldWhileWalking&) = delete;

private:
    Ref* _object;
};

// Removes a node the entry drove, if any.
void removeNode(Node* node)
{
    if (!node) return;
    node->stopAllActions();
    node->removeFromParent();
}

} // namespace

// ---- adding and clearing ------------------------------------------------------------------

void TankSprite::addSkillAttack(const _skill_data_Info* row, Node* attached)
{
    if (!row) return;
    _skill_attack_data_info e = _skill_attack_data_info::fromRow(*row, true);
    CC_SAFE_RETAIN(attached);
    e.attached = attached;
    // The entry now owns one reference to the node, which detach() gives back. Adding at the front
    // is possible during a walk: list iterators stay valid, and the new entry is first stepped by
    // the next walk. The newest entry is thus walked first.
    _skillAttacks.push_front(e);
}

void TankSprite::addSkillAttackAt(const _skill_data_Info* row, Node* first, int offset, const int32_t* targetBlock,
                                  const Vec2& pos)
{
    if (!row) return;
    _skill_attack_data_info e = _skill_attack_data_info::fromRow(*row, false);
    CC_SAFE_RETAIN(first);
    e.attached = first;
    e.value = offset;
    // A block that is passed must hold kTargetCount values, as that many are copied whatever the
    // number of shots. Without one, the targets stay as fromRow() left them.
    if (targetBlock) std::copy(targetBlock, targetBlock + _skill_attack_data_info::kTargetCount, e.targets);
    e.targetPos[0] = int32_t(pos.x);
    e.targetPos[1] = int32_t(pos.y);
    _skillAttacks.push_front(e);
}

void TankSprite::addItemAttack(const _item_data_Info* row, Node* attached)
{
    if (!row) return;
    _item_attack_data_info e = _item_attack_data_info::fromRow(*row);
    CC_SAFE_RETAIN(attached);
    e.attached = attached;
    _itemAttacks.push_front(e);
}

// Gives back the entry's reference and, with remove set, takes the node out of the scene first,
// while that reference still keeps it alive. The pointer is nulled, so a second call does nothing;
// the walk relies on this when it detaches after an expiry step that may already have done so.
void TankSprite::detach(Node*& attached, bool remove)
{
    if (!attached) return;
    if (remove) removeNode(attached);
    attached->release();
    attached = nullptr;
}

// Does nothing while a walk is running, since erasing would destroy the entry the walk stands on.
// _walking is a count and not a flag, so a walk started from within another one doesn't erase
// under the outer walk; the outermost one cleans both lists at its end.
void TankSprite::eraseGoneEntries()
{
    if (_walking > 0) return;
    _skillAttacks.remove_if([](const _skill_attack_data_info& e) { return e.gone; });
    _itemAttacks.remove_if([](const _item_attack_data_info& e) { return e.gone; });
}

// Drops the entries without running runSkillExpiry(), so of the status flags only chargeBeam is
// lowered here. Called from within a walk, it only marks the entries, and walkEffects() sees the
// mark when the step returns.
void TankSprite::clearSkillAttacks()
{
    for (auto& e : _skillAttacks) {
        if (e.gone) continue;
        // The nodes of these types leave the scene with their entry. Those of the other types only
        // lose the entry's reference and stay with their parent.
        const bool ownsNode = e.effectType == kSkillHold || e.effectType == kSkillOrbit || e.effectType == kSkillChargeBeam;
        if (e.effectType == kSkillChargeBeam) _status.chargeBeam = 0;
        detach(e.attached, ownsNode);
        e.gone = true;
    }
    eraseGoneEntries();
}

void TankSprite::clearItemAttacks()
{
    for (auto& e : _itemAttacks) {
        if (e.gone) continue;
        detach(e.attached, false); // the nodes stay where they are
        e.gone = true;
    }
    eraseGoneEntries();
}

void TankSprite::clearAttacks()
{
    clearItemAttacks();
    clearSkillAttacks();
}

// Runs after each skill entry that ends, unless the tank was handed over for destruction. Flags
// without an expiry case of their own, such as dashing, pulling or empowered, are lowered here. It
// doesn't look at which entry raised them: one that is still active raises its flag again on its
// next step.
void TankSprite::clearStatusFlags()
{
    _status.disarmed = 0;
    _status.dashing = 0;
    _status.pulling = 0;
    _status.pushing = 0;
    _status.empowered = 0;
    _status.reversedControls = 0;
    _status.confused = 0;
    _status.cloakBroken = 0;
}

// ---- the frame ----------------------------------------------------------------------------

void TankSprite::updateEffects()
{
    if (_dead || _removed) return;
    HoldWhileWalking hold(this);
    // True means that the tank has been handed to the layer for destruction, so neither the skill
    // walk nor the values below may follow.
    if (walkItemEffects()) return;
    if (walkSkillEffects()) return;
    // Computed after both walks, because the item steps set the bonus and malus and the skill
    // steps the empowered flag. The floor of 30 applies before the bonus: a base of 50 with a
    // malus of 30 and a bonus of 5 gives 30 + 5 = 35, not 25.
    _speed = _speedBonus + std::max(_baseSpeed - _speedMalus, 30);
    _bulletSpeedBonus = 0;
    _attack = _baseAttack + _attackBonus - _attackMalus;
    _extraAttack = _attackBonus - _attackMalus;
    if (_status.empowered) {
        // The conversion drops the fraction: a bonus of 10, a malus of 4 and a base of 25 give 6 +
        // 12.5, so 18. The speed gains 30 percent of the base speed, not of the current one: 35
        // with a base of 50 becomes 50.
        _extraAttack = int(_attackBonus - _attackMalus + _extraAttackBase * 0.5);
        _speed = int(_speed + _baseSpeed * 0.3);
        _bulletSpeedBonus = int(_bulletSpeedBase * 0.3);
    }
}

// Walks the skill list alone. Unlike updateEffects(), it neither tests for a dead or removed tank
// nor recomputes speed and attack; updateItemEffects() does the same for the items.
void TankSprite::updateSkillEffects()
{
    HoldWhileWalking hold(this);
    walkSkillEffects();
}

void TankSprite::updateItemEffects()
{
    HoldWhileWalking hold(this);
    walkItemEffects();
}

// Asked after each expiry step. On true the caller has to stop its walk, as the layer may have let
// go of the tank and only the hold taken before the walk keeps it in memory.
bool TankSprite::expiredTankDestroyed()
{
    // A tank whose effect ended with its last hit point is the battle's to destroy.
    if (_hp != 0) return false;
    BattleLayerInterface* layer = BattleLayerInterface::running();
    if (!layer) return false;
    layer->destroyObjectSafe(this);
    return true;
}

// Ages each entry by one frame, then runs its active step or, once its time is up or the step
// returns true, its expiry step in that same frame. Returns true when the tank was handed over for
// destruction. isActive alone decides how durations are measured, and lowersFlags asks for
// clearStatusFlags() after each ending.
template <class Entry, class IsActive, class RunActive, class RunExpiry>
bool TankSprite::walkEffects(std::list<Entry>& entries, IsActive isActive, RunActive runActive, RunExpiry runExpiry,
                             bool lowersFlags)
{
    ++_walking;
    bool handedOver = false;
    for (Entry& e : entries) {
        if (e.gone) continue;
        // A duration of 0 drops the entry without a step or an expiry, so it sets no flag and its
        // node stays in the scene.
        if (e.duration == 0) {
            detach(e.attached, false);
            e.gone = true;
            continue;
        }
        ++e.frames;
        bool active = isActive(e);
        if (active && runActive(e)) active = false;
        // Clearing has already released the node and marked the entry. Running the expiry as well
        // would undo effects for an entry that is no longer there.
        if (e.gone) continue; // cleared by a callback of its step
        if (active) continue;
        runExpiry(e);
        detach(e.attached, false);
        e.gone = true;
        if (expiredTankDestroyed()) {
            handedOver = true;
            break;
        }
        if (lowersFlags) clearStatusFlags();
    }
    --_walking;
    // Comes after the count is lowered, otherwise the erase would be put off again.
    eraseGoneEntries();
    return handedOver;
}

bool TankSprite::walkSkillEffects()
{
    // Compares fractions of a second. The frame is counted before the test, so a duration of 150
    // gives active steps on frames 1 to 89 and the expiry on frame 90, where 1.5 < 1.5 fails.
    return walkEffects(
        _skillAttacks,
        [](const _skill_attack_data_info& e) { return double(e.frames) / kFramesPerSecond < double(e.duration) / 100; },
        [this](_skill_attack_data_info& e) { return runSkillActive(e); },
        [this](_skill_attack_data_info& e) { runSkillExpiry(e); }, true);
}

// Both divisions drop the remainder, so a duration below 100 counts as 0 seconds and the entry
// expires on its first frame without an active step.
bool TankSprite::walkItemEffects()
{
    // Whole seconds on both sides: a duration of 150 lasts 60 frames.
    return walkEffects(
        _itemAttacks, [](const _item_attack_data_info& e) { return e.frames / kFramesPerSecond < e.duration / 100; },
        [this](_item_attack_data_info& e) { return runItemActive(e); },
        [this](_item_attack_data_info& e) { runItemExpiry(e); }, false);
}

// ---- skills -------------------------------------------------------------------------------

void TankSprite::fireVolley(_skill_attack_data_info& e)
{
    // Frames are counted from 1, so the first volley leaves on frame 10 and the next on frame 20.
    // A duration of 300 ends on frame 180 and leaves time for 17 volleys, the last on frame 170,
    // if shotCount and the target block allow that many.
    if (e.frames % kVolleyInterval != 0) return;
    const int target = e.shotIndex < _skill_attack_data_info::kTargetCount ? e.targets[e.shotIndex] : 0;
    if (BattleLayerInterface* layer = BattleLayerInterface::running())
        layer->launchSkillProjectiles(e.effectType, this, e.skillId, e.value, target,
                                      Vec2(float(e.targetPos[0]), float(e.targetPos[1])));
    // The launch may have cleared the lists. The entry can still be written to, since its erasure
    // waits for the end of the walk.
    ++e.shotIndex;
    // The last volley: the entry runs out on its next frame, whatever its duration.
    if (e.shotIndex >= e.shotCount || e.shotIndex >= _skill_attack_data_info::kTargetCount) e.frames = e.duration;
}

// Puts the linked node on the beam's current head. The point is taken in the beam's own space,
// then converted through world space into that of the node's parent, so rotation and differing
// parents are accounted for. A width of 200 at 40 percent gives x = 80 at half height.
void TankSprite::carryLinkedNode(ActionProcessSprite* beam)
{
    Node* linked = beam->getLinkedNode();
    if (!linked || !linked->getParent()) return;
    const float percent = std::min(std::max(beam->getPercent(), 0), 100) / 100.0f;
    const Vec2 head = beam->convertToWorldSpace(Vec2(percent * beam->getWidth(), beam->getHeight() / 2));
    linked->setPosition(linked->getParent()->convertToNodeSpace(head));
}

// Returns true when the entry has to end now, whatever time it has left. Flags are raised again on
// every step, so when one of two overlapping effects ends and lowers a shared flag, the other
// restores it on its next step.
bool TankSprite::runSkillActive(_skill_attack_data_info& e)
{
    switch (e.effectType) {
    case kSkillFreeze:
        if (e.holdsTank) _status.immobilized = 1;
        _status.skillHitLock = 1;
        return false;
    case kSkillHold:
        if (e.followsTank && e.attached) e.attached->setPosition(getPosition());
        if (e.holdsTank) _status.immobilized = 1;
        return false;
    case kSkillVolley:
    case kSkillVolley7:
    case kSkillVolley46:
    case kSkillVolley42:
    case kSkillVolley49:
        fireVolley(e);
        return false;
    case kSkillOrbit:
        if (e.attached) {
            // Ten degrees a frame make a full turn in 36 frames; 350 + 10 reaches 360 and starts
            // again at 0.
            e.orbitAngle += kOrbitStep;
            if (e.orbitAngle >= 360) e.orbitAngle = 0;
            const float radius = kOrbitCells * kMapCellSize * uiScale;
            const float radians = CC_DEGREES_TO_RADIANS(e.orbitAngle);
            e.attached->setPosition(getPosition() + Vec2(std::cos(radians), std::sin(radians)) * radius);
        }
        // Ends the orbit once the tank has no hit points left. The expiry then removes the node,
        // and the walk hands the tank to the layer.
        return _hp == 0;
    case kSkillImmobilize:
        if (e.holdsTank) _status.immobilized = 1;
        return false;
    case kSkillStealth:
        _status.stealthed = 1;
        return false;
    case kSkillChargeBeam:
        if (ActionProcessSprite* beam = asBeam(e.attached)) {
            _status.chargeBeam = 1;
            // The beam has to be shrunk and updated before its head is read, or the tank would be
            // placed by the previous frame's length. The position is in the space of the beam's
            // parent and is given to the tank unchanged, so both need to share that space.
            beam->shrink();
            beam->update(1.0f);
            // The tank rides the beam's head.
            Vec2 p = beam->getPosition() + beam->getRotatedHeadOffset();
            if (isAngle(beam->getAngle(), 0) || isAngle(beam->getAngle(), 180)) p.y -= _spriteHeight + 25;
            setPosition(p);
        }
        _status.dashing = 1;
        return false;
    case kSkillPullBeam: {
        bool ended = false;
        if (ActionProcessSprite* beam = asBeam(e.attached)) {
            // The phase is kept in the tank and not in the entry, so pull entries that overlap
            // share it. The frame that sets it still shows the beam at its reach; the pull back
            // starts on the next one.
            if (!_pullPhaseDone) {
                // The chain reaches out until it catches something or is at full length ...
                if (!beam->isStopped()) beam->grow();
                if (beam->isStopped() || beam->getPercent() >= 100) {
                    _pullPhaseDone = 1;
                    if (EffectSprite* head = beam->getHeadEffect()) head->removeFromParent();
                }
            } else {
                // ... then it pulls back and ends when it is home.
                beam->shrink();
                ended = beam->getPercent() <= 0;
            }
            beam->update(1.0f);
            // The head effect was taken off its parent when the reach ended, so it is placed only
            // while the chain goes out.
            if (EffectSprite* head = beam->getHeadEffect(); head && head->getParent()) {
                Vec2 p = beam->getRotatedHeadOffset();
                const float angle = beam->getAngle();
                if (isAngle(angle, 0) || isAngle(angle, 180)) {
                    p += Vec2(_spriteWidth / 2, -10);
                } else if (isAngle(angle, 90) || isAngle(angle, -90)) {
                    p += Vec2(0, _spriteHeight / 2);
                }
                head->setPosition(p);
            }
            // Called in both phases and after the beam's update, so the linked node follows the
            // head out and back.
            carryLinkedNode(beam);
        }
        _status.pulling = 1;
        return ended;
    }
    case kSkillPushBeam: {
        bool ended = false;
        if (ActionProcessSprite* beam = asBeam(e.attached)) {
            // Read from the beam itself: it ends the frame after it became full.
            if (beam->isStopped() || beam->getPercent() >= 100) {
                ended = true;
            } else {
                beam->grow();
                beam->update(1.0f);
                if (EffectSprite* head = beam->getHeadEffect()) {
                    Vec2 p = beam->getRotatedHeadOffset();
                    if (isAngle(beam->getAngle(), 0) || isAngle(beam->getAngle(), 180)) p.y -= _spriteHeight / 2;
                    head->setPosition(p);
                }
                carryLinkedNode(beam);
            }
        }
        _status.pushing = 1;
        return ended;
    }
    case kSkillGuard:
        _status.guarded = 1;
        // takeDamage() raises this flag when a hit uses up the guard's hit points. Ending here
        // leads to the expiry in the same frame, which destroys the guard.
        if (_status.guardBroken) return true;
        if (TankSprite* guard = dynamic_cast<TankSprite*>(e.attached)) guard->setDirection(_facing);
        return false;
    case kSkillDisarm:
        _status.disarmed = 1;
        return false;
    case kSkillEmpower:
        _status.empowered = 1;
        return false;
    case kSkillSkeleton:
        if (const char* image = skeletonImage(_facing)) setSkeletonImage(image);
        // The first pulse comes at once on frame 1, the next ones on frames 60, 120 and so on. A
        // duration of 300 expires on frame 180 before its step runs, so it has three pulses.
        if (e.frames == 1 || e.frames % kSkeletonPulse == 0) {
            darkenParts();
            // An action stops when its node is removed, so running it on the skeleton sprite means
            // that the expiry, which removes the sprite, also cancels a pending callback. The
            // expiry restores the parts itself for that reason.
            Node* timer = _skeletonSprite ? static_cast<Node*>(_skeletonSprite) : this;
            if (_skeletonSprite) _skeletonSprite->setVisible(true);
            timer->runAction(Sequence::create(DelayTime::create(kSkeletonShowSeconds), CallFunc::create([this] {
                                                  restoreParts();
                                                  if (_skeletonSprite) _skeletonSprite->setVisible(false);
                                              }),
                                              nullptr));
            // Taken straight from the hit points, past the guard, the armour and the hit report in
            // takeDamage().
            _hp = std::max(_hp - e.params[1], 0);
        }
        return false;
    default:
        return false; // kSkillKeepNode and the types without a step keep their node only
    }
}

void TankSprite::runSkillExpiry(_skill_attack_data_info& e)
{
    switch (e.effectType) {
    case kSkillFreeze:
        _status.skillHitLock = 0;
        if (e.holdsTank) _status.immobilized = 0;
        break;
    case kSkillHold:
        _status.skillHitLock = 0;
        if (e.holdsTank) {
            _status.immobilized = 0;
            _moving = 0;
        }
        // A node that followed the tank leaves the scene with the effect; one that was set down on
        // its own stays there.
        detach(e.attached, e.followsTank != 0);
        break;
    case kSkillOrbit:
    case kSkillKeepNode:
    case kSkillDisarm:
        detach(e.attached, true);
        break;
    case kSkillStealth:
        // A stealth skill lasts its time like the stealth item, not the rest of the battle.
        _status.stealthed = 0;
        break;
    case kSkillChargeBeam:
        _status.chargeBeam = 0;
        detach(e.attached, true);
        break;
    case kSkillPullBeam:
    case kSkillPushBeam:
        // Lets the next pull start with its reach again.
        if (e.effectType == kSkillPullBeam) _pullPhaseDone = 0;
        if (ActionProcessSprite* beam = asBeam(e.attached))
            if (EffectSprite* head = beam->getHeadEffect()) head->removeFromParent();
        detach(e.attached, true);
        break;
    case kSkillGuard:
        _status.guarded = 0;
        _status.guardBroken = 0;
        setVisible(true);
        showAllParts();
        if (TankSprite* guard = _guardTank) {
            // The link is cut before the guard is destroyed, so nothing that runs during the
            // destruction finds it through this tank. A guard with hit points left, whose time
            // simply ran out, stays in the battle and only loses its flag.
            _guardTank = nullptr;
            guard->_status.guarded = 0;
            if (guard->_hp < 1)
                if (BattleLayerInterface* layer = BattleLayerInterface::running()) layer->destroyObjectSafe(guard);
        }
        break;
    case kSkillSkeleton:
        restoreParts();
        detach(e.attached, false);
        if (_skeletonSprite) {
            _skeletonSprite->removeFromParent();
            _skeletonSprite = nullptr;
            _skeletonFile.clear();
        }
        break;
    default:
        break;
    }
}

// ---- items --------------------------------------------------------------------------------

bool TankSprite::isLocalPlayersTank() const
{
    // A tank with player id 0 belongs to no one here, even while the local player's id is 0 too.
    return _playerId != 0 && _playerId == playerInfo.playerId;
}

void TankSprite::setItemValues(const _item_attack_data_info& e)
{
    using I = _item_attack_data_info;
    // A value of 0 or less means that the item doesn't carry it, and the field keeps what another
    // entry set. Values replace each other and don't add up: of two kept items with speed bonuses
    // of 10 and 20, the one walked later, which is the older, decides.
    if (e.params[I::kShield] > 0) _status.shielded = 1;
    if (e.params[I::kArg1] > 0) _itemEffectArg1 = e.params[I::kArg1];
    if (e.params[I::kArg2] > 0) _itemEffectArg2 = e.params[I::kArg2];
    if (e.params[I::kSpeedMalus] > 0) _speedMalus = e.params[I::kSpeedMalus];
    if (e.params[I::kSpeedBonus] > 0) _speedBonus = e.params[I::kSpeedBonus];
    if (e.params[I::kAttackBonus] > 0) _attackBonus = e.params[I::kAttackBonus];
    if (e.params[I::kAttackMalus] > 0) _attackMalus = e.params[I::kAttackMalus];
}

void TankSprite::resetItemValues(const _item_attack_data_info& e)
{
    using I = _item_attack_data_info;
    // Tests the same conditions as setItemValues(), so only fields this entry could have set go
    // back to 0. If another active item sets the same field, its next step writes the value again.
    if (e.params[I::kShield] > 0) _status.shielded = 0;
    if (e.params[I::kArg1] > 0) _itemEffectArg1 = 0;
    if (e.params[I::kArg2] > 0) _itemEffectArg2 = 0;
    if (e.params[I::kSpeedMalus] > 0) _speedMalus = 0;
    if (e.params[I::kSpeedBonus] > 0) _speedBonus = 0;
    if (e.params[I::kAttackBonus] > 0) _attackBonus = 0;
    if (e.params[I::kAttackMalus] > 0) _attackMalus = 0;
}

void TankSprite::refreshHud(const _item_attack_data_info& e)
{
    using I = _item_attack_data_info;
    // The input layer shows the local player's values only, so other tanks must not write to it.
    if (!isLocalPlayersTank()) return;
    InputLayerInterface* input = InputLayerInterface::running();
    if (e.params[I::kSpeedMalus] > 0 || e.params[I::kSpeedBonus] > 0) {
        // updateSpeed() returns 100 minus the clamped speed, and that is what the display gets: a
        // speed of 60 is shown as 40.
        const int shown = updateSpeed();
        if (input) input->setSpeedValue(shown);
    }
    if (e.params[I::kAttackBonus] > 0 || e.params[I::kAttackMalus] > 0) {
        const int attack = updateAttackPower();
        if (input) input->setAttackValue(attack);
    }
}

bool TankSprite::runItemActive(_item_attack_data_info& e)
{
    switch (e.effectType) {
    case kItemValues:
        // Each frame starts from nothing: the entry's own values are all that hold.
        _itemEffectArg1 = _itemEffectArg2 = 0;
        _speedMalus = _speedBonus = 0;
        _attackBonus = _attackMalus = 0;
        setItemValues(e);
        refreshHud(e);
        return false;
    case kItemValuesKept:
        setItemValues(e);
        refreshHud(e);
        return false;
    case kItemFigure:
        if (TankNBodySprite* figure = dynamic_cast<TankNBodySprite*>(e.attached)) {
            BattleLayerInterface* layer = BattleLayerInterface::running();
            const int x = layer ? layer->randomBelow(int(_spriteWidth)) : 0;
            // A new random x on each frame makes the figure jitter along the tank's width, while
            // its y stays at 0.
            figure->setPosition(float(x), 0);
            figure->setDirection(_facing);
        }
        return false;
    case kItemSheep:
        _status.sheepForm = 1;
        hideAllParts();
        if (SheepSprite* sheep = dynamic_cast<SheepSprite*>(e.attached)) sheep->setDirection(_facing);
        return false;
    case kItemCloak:
        _status.cloaked = 1;
        if (_parts[kFace]) _parts[kFace]->setVisible(false);
        hideAllParts();
        if (_status.cloakBroken) {
            // Acting gives the cloak away.
            _status.cloaked = 0;
            return true;
        }
        return false;
    case kItemImmobilize:
        if (e.holdsTank) _status.immobilized = 1;
        return false;
    case kItemReverse:
        _status.reversedControls = 1;
        return false;
    case kItemStealth:
        _status.stealthed = 1;
        return false;
    case kItemDisguise:
        _status.disguised = 1;
        return false;
    case kItemLift:
        _status.lifted = 1;
        _lift = kLiftHeight;
        setLocalZOrder(kLiftedZ);
        updateTeamMarkPosition();
        updateDecorationPositions();
        return false;
    case kItemShrink:
        _status.shrunk = 1;
        return false;
    case kItemConfuse:
        _status.confused = 1;
        return false;
    case kItemStun:
        _status.stunned = 1;
        return false;
    case kItemRelease:
        // Lowered on every step, but an entry walked later in the same frame can raise it again.
        _status.immobilized = 0;
        return false;
    case kItemEncase:
        _status.encased = 1;
        return false;
    default:
        return false;
    }
}

void TankSprite::runItemExpiry(_item_attack_data_info& e)
{
    switch (e.effectType) {
    case kItemValues:
    case kItemValuesKept:
        // Both put back exactly what they set, so no shield or speed change outlives its item.
        resetItemValues(e);
        refreshHud(e);
        break;
    case kItemFigure:
        detach(e.attached, true);
        break;
    case kItemSheep:
        _status.sheepForm = 0;
        showAllParts();
        detach(e.attached, true);
        break;
    case kItemCloak:
        _status.cloaked = 0;
        _status.cloakBroken = 0;
        detach(e.attached, true);
        showAllParts();
        break;
    case kItemSummon:
        if (TankSprite* summoned = dynamic_cast<TankSprite*>(e.attached))
            if (BattleLayerInterface* layer = BattleLayerInterface::running()) layer->removeSummonedTank(summoned);
        // Released only after the layer's call, so the entry's reference keeps the summoned tank
        // valid while it is being removed.
        detach(e.attached, false);
        break;
    case kItemImmobilize:
        _moving = 0;
        _status.immobilized = 0;
        break;
    case kItemReverse:
        _status.reversedControls = 0;
        detach(e.attached, true);
        break;
    case kItemStealth:
        _status.stealthed = 0;
        setVisible(true);
        setOpacity(255);
        // Opacity doesn't pass from a node to its children unless cascading is switched on, so
        // each part is set back by itself. A figure may lack some parts, hence the null test.
        for (int i = 0; i < kPartCount; ++i) {
            if (!_parts[i]) continue;
            _parts[i]->setOpacity(255);
            // Facing up the figure shows no face.
            if (i == kFace) _parts[i]->setVisible(_facing != kFacingUp);
        }
        break;
    case kItemDisguise:
        _status.disguised = 0;
        if (_team == kTeam0 || _team == kTeam1) setTeamMark(_team);
        break;
    case kItemLift:
        _status.lifted = 0;
        _lift = 0;
        layoutParts();
        showTeamMark();
        updateDecorationPositions();
        updateTeamMarkPosition();
        // The attack button and the charges belong to the local player's controls, so other tanks
        // skip this.
        if (isLocalPlayersTank()) {
            if (InputLayerInterface* input = InputLayerInterface::running()) input->refreshAttackButtonIcon();
            if (BattleLayerInterface* layer = BattleLayerInterface::running()) layer->refillCharges(_playerId);
        }
        detach(e.attached, true);
        break;
    case kItemShrink:
        _status.shrunk = 0;
        // Back to the size the tank was made with (the map's scale included).
        setScale(_creationScale);
        if (BattleLayerInterface* layer = BattleLayerInterface::running(); layer && layer->getOwnTeam() == 0)
            setRotation(180);
        break;
    case kItemStun:
        _status.stunned = 0;
        break;
    case kItemRelease:
        _status.immobilized = 0;
        break;
    case kItemEncase:
        _status.encased = 0;
        _moving = 0;
        detach(e.attached, true);
        break;
    case kItemAction42:
    case kItemAction49:
        // These two types have no active step; their entry only times how long the action mode
        // lasts and ends it here.
        _actionMode = 0;
        break;
    default:
        break;
    }
}
