// Bomb mode: laying a bomb, its fuse, the cross blast whose arms grow cell by cell and lay their
// segments, blocks that stop arms and are destroyed within the bomb's length, and chains.
#include <set>

#include "BattleTestKit.h"
#include "common/ScreenScale.h"
#include "entities/BattlePhysics.h"
#include "entities/BlockSprite.h"
#include "entities/SkillBulletSprite.h"
#include "net/GameGlobals.h"
#include "tables/BattleRoomInfo.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

// Drives bomb mode through a real battle layer and reads the result back from the bomb map, the
// blast map and the layer's children. A bomb goes from placeBomb into the bomb map; its fuse, a
// direct call or a contact moves it into the blast map, where four arms grow and lay segments cell
// by cell. The fixture supplies an open field, a fixed longest bomb of six cells and helpers that
// turn sprites into cell sets. Time is counted in harness steps of a sixtieth of a second, so the
// frame counts in the tests carry the timing rules.
USING_NS_CC;

namespace {

constexpr int kBombWall = 1;  // obstacle type 2: stops arms, stays
constexpr int kBombCrate = 2; // obstacle type 1: stops arms, destroyed within the bomb's length
constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3;
// Column and row step for each arm, indexed by kUp to kRight. The blast's _trailEffects and
// _spareWords use the same arm order, so reordering one without the others makes the tests look at
// the wrong arm.
const int kAlong[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};

using Cell = std::pair<int, int>;

} // namespace

// Fixture for the bomb tests. The longest bomb length is a global that scales arm percentages, so
// it is pinned to 6 for the test and put back afterwards; otherwise a changed value would leak
// into later tests.
class BombTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        // An open 20 x 20 field: the blocks a test needs are placed by the test.
        useOpenMap(1001, 20, 20);
        savedLongest = nMaxBombModeBombLength;
        nMaxBombModeBombLength = 6;
    }
    void TearDown() override
    {
        nMaxBombModeBombLength = savedLongest;
        BattleTest::TearDown();
    }

    // Starts a two-seat room in game mode 1 and returns the own tank, which sits on seat 0; the
    // opponent is found by seat 4. The mode is set before the room starts. Blocks must be placed
    // after this call, because they go onto the layer it creates.
    TankSprite* start()
    {
        battleRoomInfo.roomGameMode = 1;
        startRoom(kGameTypePvpRoom, 1, {{0, 6000, kHero, 9, 9}, {4, 6004, kHero, 15, 15}}, 0, 0);
        return layer()->getOwnTank();
    }
    // Cells are counted from zero, so the middle is half a cell further on: cell (9, 9) has its
    // centre at 9.5 cells on both axes.
    Vec2 centre(int column, int row) const { return Vec2((column + 0.5f) * cell(), (row + 0.5f) * cell()); }

    // A bomb of the own tank in the cell, set off at once.
    SkillBulletSprite* blastAt(int column, int row, int length)
    {
        // The length is written to the tank first because placeBomb copies it into the bomb;
        // changing it afterwards would not alter this blast.
        TankSprite* tank = layer()->getOwnTank();
        tank->_bombLength = length;
        layer()->placeBomb(tank, centre(column, row));
        // Out of the cross: which bodies push which is the contact rules' business, not this one.
        tank->setPosition(centre(0, 19));
        // The map is keyed by sprite, so its last entry need not be the newest bomb. The loop
        // therefore picks the bomb by the cell stored in _words; this matters when other bombs are
        // already lying on the field.
        Sprite* bomb = layer()->getBombMap().rbegin()->first;
        for (const auto& entry : layer()->getBombMap()) {
            auto* b = static_cast<SkillBulletSprite*>(entry.first);
            if (b->_words[0] == column && b->_words[1] == row) bomb = b;
        }
        layer()->explodeCrossBomb(bomb);
        // The blast is a different sprite from the bomb and is looked up by the same cell. A null
        // result means that no blast was recorded there, so callers that read the arms assert on
        // it first.
        for (const auto& entry : layer()->getBlastMap()) {
            auto* blast = static_cast<SkillBulletSprite*>(entry.first);
            if (blast->_words[0] == column && blast->_words[1] == row) return blast;
        }
        return nullptr;
    }
    std::vector<SkillBulletSprite*> segments() const
    {
        std::vector<SkillBulletSprite*> found;
        for (Node* child : layer()->getChildren()) {
            auto* p = dynamic_cast<SkillBulletSprite*>(child);
            // The blast itself also carries action id 501, so the id alone does not identify a
            // segment. The kind and visibility checks keep the centre sprite and faded segments
            // out of the count.
            if (p && p->_actionId == 501 && p->getKind() == 1 && p->isVisible()) found.push_back(p);
        }
        return found;
    }
    std::set<Cell> segmentCells() const
    {
        std::set<Cell> cells;
        for (SkillBulletSprite* s : segments()) cells.insert({s->_words[0], s->_words[1]});
        return cells;
    }
    // The cells k = 1..n away from (column, row) along the arm.
    static std::set<Cell> line(int column, int row, int arm, int n)
    {
        // k starts at 1, so the bomb's own cell is left out, and n = 0 gives an empty set. For
        // example, line(9, 9, kLeft, 2) is {(8, 9), (7, 9)}.
        std::set<Cell> cells;
        for (int k = 1; k <= n; ++k) cells.insert({column + kAlong[arm][0] * k, row + kAlong[arm][1] * k});
        return cells;
    }
    static ActionProcessSprite* arm(SkillBulletSprite* blast, int i)
    {
        return dynamic_cast<ActionProcessSprite*>(blast->_trailEffects[i]);
    }

    int savedLongest = 6;
};

TEST_F(BombTest, ABombLiesAtTheCentreOfTheTanksCellRecordsItAndBurnsItsFuse)
{
    TankSprite* own = start();
    // The tank stands off centre on purpose. 4.3 and 3.8 cells round down to cell (4, 3), so the
    // bomb must lie at 4.5 and 3.5 cells, while _launchPoint keeps the uncentred tank position.
    own->setPosition(Vec2(4.3f * cell(), 3.8f * cell()));
    own->_bombLength = 3;
    layer()->placeBomb(own, own->getPosition());
    ASSERT_EQ(layer()->getBombMap().size(), 1u);
    auto* bomb = static_cast<SkillBulletSprite*>(layer()->getBombMap().begin()->first);
    EXPECT_EQ(bomb->getPosition(), centre(4, 3));
    EXPECT_EQ(bomb->_words[0], 4);
    EXPECT_EQ(bomb->_words[1], 3);
    EXPECT_EQ(bomb->_word, 3) << "the tank's bomb length";
    EXPECT_EQ(bomb->getTag(), kBattleTagItemProjectile);
    EXPECT_EQ(bomb->_actionId, 500);
    EXPECT_EQ(bomb->getLocalZOrder(), own->getLocalZOrder() - 1);
    EXPECT_EQ(bomb->_launchPoint, own->getPosition());
    EXPECT_FLOAT_EQ(bomb->getRotation(), 0);
    EXPECT_EQ(own->_bombsPlaced, 1);
    EXPECT_EQ(layer()->hasBombAtCell(4, 3), 1);
    EXPECT_EQ(layer()->hasBombAtCell(4, 4), 0);
    EXPECT_TRUE(layer()->hasBombAtPosition(own->getPosition())) << "the owner stands on its bomb";

    // The other side's bombs are turned for this viewer.
    TankSprite* other = layer()->findPlayerTankBySeat(4);
    layer()->placeBomb(other, centre(12, 12));
    for (const auto& entry : layer()->getBombMap()) {
        if (entry.first != bomb) { EXPECT_FLOAT_EQ(entry.first->getRotation(), 180); }
    }

    // Item 500's fuse: 200 hundredths.
    harness->step(118);
    EXPECT_EQ(layer()->getBombMap().size(), 2u);
    harness->step(4);
    EXPECT_TRUE(layer()->getBombMap().empty());
    EXPECT_EQ(layer()->getBlastMap().size(), 2u);
}

TEST_F(BombTest, TheBlastTakesTheBombsPlaceAndGrowsFourArmsFromTheCellsEdges)
{
    start();
    SkillBulletSprite* blast = blastAt(9, 9, 6);
    ASSERT_NE(blast, nullptr);
    const Vec2 p = centre(9, 9);
    EXPECT_EQ(blast->getPosition(), p);
    EXPECT_EQ(blast->_word, 6);
    EXPECT_EQ(blast->_actionId, 501);
    EXPECT_EQ(blast->getLocalZOrder(), -3);
    EXPECT_EQ(blast->getTag(), kBattleTagItemProjectile);
    // Arms begin at the edge of the bomb's cell, half a cell from its centre, and not at the
    // centre. Angles run clockwise as in cocos2d-x, so -90 points up and 90 points down.
    const float half = cell() / 2;
    const struct {
        Vec2 start;
        float angle;
    } kArms[4] = {{p + Vec2(0, half), -90}, {p + Vec2(0, -half), 90}, {p + Vec2(-half, 0), 180}, {p + Vec2(half, 0), 0}};
    for (int i = 0; i < 4; ++i) {
        ActionProcessSprite* a = arm(blast, i);
        ASSERT_NE(a, nullptr) << i;
        EXPECT_EQ(a->getPosition(), kArms[i].start) << i;
        EXPECT_FLOAT_EQ(a->getAngle(), kArms[i].angle) << i;
        EXPECT_EQ(a->getLocalZOrder(), -4);
        EXPECT_EQ(a->getPercent(), 0);
    }
    // With the longest bomb, six cells, at scale 1 an arm grows 15 % a frame and is full in 7.
    if (uiScale == 1.0f) {
        const int kPercent[7] = {15, 30, 45, 60, 75, 90, 100};
        for (int frame = 0; frame < 7; ++frame) {
            harness->step(1);
            EXPECT_EQ(arm(blast, kRight)->getPercent(), kPercent[frame]) << "frame " << frame + 1;
        }
        EXPECT_TRUE(arm(blast, kRight)->isStopped());
    }
}

TEST_F(BombTest, EachArmLaysOneSegmentPerCellUpToTheBombsLength)
{
    for (int length : {1, 3, 6}) {
        restartHarness();
        start();
        SkillBulletSprite* blast = blastAt(9, 9, length);
        ASSERT_NE(blast, nullptr);
        // Ten frames are more than the seven the longest arm needs, and few enough that no segment
        // has faded yet.
        harness->step(10);
        std::set<Cell> expected;
        for (int a = 0; a < 4; ++a) {
            const std::set<Cell> l = line(9, 9, a, length);
            expected.insert(l.begin(), l.end());
            EXPECT_TRUE(arm(blast, a)->isStopped()) << "length " << length << " arm " << a;
            // The percentage is measured against the longest bomb, not this one, and is cut to a
            // whole number: length 1 stops at 16, length 3 at 50 and length 6 at 100.
            EXPECT_EQ(arm(blast, a)->getPercent(), length * 100 / 6) << "length " << length << " arm " << a;
            EXPECT_EQ(blast->_spareWords[a], length);
        }
        EXPECT_EQ(segmentCells(), expected) << "length " << length;
        for (SkillBulletSprite* s : segments()) {
            EXPECT_EQ(s->getPosition(), centre(s->_words[0], s->_words[1]));
            EXPECT_FLOAT_EQ(s->getRotation(), s->_words[0] == 9 ? 90 : 0) << "up and down segments turn";
        }
    }
}

TEST_F(BombTest, BlocksStopArmsAndOnlyDestructibleOnesWithinTheLengthAreDestroyed)
{
    struct Case {
        const char* what;
        int obstacle, arm, distance, length;
        int segments; // laid along that arm
        bool scheduled;
    };
    // The last two fields are separate rules. A crate two cells out stops the arm after one
    // segment whatever the length, but it is scheduled for removal only when the length reaches
    // its cell: with length 3 it is, with length 1 it is not.
    const Case kCases[] = {
        {"wall next to the bomb", kBombWall, kUp, 1, 3, 0, false},
        {"wall two cells out", kBombWall, kLeft, 2, 3, 1, false},
        {"crate two cells out, within the length", kBombCrate, kRight, 2, 3, 1, true},
        {"crate two cells out, beyond the length", kBombCrate, kRight, 2, 1, 1, false},
        {"crate next to the bomb", kBombCrate, kDown, 1, 2, 0, true},
    };
    for (const Case& c : kCases) {
        restartHarness();
        start();
        const int column = 9 + kAlong[c.arm][0] * c.distance, row = 9 + kAlong[c.arm][1] * c.distance;
        BlockSprite* block = BattleHarness::placeBlock(layer(), c.obstacle, column, row);
        ASSERT_NE(block, nullptr) << c.what;
        SkillBulletSprite* blast = blastAt(9, 9, c.length);
        harness->step(10);
        std::set<Cell> along;
        // Other arms lay segments too, so only cells on the tested arm are kept. The line is taken
        // six cells long, beyond the block, so that a segment laid on or behind the block would
        // show up and fail the comparison.
        for (const Cell& cell : segmentCells()) {
            if (line(9, 9, c.arm, 6).count(cell)) along.insert(cell);
        }
        EXPECT_EQ(along, line(9, 9, c.arm, c.segments)) << c.what;
        EXPECT_TRUE(arm(blast, c.arm)->isStopped()) << c.what;
        // The arm stops at the near edge of the block's cell, so a block at distance 2 leaves one
        // full cell, 100 / 6 = 16 percent, and a block next to the bomb leaves 0.
        EXPECT_EQ(arm(blast, c.arm)->getPercent(), (c.distance - 1) * 100 / 6) << c.what;
        EXPECT_EQ(block->_removalScheduled, c.scheduled) << c.what;
        // Half a second after it was reached, the destruction goes to the room.
        const int hp = block->_hitPoints;
        harness->step(30);
        EXPECT_EQ(block->_hitPoints, c.scheduled ? 0 : hp) << c.what;
    }
}

TEST_F(BombTest, ABlockIsAskedForOnceHoweverManyArmsReachIt)
{
    start();
    BlockSprite* crate = BattleHarness::placeBlock(layer(), kBombCrate, 11, 9);
    ASSERT_NE(crate, nullptr);
    layer()->scheduleBlockRemoval(nullptr);
    layer()->scheduleBlockRemoval(crate);
    // The pending destruction is a delayed action on the crate, so the action count reveals a
    // second request. The null call before it must simply be accepted.
    const ssize_t running = crate->getNumberOfRunningActions();
    layer()->scheduleBlockRemoval(crate);
    EXPECT_EQ(crate->getNumberOfRunningActions(), running);
    // Two blasts on either side reach it in the same frames.
    blastAt(9, 9, 3);
    blastAt(13, 9, 3);
    // Both blasts lie two cells from the crate and have length 3, so each reaches it. Ten frames
    // stay well below the half-second delay, which keeps the first request running and countable.
    harness->step(10);
    EXPECT_EQ(crate->getNumberOfRunningActions(), running);
}

TEST_F(BombTest, SegmentsFadeFromTheEndsInwardAndTheBlastEndsAfterSevenTenths)
{
    start();
    blastAt(9, 9, 6);
    harness->step(8);
    ASSERT_EQ(segmentCells().size(), 24u);
    // The sixth segment of an arm is laid in the blast's seventh frame and lives 0.33 s; the
    // first, laid in its first frame, 0.555 s.
    harness->step(22);
    for (const Cell& far : {Cell{9, 15}, Cell{9, 3}, Cell{3, 9}, Cell{15, 9}})
        EXPECT_EQ(segmentCells().count(far), 0u) << far.first << "," << far.second;
    EXPECT_EQ(segmentCells().count({10, 9}), 1u);
    // At 37 frames, about 0.62 s, the last segments are gone but the blast still has until 0.7 s,
    // which is frame 42. Its map entry outlives what it laid.
    harness->step(7);
    EXPECT_TRUE(segmentCells().empty());
    EXPECT_EQ(layer()->getBlastMap().size(), 1u);
    harness->step(10);
    EXPECT_TRUE(layer()->getBlastMap().empty()) << "0.7 s";
}

TEST_F(BombTest, ALongestBombSwitchBelowOneCountsAsOne)
{
    start();
    // With the switch at 0 the arm percentage would divide by zero, so it is raised to 1. A bomb
    // of length 1 is then the longest one, and its arms fill to 100 percent with one segment each.
    nMaxBombModeBombLength = 0;
    SkillBulletSprite* blast = blastAt(9, 9, 1);
    harness->step(5);
    for (int a = 0; a < 4; ++a) EXPECT_EQ(arm(blast, a)->getPercent(), 100) << a;
    EXPECT_EQ(segmentCells().size(), 4u);
}

TEST_F(BombTest, ABombGoesOffOnceAndOnlyFromTheMap)
{
    start();
    layer()->explodeCrossBomb(nullptr);
    TankSprite* own = layer()->getOwnTank();
    layer()->placeBomb(own, centre(9, 9));
    Sprite* bomb = layer()->getBombMap().begin()->first;
    // Two blasts touching it in one step set it off once.
    layer()->explodeCrossBomb(bomb);
    // The first call has already taken the bomb out of the map, so the second finds no entry and
    // must not start another blast.
    layer()->explodeCrossBomb(bomb);
    EXPECT_EQ(layer()->getBlastMap().size(), 1u);
}

TEST_F(BombTest, BlastSegmentsMeetTanksAndBombsOnTheirCellsThroughThePhysicsWorld)
{
    TankSprite* own = start();
    TankSprite* other = layer()->findPlayerTankBySeat(4);
    other->setPosition(centre(11, 9));
    layer()->placeBomb(other, centre(9, 11));
    // The recorder has to exist before the blast so that it sees the first contacts. The other
    // tank and its bomb each lie two cells from the centre, on the right and upper arms, within
    // the length of 3.
    ContactRecorder contacts;
    blastAt(9, 9, 3);
    own->setPosition(centre(3, 3));
    harness->step(6);
    EXPECT_TRUE(contacts.saw(kBattleTagItemProjectile, kBattleTagTank)) << "a segment on the other tank's cell";
    EXPECT_TRUE(contacts.saw(kBattleTagItemProjectile, kBattleTagItemProjectile)) << "a segment on the bomb's cell";
}

TEST_F(BombTest, ABombModeChainThroughTheRelayAndThePhysicsWorld)
{
    // Two seats lay bombs by fire commands the server relays, in one row, a crate above the
    // first. The first fuse ends; its right arm lays a segment on the second bomb, whose contact
    // sets that bomb off at once; both blasts ask the crate's destruction once.
    TankSprite* own = start();
    TankSprite* other = layer()->findPlayerTankBySeat(4);
    BlockSprite* crate = BattleHarness::placeBlock(layer(), kBombCrate, 9, 11);
    ASSERT_NE(crate, nullptr);
    own->_bombLength = 3;
    other->_bombLength = 3;
    const Vec2 a = centre(9, 9), b = centre(11, 9);
    own->setPosition(a);
    other->setPosition(b);
    // The position travels as whole numbers. Cutting off the fraction is harmless here because a
    // cell's centre is far from its edges, so the bomb still lands in the intended cell.
    harness->deliver(1040, BattleHarness::controlEventBody(kBattleEventFire, 0, int(a.x), int(a.y), 500, nextSeq++,
                                                           0, 4));
    replayAll();
    // The gap gives the second bomb a fuse that ends about thirty frames after the first. Without
    // it both could go off by fuse and the chain would prove nothing.
    harness->step(30);
    harness->deliver(1040, BattleHarness::controlEventBody(kBattleEventFire, 4, int(b.x), int(b.y), 500, nextSeq++,
                                                           0, 2));
    replayAll();
    ASSERT_EQ(layer()->getBombMap().size(), 2u);
    EXPECT_EQ(layer()->hasBombAtCell(9, 9), 1);
    EXPECT_EQ(layer()->hasBombAtCell(11, 9), 1);
    // The players walk off their bombs, out of both crosses.
    own->setPosition(centre(2, 2));
    other->setPosition(centre(17, 17));

    harness->stepUntil([this] { return !layer()->getBlastMap().empty(); }, 200);
    ASSERT_EQ(layer()->getBlastMap().size(), 1u) << "the first fuse ended";
    // The second bomb is two cells along the right arm. Four frames are enough for the arm to
    // reach it, and far fewer than the thirty its own fuse still has.
    harness->step(4);
    EXPECT_TRUE(layer()->getBombMap().empty()) << "the second bomb went off by contact, before its fuse";
    EXPECT_EQ(layer()->getBlastMap().size(), 2u);
    EXPECT_TRUE(crate->_removalScheduled);
    harness->step(8);
    const std::set<Cell> cells = segmentCells();
    EXPECT_EQ(cells.count({9, 10}), 1u);
    EXPECT_EQ(cells.count({9, 11}), 0u) << "the crate's cell holds no segment";
    EXPECT_EQ(cells.count({14, 9}), 1u) << "the second blast's right arm, three cells out";
    // Sixty more frames outlast both the 0.7 s of the second blast and the half-second delay
    // before the crate is destroyed.
    harness->step(60);
    EXPECT_TRUE(layer()->getBlastMap().empty());
    EXPECT_EQ(crate->_hitPoints, 0) << "destroyed once, reported to the room";
}
