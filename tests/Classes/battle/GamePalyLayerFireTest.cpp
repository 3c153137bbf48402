// Weapon fire: where a bullet starts, flies and is drawn for each direction, side and form; how
// long it flies; the beam's three stages; the transformed throw and the summoned tank's shot.
#include <cmath>

#include "BattleTestKit.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/BattlePhysics.h"
#include "entities/BulletSprite.h"
#include "entities/SkillBulletSprite.h"
#include "net/GameGlobals.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

// Fires weapons straight through the layer and inspects the nodes that appear: where they start,
// how they are turned and layered, what damage they carry and in which frame they go. Flying
// bullets are read from the layer's bullet list, whereas beams and a summoned tank's shots are not
// kept there and have to be found among its children. FireTest opens the map first, so no block
// ends a flight early, and startOnTeam picks the side the local player watches from. Weapon times
// are hundredths of a second and the harness runs 60 frames a second, so 30 hundredths are 18
// frames.
USING_NS_CC;

namespace {

constexpr int kFireGun = 1;  // a bullet: flight 60, reach 6, damage 40
constexpr int kBeam = 2; // a beam: delay 30, life 100, damage 55

// Collects the children that are a T or derived from it. The result is a separate list, so a
// caller may remove the nodes from their parent while walking through it.
template <class T>
std::vector<T*> childrenOf(Node* parent)
{
    std::vector<T*> found;
    for (Node* child : parent->getChildren()) {
        if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
    }
    return found;
}

// The bullets among the layer's children, the parked and standing ones included.
std::vector<BulletSprite*> bulletNodes(GamePalyLayer* layer)
{
    std::vector<BulletSprite*> found;
    for (BulletSprite* b : childrenOf<BulletSprite>(layer)) {
        // The tag sorts out bullets of other uses, and visibility those that are hidden. A beam
        // still parked off the map is visible and therefore counted.
        if (b->getTag() == kBattleTagBullet && b->isVisible()) found.push_back(b);
    }
    return found;
}

// Allows half a point of difference, because the positions compared come from separate float
// calculations.
bool nearTo(const Vec2& a, const Vec2& b)
{
    return a.distance(b) < 0.5f;
}

} // namespace

class FireTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        // Nothing stands in the bullets' way.
        useOpenMap(1001, 14, 14);
    }
    // A duel in which the local player sits on team 1 (seat 0) or team 0 (seat 4).
    TankSprite* startOnTeam(int team)
    {
        // Both seats drive the same hero, and just the local seat changes with the team: seat 0
        // stands for team 1 and seat 4 for team 0.
        startRoom(kGameTypePvpRoom, 1, {{0, 6000, kHero, 2, 1}, {4, 6004, kHero, 4, 6}}, team == 1 ? 0 : 4, 0);
        return layer()->getOwnTank();
    }
    // The middle of cell (5, 5), well inside the 14 by 14 map.
    Vec2 point() const { return Vec2(5.5f * cell(), 5.5f * cell()); }
};

TEST_F(FireTest, BulletsStartThirtyPointsOutAndAreDrawnByDirectionSideAndForm)
{
    struct Case {
        int ownTeam;
        bool remote;
        int d;
        // The 30 points are taken as they are, without uiScale, unlike the beam's distance further
        // down.
        Vec2 offset;
        int zFromDepth; // the z relative to the row depth, or 30 as such when overRows
        bool overRows;
        bool flipX, flipY;
        float rotation;
    };
    // Directions 2 to 5 are left, right, up and down. The layering is mirrored between the teams:
    // for team 1 the shot down lies over all rows, for team 0 the shot up. On team 0 local shots
    // are also turned by 180 degrees, while replayed ones stay at 0.
    const Case kCases[] = {
        {1, false, 2, Vec2(-30, 0), 1, false, false, false, 0},
        {1, false, 3, Vec2(30, 0), 1, false, true, false, 0},
        {1, false, 4, Vec2(0, 30), 0, false, false, false, 0},
        {1, false, 5, Vec2(0, -30), 0, true, false, false, 0},
        {1, true, 4, Vec2(0, 30), -1, false, false, false, 0},
        {1, true, 5, Vec2(0, -30), 0, true, false, false, 0},
        {0, false, 2, Vec2(-30, 0), 1, false, false, true, 180},
        {0, false, 3, Vec2(30, 0), 1, false, true, true, 180},
        {0, false, 4, Vec2(0, 30), 0, true, false, false, 180},
        {0, false, 5, Vec2(0, -30), 0, false, false, false, 180},
        {0, true, 4, Vec2(0, 30), 0, true, false, false, 0},
        {0, true, 5, Vec2(0, -30), -1, false, false, false, 0},
    };
    // The local side is fixed when a battle starts, so the table is walked once for each team in a
    // fresh battle and the rows of the other team are skipped.
    for (int team : {1, 0}) {
        restartHarness();
        TankSprite* tank = startOnTeam(team);
        ASSERT_NE(tank, nullptr);
        // The depth belongs to the point the shot was fired from, not to the bullet's own start 30
        // points away, which may already lie in another row.
        const int depth = layer()->getDepthForPosition(point());
        for (const Case& c : kCases) {
            if (c.ownTeam != team) continue;
            const std::string what = "team " + std::to_string(team) + (c.remote ? " remote d " : " local d ") +
                                     std::to_string(c.d);
            layer()->fireWeapon(tank, kFireGun, c.d, c.d, point(), c.remote);
            ASSERT_FALSE(layer()->getBullets().empty()) << what;
            auto* b = static_cast<BulletSprite*>(layer()->getBullets().back());
            EXPECT_TRUE(nearTo(b->getPosition(), point() + c.offset)) << what;
            EXPECT_EQ(b->getLocalZOrder(), c.overRows ? 30 : depth + c.zFromDepth) << what;
            EXPECT_EQ(b->isFlippedX(), c.flipX) << what;
            EXPECT_EQ(b->isFlippedY(), c.flipY) << what;
            EXPECT_FLOAT_EQ(b->getRotation(), c.rotation) << what;
            EXPECT_EQ(b->_flightFacing, c.d) << what;
            EXPECT_EQ(b->_ownerTank, tank);
            EXPECT_EQ(b->getTeam(), tank->getTeam());
            layer()->destroyObject(b);
        }
    }
    const size_t before = layer()->getBullets().size();
    // 7 is none of the four directions, so no start offset exists for it and the call must leave
    // the list as it was.
    layer()->fireWeapon(layer()->getOwnTank(), kFireGun, 7, 7, point(), true);
    EXPECT_EQ(layer()->getBullets().size(), before) << "no direction, no bullet";
}

TEST_F(FireTest, LocalBulletsCarryTheAttackValueAndReplayedOnesTheWeaponsDamageWithTheModifier)
{
    TankSprite* tank = startOnTeam(1);
    struct Case {
        bool remote;
        int bonus, malus;
        int damage; // -1: the tank's attack value
    };
    // A replayed shot takes the weapon's 40 plus bonus minus malus: 40 + 15 = 55. With a malus of
    // 100 the sum would be -60, and the damage is held at 1 so that a hit never heals.
    const Case kCases[] = {
        {false, 0, 0, -1}, {false, 20, 0, -1}, {true, 0, 0, 40}, {true, 15, 0, 55}, {true, 0, 100, 1},
    };
    for (const Case& c : kCases) {
        tank->_attackBonus = c.bonus;
        tank->_attackMalus = c.malus;
        layer()->fireWeapon(tank, kFireGun, 2, 2, point(), c.remote);
        auto* b = static_cast<BulletSprite*>(layer()->getBullets().back());
        // For local shots the expected value is asked from the tank itself, after bonus and malus
        // were set, and so follows whatever the tank makes of them.
        EXPECT_EQ(b->_damage, c.damage < 0 ? tank->updateAttackPower() : c.damage)
            << (c.remote ? "remote " : "local ") << c.bonus << "/" << c.malus;
    }
}

TEST_F(FireTest, TheFlightTakesTheWeaponsTimeChangedByTheBonusAndEndsAtTheReach)
{
    TankSprite* tank = startOnTeam(1);
    const float reach = 6 * cell();
    // Bonus percent -> frames to half the flight (the weapon flies 60 hundredths).
    const std::pair<int, int> kCases[] = {{0, 18}, {50, 27}, {-50, 9}, {-200, 18}};
    for (const auto& [bonus, halfFrames] : kCases) {
        tank->_bulletSpeedBonus = bonus;
        layer()->fireWeapon(tank, kFireGun, 4, 4, point(), true);
        // Kept past the effects' frame update, which recomputes the bonus.
        BulletSprite* b = static_cast<BulletSprite*>(layer()->getBullets().back());
        // The bullet is looked at after it has left the layer, and without this reference it could
        // be freed by then.
        b->retain();
        // The reach is measured from the firing point, not from the bullet's start, so the path
        // itself is 30 points shorter than six cells.
        const Vec2 start = point() + Vec2(0, 30), end = point() + Vec2(0, reach);
        // Actions take their first step in the frame after they start.
        harness->step(halfFrames + 1);
        EXPECT_NEAR(b->getPosition().y, (start.y + end.y) / 2, 1.0f) << "bonus " << bonus;
        // Together with the steps before, this makes exactly twice halfFrames, for example 19 + 17
        // = 36, which is the last frame in which the bullet must still be there.
        harness->step(halfFrames - 1);
        EXPECT_NE(b->getParent(), nullptr) << "bonus " << bonus << ": still flying a frame before the end";
        harness->step(2);
        EXPECT_EQ(b->getParent(), nullptr) << "bonus " << bonus << ": ends where the reach ends";
        EXPECT_FALSE(layer()->getBullets().contains(b));
        b->release();
    }
}

// A beam passes through two nodes: a pending one parked off the map during the delay, and a new
// one at the beam's place once the delay is over.
TEST_F(FireTest, ABeamWaitsOffTheMapThenStandsInFrontOfTheTankForWholeSeconds)
{
    TankSprite* tank = startOnTeam(1);
    const Vec2 p = point();
    const int depth = layer()->getDepthForPosition(p);
    // Set to a moving kind first, so that the change to 1 on firing can be seen.
    battleRoomInfo.seats[0].motionKind = 3;
    layer()->fireWeapon(tank, kBeam, 2, 2, p, false);
    EXPECT_EQ(tank->_readiness, 0) << "the tank stands while the beam charges";
    EXPECT_EQ(battleRoomInfo.seats[0].motionKind, 1);
    EXPECT_TRUE(layer()->getBullets().empty()) << "beams are no flying bullets";
    std::vector<BulletSprite*> nodes = bulletNodes(layer());
    ASSERT_EQ(nodes.size(), 1u);
    BulletSprite* pending = nodes[0];
    EXPECT_EQ(pending->getPosition(), Vec2(-4096, -4096));
    const float w = pending->_width, h = 38 * uiScale;
    // The node's middle lies half its width plus 38 scaled units from the tank, so the near end of
    // the beam begins half a cell out. The pending node remembers this place in _startPosition
    // while it is parked.
    const Vec2 at(p.x - w / 2 - h, p.y);
    EXPECT_EQ(pending->_startPosition, at);
    EXPECT_EQ(pending->getLocalZOrder(), depth + 1);

    // 30 hundredths of delay, then the beam's bullet at the effect's place.
    harness->step(17);
    EXPECT_EQ(bulletNodes(layer()), nodes) << "still pending";
    harness->step(2);
    nodes = bulletNodes(layer());
    ASSERT_EQ(nodes.size(), 1u);
    BulletSprite* beam = nodes[0];
    // The beam is a different node and not the pending one moved into place, so a pointer kept
    // from before the delay no longer stands for it.
    EXPECT_NE(beam, pending);
    EXPECT_EQ(beam->getPosition(), at);
    EXPECT_EQ(beam->_damage, 55) << "a beam carries the weapon's damage";
    EXPECT_EQ(beam->getLocalZOrder(), depth + 1);
    // Life 100 hundredths: one second.
    harness->step(58);
    EXPECT_EQ(bulletNodes(layer()).size(), 1u);
    harness->step(3);
    EXPECT_TRUE(bulletNodes(layer()).empty());
}

// The rotation depends on the direction alone, while the layer order again depends on the side:
// down lies over the rows for team 1, up for team 0.
TEST_F(FireTest, TheBeamEffectLiesInFrontOfTheTankTurnedToTheDirection)
{
    struct Case {
        int ownTeam, d;
        Vec2 unit;
        float rotation;
        int z; // relative to the depth, or 30 when overRows
        bool overRows;
    };
    const Case kCases[] = {
        {1, 2, Vec2(-1, 0), 0, 1, false},   {1, 3, Vec2(1, 0), 180, 1, false}, {1, 4, Vec2(0, 1), 90, -1, false},
        {1, 5, Vec2(0, -1), -90, 0, true},  {0, 4, Vec2(0, 1), 90, 0, true},   {0, 5, Vec2(0, -1), -90, -1, false},
    };
    for (int team : {1, 0}) {
        restartHarness();
        TankSprite* tank = startOnTeam(team);
        const Vec2 p = point();
        const int depth = layer()->getDepthForPosition(p);
        for (const Case& c : kCases) {
            if (c.ownTeam != team) continue;
            layer()->fireWeapon(tank, kBeam, c.d, c.d, p, true);
            std::vector<BulletSprite*> nodes = bulletNodes(layer());
            ASSERT_EQ(nodes.size(), 1u);
            BulletSprite* pending = nodes[0];
            const Vec2 at = p + c.unit * (pending->_width / 2 + 38 * uiScale);
            EXPECT_TRUE(nearTo(pending->_startPosition, at)) << "team " << team << " d " << c.d;
            EXPECT_EQ(pending->getLocalZOrder(), c.overRows ? 30 : depth + c.z) << "team " << team << " d " << c.d;
            bool effectThere = false;
            for (EffectSprite* e : childrenOf<EffectSprite>(layer()))
                effectThere |= nearTo(e->getPosition(), at) && e->getRotation() == c.rotation;
            EXPECT_TRUE(effectThere) << "team " << team << " d " << c.d;
            // 20 frames are past the delay of 18, so the single node found now is the beam itself.
            harness->step(20);
            nodes = bulletNodes(layer());
            ASSERT_EQ(nodes.size(), 1u);
            EXPECT_FLOAT_EQ(nodes[0]->getRotation(), c.rotation) << "the beam's bullet turns as its effect";
            // Beam and effects are cleared away so the next direction finds one node only and
            // can't be satisfied by an effect left from this one.
            layer()->destroyObject(nodes[0]);
            for (EffectSprite* e : childrenOf<EffectSprite>(layer())) e->removeFromParent();
        }
    }
}

TEST_F(FireTest, ABeamLivingUnderOneSecondGoesTheFrameAfterItAppears)
{
    RowPatch<_weapon_data_Info> beam(tables().GetWeaponDataInfo(kBeam));
    // A beam stands for whole seconds, the hundredths being cut: 100 gives one second, 99 gives
    // none. A life of 0 seconds must still end the beam and not leave it standing.
    beam->beamLife = 99;
    TankSprite* tank = startOnTeam(1);
    layer()->fireWeapon(tank, kBeam, 2, 2, point(), false);
    // Stops when the node has left its parking place, or when there is none, which also keeps
    // index 0 from being read on an empty list. The assertion afterwards rules out the empty case.
    harness->stepUntil([this] { return bulletNodes(layer()).empty() ||
                                       bulletNodes(layer())[0]->getPosition() != Vec2(-4096, -4096); },
                       60);
    ASSERT_EQ(bulletNodes(layer()).size(), 1u) << "the beam's bullet appeared";
    harness->step(2);
    EXPECT_TRUE(bulletNodes(layer()).empty());
}

TEST_F(FireTest, ABeamLeavesNothingBehindOnceItsBulletIsGone)
{
    TankSprite* tank = startOnTeam(1);
    // The layer may hold effects of its own, so the counts are compared with this one and not with
    // 0.
    const size_t before = childrenOf<EffectSprite>(layer()).size();
    layer()->fireWeapon(tank, kBeam, 2, 2, point(), false);
    EXPECT_EQ(childrenOf<EffectSprite>(layer()).size(), before + 1) << "the beam's effect shows";
    // Three seconds are well past the 0.3 s of delay and 1 s of life.
    harness->step(3 * 60);
    EXPECT_TRUE(bulletNodes(layer()).empty());
    EXPECT_EQ(childrenOf<EffectSprite>(layer()).size(), before) << "no spark stays where the beam stood";
}

TEST_F(FireTest, TheTransformedThrowStartsAtTheGivenPointOrWhereTheTankStands)
{
    TankSprite* tank = startOnTeam(1);
    tank->setPosition(Vec2(3.5f * cell(), 2.5f * cell()));
    const _item_data_Info* item = tables().GetItemDataInfo(400);
    ASSERT_NE(item, nullptr);
    // Vec2::ZERO stands for no point given, and the throw then starts where the tank is. The
    // origin can therefore never be asked for as a start.
    for (const Vec2& given : {Vec2::ZERO, point()}) {
        layer()->fireTransformedAttack(tank, given);
        std::vector<SkillBulletSprite*> shots = childrenOf<SkillBulletSprite>(layer());
        ASSERT_EQ(shots.size(), 1u);
        SkillBulletSprite* shot = shots[0];
        const Vec2 start = given == Vec2::ZERO ? tank->getPosition() : given;
        EXPECT_EQ(shot->getPosition(), start);
        EXPECT_EQ(shot->getTag(), kBattleTagItemProjectile);
        EXPECT_EQ(shot->_actionId, 400);
        EXPECT_EQ(shot->_value, item->projectileValue);
        EXPECT_EQ(shot->getKind(), 2);
        EXPECT_EQ(shot->getLaunched(), 1);
        // The launch point is the tank's position in both cases, even when the shot itself starts
        // elsewhere.
        EXPECT_EQ(shot->_launchPoint, tank->getPosition());
        EXPECT_EQ(shot->getLocalZOrder(), layer()->getDepthForPosition(start));
        layer()->destroyObject(shot);
    }
}

TEST_F(FireTest, OnlyASummonedTankWithoutCommandLockFiresItsOwnShotAWholeCellOut)
{
    TankSprite* tank = startOnTeam(1);
    const Vec2 p = point();
    // 6 is the request to fire. The tank is refused because it isn't registered as summoned,
    // although weapon and place are the same as in the call that succeeds below.
    layer()->performComputerAttack(tank, 6, kFireGun, p);
    EXPECT_TRUE(bulletNodes(layer()).empty()) << "a player's tank is no summoned ally";

    TankSprite* ally = TankSprite::create(kHero);
    ASSERT_NE(ally, nullptr);
    ally->setTeam(1);
    ally->setPosition(p);
    layer()->addChild(ally, 4);
    // Being a child of the layer isn't enough: this registration is what makes the tank count as
    // summoned.
    BattleHarness::addSummonedTank(layer(), ally);
    ally->setDirection(TankSprite::kFacingRight);
    layer()->performComputerAttack(ally, 2, kFireGun, p);
    EXPECT_TRUE(bulletNodes(layer()).empty()) << "only a fire request fires";
    // Each refusal changes one condition at a time: first the request is wrong with the tank free,
    // then the request is right with the tank locked.
    ally->setCommandLock(1);
    layer()->performComputerAttack(ally, 6, kFireGun, p);
    EXPECT_TRUE(bulletNodes(layer()).empty()) << "locked";
    ally->setCommandLock(0);
    layer()->performComputerAttack(ally, 6, kFireGun, p);
    std::vector<BulletSprite*> nodes = bulletNodes(layer());
    ASSERT_EQ(nodes.size(), 1u);
    // The shot follows the tank's facing, set to right above, and starts a full cell away instead
    // of the 30 points used for a player's bullet.
    EXPECT_EQ(nodes[0]->getPosition(), p + Vec2(cell(), 0));
    EXPECT_TRUE(nodes[0]->isFlippedX());
    EXPECT_EQ(nodes[0]->getLocalZOrder(), 30);
    EXPECT_EQ(nodes[0]->_damage, 40) << "the weapon's own damage";
    EXPECT_TRUE(layer()->getBullets().empty()) << "kept out of the bullet list";
    // The creator's reference is given back at the very end, after the last use of the ally.
    ally->releaseCreatorReference();
}
