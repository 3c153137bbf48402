/*
 * Checks the order and reach of one-by-one touch dispatch. All tests but the last have listeners
 * append to the fixture's trace, send touches through HeadlessDirector and compare the log, so
 * that a missing, extra or misplaced call fails. addProbe builds the logging nodes, and some tests
 * swap a callback or register a fixed-priority listener beside them. Touches are sent in view
 * space with y down, while getLocation answers in scene space with y up. Where a test sends a
 * second round, it clears trace first.
 */
#include <gtest/gtest.h>

#include "TestNodes.h"

USING_NS_CC;

using TouchTest = TraceTest;

namespace {
// A node with a one-by-one listener that logs "<name> began|moved|ended|cancelled <id>".
struct Probe {
    // Neither pointer owns its object: the parent keeps the node and the dispatcher keeps the
    // listener. A test that takes a node out and needs it later has to retain it.
    Node* node = nullptr;
    EventListenerTouchOneByOne* listener = nullptr;
};

// The claim argument is what onTouchBegan answers, and swallow decides whether a claimed touch
// stops there. With z left at 0, siblings are ordered by when they were added, so the probe added
// last is in front and is asked first.
Probe addProbe(Node* parent, std::vector<std::string>* trace, const std::string& name, bool claim, bool swallow,
               int z = 0)
{
    Probe p;
    p.node = Node::create();
    p.node->setName(name);
    parent->addChild(p.node, z);
    p.listener = EventListenerTouchOneByOne::create();
    p.listener->setSwallowTouches(swallow);
    // The callbacks outlive this call, so name is captured by value. The trace is held as a
    // pointer and has to outlive the listener.
    auto log = [trace, name](const char* what, Touch* t) {
        // The logged number is the engine's own touch ID, counted from 0, not the id given to
        // HeadlessDirector: drag(1) logs 0.
        trace->push_back(name + " " + what + " " + std::to_string(t->getID()));
    };
    p.listener->onTouchBegan = [log, claim](Touch* t, Event*) {
        log("began", t);
        return claim;
    };
    p.listener->onTouchMoved = [log](Touch* t, Event*) { log("moved", t); };
    p.listener->onTouchEnded = [log](Touch* t, Event*) { log("ended", t); };
    p.listener->onTouchCancelled = [log](Touch* t, Event*) { log("cancelled", t); };
    // Binding the listener to the node makes its turn follow the node's place in the drawing
    // order, and it hears touches only while the node is in the running scene.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(p.listener, p.node);
    return p;
}

void drag(intptr_t id)
{
    HeadlessDirector::touchBegan(id, 10, 10);
    HeadlessDirector::touchMoved(id, 20, 20);
    HeadlessDirector::touchEnded(id, 30, 30);
}
} // namespace

TEST_F(TouchTest, ClaimedTouchThatIsNotSwallowedReachesListenersBelow)
{
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    addProbe(scene, &trace, "below", true, false);
    addProbe(scene, &trace, "above", true, false);
    drag(1);
    // Both listeners claim and neither swallows, so each phase runs through both, front to back,
    // before the next phase starts.
    std::vector<std::string> expected = {"above began 0", "below began 0", "above moved 0",
                                         "below moved 0", "above ended 0", "below ended 0"};
    EXPECT_EQ(trace, expected);
}

TEST_F(TouchTest, SwallowedTouchStopsAtTheListenerThatClaimedIt)
{
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    addProbe(scene, &trace, "below", true, false);
    // Only the front probe swallows. Since it also claims, the one behind is not even asked with a
    // began.
    addProbe(scene, &trace, "above", true, true);
    drag(1);
    std::vector<std::string> expected = {"above began 0", "above moved 0", "above ended 0"};
    EXPECT_EQ(trace, expected);
}

TEST_F(TouchTest, TouchNotClaimedFallsThroughEvenWhenSwallowing)
{
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    addProbe(scene, &trace, "below", true, true);
    // Swallowing takes effect only together with a claim. This probe answers false, so its swallow
    // flag holds nothing back.
    addProbe(scene, &trace, "above", false, true);
    drag(1);
    // The listener that said no gets no moves or end.
    std::vector<std::string> expected = {"above began 0", "below began 0", "below moved 0", "below ended 0"};
    EXPECT_EQ(trace, expected);
}

TEST_F(TouchTest, SimultaneousTouchesAreDispatchedIndependently)
{
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    addProbe(scene, &trace, "stick", true, true);
    Probe button = addProbe(scene, &trace, "button", false, true);
    // The button (in front) claims only touches on the right half.
    button.listener->onTouchBegan = [this](Touch* t, Event*) {
        // Replacing onTouchBegan drops the probe's own logging for that phase, so it is written
        // again here. The moved and ended callbacks still log.
        trace.push_back("button began " + std::to_string(t->getID()));
        // 568 is half of a width of 1136: the touch at x 50 is declined, and the one at x 900 is
        // claimed.
        return t->getLocation().x > 568;
    };
    // The ids 100 and 200 appear in the log as 0 and 1, in the order in which the touches began.
    HeadlessDirector::touchBegan(100, 50, 500);  // left: falls to the stick
    HeadlessDirector::touchBegan(200, 900, 500); // right: the button swallows it
    HeadlessDirector::touchMoved(100, 60, 500);
    HeadlessDirector::touchMoved(200, 910, 500);
    // The second touch ends while the first is still held. The stick must go on receiving touch 0
    // afterwards, which shows that claims are kept for each touch and not for each listener.
    HeadlessDirector::touchEnded(200, 910, 500);
    HeadlessDirector::touchMoved(100, 70, 500);
    HeadlessDirector::touchEnded(100, 70, 500);
    std::vector<std::string> expected = {"button began 0", "stick began 0", "button began 1", "stick moved 0",
                                         "button moved 1", "button ended 1", "stick moved 0", "stick ended 0"};
    EXPECT_EQ(trace, expected);
}

TEST_F(TouchTest, SceneGraphPriorityPutsTheFrontMostNodeFirst)
{
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    Layer* back = Layer::create();
    Layer* front = Layer::create();
    scene->addChild(front, 2);
    scene->addChild(back, 1); // added later but behind
    addProbe(back, &trace, "back-child", false, false);
    addProbe(front, &trace, "front-low", false, false, -1); // drawn before its parent
    addProbe(front, &trace, "front-first", false, false);
    addProbe(front, &trace, "front-second", false, false); // later sibling: in front
    // It shares z 1 with back but was added after it, so it comes before back's child in the
    // dispatch, and after everything in front, which has z 2.
    Probe parent = addProbe(scene, &trace, "scene-child", false, false, 1);
    Probe lifted = addProbe(back, &trace, "lifted", false, false);
    lifted.node->setGlobalZOrder(10); // a higher global z beats every local order
    auto* fixedFirst = EventListenerTouchOneByOne::create();
    fixedFirst->onTouchBegan = [this](Touch*, Event*) {
        trace.push_back("fixed -1");
        return false;
    };
    // The copy is a separate listener that can be registered with a priority of its own. Its
    // callback is replaced below without changing fixedFirst.
    auto* fixedLast = fixedFirst->clone();
    fixedLast->onTouchBegan = [this](Touch*, Event*) {
        trace.push_back("fixed 5");
        return false;
    };
    // Registered in the reverse of the expected order, so that only the priority can explain the
    // result. Negative priorities run before the scene graph listeners, positive ones after them.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(fixedLast, 5);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(fixedFirst, -1);
    HeadlessDirector::tap(1, 5, 5);
    std::vector<std::string> expected = {"fixed -1",         "lifted began 0",      "front-second began 0",
                                         "front-first began 0", "front-low began 0", "scene-child began 0",
                                         "back-child began 0", "fixed 5"};
    EXPECT_EQ(trace, expected);

    // Order follows later changes of the scene graph.
    trace.clear();
    // Local z 3 now beats front's 2, so scene-child passes all of front's children. It stays
    // behind lifted, whose global z counts first; index 0 is still the fixed -1 listener.
    parent.node->setLocalZOrder(3);
    HeadlessDirector::tap(1, 5, 5);
    EXPECT_EQ(trace[1], "lifted began 0");
    EXPECT_EQ(trace[2], "scene-child began 0");
}

TEST_F(TouchTest, ListenersOfANodeThatLeftTheSceneGetNothing)
{
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    addProbe(scene, &trace, "kept", false, false);
    Probe cleaned = addProbe(scene, &trace, "cleaned", false, false);
    Probe parked = addProbe(scene, &trace, "parked", false, false);
    Probe notYet = {Node::create(), nullptr};
    // The node has no parent yet, so this reference keeps it alive until the scene takes it.
    notYet.node->retain();
    auto* early = EventListenerTouchOneByOne::create();
    early->onTouchBegan = [this](Touch*, Event*) {
        trace.push_back("early began");
        return false;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(early, notYet.node);
    parked.node->retain();
    cleaned.node->removeFromParent();
    // Without cleanup the listener is only paused and stays registered, while the plain
    // removeFromParent above also unregisters it.
    parked.node->removeFromParentAndCleanup(false);
    HeadlessDirector::tap(1, 5, 5);
    EXPECT_EQ(trace, std::vector<std::string>({"kept began 0"}));
    EXPECT_FALSE(cleaned.listener->isRegistered());
    EXPECT_TRUE(parked.listener->isRegistered());

    // Added back (or for the first time): touches arrive again.
    scene->addChild(parked.node);
    scene->addChild(notYet.node);
    // Released only after addChild, when the scene holds its own reference.
    parked.node->release();
    notYet.node->release();
    trace.clear();
    HeadlessDirector::tap(1, 5, 5);
    // Being added again counts as a new arrival: parked now lies in front of kept, and notYet,
    // added last, in front of both.
    EXPECT_EQ(trace, std::vector<std::string>({"early began", "parked began 0", "kept began 0"}));
}

TEST_F(TouchTest, ChangesFromInsideTouchCallbacksAreSafe)
{
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    Probe victim = addProbe(scene, &trace, "victim", true, false);
    Probe killer = addProbe(scene, &trace, "killer", true, false);
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    killer.listener->onTouchBegan = [&](Touch*, Event*) {
        trace.push_back("killer began");
        victim.node->removeFromParent(); // a listener later in this dispatch
        dispatcher->removeEventListener(killer.listener); // itself
        auto* late = EventListenerTouchOneByOne::create(); // joins after this dispatch
        late->onTouchBegan = [this](Touch*, Event*) {
            trace.push_back("late began");
            return false;
        };
        dispatcher->addEventListenerWithFixedPriority(late, 1);
        // The touch is claimed, but the listener has just removed itself, so the end of this touch
        // must log nothing.
        return true;
    };
    HeadlessDirector::touchBegan(1, 5, 5);
    HeadlessDirector::touchEnded(1, 5, 5);
    EXPECT_EQ(trace, std::vector<std::string>({"killer began"}));
    trace.clear();
    // A new touch finds only the listener that was added during the earlier dispatch.
    HeadlessDirector::tap(2, 5, 5);
    EXPECT_EQ(trace, std::vector<std::string>({"late began"}));
}

TEST_F(TouchTest, TouchReportsLocationsInSceneAndViewSpace)
{
    // Fixes the view height at 640, on which the expected y values rest: view y 40 is scene y 640
    // - 40 = 600.
    HeadlessDirector::reset(1136, 640);
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    Node* node = Node::create();
    node->setPosition(100, 200);
    node->setScale(2.0f);
    scene->addChild(node);
    std::vector<Vec2> seen;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back(t->getLocation());
        seen.push_back(t->getLocationInView());
        // Node space undoes position and scale: (120 - 100) / 2 = 10 and (600 - 200) / 2 = 200.
        seen.push_back(node->convertTouchToNodeSpace(t));
        // Without this claim the move below would not be delivered.
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) {
        seen.push_back(t->getLocation());
        seen.push_back(t->getPreviousLocation());
        // From scene (120, 600) to (130, 580) the delta is (10, -20): moving down the view lowers
        // y in the scene.
        seen.push_back(t->getDelta());
        seen.push_back(t->getStartLocation());
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    HeadlessDirector::touchBegan(1, 120, 40);
    HeadlessDirector::touchMoved(1, 130, 60);
    std::vector<Vec2> expected = {{120, 600}, {120, 40}, {10, 200}, {130, 580}, {120, 600}, {10, -20}, {120, 600}};
    EXPECT_EQ(seen, expected);
    HeadlessDirector::touchCancelled(1, 130, 60);
    // A cancelled touch has to give its slot back just as an ended one does.
    EXPECT_EQ(Director::getInstance()->getOpenGLView()->getActiveTouchCount(), 0u);
}
