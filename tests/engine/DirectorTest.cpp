/*
 * Pins down the order of events inside a director frame. A scene change is stored as pending and
 * carried out when the next frame starts, so callbacks already under way finish against the old
 * scene. TraceScene and TraceNode append their events to one shared list, which the tests compare
 * as a whole. Other tests cover the view's size and coordinate conversion, pausing, and the time
 * step handed to callbacks.
 */
#include <gtest/gtest.h>

#include "TestNodes.h"

USING_NS_CC;

using DirectorTest = TraceTest;

namespace {
class TraceScene : public Scene {
public:
    static TraceScene* create(std::vector<std::string>* trace, const std::string& name)
    {
        auto* s = new TraceScene();
        s->_trace = trace;
        s->setName(name);
        s->init();
        s->autorelease();
        return s;
    }
    void onEnter() override
    {
        // The base class goes first, here and in the overrides below, so the children's entries
        // come before the scene's own: "exit child" precedes "exit first".
        Scene::onEnter();
        _trace->push_back("enter " + getName());
    }
    void onExit() override
    {
        Scene::onExit();
        _trace->push_back("exit " + getName());
    }
    void cleanup() override
    {
        Scene::cleanup();
        _trace->push_back("cleanup " + getName());
    }
    void update(float) override
    {
        Director* d = Director::getInstance();
        // Needs a running scene, as its name is read without a null check.
        _trace->push_back("update " + getName() + " running " + d->getRunningScene()->getName());
        if (replaceWith) {
            d->replaceScene(replaceWith);
            // Cleared so that the scene asks just once, however many frames it still gets.
            replaceWith = nullptr;
            _trace->push_back("asked");
        }
    }
    Scene* replaceWith = nullptr;

private:
    std::vector<std::string>* _trace = nullptr;
};
} // namespace

TEST_F(DirectorTest, ReplaceSceneTakesEffectAtTheStartOfTheNextFrame)
{
    Director* d = Director::getInstance();
    TraceScene* first = TraceScene::create(&trace, "first");
    d->runWithScene(first);
    EXPECT_EQ(d->getRunningScene(), nullptr); // not before the next frame
    HeadlessDirector::step();
    EXPECT_EQ(d->getRunningScene(), first);
    first->scheduleUpdate();
    TraceNode* child = TraceNode::create(&trace, "child");
    first->addChild(child);
    child->scheduleUpdate(); // after the scene's own update
    TraceScene* second = TraceScene::create(&trace, "second");
    second->scheduleUpdate();
    // Until replaceScene is called the pool alone keeps second alive, which is enough because no
    // drain comes before the update. The drain at the end of that frame then relies on the
    // director holding the pending scene.
    first->replaceWith = second;
    trace.clear();
    HeadlessDirector::step();
    // The rest of the frame still runs against the old scene.
    std::vector<std::string> expected = {"update first running first", "asked", "update child"};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(d->getRunningScene(), first);
    EXPECT_TRUE(d->hasPendingScene());
    trace.clear();
    HeadlessDirector::step();
    // The old scene is exited and cleaned up before the new one enters, and second is updated in
    // that same frame. The child's destruction comes last, so the old tree outlives the switch by
    // part of a frame.
    expected = {"exit child", "exit first", "cleanup child", "cleanup first", "enter second",
                "update second running second", "destroyed child"};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(d->getRunningScene(), second);
    EXPECT_FALSE(d->hasPendingScene());
}

TEST_F(DirectorTest, WindowSizeAndCoordinatesFollowTheView)
{
    HeadlessDirector::reset(1334, 750);
    Director* d = Director::getInstance();
    EXPECT_EQ(d->getWinSize(), Size(1334, 750));
    EXPECT_EQ(d->getVisibleSize(), Size(1334, 750));
    EXPECT_EQ(d->getVisibleOrigin(), Vec2::ZERO);
    // The conversion mirrors y within the window height: 750 - 0 = 750, and 750 - 750 = 0 in the
    // next check.
    EXPECT_EQ(d->convertToGL(Vec2(10, 0)), Vec2(10, 750));
    EXPECT_EQ(d->convertToGL(Vec2(10, 750)), Vec2(10, 0));
    EXPECT_EQ(d->convertToUI(d->convertToGL(Vec2(3, 4))), Vec2(3, 4));
    EXPECT_EQ(Scene::create()->getContentSize(), Size(1334, 750));
    d->setOpenGLView(nullptr);
    EXPECT_EQ(d->getWinSize(), Size(1136, 640)); // the default frame size
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFrames)
{
    Director* d = Director::getInstance();
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    int updates = 0;
    scene->schedule([&](float) { ++updates; }, "count");
    d->stopAnimation();
    HeadlessDirector::step(10);
    EXPECT_EQ(updates, 0);
    d->startAnimation();
    HeadlessDirector::step(10);
    // Ten, not twenty: frames asked for while stopped are not made up later.
    EXPECT_EQ(updates, 10);
}

TEST_F(DirectorTest, AnimationIntervalIsTheStepOfEveryFrame)
{
    Director* d = Director::getInstance();
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    std::vector<float> steps;
    scene->schedule([&](float dt) { steps.push_back(dt); }, "dt");
    d->setAnimationInterval(1.0 / 30);
    HeadlessDirector::step(2);
    ASSERT_EQ(steps.size(), 2u);
    // The step is the configured interval and not measured time, so these frames report exactly
    // 1/30 however fast they run.
    EXPECT_FLOAT_EQ(steps[0], 1.0f / 30);
    EXPECT_FLOAT_EQ(steps[1], 1.0f / 30);
}
