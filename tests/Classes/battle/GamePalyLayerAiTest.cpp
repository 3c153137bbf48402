// Computer tanks: what lies ahead of them, how they chase and wander, the monster's and the
// ally's decision for scripted situations, and their shots by weapon and model.
#include "BattleTestKit.h"
#include "entities/BlockSprite.h"
#include "entities/BulletSprite.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

constexpr int kWall = 1, kCrate = 2, kHidingBlock = 3;

int flyingBullets(GamePalyLayer* layer)
{
    int n = 0;
    for (Node* child : layer->getChildren()) {
        auto* b = dynamic_cast<BulletSprite*>(child);
        n += b && b->getTag() == 10 && b->getPositionX() > -4000;
    }
    return n;
}

} // namespace

class ComputerTankTest : public BattleTest {
protected:
    // An offline battle on an empty map: the own tank at (ownCol, ownRow), one monster of hero
    // 101 at (col, row) facing `facing`, steady at its hero's speed.
    TankSprite* startWithMonster(int col, int row, int facing, int ownCol = 3, int ownRow = 5)
    {
        tables().GetPveDataInfo(1)->maxMonsters = 0; // only the placed monster
        startOffline();
        BattleHarness::clearMap(layer());
        BattleHarness::setLevelMonsterCount(layer(), 1, 101);
        TankSprite* m = BattleHarness::placeMonster(layer(), 0, col, row);
        m->setDirection(facing);
        m->_baseSpeed = m->_speed = 45;
        m->_aiLineCells = 4;
        layer()->getOwnTank()->setPosition(at(ownCol, ownRow));
        return m;
    }
    Vec2 at(int col, int row) const { return Vec2((col + 0.5f) * cell(), (row + 0.5f) * cell()); }
    // Steps until the tank's move has ended.
    void finishMove(TankSprite* tank) { harness->stepUntil([tank] { return !tank->isMoving(); }, 600); }
};

TEST_F(ComputerTankTest, WhatLiesAheadDecidesTheLineTest)
{
    struct Case {
        const char* name;
        int facing;
        std::vector<std::pair<int, int>> blocks; // (obstacle id, column); all in row 5
        int ownCol;
        int expected;
    };
    const Case cases[] = {
        {"a wall next to it hides the player behind", TankSprite::kFacingLeft, {{kWall, 9}}, 3, 0},
        {"a crate within the scan range", TankSprite::kFacingLeft, {{kCrate, 8}}, 3, 1},
        {"a crate past the scan range, the player far ahead", TankSprite::kFacingLeft, {{kCrate, 4}}, 1, 2},
        {"blocks that let the scan pass", TankSprite::kFacingLeft, {{kHidingBlock, 9}, {kHidingBlock, 8}}, 1, 2},
        {"the player behind it", TankSprite::kFacingRight, {}, 3, 0},
        {"the player in another row", TankSprite::kFacingLeft, {}, -1, 0},
    };
    for (const Case& c : cases) {
        restartHarness();
        TankSprite* m = startWithMonster(10, 5, c.facing, c.ownCol < 0 ? 3 : c.ownCol, c.ownCol < 0 ? 7 : 5);
        for (const auto& b : c.blocks) ASSERT_NE(BattleHarness::placeBlock(layer(), b.first, b.second, 5), nullptr);
        EXPECT_EQ(layer()->findTargetInLine(m), c.expected) << c.name;
    }

    // Column 0 facing left scans nothing; a dead player is nobody to aim at.
    restartHarness();
    TankSprite* m = startWithMonster(0, 5, TankSprite::kFacingLeft, 3, 5);
    BattleHarness::placeBlock(layer(), kCrate, 0, 5);
    EXPECT_EQ(layer()->findTargetInLine(m), 0);
    layer()->getOwnTank()->_dead = 1;
    m->setDirection(TankSprite::kFacingRight);
    EXPECT_EQ(layer()->findTargetInLine(m), 0);
}

TEST_F(ComputerTankTest, AChaseMovesAlongTheLongerAxisUpToTheTargetOrAWall)
{
    // The move lasts the tank's move time (45) per cell: 27 frames a cell.
    struct Case {
        const char* name;
        int ownCol, ownRow;
        int wallCol; // in the monster's row; -1 none
        int facing;
        int cells;
    };
    const Case cases[] = {
        {"three columns left over free cells", 5, 5, -1, TankSprite::kFacingLeft, 3},
        {"a wall two cells to the left", 5, 5, 6, TankSprite::kFacingLeft, 2},
        {"standing in a wall, as a tank that passes blocks may, it walks out", 5, 5, 8, TankSprite::kFacingLeft, 3},
        {"equal distances go vertically", 5, 2, -1, TankSprite::kFacingDown, 3},
        {"already in its column: it turns and stays", 8, 5, -1, TankSprite::kFacingUp, 0},
    };
    for (const Case& c : cases) {
        restartHarness();
        TankSprite* m = startWithMonster(8, 5, TankSprite::kFacingUp, c.ownCol, c.ownRow);
        if (c.wallCol >= 0) BattleHarness::placeBlock(layer(), kWall, c.wallCol, 5);
        const Vec2 from = m->getPosition();
        layer()->chaseTarget(m, 0, nullptr, nullptr);
        EXPECT_EQ(m->getDirection(), c.facing) << c.name;
        EXPECT_EQ(m->isMoving() != 0, c.cells > 0) << c.name;
        layer()->getOwnTank()->setPosition(at(1, 10)); // out of the way of its bodies
        const int frames = c.cells > 0 ? harness->stepUntil([m] { return !m->isMoving(); }, 600) : 0;
        EXPECT_NEAR(frames, 27 * c.cells, 1) << c.name;
        if (c.wallCol < 0) {
            const Vec2 step = c.facing == TankSprite::kFacingLeft ? Vec2(-1, 0) : Vec2(0, -1);
            EXPECT_EQ(m->getPosition(), from + step * float(c.cells) * cell()) << c.name;
        }
    }
}

TEST_F(ComputerTankTest, TheMonstersDecisionForScriptedSituations)
{
    // The monster at (10, 5) faces left with the player five columns ahead: the line test gives 2.
    struct Case {
        const char* name;
        int aiChance, itemChance;
        bool itemPair, weaponReady;
        std::vector<int> draws;
        int facing;    // afterwards
        bool moving;   // held by a shot, or a chase or a wander started
        bool fired;    // the ready weapon was spent
        int itemsLeft; // of the pair's 2
    };
    const Case cases[] = {
        {"a ready weapon fires and holds it", 60, 0, false, true, {10}, TankSprite::kFacingLeft, true, true, 0},
        {"roll under the chance: it chases", 60, 0, false, false, {10}, TankSprite::kFacingLeft, true, false, 0},
        {"a chance of 1 never chases: it wanders", 1, 0, false, false, {0, 3, 0}, TankSprite::kFacingDown, true, false, 0},
        {"the item roll fails: the weapon fires", 60, 50, true, true, {10, 0, 99}, TankSprite::kFacingLeft, true, true, 2},
        {"the item roll succeeds: the item instead", 60, 50, true, true, {10, 0, 3}, TankSprite::kFacingLeft, true, false, 1},
        {"an item chance of 0 never uses one", 60, 0, true, true, {10, 0, 0}, TankSprite::kFacingLeft, true, true, 2},
    };
    for (const Case& c : cases) {
        restartHarness();
        TankSprite* m = startWithMonster(10, 5, TankSprite::kFacingLeft, 5, 5);
        m->_aiFireChance = c.aiChance;
        m->_aiAttackChance = c.itemChance;
        if (c.itemPair) m->_aiItemPairs[0][0] = 5, m->_aiItemPairs[0][1] = 2;
        m->_itemSlots[0] = {11, 50, 50, c.weaponReady ? 50 : 0};
        m->_attackMax = m->_attackCounter = 30;
        for (int d : c.draws) layer()->random().script({d});
        layer()->stepMonsterAi(m);
        EXPECT_EQ(layer()->random().scriptedLeft(), 0u) << c.name << ": every scripted draw taken";
        EXPECT_EQ(m->getDirection(), c.facing) << c.name;
        EXPECT_EQ(m->isMoving() != 0, c.moving) << c.name;
        EXPECT_EQ(c.weaponReady && m->_itemSlots[0].counter == 0, c.fired) << c.name;
        EXPECT_EQ(m->_aiItemPairs[0][1], c.itemsLeft) << c.name;
        if (c.itemPair) {
            EXPECT_EQ(m->_attackCounter, 0) << c.name << ": the main attack was restarted";
        }
    }
}

TEST_F(ComputerTankTest, NoComputerTankActsBeforeInputOpens)
{
    TankSprite* m = startWithMonster(10, 5, TankSprite::kFacingLeft, 5, 5);
    m->_aiFireChance = 100;
    const Vec2 from = m->getPosition();
    harness->step(200);
    EXPECT_EQ(m->getPosition(), from);
    EXPECT_FALSE(layer()->isInputEnabled());
    harness->stepUntil([this] { return layer()->isInputEnabled(); }, 120);
    harness->step(2);
    EXPECT_TRUE(m->isMoving()) << "it chases once input opens";
}

TEST_F(ComputerTankTest, AnAllyWithAnAiChanceOfOneNeverFiresFromItsDecision)
{
    TankSprite* m = startWithMonster(10, 5, TankSprite::kFacingLeft, 5, 5);
    m->setTeam(TankSprite::kTeam1);
    m->_aiFireChance = 1;
    m->_itemSlots[0] = {11, 50, 50, 50};
    layer()->random().script({0, 2, 0});
    layer()->stepAllyAi(m);
    EXPECT_EQ(m->_itemSlots[0].counter, 50) << "no shot";
    EXPECT_EQ(m->getDirection(), TankSprite::kFacingUp) << "a random move";
}

TEST_F(ComputerTankTest, ShotsByWeaponAndModel)
{
    TankSprite* m = startWithMonster(10, 5, TankSprite::kFacingLeft, 5, 5);
    harness->step(1); // the one-second tick is full at creation

    layer()->fireComputerWeapon(m, TankSprite::kFacingLeft, 11);
    EXPECT_EQ(flyingBullets(layer()), 1);
    EXPECT_TRUE(m->isMoving()) << "held for the shot";
    layer()->fireComputerWeapon(m, TankSprite::kFacingLeft, 11);
    EXPECT_EQ(flyingBullets(layer()), 1) << "once a second at most";

    // The replay ignores the tick and the sheep form, and flies where the owner decided.
    m->_status.sheepForm = 1;
    layer()->applyMonsterFire(m, TankSprite::kFacingUp, 11);
    ASSERT_EQ(flyingBullets(layer()), 2);
    m->_status.sheepForm = 0;

    // A weapon without a placement row never fires from a computer tank.
    harness->step(61);
    tables().GetWeaponDataInfo(12)->positionId = 999;
    layer()->fireComputerWeapon(m, TankSprite::kFacingLeft, 12);
    EXPECT_EQ(flyingBullets(layer()), 0);
    EXPECT_EQ(m->getSecondTick(), 60) << "nothing was tried";
}

TEST_F(ComputerTankTest, BossModelsFireTheirPatterns)
{
    struct Case {
        int model;
        int weapon;
        int bullets;
    };
    // Model 5 holds and never fires; model 2 fires two bullets, 7 and up one.
    const Case cases[] = {{5, 11, 0}, {2, 11, 2}, {7, 11, 1}, {4, 11, 2}};
    for (const Case& c : cases) {
        restartHarness();
        tables().GetHeroInfo(101)->appearanceType = c.model;
        TankSprite* m = startWithMonster(10, 5, TankSprite::kFacingUp, 5, 5);
        harness->step(1);
        layer()->fireComputerWeapon(m, TankSprite::kFacingUp, c.weapon);
        EXPECT_EQ(flyingBullets(layer()), c.bullets) << "model " << c.model;
        EXPECT_TRUE(m->isMoving()) << "model " << c.model << " is held";
    }
}

TEST_F(ComputerTankTest, ABeamWithoutHoldTimeLeavesTheMoveRunning)
{
    TankSprite* m = startWithMonster(10, 5, TankSprite::kFacingLeft, 5, 5);
    tables().GetWeaponDataInfo(2)->beamHold = 0;
    tables().GetWeaponDataInfo(2)->positionId = 1;
    layer()->chaseTarget(m, 0, nullptr, nullptr);
    ASSERT_TRUE(m->isMoving());
    harness->step(1);
    layer()->fireComputerWeapon(m, TankSprite::kFacingLeft, 2);
    EXPECT_NE(m->getActionByTag(GamePalyLayer::kComputerMoveTag), nullptr);
    tables().GetWeaponDataInfo(2)->beamHold = 50;
    harness->step(61);
    layer()->fireComputerWeapon(m, TankSprite::kFacingLeft, 2);
    EXPECT_EQ(m->getActionByTag(GamePalyLayer::kComputerMoveTag), nullptr) << "a held beam stops the move";
}
