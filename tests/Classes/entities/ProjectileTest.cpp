// The battle's projectiles: what each takes from its table row or arguments, the overlay picture,
// the pick-up form, the flight effects, the hit map, the trail effects, ownership, and the
// straight flight along each facing.
#include <gtest/gtest.h>

#include <functional>

#include "BattleObjectTestKit.h"
#include "EffectTestKit.h"
#include "common/ResourcePath.h"
#include "effects/EffectSprite.h"
#include "entities/BattlePhysics.h"
#include "entities/BlockAttackBullet.h"
#include "entities/BulletSprite.h"
#include "entities/ProjectileFlight.h"
#include "entities/SkillBulletSprite.h"
#include "tables/TablesManager.h"

// Builds projectiles through their static create functions and reads back their fields, children,
// log output and motion. The fixture writes small weapon and item tables before each test, so
// expected values such as damage 77 trace back to rows in this code. Most objects pass through
// keep before they are read, while the ownership test leaves keep out because it counts references
// itself. Time moves only through HeadlessDirector::step, whose argument is a number of frames.
// The two flight tests share the battle's destroyed list across their cases and clear it before
// each one.
USING_NS_CC;

namespace {

// Keys of the rows that SetUp writes. Each "Without" row lacks one picture, so a failed create can
// be pinned to that picture alone.
constexpr int kWeapon = 7;
constexpr int kWeaponWithoutPicture = 8;
constexpr int kItem = 901;
constexpr int kItemWithoutIcon = 902;
constexpr int kItemWithoutGround = 903;
// Must match column 18 of the kWeapon row, which SetUp writes as the literal text "1201". Changing
// one without the other breaks the flight effect tests.
constexpr int kFlightEffect = 1201;

class ProjectileTest : public BattleObjectTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and the tables are replaced on top of it. Rows are
        // sparse: csvRow receives only the columns a test reads, so a new check on another column
        // needs an entry here.
        BattleObjectTest::SetUp();
        // Weapon columns: 8 damage, 16 bullet picture, 18 flight effect, 20 the bullet's value,
        // 28 and 29 the block and tank collision values.
        useTable("weapon.csv",
                 {csvRow(kWeapon, {{8, "77"}, {16, "bullet_1"}, {18, "1201"}, {20, "41"}, {28, "3"}, {29, "4"}}),
                  csvRow(kWeaponWithoutPicture, {{8, "77"}, {16, "bullet_none"}})});
        // Item columns: 24 icon, 26 projectile effect, 59 the picture lying on the map.
        useTable("item.csv", {csvRow(kItem, {{24, "icon_item_101"}, {59, "item_ground_101"}}),
                              csvRow(kItemWithoutIcon, {{24, "icon_none"}, {59, "item_ground_101"}}),
                              csvRow(kItemWithoutGround, {{24, "icon_item_101"}})});
    }

    // Returns the effects in child order and leaves out other children, such as a pick-up's icon.
    // The pointers are not retained, so they are good only while something else keeps the children
    // alive.
    static std::vector<EffectSprite*> effectsOn(Node* node)
    {
        std::vector<EffectSprite*> effects;
        for (Node* child : node->getChildren())
            if (auto* effect = dynamic_cast<EffectSprite*>(child)) effects.push_back(effect);
        return effects;
    }
};

} // namespace

// The single value 41 in column 20 must land in both _bulletValue and _bulletValueCopy. The size
// 24, the tag, the flags and the sound -1 are start values that no column of the row supplies.
TEST_F(ProjectileTest, ABulletTakesItsWeaponRowAndStartsWithTheRecordsValues)
{
    BulletSprite* b = keep(BulletSprite::create(kWeapon, 4));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->_damage, 77);
    EXPECT_EQ(b->_effectFacing, 4);
    EXPECT_EQ(b->_flightEffectId, kFlightEffect);
    EXPECT_EQ(b->_bulletValue, 41);
    EXPECT_EQ(b->_bulletValueCopy, 41);
    EXPECT_EQ(b->_blockCollide, 3);
    EXPECT_EQ(b->_tankCollide, 4);
    EXPECT_FLOAT_EQ(b->_width, 24);
    EXPECT_FLOAT_EQ(b->_height, 24);
    EXPECT_EQ(b->getTag(), kBattleTagBullet);
    EXPECT_FALSE(b->_firstFlag);
    EXPECT_TRUE(b->_secondFlag);
    EXPECT_EQ(b->_bodyShape, 1);
    EXPECT_EQ(b->_soundId, -1);
    EXPECT_EQ(b->getTeam(), 0);
    EXPECT_EQ(b->_ownerTank, nullptr);
    EXPECT_EQ(b->_flightEffect, nullptr);
    EXPECT_FALSE(b->_removed);
    b->setTeam(2);
    EXPECT_EQ(b->getTeam(), 2);
}

// Every factory reports failure by returning null instead of a half-built object, so callers have
// to test the result. Nothing goes through keep here because no object is expected.
TEST_F(ProjectileTest, NoRowOrNoPictureMakesNoObject)
{
    struct Case {
        const char* name;
        // The common Node* result lets lambdas that return different projectile classes sit in one
        // table; each derived pointer converts when the function is called.
        std::function<Node*()> make;
    };
    const Case cases[] = {
        {"weapon without a row", [] { return BulletSprite::create(4242, 2); }},
        {"weapon without its picture", [] { return BulletSprite::create(kWeaponWithoutPicture, 2); }},
        {"item without a row", [] { return BulletSprite::createPickup(4242); }},
        {"item without a ground picture", [] { return BulletSprite::createPickup(kItemWithoutGround); }},
        {"skill projectile without its picture", [] { return SkillBulletSprite::create("nothing_here", 2, 1); }},
        {"skill projectile named outside its folder", [] { return SkillBulletSprite::create("../csv/item", 2, 1); }},
        {"tower bullet without its picture", [] { return BlockAttackBullet::create("nothing_here", 1); }},
    };
    for (const Case& c : cases) EXPECT_EQ(c.make(), nullptr) << c.name;
    // A null result alone would also fit a file that is merely absent. The log line shows that the
    // name itself was refused, after ".png" had been added to it.
    EXPECT_TRUE(log.contains("refused resource name \"../csv/item.png\""));
}

TEST_F(ProjectileTest, TheOverlayPictureComesFromTheDownloadedTreeOnly)
{
    // The sample bullet exists in the bundle only: the texture shows, no overlay.
    BulletSprite* bundled = keep(BulletSprite::create(kWeapon, 2));
    ASSERT_NE(bundled, nullptr);
    EXPECT_EQ(bundled->_image, nullptr);
    EXPECT_EQ(bundled->getChildrenCount(), 0u);

    copyBundleToWritable("data/res/gameEffect/bullet_1.png");
    forgetDownloadedCopies(); // as the resource update does once it has written files
    BulletSprite* downloaded = keep(BulletSprite::create(kWeapon, 2));
    ASSERT_NE(downloaded, nullptr);
    ASSERT_NE(downloaded->_image, nullptr);
    EXPECT_EQ(downloaded->_image->getParent(), downloaded);
    // The overlay's position is the bullet's full 24 by 24 size, not half of it. The flight
    // effect, by contrast, sits at (12, 12).
    EXPECT_EQ(downloaded->_image->getPosition(), Vec2(24, 24));
    EXPECT_EQ(downloaded->_image->getLocalZOrder(), 1);

    // A table name never reaches outside the game's folders.
    BulletSprite* probe = keep(BulletSprite::create(kWeapon, 2));
    ASSERT_NE(probe, nullptr);
    // This bullet already received an overlay from create, because the copy is now in the writable
    // tree. Clearing the member makes the null check below depend on loadImage alone. The old
    // overlay is still a child, which is why the child count is compared with a saved number and
    // not with zero.
    probe->_image = nullptr;
    const ssize_t children = probe->getChildrenCount();
    probe->loadImage("../../data/res/gameEffect/bullet_1");
    EXPECT_EQ(probe->_image, nullptr);
    EXPECT_EQ(probe->getChildrenCount(), children);
    EXPECT_TRUE(log.contains("refused resource name"));
}

// A miss is remembered, so later shots with the same picture neither search again nor write to the
// log. The memory lasts until forgetDownloadedCopies is called.
TEST_F(ProjectileTest, AnAbsentOverlayIsLookedUpOnceAndNotLoggedPerShot)
{
    // Drops what was logged before the first shot, so a "file not found" line can come only from
    // the three creates below.
    log.clear();
    for (int shot = 0; shot < 3; ++shot) {
        BulletSprite* b = keep(BulletSprite::create(kWeapon, 2));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->_image, nullptr);
    }
    EXPECT_FALSE(log.contains("file not found")) << log.text();

    // Looked up once: a copy that turns up without an update goes unseen...
    copyBundleToWritable("data/res/gameEffect/bullet_1.png");
    BulletSprite* before = keep(BulletSprite::create(kWeapon, 2));
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->_image, nullptr);
    // ...until the update has written files.
    forgetDownloadedCopies();
    BulletSprite* after = keep(BulletSprite::create(kWeapon, 2));
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->_image, nullptr);
}

TEST_F(ProjectileTest, APickupShowsItsIconOverAGlowAndIsTaggedAsAMapItem)
{
    BulletSprite* p = keep(BulletSprite::createPickup(kItem));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTag(), kBattleTagMapItem);
    ASSERT_NE(p->getPhysicsBody(), nullptr);
    // The node and its physics body carry the tag separately, so both are checked; setting one
    // does not set the other.
    EXPECT_EQ(p->getPhysicsBody()->getTag(), kBattleTagMapItem);
    EXPECT_EQ(p->_itemId, kItem);
    EXPECT_FLOAT_EQ(p->_width, 60);
    EXPECT_FLOAT_EQ(p->_height, 60);
    // Half of the 60 by 60 pick-up. Both the glow and the icon are placed here.
    const Vec2 centre(30, 30);

    std::vector<EffectSprite*> glows = effectsOn(p);
    ASSERT_EQ(glows.size(), 1u);
    EXPECT_EQ(glows[0]->getEffectId(), BulletSprite::kPickupGlowEffect);
    EXPECT_EQ(glows[0]->getFacing(), 0);
    EXPECT_EQ(glows[0]->getPosition(), centre);
    EXPECT_EQ(glows[0]->getLocalZOrder(), 10);
    EXPECT_FALSE(glows[0]->holdsCreatorReference()); // it goes with the pick-up

    // Two children, one of them the glow counted above, leave exactly one other node. The loop
    // below can therefore take whichever child is not an effect as the icon.
    ASSERT_EQ(p->getChildrenCount(), 2u);
    Node* icon = nullptr;
    for (Node* child : p->getChildren())
        if (!dynamic_cast<EffectSprite*>(child)) icon = child;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getContentSize(), Size(80, 80));
    EXPECT_EQ(icon->getPosition(), centre);
    // Icon and glow share z-order 10, so cocos2d draws them in the order in which they were added.
    EXPECT_EQ(icon->getLocalZOrder(), 10);

    // Without its icon the pick-up still lies there with its glow.
    BulletSprite* plain = keep(BulletSprite::createPickup(kItemWithoutIcon));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getChildrenCount(), 1u);
    EXPECT_EQ(effectsOn(plain).size(), 1u);
}

// The bullet keeps its pointer after the effect has left the scene, so a reference must keep the
// effect alive until then. Without one, the last check would read freed memory.
TEST_F(ProjectileTest, TheFlightEffectStaysReadableAfterItHasEnded)
{
    // A flight effect that ends after 0.1 s.
    useTable("effect_time.csv", {csvRow(kFlightEffect, {{3, "10"}, {4, "1201"}, {8, "10"}})});
    BulletSprite* b = keep(BulletSprite::create(kWeapon, 5));
    ASSERT_NE(b, nullptr);
    b->attachFlightEffect();
    EffectSprite* effect = b->_flightEffect;
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getParent(), b);
    EXPECT_EQ(effect->getEffectId(), kFlightEffect);
    EXPECT_EQ(effect->getFacing(), 5);
    EXPECT_EQ(effect->getKind(), 2);
    // The middle of the bullet: half of 24 on each axis.
    EXPECT_EQ(effect->getPosition(), Vec2(12, 12));
    EXPECT_EQ(effect->getLocalZOrder(), 1);

    // At 60 frames a second, 0.1 s is 6 frames, so 30 frames are well past the effect's end.
    HeadlessDirector::step(30);
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_EQ(b->_flightEffect->getEffectId(), kFlightEffect);
}

TEST_F(ProjectileTest, SkillAndTowerProjectilesStartWithTheRecordsValues)
{
    // The 5 becomes the effect's facing, while the 2 is read back through both getKind and
    // _direction.
    SkillBulletSprite* s = keep(SkillBulletSprite::create("item_proj_104", 5, 2));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->_effectFacing, 5);
    EXPECT_EQ(s->getKind(), 2);
    EXPECT_FLOAT_EQ(s->_width, 36);
    EXPECT_FLOAT_EQ(s->_height, 36);
    EXPECT_FALSE(s->_firstFlag);
    EXPECT_TRUE(s->_secondFlag);
    EXPECT_EQ(s->_direction, 2);
    EXPECT_EQ(s->_value, 50);
    EXPECT_EQ(s->_soundId, -1);
    EXPECT_EQ(s->_counters[0], 1);
    EXPECT_EQ(s->_counters[1], 1);
    EXPECT_EQ(s->getLaunched(), 0);
    EXPECT_EQ(s->getTeam(), 0);
    EXPECT_EQ(s->_ownerTank, nullptr);

    BlockAttackBullet* t = keep(BlockAttackBullet::create("tower_bolt_4", 3));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->_facing, 3);
    EXPECT_EQ(t->_kind, 1);
    EXPECT_EQ(t->_value, 50);
    EXPECT_FLOAT_EQ(t->_width, 24);
    EXPECT_EQ(t->getSourceId(), 0);
    EXPECT_FALSE(t->_removed);
    t->setSourceId(77);
    EXPECT_EQ(t->getSourceId(), 77);
    // The source id is also visible as the third entry of _words, so code that reads either place
    // must see the same number.
    EXPECT_EQ(t->_words[2], 77);
}

// Each pass makes a fresh projectile, since effects add up on the node. The team is set before the
// effect is attached because the expected turn depends on it: 180 degrees for team 0, none for
// teams 1 and 2.
TEST_F(ProjectileTest, AnItemsFlightEffectTurnsRoundForTeamZeroOnly)
{
    _item_data_Info item;
    item.effectId26 = 1203;
    for (int team : {0, 1, 2}) {
        SkillBulletSprite* s = keep(SkillBulletSprite::create("item_proj_104", 3, 1));
        ASSERT_NE(s, nullptr);
        s->setTeam(team);
        s->attachItemEffect(&item);
        // A null row adds nothing and does not fail; the count of one below covers both calls.
        s->attachItemEffect(nullptr);
        std::vector<EffectSprite*> effects = effectsOn(s);
        ASSERT_EQ(effects.size(), 1u) << "team " << team;
        EXPECT_EQ(effects[0]->getEffectId(), 1203);
        EXPECT_EQ(effects[0]->getFacing(), 3);
        EXPECT_EQ(effects[0]->getPosition(), Vec2(18, 18));
        EXPECT_EQ(effects[0]->getLocalZOrder(), 1);
        EXPECT_FLOAT_EQ(effects[0]->getRotation(), team == 0 ? 180 : 0) << "team " << team;
    }

    _skill_data_Info skill;
    skill.effectId = 1201;
    SkillBulletSprite* s = keep(SkillBulletSprite::create("item_proj_104", 4, 1));
    ASSERT_NE(s, nullptr);
    s->attachSkillEffect(&skill);
    s->attachSkillEffect(nullptr);
    std::vector<EffectSprite*> effects = effectsOn(s);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->getEffectId(), 1201);
    EXPECT_EQ(effects[0]->getFacing(), 4);
    EXPECT_FLOAT_EQ(effects[0]->getRotation(), 0); // team 0, but only item effects turn
}

TEST_F(ProjectileTest, TheHitMapKeepsOneEntryPerTankIdOfAllSixtyFourBits)
{
    SkillBulletSprite* s = keep(SkillBulletSprite::create("item_proj_104", 2, 1));
    ASSERT_NE(s, nullptr);
    // Cut to 32 bits, this id would become 1. Then hasHit(1) would be true and forgetHit(1) would
    // remove the wrong tank's entry.
    const uint64_t high = 0x100000001ull; // the same low 32 bits as 1
    s->markHit(high);
    // Marking twice must not stack: a single forgetHit further down clears the id completely.
    s->markHit(high);
    EXPECT_TRUE(s->hasHit(high));
    EXPECT_FALSE(s->hasHit(1));
    s->forgetHit(1); // absent: nothing
    EXPECT_TRUE(s->hasHit(high));
    s->forgetHit(high);
    EXPECT_FALSE(s->hasHit(high));
    s->forgetHit(high);
    EXPECT_FALSE(s->hasHit(high));
}

TEST_F(ProjectileTest, TrailEffectsLeaveTheMapAndTheMembersKeepTheirValues)
{
    SkillBulletSprite* s = keep(SkillBulletSprite::create("item_proj_104", 2, 1));
    ASSERT_NE(s, nullptr);
    // The nodes are held by the test so that they can still be inspected once they are off the
    // map. Slot 1 stays null to show that a gap between effects is skipped.
    Node* first = hold(Node::create());
    Node* third = hold(Node::create());
    fakes.battle->addChild(first);
    fakes.battle->addChild(third);
    // A long action gives the cleanup check something to find: removal without cleanup would leave
    // it on the node.
    third->runAction(DelayTime::create(5));
    s->_trailEffects[0] = first;
    s->_trailEffects[2] = third;

    s->removeTrailEffects();
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(third->getParent(), nullptr);
    EXPECT_EQ(third->getNumberOfRunningActions(), 0); // removed with cleanup
    // Removal takes the nodes off the map but leaves the array as it was, so a set slot does not
    // mean that the effect is still shown.
    EXPECT_EQ(s->_trailEffects[0], first);
    EXPECT_EQ(s->_trailEffects[1], nullptr);
    EXPECT_EQ(s->_trailEffects[2], third);
    s->removeTrailEffects(); // again: off the map already, nothing happens
}

// The created object must survive the pool on the creator's reference alone. None of these objects
// is added to a parent or passed through keep, because either would add a reference and hide a
// missing one.
TEST_F(ProjectileTest, CreateHandsTheCallerAReferenceThatOutlivesThePool)
{
    struct Case {
        const char* name;
        std::function<CreatorHeldSprite*()> make;
    };
    const Case cases[] = {
        {"bullet", [] { return BulletSprite::create(kWeapon, 2); }},
        {"pick-up", [] { return BulletSprite::createPickup(kItem); }},
        {"skill projectile", [] { return SkillBulletSprite::create("item_proj_104", 2, 1); }},
        {"tower bullet", [] { return BlockAttackBullet::create("tower_bolt_4", 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int freed = 0;
        CreatorHeldSprite* object = c.make();
        ASSERT_NE(object, nullptr);
        FreeCounter::attach(object, &freed);
        HeadlessDirector::step(1); // the frame drains the autorelease pool
        EXPECT_EQ(freed, 0);
        EXPECT_TRUE(object->holdsCreatorReference());
        // This gives up the last reference, so the counter must reach 1. Holding on to the object
        // without this call would leak it.
        object->releaseCreatorReference();
        HeadlessDirector::step(1);
        EXPECT_EQ(freed, 1);
    }
}

namespace {

// One straight flight for each of the four facings: 2 left, 3 right, 4 up, 5 down. For facing 2, x
// starts at 500 - 30 = 470 and ends at 500 - 180 = 320, a path of 150.
struct FlightCase {
    int facing;
    Vec2 start;  // from (500, 300), 30 out
    Vec2 target; // 180 out
};
const FlightCase kFlights[] = {
    {2, Vec2(470, 300), Vec2(320, 300)},
    {3, Vec2(530, 300), Vec2(680, 300)},
    {4, Vec2(500, 330), Vec2(500, 480)},
    {5, Vec2(500, 270), Vec2(500, 120)},
};

// Half a pixel absorbs rounding yet is far below the 2.5 px of one frame, so a flight that is one
// frame early or late still fails.
void expectNear(const Vec2& actual, const Vec2& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 0.5f);
    EXPECT_NEAR(actual.y, expected.y, 0.5f);
}

} // namespace

TEST_F(ProjectileTest, AProjectileFliesItsFacingFrameByFrameAndEndsAtItsReach)
{
    // 150 px in 1 s: 2.5 px a frame. An action's first frame starts it (no time passes), so
    // frame k shows k - 1 steps and the flight ends on frame 61.
    for (const FlightCase& c : kFlights) {
        SCOPED_TRACE(c.facing);
        fakes.battle->destroyed.clear();
        BulletSprite* b = keep(BulletSprite::create(kWeapon, c.facing));
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(flyProjectile(b, Vec2(500, 300), c.facing, 30, 180, 1.0f));
        expectNear(b->getPosition(), c.start);
        HeadlessDirector::step(1);
        expectNear(b->getPosition(), c.start);
        // Frame 31 shows 30 steps, or 75 px, which is half the path: x = 395 for facing 2.
        HeadlessDirector::step(30);
        expectNear(b->getPosition(), c.start.lerp(c.target, 0.5f));
        // Frame 60 shows 59 steps, one short of the target, so the battle must not have been told
        // yet.
        HeadlessDirector::step(29);
        EXPECT_TRUE(fakes.battle->destroyed.empty());
        HeadlessDirector::step(1);
        expectNear(b->getPosition(), c.target);
        ASSERT_EQ(fakes.battle->destroyed.size(), 1u);
        EXPECT_EQ(fakes.battle->destroyed[0], b);
        b->removeFromParent();
    }
}

// Only facings 2 to 5 fly. For others flyProjectile returns false and hands the object to the
// battle for destruction, without moving it or starting an action, so a caller must not expect a
// flight to end later.
TEST_F(ProjectileTest, AProjectileWithAFacingThatDoesNotFlyIsDestroyedAtOnce)
{
    for (int facing : {0, 1, 6, -2}) {
        SCOPED_TRACE(facing);
        fakes.battle->destroyed.clear();
        // The start point differs from the launch point (500, 300), so a projectile that had been
        // moved before the refusal would show up.
        BlockAttackBullet* t = keep(BlockAttackBullet::create("tower_bolt_4", 0), Vec2(40, 40));
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(flyProjectile(t, Vec2(500, 300), facing, 30, 180, 1.0f));
        ASSERT_EQ(fakes.battle->destroyed.size(), 1u);
        EXPECT_EQ(fakes.battle->destroyed[0], t);
        EXPECT_EQ(t->getNumberOfRunningActions(), 0);
        EXPECT_EQ(t->getPosition(), Vec2(40, 40));
        t->removeFromParent();
    }
}
