// GamePalyLayer: tower blocks. Once every two seconds of the clock the blocks take a pass: the
// decorative ones may replay their idle animation, and each tower whose counter is ready fires
// in the pattern of its obstacle row (four bullets, beams after a warm-up, an electric arc at
// the nearest tank, a standing burst). The contact handler applies the tower bullets' damage.
#include <cmath>

#include "battle/GamePalyLayer.h"
#include "common/MapCell.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/BattlePhysics.h"
#include "entities/BlockAttackBullet.h"
#include "entities/BlockSprite.h"
#include "entities/TankSprite.h"
#include "shell/ActionProcessSprite.h"
#include "tables/TablesManager.h"

// Lets blocks act on the clock and turns a tower's obstacle row into bullets and effects. The
// four-bullet, burst and arc patterns place their bullets directly, while the beam patterns go
// through two steps: startTowerBeam parks a pending bullet that carries the row id, direction and
// place, and its delayed action has fireTowerBeamBullet make the real one and destroy the parked
// one. Bullets carry the obstacle id, which leads back to the row. The timed callbacks capture
// plain pointers, which works because each action runs on the very node it captures and ends with
// it.
USING_NS_CC;

namespace {

constexpr int kTowerPassSeconds = 2;
enum TowerPattern : int { kFourBullets = 0, kOneBeam = 1, kFourBeams = 2, kArc = 3, kEdgeBeam = 5, kBurst = 7 };
enum TowerDirection : int { kTowerLeft = 1, kTowerRight = 2, kTowerUp = 3, kTowerDown = 4 };
constexpr int kDecorativeMax = 2;
constexpr int kHiddenTankBlock = 3;
constexpr int kTowerBlock = 4;
constexpr float kBulletRise = 28.0f;
constexpr float kArcRise = 100.0f;
constexpr float kArcSeconds = 1.0f;
constexpr int kArcTicks = 100;
constexpr float kBeamBulletSeconds = 0.2f;
const Vec2 kTowerParked(-4096, -4096);

bool isBeingRemoved(const BlockSprite* block)
{
    return block->_destroyed || block->_removed || block->_removalScheduled;
}

float towerRotation(int direction)
{
    // Angles for an image that points left. cocos2d-x turns clockwise for positive values, so 90
    // makes it point up and -90 down.
    switch (direction) {
    case kTowerRight: return 180;
    case kTowerUp: return 90;
    case kTowerDown: return -90;
    default: return 0;
    }
}

// Distance from whole-number differences, as the arc's range test measures it.
double wholeDistance(const Vec2& a, const Vec2& b)
{
    // Each difference loses its fraction before the root is taken: 3.9 and 4.9 count as 3 and 4
    // and give 5.
    const double dx = int(std::fabs(a.x - b.x)), dy = int(std::fabs(a.y - b.y));
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

void GamePalyLayer::updateTowers()
{
    const int now = nowSeconds();
    if (now - _lastTowerPass < kTowerPassSeconds) return;
    // The time is set to now and not moved on by two, so a long pause leads to one pass and not to
    // a series of late ones.
    _lastTowerPass = now;
    // Nothing called from this loop may destroy a block at once, because destroyBlockSprite erases
    // entries from this same map.
    for (const auto& cell : _blockMap) {
        BlockSprite* block = dynamic_cast<BlockSprite*>(cell.second);
        if (!block) continue;
        block->tickOverlay();
        const int kind = block->_kind;
        if (kind == kHiddenTankBlock) continue;
        if (kind >= 0 && kind <= kDecorativeMax) {
            // With a draw from 0 to 99, 49 outcomes of 100 go on. In the other passes the counter
            // stays where it is, so decorative blocks do not all move in step.
            if (_random.below(100) + 1 > 49 || isBeingRemoved(block)) continue;
            block->advanceAttackCounter();
            // With _animationSwitch at 0 nothing is replayed, and the counter is not reset either.
            if (block->isAttackReady() && block->_animationSwitch != 0) {
                block->playIdleAnimation();
                block->resetAttackCounter();
            }
        } else if (kind == kTowerBlock && !isBeingRemoved(block)) {
            block->advanceAttackCounter();
            if (!block->isAttackReady()) continue;
            block->playIdleAnimation();
            // The counter starts over before the row is looked up, so a tower without a row still
            // waits a full round before it is ready again.
            block->resetAttackCounter();
            if (const _pyItemInfo* row = TablesManager::getInstance()->GetPyItemInfo(block->_obstacleId))
                fireTower(block, *row);
        }
    }
}

void GamePalyLayer::fireTower(BlockSprite* tower, const _pyItemInfo& row)
{
    const Vec2 p = tower->getPosition();
    switch (row.towerPattern) {
    case kFourBullets: {
        // towerRange is in cells. Bullets start one cell from the tower and reach R in one second
        // whatever the range, so a longer range means a faster bullet.
        const float u = uiScale, R = row.towerRange * kMapCellSize * u, c = kMapCellSize * u;
        for (int d = kTowerLeft; d <= kTowerDown; ++d) {
            BlockAttackBullet* bullet = BlockAttackBullet::create(row.towerBulletImage, d);
            if (!bullet) continue;
            bullet->_obstacleId = row.id;
            addChild(bullet, 1);
            Vec2 start, target;
            switch (d) {
            case kTowerLeft: start = {p.x - c, p.y + kBulletRise}, target = {p.x - R, p.y + kBulletRise}; break;
            case kTowerRight: start = {p.x + c, p.y + kBulletRise}, target = {p.x + R, p.y + kBulletRise}; break;
            case kTowerUp: start = {p.x, p.y + c}, target = {p.x, p.y + R}; break;
            default: start = {p.x, p.y - c}, target = {p.x, p.y - R}; break;
            }
            bullet->setPosition(start);
            if (d != kTowerLeft) bullet->setRotation(towerRotation(d));
            if (EffectSprite* effect = EffectSprite::create(1, row.towerEffectId, 0, 1)) {
                // The effect is a child of the bullet, so half the content size is the bullet's
                // own middle. It flies along and goes when the bullet's children are removed.
                const Size& size = bullet->getContentSize();
                effect->setPosition(size.width / 2, size.height / 2);
                bullet->addChild(effect, 30);
                effect->releaseCreatorReference();
            }
            bullet->setLocalZOrder(29);
            bullet->runAction(Sequence::create(MoveTo::create(1.0f, target),
                                               CallFunc::create([this, bullet] { onBulletDone(bullet); }), nullptr));
        }
        break;
    }
    case kOneBeam:
        // The single beam warms up with shotEffectId; the other two beam patterns use
        // towerEffectId.
        startTowerBeam(tower, row, row.beamDirection, row.shotEffectId);
        break;
    case kFourBeams:
        for (int d = kTowerLeft; d <= kTowerDown; ++d) startTowerBeam(tower, row, d, row.towerEffectId);
        break;
    case kEdgeBeam:
        startTowerBeam(tower, row, row.beamDirection, row.towerEffectId);
        break;
    case kArc:
        fireTowerArc(tower, row);
        break;
    case kBurst: {
        addPlainEffect(row.towerEffectId, p, 1, 0);
        BlockAttackBullet* bullet = BlockAttackBullet::create(row.towerBulletImage, 0);
        if (!bullet) break;
        bullet->setTag(kBattleTagTowerBullet);
        bullet->_obstacleId = row.id;
        bullet->setPosition(p);
        addChild(bullet, 10);
        // For the burst towerDelay is how long the bullet stands, not a wait before firing: 50
        // keeps it for half a second.
        bullet->runAction(Sequence::create(DelayTime::create(row.towerDelay / 100.0f),
                                           CallFunc::create([this, bullet] { onBulletDone(bullet); }), nullptr));
        break;
    }
    default:
        break; // 4, 6 and any other pattern fire nothing
    }
}

void GamePalyLayer::startTowerBeam(BlockSprite* tower, const _pyItemInfo& row, int direction, int effectId)
{
    // First step of a beam. The warm-up effect appears at the beam's place at once, while the
    // pending bullet waits off the field for towerDelay hundredths of a second.
    BlockAttackBullet* pending = BlockAttackBullet::create(row.towerBulletImage, direction);
    if (!pending) return;
    const bool fromEdge = row.towerPattern == kEdgeBeam;
    const Vec2 p = tower->getPosition();
    pending->_obstacleId = row.id;
    if (fromEdge) pending->_point2 = p;
    addChild(pending, fromEdge ? 0 : 1);
    pending->setPosition(kTowerParked);
    pending->_directionIndex = direction;

    // The width is scaled here but the height is not; the edge pattern multiplies it by the scale
    // where it is used.
    const float u = uiScale, w = pending->_width * u, h = pending->_height;
    Vec2 at;
    float rotation = 0;
    if (row.towerPattern == kOneBeam) {
        const float gap = w / 2 + 38 * u;
        const Vec2 offsets[] = {{-gap, 0}, {gap, 0}, {0, gap}, {0, -gap}};
        // Directions 1 to 4 become indexes 0 to 3 in the order left, right, up, down. With w at
        // 100 and u at 1 the gap is 88, so direction 3 takes index 2 and lies 88 above the tower.
        at = p + offsets[(direction - 1) & 3];
    } else if (row.towerPattern == kFourBeams) {
        const Vec2 offsets[] = {{-(w / 2 + 80 * u), 28 * u},
                                {w / 2 + 80 * u, 28 * u},
                                {0, w / 2 + 96 * u},
                                {0, -(w / 2 + 42 * u)}};
        at = p + offsets[(direction - 1) & 3];
        // Only this pattern turns the warm-up effect; in the other two it keeps rotation 0.
        rotation = towerRotation(direction);
    } else {
        // Here the 38 is taken off half the width instead of added to it. With w at 400 and u at 1
        // the left beam lies at -162, against -238 for the single beam.
        const Vec2 offsets[] = {{-w / 2 + 38 * u, u * h / 2},
                                {w / 2 - 38 * u, u * h / 2},
                                {0, w / 2 - 38 * u},
                                {0, -w / 2 + 76 * u}};
        at = p + offsets[(direction - 1) & 3];
    }
    // A direction outside 1..4 (a broken row) places like the left beam, as the mask gives it.
    addPlainEffect(effectId, at, 29, rotation);
    // The node itself is parked, so the real place has to be kept apart for fireTowerBeamBullet.
    pending->_positionCopy = at;
    pending->runAction(Sequence::create(DelayTime::create(row.towerDelay / 100.0f), CallFunc::create([this, pending, fromEdge] {
                                            if (fromEdge)
                                                fireTowerBullet2(pending);
                                            else
                                                fireTowerBullet(pending);
                                        }),
                                        nullptr));
}

void GamePalyLayer::addPlainEffect(int effectId, const Vec2& position, int z, float rotation)
{
    EffectSprite* effect = EffectSprite::create(1, effectId, 0, 1);
    if (!effect) return;
    effect->setPosition(position);
    if (rotation != 0) effect->setRotation(rotation);
    addChild(effect, z);
    effect->releaseCreatorReference();
}

void GamePalyLayer::fireTowerBullet(Node* pendingNode)
{
    // A node of another class becomes null in the cast, and fireTowerBeamBullet ignores null.
    fireTowerBeamBullet(dynamic_cast<BlockAttackBullet*>(pendingNode), false);
}

void GamePalyLayer::fireTowerBullet2(Node* pendingNode)
{
    fireTowerBeamBullet(dynamic_cast<BlockAttackBullet*>(pendingNode), true);
}

void GamePalyLayer::fireTowerBeamBullet(BlockAttackBullet* pending, bool fromEdge)
{
    if (!pending) return;
    // The row is fetched again by id, as the pending bullet holds no pointer to it. Without a row
    // the pending bullet is removed, so it does not stay parked.
    const _pyItemInfo* row = TablesManager::getInstance()->GetPyItemInfo(pending->_obstacleId);
    if (!row) {
        destroyObject(pending);
        return;
    }
    const int direction = pending->_directionIndex;
    BlockAttackBullet* bullet = BlockAttackBullet::create(row->towerBulletImage, direction);
    if (!bullet) return;
    bullet->setTag(kBattleTagTowerBullet);
    bullet->setSourceId(pending->getSourceId());
    bullet->_obstacleId = pending->_obstacleId;
    if (fromEdge) {
        bullet->_point2 = pending->_point2;
        bullet->_directionIndex = direction;
    }
    Vec2 at = pending->_positionCopy;
    // Vertical beams are moved right by a quarter of the bullet's height: 40 gives 10.
    if (direction == kTowerUp || direction == kTowerDown) at.x += bullet->_height / 4;
    bullet->setPosition(at);
    if (direction >= kTowerRight && direction <= kTowerDown) bullet->setRotation(towerRotation(direction));
    addChild(bullet, pending->getLocalZOrder());
    bullet->runAction(Sequence::create(DelayTime::create(kBeamBulletSeconds),
                                       CallFunc::create([this, bullet] { onBulletDone(bullet); }), nullptr));
    // Comes last because the fields of the pending bullet are read up to this point.
    destroyObject(pending);
}

void GamePalyLayer::fireTowerArc(BlockSprite* tower, const _pyItemInfo& row)
{
    const Vec2 p = tower->getPosition();
    // Both the range test and the drawing start from a point above the tower, so a tank below the
    // tower is measured as farther away than one at the same distance above it.
    const Vec2 o(p.x, p.y + kArcRise);
    const double range = row.towerRange * kMapCellSize * uiScale;
    // Returns the first tank in list order whose distance is below the range, which need not be
    // the closest one.
    auto firstInRange = [&](const Vector<TankSprite*>& tanks) -> TankSprite* {
        for (TankSprite* tank : tanks) {
            if (!tank->_dead && !tank->_removed && wholeDistance(tank->getPosition(), o) < range) return tank;
        }
        return nullptr;
    };
    TankSprite* monster = firstInRange(_computerTanks);
    TankSprite* player = firstInRange(_playerTanks);
    // With a monster and a player both in range a draw between two values decides; with one of
    // them, that one is taken.
    TankSprite* target = monster && player ? (_random.below(2) == 1 ? player : monster) : (monster ? monster : player);
    if (!target) return;

    const Vec2 q = target->getPosition();
    const double dx = int(q.x - o.x), dy = int(q.y - o.y);
    const double length = std::sqrt(dx * dx + dy * dy);
    // A target right at the arc's start has no direction (acos of 0/0): no arc.
    if (length < 1) return;

    if (ActionProcessSprite* arc = ActionProcessSprite::create("effect_electric_fashe.png")) {
        for (const char* bar : {"effect_electric_fashe_0.png", "effect_electric_fashe_1.png", "effect_electric_fashe_2.png"})
            arc->addBar(bar, Vec2(0, 1), Vec2(1, 0));
        // The anchor at the middle of the left edge makes the arc turn about its starting point.
        arc->setAnchorPoint(Vec2(0, 0.5f));
        // acos gives 0 to pi and loses whether the target is above or below, so the sign comes
        // from dy. The minus in setRotation fits the clockwise turn: a target straight above has
        // an angle of 90 degrees and a rotation of -90.
        double a = std::acos(dx / length);
        if (dy < 1) a = -a;
        arc->setRotation(float(-a * 180 / 3.1415926));
        arc->setPosition(o);
        // The bar is filled by the share of the range it has to cover: 150 of 300 gives 50. The
        // range test before keeps it from passing 100.
        arc->setPercent(int(length * 100 / range));
        addChild(arc, 100);
        arc->runTicks(kArcTicks);
        arc->runAction(Sequence::create(DelayTime::create(kArcSeconds),
                                        CallFunc::create([this, arc] { removeTowerEffect(arc); }), nullptr));
    }
    // The bullet stands where the target was at the moment of firing and does not follow it. It is
    // placed even if the arc picture could not be created.
    BlockAttackBullet* bullet = BlockAttackBullet::create(row.towerBulletImage, 0);
    if (!bullet) return;
    bullet->setTag(kBattleTagTowerBullet);
    bullet->_obstacleId = row.id;
    bullet->setPosition(q);
    addChild(bullet, 10);
    bullet->runAction(Sequence::create(DelayTime::create(kArcSeconds),
                                       CallFunc::create([this, bullet] { onBulletDone(bullet); }), nullptr));
}

void GamePalyLayer::removeTowerEffect(Node* node)
{
    // Detaches the effect without going through destroyObject, so it also goes away after the
    // result has been decided.
    if (!node) return;
    node->stopAllActions();
    node->removeAllChildrenWithCleanup(true);
    node->removeFromParentAndCleanup(true);
}
