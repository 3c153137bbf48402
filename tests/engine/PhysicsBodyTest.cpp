// Physics bodies against real Chipmunk: anchor, mass, body types and what Chipmunk tests.
#include <cmath>

#include "PhysicsTestScene.h"

USING_NS_CC;

TEST_F(PhysicsSceneTest, SettingABodyCentresTheAnchorAndHoldsIt)
{
    auto* node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2(0, 0));
    node->setPhysicsBody(PhysicsBody::createBox(Size(40, 20)));
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Has no effect while the body is set.
    node->setAnchorPoint(Vec2(0, 1));
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Taking the body away lifts the hold, so the same call that was ignored above now works.
    node->setPhysicsBody(nullptr);
    node->setAnchorPoint(Vec2(0, 1));
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0, 1));
}

namespace {

// The maker is a plain function pointer, so the lambdas in the table capture nothing, and a body
// is created only when the test calls it, not when the table is initialised.
struct MassCase {
    const char* name;
    PhysicsBody* (*make)();
    float mass;
    float moment;
};

const float kPi = 3.14159265f;

// Mass is density times area, and for a circle the moment is mass * r * r / 2, here mass * 50. An
// offset adds mass times the squared distance, 3 * 3 + 4 * 4 = 25. A box has mass * (w * w + h *
// h) / 12, so 24 * 52 / 12 = 104.
const MassCase kMassCases[] = {
    {"circle r 10, density 2", [] { return PhysicsBody::createCircle(10, PhysicsMaterial(2, 0, 0)); },
     2 * kPi * 100, 2 * kPi * 100 * 50},
    {"offset circle", [] { return PhysicsBody::createCircle(10, PhysicsMaterial(2, 0, 0), Vec2(3, 4)); },
     2 * kPi * 100, 2 * kPi * 100 * (50 + 25)},
    {"box 4 x 6, density 1", [] { return PhysicsBody::createBox(Size(4, 6), PhysicsMaterial(1, 0, 0)); }, 24,
     24 * (16 + 36) / 12.0f},
    {"set to mass 1", [] {
         auto* b = PhysicsBody::createCircle(10, PhysicsMaterial(0.01f, 0, 0));
         // The density alone gives a mass of about 3.14. Setting 1 must scale the moment along
         // with it, to 50, or the body would turn as if it were still heavier.
         b->setMass(1.0f);
         return b;
     },
     1, 50},
    {"no density: mass 1", [] { return PhysicsBody::createBox(Size(6, 6), PhysicsMaterial(0, 0, 0)); }, 1,
     72 / 12.0f},
};

} // namespace

TEST_F(PhysicsSceneTest, DynamicBodiesTakeMassAndMomentFromTheirShape)
{
    for (const MassCase& c : kMassCases) {
        PhysicsBody* body = c.make();
        EXPECT_TRUE(body->isDynamic()) << c.name;
        // The tolerance grows with the value, since these range from 1 to tens of thousands.
        EXPECT_NEAR(body->getMass(), c.mass, c.mass * 1e-4f) << c.name;
        EXPECT_NEAR(body->getMoment(), c.moment, c.moment * 1e-4f) << c.name;
    }
    PhysicsBody* edge = PhysicsBody::createEdgeSegment(Vec2(0, 0), Vec2(100, 0));
    EXPECT_FALSE(edge->isDynamic());
    edge->setMass(0.0f); // refused
    edge->setMass(1.0f);
    EXPECT_EQ(edge->getMass(), 1.0f);
}

TEST_F(PhysicsSceneTest, AStaticBodyHasNoVelocity)
{
    Node* a = addBall(1, Vec2(0, 0));
    PhysicsBody* body = a->getPhysicsBody();
    body->setVelocity(Vec2(3, 4));
    EXPECT_EQ(body->getVelocity(), Vec2(3, 4));
    // One second at (3, 4) moves the node by exactly that, so no gravity acts in this world.
    world->step(1.0f);
    EXPECT_EQ(a->getPosition(), Vec2(3, 4));

    // Going static drops the velocity, and setting one afterwards is ignored, so the next step
    // leaves the node in place.
    body->setDynamic(false);
    EXPECT_EQ(body->getVelocity(), Vec2::ZERO);
    body->setVelocity(Vec2(0.5f, 0.5f));
    EXPECT_EQ(body->getVelocity(), Vec2::ZERO);
    world->step(1.0f);
    EXPECT_EQ(a->getPosition(), Vec2(3, 4));

    // Dynamic again, the body starts from rest; the earlier (3, 4) does not return. The new
    // velocity then takes it from (3, 4) to (4, 4).
    body->setDynamic(true);
    EXPECT_EQ(body->getVelocity(), Vec2::ZERO);
    body->setVelocity(Vec2(1, 0));
    world->step(1.0f);
    EXPECT_EQ(a->getPosition(), Vec2(4, 4));
}

namespace {

enum class Kind { DYNAMIC, STATIC, KINEMATIC };

struct TypeCase {
    Kind a, b;
    bool touches;
};

// What Chipmunk 7.0.3 tests. Only a static pair is never looked at.
const TypeCase kTypeCases[] = {
    {Kind::DYNAMIC, Kind::DYNAMIC, true},     {Kind::DYNAMIC, Kind::STATIC, true},
    {Kind::DYNAMIC, Kind::KINEMATIC, true},   {Kind::STATIC, Kind::STATIC, false},
    {Kind::KINEMATIC, Kind::STATIC, true},    {Kind::KINEMATIC, Kind::KINEMATIC, true},
};

} // namespace

TEST_F(PhysicsSceneTest, PairsOfBodyTypesThatChipmunkTests)
{
    for (const TypeCase& c : kTypeCases) {
        // Shows the pair as two digits in enum order: 21 is KINEMATIC against STATIC.
        SCOPED_TRACE(int(c.a) * 10 + int(c.b));
        events.clear();
        // A kinematic body is a non-dynamic one whose node moved after it joined the world.
        Node* a = addBall(1, c.a == Kind::KINEMATIC ? Vec2(0, 500) : Vec2(0, 0), 10, c.a == Kind::DYNAMIC);
        // The centres end up 15 apart with radii of 10 each, so the balls overlap by 5. A
        // kinematic one starts 500 higher and is brought down after the first step.
        Node* b = addBall(2, c.b == Kind::KINEMATIC ? Vec2(15, 500) : Vec2(15, 0), 10, c.b == Kind::DYNAMIC);
        world->step(1.0f);
        // For a static body this is the place it already has, so it does not count as moved. A
        // dynamic one that was pushed in the first step is put back.
        a->setPosition(Vec2(0, 0));
        b->setPosition(Vec2(15, 0));
        world->step(1.0f);
        world->step(1.0f);
        // A contact that lasts over several steps begins only once.
        EXPECT_EQ(count("begin 1 2"), c.touches ? 1 : 0);
        if (c.a != Kind::DYNAMIC && c.b != Kind::DYNAMIC) {
            // Two immovable bodies stay where they are.
            EXPECT_EQ(a->getPosition(), Vec2(0, 0));
            EXPECT_EQ(b->getPosition(), Vec2(15, 0));
        }
        // Both leave so that the next pair is alone in the world. Leaving while touching adds a
        // separate event, which the clear at the top of the loop drops.
        a->removeFromParent();
        b->removeFromParent();
    }
}

TEST_F(PhysicsSceneTest, AMovedStaticBodyIsFoundAtItsNewPlace)
{
    Node* ball = addBall(1, Vec2(0, 0));
    Node* block = addBall(2, Vec2(300, 0), 10, false);
    world->step(1.0f);
    EXPECT_EQ(count("begin 1 2"), 0);
    // Moving the node has to move the shape in Chipmunk's index too, or the next step would still
    // look for the block at x 300.
    block->setPosition(Vec2(15, 0));
    world->step(1.0f);
    EXPECT_EQ(count("begin 1 2"), 1);
    // The push worked out in one step shows in the positions of the next, hence one more step
    // before the ball's place is read.
    world->step(1.0f);
    EXPECT_LT(ball->getPositionX(), -4.0f);
    EXPECT_FALSE(block->getPhysicsBody()->isDynamic());
}

TEST_F(PhysicsSceneTest, BodySizeFollowsTheNodeScale)
{
    // Radius 10 each, centres 25 apart: they touch only when one radius is doubled.
    struct ScaleCase {
        const char* name;
        float before, after;
        bool touches;
    };
    // The distance of 25 is compared with the sum of the radii: 10 + 10 = 20 misses, 20 + 10 = 30
    // touches, 5 + 10 = 15 misses. The two scaled rows reach 30 by different ways, with the scale
    // there before the body or changed under it.
    const ScaleCase cases[] = {
        {"unscaled", 1, 1, false},
        {"scaled before the body", 2, 2, true},
        {"scaled after the body", 1, 2, true},
        {"halved", 0.5f, 0.5f, false},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        auto* node = Node::create();
        node->setScale(c.before);
        auto* body = PhysicsBody::createCircle(10);
        // The events name bodies by their tags, so this one must be 1 to match "begin 1 2".
        body->setTag(1);
        node->setPhysicsBody(body);
        node->setScale(c.after);
        layer->addChild(node);
        Node* other = addBall(2, Vec2(25, 0), 10, false);
        world->step(1.0f);
        EXPECT_EQ(count("begin 1 2"), c.touches ? 1 : 0);
        node->removeFromParent();
        other->removeFromParent();
    }
}

TEST_F(PhysicsSceneTest, ShapesWithoutSizeStepQuietly)
{
    // Sprites whose image failed to load have no size; their bodies must not upset Chipmunk.
    PhysicsBody* bodies[] = {
        PhysicsBody::createBox(Size(0, 0), PhysicsMaterial(0.01f, 0, 0)),
        PhysicsBody::createCircle(0, PhysicsMaterial(0.01f, 0, 0)),
        PhysicsBody::createEdgeSegment(Vec2(5, 5), Vec2(5, 5)),
        PhysicsBody::create(),
    };
    // The ball lies where the empty shapes are, so Chipmunk has a neighbour to test them against.
    addBall(1, Vec2(0, 0));
    for (PhysicsBody* body : bodies) {
        auto* node = Node::create();
        node->setPhysicsBody(body);
        // A zero scale on top shrinks even the shapes' offsets to nothing.
        node->setScale(0);
        layer->addChild(node);
    }
    for (int i = 0; i < 3; ++i) world->step(1.0f);
    for (PhysicsBody* body : bodies) {
        EXPECT_EQ(body->getWorld(), world);
        // Without an area there is no mass to work out, so 1 stands in; a mass of zero would have
        // no usable inverse.
        EXPECT_EQ(body->getMass(), 1.0f);
    }
}

TEST_F(PhysicsSceneTest, ShapesReportTheGeometryTheyWereMadeWith)
{
    auto* node = Node::create();
    node->setScale(3);
    // The sign of the radius is dropped. The reported 12 also leaves out the node's scale, which
    // would make it 36.
    node->setPhysicsBody(PhysicsBody::createCircle(-12));
    layer->addChild(node);
    EXPECT_FLOAT_EQ(node->getPhysicsBody()->getFirstShape()->getRadius(), 12);
    EXPECT_EQ(node->getPhysicsBody()->getFirstShape()->getSize(), Size::ZERO);

    PhysicsShape* box = PhysicsBody::createBox(Size(40, 20))->getFirstShape();
    // Size belongs to boxes and radius to circles; the measure a shape does not have reads as
    // zero.
    EXPECT_EQ(box->getSize(), Size(40, 20));
    EXPECT_FLOAT_EQ(box->getRadius(), 0);
}
