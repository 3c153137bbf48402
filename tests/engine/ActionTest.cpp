/*
 * Pins down on which frame an action starts, steps and ends, by running the headless director a
 * counted number of frames and then reading the node. A frame is 1/60 s, and an action's first
 * step has elapsed time 0, so an action of d seconds ends after 1 + 60 * d steps: 31 for half a
 * second. The step counts in the tests follow from this, and changing a duration means changing
 * them too. Each test puts its nodes in a fresh running scene, because actions advance only on
 * nodes inside one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "TestNodes.h"

USING_NS_CC;

using ActionTest = TraceTest;

namespace {
Scene* runningScene()
{
    return HeadlessDirector::runScene(Scene::create());
}

// The scene holds the node from here on, so the returned pointer stays good only while the node is
// its child or the test retains it.
Node* nodeIn(Scene* scene, const Vec2& position = Vec2::ZERO)
{
    Node* n = Node::create();
    n->setPosition(position);
    scene->addChild(n);
    return n;
}
} // namespace

TEST_F(ActionTest, ActionStartedInAFrameFirstStepsNextFrameAtElapsedZero)
{
    Scene* scene = runningScene();
    Node* mover = nodeIn(scene);
    Node* starter = nodeIn(scene);
    // Started from an update in frame 1 (after the actions of that frame ran).
    bool started = false;
    // The scheduled function is called every frame, so the flag keeps it from starting a second
    // move.
    starter->schedule([&](float) {
        if (started) return;
        started = true;
        mover->runAction(MoveBy::create(1.0f, Vec2(60.0f, 0.0f)));
    }, "start");
    HeadlessDirector::step(); // frame 1: started
    EXPECT_FLOAT_EQ(mover->getPositionX(), 0.0f);
    HeadlessDirector::step(); // frame 2: first step, elapsed 0
    EXPECT_FLOAT_EQ(mover->getPositionX(), 0.0f);
    HeadlessDirector::step(); // frame 3: one step of time
    EXPECT_NEAR(mover->getPositionX(), 1.0f, 1e-4f);
    HeadlessDirector::step(59); // 60 steps of time in all: exactly at the end
    EXPECT_FLOAT_EQ(mover->getPositionX(), 60.0f);
    EXPECT_EQ(mover->getNumberOfRunningActions(), 0);

    // Started during the action walk itself (from a callback of another action): same rule.
    Node* chained = nodeIn(scene);
    // The counter is an instant action at the head of a sequence, so it marks the very frame in
    // which that sequence takes its first step.
    int chainedSteps = 0;
    auto counter = [&chainedSteps](Node*) { ++chainedSteps; };
    mover->runAction(CallFunc::create([&] {
        chained->runAction(Sequence::create(CallFuncN::create(counter), DelayTime::create(1.0f), nullptr));
    }));
    HeadlessDirector::step();
    EXPECT_EQ(chainedSteps, 0);
    HeadlessDirector::step();
    EXPECT_EQ(chainedSteps, 1);
}

// With a count of 0 the inner sequence must not even begin: no move and no call. The outer
// sequence still goes on to its next action in the same frame.
TEST_F(ActionTest, RepeatZeroTimesCompletesAtOnceDoingNothing)
{
    Scene* scene = runningScene();
    Node* n = nodeIn(scene);
    int calls = 0;
    bool after = false;
    n->runAction(Sequence::create(
        Repeat::create(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }), nullptr),
                       0),
        CallFunc::create([&] { after = true; }), nullptr));
    HeadlessDirector::step();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(after);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, RepeatRunsTheActionTheGivenNumberOfTimes)
{
    Scene* scene = runningScene();
    Node* n = nodeIn(scene);
    int calls = 0;
    n->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }), nullptr), 3));
    // One step at time 0 and 30 of time finish the first round at x = 10. The next 60 steps are
    // two more rounds of 30, which gives 3 calls and x = 30.
    HeadlessDirector::step(1 + 30);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10.0f);
    HeadlessDirector::step(60);
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(n->getPositionX(), 30.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    // Instant actions repeat in one step.
    int instant = 0;
    n->runAction(Repeat::create(CallFunc::create([&] { ++instant; }), 4));
    HeadlessDirector::step();
    EXPECT_EQ(instant, 4);
}

// Both moves add their change of each frame to wherever the node is, instead of setting a position
// worked out from the start. That is what lets two moves run together and lets a push from outside
// survive.
TEST_F(ActionTest, MoveActionsStackAndKeepOutsideChanges)
{
    Scene* scene = runningScene();
    Node* n = nodeIn(scene, Vec2(100, 100));
    n->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    n->runAction(MoveTo::create(1.0f, Vec2(100, 160)));
    HeadlessDirector::step(31); // half way
    EXPECT_NEAR(n->getPositionX(), 130.0f, 1e-3f);
    EXPECT_NEAR(n->getPositionY(), 130.0f, 1e-3f);
    // Something else (physics pushing the node out of a wall) moves it.
    n->setPosition(n->getPosition() + Vec2(-5.0f, 7.0f));
    // The push took the node from (130, 130) to (125, 137), and the second half adds (30, 30). The
    // MoveTo therefore ends at y = 167, not at its target of 160, and this is the wanted result.
    HeadlessDirector::step(30);
    EXPECT_NEAR(n->getPositionX(), 155.0f, 1e-3f);
    EXPECT_NEAR(n->getPositionY(), 167.0f, 1e-3f);
}

TEST_F(ActionTest, ActionsOnNodeOutsideRunningSceneWaitUntilItEnters)
{
    Scene* scene = runningScene();
    Node* n = Node::create();
    // The test holds its own reference until the scene has taken the node, so the release must
    // come after addChild.
    n->retain();
    bool fired = false;
    n->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    n->runAction(CallFunc::create([&] { fired = true; }));
    // A full second passes, twice the length of the move, and none of it may count once the node
    // enters.
    HeadlessDirector::step(60);
    EXPECT_FALSE(fired);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0.0f);
    scene->addChild(n);
    n->release();
    HeadlessDirector::step();
    EXPECT_TRUE(fired);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0.0f); // elapsed 0 on the first step
    HeadlessDirector::step(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 30.0f);
}

TEST_F(ActionTest, SequenceFinishesZeroLengthFirstActionAtTimeZero)
{
    Scene* scene = runningScene();
    Node* n = nodeIn(scene);
    std::vector<int> marks;
    n->runAction(Sequence::create(CallFunc::create([&] { marks.push_back(1); }), MoveBy::create(0.5f, Vec2(30, 0)),
                                  CallFunc::create([&] { marks.push_back(2); }), nullptr));
    HeadlessDirector::step();
    EXPECT_EQ(marks, std::vector<int>({1}));
    // This makes 29 steps of time, 29/60 s, just short of the half second. The next step completes
    // the move and must run the closing callback in that same frame.
    HeadlessDirector::step(29);
    EXPECT_EQ(marks, std::vector<int>({1}));
    HeadlessDirector::step();
    EXPECT_EQ(marks, std::vector<int>({1, 2}));
    EXPECT_FLOAT_EQ(n->getPositionX(), 30.0f);
}

TEST_F(ActionTest, DelayTimeZeroThenCallbackFiresOnTheNextFrame)
{
    Scene* scene = runningScene();
    Node* n = nodeIn(scene);
    int fired = 0;
    n->runAction(Sequence::create(DelayTime::create(0.0f), CallFunc::create([&] { ++fired; }), nullptr));
    // runAction itself runs nothing, even for an action of no length; the work waits for the next
    // step.
    EXPECT_EQ(fired, 0);
    HeadlessDirector::step();
    EXPECT_EQ(fired, 1);
    HeadlessDirector::step(5);
    EXPECT_EQ(fired, 1);
}

TEST_F(ActionTest, BlinkRestoresOriginalVisibilityWhenStopped)
{
    Scene* scene = runningScene();
    for (bool visible : {true, false}) {
        for (bool stopEarly : {true, false}) {
            Node* n = nodeIn(scene);
            n->setVisible(visible);
            Action* blink = n->runAction(Blink::create(1.0f, 5));
            bool sawChange = false;
            // Five blinks in 60 steps make 12 steps a blink. 20 steps cover a whole one, so both
            // the shown and the hidden phase occur and a change is seen from either starting
            // state.
            for (int i = 0; i < 20; ++i) {
                HeadlessDirector::step();
                sawChange = sawChange || n->isVisible() != visible;
            }
            EXPECT_TRUE(sawChange);
            if (stopEarly)
                n->stopAction(blink);
            else
                HeadlessDirector::step(45);
            EXPECT_EQ(n->isVisible(), visible) << "visible " << visible << " stopEarly " << stopEarly;
        }
    }
}

TEST_F(ActionTest, IntervalActionsReachTheirEndState)
{
    Scene* scene = runningScene();
    struct Case {
        const char* what;
        std::function<Action*()> make;
        std::function<void(Node*)> before;
        std::function<bool(Node*)> done;
    };
    // Each case sets a start state that the end state can be told from. RotateBy is not wrapped:
    // 10 + 450 = 460. RotateTo from 300 to -30 turns +30 to 330 rather than -330. ScaleBy
    // multiplies, 2 * 1.5 = 3, while ScaleTo ignores the 3 it starts from.
    const Case kCases[] = {
        {"RotateBy", [] { return RotateBy::create(0.5f, 450.0f); }, [](Node* n) { n->setRotation(10); },
         [](Node* n) { return std::fabs(n->getRotation() - 460.0f) < 1e-3f; }},
        {"RotateTo the short way", [] { return RotateTo::create(0.5f, -30.0f); }, [](Node* n) { n->setRotation(300); },
         [](Node* n) { return std::fabs(n->getRotation() - 330.0f) < 1e-3f; }},
        {"ScaleTo", [] { return ScaleTo::create(0.5f, 2.0f, 0.5f); }, [](Node* n) { n->setScale(3); },
         [](Node* n) { return n->getScaleX() == 2.0f && n->getScaleY() == 0.5f; }},
        {"ScaleBy", [] { return ScaleBy::create(0.5f, 1.5f); }, [](Node* n) { n->setScale(2); },
         [](Node* n) { return std::fabs(n->getScaleX() - 3.0f) < 1e-5f && std::fabs(n->getScaleY() - 3.0f) < 1e-5f; }},
        {"FadeOut", [] { return FadeOut::create(0.5f); }, [](Node* n) { n->setOpacity(200); },
         [](Node* n) { return n->getOpacity() == 0; }},
        {"FadeIn", [] { return FadeIn::create(0.5f); }, [](Node* n) { n->setOpacity(0); },
         [](Node* n) { return n->getOpacity() == 255; }},
        {"FadeTo", [] { return FadeTo::create(0.5f, 77); }, [](Node* n) { n->setOpacity(255); },
         [](Node* n) { return n->getOpacity() == 77; }},
        {"TintTo", [] { return TintTo::create(0.5f, 10, 20, 30); }, [](Node*) {},
         [](Node* n) { return n->getColor() == Color3B(10, 20, 30); }},
        {"Hide", [] { return Hide::create(); }, [](Node*) {}, [](Node* n) { return !n->isVisible(); }},
        {"Show", [] { return Show::create(); }, [](Node* n) { n->setVisible(false); },
         [](Node* n) { return n->isVisible(); }},
        {"Spawn lasts as long as its longest",
         [] { return Spawn::create(MoveBy::create(0.25f, Vec2(5, 0)), RotateBy::create(0.5f, 90), nullptr); },
         [](Node*) {},
         [](Node* n) { return n->getPositionX() == 5.0f && std::fabs(n->getRotation() - 90.0f) < 1e-3f; }},
        {"RemoveSelf", [] { return RemoveSelf::create(); }, [](Node*) {}, [](Node* n) { return !n->getParent(); }},
    };
    for (const auto& c : kCases) {
        Node* n = nodeIn(scene);
        // RemoveSelf takes the node out of the scene, which drops the scene's reference; this one
        // keeps the node alive for the checks below.
        n->retain();
        c.before(n);
        n->runAction(c.make());
        // 31 steps are the exact length of the half-second cases; the instant ones are done after
        // the first.
        HeadlessDirector::step(1 + 30);
        EXPECT_TRUE(c.done(n)) << c.what;
        EXPECT_EQ(n->getNumberOfRunningActions(), 0) << c.what;
        n->release();
    }
}

TEST_F(ActionTest, RepeatForeverRestartsEveryCycle)
{
    Scene* scene = runningScene();
    Node* n = nodeIn(scene);
    int calls = 0;
    n->runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([&] { ++calls; }), MoveBy::create(0.5f, Vec2(10, 0)), nullptr)));
    HeadlessDirector::step(1);
    EXPECT_EQ(calls, 1);
    HeadlessDirector::step(30);
    EXPECT_EQ(calls, 2); // the second cycle starts on the frame the first ends
    EXPECT_FLOAT_EQ(n->getPositionX(), 10.0f);
    // The callback opens each cycle, so it runs on steps 1, 31, 61 and 91. After 91 steps three
    // moves are complete and the fourth has just begun at x = 30.
    HeadlessDirector::step(60);
    EXPECT_EQ(calls, 4);
    EXPECT_FLOAT_EQ(n->getPositionX(), 30.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
}

TEST_F(ActionTest, TagsFindAndStopActions)
{
    Scene* scene = runningScene();
    Node* n = nodeIn(scene);
    Action* a = MoveBy::create(1.0f, Vec2(10, 0));
    a->setTag(9988);
    n->runAction(a);
    n->runAction(RotateBy::create(1.0f, 10));
    EXPECT_EQ(n->getActionByTag(9988), a);
    EXPECT_EQ(n->getActionByTag(1), nullptr);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2);
    // Stopping by tag must take only the tagged move. The untagged rotation stays, and x is still
    // 0 ten steps later because the move never had a step.
    n->stopActionByTag(9988);
    EXPECT_EQ(n->getActionByTag(9988), nullptr);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    HeadlessDirector::step(10);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0.0f);
    n->stopAllActions();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, RemovingNodesFromInsideActionsIsSafe)
{
    Scene* scene = runningScene();
    Node* a = nodeIn(scene);
    Node* b = nodeIn(scene);
    int bSteps = 0;
    // a removes itself and b in the same step; b's pending callback must never run.
    a->runAction(Sequence::create(CallFunc::create([&] { b->removeFromParent(); }), RemoveSelf::create(),
                                  CallFunc::create([&] { ADD_FAILURE() << "ran after RemoveSelf"; }), nullptr));
    // b's action is added after a's, so it is still waiting when a's callback takes b out of the
    // scene.
    b->runAction(CallFunc::create([&] { ++bSteps; }));
    // The two further frames would expose a callback that was only put off instead of dropped.
    HeadlessDirector::step(3);
    EXPECT_EQ(bSteps, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0);
}
