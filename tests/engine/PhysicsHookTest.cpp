/*
 * These tests pin down how a node, its physics body, the scene's world and the director's frame
 * work together. A body is in the world while its node is attached to it and inside the running
 * physics scene, and it leaves when either ends. A node whose position or rotation really changes
 * tells its body. The scene's physics step has a fixed place in the frame, after timers and before
 * rendering.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"

USING_NS_CC;

using PhysicsHookTest = EngineTest;

TEST_F(PhysicsHookTest, BodyJoinsTheWorldWhileItsNodeIsInThePhysicsScene)
{
    Scene* scene = HeadlessDirector::runScene(Scene::createWithPhysics());
    PhysicsWorld* world = scene->getPhysicsWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(Scene::create()->getPhysicsWorld(), nullptr);

    Node* node = Node::create();
    node->setContentSize(Size(40, 20));
    PhysicsBody* body = PhysicsBody::create();
    node->setPhysicsBody(body);
    EXPECT_EQ(body->getNode(), node);
    // Attaching centres the anchor, and it stays centred.
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0.5f, 0.5f));
    node->setAnchorPoint(Vec2::ZERO);
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(body->getWorld(), nullptr);

    scene->addChild(node);
    EXPECT_EQ(body->getWorld(), world);
    EXPECT_TRUE(world->getAllBodies().contains(body));
    // The test's own reference keeps the node alive between leaving the scene and being added
    // again; it is given back once the scene holds the node.
    node->retain();
    node->removeFromParent();
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_FALSE(world->getAllBodies().contains(body));

    // Attached to a node that is already running: joins at once; detached: leaves.
    scene->addChild(node);
    node->release();
    PhysicsBody* second = PhysicsBody::create();
    node->setPhysicsBody(second);
    EXPECT_EQ(body->getNode(), nullptr);
    EXPECT_EQ(second->getWorld(), world);
    EXPECT_FALSE(world->getAllBodies().contains(body));
    node->setPhysicsBody(nullptr);
    EXPECT_EQ(second->getWorld(), nullptr);
    node->setAnchorPoint(Vec2::ZERO);
    EXPECT_EQ(node->getAnchorPoint(), Vec2::ZERO);
}

TEST_F(PhysicsHookTest, NodeTellsItsBodyWhenGameCodeMovesIt)
{
    Scene* scene = HeadlessDirector::runScene(Scene::createWithPhysics());
    struct CountingBody : PhysicsBody {
        int moved = 0;
        void onNodeMoved() override { ++moved; }
    };
    // The local subclass has no create function, so the test hands the new body to the pool
    // itself.
    auto* body = new CountingBody();
    body->autorelease();
    Node* node = Node::create();
    node->setPhysicsBody(body);
    scene->addChild(node);
    node->setPosition(5, 5);
    node->setRotation(30);
    node->setPosition(5, 5); // no change, no news
    // The total is counted from the body's creation: one for the position, one for the rotation,
    // none for attaching, entering the scene or repeating (5, 5).
    EXPECT_EQ(body->moved, 2);
}

TEST_F(PhysicsHookTest, DirectorCallsTheSceneStepOnceAFrameAfterTimersBeforeRendering)
{
    // Member functions of a local class cannot use the test's automatic variables, hence static.
    // It outlives a run of the test, so it is cleared first.
    static std::vector<std::string> trace;
    trace.clear();
    struct StepScene : Scene {
        void stepPhysics(float dt) override
        {
            Scene::stepPhysics(dt);
            trace.push_back("physics");
        }
    };
    struct LogRenderer : Renderer {
        void render(Scene*, Node*) override { trace.push_back("render"); }
    } renderer;
    auto* scene = new StepScene();
    scene->initWithPhysics();
    scene->autorelease();
    HeadlessDirector::runScene(scene);
    scene->schedule([](float) { trace.push_back("timer"); }, "t");
    Director::getInstance()->setRenderer(&renderer);
    trace.clear();
    HeadlessDirector::step(2);
    EXPECT_EQ(trace, std::vector<std::string>({"timer", "physics", "render", "timer", "physics", "render"}));
    // The renderer lives on this function's stack, so the director must let go of it before the
    // test returns.
    Director::getInstance()->setRenderer(nullptr);
}
