/*
 * Checks when reference-counted nodes really die. create() leaves one reference with the
 * autorelease pool, and HeadlessDirector::step() drains that pool once the frame's callbacks have
 * run, so a node survives past the frame only if a parent or a Vector also holds it. The tests
 * watch this through reference counts and a flag the node sets on destruction.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "TestNodes.h"

USING_NS_CC;

using AutoreleaseTest = TraceTest;

TEST_F(AutoreleaseTest, PoolDrainsAtEndOfEveryFrame)
{
    bool destroyed = false;
    TraceNode* loose = TraceNode::create(nullptr, "loose");
    loose->destroyedFlag = &destroyed;
    EXPECT_FALSE(destroyed);
    HeadlessDirector::step();
    EXPECT_TRUE(destroyed);
}

TEST_F(AutoreleaseTest, NodeRemovedDuringFrameStaysValidUntilFrameEnds)
{
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    TraceNode* remover = TraceNode::create(&trace, "remover");
    TraceNode* victim = TraceNode::create(&trace, "victim");
    bool victimGone = false;
    victim->destroyedFlag = &victimGone;
    scene->addChild(remover);
    scene->addChild(victim);
    HeadlessDirector::step(); // the pool gives up the create() references
    // Just the parent's reference is left, so the removal below drops the last lasting owner.
    ASSERT_EQ(victim->getReferenceCount(), 1u);

    bool stillValidAfterRemoval = false;
    remover->onUpdate = [&](float) {
        // The update runs again on any later frame, when victim is already null.
        if (!victim) return;
        victim->removeFromParent();
        victim->setTag(7); // would be a use after free if the removal had freed it
        stillValidAfterRemoval = !victimGone && victim->getTag() == 7;
        victim = nullptr;
    };
    remover->scheduleUpdate();
    trace.clear();
    HeadlessDirector::step();
    EXPECT_TRUE(stillValidAfterRemoval);
    EXPECT_TRUE(victimGone);
    // Destroyed at the drain, after the frame's callbacks.
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "destroyed victim");
}

TEST_F(AutoreleaseTest, VectorHoldsAReferenceOnEachElement)
{
    bool destroyed = false;
    {
        Vector<Node*> nodes;
        TraceNode* n = TraceNode::create(nullptr, "held");
        n->destroyedFlag = &destroyed;
        nodes.pushBack(n);
        Vector<Node*> copy(nodes);
        EXPECT_EQ(n->getReferenceCount(), 3u); // pool, nodes, copy
        HeadlessDirector::step();
        EXPECT_FALSE(destroyed);
        nodes.eraseObject(n);
        // The step took the pool's reference and eraseObject took that of nodes, so 3 has become
        // 1, held by copy until the scope closes.
        EXPECT_EQ(n->getReferenceCount(), 1u);
    }
    EXPECT_TRUE(destroyed);
}
