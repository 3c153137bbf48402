// Tower blocks: the pass gate on the battle's clock, each attack pattern's shots and their
// timings, and the electric arc's choice of target.
#include "BattleTestKit.h"
#include "entities/BlockAttackBullet.h"
#include "entities/BlockSprite.h"
#include "tables/TablesManager.h"

// Places one tower in an otherwise empty offline battle and watches what its passes launch. Each
// test chooses an attack pattern in the tower's table row, starts the battle and steps frames,
// finding bullets and arcs by scanning the layer's children for their types. Passes come about two
// seconds apart, so the waits in these tests are chosen around 120 frames. The pattern and its
// settings have to be in the row before the battle starts.
USING_NS_CC;

namespace {

constexpr int kTowerId = 4; // a type-4 block of the sample obstacle table

// Returns the bullets in the order of the layer's children. The tests index this list by
// direction, so that order matters to them.
std::vector<BlockAttackBullet*> towerBullets(GamePalyLayer* layer)
{
    std::vector<BlockAttackBullet*> bullets;
    for (Node* child : layer->getChildren())
        if (auto* b = dynamic_cast<BlockAttackBullet*>(child)) bullets.push_back(b);
    return bullets;
}

int arcs(GamePalyLayer* layer)
{
    int n = 0;
    for (Node* child : layer->getChildren()) n += dynamic_cast<ActionProcessSprite*>(child) != nullptr;
    return n;
}

} // namespace

class TowerTest : public BattleTest {
protected:
    // An offline battle with one tower at (col, row) that is ready on every pass.
    BlockSprite* startWithTower(int pattern, int column = 8, int row = 8)
    {
        // This edits the shared row and not the placed block, so the settings hold for every tower
        // with this id until the tables are renewed.
        _pyItemInfo* info = tables().GetPyItemInfo(kTowerId);
        info->towerPattern = pattern;
        // Half a second in hundredths; the beam test waits it out with 31 frames.
        info->towerDelay = 50;
        info->towerRange = 3;
        tables().GetPveDataInfo(1)->maxMonsters = 0; // no monsters of the level walk in
        startOffline();
        // Clears the map first so that the tower stands alone and no other block affects its
        // shots.
        BattleHarness::clearMap(layer());
        BlockSprite* tower = BattleHarness::placeBlock(layer(), kTowerId, column, row);
        // Number of passes the tower needs for one attack. With 1 it fires on every pass; with 2,
        // used further down, the first pass only raises the counter.
        tower->_rowValues17to20[3] = 1;
        return tower;
    }
    _pyItemInfo* row() { return tables().GetPyItemInfo(kTowerId); }
};

// Finds passes from outside by watching the number of bullets grow. This works because bullets
// live one second and passes are two seconds apart, so the count is back at zero before each new
// volley.
TEST_F(TowerTest, APassRunsOnTheFirstFrameTwoClockSecondsAfterTheLastAndALateFrameMakesNoneUp)
{
    startWithTower(0);
    std::vector<int> passFrames;
    size_t seen = 0;
    for (int f = 0; f < 600; ++f) {
        harness->step(1);
        const size_t now = towerBullets(layer()).size();
        if (now > seen) passFrames.push_back(harness->frame());
        seen = now;
    }
    ASSERT_GE(passFrames.size(), 5u) << "ten seconds hold five or six passes";
    EXPECT_LE(passFrames.size(), 6u);
    // The first gap ends when the whole second has moved on by two; the rest are two seconds.
    EXPECT_LE(passFrames[1] - passFrames[0], 120);
    // Starts at 2 because the gap before it is the first one, which may be shorter than 120
    // frames.
    for (size_t i = 2; i < passFrames.size(); ++i) EXPECT_EQ(passFrames[i] - passFrames[i - 1], 120);
}

TEST_F(TowerTest, FourBulletsFlyTheirRangeAndEndAfterOneSecond)
{
    BlockSprite* tower = startWithTower(0);
    harness->step(1);
    auto bullets = towerBullets(layer());
    ASSERT_EQ(bullets.size(), 4u);
    const Vec2 p = tower->getPosition();
    const float c = cell(), R = 3 * c;
    // In order left, right, up and down. The two sideways bullets start 28 points above the
    // tower's centre, the other two straight above and below it.
    const Vec2 starts[] = {{p.x - c, p.y + 28}, {p.x + c, p.y + 28}, {p.x, p.y + c}, {p.x, p.y - c}};
    const float turns[] = {0, 180, 90, -90};
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(bullets[d]->getRotation(), turns[d]) << d;
        EXPECT_EQ(bullets[d]->getLocalZOrder(), 29);
        EXPECT_EQ(bullets[d]->_obstacleId, kTowerId);
        // After one frame a bullet has gone about a thirtieth of a cell, from one cell out toward
        // three in 60 frames, so a tenth is enough tolerance.
        EXPECT_NEAR(bullets[d]->getPosition().distance(starts[d]), 0, c / 10) << "on its way out";
    }
    // Makes 59 frames in all, one before the end of the flight. The three frames after it pass the
    // end with a margin.
    harness->step(58);
    EXPECT_LT(bullets[0]->getPositionX(), p.x - R + c / 10) << "near the end of its range";
    harness->step(3);
    EXPECT_TRUE(towerBullets(layer()).empty()) << "gone after their second";
}

// A beam is made in two steps: a pending bullet waits far outside the map while the effect plays,
// then a real beam takes its place at the spot the pending one had stored.
TEST_F(TowerTest, BeamsWarmUpParkedThenStandAtTheirEffectForAFifthOfASecond)
{
    struct Case {
        int pattern;
        int direction; // column 18
        size_t beams;
    };
    const Case cases[] = {{1, 3, 1}, {2, 0, 4}, {5, 4, 1}};
    for (const Case& c : cases) {
        restartHarness();
        row()->beamDirection = c.direction;
        BlockSprite* tower = startWithTower(c.pattern);
        harness->step(1);
        auto pending = towerBullets(layer());
        ASSERT_EQ(pending.size(), c.beams) << c.pattern;
        for (BlockAttackBullet* b : pending) EXPECT_EQ(b->getPosition(), Vec2(-4096, -4096));
        // Spots and directions are copied now because the pending bullets are replaced during the
        // warm-up, and their pointers must not be used afterwards.
        std::vector<Vec2> effectAt;
        for (BlockAttackBullet* b : pending) effectAt.push_back(b->_positionCopy);
        std::vector<int> directions;
        for (BlockAttackBullet* b : pending) directions.push_back(b->_directionIndex);

        harness->step(31); // 0.5 s of warm-up
        auto real = towerBullets(layer());
        ASSERT_EQ(real.size(), c.beams) << "each pending bullet replaced by its beam";
        for (size_t i = 0; i < real.size(); ++i) {
            const int d = directions[i];
            Vec2 expected = effectAt[i];
            // Directions 3 and 4 are moved sideways by a quarter of the beam's height: a height of
            // 80 would move it 20 points.
            if (d == 3 || d == 4) expected.x += real[i]->_height / 4;
            EXPECT_EQ(real[i]->getPosition(), expected) << "pattern " << c.pattern << " direction " << d;
            EXPECT_EQ(real[i]->getTag(), 22);
            if (c.pattern == 5) {
                EXPECT_EQ(real[i]->_point2, tower->getPosition()) << "the edge beam carries the tower";
                EXPECT_EQ(real[i]->_directionIndex, d);
            }
        }
        // The beam appears about 30 frames in and lasts 12, so it is gone by frame 46, where this
        // step ends.
        harness->step(14);
        EXPECT_TRUE(towerBullets(layer()).empty()) << "pattern " << c.pattern;
    }
}

TEST_F(TowerTest, PatternsThatFireNothingAndATowerWithoutItsRowStillCountAndAnimate)
{
    for (int pattern : {4, 6}) {
        restartHarness();
        startWithTower(pattern);
        harness->step(1);
        EXPECT_TRUE(towerBullets(layer()).empty()) << pattern;
    }
    restartHarness();
    BlockSprite* tower = startWithTower(0);
    // An id without a row: the tower keeps counting its passes but has no pattern to fire.
    tower->_obstacleId = 987654;
    tower->_rowValues17to20[3] = 2;
    harness->step(1);
    EXPECT_EQ(tower->_shotCounter, 1) << "the counter advances";
    // Long enough for the second pass, which reaches the needed count of 2 and sets the counter
    // back to 0.
    harness->step(120);
    EXPECT_EQ(tower->_shotCounter, 0) << "ready, animated and restarted";
    EXPECT_TRUE(towerBullets(layer()).empty());
}

TEST_F(TowerTest, TheArcStrikesATankInRangeAndDrawsOnlyWhenBothKindsAreThere)
{
    BlockSprite* tower = startWithTower(3, 12, 8);
    // The arc starts 100 points above the tower's position, so targets are placed relative to this
    // point and not to the tower.
    const Vec2 o = tower->getPosition() + Vec2(0, 100);
    auto struck = [this] { return arcs(layer()) > 0 || !towerBullets(layer()).empty(); };
    // stepUntil gives back its limit when the condition is never met. 130 frames are longer than
    // the gap between two passes, so the tower did get its chance to fire.
    EXPECT_EQ(harness->stepUntil(struck, 130), 130) << "nothing in range";

    BattleHarness::setLevelMonsterCount(layer(), 1, 101);
    TankSprite* monster = BattleHarness::placeMonster(layer(), 0, 12, 9);
    // One cell from the arc's start, well inside the range of three.
    monster->setPosition(o + Vec2(cell(), 0));
    monster->setMoving(1); // stays where it is put: a moving monster takes no move decision
    ASSERT_LT(harness->stepUntil(struck, 130), 130);
    EXPECT_EQ(arcs(layer()), 1);
    auto bullets = towerBullets(layer());
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_EQ(bullets[0]->getPosition(), monster->getPosition());
    harness->step(61);
    EXPECT_EQ(arcs(layer()), 0) << "the arc and its bullet last a second";
    EXPECT_TRUE(towerBullets(layer()).empty());

    // With a player tank in range too, one draw picks: 1 the player, else the monster.
    TankSprite* own = layer()->getOwnTank();
    own->setPosition(o + Vec2(0, -cell()));
    // A single scripted value, so the check that none is left proves the choice was really drawn.
    layer()->random().script({1});
    ASSERT_LT(harness->stepUntil(struck, 130), 130);
    bullets = towerBullets(layer());
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_EQ(bullets[0]->getPosition(), own->getPosition());
    EXPECT_EQ(layer()->random().scriptedLeft(), 0u);
    harness->step(61);

    // A target right at the arc's start has no direction: no arc and no bullet.
    own->setPosition(Vec2(-5000, -5000));
    monster->setPosition(o);
    EXPECT_EQ(harness->stepUntil(struck, 130), 130);
}
