// Skill projectiles: where each projectile kind starts, flies and rests, its depth, tag and turn;
// the delayed launches (missiles and fans, timed projectiles, the secondary projectile); waves
// and lines; beams; the teleport; the follow-up of an ended projectile through the removal.
#include <cmath>

#include "SkillTestKit.h"
#include "effects/EffectSprite.h"
#include "shell/ActionProcessSprite.h"
#include "tables/TablesManager.h"

// Cases edit the row returned by skillOfKind, cast through castAs and then step the harness to
// just before and just after a moment of interest. Times in the rows are hundredths of a second
// and the harness runs 60 frames to a second, so 50 means 30 frames. shots() also counts
// placeholders parked off the map, while shotsOnMap() leaves them out; comparing the two shows
// whether a delayed launch has happened. The row must be complete before the cast, and a
// projectile that is read after its end must be retained before it.
USING_NS_CC;

namespace {

// The tank is turned and moved before the cast, and its place is also the cast point. Expected
// offsets can therefore be measured from one point, whether the skill starts from the tank or from
// the point.
void castAs(GamePalyLayer* layer, TankSprite* tank, int facing, const Vec2& at)
{
    tank->setDirection(facing);
    tank->setPosition(at);
    layer->castSkill(tank, SkillTest::kSkillId, nullptr, at);
}

} // namespace

// Each row of the table gives the facing and the expected start, end, depth, tag and turn. Facings
// 2, 3, 4 and 5 are left, right, up and down for team 1; for team 0 the view is turned, so the
// same facing flies the opposite way on the map.
TEST_F(SkillTest, FlyingProjectilesStartFlyAndLieByKindDirectionAndViewer)
{
    // P = (5, 5) cells; flights of 3 cells (column 21, column 22 for kind 48) in 1 s.
    struct Case {
        int ownTeam, kind, facing;
        float sdx, sdy, edx, edy; // pixels from P; c = one cell
        bool endInCells;          // edx/edy are cells
        int z;                    // -1 depth + 1, -2 depth, -3 rows - floor(P.y / c)
        int tag;
        float rotation;
        bool flipped;
    };
    const Case cases[] = {
        {1, 24, 2, -50, 30, -3, 30, true, -1, 16, 0, false},
        {1, 24, 3, 50, 30, 3, 30, true, -1, 16, 0, true},
        {1, 24, 4, 0, 30, 0, 3, true, -2, 16, 0, false},
        {1, 24, 5, 0, -30, 0, -3, true, 30, 16, 0, false},
        {0, 24, 5, 0, 30, 0, 3, true, 30, 16, 0, false}, // d = 4 for the turned view
        {0, 24, 4, 0, -30, 0, -3, true, -2, 16, 0, false},
        {1, 31, 2, -50, 30, -3, 30, true, 30, 16, 0, false},
        {1, 43, 4, 0, 30, 0, 3, true, 30, 16, 0, false},
        {1, 47, 3, 50, 30, 3, 30, true, -3, 16, 0, true},
        {0, 47, 3, -50, 30, -3, 30, true, -3, 16, 180, false},
        {1, 48, 2, -50, 0, -3, 0, true, 30, 17, 0, false},
        {1, 48, 4, 0, 50, 0, 3, true, 30, 17, 0, false},
        {1, 48, 5, 0, -76, 0, -3, true, 30, 17, 0, false}, // a whole cell below
        {0, 48, 3, -50, 0, -3, 0, true, 30, 17, 180, false},
    };
    // The local team decides how the view is turned, so each team needs its own battle; rows for
    // the other team are skipped inside.
    for (int team : {1, 0}) {
        restartHarness();
        startDuelAsTeam(team);
        TankSprite* own = layer()->getOwnTank();
        const float c = cell();
        const Vec2 P(5 * c, 5 * c);
        const int depth = layer()->getDepthForPosition(P);
        for (const Case& k : cases) {
            if (k.ownTeam != team) continue;
            _skill_data_Info& row = skillOfKind(k.kind);
            row.length = 3;
            // Taken before the cast, so that newShots can return just what this cast made.
            const auto before = shots();
            castAs(layer(), own, k.facing, P);
            const auto made = newShots(before);
            const std::string what =
                "team " + std::to_string(team) + " kind " + std::to_string(k.kind) + " facing " + std::to_string(k.facing);
            ASSERT_EQ(made.size(), 1u) << what;
            SkillBulletSprite* p = made[0];
            // -76 is a marker in the table for one whole cell down, whatever size a cell has;
            // other values are pixels.
            const float sdy = k.sdy == -76 ? -c : k.sdy;
            EXPECT_NEAR(p->getPosition().x, P.x + k.sdx, 0.01) << what;
            EXPECT_NEAR(p->getPosition().y, P.y + sdy, 0.01) << what;
            // P lies at 5 cells, so the marker -3 becomes mapRows - 5. The markers are needed
            // because these depths depend on the map and are known only once it is loaded.
            const int z = k.z == -1 ? depth + 1 : k.z == -2 ? depth : k.z == -3 ? layer()->getMap().mapRows - 5 : k.z;
            EXPECT_EQ(p->getLocalZOrder(), z) << what;
            EXPECT_EQ(p->getTag(), k.tag) << what;
            // Contacts route by the body's tag: it must follow the node's.
            ASSERT_NE(p->getPhysicsBody(), nullptr) << what;
            EXPECT_EQ(p->getPhysicsBody()->getTag(), k.tag) << what;
            EXPECT_EQ(p->getPhysicsBody()->getWorld(), layer()->getPhysicsWorld()) << what;
            EXPECT_EQ(p->getRotation(), k.rotation) << what;
            EXPECT_EQ(p->isFlippedX(), k.flipped) << what;
            EXPECT_EQ(p->_value, row.projectileValue) << what;
            EXPECT_EQ(p->getKind(), 1) << what;
            // Values under 10 are read as cells, larger ones as pixels. Kind 24 facing 2 has (-3,
            // 30), so it ends three cells to the left and 30 pixels up.
            const Vec2 end(P.x + (k.endInCells && std::abs(k.edx) < 10 ? k.edx * c : k.edx),
                           P.y + (std::abs(k.edy) < 10 ? k.edy * c : k.edy));
            // Three cells in 60 frames is at most 0.05 cell a frame, so one frame before the end
            // the projectile is within the 0.1 cell allowed. The two frames below bring the total
            // to 61, just past the end.
            harness->step(59);
            ASSERT_NE(p->getParent(), nullptr) << what;
            EXPECT_LT(p->getPosition().distance(end), 0.1f * c) << what;
            p->retain(); // looked at after its end
            harness->step(2);
            EXPECT_EQ(p->getParent(), nullptr) << what << ": ends at the end of its flight";
            p->release();
        }
    }
}

// Facing 0 gives no flight vector. The projectile must not stay where it started, and for the
// teleport the caster must not be moved to an end point that was never reached.
TEST_F(SkillTest, AProjectileWithNoDirectionToFlyIsGoneAtOnce)
{
    startStage();
    // A tank that has never turned: facing 0.
    TankSprite* own = TankSprite::create(kHero);
    ASSERT_NE(own, nullptr);
    layer()->addChild(own);
    // This tank is made by hand and not by the battle, so the test itself adds, shows and later
    // removes it.
    own->setVisible(true);
    const float c = cell();
    for (int kind : {24, 33, 47, 32}) {
        skillOfKind(kind);
        castAs(layer(), own, 0, Vec2(5 * c, 5 * c));
        EXPECT_TRUE(shots().empty()) << "kind " << kind;
    }
    EXPECT_EQ(own->getPosition(), Vec2(5 * c, 5 * c)) << "a teleport that does not fly does not carry its caster";
    // A delayed missile without a direction launches nothing when its delay ends.
    _skill_data_Info& row = skillOfKind(0);
    row.count = 1;
    // 50 is 30 frames: at frame 28 the placeholder still waits, and at frame 32 the launch has
    // been tried and dropped, with the placeholder gone too.
    row.launchDelay = 50;
    castAs(layer(), own, 0, Vec2(5 * c, 5 * c));
    harness->step(28);
    EXPECT_EQ(shots().size(), 1u) << "the placeholder waits";
    harness->step(4);
    EXPECT_TRUE(shots().empty());
    // The creator's reference is given up after the tank has left the layer, so the pointer is
    // good until the last line.
    own->removeFromParent();
    own->releaseCreatorReference();
}

// Launches with a delay go through a placeholder parked at (-4096, -4096). When the delay ends it
// is replaced by the real projectiles, one for a single missile and row.count for a fan.
TEST_F(SkillTest, AMissileLeavesAfterItsCastDelayAndAFanSpreadsByItsAngle)
{
    startStage();
    TankSprite* own = layer()->getOwnTank();
    const float c = cell();
    const Vec2 P(5 * c, 5 * c);
    _skill_data_Info& row = skillOfKind(0);
    row.launchDelay = 50; // 30 frames
    row.startOffset = 1;
    row.length = 3;

    // Single, facing up: from one cell ahead of the point to three cells ahead.
    row.count = 1;
    castAs(layer(), own, TankSprite::kFacingUp, P);
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_EQ(shots()[0]->getPosition(), Vec2(-4096, -4096)) << "parked until the delay ends";
    harness->step(28);
    EXPECT_TRUE(shotsOnMap().empty());
    harness->step(4);
    ASSERT_EQ(shotsOnMap().size(), 1u);
    // One on the map and one in all means that the launch replaced the placeholder and did not add
    // to it.
    EXPECT_EQ(shots().size(), 1u) << "the placeholder is gone";
    SkillBulletSprite* single = shotsOnMap()[0];
    // One cell ahead at the launch, two or three frames of a 3-cell flight in 1 s since.
    EXPECT_LT(single->getPosition().distance(Vec2(P.x, P.y + c)), 0.2f * c);
    harness->step(60);
    EXPECT_TRUE(shots().empty());

    // Fan of three 15 degrees apart, facing left: -22, -7 and 8 degrees, toward +x.
    row.count = 3;
    // Three shots 15 degrees apart span 45. Half of that in whole numbers is 22, so the first lies
    // at -22, and adding 15 twice gives -7 and 8.
    row.angleStep = 15;
    castAs(layer(), own, TankSprite::kFacingLeft, P);
    harness->step(31);
    const auto fan = shotsOnMap();
    ASSERT_EQ(fan.size(), 3u);
    const float angles[] = {-22, -7, 8};
    // The heading is measured from the movement over five frames, so the test does not need to
    // know where each shot started.
    harness->step(1);
    Vec2 was[3];
    for (int i = 0; i < 3; ++i) was[i] = fan[i]->getPosition();
    harness->step(5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fan[i]->getRotation(), angles[i]) << i;
        const Vec2 step = fan[i]->getPosition() - was[i];
        EXPECT_GT(step.x, 0) << i;
        // The flight angle counts from +x toward +y: the shot at -22 goes right and down, the one
        // at 8 right and slightly up.
        EXPECT_NEAR(std::atan2(step.y, step.x), CC_DEGREES_TO_RADIANS(angles[i]), 0.02) << i;
    }
    EXPECT_EQ(fan[1]->getLocalZOrder(), fan[0]->getLocalZOrder() + 1) << "each lies one above the one before";
}

// The life of this projectile is cut to whole seconds: 150 gives 1 s and 250 gives 2 s, not 3.
// With shortFollowUp set it lasts only a moment, whatever effectLife says.
TEST_F(SkillTest, TheSecondaryProjectileComesAtTheCasterAndLivesWholeSeconds)
{
    struct Case {
        int life, shortLife;
        int framesAlive; // at least, and gone within two more
    };
    for (const Case& k : {Case{150, 0, 60}, Case{250, 0, 120}, Case{150, 1, 1}}) {
        restartHarness();
        startStage();
        TankSprite* own = layer()->getOwnTank();
        const float c = cell();
        _skill_data_Info& row = skillOfKind(1);
        row.effectLife = k.life;
        row.shortFollowUp = k.shortLife;
        row.bossPause = 50; // this kind's delay before the follow-up: 30 frames
        const Vec2 at = own->getPosition();
        castAs(layer(), own, TankSprite::kFacingUp, Vec2(5 * c, 5 * c));
        // The delay of 50 ends at frame 30, so frame 29 must show nothing on the map and frame 31
        // one projectile.
        harness->step(29);
        EXPECT_TRUE(shotsOnMap().empty());
        harness->step(2);
        ASSERT_EQ(shots().size(), 1u) << "life " << k.life;
        SkillBulletSprite* p = shots()[0];
        EXPECT_EQ(p->getPosition(), Vec2(5 * c, 5 * c)) << "where the caster stood at the cast";
        (void)at;
        EXPECT_EQ(p->getTag(), 18);
        EXPECT_EQ(p->getKind(), 2);
        EXPECT_EQ(p->getLocalZOrder(), 30);
        // For a life of 150 the projectile is seen at frame 31, must still be there at 87 and be
        // gone by 95, around the expected end near frame 90. The short case has no such middle
        // check and is only followed for three frames.
        if (k.framesAlive > 4) {
            harness->step(k.framesAlive - 4);
            EXPECT_EQ(shots().size(), 1u) << "life " << k.life;
        }
        harness->step(k.framesAlive > 4 ? 8 : 3);
        EXPECT_TRUE(shots().empty()) << "life " << k.life;
    }
}

// The effect is shifted by castShift away from the cast point. Team 0 looks at a turned map, so
// the shift has to change sign there to appear on the same side of the screen.
TEST_F(SkillTest, TheSecondaryEffectShiftsTheSameWayOnBothViews)
{
    for (int team : {1, 0}) {
        restartHarness();
        startDuelAsTeam(team);
        TankSprite* own = layer()->getOwnTank();
        const float c = cell();
        _skill_data_Info& row = skillOfKind(1);
        row.castShift = 20;
        castAs(layer(), own, TankSprite::kFacingUp, Vec2(5 * c, 5 * c));
        EffectSprite* effect = nullptr;
        // The effect is found by its id among the layer's children, because castSkill hands
        // nothing back to the test.
        for (Node* child : layer()->getChildren())
            if (auto* e = dynamic_cast<EffectSprite*>(child); e && e->getEffectId() == row.effectId) effect = e;
        ASSERT_NE(effect, nullptr) << "team " << team;
        EXPECT_EQ(effect->getPosition(), Vec2(5 * c, 5 * c + (team == 0 ? -20 : 20))) << "team " << team;
        EXPECT_EQ(effect->getRotation(), team == 0 ? 180 : 0);
        EXPECT_EQ(effect->getLocalZOrder(), 1);
    }
}

// A wave makes all its projectiles at the cast and shows them one after the other; a line shows
// them at once. In both, row.length is the number of cells covered, starting one cell ahead of the
// cast point.
TEST_F(SkillTest, AWaveShowsOneCellEveryTenthOfASecondAndALineAllAtOnce)
{
    startStage();
    TankSprite* own = layer()->getOwnTank();
    const float c = cell();
    const Vec2 P(3 * c, 2 * c);
    _skill_data_Info& row = skillOfKind(27);
    row.length = 5;
    // A life of 60 frames is longer than the 30 frames watched below, so the number on the map can
    // only grow there and none leaves before the last one shows.
    row.effectLife = 100;
    const int sounds = soundPlays(row.soundId);
    castAs(layer(), own, TankSprite::kFacingUp, P);
    EXPECT_EQ(soundPlays(row.soundId), sounds + 5) << "every sound plays at the cast";
    ASSERT_EQ(shots().size(), 5u);
    for (SkillBulletSprite* p : shots()) EXPECT_EQ(p->getLaunched(), 1);
    // Entry i is the frame at which projectile i was first seen. The loop adds as many entries as
    // are missing, so several appearing in one frame are all recorded.
    std::vector<int> shownAt;
    for (int f = 1; f <= 30; ++f) {
        harness->step(1);
        while (int(shownAt.size()) < int(shotsOnMap().size())) shownAt.push_back(f);
    }
    ASSERT_EQ(shownAt.size(), 5u);
    EXPECT_LE(shownAt[0], 1);
    // The fifth comes four steps of 0.1 s after the first, which is 24 frames.
    EXPECT_NEAR(shownAt[4], 24, 1) << "the last at 0.4 s";
    const auto wave = shotsOnMap();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(wave[i]->getPosition(), Vec2(P.x, P.y + (i + 1) * c)) << i;
        // P is two cells up, so the first projectile stands at row 3 and gets depth 5, the last at
        // row 7 and gets depth 9.
        EXPECT_EQ(wave[i]->getLocalZOrder(), int(std::floor((P.y + (i + 1) * c) / c + 2))) << i;
    }
    harness->step(100);
    EXPECT_TRUE(shots().empty());

    skillOfKind(28).length = 4;
    castAs(layer(), own, TankSprite::kFacingRight, P);
    // Read with no frame step after the cast, which is what proves that the line has no delay.
    const auto line = shotsOnMap();
    ASSERT_EQ(line.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(line[i]->getPosition(), Vec2(P.x + (i + 1) * c, P.y)) << i;
}

// Kind 32 does not fly: its projectile lies behind the caster, on the side away from the facing.
// For a caster facing right that is 1.5 cells toward -x.
TEST_F(SkillTest, ARestingProjectileLiesACellAndAHalfBehindForOneAndAHalfSeconds)
{
    startStage();
    TankSprite* own = layer()->getOwnTank();
    const float c = cell();
    const Vec2 P(5 * c, 5 * c);
    _skill_data_Info& row = skillOfKind(32);
    castAs(layer(), own, TankSprite::kFacingRight, P);
    ASSERT_EQ(shots().size(), 1u);
    SkillBulletSprite* p = shots()[0];
    EXPECT_EQ(p->getPosition(), Vec2(P.x - 1.5f * c, P.y));
    EXPECT_TRUE(p->isFlippedX());
    ASSERT_EQ(own->getSkillAttacks().size(), 1u);
    EXPECT_NE(own->getSkillAttacks().front().attached, nullptr) << "the caster's effect";
    // The frames counted are 85 and then 95, on either side of 1.5 s, which is 90 frames.
    harness->step(85);
    EXPECT_EQ(p->getPosition(), Vec2(P.x - 1.5f * c, P.y)) << "it never flies";
    harness->step(10);
    EXPECT_TRUE(shots().empty());
    (void)row;
}

// Both kinds appear after a delay but find their place differently: kind 6 follows the caster
// through an entry in the tank's skill attacks, kind 51 stays at a fixed point ahead of the cast.
TEST_F(SkillTest, TimedProjectilesAppearAfterTheirDelayAtTheCasterOrTheCastEffect)
{
    startStage();
    TankSprite* own = layer()->getOwnTank();
    const float c = cell();
    // Kind 6: after column 8 at the caster's place at the cast, held by an entry of the caster
    // (which then circles it around the caster, three cells out).
    _skill_data_Info& row = skillOfKind(6);
    row.flightTime = 50;  // 30 frames
    row.effectLife = 50;
    castAs(layer(), own, TankSprite::kFacingUp, Vec2(4 * c, 4 * c));
    harness->step(28);
    EXPECT_TRUE(shotsOnMap().empty());
    harness->step(3);
    ASSERT_EQ(shots().size(), 1u);
    // Only the distance is checked, since the angle changes as it circles; one pixel is allowed
    // for rounding.
    EXPECT_NEAR(shots()[0]->getPosition().distance(own->getPosition()), 3 * c, 1.0f);
    EXPECT_EQ(shots()[0]->getKind(), 2);
    bool held = false;
    // The tank has to refer to this very projectile, because the entry is what moves it around the
    // caster.
    for (const auto& e : own->getSkillAttacks()) held = held || e.attached == shots()[0];
    EXPECT_TRUE(held);
    // Launch at frame 30 plus a life of 30 frames ends at 60; the steps so far add up to 63.
    harness->step(32);
    EXPECT_TRUE(shots().empty());

    // Kind 51: the cast effect stands column 26 cells ahead and the projectile comes there.
    row = skillOfKind(51);
    // The cast at (4, 4) cells facing right puts the effect, and so the projectile, at (6, 4). The
    // delay of 20 is 12 frames, and the check comes at frame 14.
    row.castEffectDistance = 2;
    row.launchDelay = 20;
    castAs(layer(), own, TankSprite::kFacingRight, Vec2(4 * c, 4 * c));
    harness->step(14);
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_EQ(shots()[0]->getPosition(), Vec2(6 * c, 4 * c));
    // The depth is taken from a point 30 pixels above the projectile, so the row used is that of
    // the raised point.
    EXPECT_EQ(shots()[0]->getLocalZOrder(), layer()->getMap().mapRows - int(std::floor((4 * c + 30) / c)));
}

// A beam and its projectile refer to each other, and the tank's skill attack entry holds the beam.
// When the beam ends, the link must be cleared on the projectile's side too, or a lookup would
// return a freed beam.
TEST_F(SkillTest, ABeamStandsAtTheCastPointCarriesItsProjectileAndLetsGoCleanly)
{
    for (int kind : {29, 30}) {
        restartHarness();
        startStage();
        TankSprite* own = layer()->getOwnTank();
        const float c = cell();
        _skill_data_Info& row = skillOfKind(kind);
        row.effectLife = 50;
        castAs(layer(), own, TankSprite::kFacingUp, Vec2(4 * c, 4 * c));
        ASSERT_EQ(shots().size(), 1u) << "kind " << kind;
        SkillBulletSprite* p = shots()[0];
        ActionProcessSprite* beam = ActionProcessSprite::linkedBeamOf(p);
        ASSERT_NE(beam, nullptr) << "kind " << kind;
        EXPECT_EQ(beam->getLinkedNode(), p);
        EXPECT_EQ(beam->getPosition(), Vec2(4 * c, 4 * c));
        // Facing up is -90 here. With the anchor at the middle of the left edge the beam turns and
        // grows from the cast point and not from its own centre.
        EXPECT_EQ(beam->getAngle(), -90);
        EXPECT_EQ(beam->getAnchorPoint(), Vec2(0, 0.5f));
        EXPECT_EQ(beam->getLocalZOrder(), 3);
        EXPECT_EQ(beam->getPercent(), 0);
        ASSERT_EQ(own->getSkillAttacks().size(), 1u);
        EXPECT_EQ(own->getSkillAttacks().front().attached, beam);
        p->retain(); // looked at after the beam let it go
        harness->step(10);
        EXPECT_GT(beam->getPercent(), 0) << "the tank's entry grows it";
        // 50 frames in total, well past the 30-frame life. The projectile may have left the layer
        // by now, so the lookup below depends on the retain.
        harness->step(40);
        EXPECT_EQ(ActionProcessSprite::linkedBeamOf(p), nullptr) << "kind " << kind << ": no link to a gone beam";
        p->release();
    }
}

// The caster is hidden at the cast, parked off the map after half a second and brought back when
// its projectile ends, whether by the end of the flight or by a removal. Both ways must put it
// where the projectile was and show it again.
TEST_F(SkillTest, TheTeleportCarriesTheCasterToTheEndOrToWhereItsProjectileWasStopped)
{
    for (bool stopped : {false, true}) {
        restartHarness();
        startStage();
        TankSprite* own = layer()->getOwnTank();
        const float c = cell();
        const Vec2 P(4 * c, 3 * c);
        _skill_data_Info& row = skillOfKind(33);
        row.length = 4;
        castAs(layer(), own, TankSprite::kFacingRight, P);
        ASSERT_EQ(shots().size(), 1u);
        SkillBulletSprite* p = shots()[0];
        EXPECT_FALSE(own->getPart(TankSprite::kBody)->isVisible()) << "hidden at the cast";
        harness->step(31);
        EXPECT_EQ(own->getPosition(), Vec2(-4096, -4096)) << "off the map after half a second";
        harness->step(20);
        // Saved before the removal, as the caster is expected at exactly this point.
        const Vec2 there = p->getPosition();
        EXPECT_GT(there.x, P.x + 50);
        if (stopped) {
            layer()->destroyObject(p); // as a contact would
            // No frame is stepped in between, so the return has to happen inside destroyObject
            // itself.
            EXPECT_EQ(own->getPosition(), there);
            EXPECT_TRUE(own->isVisible());
            EXPECT_TRUE(own->getPart(TankSprite::kBody)->isVisible());
        } else {
            harness->step(45);
            EXPECT_TRUE(shots().empty());
            // Where the flight ended (the physics may have nudged it off a block since).
            EXPECT_LT(own->getPosition().distance(Vec2(P.x + 4 * c, P.y + 30)), 0.25f * c);
            EXPECT_TRUE(own->getPart(TankSprite::kBody)->isVisible());
        }
        // Another second makes sure that nothing left over from the cast sends the caster off the
        // map again.
        harness->step(60);
        EXPECT_NE(own->getPosition(), Vec2(-4096, -4096)) << "stopped " << stopped;
    }
}

// Covers the whole chain: cast, flight, removal halfway, placeholder, follow-up. The owner is
// still in the battle, so the follow-up must carry both its tank and its team.
TEST_F(SkillTest, AnEndedProjectileOfKindFortyThreeLeavesItsFollowUpWhereItEnded)
{
    startStage();
    TankSprite* own = layer()->getOwnTank();
    const float c = cell();
    _skill_data_Info& row = skillOfKind(43);
    row.length = 3;
    row.bossPause = 20; // the follow-up's delay: 12 frames
    row.effectLife = 50;
    castAs(layer(), own, TankSprite::kFacingUp, Vec2(4 * c, 3 * c));
    ASSERT_EQ(shots().size(), 1u);
    harness->step(30);
    SkillBulletSprite* flying = shots()[0];
    // Read before destroyObject, after which the pointer may no longer be valid.
    const Vec2 ended = flying->getPosition();
    layer()->destroyObject(flying);
    // 22 frames are past the delay of 12 and inside the life of 30 that follows. The 32 frames at
    // the end bring the count to 54, beyond the end at 42.
    harness->step(22);
    const auto after = shotsOnMap();
    ASSERT_EQ(after.size(), 1u);
    SkillBulletSprite* follow = after[0];
    EXPECT_EQ(follow->getPosition(), ended);
    EXPECT_EQ(follow->getTag(), 21);
    EXPECT_EQ(follow->getKind(), 2);
    EXPECT_EQ(follow->getTeam(), own->getTeam());
    EXPECT_EQ(follow->_ownerTank, own);
    EXPECT_EQ(follow->getLocalZOrder(), layer()->getMap().mapRows - int(std::floor(ended.y / c)));
    EXPECT_EQ(shots().size(), 1u) << "the placeholder is gone";
    harness->step(32);
    EXPECT_TRUE(shots().empty());
}

// What the teleport hits decides what happens to the caster. A player tank ends the flight and the
// caster reappears there; a monster takes the caster in, which stays hidden and shares the
// monster's position.
TEST_F(SkillTest, ATeleportEndedByAHitBringsItsCasterBackUnlessAMonsterTookItIn)
{
    // Through the physics engine and the contact rules: the teleport flies into a tank.
    for (bool monster : {false, true}) {
        restartHarness();
        if (monster) startOffline();
        else startDuel();
        TankSprite* own = layer()->getOwnTank();
        const float c = cell();
        const Vec2 P(3 * c, 3 * c);
        TankSprite* target = nullptr;
        if (monster) {
            BattleHarness::setLevelMonsterCount(layer(), 1);
            target = BattleHarness::placeMonster(layer(), 0, 6, 3);
        } else {
            target = layer()->findPlayerTankBySeat(4);
            // The target stands in column 6, row 3, on the path of a flight to the right that
            // starts at (3, 3) cells.
            target->setPosition(Vec2(6.5f * c, 3.5f * c));
        }
        ASSERT_NE(target, nullptr);
        _skill_data_Info& row = skillOfKind(33);
        row.length = 7;
        row.effectLife = 300;
        castAs(layer(), own, TankSprite::kFacingRight, P);
        ASSERT_EQ(shots().size(), 1u);
        SkillBulletSprite* p = shots()[0];
        // The contact ends the projectile inside a frame step, and the loop condition still reads
        // it afterwards.
        p->retain();
        Vec2 last = p->getPosition();
        // Ends with the frame in which the projectile leaves the layer, or after 120 frames if
        // nothing stops it. The position is saved before each step, so last is where it was one
        // frame before the hit.
        for (int f = 0; f < 120 && p->getParent(); ++f) {
            last = p->getPosition();
            harness->step(1);
        }
        EXPECT_EQ(p->getParent(), nullptr) << "monster " << monster << ": the hit ended it";
        // The flight would end seven cells ahead of P, so staying under six shows that the hit
        // stopped it and not the end of its path.
        EXPECT_LT(last.x, P.x + 6 * c) << "before the end of its flight";
        if (monster) {
            EXPECT_EQ(own->getPosition(), target->getPosition()) << "linked to the monster";
            EXPECT_FALSE(own->getPart(TankSprite::kBody)->isVisible());
        } else {
            // The projectile still moved during its last frame, which last does not include; the
            // 0.2 cell allows for that.
            EXPECT_LT(own->getPosition().distance(last), 0.2f * c) << "back where the projectile was";
            EXPECT_TRUE(own->getPart(TankSprite::kBody)->isVisible());
        }
        p->release();
    }
}
