// The map's blocks, bullets, projectiles and map items inside the battle: where blocks stand and
// which lists know them, and how each object leaves the battle (destroyObject by tag, a block
// destroyed by its event, the drop it leaves, the pick of that drop, the follow-up of an ended
// projectile) and sorts in depth.
#include <algorithm>
#include <functional>

#include "BattleTestKit.h"
#include "entities/BattlePhysics.h"
#include "entities/BlockAttackBullet.h"
#include "entities/BlockSprite.h"
#include "entities/BulletSprite.h"
#include "entities/SkillBulletSprite.h"
#include "net/GameGlobals.h"
#include "tables/BattleRoomInfo.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

// Cases start a battle through the fixture, then act on the layer, either directly with
// destroyObject or by relaying a battle event and calling replayAll. The outcome is read back from
// three places that have to agree: the layer's lists, the node tree and the shared battleRoomInfo.
// Projectiles made by hand are added as children of the layer and also entered in its lists,
// because both are checked after a removal. An object that is inspected after leaving the battle
// is retained beforehand, since the layer may hold the last reference to it.
USING_NS_CC;

namespace {

// These ids and image names only have to exist in the tables and resources the battle loads. The
// pick of 504 has to raise the picker's bomb limit, which the last test relies on; 101 serves as
// an ordinary drop.
constexpr int kWeapon = 1;
constexpr int kGroundItem = 101;
constexpr int kBombCountItem = 504;
constexpr const char* kProjectileImage = "item_proj_104";
constexpr const char* kTowerBulletImage = "tower_bolt_4";

// Duel map cells (sample level 1 of type 2): a crate, a bush with no body, a wall, a wall two
// cells wide.
constexpr int kCrateCol = 8, kCrateRow = 2;
constexpr int kBushCol = 6, kBushRow = 2;
constexpr int kWallCol = 0, kWallRow = 2;
constexpr int kWideCol = 5, kWideRow = 5;

// Gives a hand-made projectile the state destroyObject expects: a tag, a parent and an entry in
// the layer's lists. The creator's reference is given up only after addChild, when the layer
// already holds the node. The caller gets a borrowed pointer and must retain it to look at it
// after its removal. The depth 5 passed here is what the sorting test later expects to find
// unchanged.
SkillBulletSprite* addProjectile(GamePalyLayer* layer, int tag, const Vec2& at)
{
    SkillBulletSprite* p = SkillBulletSprite::create(kProjectileImage, 2, 1);
    p->setBodyTag(tag);
    p->setPosition(at);
    layer->addChild(p, 5);
    p->releaseCreatorReference();
    BattleHarness::track(layer, p);
    return p;
}

// Looks at direct children only, which is where the layer puts its projectiles; a result of 0
// shows that a removal took the node out of the tree.
int childrenTagged(Node* parent, int tag)
{
    int n = 0;
    for (Node* child : parent->getChildren()) n += child->getTag() == tag ? 1 : 0;
    return n;
}

} // namespace

// Compares the block list with the map grid, then checks place and depth for both viewers. The
// expected values come from the cell: column 8, row 2 gives a centre of (8.5, 2.5) cells.
TEST_F(BattleTest, TheMapsBlocksStandInTheirCellsAndAreListedByCell)
{
    startDuel();
    const float s = cell();
    const BattleMapGrid& map = layer()->getMap();
    // Each cell with a tile must have given exactly one block. A wide block counts once, because
    // its tile id stands only in its own cell.
    size_t occupied = 0;
    for (int row = 0; row < map.mapRows; ++row)
        for (int column = 0; column < map.mapCols; ++column) occupied += map.cell(column, row)->tileId != 0 ? 1 : 0;
    EXPECT_EQ(layer()->getBlocks().size(), occupied);

    BlockSprite* crate = layer()->findBlock(kCrateCol, kCrateRow);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->getTag(), kBattleTagBlock);
    EXPECT_EQ(crate->getParent(), layer());
    EXPECT_EQ(crate->_column, kCrateCol);
    EXPECT_EQ(crate->_row, kCrateRow);
    EXPECT_EQ(crate->_dropSlot, -1) << "no drop until the drop step hands one out";
    EXPECT_EQ(crate->getPosition(), Vec2((kCrateCol + 0.5f) * s, (kCrateRow + 0.5f) * s));
    // A lower row is nearer to this viewer and must be drawn later, so the depth falls as the row
    // rises: row 2 gives mapRows - 3, row 3 gives mapRows - 4.
    EXPECT_EQ(crate->getLocalZOrder(), map.mapRows - 1 - kCrateRow) << "the lower side sees rows from the top";

    BlockSprite* wide = layer()->findBlock(kWideCol, kWideRow);
    ASSERT_NE(wide, nullptr);
    // An ordinary block in column 5 would have its centre at 5.5 cells; covering columns 5 and 6
    // moves it to 6.
    EXPECT_EQ(wide->getPositionX(), (kWideCol + 1) * s) << "a block two cells wide stands half a cell further right";
    EXPECT_EQ(layer()->findBlock(kWideCol + 1, kWideRow), nullptr) << "outside bomb mode only its own cell holds it";

    // The upper side sees the map turned: its blocks turn too and sort by row from the bottom.
    restartHarness();
    // The local player now sits in seat 4, on the upper side. For this viewer the depth is the row
    // itself, 2 for the crate, so the order is the reverse of the one checked above.
    startRoom(kGameTypePvpRoom, 1, {{0, 6001}, {4, kOwnId, 1, 9, 7}}, 4, 0);
    crate = layer()->findBlock(kCrateCol, kCrateRow);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->getRotation(), 180);
    EXPECT_EQ(crate->getLocalZOrder(), kCrateRow);
}

// Checks that special map cells are collected as points while the map is built, and that each base
// block is told which half it belongs to.
TEST_F(BattleTest, SpawnExitAndBasePointsAreCollectedWithTheirHalf)
{
    startRoom(kGameTypeCoopPve, 1, {{0, kOwnId}}, 0, 0);
    const auto& spawns = layer()->getSpawnPoints();
    ASSERT_EQ(spawns.size(), 3u);
    EXPECT_EQ(spawns[0].col, 3);
    EXPECT_EQ(spawns[0].row, 12);
    ASSERT_EQ(layer()->getExitPoints().size(), 1u);
    EXPECT_EQ(layer()->getExitPoints()[0].col, 13);
    EXPECT_EQ(layer()->getExitPoints()[0].row, 7);
    // Without this check an empty list would let the loop below pass without testing anything.
    ASSERT_FALSE(layer()->getKind7Points().empty());
    for (const auto& point : layer()->getKind7Points()) {
        const BlockSprite* base = layer()->findBlock(point.col, point.row);
        ASSERT_NE(base, nullptr);
        // Rows count from the bottom, so the lower half is every row under mapRows / 2 and carries
        // the flag 1; the upper half carries 0.
        EXPECT_EQ(base->_sideFlag, point.row < layer()->getMap().mapRows / 2 ? 1 : 0) << point.col << "," << point.row;
    }
}

// The two bases are destroyed one after the other, with a check in between, so that a loss
// reported for both halves at once would show. The second argument of baseLost is true for the
// lower half.
TEST_F(BattleTest, ADestroyedBaseTellsWhichHalfLostIt)
{
    startRoom(kGameTypeCoopPve, 1, {{0, kOwnId}}, 0, 0);
    BlockSprite* lower = layer()->findBlock(13, 2);
    BlockSprite* upper = layer()->findBlock(14, 11);
    ASSERT_TRUE(lower && upper);
    layer()->destroyObject(lower);
    EXPECT_TRUE(BattleHarness::baseLost(layer(), true));
    EXPECT_FALSE(BattleHarness::baseLost(layer(), false));
    layer()->destroyObject(upper);
    EXPECT_TRUE(BattleHarness::baseLost(layer(), false));
}

// Follows one drop from the pool to the ground. The block's _dropSlot is an index into
// dropItemPool; on destruction the item id moves from that entry to a new map item and the entry
// becomes 0. The map item keeps the slot and the key of the block's cell, which a later pick event
// uses to name it.
TEST_F(BattleTest, ADestroyedBlockLeavesEveryListAndDropsItsPoolItemForTenSeconds)
{
    startDuel();
    BlockSprite* crate = layer()->findBlock(kCrateCol, kCrateRow);
    ASSERT_NE(crate, nullptr);
    crate->retain(); // looked at after the battle let it go
    // Read before the removal, because the drop has to appear where the block stood.
    const Vec2 at = crate->getPosition();
    const size_t blocks = layer()->getBlocks().size();
    battleRoomInfo.dropItemPool[3] = kGroundItem;
    crate->_dropSlot = 3;
    layer()->destroyObject(crate);
    EXPECT_TRUE(crate->_destroyed);
    EXPECT_EQ(crate->getParent(), nullptr);
    EXPECT_EQ(layer()->findBlock(kCrateCol, kCrateRow), nullptr);
    EXPECT_EQ(layer()->getBlocks().size(), blocks - 1);
    EXPECT_EQ(battleRoomInfo.dropItemPool[3], 0) << "a drop is handed out once";
    ASSERT_EQ(layer()->getMapItems().size(), 1u);
    BulletSprite* item = layer()->getMapItems().at(0);
    EXPECT_EQ(item->getTag(), kBattleTagMapItem);
    EXPECT_EQ(item->_itemId, kGroundItem);
    EXPECT_EQ(item->_dropSlot, 3);
    EXPECT_EQ(item->_dropCell, BattleMapGrid::cellKey(kCrateCol, kCrateRow));
    EXPECT_EQ(item->getPosition(), at);
    // The retain above keeps this pointer valid for a second call. The block is already marked
    // destroyed and its pool entry is 0, so the number of map items must stay at 1.
    layer()->destroyObject(crate);
    EXPECT_EQ(layer()->getMapItems().size(), 1u) << "a second removal drops nothing";
    crate->release();

    // A block the drop step passed over leaves nothing, whatever the pool's first entry holds.
    battleRoomInfo.dropItemPool[0] = kGroundItem;
    // This is the block in column 5, row 3, whose slot is still -1. The value must be taken as no
    // drop and not turned into entry 0, which is why that entry was filled just before.
    layer()->destroyObject(layer()->findBlock(kCrateCol - 3, kCrateRow + 1));
    EXPECT_EQ(layer()->getMapItems().size(), 1u);
    EXPECT_EQ(battleRoomInfo.dropItemPool[0], kGroundItem);

    // The harness steps 60 frames to a second. 540 frames reach 9 s and the next 120 reach 11 s,
    // one second on either side of the 10 s limit.
    harness->step(9 * 60);
    EXPECT_EQ(layer()->getMapItems().size(), 1u) << "blinking from 7 s, still there at 9 s";
    harness->step(2 * 60);
    EXPECT_TRUE(layer()->getMapItems().empty()) << "gone 10 s after its block";
}

// The same event has two levels of effect. The tile is cleared and the drop value stored for each
// kind of block, but only the crate is also taken out of the battle. For the bush and the wall the
// grid then says empty while findBlock still returns the block, so code must not take one as proof
// of the other.
TEST_F(BattleTest, ADestroyedBlockEventBreaksCratesButOnlyClearsTheCellOfOtherBlocks)
{
    startDuel();
    struct Case {
        const char* what;
        int column, row;
        bool breaks;
    };
    const Case cases[] = {
        {"a crate", kCrateCol, kCrateRow, true},
        {"a bush", kBushCol, kBushRow, false},
        {"a wall", kWallCol, kWallRow, false},
    };
    for (const Case& c : cases) {
        BlockSprite* block = layer()->findBlock(c.column, c.row);
        ASSERT_NE(block, nullptr) << c.what;
        // A crate is let go by the layer during the replay, so its fields can be read afterwards
        // only through this reference.
        block->retain();
        relay(kBattleEventDestroyed, 4, c.column, c.row, 2, nextSeq++, 0, {5});
        replayAll();
        EXPECT_EQ(layer()->getMap().cell(c.column, c.row)->tileId, 0) << c.what;
        // The 5 is the last value relayed with the event; it reaches the block even when the block
        // does not break.
        EXPECT_EQ(block->_dropValue, 5) << c.what;
        EXPECT_EQ(block->_destroyed, c.breaks) << c.what;
        EXPECT_EQ(block->getParent() == nullptr, c.breaks) << c.what;
        EXPECT_EQ(layer()->findBlock(c.column, c.row) == nullptr, c.breaks) << c.what;
        block->release();
    }
    // With no block in column 3, row 3 the lookup has nothing to give, and the handler must get
    // through that without ending the match.
    relay(kBattleEventDestroyed, 4, 3, 3, 2, nextSeq++, 0, {0});
    replayAll(); // an empty cell: nothing to destroy, nothing breaks
    EXPECT_TRUE(layer()->isMatchRunning());
}

// Runs each kind of flying or lying object through the same removal. Every row pairs a factory
// with the test for "finished" that fits its class, because the classes mark their end in
// different fields.
TEST_F(BattleTest, EachProjectileLeavesTheBattleOnceByItsTag)
{
    startDuel();
    const Vec2 at(5 * cell(), 7 * cell());
    struct Case {
        const char* what;
        std::function<Sprite*()> make;
        std::function<bool(Sprite*)> finished;
    };
    // The inner lambda outlives this call, so it copies tag and at; a reference to the parameter
    // tag would be dangling by the time the case runs.
    auto projectile = [&](int tag) {
        return [this, tag, at]() -> Sprite* { return addProjectile(layer(), tag, at); };
    };
    // Added to the layer and entered in its list, as the chapter that makes it would.
    auto put = [&](CreatorHeldSprite* object) -> Sprite* {
        object->setPosition(at);
        layer()->addChild(object, 5);
        object->releaseCreatorReference();
        BattleHarness::track(layer(), object);
        return object;
    };
    // These casts are unchecked, so a row of the table must name the predicate that matches the
    // class its factory makes.
    auto projectileFinished = [](Sprite* s) { return GamePalyLayer::isFinished(static_cast<SkillBulletSprite*>(s)); };
    auto bulletFinished = [](Sprite* s) { return static_cast<BulletSprite*>(s)->_removed; };
    const Case cases[] = {
        {"bullet", [&] { return put(BulletSprite::create(kWeapon, 4)); }, bulletFinished},
        {"skill projectile", projectile(kBattleTagSkillProjectile), projectileFinished},
        {"item projectile", projectile(kBattleTagItemProjectile), projectileFinished},
        {"other projectile", projectile(kBattleTagOtherProjectile), projectileFinished},
        {"follow-up projectile", projectile(kBattleTagFollowUpProjectile), projectileFinished},
        {"tower shot", [&] { return put(BlockAttackBullet::create(kTowerBulletImage, 3)); },
         [](Sprite* s) { return static_cast<BlockAttackBullet*>(s)->_removed; }},
        {"map item", [&] { return put(BulletSprite::createPickup(kGroundItem)); }, bulletFinished},
    };
    for (const Case& c : cases) {
        Sprite* object = c.make();
        ASSERT_NE(object, nullptr) << c.what;
        // Keeps the object alive for the checks below and for the second destroyObject call.
        object->retain();
        layer()->destroyObject(object);
        EXPECT_TRUE(c.finished(object)) << c.what;
        EXPECT_FALSE(object->isVisible()) << c.what;
        EXPECT_EQ(object->getParent(), nullptr) << c.what;
        // All three lists are checked whatever the kind. Earlier rows removed their own objects,
        // so anything found here was left by the current one.
        EXPECT_TRUE(layer()->getBullets().empty() && layer()->getSkillProjectiles().empty() &&
                    layer()->getMapItems().empty())
            << c.what;
        layer()->destroyObject(object); // a second removal does nothing
        object->release();
    }
}

// When a projectile ends whose row has kind or use type 43 and a follow-up image, destroyObject
// makes a second projectile. That one waits far off the map and remembers where the first one
// ended until it is needed.
TEST_F(BattleTest, AnEndedProjectileOfAFollowUpKindLeavesItsPlaceholderOffTheMap)
{
    startDuel();
    TankSprite* own = layer()->getOwnTank();
    const Vec2 at(4 * cell(), 6 * cell());
    // The tank's first skill is used if it has one; an id of 0 means an empty slot, and 3001 takes
    // its place.
    _skill_data_Info* skill = tables().GetSkillDataInfo(own->_skillSlots[0].id ? own->_skillSlots[0].id : 3001);
    ASSERT_NE(skill, nullptr);
    _item_data_Info* item = tables().GetItemDataInfo(501);
    ASSERT_NE(item, nullptr);
    // The rows are edited in place. The projectile carries only an id in _actionId, and
    // destroyObject gets from there to the kind and the image.
    skill->kind = 43;
    skill->followImage = kProjectileImage;
    item->useType = 43;
    item->followImage = kProjectileImage;
    struct Case {
        const char* what;
        int tag, id, bodyKindOfFollowUp;
    };
    const Case cases[] = {
        {"skill projectile", kBattleTagSkillProjectile, skill->id, 1},
        {"item projectile", kBattleTagItemProjectile, item->id, 2},
    };
    for (const Case& c : cases) {
        SkillBulletSprite* p = addProjectile(layer(), c.tag, at);
        p->_ownerTank = own;
        p->_actionId = c.id;
        layer()->destroyObject(p);
        SkillBulletSprite* followUp = nullptr;
        for (Node* child : layer()->getChildren()) {
            if (child->getTag() == kBattleTagFollowUpProjectile) followUp = static_cast<SkillBulletSprite*>(child);
        }
        ASSERT_NE(followUp, nullptr) << c.what;
        // The node's own position says nothing about the landing place while it waits; that is
        // kept in _landingPoint, checked below.
        EXPECT_EQ(followUp->getPosition(), Vec2(-2048, -2048)) << c.what;
        EXPECT_EQ(followUp->getLocalZOrder(), 30) << c.what;
        EXPECT_EQ(followUp->_ownerTank, own) << c.what;
        EXPECT_EQ(followUp->getTeam(), own->getTeam()) << c.what;
        EXPECT_EQ(followUp->getKind(), 2) << c.what;
        EXPECT_EQ(followUp->_actionId, c.id) << c.what;
        EXPECT_EQ(followUp->_landingPoint, at) << c.what << ": where the projectile ended";
        EXPECT_EQ(followUp->_ownerPoint, own->getPosition()) << c.what << ": where its owner stood";
        // Clears the placeholder before the next row runs, as the search above goes by tag alone
        // and would find an old one too.
        layer()->destroyObject(followUp);
        EXPECT_EQ(childrenTagged(layer(), kBattleTagFollowUpProjectile), 0) << c.what;
    }
}

// A bomb that ends lowers its owner's _bombsPlaced by one, which lets the owner place another. The
// count starts once at 2 and once at 0 to cover both the normal case and the lower limit.
TEST_F(BattleTest, AnEndedBombGivesItsOwnerABombBack)
{
    startDuel();
    TankSprite* own = layer()->getOwnTank();
    _item_data_Info* bomb = tables().GetItemDataInfo(500);
    ASSERT_NE(bomb, nullptr);
    // The shipped row is a stationary type 54; a type-55 row gives the bomb back as well.
    for (int type : {54, 55}) {
        bomb->useType = type;
        for (int placed : {2, 0}) {
            own->_bombsPlaced = placed;
            SkillBulletSprite* p = addProjectile(layer(), kBattleTagItemProjectile, Vec2(3 * cell(), 3 * cell()));
            p->_ownerTank = own;
            p->_actionId = 500;
            layer()->destroyObject(p);
            // From 2 the count goes to 1; from 0 it stays at 0 and does not turn negative.
            EXPECT_EQ(own->_bombsPlaced, std::max(placed - 1, 0)) << "type " << type;
        }
    }
}

// Takes the owner away first and ends its projectile afterwards. Side and firing point must then
// come from the projectile itself, and the null owner must be carried through the placeholder to
// the follow-up.
TEST_F(BattleTest, AProjectileWhoseOwnerLeftEndsOnItsOwnSide)
{
    // The owner is gone (and freed with the frame) before its projectile ends: the placeholder,
    // the follow-up after its delay and the bomb count must not reach for it.
    struct Case {
        const char* what;
        int tag, id;
        bool leavesFollowUp;
    };
    const Case cases[] = {
        {"skill projectile", kBattleTagSkillProjectile, 3001, true},
        {"item projectile", kBattleTagItemProjectile, 501, true},
        {"bomb", kBattleTagItemProjectile, 500, false},
    };
    for (const Case& c : cases) {
        // A third seat keeps the battle going when seat 4 leaves.
        startRoom(2, 1, {{0, kOwnId, kHero, 2, 1}, {4, 6004, 2, 4, 6}, {5, 6005, 3, 6, 8}}, 0, 0);
        // The rows are written through just below, so a missing one has to stop the test here.
        ASSERT_TRUE(tables().GetSkillDataInfo(3001) && tables().GetItemDataInfo(501) && tables().GetItemDataInfo(500));
        RowPatch<_skill_data_Info> skill(tables().GetSkillDataInfo(3001));
        RowPatch<_item_data_Info> area(tables().GetItemDataInfo(501));
        RowPatch<_item_data_Info> bomb(tables().GetItemDataInfo(500));
        skill->kind = 43;
        skill->followImage = kProjectileImage;
        // Delays count in hundredths of a second: 10 is 6 frames, and a life of 100 is 60. The
        // item row below gets the same two numbers in its own fields.
        skill->bossPause = 10;
        skill->effectLife = 100;
        area->useType = 43;
        area->followImage = kProjectileImage;
        area->stationaryLife = 10;
        area->effectValue21 = 100;
        bomb->useType = 55;
        const Vec2 at(10 * cell(), 6 * cell()); // open ground
        const Vec2 fired(7 * cell(), 7 * cell());
        TankSprite* other = layer()->findPlayerTankBySeat(4);
        ASSERT_NE(other, nullptr);
        // Read while the tank still exists; after the frame that follows its leaving, the pointer
        // must not be used.
        const int side = other->getTeam();
        SkillBulletSprite* p = addProjectile(layer(), c.tag, at);
        p->_ownerTank = other;
        p->_actionId = c.id;
        p->setTeam(side);
        // With an owner present the placeholder takes the owner's current position. Here there is
        // none, so this stored point has to survive.
        p->_ownerPoint = fired;
        layer()->onPlayerLeft(4);
        // One frame lets the tank really go before the projectile ends; without it the test would
        // not cover a freed owner.
        harness->step(1);
        layer()->destroyObject(p);
        SkillBulletSprite* placeholder = nullptr;
        for (Node* child : layer()->getChildren()) {
            if (child->getTag() == kBattleTagFollowUpProjectile) placeholder = static_cast<SkillBulletSprite*>(child);
        }
        if (!c.leavesFollowUp) {
            EXPECT_EQ(placeholder, nullptr) << c.what;
            // For the bomb the destroyObject call is itself the test, since giving a bomb back
            // must not touch the missing tank.
            continue;
        }
        ASSERT_NE(placeholder, nullptr) << c.what;
        EXPECT_EQ(placeholder->_ownerTank, nullptr) << c.what << ": a gone owner is not passed on";
        EXPECT_EQ(placeholder->getTeam(), side) << c.what;
        EXPECT_EQ(placeholder->_ownerPoint, fired) << c.what;
        // 12 frames are past the 6-frame delay and well inside the 60-frame life, so the follow-up
        // must be standing on the map now.
        harness->step(12);
        SkillBulletSprite* followUp = nullptr;
        for (Node* child : layer()->getChildren()) {
            auto* q = dynamic_cast<SkillBulletSprite*>(child);
            // Placeholder and follow-up carry the same tag, so the position tells them apart: the
            // placeholder waits off the map, the follow-up stands at the landing place.
            if (q && q->getTag() == kBattleTagFollowUpProjectile && q->getPosition() == at) followUp = q;
        }
        ASSERT_NE(followUp, nullptr) << c.what << ": the follow-up comes where the projectile ended";
        EXPECT_EQ(followUp->getTeam(), side) << c.what;
        EXPECT_EQ(followUp->_ownerTank, nullptr) << c.what;
    }
}

// The layer sets the depth of live projectiles anew in the frame step, from their position and
// facing. A projectile already marked as ended is left out.
TEST_F(BattleTest, ProjectilesSortByTheirRowAndFacingUntilTheyEnd)
{
    startDuel();
    const float s = cell();
    // Five pixels above the line put this one clearly inside row 4, so rounding cannot move it to
    // the row below.
    SkillBulletSprite* rising = addProjectile(layer(), kBattleTagSkillProjectile, Vec2(3 * s, 4 * s + 5));
    rising->_direction = 4;
    // The bullet flies over open ground: one that met a block would end in the frame and be
    // freed with it, and the depth is what this looks at.
    for (int col : {9, 10})
        for (int row : {5, 6}) ASSERT_EQ(layer()->findBlock(col, row), nullptr) << col << "," << row;
    BulletSprite* bullet = BulletSprite::create(kWeapon, 5);
    bullet->setPosition(Vec2(10 * s, 6 * s));
    bullet->_flightFacing = 5;
    // The 99 is a depth the sorting would not leave in place, so the check below shows that the
    // step replaced it.
    layer()->addChild(bullet, 99);
    bullet->releaseCreatorReference();
    BattleHarness::track(layer(), bullet);
    SkillBulletSprite* ended = addProjectile(layer(), kBattleTagSkillProjectile, Vec2(3 * s, 2 * s));
    ended->_firstFlag = true; // finished by its chapter, not yet taken out

    harness->step(1);
    // The expected depth uses the position after the step, because a projectile may have moved
    // during the frame. Skill projectiles are sorted by _direction, bullets by _flightFacing.
    EXPECT_EQ(rising->getLocalZOrder(), layer()->getProjectileDepth(rising->getPosition(), 4));
    EXPECT_EQ(bullet->getLocalZOrder(), layer()->getProjectileDepth(bullet->getPosition(), 5));
    EXPECT_EQ(ended->getLocalZOrder(), 5) << "a finished projectile keeps its depth";
}

// A drop is picked up through a relayed event, so the pick by seat 4 also takes the item off the
// local player's map.
TEST_F(BattleTest, APickedMapItemLeavesForEveryClientAndRaisesTheBombsInBombMode)
{
    // The mode is set before the battle starts, so the whole battle runs under it.
    battleRoomInfo.roomGameMode = 1;
    startDuel();
    BlockSprite* crate = layer()->findBlock(kCrateCol, kCrateRow);
    ASSERT_NE(crate, nullptr);
    battleRoomInfo.dropItemPool[2] = kBombCountItem;
    crate->_dropSlot = 2;
    layer()->destroyObject(crate);
    ASSERT_EQ(layer()->getMapItems().size(), 1u);
    TankSprite* picker = layer()->findPlayerTankBySeat(4);
    ASSERT_NE(picker, nullptr);
    const int maxBombs = picker->_maxBombs;

    // The last two values, the key of the crate's cell and slot 2, identify the drop. They match
    // the _dropCell and _dropSlot the map item received when the crate was destroyed.
    relay(kBattleEventItemPicked, 4, 0, 0, kBombCountItem, nextSeq++, 0, {BattleMapGrid::cellKey(kCrateCol, kCrateRow), 2});
    replayAll();
    EXPECT_TRUE(layer()->getMapItems().empty());
    EXPECT_EQ(soundPlays(9254), 1);
    // The limit goes up by one but stops at MaxBombModeBombCount, so a picker already there keeps
    // the same number.
    EXPECT_EQ(picker->_maxBombs, std::min(maxBombs + 1, MaxBombModeBombCount));

    relay(kBattleEventItemPicked, 4, 0, 0, kBombCountItem, nextSeq++, 0, {0, 2});
    replayAll();
    EXPECT_EQ(soundPlays(9254), 1) << "a second pick of the same drop finds nothing";
}
