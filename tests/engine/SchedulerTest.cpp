/*
 * The order of work inside a frame is checked here, together with the timing of scheduled
 * callbacks and what happens when callbacks change the schedule while it runs. Nodes, actions and
 * renderers append words to a shared trace, frames are advanced by hand, and the trace is compared
 * with the expected sequence. Times are turned into frame numbers at 60 frames a second. Traces
 * are cleared before the measured frames, because entering the scene is logged too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "EngineTest.h"
#include "TestNodes.h"

USING_NS_CC;

using SchedulerTest = TraceTest;

namespace {
// Logs every step it takes.
class TraceAction : public ActionInterval {
public:
    // The trace is borrowed, not owned, and must outlive the action and its clones, which write to
    // the same one.
    static TraceAction* create(std::vector<std::string>* trace)
    {
        auto* a = new TraceAction();
        // Far longer than the two frames the test runs, so the action is still stepping in both.
        a->initWithDuration(100.0f);
        a->_trace = trace;
        a->autorelease();
        return a;
    }
    TraceAction* clone() const override { return create(_trace); }
    void update(float) override { _trace->push_back("action"); }

private:
    std::vector<std::string>* _trace = nullptr;
};

// Logs its destruction, to see when the pool drains.
class DrainProbe : public Ref {
public:
    // A probe handed to the pool straight after new has no other owner, so its destructor runs at
    // the moment the pool lets go.
    explicit DrainProbe(std::vector<std::string>* trace) : _trace(trace) {}
    ~DrainProbe() override { _trace->push_back("drain"); }

private:
    std::vector<std::string>* _trace;
};
} // namespace

TEST_F(SchedulerTest, FrameRunsActionsThenUpdatesThenTimersThenRenderThenDrain)
{
    TraceRenderer renderer(&trace);
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    TraceNode* late = TraceNode::create(&trace, "late");
    TraceNode* early = TraceNode::create(&trace, "early");
    // Adding late before early sets the child order against the scheduling order. Drawing follows
    // the children (late, early) and updates follow scheduling (early, late), so the two cannot be
    // confused in the trace.
    scene->addChild(late);
    scene->addChild(early);
    early->scheduleUpdate(); // scheduled first, runs first, whatever the child order
    late->scheduleUpdate();
    early->schedule([&](float) {
        trace.push_back("timer");
        (new DrainProbe(&trace))->autorelease();
    }, "t");
    late->runAction(TraceAction::create(&trace));
    Director::getInstance()->setRenderer(&renderer);
    trace.clear();
    HeadlessDirector::step(2);
    std::vector<std::string> frame = {"action", "update early", "update late", "timer", "render", "draw late",
                                      "draw early", "drain"};
    // The frame is expected twice over: an object autoreleased in the first frame must be gone
    // before the second begins, not pile up until the end.
    std::vector<std::string> expected = frame;
    expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(trace, expected);
}

TEST_F(SchedulerTest, TimersFireOnTheFrameTheirTimeIsReached)
{
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    Node* node = Node::create();
    scene->addChild(node);
    // The repeat value counts the runs after the first, so 2 means three runs and 0 means one.
    struct Case {
        const char* key;
        float interval;
        unsigned int repeat;
        float delay;
        std::vector<int> frames; // within the first 150
    };
    // Half a second is 30 frames. Without a delay the first run still waits a full interval, so
    // 0.5 gives 30, 60, 90. With a delay, the first run comes when the delay ends and the interval
    // counts from there: 0.25 s is frame 15, then 60 more each time gives 75 and 135, and the
    // next, 195, lies beyond the 150 frames.
    const Case kCases[] = {
        {"once now", 0.0f, 0, 0.0f, {1}},
        {"once in a frame", 0.0f, 0, 1.0f / 60, {1}},
        {"once in half a second", 0.0f, 0, 0.5f, {30}},
        {"once in two seconds", 0.0f, 0, 2.0f, {120}},
        {"every frame three times", 0.0f, 2, 0.0f, {1, 2, 3}},
        {"every half second, three runs", 0.5f, 2, 0.0f, {30, 60, 90}},
        {"every second after a quarter", 1.0f, CC_REPEAT_FOREVER, 0.25f, {15, 75, 135}},
    };
    std::map<std::string, std::vector<int>> fired;
    int frame = 0;
    for (const auto& c : kCases) {
        std::string key = c.key;
        // The key is copied into the callback because the loop's string is gone when it fires. The
        // frame is captured by reference, so the callback reads the number current at that moment.
        node->schedule([&fired, &frame, key](float) { fired[key].push_back(frame); }, c.interval, c.repeat, c.delay,
                       key);
    }
    // The counter is set before each step, so callbacks in the first frame see 1.
    for (frame = 1; frame <= 150; ++frame) HeadlessDirector::step();
    for (const auto& c : kCases) EXPECT_EQ(fired[c.key], c.frames) << c.key;
}

TEST_F(SchedulerTest, SelectorTimersAndRescheduleFromOwnCallback)
{
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    TraceNode* node = TraceNode::create(&trace, "n");
    scene->addChild(node);
    node->schedule(schedule_selector(TraceNode::tick), 0.1f);
    EXPECT_TRUE(node->isScheduled(schedule_selector(TraceNode::tick)));
    // Scheduling the same selector again only changes its interval.
    node->schedule(schedule_selector(TraceNode::tick), 0.05f);
    HeadlessDirector::step(6);
    // Six frames are 0.1 s, so at 0.05 s the timer fires twice. The old interval alone would give
    // one, and two timers side by side would give three.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "timer n"), 2);
    node->unschedule(schedule_selector(TraceNode::tick));
    EXPECT_FALSE(node->isScheduled(schedule_selector(TraceNode::tick)));

    // A one-shot that schedules itself again from its own callback keeps going.
    int runs = 0;
    // A lambda cannot name itself, so it is held in a std::function captured by reference, which
    // must live as long as the timer may fire.
    std::function<void(float)> again = [&](float) {
        if (++runs < 3) node->scheduleOnce(again, 0.0f, "again");
    };
    node->scheduleOnce(again, 0.0f, "again");
    // Two frames more than the three runs need, to show that the chain stops when the callback no
    // longer schedules itself.
    HeadlessDirector::step(5);
    EXPECT_EQ(runs, 3);
}

TEST_F(SchedulerTest, ChangesFromInsideCallbacksAreSafe)
{
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    std::vector<TraceNode*> n;
    for (int i = 0; i < 5; ++i) {
        n.push_back(TraceNode::create(&trace, "n" + std::to_string(i)));
        scene->addChild(n.back());
        n.back()->scheduleUpdate();
    }
    n[2]->schedule([&](float) { trace.push_back("timer n2"); }, "t2");
    n[4]->schedule([&](float) { trace.push_back("timer n4"); }, "t4");
    bool done = false;
    n[1]->onUpdate = [&](float) {
        if (done) return;
        done = true;
        n[1]->removeFromParent();        // itself
        n[3]->removeFromParent();        // a sibling not yet updated this frame
        n[4]->unscheduleUpdate();        // another one, without removing it
        n[4]->unschedule("t4");
        TraceNode* added = TraceNode::create(&trace, "n5");
        scene->addChild(added);
        added->scheduleUpdate();         // joins next frame
        n[0]->schedule([&](float) { trace.push_back("timer n0"); }, "t0");
        n[0]->unscheduleUpdate();
        n[0]->scheduleUpdate();          // re-added: after the others next frame
    };
    trace.clear();
    HeadlessDirector::step();
    // The absent entries matter as much as those listed. n3 and n4 were still waiting for their
    // update and must not get it, n4's timer is gone, and the timer just given to n0 waits for the
    // next frame. The removed nodes exit and clean up at once but are destroyed after the timers,
    // so n1 is still alive while its own callback finishes.
    std::vector<std::string> expected = {"update n0", "update n1", "exit n1", "cleanup n1", "exit n3",
                                         "cleanup n3", "enter n5", "update n2", "timer n2",
                                         "destroyed n1", "destroyed n3"};
    EXPECT_EQ(trace, expected);
    trace.clear();
    HeadlessDirector::step();
    // n0 gave up its old place and was scheduled again after n5, so it now updates last. Its timer
    // was likewise added after the one on n2.
    expected = {"update n2", "update n5", "update n0", "timer n2", "timer n0"};
    EXPECT_EQ(trace, expected);
}

TEST_F(SchedulerTest, NodeOutsideTheRunningSceneIsPausedUntilItEnters)
{
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    TraceNode* node = TraceNode::create(&trace, "n");
    // Without a parent the node would be destroyed when the pool drains in the first of the 60
    // frames, so the test holds it until the scene does.
    node->retain();
    node->scheduleUpdate();
    node->scheduleOnce([&](float) { trace.push_back("once"); }, 0.5f, "once");
    HeadlessDirector::step(60);
    // Sixty frames are a full second, twice the timer's delay, so a timer that counted while
    // paused would have fired by now.
    EXPECT_TRUE(trace.empty());
    scene->addChild(node);
    node->release();
    trace.clear();
    HeadlessDirector::step(30);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "update n"), 30);
    // The half second only counted from when the node entered.
    ASSERT_FALSE(trace.empty());
    // Thirty frames are exactly the half second, so the timer fires in the last one, after that
    // frame's update. Had the wait outside counted, it would have fired earlier and an update
    // would be last.
    EXPECT_EQ(trace.back(), "once");
}
