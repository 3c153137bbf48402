// The physics bodies of the battle's projectiles and blocks: shape and size, dynamic or static,
// tag, mass, material and the three masks, made from the sample tables and pictures.
#include <gtest/gtest.h>

#include <functional>

#include "BattleObjectTestKit.h"
#include "common/ScreenScale.h"
#include "entities/BattlePhysics.h"
#include "entities/BlockAttackBullet.h"
#include "entities/BlockSprite.h"
#include "entities/BulletSprite.h"
#include "entities/SkillBulletSprite.h"

// Makes one object of each kind from a table of cases and compares its physics body with the
// expected one, then checks what may change on a finished object. Objects go through keep, which
// puts them into the battle layer and gives back the creator's reference, so the layer holds them
// from then on. The later tests cover the anchor of a block without a body, and tags, the dynamic
// switch and the kind, which are set after creation.
USING_NS_CC;

namespace {

enum class Shape { None, Box, Circle };

// Expected values for one kind of object. With Shape::None the test stops after the tag and scale,
// so box, radius and dynamic are not looked at.
struct BodyCase {
    const char* name;
    // A function rather than an object, because this table is built before a test has loaded its
    // tables and pictures; the object is made when the case runs.
    std::function<CreatorHeldSprite*()> make;
    Shape shape;
    Size box;     // Box: the body's size
    float radius; // Circle: the body's radius
    bool dynamic;
    int tag;
};

// The same skill picture serves three kinds: kind 1 gives a 36 x 36 box, kind 2 a circle of half
// that width, 18, and kind 3 no body. Projectiles and the pick-up with a body are dynamic, blocks
// static.
const BodyCase kBodies[] = {
    {"weapon bullet", [] { return BulletSprite::create(1, 2); }, Shape::Box, Size(24, 24), 0, true,
     kBattleTagBullet},
    {"pick-up", [] { return BulletSprite::createPickup(101); }, Shape::Box, Size(60, 60), 0, true,
     kBattleTagMapItem},
    {"skill projectile kind 1", [] { return SkillBulletSprite::create("item_proj_104", 3, 1); }, Shape::Box,
     Size(36, 36), 0, true, kBattleTagSkillProjectile},
    {"skill projectile kind 2", [] { return SkillBulletSprite::create("item_proj_104", 3, 2); }, Shape::Circle,
     Size(), 18, true, kBattleTagSkillProjectile},
    {"skill projectile kind 3", [] { return SkillBulletSprite::create("item_proj_104", 3, 3); }, Shape::None,
     Size(), 0, false, kBattleTagSkillProjectile},
    {"tower bullet", [] { return BlockAttackBullet::create("tower_bolt_4", 1); }, Shape::Box, Size(24, 24), 0, true,
     kBattleTagTowerBullet},
    {"block of shape 1", [] { return BlockSprite::create(10, "blk_10"); }, Shape::Box, Size(152, 76), 0, false,
     kBattleTagBlock},
    {"block of shape 2", [] { return BlockSprite::create(8, "blk_8"); }, Shape::Circle, Size(), 38, false,
     kBattleTagBlock},
    {"block of shape 0", [] { return BlockSprite::create(3, "blk_3"); }, Shape::None, Size(), 0, false,
     kBattleTagBlock},
};

class BattleObjectBodyTest : public BattleObjectTest {};

} // namespace

// keep passes a null object through, so a failed creation is caught by the check after it.
TEST_F(BattleObjectBodyTest, EachObjectHasTheBodyOfItsKindUnderTheBattleRules)
{
    for (const BodyCase& c : kBodies) {
        SCOPED_TRACE(c.name);
        CreatorHeldSprite* object = keep(c.make());
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getTag(), c.tag);
        EXPECT_FLOAT_EQ(object->getScale(), uiScale);
        PhysicsBody* body = object->getPhysicsBody();
        if (c.shape == Shape::None) {
            EXPECT_EQ(body, nullptr);
            continue;
        }
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getTag(), c.tag);
        EXPECT_EQ(body->isDynamic(), c.dynamic);
        EXPECT_EQ(body->getVelocity(), Vec2::ZERO);
        // Density times area would differ with the size, 5.76 for a 24 x 24 box and 36 for a 60 x
        // 60 one, so the mass has to be 1 for every body whatever its shape.
        EXPECT_FLOAT_EQ(body->getMass(), 1.0f);
        EXPECT_EQ(body->getCategoryBitmask(), kBattleCategoryBitmask);
        EXPECT_EQ(body->getCollisionBitmask(), kBattleCollisionBitmask);
        // All bits are set, so a contact with any non-zero category is reported, even for pairs
        // that the collision mask lets pass through each other.
        EXPECT_EQ(body->getContactTestBitmask(), -1);
        EXPECT_EQ(object->getAnchorPoint(), Vec2(0.5f, 0.5f));
        // With a single shape, the first one speaks for the whole body.
        ASSERT_EQ(body->getShapes().size(), 1u);
        PhysicsShape* shape = body->getFirstShape();
        EXPECT_FLOAT_EQ(shape->getMaterial().density, 0.01f);
        EXPECT_FLOAT_EQ(shape->getMaterial().restitution, 0);
        EXPECT_FLOAT_EQ(shape->getMaterial().friction, 0);
        if (c.shape == Shape::Box) {
            EXPECT_EQ(shape->getType(), PhysicsShape::Type::BOX);
            EXPECT_EQ(shape->getSize(), c.box);
        } else {
            EXPECT_EQ(shape->getType(), PhysicsShape::Type::CIRCLE);
            EXPECT_FLOAT_EQ(shape->getRadius(), c.radius);
        }
    }
}

// Obstacle 3 has body shape 0 and so no body. Its position then means its lower left corner, while
// the position of a block with a body means its centre; code that places blocks has to allow for
// both.
TEST_F(BattleObjectBodyTest, ABlockWithoutABodyKeepsItsCornerAnchor)
{
    BlockSprite* bodiless = keep(BlockSprite::create(3, "blk_3"));
    BlockSprite* walled = keep(BlockSprite::create(2, "blk_2"));
    ASSERT_NE(bodiless, nullptr);
    ASSERT_NE(walled, nullptr);
    EXPECT_EQ(bodiless->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(walled->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

// Contacts are told apart by the body's tag and removal by the node's tag, so the two must not
// drift apart when a projectile is given a new role.
TEST_F(BattleObjectBodyTest, RetaggingMovesTheBodyTagWithTheNodeTag)
{
    SkillBulletSprite* boxed = keep(SkillBulletSprite::create("item_proj_104", 2, 1));
    SkillBulletSprite* bodiless = keep(SkillBulletSprite::create("item_proj_104", 2, 3));
    ASSERT_NE(boxed, nullptr);
    ASSERT_NE(bodiless, nullptr);
    for (int tag : {kBattleTagItemProjectile, kBattleTagOtherProjectile}) {
        boxed->setBodyTag(tag);
        bodiless->setBodyTag(tag);
        EXPECT_EQ(boxed->getTag(), tag);
        EXPECT_EQ(boxed->getPhysicsBody()->getTag(), tag);
        // Without a body the node tag still follows: the battle's removal routes by it.
        EXPECT_EQ(bodiless->getTag(), tag);
    }

    boxed->setBodyDynamic(false);
    EXPECT_FALSE(boxed->getPhysicsBody()->isDynamic());
    boxed->setBodyDynamic(true);
    EXPECT_TRUE(boxed->getPhysicsBody()->isDynamic());
    // Without a body the switch does nothing; it must neither fail nor create one.
    bodiless->setBodyDynamic(true);
    EXPECT_EQ(bodiless->getPhysicsBody(), nullptr);

    // The kind changes later without touching the body made from it.
    boxed->setKind(2);
    EXPECT_EQ(boxed->getKind(), 2);
    EXPECT_EQ(boxed->getPhysicsBody()->getFirstShape()->getType(), PhysicsShape::Type::BOX);
}
