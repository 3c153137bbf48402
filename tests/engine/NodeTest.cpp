/*
 * Checks the node tree: draw order, transforms, lookup, cascading colour and opacity, and what
 * removal does to actions and timers. Tests of order and timing run a scene in the headless
 * director and let nodes push lines into the fixture's trace as they are drawn, updated or called
 * back. Such a test clears the trace after its setup and then steps, so that it compares only the
 * frames it asks about. The transform, lookup and cascade tests need no frames: they build nodes
 * and read the results straight back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "EngineTest.h"
#include "TestNodes.h"

USING_NS_CC;

using NodeTest = TraceTest;

namespace {
// Compares within a thousandth, because sines and cosines in floats seldom give exact results. The
// text names the case when a check fails.
void expectNear(const Vec2& actual, const Vec2& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}
} // namespace

TEST_F(NodeTest, ZOrderTiesKeepInsertionOrder)
{
    TraceRenderer renderer(&trace);
    Director::getInstance()->setRenderer(&renderer);
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    struct Child {
        const char* name;
        int z;
    };
    // The z values are mixed so that neither insertion order nor z alone gives the expected list.
    // Sorted by z with ties as added, it is d and f at -1, b and e at 0, a and c at 1.
    const Child kChildren[] = {{"a", 1}, {"b", 0}, {"c", 1}, {"d", -1}, {"e", 0}, {"f", -1}};
    for (const auto& c : kChildren) scene->addChild(TraceNode::create(&trace, c.name), c.z);
    // Setup may have written lines already; without this they would stand before the frame's own.
    trace.clear();
    HeadlessDirector::step();
    std::vector<std::string> expected = {"render", "draw d", "draw f", "draw b", "draw e", "draw a", "draw c"};
    EXPECT_EQ(trace, expected);

    // Reordering puts the child after its new equals.
    scene->getChildByName("b")->setLocalZOrder(1);
    trace.clear();
    HeadlessDirector::step();
    expected = {"render", "draw d", "draw f", "draw e", "draw a", "draw c", "draw b"};
    EXPECT_EQ(trace, expected);
}

TEST_F(NodeTest, RotationPositiveIsClockwise)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    // The parent has no size and stands at the origin, so it turns about (0, 0) and the child's
    // origin swings on a circle of radius 10.
    child->setPosition(10.0f, 0.0f);
    parent->setRotation(90.0f);
    // +x turns towards -y on screen (y up): clockwise.
    expectNear(child->convertToWorldSpace(Vec2::ZERO), Vec2(0.0f, -10.0f), "90 degrees");
    // The angle is absolute and replaces the earlier one. If it were added, the child would be
    // back at (10, 0).
    parent->setRotation(-90.0f);
    expectNear(child->convertToWorldSpace(Vec2::ZERO), Vec2(0.0f, 10.0f), "-90 degrees");
}

TEST_F(NodeTest, TransformsPlaceContentAsExpected)
{
    struct Case {
        const char* what;
        Vec2 position, anchor;
        Size size;
        float scaleX, scaleY, rotation;
        bool ignoreAnchor;
        Rect box; // bounding box in the parent
    };
    // The boxes can be worked out by hand. Scaled about the centre, 30 x 40 becomes 60 x 20, and
    // its corner is (100 - 30, 100 - 10) = (70, 90). A scale of -1 reaches left from x 100 to 70,
    // with the width still positive. Turned 90 degrees clockwise about its corner, the 30 wide
    // edge points down and the 40 high edge points right, which gives the corner (0, -30) and the
    // size 40 x 30.
    const Case kCases[] = {
        {"plain", {10, 20}, {0, 0}, {30, 40}, 1, 1, 0, false, {10, 20, 30, 40}},
        {"centred anchor", {100, 100}, {0.5f, 0.5f}, {30, 40}, 1, 1, 0, false, {85, 80, 30, 40}},
        {"anchor ignored", {100, 100}, {0.5f, 0.5f}, {30, 40}, 1, 1, 0, true, {100, 100, 30, 40}},
        {"scaled about anchor", {100, 100}, {0.5f, 0.5f}, {30, 40}, 2, 0.5f, 0, false, {70, 90, 60, 20}},
        {"negative scale flips", {100, 100}, {0, 0}, {30, 40}, -1, 1, 0, false, {70, 100, 30, 40}},
        {"quarter turn", {100, 100}, {0.5f, 0.5f}, {30, 40}, 1, 1, 90, false, {80, 85, 40, 30}},
        {"turn about corner", {0, 0}, {0, 0}, {30, 40}, 1, 1, 90, false, {0, -30, 40, 30}},
    };
    for (const auto& c : kCases) {
        Node* n = Node::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->ignoreAnchorPointForPosition(c.ignoreAnchor);
        n->setPosition(c.position);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        // This is the upright box around the transformed content, in the parent's space. The
        // node's own transform is enough for it, so no parent is needed here.
        Rect box = n->getBoundingBox();
        EXPECT_NEAR(box.origin.x, c.box.origin.x, 1e-3f) << c.what;
        EXPECT_NEAR(box.origin.y, c.box.origin.y, 1e-3f) << c.what;
        EXPECT_NEAR(box.size.width, c.box.size.width, 1e-3f) << c.what;
        EXPECT_NEAR(box.size.height, c.box.size.height, 1e-3f) << c.what;
    }
}

TEST_F(NodeTest, WorldAndNodeSpaceConversionsRoundTrip)
{
    // The chain mixes offsets, an anchor, uneven scale, skew and rotation, so that matrices
    // multiplied in the wrong order or inverted wrongly would show. No scale is zero, because such
    // a matrix has no inverse and the round trip could not work.
    Node* root = Node::create();
    root->setPosition(50.0f, -20.0f);
    root->setRotation(30.0f);
    root->setScale(2.0f);
    Node* mid = Node::create();
    mid->setContentSize(Size(100, 60));
    mid->setAnchorPoint(Vec2(0.25f, 0.75f));
    mid->setPosition(15.0f, 5.0f);
    mid->setRotation(-75.0f);
    mid->setScale(0.5f, 1.5f);
    mid->setSkewX(10.0f);
    root->addChild(mid);
    Node* leaf = Node::create();
    leaf->setPosition(7.0f, 9.0f);
    leaf->setRotation(200.0f);
    mid->addChild(leaf);

    const Vec2 points[] = {{0, 0}, {13, -4}, {-250, 80}, {1000, 1000}};
    for (const Vec2& p : points) {
        // Both directions are tried because p is read once as a point of the leaf and once as a
        // point of the world.
        expectNear(leaf->convertToNodeSpace(leaf->convertToWorldSpace(p)), p, "node-world-node");
        expectNear(leaf->convertToWorldSpace(leaf->convertToNodeSpace(p)), p, "world-node-world");
    }
    // The anchor-relative forms differ by the anchor in points.
    expectNear(mid->convertToWorldSpaceAR(Vec2::ZERO), mid->convertToWorldSpace(Vec2(25, 45)), "AR");
    // The anchor in points is (25, 45): 0.25 of the width 100 and 0.75 of the height 60.
    expectNear(mid->convertToNodeSpaceAR(mid->convertToWorldSpace(Vec2(25, 45))), Vec2::ZERO, "AR back");
    // The mid node's anchor sits at its position in the root's space.
    expectNear(PointApplyAffineTransform(Vec2(25, 45), mid->getNodeToParentTransform()), Vec2(15, 5), "anchor");
}

TEST_F(NodeTest, TagsNamesAndSceneLookup)
{
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    // With three arguments the second is the z order and the third a tag if it is a number or a
    // name if it is a string, as with the inner node below.
    scene->addChild(layer, 2, 41);
    Node* inner = Node::create();
    layer->addChild(inner, 0, "inner");
    EXPECT_EQ(scene->getChildByTag(41), layer);
    EXPECT_EQ(scene->getChildByTag(42), nullptr);
    EXPECT_EQ(layer->getChildByName("inner"), inner);
    EXPECT_EQ(inner->getScene(), scene);
    EXPECT_EQ(inner->getParent(), layer);
    scene->removeChildByTag(41);
    EXPECT_EQ(scene->getChildByTag(41), nullptr);
    EXPECT_EQ(layer->getParent(), nullptr);
    // getScene looks up the chain of parents. The inner node was not touched, but the layer above
    // it no longer hangs in a scene.
    EXPECT_EQ(inner->getScene(), nullptr);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    child->setOpacity(128);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128); // parent does not cascade

    parent->setCascadeOpacityEnabled(true);
    // The displayed value is the product over 255, cut to a whole number: 128 * 128 / 255 = 64.25,
    // so 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255); // child does not cascade
    child->setCascadeOpacityEnabled(true);
    // Switching the cascade on brings the grandchild up to date at once: 255 * 64 / 255 = 64.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    parent->setOpacity(0);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 0);
    // The cascade changes only the displayed value; the node keeps the opacity it was given.
    EXPECT_EQ(grandchild->getOpacity(), 255);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 128, 0));
    child->setColor(Color3B(128, 255, 255));
    // The channels multiply one by one: 255 * 128 / 255 = 128, 128 * 255 / 255 = 128, and 0 stays
    // 0.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 0));
    EXPECT_EQ(child->getColor(), Color3B(128, 255, 255));
    parent->setCascadeColorEnabled(false);
    // With the cascade off, the child must be refreshed to show its own colour, or the parent's
    // tint would stick.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 255, 255));

    // A child added later picks up the cascade.
    Node* late = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(51);
    parent->addChild(late);
    // The parent's opacity was set before this child arrived, so addChild has to hand it down: 255
    // * 51 / 255 = 51.
    EXPECT_EQ(late->getDisplayedOpacity(), 51);
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndTimers)
{
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    // Gives a node one of each kind of work: an update and a zero-interval timer for each frame, a
    // single call after 0.1 s and an action that calls back after 0.05 s. The lines they write end
    // in the node's name.
    auto busyNode = [&](const std::string& name) {
        TraceNode* node = TraceNode::create(&trace, name);
        scene->addChild(node);
        node->scheduleUpdate();
        node->schedule(schedule_selector(TraceNode::tick), 0.0f);
        // The name is captured by value, because the string passed in is gone by the time the call
        // fires.
        node->scheduleOnce([this, name](float) { trace.push_back("once " + name); }, 0.1f, "once");
        node->runAction(Sequence::create(DelayTime::create(0.05f),
                                         CallFunc::create([this, name] { trace.push_back("action " + name); }),
                                         nullptr));
        return node;
    };
    busyNode("kept");
    TraceNode* removed = busyNode("removed");
    removed->retain(); // kept alive to look at after the removal
    removed->removeFromParentAndCleanup(true);
    trace.clear();
    // Thirty steps outlast the 0.1 s delay. The kept node is the control: its lines show that the
    // removed node's would have come by now.
    HeadlessDirector::step(30);
    for (const char* line : {"update kept", "timer kept", "once kept", "action kept"})
        EXPECT_NE(std::find(trace.begin(), trace.end(), line), trace.end()) << line;
    for (const auto& line : trace) EXPECT_EQ(line.find("removed"), std::string::npos) << line;
    EXPECT_EQ(removed->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(removed->isScheduled("once"));
    removed->release();
}

TEST_F(NodeTest, RemovalWithoutCleanupPausesUntilAddedBack)
{
    Scene* scene = HeadlessDirector::runScene(Scene::create());
    int updates = 0, steps = 0;
    auto* node = TraceNode::create(nullptr, "n");
    node->onUpdate = [&](float) { ++updates; };
    scene->addChild(node);
    node->scheduleUpdate();
    // The closing delay gives each round a length of about a frame. How many rounds fit into three
    // steps depends on rounding, so the checks on steps only ask for growth, while updates are
    // counted exactly.
    node->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(0.0f), CallFunc::create([&] { ++steps; }), DelayTime::create(1.0f / 60), nullptr)));
    HeadlessDirector::step(3);
    EXPECT_EQ(updates, 3);
    EXPECT_GT(steps, 0);
    // The scene's reference goes with the removal, so the test holds the node until the scene has
    // it again.
    node->retain();
    node->removeFromParentAndCleanup(false);
    int updatesBefore = updates, stepsBefore = steps;
    HeadlessDirector::step(3);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(steps, stepsBefore);
    scene->addChild(node);
    node->release();
    HeadlessDirector::step(3);
    // Exactly three more: the update resumes once, without making up for the paused frames and
    // without a second registration.
    EXPECT_EQ(updates, updatesBefore + 3);
    EXPECT_GT(steps, stepsBefore);
}
