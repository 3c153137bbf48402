// GamePalyLayer: skill casting. One cast turns a skill.csv row into what its kind asks for: the
// checks and the boss pause, heals and armour, effects on either side, the summoned copy, the
// effect-list entries and the strikes those entries fire around the cast point. The kinds that
// launch projectiles from the cast itself are in GamePalyLayerSkillShots.cpp.
//
// Every client runs every cast it learns of, so a random strike point comes from the words of
// the cast's control event when it has them; only casts without an event (offline, computer
// tanks) draw, from the battle's seeded source.
#include <algorithm>
#include <cmath>

#include "battle/BattleHud.h"
#include "battle/GamePalyLayer.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/BattlePhysics.h"
#include "entities/SkillBulletSprite.h"
#include "entities/TankSprite.h"
#include "sound/SoundPlayback.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

// Values of the kind column that castSkill switches on, so each must match the skill table. A kind
// not listed here falls to castSkill's default case and is handled by castSkillShot.
enum SkillKind : int {
    kSkillHealSelf = 2,
    kSkillEnemyEffect = 3,
    kSkillStrikesFromPoint = 4,
    kSkillHealTeam = 5,
    kSkillStrikesAhead = 7,
    kSkillSummon = 13,
    kSkillEntry34 = 34,
    kSkillEntry35 = 35,
    kSkillEnemyEntry = 36,
    kSkillEntry37 = 37,
    kSkillSkyStrikeDiagonal = 42,
    kSkillStrikesOnSpot = 46,
    kSkillSkyStrikeStraight = 49,
};

constexpr int kEffectOnTankZ = 10;
constexpr int kFallingEffectZ = 100;
constexpr int kStrikeZ = 2;
constexpr int kStrikeEffectZ = 30;
constexpr int kSpotStrikeZ = 30;
constexpr int kSummonZ = 4;
// A distance in pixels, applied without uiScale, while kSpotEffectRise below is multiplied by it.
constexpr float kStrikeAhead = 50;
constexpr float kSpotEffectRise = 110;
constexpr float kSpotStrikeSeconds = 1.0f;
constexpr float kSin60 = 0.8660254f;
constexpr int kFacingMask = 0xFF;

// The kinds launchSkillProjectiles can place. A new strike kind has to be added here as well as in
// castSkill, or its entry fires nothing.
bool isStrikeKind(int kind)
{
    return kind == kSkillStrikesFromPoint || kind == kSkillStrikesAhead || kind == kSkillSkyStrikeDiagonal ||
           kind == kSkillStrikesOnSpot || kind == kSkillSkyStrikeStraight;
}

} // namespace

// ---- shared helpers ---------------------------------------------------------------------------

int GamePalyLayer::flightDirectionOf(int facing) const
{
    if (_ownTeam != 0) return facing;
    switch (facing) {
    case TankSprite::kFacingLeft: return TankSprite::kFacingRight;
    case TankSprite::kFacingRight: return TankSprite::kFacingLeft;
    case TankSprite::kFacingUp: return TankSprite::kFacingDown;
    case TankSprite::kFacingDown: return TankSprite::kFacingUp;
    default: return facing;
    }
}

void GamePalyLayer::turnForOwnTeam(Node* node) const
{
    if (_ownTeam == 0) node->setRotation(180);
}

bool GamePalyLayer::isLiveTank(const TankSprite* tank) const
{
    // A callback's owner may have been destroyed since the cast: only a listed tank is touched.
    if (!tank) return false;
    // liveTank only compares the pointer with the lists' entries.
    if (!liveTank(const_cast<TankSprite*>(tank)) && tank != _ownTank) return false;
    // Read last, because the field may be touched only once the pointer is known to belong to a
    // listed tank or to the own tank.
    return !tank->_removed;
}

// Puts the effect in the middle of the tank's own area, as a child, so it moves with the tank. The
// tank then holds it, and the returned pointer is borrowed. The result is null when the effect
// can't be created, and callers pass that null on to addSkillAttack.
Node* GamePalyLayer::addCentreEffect(TankSprite* tank, int effectId)
{
    EffectSprite* effect = EffectSprite::create(1, effectId, 0, 1);
    if (!effect) return nullptr;
    effect->setPosition(Vec2(tank->getSpriteWidth() / 2, tank->getSpriteHeight() / 2));
    tank->addChild(effect, kEffectOnTankZ);
    effect->releaseCreatorReference();
    return effect;
}

// Chains the callback behind the step as one action on the node, and the callback receives that
// node. If the node's actions are stopped, or it is removed with cleanup first, the callback
// doesn't run. The callback is bound to this layer, so the layer must outlive the action.
void GamePalyLayer::runThen(Node* node, FiniteTimeAction* step, void (GamePalyLayer::*callback)(Node*))
{
    node->runAction(Sequence::create(step, CallFuncN::create(std::bind(callback, this, std::placeholders::_1)),
                                     nullptr));
}

// ---- the cast ---------------------------------------------------------------------------------

void GamePalyLayer::applyMonsterSkill(TankSprite* tank, int skillId, const Vec2& position)
{
    castSkill(tank, skillId, nullptr, position);
}

void GamePalyLayer::castSkill(TankSprite* tank, int skillId, const int32_t* arguments, const Vec2& position)
{
    if (!tank || !BattleHud::running()) return;
    const _skill_data_Info* row = TablesManager::getInstance()->GetSkillDataInfo(skillId);
    if (!row) return;

    // A given arguments array must hold at least this many words. They are copied into the tank
    // because strike entries and the delayed sky strike use them after this call; without an event
    // they are zeroed, so words of an earlier cast don't linger.
    const int wordCount = _skill_attack_data_info::kTargetCount;
    if (arguments) std::copy(arguments, arguments + wordCount, tank->_castArguments);
    else std::fill(tank->_castArguments, tank->_castArguments + wordCount, 0);
    tank->_castHasArguments = arguments ? 1 : 0;

    if (tank->getAppearanceType() >= 2 && row->bossPause >= 1) {
        // Stopping comes first, since the pause timer started next is itself an action of the tank
        // and would be stopped too. A sky strike's delay is started further down for the same
        // reason.
        tank->stopAllActions();
        runThen(tank, DelayTime::create(skillSeconds(row->bossPauseTime)), &GamePalyLayer::clearMovingWhenDone);
    }

    const int f = tank->getDirection();
    const int d = flightDirectionOf(f);
    // The strikes tell the event's words from none by the entry's facing value.
    const int wordsFlag = tank->_castHasArguments ? kStrikeWordsGiven : 0;

    switch (row->kind) {
    case kSkillHealSelf: {
        tank->addArmour(row->armourAdd);
        tank->heal(row->lifeAdd);
        tank->addSkillAttack(row, addCentreEffect(tank, row->casterEffectId));
        break;
    }
    // Goes through _playerTanks, so summoned copies, which are kept in _summonedTanks, are not
    // reached by this kind.
    case kSkillEnemyEffect:
        for (TankSprite* other : _playerTanks)
            if (other->getTeam() != tank->getTeam()) other->addSkillEffect(row);
        break;
    case kSkillStrikesFromPoint:
    case kSkillStrikesAhead:
        // The facing goes in unmirrored: launchSkillProjectiles applies flightDirectionOf itself,
        // and passing d would turn it back for team 0.
        tank->addSkillAttackAt(row, nullptr, f | wordsFlag, tank->_castArguments, position);
        break;
    case kSkillStrikesOnSpot:
        // No facing is stored, just the words flag, because this kind strikes around a point and
        // has no direction of flight.
        tank->addSkillAttackAt(row, nullptr, wordsFlag, tank->_castArguments, position);
        break;
    case kSkillHealTeam: {
        // Copied first: a heal never changes the list, but the caster may be in it.
        const Vector<TankSprite*> team = _playerTanks;
        for (TankSprite* ally : team) {
            if (ally->getTeam() != tank->getTeam()) continue;
            ally->addTaggedEffect(row->effectId, 0, 1);
            ally->heal(row->lifeAdd);
            ally->addArmour(row->armourAdd);
        }
        break;
    }
    case kSkillSummon:
        summonSkillCopy(tank, position);
        break;
    case kSkillEntry34:
    case kSkillEntry35:
    case kSkillEntry37:
        tank->addSkillAttack(row, nullptr);
        break;
    case kSkillEnemyEntry:
        for (TankSprite* other : _playerTanks) {
            if (other->getTeam() == tank->getTeam()) continue;
            // The entry and its effect go on the enemy tank, not on the caster as with
            // kSkillHealSelf.
            other->addSkillAttack(row, addCentreEffect(other, row->enemyEffectId));
        }
        break;
    case kSkillSkyStrikeDiagonal:
    case kSkillSkyStrikeStraight:
        castSkyStrike(*row, tank, position);
        break;
    default:
        castSkillShot(*row, tank, position, f, d);
        break;
    }
}

// Adds a tank of the caster's hero at the cast point, facing down whichever way the caster faces.
// It takes over the caster's present life as well as its maximum, so a caster at 300 of 1000
// brings in a copy at 300 of 1000.
void GamePalyLayer::summonSkillCopy(TankSprite* caster, const Vec2& position)
{
    TankSprite* copy = TankSprite::create(caster->getHeroId());
    if (!copy) return;
    copy->setControlState(0);
    copy->buildParts(TankSprite::kFacingDown);
    copy->playFootAnimation(TankSprite::kFacingDown);
    addChild(copy, kSummonZ);
    copy->setTeam(caster->getTeam());
    // Marks it computer-driven: the summoned-tank step decides its moves.
    copy->setMonsterFlag(1);
    copy->_active = 1;
    copy->_weaponId = caster->_weaponId;
    copy->_playerId = caster->_playerId;
    copy->_maxHp = caster->_maxHp;
    copy->setHp(caster->getHp());
    copy->setTag(kBattleTagTank);
    copy->setPosition(position);
    // The list holds it with the creator's reference; removeSummonedTank gives that back.
    _summonedTanks.pushBack(copy);
}

void GamePalyLayer::castSkyStrike(const _skill_data_Info& row, TankSprite* tank, const Vec2& position)
{
    const bool diagonal = row.kind == kSkillSkyStrikeDiagonal;
    // The effect's move and the tank's wait share this time, so the strike entry is added as the
    // effect disappears: after 1 second for the diagonal kind, after half a second for the
    // straight one.
    const float delay = diagonal ? 1.0f : 0.5f;
    if (EffectSprite* falling = EffectSprite::create(1, row.castEffectId, 0, 1)) {
        falling->setPosition(position);
        if (diagonal) turnForOwnTeam(falling);
        addChild(falling, kFallingEffectZ);
        runThen(falling, MoveTo::create(delay, Vec2(position.x, position.y + 4 * cellSize())),
                &GamePalyLayer::removeNodeWhenDone);
        falling->releaseCreatorReference();
        playSoundEffect(row.soundId, row.soundLoop != 0);
    }
    // The row is kept by address until the delay ends, so the table row must stay in place that
    // long. The wait runs on the tank, not on the effect, so the strike still follows when the
    // effect couldn't be created.
    tank->_pendingSkillRow = &row;
    tank->_pendingSkillPos = position;
    runThen(tank, DelayTime::create(delay), &GamePalyLayer::addStoredSkillAttack);
}

// ---- callbacks of the cast ------------------------------------------------------------------

void GamePalyLayer::clearMovingWhenDone(Node* tank)
{
    if (auto* t = dynamic_cast<TankSprite*>(tank)) t->setMoving(0);
}

void GamePalyLayer::removeNodeWhenDone(Node* node)
{
    if (node) node->removeFromParentAndCleanup(true);
}

// Second half of castSkyStrike: adds the entry from the row, point and words stored on the tank.
// The facing part is left at 0, since sky strikes come down on a point.
void GamePalyLayer::addStoredSkillAttack(Node* node)
{
    auto* tank = dynamic_cast<TankSprite*>(node);
    if (!tank || !tank->_pendingSkillRow) return;
    const int wordsFlag = tank->_castHasArguments ? kStrikeWordsGiven : 0;
    tank->addSkillAttackAt(tank->_pendingSkillRow, nullptr, wordsFlag, tank->_castArguments, tank->_pendingSkillPos);
}

// ---- strikes ----------------------------------------------------------------------------------

void GamePalyLayer::launchSkillProjectiles(int kind, TankSprite* tank, int skillId, int facing, int word,
                                           const Vec2& point)
{
    const int g = facing & kFacingMask;
    const bool wordGiven = (facing & kStrikeWordsGiven) != 0;
    const int d = flightDirectionOf(g);
    if (!isStrikeKind(kind) || !tank) return;
    const _skill_data_Info* row = TablesManager::getInstance()->GetSkillDataInfo(skillId);
    if (!row) return;

    const float c = cellSize();
    const float R = row->reach * c;
    // Twice the whole part of R, so draws shifted by R spread around the point. With a reach of
    // 1.5 cells of 32 pixels, R is 48 and span is 96: a draw of 0 gives -48 and one of 95 gives
    // 47. An R below 1 gives a span of 0 and no draw.
    const int span = 2 * int(std::floor(R));
    float dx = 0, dy = 0;
    // A row with no strike area strikes its point itself: there is nothing to draw from.
    if (span >= 1) {
        // Both draws are made even when the event's words replace them below, so a strike moves
        // the random source on by the same two steps either way.
        const int r1 = _random.below(span);
        const int r2 = _random.below(span);
        dx = float(r1) - R;
        dy = float(r2) - R;
    }
    if (wordGiven) {
        // The sender's design-unit offsets, used as pixels; (0, 0) is an offset like any other.
        dx = float(int16_t(uint32_t(word) & 0xFFFFu));
        // The low half of word is x and the high half is y, both signed. 0x0005FFF6 gives dx =
        // -10, from 0xFFF6, and dy = 5. The cast through int16_t is what keeps a negative x
        // negative.
        dy = float(word >> 16);
    }

    const bool facesStrike = kind == kSkillStrikesFromPoint || kind == kSkillStrikesAhead;
    SkillBulletSprite* p = SkillBulletSprite::create(row->projectileImage, facesStrike ? g : 0, 1);
    if (!p) return;
    p->_ownerTank = tank;
    p->_actionId = skillId;
    p->setTeam(tank->getTeam());
    p->setBodyTag(kBattleTagSkillProjectile);
    if (!facesStrike) p->setKind(1);

    Vec2 start, end;
    int z = kStrikeZ;
    if (facesStrike) {
        const float L = row->length * c;
        // Moves the start forward but not the end, so the flight gets shorter. With L = 200,
        // kSkillStrikesAhead flies from 50 to 200 pixels off the point, and kSkillStrikesFromPoint
        // from 0 to 200.
        const float ahead = kind == kSkillStrikesAhead ? kStrikeAhead : 0;
        switch (d) {
        case TankSprite::kFacingLeft:
            // The scatter is applied across the line of flight: dy for left and right, dx for up
            // and down. For a point at (400, 300), L = 200, dy = 20 and no lead, the strike flies
            // left from (400, 320) to (200, 320).
            start = Vec2(point.x - ahead, point.y + dy);
            end = Vec2(point.x - L, point.y + dy);
            break;
        case TankSprite::kFacingRight:
            start = Vec2(point.x + ahead, point.y + dy);
            end = Vec2(point.x + L, point.y + dy);
            p->setFlippedX(true);
            break;
        case TankSprite::kFacingUp:
            start = Vec2(point.x + dx, point.y + ahead);
            end = Vec2(point.x + dx, point.y + L);
            break;
        case TankSprite::kFacingDown:
            start = Vec2(point.x + dx, point.y - ahead);
            end = Vec2(point.x + dx, point.y - L);
            break;
        default:
            // Nowhere to fly: a body left standing where it was added would hit for the rest
            // of the battle.
            addChild(p, z);
            destroyObject(p);
            return;
        }
        if (EffectSprite* effect = EffectSprite::create(1, row->casterEffectId, 0, 1)) {
            effect->setPosition(start);
            addChild(effect, kStrikeEffectZ);
            effect->releaseCreatorReference();
        }
    } else {
        const Vec2 target(point.x + dx, point.y + dy);
        if (kind == kSkillStrikesOnSpot) {
            p->setPosition(target);
            addChild(p, kSpotStrikeZ);
            if (EffectSprite* effect = EffectSprite::create(1, row->effectId, 0, 1)) {
                effect->setPosition(Vec2(target.x, target.y + kSpotEffectRise * uiScale));
                turnForOwnTeam(effect);
                // The row counted from the top of the map, so things lower down are drawn in
                // front. With 20 rows of 32 pixels, y = 100 is in row 3 and gives 17.
                addChild(effect, _map.mapRows - int(std::floor(target.y / c)));
                effect->releaseCreatorReference();
            }
            // This strike stays where it was placed for a second and is then destroyed. It returns
            // here, so it gets no turn, attached effect or shot sound.
            runThen(p, DelayTime::create(kSpotStrikeSeconds), &GamePalyLayer::destroyObject);
            return;
        }
        // Picks the side the strike comes from: larger y when the own team is 1, smaller y
        // otherwise.
        const float side = _ownTeam == 1 ? 1.0f : -1.0f;
        // Half of R across and sin 60 of R along y make a diagonal path exactly R long, the same
        // length as the straight one. With R = 100 and side 1, it starts 50 right of the target
        // and 86.6 above it.
        start = kind == kSkillSkyStrikeDiagonal ? Vec2(target.x + 0.5f * R, target.y + side * kSin60 * R)
                                                : Vec2(target.x, target.y + side * R);
        end = target;
        z = _map.mapRows - int(std::floor(start.y / c));
    }
    p->setPosition(start);
    addChild(p, z);
    turnForOwnTeam(p);
    p->attachSkillEffect(row);
    playSkillShotSound(p, *row);
    runThen(p, MoveTo::create(skillSeconds(row->flightTime), end), &GamePalyLayer::destroyObject);
}
