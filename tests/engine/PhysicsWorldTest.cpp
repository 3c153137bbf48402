// The physics world's step against real Chipmunk: node and body kept together, push-out,
// defaults, and the node space that makes a moving camera irrelevant.
#include <cmath>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "PhysicsTestScene.h"

USING_NS_CC;

TEST_F(PhysicsSceneTest, NodesArePushedIntoTheirBodiesBeforeEachStep)
{
    // A body node two levels below the layer, under a moved, turned and scaled parent.
    auto* holder = Node::create();
    holder->setPosition(Vec2(100, 50));
    holder->setRotation(90); // clockwise: the holder's +x points down in the layer
    layer->addChild(holder);
    Node* inner = addBall(1, Vec2(0, 0), 10, true, holder);
    addBall(2, Vec2(100, 30), 5, false); // the probe
    world->step(1.0f);
    EXPECT_EQ(count("begin 1 2"), 0); // 20 apart, radii 10 + 5

    inner->setPosition(Vec2(12, 0)); // 12 down in the layer: (100, 38), 8 from the probe
    world->step(1.0f);
    EXPECT_EQ(count("begin 1 2"), 1);

    // The push-out comes back through the same transform: along the holder's x axis.
    world->step(1.0f);
    EXPECT_NEAR(inner->getPositionY(), 0.0f, 1e-3f);
    EXPECT_LT(inner->getPositionX(), 6.0f);
    EXPECT_GT(inner->getPositionX(), 4.0f);
}

TEST_F(PhysicsSceneTest, AStepOfOneRemovesAlmostAllOfAPenetrationOneStepLater)
{
    // Ball of radius 10 at x 0; block from x 5: 5 units deep.
    Node* ball = addBall(1, Vec2(0, 0));
    auto* block = Node::create();
    block->setPhysicsBody(PhysicsBody::createBox(Size(20, 40)));
    block->getPhysicsBody()->setDynamic(false);
    block->setPosition(Vec2(15, 0));
    layer->addChild(block);

    world->step(1.0f);
    EXPECT_EQ(ball->getPositionX(), 0.0f); // Chipmunk moves positions before it finds contacts
    world->step(1.0f);
    const float depth = ball->getPositionX() + 10.0f - 5.0f;
    // Chipmunk's slop of 0.1 stays; of the rest about 99.8 % goes.
    EXPECT_GT(depth, 0.09f);
    EXPECT_LT(depth, 0.13f);
    world->step(1.0f);
    EXPECT_NEAR(ball->getPositionX() + 5.0f, depth, 0.02f);
}

TEST_F(PhysicsSceneTest, APushOutLastsWhileTheNodesMoveGoesOn)
{
    // A tank driven into a wall, the world stepped once per frame after the actions.
    auto* wall = Node::create();
    wall->setPhysicsBody(PhysicsBody::createBox(Size(20, 200)));
    wall->getPhysicsBody()->setDynamic(false);
    wall->setPosition(Vec2(110, 0)); // face at x 100
    layer->addChild(wall);
    for (bool moveTo : {false, true}) {
        SCOPED_TRACE(moveTo ? "MoveTo" : "MoveBy");
        Node* tank = addBall(1, Vec2(0, 0));
        tank->runAction(moveTo ? static_cast<Action*>(MoveTo::create(1.0f, Vec2(200, 0)))
                               : static_cast<Action*>(MoveBy::create(1.0f, Vec2(200, 0))));
        for (int frame = 0; frame < 70; ++frame) {
            HeadlessDirector::step(1);
            world->step(1.0f);
        }
        world->step(1.0f);
        EXPECT_GT(tank->getPositionX(), 85.0f);
        EXPECT_LT(tank->getPositionX() + 10.0f, 100.2f);
        EXPECT_EQ(tank->getNumberOfRunningActions(), 0);
        tank->removeFromParent();
    }
}

TEST(PhysicsWorldDefaults, GravityPullsDownWithoutDampingOrSleep)
{
    HeadlessDirector::reset();
    Scene* scene = HeadlessDirector::runScene(Scene::createWithPhysics());
    PhysicsWorld* world = scene->getPhysicsWorld();
    EXPECT_EQ(world->getGravity(), Vec2(0, -98));
    EXPECT_TRUE(world->isAutoStep());
    world->setAutoStep(false);
    auto* node = Node::create();
    node->setPhysicsBody(PhysicsBody::createCircle(5));
    scene->addChild(node);
    // Velocity first changes the step after: 0, -98, -294, ... (no damping).
    const float expected[] = {0, -98, -294, -588};
    for (float y : expected) {
        world->step(1.0f);
        EXPECT_FLOAT_EQ(node->getPositionY(), y);
    }
    // Fifty quiet steps later it is still falling (no sleeping).
    for (int i = 0; i < 50; ++i) world->step(1.0f);
    EXPECT_EQ(node->getPhysicsBody()->getVelocity(), Vec2(0, -98 * 54));
    HeadlessDirector::reset();
}

TEST(PhysicsWorldDefaults, AutoStepRunsWithTheFramesUntilSwitchedOff)
{
    HeadlessDirector::reset();
    Scene* scene = HeadlessDirector::runScene(Scene::createWithPhysics());
    scene->getPhysicsWorld()->setGravity(Vec2::ZERO);
    auto* node = Node::create();
    node->setPhysicsBody(PhysicsBody::createCircle(5));
    scene->addChild(node);
    node->getPhysicsBody()->setVelocity(Vec2(60, 0));
    HeadlessDirector::step(60); // one second of 1/60 steps
    EXPECT_NEAR(node->getPositionX(), 60.0f, 1e-3f);
    scene->getPhysicsWorld()->setAutoStep(false);
    HeadlessDirector::step(60);
    EXPECT_NEAR(node->getPositionX(), 60.0f, 1e-3f);
    HeadlessDirector::reset();
}

TEST_F(PhysicsSceneTest, MovingOrTurningTheLayerChangesNoContact)
{
    Node* a = addBall(1, Vec2(0, 0));
    Node* b = addBall(2, Vec2(15, 0), 10, false);
    Node* c = addBall(3, Vec2(200, 0), 10, false);
    Vec2 point;
    onBegin = [&](PhysicsContact& contact) {
        point = contact.getContactData()->points[0];
        return true;
    };
    // The camera of the team that sees the map turned: 180 degrees and shifted.
    layer->setRotation(180);
    layer->setPosition(Vec2(500, 300));
    world->step(1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"begin 1 2", "pre 1 2"}));
    // Contact points come in world coordinates: the layer's (7.5, 0) seen through the camera.
    // The layer (the window's size, 1136 x 640) turns about its centre.
    EXPECT_NEAR(point.x, 500 + 1136 - 7.5f, 0.01f);
    EXPECT_NEAR(point.y, 300 + 640 - 0.0f, 0.01f);

    for (int i = 0; i < 5; ++i) {
        layer->setPosition(Vec2(500 - 40 * i, 300 + 25 * i));
        layer->setRotation(i % 2 ? 0 : 180);
        world->step(1.0f);
    }
    EXPECT_EQ(count("begin 1 2"), 1);
    EXPECT_EQ(count("separate 1 2"), 0);
    EXPECT_EQ(count("begin 1 3"), 0);
    EXPECT_NEAR(a->getPositionX(), -5.0f, 0.15f);
    EXPECT_EQ(b->getPosition(), Vec2(15, 0));
    EXPECT_EQ(c->getPosition(), Vec2(200, 0));
}

TEST(PhysicsWorldDefaults, ChipmunksDebugBannerIsNotPrinted)
{
    // Debian's Chipmunk prints a banner on stdout with the first space of a process. Run this
    // test program again, making a physics scene, and read its stdout.
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    const std::string command =
        std::string("'") + self + "' --gtest_filter=PhysicsWorldDefaults.AutoStep* 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof(buffer), pipe)) output.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << output;
    EXPECT_NE(output.find("PASSED"), std::string::npos) << output;
    EXPECT_EQ(output.find("Chipmunk"), std::string::npos) << output;
}
