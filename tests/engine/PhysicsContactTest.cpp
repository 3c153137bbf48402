// Contact rules of the physics world against real Chipmunk: which pairs are told to the
// listeners, which collide, and when the callbacks run.
#include "LogCapture.h"
#include "PhysicsTestScene.h"

USING_NS_CC;

namespace {

const int ALL = -1;

struct MaskCase {
    const char* name;
    int categoryA, contactTestA, collisionA;
    int categoryB, contactTestB, collisionB;
    bool listenerAnswer;
    bool notified;
    bool collides;
};

const MaskCase kMaskCases[] = {
    {"defaults", ALL, ALL, ALL, ALL, ALL, ALL, true, true, true},
    {"listener refuses", ALL, ALL, ALL, ALL, ALL, ALL, false, true, true},
    {"A tests nothing: collides unseen", ALL, 0, ALL, ALL, ALL, ALL, true, false, true},
    {"B's test misses A's category", 0x1, ALL, ALL, ALL, 0x2, ALL, true, false, true},
    {"A's test misses B's category", ALL, 0x1, ALL, 0x2, ALL, ALL, true, false, true},
    {"A collides with nothing", ALL, ALL, 0, ALL, ALL, ALL, true, true, false},
    {"B's collision misses A's category", 0x1, ALL, ALL, ALL, ALL, 0x2, true, true, false},
    {"neither notify nor collide", 0x1, 0x4, 0x4, 0x2, 0x8, 0x8, true, false, false},
    {"edge masks against defaults", 19, 27, ALL, ALL, ALL, ALL, true, true, true},
    {"edge masks, disjoint category", 19, 27, ALL, 0x4, 0x4, ALL, true, false, true},
};

} // namespace

TEST_F(PhysicsSceneTest, ContactBitmasksDecideNotifyAndCollide)
{
    for (const MaskCase& c : kMaskCases) {
        SCOPED_TRACE(c.name);
        events.clear();
        Node* a = addBall(1, Vec2(0, 0));
        Node* b = addBall(2, Vec2(15, 0), 10.0f, false);
        PhysicsBody* ba = a->getPhysicsBody();
        PhysicsBody* bb = b->getPhysicsBody();
        ba->setCategoryBitmask(c.categoryA);
        ba->setContactTestBitmask(c.contactTestA);
        ba->setCollisionBitmask(c.collisionA);
        bb->setCategoryBitmask(c.categoryB);
        bb->setContactTestBitmask(c.contactTestB);
        bb->setCollisionBitmask(c.collisionB);
        onBegin = [&](PhysicsContact&) { return c.listenerAnswer; };

        for (int i = 0; i < 3; ++i) world->step(1.0f);
        EXPECT_EQ(count("begin 1 2"), c.notified ? 1 : 0);
        const bool pushed = a->getPositionX() < -4.0f;
        const bool collides = c.collides && (c.listenerAnswer || !c.notified);
        EXPECT_EQ(pushed, collides) << "x " << a->getPositionX();
        // Pre-solve only for notified pairs that were let through.
        EXPECT_EQ(count("pre 1 2"), c.notified && collides ? 3 : 0);

        a->setPosition(Vec2(-200, 0));
        world->step(1.0f);
        EXPECT_EQ(count("separate 1 2"), c.notified ? 1 : 0);
        a->removeFromParent();
        b->removeFromParent();
    }
}

TEST_F(PhysicsSceneTest, ARefusedPairIsLeftAloneUntilItSeparates)
{
    Node* a = addBall(1, Vec2(0, 0));
    addBall(2, Vec2(15, 0));
    int answers = 0;
    onBegin = [&](PhysicsContact&) { return ++answers > 1; };

    for (int i = 0; i < 4; ++i) world->step(1.0f);
    EXPECT_EQ(events, std::vector<std::string>{"begin 1 2"});
    EXPECT_EQ(a->getPositionX(), 0.0f);

    // Apart and back together: a new begin, which is accepted this time.
    a->setPosition(Vec2(-100, 0));
    world->step(1.0f);
    a->setPosition(Vec2(0, 0));
    world->step(1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"begin 1 2", "separate 1 2", "begin 1 2", "pre 1 2"}));
}

TEST_F(PhysicsSceneTest, PreSolveRunsEveryStepAndFalseSkipsThatStepsResponse)
{
    Node* a = addBall(1, Vec2(0, 0));
    addBall(2, Vec2(15, 0), 10.0f, false);
    int calls = 0;
    onPreSolve = [&](PhysicsContact&) { return ++calls > 3; };

    for (int i = 0; i < 3; ++i) world->step(1.0f);
    EXPECT_EQ(count("pre 1 2"), 3);
    EXPECT_EQ(a->getPositionX(), 0.0f);
    // The fourth step answers true; its push shows in the positions of the next step.
    world->step(1.0f);
    world->step(1.0f);
    EXPECT_EQ(count("pre 1 2"), 5);
    EXPECT_LT(a->getPositionX(), -4.0f);
}

TEST_F(PhysicsSceneTest, SeparateComesOnSeparationAndWhenATouchingBodyLeaves)
{
    Node* a = addBall(1, Vec2(0, 0));
    Node* b = addBall(2, Vec2(15, 0));
    Node* c = addBall(3, Vec2(0, 15));
    world->step(1.0f);
    ASSERT_EQ(count("begin 1 2"), 1);
    ASSERT_EQ(count("begin 1 3"), 1);

    a->setPosition(Vec2(0, -300));
    b->setPosition(Vec2(300, 0));
    world->step(1.0f);
    EXPECT_EQ(count("separate 1 2"), 1);
    EXPECT_EQ(count("separate 1 3"), 1);

    // Outside a step the removal and its separate happen at once.
    a->setPosition(Vec2(0, 0));
    b->setPosition(Vec2(15, 0));
    world->step(1.0f);
    ASSERT_EQ(count("begin 1 2"), 2);
    b->removeFromParent();
    EXPECT_EQ(count("separate 1 2"), 2);
    EXPECT_FALSE(b->getPhysicsBody()->getWorld());
    // A body whose node simply lets go of it leaves too.
    world->step(1.0f);
    ASSERT_EQ(count("begin 1 3"), 2);
    c->setPhysicsBody(nullptr);
    EXPECT_EQ(count("separate 1 3"), 2);
}

TEST_F(PhysicsSceneTest, RemovalsAndAdditionsFromCallbacksApplyAfterTheStep)
{
    Node* a = addBall(1, Vec2(0, 0));
    Node* b = addBall(2, Vec2(15, 0));
    Node* late = nullptr;
    bool bStillInWorld = false;
    bool lateInWorld = true;
    onBegin = [&](PhysicsContact&) {
        if (late) return true;
        b->removeFromParent();
        b->removeFromParent(); // twice: harmless
        bStillInWorld = inWorld(b);
        late = addBall(3, Vec2(0, 15));
        lateInWorld = inWorld(late);
        world->step(1.0f); // refused inside a callback
        return true;
    };
    std::vector<std::string> logLines;
    {
        LogCapture log;
        world->step(1.0f);
        logLines = log.lines();
    }
    EXPECT_EQ(logLines, std::vector<std::string>{"PhysicsWorld: step refused inside a contact callback"});
    EXPECT_TRUE(bStillInWorld);
    EXPECT_FALSE(lateInWorld);
    EXPECT_FALSE(inWorld(b));
    EXPECT_TRUE(inWorld(late));
    // Gone for the rest of the step: no pre-solve, but the separate its removal brings.
    EXPECT_EQ(events, (std::vector<std::string>{"begin 1 2", "separate 1 2"}));

    // The late body takes part from the next step.
    world->step(1.0f);
    EXPECT_EQ(count("begin 1 3"), 1);
    EXPECT_TRUE(a->getPhysicsBody()->getWorld());
}

TEST_F(PhysicsSceneTest, ARemovedBodyGetsNoMoreCallbacksInThatStep)
{
    // One bullet touching two tanks: once the first contact removes it, the second is not told.
    Node* bullet = addBall(1, Vec2(0, 0), 5.0f);
    addBall(2, Vec2(12, 0));
    addBall(3, Vec2(-12, 0));
    onBegin = [&](PhysicsContact&) {
        bullet->removeFromParent();
        return false;
    };
    world->step(1.0f);
    EXPECT_EQ(count("begin 1 2") + count("begin 1 3"), 1);
    EXPECT_EQ(count("separate 1 2") + count("separate 1 3"), 1);
    EXPECT_FALSE(inWorld(bullet));
}

TEST_F(PhysicsSceneTest, TheSeparateOfARemovedNodeStillReachesItsNode)
{
    // The battle reads node tags in its separate callback, also for nodes it just destroyed.
    addBall(1, Vec2(0, 0));
    Node* b = addBall(2, Vec2(15, 0));
    b->setTag(10);
    onBegin = [&](PhysicsContact&) {
        b->removeFromParent();
        return true;
    };
    std::vector<int> separatedTags;
    onSeparate = [&](PhysicsContact& c) {
        for (PhysicsShape* shape : {c.getShapeA(), c.getShapeB()}) {
            Node* node = shape->getBody()->getNode();
            separatedTags.push_back(node ? node->getTag() : -100);
        }
    };
    world->step(1.0f);
    std::sort(separatedTags.begin(), separatedTags.end());
    EXPECT_EQ(separatedTags, (std::vector<int>{Node::INVALID_TAG, 10}));
}
