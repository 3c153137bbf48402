// GamePalyLayer: the physics contacts. The world reports begin, pre-solve and separate of every
// touching pair; the handlers decide from the pair of node tags whether the bodies collide and
// apply what the contact means (damage, hit effects, pick-ups, blocks and projectiles ending).
// A handler answers for the pair in the order it was given; a pair it does not handle is tried
// the other way round, and a pair neither order handles collides.
//
// In the room battles hit points change only on the room owner's client (TankSprite reports
// them), and whatever changes another player's state is sent by that client alone.
#include "battle/GamePalyLayer.h"
#include "common/ScreenScale.h"
#include "entities/BattlePhysics.h"
#include "entities/BlockAttackBullet.h"
#include "entities/BlockSprite.h"
#include "entities/BulletSprite.h"
#include "entities/SkillBulletSprite.h"
#include "entities/TankSprite.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "shell/ActionProcessSprite.h"
#include "common/ScreenId.h"
#include "shell/TransitionLoadingLayer.h"
#include "sound/SoundPlayback.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

// Turns a physics touch between two battle nodes into a contact code, and the code into a yes or
// no for the solver plus the removal of nodes. On begin, handleContact looks in the table of fixed
// answers and then in a branch for the tag pair, where damage is dealt and deaths are reported.
// Chipmunk skips pre-solve for a pair whose begin answered false, so hiding blocks, level exits
// and map items must collide on begin to get their turn in pre-solve. The steps share marks on the
// objects, such as `_hitOnce`, `_insideHidingBlock` and a projectile's hit list; separation clears
// the last two.
USING_NS_CC;

namespace {

// The map's edges carry node tag 19 (the map chapter makes them). The Parts also call further
// projectiles 19; this battle has none, so 19 always means the edge here.
constexpr int kTagEdge = 19;
// No battle object carries 20; the follow-ups' row lists it, so it stays in the table.
constexpr int kTagUnused20 = 20;

// Short names for the shared node tags, so that the pair table and the branches of handleContact
// stay readable.
constexpr int kTank = kBattleTagTank;
constexpr int kBullet = kBattleTagBullet;
constexpr int kBlock = kBattleTagBlock;
constexpr int kSkill = kBattleTagSkillProjectile;
constexpr int kItem = kBattleTagItemProjectile;
constexpr int kSecondary = kBattleTagOtherProjectile;
constexpr int kFollowUp = kBattleTagFollowUpProjectile;
constexpr int kTower = kBattleTagTowerBullet;
constexpr int kMapItem = kBattleTagMapItem;

// Skill row whose effect and running attack a tank gets when it survives contact damage.
constexpr int kContactDamageSkill = 2000;
constexpr int kCounterSkillKind = 34;
constexpr int kHidingBlockSound = 9125;
// Sub-kinds of the hit report for a trapped tank, chosen by whether the tank touching it is of its
// own team.
constexpr int kCaughtTeamMate = 13;
constexpr int kCaughtOtherTeam = 14;
constexpr int kCounterReport = 10;

// Pairs whose answer is fixed, whatever the objects hold.
struct FixedPair {
    // `result` is a contact code as actOnContact takes it. Codes that destroy a first or second
    // node mean the order of this row, not the order in which the physics gave the shapes.
    int first, second, result;
};
// Most rows give one order of a pair. The reverse is still found because onContactBegin asks again
// with the nodes swapped, provided no branch of handleContact answers the reverse order first.
const FixedPair kFixedPairs[] = {
    {kItem, kSecondary, 0}, {kSecondary, kItem, 0}, {kSkill, kItem, 0},     {kItem, kSkill, 0},
    {kSkill, kBullet, 0},   {kBullet, kSkill, 0},   {kItem, kBullet, 0},     {kBullet, kItem, 0},
    {kSkill, kSkill, 0},    {kBullet, kTagEdge, 0}, {kSkill, kTagEdge, 0},   {kTank, kTagEdge, 1},
    {kSkill, kSecondary, 0}, {kSecondary, kSecondary, 0}, {kSecondary, kTagEdge, 0},
    {kFollowUp, kSecondary, 2}, {kFollowUp, kBullet, 0}, {kFollowUp, kSkill, 0}, {kFollowUp, kItem, 0},
    {kFollowUp, kTagEdge, 0}, {kFollowUp, kTagUnused20, 0}, {kFollowUp, kFollowUp, 0},
    {kTower, kBullet, 3},   {kTower, kBlock, 0},    {kTower, kSkill, 0},     {kTower, kItem, 0},
    {kTower, kSecondary, 0}, {kTower, kTagEdge, 0},
    {kMapItem, kBullet, 0}, {kMapItem, kBlock, 0},  {kMapItem, kSkill, 0},   {kMapItem, kItem, 0},
    {kMapItem, kSecondary, 0}, {kMapItem, kTagEdge, 0}, {kMapItem, kFollowUp, 0}, {kMapItem, kTower, 0},
    {kMapItem, kMapItem, 0},
};

// Matches the exact order of the tags; null sends the pair on to the branches of handleContact.
const FixedPair* fixedPair(int first, int second)
{
    for (const FixedPair& p : kFixedPairs) {
        if (p.first == first && p.second == second) return &p;
    }
    return nullptr;
}

// A missing weapon row counts as not piercing. bulletHitsBlock relies on this: once a bullet is
// known to pierce, it reads the weapon without another null check.
bool pierces(const _weapon_data_Info* weapon)
{
    return weapon && weapon->kind != 0;
}

// Each distance truncated to whole pixels, below the reach on both axes.
bool within(const Vec2& a, const Vec2& b, int reach)
{
    // The area is a square, not a circle, and its edge is excluded: with a reach of 38 an offset
    // of 37.9 truncates to 37 and is inside, while 38.0 is outside.
    return std::abs(int(a.x - b.x)) < reach && std::abs(int(a.y - b.y)) < reach;
}

// How near a hiding block's centre a tank's centre must come to be drawn in.
int hidingReach()
{
    // At scale 1 this is 38. A cell is 75 there, so half a cell is 37.5 and the reaches of two
    // neighbouring blocks overlap a little at their seam; a tank standing there is within both.
    return int(38 * uiScale);
}

// The running skill effect of the counter kind, or null.
const _skill_data_Info* counterSkill(const TankSprite* tank)
{
    // The first match wins. Both the running effect and its table row must be of the counter kind,
    // since callers read the chance and percentage from the row.
    for (const _skill_attack_data_info& e : tank->getSkillAttacks()) {
        if (e.effectType != kCounterSkillKind) continue;
        const _skill_data_Info* row = TablesManager::getInstance()->GetSkillDataInfo(e.skillId);
        if (row && row->kind == kCounterSkillKind) return row;
    }
    return nullptr;
}

} // namespace

// ---- listeners -------------------------------------------------------------------------------

bool GamePalyLayer::actOnContact(int code, Node* first, Node* second)
{
    // The return value is what the solver gets: true lets the bodies push each other, false lets
    // them overlap. Pass falls to the default. After a destroy code the caller must not use the
    // node again.
    switch (code) {
    case kContactCollide: return true;
    case kContactDestroyFirst: destroyObject(first); return false;
    case kContactDestroySecond: destroyObject(second); return false;
    case kContactDestroyBoth:
        destroyObject(first);
        destroyObject(second);
        return false;
    default: return false;
    }
}

bool GamePalyLayer::onContactBegin(PhysicsContact& contact)
{
    Node* a = contact.getShapeA()->getBody()->getNode();
    Node* b = contact.getShapeB()->getBody()->getNode();
    if (!a || !b) return true;
    const PhysicsContactData* data = contact.getContactData();
    // Contact points come in world coordinates and effects are placed in this layer's own. Without
    // a contact point the world's origin is converted instead.
    const Vec2 point = convertToNodeSpace(data->count > 0 ? data->points[0] : Vec2::ZERO);
    // A handler's -1 becomes the largest unsigned value, so one comparison sorts it out together
    // with the not-handled code.
    unsigned code = unsigned(handleContact(a, b, point));
    if (code < kContactNotHandled) return actOnContact(int(code), a, b);
    code = unsigned(handleContact(b, a, point));
    // The nodes are passed swapped here as well, so that "destroy first" removes the node the
    // handler called first.
    if (code < kContactNotHandled) return actOnContact(int(code), b, a);
    return true;
}

// Runs again on each physics step while the shapes touch, so whatever its handlers do has to bear
// repeating or guard itself with a flag.
bool GamePalyLayer::onContactPreSolve(PhysicsContact& contact, PhysicsContactPreSolve&)
{
    Node* a = contact.getShapeA()->getBody()->getNode();
    Node* b = contact.getShapeB()->getBody()->getNode();
    if (!a || !b) return true;
    unsigned code = unsigned(handleContactPreSolve(a, b));
    if (code < kContactNotHandled) return actOnContact(int(code), a, b);
    code = unsigned(handleContactPreSolve(b, a));
    if (code < kContactNotHandled) return actOnContact(int(code), b, a);
    return true;
}

void GamePalyLayer::onContactSeparate(PhysicsContact& contact)
{
    Node* a = contact.getShapeA()->getBody()->getNode();
    Node* b = contact.getShapeB()->getBody()->getNode();
    if (!a || !b) return;
    // Zero ends the matter; anything else tries the other order. Some branches return 1 after
    // doing their work, which does no harm because the swapped tags match none of the branches.
    if (handleContactSeparate(a, b) != 0) handleContactSeparate(b, a);
}

// Also stores this client's own seat in `_ownerSeat`, even when the answer is false. The field is
// therefore the room owner's seat only after a true answer, which is when the handlers here put it
// in their reports.
bool GamePalyLayer::isRoomOwnerClient()
{
    const int own = battleRoomInfo.seatOfPlayer(playerInfo.playerId);
    if (own < 0) return false;
    _ownerSeat = own;
    return battleRoomInfo.seats[own].isOwner == 1;
}

uint64_t GamePalyLayer::hitKey(const TankSprite* tank)
{
    // Computer tanks have no player id: each gets a key of its own from its monster index, so
    // that a projectile that hit one monster still hits the next.
    if (tank->_playerId != 0) return uint64_t(tank->_playerId);
    // The top bit keeps monster keys apart from player ids: monster 3 gets 0x8000000000000003. The
    // cast to 32 bits stops a negative index from spreading its sign over the upper half.
    return (uint64_t(1) << 63) | uint32_t(tank->getMonsterId());
}

// A projectile can outlast the tank that fired it, so its owner pointer may be stale. The lists
// are searched by address before anything is read through the pointer; null means the owner is
// gone.
TankSprite* GamePalyLayer::liveTank(TankSprite* tank) const
{
    if (!tank) return nullptr;
    for (const auto* list : {&_playerTanks, &_computerTanks, &_summonedTanks}) {
        if (list->contains(tank)) return tank;
    }
    return nullptr;
}

// ---- begin -----------------------------------------------------------------------------------

int GamePalyLayer::handleContact(Node* first, Node* second, const Vec2& point)
{
    const int t1 = first->getTag(), t2 = second->getTag();
    // The table comes before the branches, so a pair listed there never reaches the code below,
    // and a branch added for such a pair would not run.
    if (const FixedPair* fixed = fixedPair(t1, t2)) return fixed->result;
    TablesManager* tables = TablesManager::getInstance();
    auto* tank2 = dynamic_cast<TankSprite*>(second);

    if (t1 == kItem && t2 == kItem) {
        auto* p = dynamic_cast<SkillBulletSprite*>(first);
        auto* q = dynamic_cast<SkillBulletSprite*>(second);
        if (!p || !q) return kContactPass;
        // Exactly one of the two must be a bomb and the other a blast. Two bombs, or two blasts,
        // just pass through each other.
        SkillBulletSprite* bomb = p->_actionId == kBombItem && q->_actionId == kBlastItem   ? p
                                  : q->_actionId == kBombItem && p->_actionId == kBlastItem ? q
                                                                                            : nullptr;
        if (bomb) {
            // Stops the fuse first, so that its callback cannot fire for a bomb that has already
            // gone off. explodeCrossBomb destroys the bomb itself, hence the plain pass below
            // instead of a destroy code.
            bomb->stopAllActions();
            explodeCrossBomb(bomb);
        }
        return kContactPass;
    }
    if (t1 == kItem && t2 == kBlock) {
        auto* p = dynamic_cast<SkillBulletSprite*>(first);
        if (!p) return kContactCollide;
        // Blocks do not hold a blast up physically. growArm decides how far the arms get and which
        // blocks fall, so a collision here would only push the segments about.
        if (p->_actionId == kBlastItem || p->_actionId == kBlastItem2) return kContactPass;
        const _item_data_Info* row = tables->GetItemDataInfo(p->_actionId);
        if (!row) return kContactCollide;
        if (row->useType == 43 || row->useType == 44 || row->passThrough != 0) return kContactPass;
        return kContactCollide;
    }
    if (t1 == kTank && t2 == kTank) {
        auto* a = dynamic_cast<TankSprite*>(first);
        return a && tank2 ? tankMeetsTank(a, tank2) : kContactPass;
    }
    if (t1 == kTank && t2 == kBullet) {
        auto* tank = dynamic_cast<TankSprite*>(first);
        auto* bullet = dynamic_cast<BulletSprite*>(second);
        return tank && bullet ? bulletHitsTank(tank, bullet) : -1;
    }
    if (t1 == kBullet && t2 == kBullet) {
        auto* a = dynamic_cast<BulletSprite*>(first);
        auto* b = dynamic_cast<BulletSprite*>(second);
        // Bullets of one team answer -1 in both orders and so collide with each other; those of
        // different teams end each other, each with its own effect.
        if (!a || !b || a->getTeam() == b->getTeam()) return -1;
        addWeaponEffect(a->_weaponId, a->getPosition());
        addWeaponEffect(b->_weaponId, b->getPosition());
        return kContactDestroyBoth;
    }
    if (t1 == kBullet && t2 == kBlock) {
        auto* bullet = dynamic_cast<BulletSprite*>(first);
        auto* block = dynamic_cast<Sprite*>(second);
        return bullet && block ? bulletHitsBlock(bullet, block, point) : -1;
    }
    if (t1 == kSkill && t2 == kBlock) {
        auto* p = dynamic_cast<SkillBulletSprite*>(first);
        if (!p) return kContactPass;
        const _skill_data_Info* row = tables->GetSkillDataInfo(p->_actionId);
        if (!row) return kContactPass;
        // These kinds remove the block outright, without going through applyDamage, and the
        // projectile goes back to its start point instead of ending.
        if (row->kind == 27 || row->kind == 28) {
            addWeaponEffect(p->_actionId, second->getPosition());
            p->setPosition(p->_startPoint);
            return kContactDestroySecond;
        }
        // The projectile passes through the block, but the beam linked to it stops growing here.
        if (row->kind == 29)
            if (auto* beam = ActionProcessSprite::linkedBeamOf(p)) beam->setStopped(true);
        return kContactPass;
    }
    if (t1 == kFollowUp && t2 == kBlock) {
        auto* p = dynamic_cast<SkillBulletSprite*>(first);
        auto* block = dynamic_cast<BlockSprite*>(second);
        if (!p || !block) return kContactPass;
        const _item_data_Info* row = tables->GetItemDataInfo(p->_actionId);
        if (!row) return kContactPass;
        addWeaponEffect2(row->effectId28, block->getPosition());
        // A positive answer from applyDamage means the block is used up. The projectile survives
        // either way and can go on to further blocks.
        return block->applyDamage(p->_value) > 0 ? kContactDestroySecond : kContactPass;
    }
    if (t1 == kTank && t2 == kBlock) {
        auto* tank = dynamic_cast<TankSprite*>(first);
        auto* block = dynamic_cast<Sprite*>(second);
        return tank && block ? tankMeetsBlock(tank, block) : kContactCollide;
    }
    if (t1 == kTower && t2 == kTank) return tank2 ? towerShotHitsTank(first, tank2) : kContactCollide;
    // Colliding keeps the pair alive for pre-solve, where pickUpMapItem is called. For monsters
    // the pass ends the touch here, so they pick nothing up.
    if (t1 == kMapItem && t2 == kTank)
        return tank2 && tank2->getTeam() != TankSprite::kTeamMonsters ? kContactCollide : kContactPass;
    // What is left is a projectile meeting a tank, told apart by the projectile's tag. A tag not
    // listed answers -1, and the pair then collides unless the other order handles it.
    if (t2 == kTank && tank2) {
        auto* p = dynamic_cast<SkillBulletSprite*>(first);
        if (!p) return -1;
        switch (t1) {
        case kItem: return itemProjectileHitsTank(p, tank2);
        case kSkill: return skillProjectileHitsTank(p, tank2);
        case kSecondary: return secondaryProjectileHitsTank(p, tank2);
        case kFollowUp: return followUpHitsTank(p, tank2);
        default: break;
        }
    }
    return -1;
}

int GamePalyLayer::tankMeetsTank(TankSprite* a, TankSprite* b)
{
    if (a->_status.lifted || b->_status.lifted || a->_removed || b->_removed) return kContactPass;
    // Only the room owner's client reports a trapped tank being touched, so the room gets one
    // report for it and not one from each client.
    if (_bombMode == 1 && !isOfflineGameType(GameType) && isRoomOwnerClient()) {
        TankSprite* pair[2] = {a, b};
        // Both tanks are looked at in turn, since both may be trapped; each trapped one gets its
        // own report.
        for (int i = 0; i < 2; ++i) {
            TankSprite* caught = pair[i];
            TankSprite* other = pair[1 - i];
            if (!caught->_trapped) continue;
            int subKind = kCaughtTeamMate;
            if (other->getTeam() != caught->getTeam()) {
                // The seat is noted before the report goes out, and only for the other team, so a
                // team mate's touch leaves the last attacker as it was.
                caught->_lastAttacker = other->getSeatIndex();
                subKind = kCaughtOtherTeam;
            }
            MessageCommand::getInstance()->SendUserCtrlEventHit(subKind, kBlastItem, kBlastItem, caught->getSeatIndex(),
                                                                _ownerSeat, int(caught->getPositionX()),
                                                                int(caught->getPositionY()));
        }
    }
    // A contact-damage tank hurts what it touches; a player's never hurts a monster. When both
    // could, the first of the pair is the one hurt.
    auto hurts = [](const TankSprite* from, const TankSprite* to) {
        if (from->getAppearanceType() != kContactDamageAppearance) return false;
        return !(from->getTeam() != TankSprite::kTeamMonsters && to->getTeam() == TankSprite::kTeamMonsters);
    };
    // Asks about `a` first. When a player's tank `a` touches a contact-damage monster `b`,
    // hurts(b, a) is true and `a` is hurt; with the monster given as `a`, the second question
    // finds the player as `b`.
    TankSprite* hurt = hurts(b, a) ? a : hurts(a, b) ? b : nullptr;
    if (!hurt) return kContactPass;
    TankSprite* from = hurt == a ? b : a;
    const _heroInfo* hero = TablesManager::getInstance()->GetHeroInfo(from->getHeroId());
    hurt->applyDamage(hero ? hero->attack : 0);
    // Monsters have no seat to credit, so a death caused by one is reported with -1.
    const int attacker = from->getTeam() == TankSprite::kTeamMonsters ? -1 : from->getSeatIndex();
    // The code depends on which of the pair was hurt, because actOnContact knows the tanks only as
    // first and second. A tank that died gets no skill effect.
    if (hurt->reportDeath(attacker, 0) > 0) return hurt == a ? kContactDestroyFirst : kContactDestroySecond;
    const _skill_data_Info* skill = TablesManager::getInstance()->GetSkillDataInfo(kContactDamageSkill);
    hurt->addSkillEffect(skill);
    if (skill) hurt->addSkillAttack(skill, nullptr);
    return kContactPass;
}

int GamePalyLayer::bulletHitsTank(TankSprite* tank, BulletSprite* bullet)
{
    // All later use of the owner goes through this checked pointer, and seat -1 stands for an
    // owner that is gone.
    TankSprite* owner = liveTank(bullet->_ownerTank);
    const int ownerSeat = owner ? owner->getSeatIndex() : -1;
    if (tank->_status.lifted) return kContactPass;
    // Comes before the team check, so a shield also stops the bullets of the tank's own team.
    if (tank->_status.shielded) return kContactDestroySecond;
    if (tank->_status.disguised) return kContactPass;
    if (tank->getTeam() == bullet->getTeam()) return kContactPass;
    // A monster guarding a tank of the bullet's team is spared like a team mate.
    if (tank->getTeam() == TankSprite::kTeamMonsters && tank->_guardTank &&
        tank->_guardTank->getTeam() == bullet->getTeam())
        return kContactPass;

    const _weapon_data_Info* weapon = TablesManager::getInstance()->GetWeaponDataInfo(bullet->_weaponId);
    const bool piercing = pierces(weapon);
    if (const _skill_data_Info* counter = counterSkill(tank)) {
        // The share is cut to a whole number: 30 percent of 55 damage sends back 16.
        const int sentBack = counter->counterPercent * bullet->_damage / 100;
        if (!isOfflineGameType(GameType)) {
            // Online nothing is applied locally: the owner's client draws the chance and sends the
            // result. A bullet that does not pierce ends there and the tank takes no damage, while
            // a piercing one goes on to the normal hit below.
            if (isRoomOwnerClient() && _random.below(100) < counter->counterChance) {
                MessageCommand::getInstance()->SendUserCtrlEventHit(kCounterReport, counter->id, ownerSeat,
                                                                    tank->getSeatIndex(), _ownerSeat, sentBack, 0);
                if (!piercing) return kContactDestroySecond;
            }
        } else if (_random.below(100) < counter->counterChance && owner) {
            tank->addSkillHitEffect(counter);
            owner->applyHitDamage(sentBack, tank->getSeatIndex());
            if (owner->reportDeath(tank->getSeatIndex(), 0) > 0 && !piercing) {
                destroyObject(owner);
                return kContactDestroySecond;
            }
            return kContactPass;
        }
    }
    // A bullet that does not pierce counts for one hit, even if it touches two targets at once.
    // bulletHitsBlock reads the same mark, so a bullet that hurt a tank does not damage a block as
    // well. Piercing bullets are never marked here.
    if (!piercing) {
        if (bullet->_hitOnce) return kContactPass;
        bullet->_hitOnce = true;
    }
    // Monster bullets and those without a living owner use the plain damage call, which takes no
    // attacker; the others credit the owner's seat.
    if (bullet->getTeam() == TankSprite::kTeamMonsters || !owner) tank->applyDamage(bullet->_damage);
    else tank->applyHitDamage(bullet->_damage, ownerSeat);
    // Has to follow the damage. A positive answer means the tank is to go, and a piercing bullet
    // flies on while any other goes with it.
    if (tank->reportDeath(ownerSeat, 0) > 0) {
        addWeaponEffect2(bullet->_weaponId, tank->getPosition());
        return piercing ? kContactDestroyFirst : kContactDestroyBoth;
    }
    if (weapon) tank->addCenterEffect(weapon->hitEffectId, 0);
    // The damage is done by now. The swapped pair is not handled either, so -1 ends in a physical
    // collision without a second hit.
    if (weapon && weapon->tankCollide != 0) return -1;
    return piercing ? kContactPass : kContactDestroySecond;
}

int GamePalyLayer::bulletHitsBlock(BulletSprite* bullet, Sprite* node, const Vec2& point)
{
    if (bullet->_hitOnce) return kContactPass;
    auto* block = dynamic_cast<BlockSprite*>(node);
    if (!block) return kContactPass;
    const _pyItemInfo* obstacle = TablesManager::getInstance()->GetPyItemInfo(block->_obstacleId);
    // Some obstacles show the hit where the bullet struck, the others at their centre.
    const Vec2 at = obstacle && obstacle->effectAtContact != 0 ? point : block->getPosition();
    const _weapon_data_Info* weapon = TablesManager::getInstance()->GetWeaponDataInfo(bullet->_weaponId);
    const bool piercing = pierces(weapon);
    // Used when the block breaks: a piercing bullet flies on, any other ends together with the
    // block.
    const int destroyed = piercing ? kContactDestroySecond : kContactDestroyBoth;
    switch (block->_kind) {
    case kBlockHiding:
    case kBlockSpawnPoint:
    case kBlockExit:
    case kBlockInvisible: return kContactPass;
    case kBlockDestructible:
    case kBlockDestructible4:
    case kBlockBase:
        addWeaponEffect2(bullet->_weaponId, at);
        block->flashHit();
        // A block that survives falls through to the hard case, so it stops the bullet just as an
        // indestructible one would.
        if (block->applyDamage(bullet->_damage) > 0) return destroyed;
        [[fallthrough]];
    case kBlockHard:
        if (!piercing) {
            bullet->_hitOnce = true;
            addWeaponEffect(bullet->_weaponId, at);
            return kContactDestroyFirst;
        }
        // `weapon` cannot be null here, because pierces is false without a row.
        return weapon->blockCollide == 0 ? kContactPass : kContactCollide;
    default:
        if (block->applyDamage(bullet->_damage) > 0) {
            addWeaponEffect2(bullet->_weaponId, at);
            return destroyed;
        }
        addWeaponEffect(bullet->_weaponId, at);
        // In this group a block that survives ends even a piercing bullet.
        return kContactDestroyFirst;
    }
}

int GamePalyLayer::towerShotHitsTank(Node* node, TankSprite* tank)
{
    if (tank->_status.lifted) return kContactPass;
    auto* shot = dynamic_cast<BlockAttackBullet*>(node);
    const _pyItemInfo* row = shot ? TablesManager::getInstance()->GetPyItemInfo(shot->_obstacleId) : nullptr;
    // The shot's pattern and damage come from the row of the obstacle that fired it; without that
    // row the two simply collide.
    if (!row) return kContactCollide;
    const float c = cellSize();
    switch (row->towerPattern) {
    // This pattern spends the shot on its first tank. The default pattern below damages too but
    // leaves the shot flying, so there only a dead tank is removed.
    case 0:
        addEffectAt(row->shotEffectId, tank->getPosition(), 30);
        tank->applyHitDamage(row->towerDamage, -1);
        return tank->reportDeath(-1, 0) > 0 ? kContactDestroyBoth : kContactDestroyFirst;
    case 7: {
        // Every client throws the tank alike: the draws come from the battle's seeded source.
        const int dx = 5 - _random.below(12);
        const int dy = 2 - _random.below(6);
        // Keeps the thrown tank on the map. With 10 columns of 60, a target of -20 becomes 30, the
        // centre of the first cell, and a target of 560 lies past 540 and becomes 510.
        auto clamp = [c](float v, int cells) {
            if (v < 0) return c / 2;
            const float last = (cells - 1) * c;
            return v > last ? last - c / 2 : v;
        };
        const Vec2 p = tank->getPosition();
        tank->setPosition(Vec2(clamp(p.x + dx * c, _map.mapCols), clamp(p.y + dy * c, _map.mapRows)));
        return kContactPass;
    }
    case 5: {
        Vec2 p = tank->getPosition();
        // Pushes the tank one cell along the shot's direction; an index outside 1 to 4 leaves it
        // in place.
        switch (shot->_directionIndex) {
        case 1: p.x -= c; break;
        case 2: p.x += c; break;
        case 3: p.y += c; break;
        case 4: p.y -= c; break;
        default: break;
        }
        tank->setPosition(p);
        if (row->shotItemId != 0) {
            addEffectAt(row->shotEffectId, tank->getPosition(), 30);
            if (const _item_data_Info* item = TablesManager::getInstance()->GetItemDataInfo(row->shotItemId))
                tank->addItemAttack(item, nullptr);
        }
        return kContactPass;
    }
    default:
        addEffectAt(row->shotEffectId, tank->getPosition(), 100);
        tank->applyHitDamage(row->towerDamage, -1);
        return tank->reportDeath(-1, 0) > 0 ? kContactDestroySecond : kContactPass;
    }
}

int GamePalyLayer::tankMeetsBlock(TankSprite* tank, Sprite* node)
{
    // These tanks go through blocks of all kinds, so the check stands before the block is even
    // looked at.
    if (tank->getAppearanceType() == kContactDamageAppearance || tank->_removed || tank->_status.lifted)
        return kContactPass;
    auto* block = dynamic_cast<BlockSprite*>(node);
    if (!block) return kContactCollide;
    switch (block->_kind) {
    case kBlockSpawnPoint:
    case kBlockInvisible: return kContactPass;
    case kBlockHiding:
        // A first touch must collide, or pre-solve would never run to draw the tank in. A tank
        // already inside one block must pass its neighbour: the neighbour's pre-solve would find
        // it out of reach, clear `_insideHidingBlock` and show it again.
        return tank->_status.stealthed || tank->_insideHidingBlock ? kContactPass : kContactCollide;
    default: return kContactCollide;
    }
}

// ---- pre-solve -------------------------------------------------------------------------------

int GamePalyLayer::handleContactPreSolve(Node* first, Node* second)
{
    const int t1 = first->getTag(), t2 = second->getTag();
    if (t1 == kTank && t2 == kBlock) {
        auto* tank = dynamic_cast<TankSprite*>(first);
        auto* block = dynamic_cast<Sprite*>(second);
        return tank && block ? tankInsideBlock(tank, block) : -1;
    }
    auto* tank = dynamic_cast<TankSprite*>(second);
    if (t2 != kTank || !tank) return -1;
    if (t1 == kItem) {
        auto* p = dynamic_cast<SkillBulletSprite*>(first);
        // A tank on the projectile's hit list is let through for the rest of this touch, so the
        // projectile does not keep pushing it. Separation takes the tank off the list.
        if (p && p->getLaunched()) return p->hasHit(hitKey(tank)) ? kContactPass : kContactCollide;
        return kContactCollide;
    }
    if (t1 == kMapItem) {
        auto* item = dynamic_cast<BulletSprite*>(first);
        return item ? pickUpMapItem(item, tank) : kContactPass;
    }
    return -1;
}

int GamePalyLayer::tankInsideBlock(TankSprite* tank, Sprite* node)
{
    if (tank->_status.lifted) return kContactPass;
    auto* block = dynamic_cast<BlockSprite*>(node);
    if (!block) return kContactCollide;
    const float c = cellSize();
    if (block->_kind == kBlockHiding) {
        if (within(tank->getPosition(), block->getPosition(), hidingReach())) {
            // Being visible marks the moment of entry: the sound, the animation and the snap to
            // the centre then happen once, although this runs on each step. A tank already
            // invisible through stealth is not snapped.
            if (tank->isVisible()) {
                playSoundEffect(kHidingBlockSound, false);
                block->playIdleAnimation();
                tank->setVisible(false);
                tank->setPosition(block->getPosition());
            }
            tank->_insideHidingBlock = 1;
            tank->setVisible(false);
        } else {
            if (!tank->isVisible()) {
                playSoundEffect(kHidingBlockSound, false);
                block->playIdleAnimation();
            }
            tank->_insideHidingBlock = 0;
            // A stealthed tank leaves the block but stays invisible; the flag and the visibility
            // are separate for this reason.
            if (!tank->_status.stealthed) tank->setVisible(true);
        }
        return kContactPass;
    }
    if (block->_kind == kBlockExit) {
        // The exit is as solid as a wall until the level is cleared and the tank's centre is
        // within half a cell of it on both axes, such as 30 for a cell of 60.
        if (GameType != kGameTypeTraining || !levelCleared() || !within(tank->getPosition(), block->getPosition(), int(c / 2)))
            return kContactCollide;
        // Other tanks pass without effect. The flag is needed because pre-solve repeats: without
        // it, the level counter would go up again on each step until the screen changes.
        if (tank != _ownTank || _leavingLevel) return kContactPass;
        // The next training level starts with what the tank has left.
        _leavingLevel = 1;
        ++trainingLevelCounter;
        // Read before the switch, while this battle's tank still exists.
        trainingCarriedHp = tank->getHp();
        trainingCarriedArmour = tank->getArmour();
        GameType = kGameTypeTraining;
        TransitionLoadingLayer::switchTo(kScreenBattle);
        return kContactPass;
    }
    return kContactCollide;
}

void GamePalyLayer::settleInHidingBlock(TankSprite* tank)
{
    // Left to the contacts, this depends on the contacts the tank had on its way here on this
    // client alone (a tank set down in a block's reach is not always a new contact), so one stop
    // on the seam of two hiding blocks ended inside one on some clients and beside it on others.
    // The contacts' rule, over the blocks in map order, from where the tank now stands.
    if (!tank || tank->_removed || tank->_status.lifted || tank->_status.stealthed) return;
    const int reach = hidingReach();
    for (BlockSprite* block : _blocks) {
        if (block->_kind != kBlockHiding || block->_removed) continue;
        // Measured from where the tank was put down. The first block in reach wins and the loop
        // returns after the snap, so the new position is never tested against later blocks.
        if (!within(tank->getPosition(), block->getPosition(), reach)) continue;
        // An already hidden tank is moved and marked without repeating the sound and animation.
        if (tank->isVisible()) {
            playSoundEffect(kHidingBlockSound, false);
            block->playIdleAnimation();
        }
        tank->setPosition(block->getPosition());
        tank->_insideHidingBlock = 1;
        tank->setVisible(false);
        return;
    }
    // Put down outside every hiding block: out of the one it was in (a tank hidden otherwise
    // stays hidden).
    if (tank->_insideHidingBlock) {
        tank->_insideHidingBlock = 0;
        tank->setVisible(true);
    }
}

// ---- separate --------------------------------------------------------------------------------

int GamePalyLayer::handleContactSeparate(Node* first, Node* second)
{
    const int t1 = first->getTag(), t2 = second->getTag();
    if (t1 == kTank && t2 == kBlock) {
        auto* tank = dynamic_cast<TankSprite*>(first);
        auto* block = dynamic_cast<BlockSprite*>(second);
        if (!tank || !block) return 1;
        // A lifted tank loses its contacts without having walked away, so its hidden state stays
        // as it is.
        if (tank->_status.lifted) return 0;
        switch (block->_kind) {
        case kBlockHiding:
            // Covers a tank that leaves without a last pre-solve beyond the reach, for example
            // when it is moved away at once. Stealth again keeps it invisible.
            if (!tank->_status.stealthed) tank->setVisible(true);
            tank->_insideHidingBlock = 0;
            return 1;
        case kBlockSpawnPoint:
        case kBlockExit:
        case kBlockInvisible: return 0;
        default: return 1;
        }
    }
    if (t1 == kItem && t2 == kTank) {
        auto* p = dynamic_cast<SkillBulletSprite*>(first);
        auto* tank = dynamic_cast<TankSprite*>(second);
        if (!p || !tank || !p->getLaunched()) return 1;
        // Once apart, the tank may be hit again by the same projectile at a new touch. The key has
        // to come from hitKey, as in pre-solve, or the entry would not be found.
        p->forgetHit(hitKey(tank));
        return 0;
    }
    if (t1 == kMapItem && t2 == kTank) {
        // The lock lasts as long as the touch with the item and opens when the tank moves off it.
        if (auto* tank = dynamic_cast<TankSprite*>(second)) tank->_pickupLock = 0;
        return 1;
    }
    return 1;
}
