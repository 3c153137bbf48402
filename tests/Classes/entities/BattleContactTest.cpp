// Through the physics engine: a weapon bullet flies through a destructible block and on into a
// hero; the battle's contact listener hears each pair by its body tags, lands the hit on the
// block, and the flight ends with the battle layer's destroy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleObjectTestKit.h"
#include "entities/BattlePhysics.h"
#include "entities/BlockSprite.h"
#include "entities/BulletSprite.h"
#include "entities/ProjectileFlight.h"
#include "net/GameGlobals.h"

USING_NS_CC;

namespace {

constexpr int kCrate = 2;   // obstacle 2: a 76 x 76 destructible box of 60 hit points
constexpr int kRifle = 1;   // weapon 1: a 24 x 24 bullet of damage 40

class BattleContactTest : public BattleObjectTest {
protected:
    void SetUp() override
    {
        BattleObjectTest::SetUp();
        scene = Scene::createWithPhysics();
        scene->getPhysicsWorld()->setGravity(Vec2::ZERO);
        fakes = installBattleFakes(scene);
        HeadlessDirector::runScene(scene);
    }

    // "begin 10 11": the phase and the two body tags, smaller first.
    void record(const char* phase, PhysicsContact& contact)
    {
        int a = contact.getShapeA()->getBody()->getTag();
        int b = contact.getShapeB()->getBody()->getTag();
        if (a > b) std::swap(a, b);
        events.push_back(std::string(phase) + " " + std::to_string(a) + " " + std::to_string(b));
    }

    std::vector<std::string> events;
};

} // namespace

TEST_F(BattleContactTest, ABulletMeetsTheBlockThenTheHeroAndEveryContactArrivesOnce)
{
    GameType = kGameTypePveStage;
    BlockSprite* block = keep(BlockSprite::create(kCrate, "blk_2"), Vec2(300, 300));
    TankSprite* hero = keep(TankSprite::create(kHeroLumo), Vec2(500, 300));
    BulletSprite* bullet = keep(BulletSprite::create(kRifle, 3), Vec2(-4096, -4096));
    ASSERT_NE(block, nullptr);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(bullet, nullptr);

    // Stands in for the battle's contact handler: a bullet that meets a block hits it; the
    // pair does not collide, so the bullet flies on as a piercing shot would.
    std::vector<int> blockResults;
    auto* listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [&](PhysicsContact& contact) {
        record("begin", contact);
        Node* a = contact.getShapeA()->getBody()->getNode();
        Node* b = contact.getShapeB()->getBody()->getNode();
        if (a == block || b == block) {
            blockResults.push_back(block->applyDamage(bullet->_damage));
            block->flashHit();
        }
        return false;
    };
    listener->onContactSeparate = [&](PhysicsContact& contact) { record("separate", contact); };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, fakes.battle);

    // From x 130 to x 700 in 1 s, level with both.
    ASSERT_TRUE(flyProjectile(bullet, Vec2(100, 300), 3, 30, 600, 1.0f));
    HeadlessDirector::step(70);

    const std::vector<std::string> expected = {"begin 10 11", "separate 10 11", "begin 9 10", "separate 9 10"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(blockResults, std::vector<int>{-1});
    EXPECT_EQ(block->_hitPoints, 20);
    EXPECT_EQ(fakes.battle->destroyed, std::vector<Node*>{bullet});
    // Neither the static block nor the hero was pushed.
    EXPECT_EQ(block->getPosition(), Vec2(300, 300));
    EXPECT_EQ(hero->getPosition(), Vec2(500, 300));
}
