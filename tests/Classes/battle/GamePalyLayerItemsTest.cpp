// Battle items: each item type's objects, the flight, the effects on tanks, the follow-ups and
// the pick-up of items lying on the map.
#include <set>

#include "BattleItemKit.h"
#include "entities/BulletSprite.h"
#include "entities/SkillBulletSprite.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

// Drives battle items through the layer's useItem, monsterUseItem and pickUpMapItem calls and
// checks what they leave behind: projectiles, changed tank state, HUD calls, sounds or a sent
// message. Most tests edit the shared item row behind a guard, setting useType to pick the
// behaviour, then call useItem and look at the layer. Where time matters the harness steps frames
// of 1/60 s, while the row's times are in hundredths of a second. The pick-up tests work on the
// three item slots of playerInfo instead: offline a slot changes at once, online the touch only
// sends a 1039 event and the slot stays as it was.
USING_NS_CC;

namespace {

// One expected outcome of useItem for a given useType. The user, the position and the rest of the
// row stay the same for the whole table, so differences between entries come from the type alone.
struct ObjectCase {
    int type;
    int tag;
    int count;
    int z;      // -1: the use position's depth, -2: the user's z - 1
    // Not simply the row's body kind: that is 2 for the whole table, yet types such as 0 and 18
    // must produce kind 1.
    int kind;
    // The row's 77 except for type 4, whose projectiles must carry 50.
    int value;
    // Among these types only type 0 adds to the list; the others must leave its size unchanged
    // although their objects exist in the layer.
    bool listed; // joins the layer's projectile list
};
// The row: value 77, body kind 2, three projectiles for sweeps; the user faces up on team 1.
const ObjectCase kObjects[] = {
    {0, 17, 1, -1, 1, 77, true},  {9, 17, 1, -1, 2, 77, false},  {18, 17, 1, -1, 1, 77, false},
    {38, 17, 1, 30, 1, 77, false}, {40, 17, 1, -1, 1, 77, false}, {41, 17, 1, -1, 1, 77, false},
    {43, 17, 1, -1, 1, 77, false}, {44, 17, 1, 30, 1, 77, false}, {4, 17, 3, 1, 2, 50, false},
    {6, 16, 3, 30, 2, 77, false}, {7, 17, 3, 30, 2, 77, false},  {11, 16, 1, 1, 2, 77, false},
    {39, 17, 1, 0, 2, 77, false}, {51, 17, 1, -1, 1, 77, false}, {54, 17, 1, -2, 2, 77, false},
    {55, 17, 1, -2, 2, 77, false},
};

} // namespace

// No frame is stepped here, so the objects are examined exactly as they were created, before
// flight or contact can change them.
TEST_F(BattleItemTest, EachProjectileTypeMakesItsObjects)
{
    startOffline();
    TankSprite* own = layer()->getOwnTank();
    const Vec2 at = own->getPosition();
    for (const ObjectCase& c : kObjects) {
        RowGuard row(kItemId);
        row->useType = c.type;
        // The new objects are found by comparing the layer before and after the use, because the
        // test takes no result from useItem.
        const std::vector<SkillBulletSprite*> before = projectiles();
        const size_t listed = layer()->getSkillProjectiles().size();
        layer()->useItem(own, kItemId, nullptr, at);
        std::vector<SkillBulletSprite*> made;
        for (SkillBulletSprite* p : projectiles())
            if (std::find(before.begin(), before.end(), p) == before.end()) made.push_back(p);
        ASSERT_EQ(int(made.size()), c.count) << "type " << c.type;
        // The two negative marks stand for depths known only at run time: -1 follows the use
        // position and -2 puts the object just behind its user. Any other number is the literal z
        // order.
        const int z = c.z == -1 ? layer()->getDepthForPosition(at) : c.z == -2 ? own->getLocalZOrder() - 1 : c.z;
        for (SkillBulletSprite* p : made) {
            EXPECT_EQ(p->getTag(), c.tag) << "type " << c.type;
            EXPECT_EQ(p->getLocalZOrder(), z) << "type " << c.type;
            EXPECT_EQ(p->getKind(), c.kind) << "type " << c.type;
            EXPECT_EQ(p->_value, c.value) << "type " << c.type;
            EXPECT_EQ(p->getTeam(), own->getTeam()) << "type " << c.type;
            EXPECT_EQ(p->_ownerTank, own);
            EXPECT_EQ(p->_actionId, kItemId);
        }
        EXPECT_EQ(layer()->getSkillProjectiles().size(), listed + (c.listed ? 1 : 0)) << "type " << c.type;
        clearProjectiles();
    }
}

// Checks both ends of a flight: the first position right after the use, and the frame range in
// which the object leaves the layer.
TEST_F(BattleItemTest, AFlyingProjectileStartsBesideTheUserAndEndsItsFlightAtTheDistance)
{
    startOffline();
    TankSprite* own = layer()->getOwnTank();
    RowGuard row(kItemId);
    row->useType = 0;
    row->bodyKind = 0; // nothing in its way
    const Vec2 at = own->getPosition();
    layer()->useItem(own, kItemId, nullptr, at);
    ASSERT_EQ(projectiles().size(), 1u);
    SkillBulletSprite* p = projectiles()[0];
    // The extra reference keeps the pointer valid once the layer drops the projectile; without it
    // the getParent check after the flight would read a freed object. The release at the end of
    // the test balances it.
    p->retain();
    // The user faces up, so the 50 units of offset go into y alone.
    EXPECT_EQ(p->getPosition(), Vec2(at.x, at.y + 50));
    EXPECT_EQ(soundPlays(row->soundId), 1) << "one use plays its sound once";
    // The row's 100 hundredths of a second, then it is gone.
    harness->step(59);
    // 100 hundredths are 60 frames. After 59 the projectile must still be there, and two more
    // frames, 61 in all, carry it past the end. The position tolerance leaves room for the last
    // frame of flight.
    EXPECT_NE(p->getParent(), nullptr);
    EXPECT_NEAR(p->getPositionY(), at.y + 5 * cell(), 0.2f * cell());
    harness->step(2);
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_TRUE(layer()->getSkillProjectiles().empty());
    p->release();
}

// Covers the turned view: with the own team 0, a user whose direction is left must launch towards
// larger x, and picture, rotation and flight direction must all agree with that.
TEST_F(BattleItemTest, ATeamZeroViewerSeesALeftFacingUserFireTowardsPlusX)
{
    startRoom(kGameTypePvpRoom, 1, {{0, 6000, 1, 2, 1}, {4, kOwnId, 1, 5, 5}}, 4, 4);
    // The mirrored expectations below hold for team 0 only, so the test stops here if seat 4 did
    // not give the local player that team.
    ASSERT_EQ(layer()->getOwnTeam(), 0);
    TankSprite* own = layer()->getOwnTank();
    own->setDirection(TankSprite::kFacingLeft);
    RowGuard row(kItemId);
    row->useType = 0;
    const Vec2 at = own->getPosition();
    layer()->useItem(own, kItemId, nullptr, at);
    ASSERT_EQ(projectiles().size(), 1u);
    SkillBulletSprite* p = projectiles()[0];
    EXPECT_EQ(p->getPosition(), Vec2(at.x + 50, at.y));
    EXPECT_TRUE(p->isFlippedX());
    EXPECT_EQ(p->getRotation(), 180) << "the layer of team 0 is turned";
    EXPECT_EQ(p->_flightDirection, TankSprite::kFacingRight);
}

// The sound counts add up over the test. The unknown id must leave the count at 0, so the 1 after
// type 13 belongs to that use alone.
TEST_F(BattleItemTest, UsesThatCreateNothing)
{
    startOffline();
    TankSprite* own = layer()->getOwnTank();
    const int sound = tables().GetItemDataInfo(kItemId)->soundId;
    layer()->useItem(own, 99999, nullptr, own->getPosition());
    EXPECT_EQ(soundPlays(sound), 0) << "no row: not even the sound";
    {
        RowGuard row(kItemId);
        row->useType = 13;
        layer()->useItem(own, kItemId, nullptr, own->getPosition());
        EXPECT_EQ(soundPlays(sound), 1) << "a type without a behaviour plays its sound";
    }
    // With the row's own distance these two types make three projectiles each, as the table above
    // expects; here only the distance is lowered, so it is what stops them.
    for (int type : {6, 7}) {
        RowGuard row(kItemId);
        row->useType = type;
        row->distance = 3;
        layer()->useItem(own, kItemId, nullptr, own->getPosition());
    }
    EXPECT_TRUE(projectiles().empty()) << "a sweep shorter than four cells sends nothing";
}

// The wanted target is the start plus the distance in cells along the facing, held between half a
// cell and the map size minus half a cell on the axis of movement. The other coordinate must not
// change.
TEST_F(BattleItemTest, ATeleportStopsHalfACellInsideTheMap)
{
    startOffline();
    TankSprite* own = layer()->getOwnTank();
    const float c = cell();
    const float w = layer()->mapWidth(), h = layer()->mapHeight();
    struct Case {
        int facing;
        Vec2 from;
        int cells;
        Vec2 to;
    };
    // The first case has room: 2.5 + 3 = 5.5 cells. The second would reach w - c + 3c = w + 2c and
    // is held at w - c/2. The fourth would reach 1.5 - 3 = -1.5 cells and is held at half a cell.
    const Case cases[] = {
        {TankSprite::kFacingRight, Vec2(2.5f * c, 2.5f * c), 3, Vec2(5.5f * c, 2.5f * c)},
        {TankSprite::kFacingRight, Vec2(w - c, 2.5f * c), 3, Vec2(w - c / 2, 2.5f * c)},
        {TankSprite::kFacingUp, Vec2(2.5f * c, h - c), 3, Vec2(2.5f * c, h - c / 2)},
        {TankSprite::kFacingLeft, Vec2(1.5f * c, 2.5f * c), 3, Vec2(c / 2, 2.5f * c)},
        {TankSprite::kFacingDown, Vec2(2.5f * c, 1.5f * c), 3, Vec2(2.5f * c, c / 2)},
    };
    for (const Case& k : cases) {
        RowGuard row(kItemId);
        row->useType = 17;
        row->distance = k.cells;
        own->setDirection(k.facing);
        own->setPosition(k.from);
        layer()->useItem(own, kItemId, nullptr, k.from);
        EXPECT_EQ(own->getPosition(), k.to) << "facing " << k.facing << " from " << k.from.x << "," << k.from.y;
    }
}

// The steps share one row and the same two tanks, so results carry over: the counts after type 5
// include the attack that type 3 already put on the other tank. Changing the order means changing
// the expected numbers.
TEST_F(BattleItemTest, EffectTypesReachTheTanksTheyName)
{
    startDuel(kGameTypePvpRoom);
    TankSprite* own = layer()->getOwnTank();
    TankSprite* other = layer()->findPlayerTankBySeat(4);
    ASSERT_NE(other, nullptr);
    auto itemAttacks = [](TankSprite* t) { return t->getItemAttacks().size(); };

    RowGuard row(kItemId);
    row->effectValue21 = 500;
    row->useType = 3; // the other side
    layer()->useItem(own, kItemId, nullptr, own->getPosition());
    EXPECT_EQ(itemAttacks(own), 0u);
    EXPECT_EQ(itemAttacks(other), 1u);
    row->useType = 5; // the user's side
    layer()->useItem(own, kItemId, nullptr, own->getPosition());
    EXPECT_EQ(itemAttacks(own), 1u);
    EXPECT_EQ(itemAttacks(other), 1u);

    // For this type effectValue16 is armour and effectValue20 is health. Health starts 100 below
    // the maximum and gains 40, which leaves it 60 below; armour starts at 0 and is capped by the
    // tank's own maximum.
    row->useType = 2;
    row->effectValue16 = 30;
    row->effectValue20 = 40;
    own->setArmour(0);
    own->setHp(own->_maxHp - 100);
    layer()->useItem(own, kItemId, nullptr, own->getPosition());
    EXPECT_EQ(own->getArmour(), std::min(30, own->_maxArmour));
    EXPECT_EQ(own->getHp(), own->_maxHp - 60);

    row->useType = 21;
    layer()->useItem(other, kItemId, nullptr, other->getPosition());
    EXPECT_TRUE(other->_status.disguised) << "the other-team mark";

    row->useType = 56;
    layer()->useItem(other, kItemId, nullptr, other->getPosition());
    EXPECT_EQ(hud()->count("showRadar 1"), 0) << "the radar is the local player's only";
    layer()->useItem(own, kItemId, nullptr, own->getPosition());
    EXPECT_EQ(hud()->count("showRadar 1"), 1);

    // Seat 0 is the local player's. Both charges start at 0 with different limits, 40 and 9, so a
    // mix-up between the two would show.
    _RoomSeatInfo& seat = battleRoomInfo.seats[0];
    seat.attackChargeBase = 40;
    seat.attackCharge = 0;
    seat.skillChargeMax = 9;
    seat.skillCharge = 0;
    row->useType = 45;
    layer()->useItem(own, kItemId, nullptr, own->getPosition());
    EXPECT_EQ(seat.attackCharge, 40);
    EXPECT_EQ(seat.skillCharge, 9);

    row->useType = 20;
    layer()->useItem(other, kItemId, nullptr, other->getPosition());
    EXPECT_TRUE(other->_status.stealthed);
    // The status is set by the use itself, but visibility is checked only after half a second of
    // frames.
    harness->step(30);
    EXPECT_FALSE(other->isVisible()) << "a stealthed tank of the other side disappears";

    row->useType = 12;
    // The position argument, not the user's own place, decides where the copy appears. The copy
    // shares the user's team and player id but has only 5 health.
    layer()->useItem(own, kItemId, nullptr, Vec2(4.5f * cell(), 4.5f * cell()));
    ASSERT_EQ(layer()->getSummonedTanks().size(), 1u);
    TankSprite* copy = layer()->getSummonedTanks().at(0);
    EXPECT_EQ(copy->getHp(), 5);
    EXPECT_EQ(copy->getTeam(), own->getTeam());
    EXPECT_EQ(copy->_playerId, own->_playerId);
    EXPECT_EQ(copy->getPosition(), Vec2(4.5f * cell(), 4.5f * cell()));
}

TEST_F(BattleItemTest, ABlockDisguiseTakesTheEventsTileAndOnlyOnce)
{
    startOffline();
    TankSprite* own = layer()->getOwnTank();
    RowGuard row(kItemId);
    row->useType = 10;
    row->effectValue21 = 500;
    const int tile = anyBlockTile();
    ASSERT_NE(tile, 0);
    // The tile to imitate travels in the event's first argument, not in the item row.
    _Event_Data_Info event;
    event.args[0] = tile;
    const float c = cell();
    // A point off the centre on purpose: 2.2 and 1.9 cells lie in column 2, row 1, whose centre is
    // (2.5, 1.5) cells. The use must snap the tank there.
    const Vec2 off(2.2f * c, 1.9f * c);
    // The picture has no name or tag to look for, so it is recognised by its z order of 30
    // together with an anchor at the corner.
    auto pictures = [own] {
        int n = 0;
        for (Node* child : own->getChildren())
            if (child->getLocalZOrder() == 30 && child->getAnchorPoint() == Vec2::ZERO) ++n;
        return n;
    };
    layer()->useItem(own, kItemId, &event, off);
    EXPECT_EQ(pictures(), 1) << "the block's picture on the tank";
    EXPECT_EQ(own->getPosition(), Vec2(2.5f * c, 1.5f * c)) << "the cell's centre";
    // The second use must find the tank already cloaked, otherwise it would not test the repeat;
    // hence the assertion before it.
    harness->step(1);
    ASSERT_TRUE(own->_status.cloaked);
    layer()->useItem(own, kItemId, &event, off);
    EXPECT_EQ(pictures(), 1) << "already disguised";
}

// The same call is made twice with only sheepForm changed between, so the empty first result is
// due to the held state and not to the row or the place.
TEST_F(BattleItemTest, AComputerTankThatIsHeldUsesNothing)
{
    startOffline();
    BattleHarness::setLevelMonsterCount(layer(), 1);
    TankSprite* monster = BattleHarness::placeMonster(layer(), 0, 4, 4);
    RowGuard row(kItemId);
    row->useType = 0;
    monster->setDirection(TankSprite::kFacingDown);
    monster->_status.sheepForm = 1;
    layer()->monsterUseItem(monster, kItemId, nullptr);
    EXPECT_TRUE(projectiles().empty());
    monster->_status.sheepForm = 0;
    layer()->monsterUseItem(monster, kItemId, nullptr);
    ASSERT_EQ(projectiles().size(), 1u);
    EXPECT_EQ(projectiles()[0]->getTeam(), TankSprite::kTeamMonsters);
}

// Follows a laid item through its whole life: laid, hidden when its time is up, removed, replaced
// by the follow-up, and that one gone too.
TEST_F(BattleItemTest, AStationaryItemLeavesAShortFollowUpWhereItWasLaid)
{
    startOffline();
    TankSprite* own = layer()->getOwnTank();
    RowGuard row(kItemId);
    row->useType = 54;
    // 50 hundredths of a second are 30 frames, so the 31 frames stepped below end just after its
    // life.
    row->stationaryLife = 50;
    row->followImage = row->projectileImage;
    const Vec2 at = own->getPosition();
    layer()->useItem(own, kItemId, nullptr, at);
    ASSERT_EQ(projectiles().size(), 1u);
    SkillBulletSprite* laid = projectiles()[0];
    // Held past its removal from the layer, since the wait below keeps asking this object for its
    // parent.
    laid->retain();
    EXPECT_TRUE(laid->_stationary);
    EXPECT_EQ(laid->getLaunched(), 1);
    EXPECT_TRUE(own->_stationaryLaunched);
    own->setPosition(at + Vec2(5 * cell(), 5 * cell())); // out of the follow-up's way
    harness->step(31);
    EXPECT_FALSE(laid->isVisible()) << "its life is over";
    // Hiding and removal are separate events: the item is invisible first and may leave the layer
    // some frames later, so the test waits up to 20 frames instead of expecting a fixed one.
    harness->stepUntil([&] { return laid->getParent() == nullptr; }, 20);
    std::vector<SkillBulletSprite*> now = projectiles();
    ASSERT_EQ(now.size(), 1u) << "the follow-up replaced it";
    EXPECT_EQ(now[0]->getTag(), 21);
    EXPECT_EQ(now[0]->getPosition(), at);
    EXPECT_EQ(now[0]->getLaunched(), 1) << "copied from the laid item";
    // 0.05 s are 3 frames; the fourth is past the end.
    harness->step(4);
    EXPECT_TRUE(projectiles().empty()) << "a follow-up lives 0.05 s";
    laid->release();
}

// Skips the flight: the test builds the state at its end by hand and calls the follow-up step
// directly.
TEST_F(BattleItemTest, TheAreaFollowUpComesToTheLandingPointAndStaysItsLife)
{
    startOffline();
    TankSprite* own = layer()->getOwnTank();
    RowGuard row(kItemId);
    row->useType = 43;
    // Here the value is the follow-up's life in hundredths: 20 are 12 frames, so 13 steps outlast
    // it.
    row->effectValue21 = 20;
    row->followImage = row->projectileImage;
    SkillBulletSprite* p = SkillBulletSprite::create(row->projectileImage, 0, 2);
    ASSERT_NE(p, nullptr);
    p->_ownerTank = own;
    p->_actionId = kItemId;
    p->_landingPoint = Vec2(6.5f * cell(), 6.5f * cell());
    // Far from both the landing point and the user, so a follow-up that copied the placeholder's
    // position would fail the check below.
    p->setPosition(-2048, -2048);
    p->setBodyTag(21); // the placeholder an ended area projectile leaves
    layer()->addChild(p, 30);
    // Only after addChild, when the layer holds its own reference; given up earlier, the object
    // could be freed before it is used.
    p->releaseCreatorReference();
    layer()->spawnItemProjectileForTeam(p);
    std::vector<SkillBulletSprite*> now = projectiles();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0]->getTag(), 21);
    EXPECT_EQ(now[0]->getPosition(), Vec2(6.5f * cell(), 6.5f * cell()));
    EXPECT_EQ(now[0]->_ownerPoint, own->getPosition());
    harness->step(13);
    EXPECT_TRUE(projectiles().empty());
}

// ---- pick-up ---------------------------------------------------------------------------------

TEST_F(BattleItemTest, PickUpRulesOffline)
{
    startOffline();
    TankSprite* own = layer()->getOwnTank();
    const _item_data_Info* row = tables().GetItemDataInfo(kPickItem);
    ASSERT_NE(row, nullptr);
    const int max = row->slotMax;
    // A slot word has the item id in its upper 16 bits. Taking one more of the same item adds 1 to
    // the word, so here the low part goes from 0x101 to 0x102.
    const int32_t word = int32_t((uint32_t(kPickItem) << 16) | 0x101u);
    const int32_t other = int32_t((uint32_t(kOtherItem) << 16) | 1u);
    struct Case {
        const char* what;
        int32_t slots[3];
        // Offset of the item from the tank in cells; 0.5 is already too far to pick up.
        float dx;
        bool monster;
        int result;
        int32_t after[3];
    };
    // The second case has a free slot before the item's own one and must still use its own. In the
    // fourth the own slot already holds slotMax, and nothing may spill into the others. Result 2
    // means taken, 0 means left alone.
    const Case cases[] = {
        {"an empty slot takes it", {other, 0, 0}, 0, false, 2, {other, word, 0}},
        {"the item's own slot first", {other, 0, word}, 0, false, 2, {other, 0, word + 1}},
        {"all slots hold others", {other, other, other}, 0, false, 0, {other, other, other}},
        {"its own slot is full", {other, other, int32_t((uint32_t(kPickItem) << 16) | uint32_t(max))}, 0, false, 0,
         {other, other, int32_t((uint32_t(kPickItem) << 16) | uint32_t(max))}},
        {"half a cell away", {0, 0, 0}, 0.5f, false, 0, {0, 0, 0}},
        {"a monster never picks up", {0, 0, 0}, 0, true, 0, {0, 0, 0}},
    };
    BattleHarness::setLevelMonsterCount(layer(), 1);
    TankSprite* monster = BattleHarness::placeMonster(layer(), 0, 6, 6);
    for (const Case& c : cases) {
        // The slots are global state, so each case writes all three before the call and inherits
        // nothing from the one before.
        for (int i = 0; i < 3; ++i) playerInfo.values[_PlayerInfo::kValueItemSlot1 + i] = c.slots[i];
        TankSprite* tank = c.monster ? monster : own;
        BulletSprite* item = placeMapItem(kPickItem, tank->getPosition() + Vec2(c.dx * cell(), 0));
        EXPECT_EQ(layer()->pickUpMapItem(item, tank), c.result) << c.what;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueItemSlot1 + i], c.after[i]) << c.what << " slot " << i;
        layer()->destroyObject(item);
    }
    // Only the first case fills slot index 1; the second takes its item into index 2, so exactly
    // one such call is expected.
    EXPECT_EQ(hud()->count("setItemButton 1 " + std::to_string(kPickItem) + " 1"), 1);
}

TEST_F(BattleItemTest, OnlineAPickUpIsReportedOncePerTouchAndTheSlotWaitsForTheEvent)
{
    startDuel(kGameTypePvpRoom);
    TankSprite* own = layer()->getOwnTank();
    TankSprite* other = layer()->findPlayerTankBySeat(4);
    // Empty slots, the situation in which the offline pick-up succeeds at once, so the 0 returned
    // below comes from being online.
    for (int i = 0; i < 3; ++i) playerInfo.values[_PlayerInfo::kValueItemSlot1 + i] = 0;
    BulletSprite* item = placeMapItem(kPickItem, own->getPosition());
    // Slot and cell get different values because both return in field4 of the report, the cell
    // first and the slot second.
    item->_dropSlot = 3;
    item->_dropCell = int32_t((1u << 16) | 2u);
    // Drops what was sent during the start. From here on nothing is taken out, so the 1039 counts
    // below add up: 1, still 1, then 2.
    harness->takeSent();
    EXPECT_EQ(layer()->pickUpMapItem(item, own), 0);
    EXPECT_EQ(layer()->pickUpMapItem(item, own), 0);
    harness->step(1);
    const std::vector<HarnessSentFrame> sent = harness->sentOf(1039);
    ASSERT_EQ(sent.size(), 1u) << "one report until the two part";
    game::ProtocolUserCtrlEvent_1039 event;
    ASSERT_TRUE(event.ParseFromString(sent[0].body));
    EXPECT_EQ(uint32_t(event.field1()) >> 28, 14u);
    EXPECT_EQ(event.field2() & 0xFFFF, kPickItem);
    ASSERT_EQ(event.field4_size(), 2);
    EXPECT_EQ(event.field4(0), int32_t((1u << 16) | 2u)) << "the cell word: row << 16 | column";
    EXPECT_EQ(event.field4(1), 3);
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueItemSlot1], 0) << "the slot fills when the event comes back";
    EXPECT_EQ(item->getParent(), layer());

    other->setPosition(item->getPosition());
    layer()->pickUpMapItem(item, other);
    harness->step(1);
    EXPECT_EQ(harness->sentOf(1039).size(), 1u) << "only the local player's own tank reports";

    // The end of the contact clears the tank's pick-up lock. That is what allows the next touch of
    // the same item to be reported again.
    layer()->handleContactSeparate(item, own);
    EXPECT_EQ(own->_pickupLock, 0);
    layer()->pickUpMapItem(item, own);
    harness->step(1);
    EXPECT_EQ(harness->sentOf(1039).size(), 2u);
}
