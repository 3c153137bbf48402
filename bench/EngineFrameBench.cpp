// One frame of the engine core at scale: actions on many nodes, touches through many
// listeners. Aim: a frame of 10,000 moving nodes well under 1 ms on one core.
#include <benchmark/benchmark.h>

#include <vector>

#include "PairTiming.h"
#include "cocos2d.h"

USING_NS_CC;

namespace {

Scene* freshScene()
{
    Director* director = Director::getInstance();
    director->reset();
    director->setOpenGLView(GLView::create("bench"));
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop();
    return scene;
}

void addMovingNodes(Scene* scene, int count)
{
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        n->setPosition(static_cast<float>(i % 100), static_cast<float>(i / 100));
        scene->addChild(n);
        n->runAction(RepeatForever::create(MoveBy::create(1.0f, Vec2(10.0f, 5.0f))));
    }
}

void addTouchListeners(Scene* scene, int count)
{
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        n->setContentSize(Size(10, 10));
        n->setPosition(static_cast<float>(i % 100) * 11, static_cast<float>(i / 100) * 11);
        scene->addChild(n);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [n](Touch* touch, Event*) {
            return n->getBoundingBox().containsPoint(touch->getLocation());
        };
        listener->onTouchEnded = [](Touch*, Event*) {};
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, n);
    }
}

void tap(intptr_t id, float x, float y)
{
    GLView* view = Director::getInstance()->getOpenGLView();
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
}

void BM_FrameWithMovingNodes(benchmark::State& state)
{
    const int nodes = static_cast<int>(state.range(0));
    Scene* scene = freshScene();
    addMovingNodes(scene, nodes);
    Director* director = Director::getInstance();
    director->mainLoop(); // first steps, pool drained
    for (auto _ : state) director->mainLoop();
    state.counters["ns_per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * nodes,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    director->reset();
}
BENCHMARK(BM_FrameWithMovingNodes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TouchThroughListeners(benchmark::State& state)
{
    const int listeners = static_cast<int>(state.range(0));
    Scene* scene = freshScene();
    addTouchListeners(scene, listeners);
    tap(1, 1.0f, 1.0f); // sorts the listeners once
    for (auto _ : state) tap(1, 5.0f, 1130.0f); // on no listener: every one is asked
    state.counters["ns_per_listener"] = benchmark::Counter(static_cast<double>(state.iterations()) * listeners,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Director::getInstance()->reset();
}
BENCHMARK(BM_TouchThroughListeners)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Both at once: 10,000 moving nodes and a touch through 1,000 listeners in every frame.
void BM_FrameWithMovingNodesAndTouch(benchmark::State& state)
{
    Scene* scene = freshScene();
    addMovingNodes(scene, 10000);
    addTouchListeners(scene, 1000);
    Director* director = Director::getInstance();
    director->mainLoop();
    tap(1, 1.0f, 1.0f);
    for (auto _ : state) {
        tap(1, 5.0f, 1130.0f);
        director->mainLoop();
    }
    state.counters["ns_per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * 10000,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    director->reset();
}
BENCHMARK(BM_FrameWithMovingNodesAndTouch)->Unit(benchmark::kMicrosecond);

// The renderer with every node's draw-walk transform but no pixels: what the frame costs
// beyond the update when a scene is drawn.
class WalkOnlyRenderer : public Renderer {};

// The limit of the moving-node frame: the same motion in a plain array, each node's position
// moved by its velocity, its affine transform made and multiplied with its parent's.
struct PlainNodes {
    struct Entry {
        Vec2 position, velocity;
        AffineTransform local, world;
    };
    std::vector<Entry> entries;
    AffineTransform parent = AffineTransform::IDENTITY;

    explicit PlainNodes(int count) : entries(static_cast<size_t>(count))
    {
        for (int i = 0; i < count; ++i) {
            entries[i].position = Vec2(static_cast<float>(i % 100), static_cast<float>(i / 100));
            entries[i].velocity = Vec2(10.0f, 5.0f);
        }
    }
    void step(float dt)
    {
        for (Entry& e : entries) {
            e.position += e.velocity * dt;
            e.local = AffineTransformMake(1.0f, 0.0f, 0.0f, 1.0f, e.position.x, e.position.y);
            e.world = AffineTransformConcat(e.local, parent);
        }
        benchmark::DoNotOptimize(entries.data());
        benchmark::ClobberMemory();
    }
};

// 10,000 nodes each running RepeatForever(MoveBy): the director's frame beside the plain array.
void BM_EngineFrameAgainstPlainArray(benchmark::State& state, bool drawWalk)
{
    const int nodes = 10000;
    Scene* scene = freshScene();
    addMovingNodes(scene, nodes);
    Director* director = Director::getInstance();
    WalkOnlyRenderer walk;
    if (drawWalk) director->setRenderer(&walk);
    director->mainLoop();
    PlainNodes plain(nodes);
    const float dt = static_cast<float>(director->getAnimationInterval());
    runAgainstLimit(state, [&] { director->mainLoop(); }, [&] { plain.step(dt); });
    director->reset();
}
BENCHMARK_CAPTURE(BM_EngineFrameAgainstPlainArray, update, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EngineFrameAgainstPlainArray, update_and_draw_walk, true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
