// One battle frame of physics: 8 tanks, 60 monsters, 300 static blocks and 200 flying bullets
// in a 26 x 26 cell map, the world stepped by 1.0 with begin/pre-solve/separate listeners that
// look at node tags as the battle does. Reported time is per step (movement included).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "cocos2d.h"

// Measures one step of a crowded physics world on a square map. Setup gives static boxes, circles
// and small boxes their bodies and tags through one helper, and lists the moving ones. Each timed
// round shifts those by hand, wraps them at the map edge and then steps the world. The contact
// callbacks run inside that step and find nodes through their bodies.
USING_NS_CC;

namespace {

const float S = 76.0f; // cell size
const int COLS = 26;
const PhysicsMaterial kMaterial(0.01f, 0.0f, 0.0f);

// The layer owns the node as its child, so the pointer holds until the director is reset. The
// velocity is per step, not per second.
struct Mover {
    Node* node;
    Vec2 velocity;
};

Node* makeBodied(Node* layer, PhysicsBody* body, int tag, const Vec2& position, bool dynamic)
{
    auto* node = Node::create();
    node->setTag(tag);
    body->setTag(tag);
    body->setMass(1.0f);
    // The contact test mask is zero by default, which would keep the listeners silent; -1 sets
    // every bit.
    body->setContactTestBitmask(-1);
    body->setDynamic(dynamic);
    node->setPhysicsBody(body);
    node->setPosition(position);
    layer->addChild(node);
    return node;
}

void wrap(Vec2& p)
{
    // One correction is enough because moves are far shorter than 26 * 76 = 1976: 1972 + 9 = 1981
    // becomes 5.
    const float size = COLS * S;
    if (p.x < 0) p.x += size;
    if (p.x > size) p.x -= size;
    if (p.y < 0) p.y += size;
    if (p.y > size) p.y -= size;
}

void BM_PhysicsBattleStep(benchmark::State& state)
{
    Director* director = Director::getInstance();
    director->reset();
    director->setOpenGLView(GLView::create("bench"));
    Scene* scene = Scene::createWithPhysics();
    PhysicsWorld* world = scene->getPhysicsWorld();
    world->setGravity(Vec2::ZERO);
    // Leaves stepping to the explicit call in the timed loop.
    world->setAutoStep(false);
    auto* layer = Layer::create();
    scene->addChild(layer);
    director->runWithScene(scene);
    director->mainLoop();

    // Blocks on a fixed scatter of 300 cells.
    int blocks = 0;
    // 97 shares no factor with 676, so no cell repeats before the 300 are found. i = 0 gives
    // column 13, row 0, and 403 % 9 = 7 keeps it; i = 1 gives column 6, row 4, and 254 % 9 = 2
    // skips it.
    for (int i = 0; blocks < 300; ++i) {
        const int cell = (i * 97 + 13) % (COLS * COLS);
        const int col = cell % COLS, row = cell / COLS;
        if ((col * 31 + row * 17) % 9 < 4) continue;
        auto* body = PhysicsBody::createBox(Size(S, S), kMaterial);
        makeBodied(layer, body, 11, Vec2(col * S + S / 2, row * S + S / 2), false);
        ++blocks;
    }
    std::vector<Mover> movers;
    for (int i = 0; i < 68; ++i) {
        auto* body = PhysicsBody::createCircle(30.0f, kMaterial);
        Node* tank = makeBodied(layer, body, 9, Vec2((i % 13) * 2 * S + S / 2, (i / 13) * 4 * S + S / 2), true);
        const float speed = i < 8 ? 3.0f : 1.5f;
        movers.push_back({tank, i % 2 ? Vec2(speed, 0) : Vec2(0, speed)});
    }
    for (int i = 0; i < 200; ++i) {
        auto* body = PhysicsBody::createBox(Size(12, 24), kMaterial);
        Node* bullet = makeBodied(layer, body, 10, Vec2((i * 37 % COLS) * S, (i * 11 % COLS) * S), true);
        // i % 4 of 0, 1, 2, 3 flies left, right, down, up.
        movers.push_back({bullet, i % 4 < 2 ? Vec2(i % 2 ? 9.0f : -9.0f, 0) : Vec2(0, i % 2 ? 9.0f : -9.0f)});
    }

    auto* listener = EventListenerPhysicsContact::create();
    int begins = 0;
    listener->onContactBegin = [&begins](PhysicsContact& c) {
        ++begins;
        const int a = c.getShapeA()->getBody()->getNode()->getTag();
        const int b = c.getShapeB()->getBody()->getNode()->getTag();
        // Bullets pass through here so that the scene keeps its size; tanks collide.
        return a != 10 && b != 10;
    };
    listener->onContactPreSolve = [](PhysicsContact& c, PhysicsContactPreSolve&) {
        // No body here has tag 23, so this costs the lookup but lets every contact through.
        return c.getShapeA()->getBody()->getNode()->getTag() != 23;
    };
    listener->onContactSeparate = [](PhysicsContact&) {};
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);

    for (auto _ : state) {
        for (Mover& m : movers) {
            Vec2 p = m.node->getPosition() + m.velocity;
            wrap(p);
            m.node->setPosition(p);
        }
        world->step(1.0f);
    }
    state.counters["bodies"] = double(world->getAllBodies().size());
    state.counters["begins/step"] = benchmark::Counter(double(begins), benchmark::Counter::kAvgIterations);
    director->reset();
}

} // namespace

BENCHMARK(BM_PhysicsBattleStep)->Unit(benchmark::kMicrosecond);
