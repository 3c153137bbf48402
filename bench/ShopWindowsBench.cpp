// The shop with 200 products on one tab and the backpack with 100 goods: the logic cost of
// opening a tab (the grid rebuilt from the tables and the record) and of a frame while the
// grid scrolls. Aim: a tab opens in under 5 ms, scrolling costs under 0.3 ms per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "SimpleAudioEngine.h"
#include "audio/SilentAudioBackend.h"
#include "cocos2d.h"
#include "common/ResourcePath.h"
#include "common/ScreenScale.h"
#include "extensions/cocos-ext.h"
#include "net/GameState.h"
#include "net/PlayerInfo.h"
#include "shell/CellListCtronller.h"
#include "shop/BackpackLayer.h"
#include "shop/ShopLayer.h"
#include "tables/TablesManager.h"

// Builds a throwaway game world and times two windows in it, a shop and a backpack. Each benchmark
// first constructs the fixture, which sets up the director, view, writable folder, tables and
// player record, then puts a window in a running scene and times tab switches or scrolling. The
// windows read shared singletons and globals, so the fixture must exist before a window is created
// and outlive its use. Its destructor resets that state and deletes the folder.
USING_NS_CC;

namespace {
constexpr int kProducts = 200;
constexpr int kGoods = 100;
// Divides the time in the per_frame counters too, so the loop in scrollGrid and those counters
// must use the same number.
constexpr int kScrollFrames = 300;

// The library may call a benchmark function several times while it settles the iteration count.
// Each call builds and tears down this fixture, outside the timed loop.
struct ShopBench {
    std::string writable;

    ShopBench()
    {
        // A writable array, since mkdtemp replaces the six X's in place.
        char folder[] = "/tmp/qzshopbenchXXXXXX";
        // The trailing slash matters: paths below are made by plain concatenation.
        writable = std::string(mkdtemp(folder)) + "/";
        setLogSink([](const std::string&) {});
        Director* director = Director::getInstance();
        director->reset();
        GLView* view = GLView::create("bench");
        view->setFrameSize(1136, 640);
        director->setOpenGLView(view);
        applyScreenScale(1136, 640);
        CocosDenshion::SimpleAudioEngine::getInstance()->setBackend(
            std::make_unique<CocosDenshion::SilentAudioBackend>());
        FileUtils::getInstance()->setResourceRoot(std::string(QZ_RESOURCE_DIR) + "/");
        FileUtils::getInstance()->setWritablePath(writable);
        writableRoot = writable;
        // 200 props products over the sample's items, in the downloaded tree the tables read first.
        std::system(("mkdir -p '" + writable + "data/csv'").c_str());
        std::ofstream csv(writable + "data/csv/product.csv");
        csv << "id,name,category,goods,...\n";
        // Product i takes items[i % 7], so product 5 gets 107, and its row reads
        // 5,P5,3,107,0,0,50,0,40,0,9,1,text 5.
        const int items[] = {101, 102, 104, 105, 106, 107, 108};
        for (int i = 1; i <= kProducts; ++i)
            csv << i << ",P" << i << ",3," << items[i % 7] << ",0,0," << 10 * i << ",0," << (i % 5 == 0 ? 40 : 1)
                << ",0," << (i % 5 == 0 ? 9 : 0) << ",1,text " << i << ",\n";
        // Flushes the rows to disk; LoadAll on the next line could otherwise find a truncated
        // table.
        csv.close();
        TablesManager::getInstance()->LoadAll();
        resetGameState();
        playerInfo.heroId = 1;
        playerInfo.values[_PlayerInfo::kValueLevel] = 10;
        playerInfo.values[_PlayerInfo::kValueBackpackSize] = kGoods;
        playerInfo.values[_PlayerInfo::kValueWeaponId] = 1;
        // Fills slots 0 to 99, alternating two kinds. Slot 3 gets kind 1, product 1, count 4; slot
        // 4 gets kind 3, product 106, count 5.
        for (int i = 0; i < kGoods; ++i) {
            _PlayerProductInfo p;
            p.kind = i % 2 ? 1 : 3;
            p.productId = i % 2 ? 1 + i % 3 : items[i % 7];
            p.count = 1 + i % 9;
            playerInfo.storeProduct(i, p);
        }
    }
    ~ShopBench()
    {
        // The scene with its window goes before the tables it was built from.
        Director::getInstance()->reset();
        TablesManager::destroyInstance();
        setLogSink(nullptr);
        writableRoot.clear();
        std::system(("rm -rf '" + writable + "'").c_str());
    }
};

// Scrolls the grid from its top to its end and back, a frame each step.
double scrollGrid(CellListCtronller* list, benchmark::State& state)
{
    using namespace cocos2d::extension;
    TableView* table = list->getTableView();
    const float top = table->minContainerOffset().y;
    const float end = table->maxContainerOffset().y;
    const float step = 2 * (end - top) / kScrollFrames;
    // With top -1000 and end 0 a step is about 6.67: frame 150 reaches 0, and frame 299 stops at
    // about -993.3, one step short of the top, where the next pass begins.
    for (int f = 0; f < kScrollFrames; ++f) {
        const float travelled = step * f;
        const float y = travelled <= end - top ? top + travelled : end - (travelled - (end - top));
        list->setContentOffset(Vec2(0, y));
        Director::getInstance()->mainLoop();
    }
    return static_cast<double>(state.iterations());
}

template <class Window>
Window* openWindow(Scene** scene)
{
    *scene = Scene::create();
    Window* window = Window::create();
    (*scene)->addChild(window, 2);
    // The director takes the scene before the first loop, which drains the autorelease pool. That
    // loop also makes the scene current, so entering it isn't timed. The returned pointer is not
    // owned: it dies with the scene.
    Director::getInstance()->runWithScene(*scene);
    Director::getInstance()->mainLoop();
    return window;
}

void BM_ShopTabOpen(benchmark::State& state)
{
    ShopBench bench;
    Scene* scene = nullptr;
    ShopLayer* shop = openWindow<ShopLayer>(&scene);
    for (auto _ : state) {
        // The props tab holds the 200 products; the weapons tab in between is not timed.
        state.PauseTiming();
        shop->showItems(ShopLayer::kTabWeapons);
        state.ResumeTiming();
        shop->showItems(ShopLayer::kTabProps);
        // Timed with the switch, so work left for the next frame counts as part of opening the
        // tab.
        Director::getInstance()->mainLoop();
    }
    state.counters["cells"] = static_cast<double>(shop->getList()->getItemCount());
}
BENCHMARK(BM_ShopTabOpen)->Unit(benchmark::kMillisecond);

void BM_ShopScroll(benchmark::State& state)
{
    ShopBench bench;
    Scene* scene = nullptr;
    ShopLayer* shop = openWindow<ShopLayer>(&scene);
    shop->showItems(ShopLayer::kTabProps);
    for (auto _ : state) scrollGrid(shop->getList(), state);
    // Inverting the rate gives seconds per frame: two passes in 0.18 s are 600 frames, hence 0.3
    // ms.
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kScrollFrames,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cells"] = static_cast<double>(shop->getList()->getItemCount());
}
BENCHMARK(BM_ShopScroll)->Unit(benchmark::kMillisecond);

void BM_BackpackTabOpen(benchmark::State& state)
{
    ShopBench bench;
    Scene* scene = nullptr;
    BackpackLayer* pack = openWindow<BackpackLayer>(&scene);
    // Nothing is paused here: both switches are timed, and they share one frame, so per_tab
    // includes half a frame's cost.
    for (auto _ : state) {
        pack->showItemGrid(BackpackLayer::kTabItems);
        pack->showItemGrid(BackpackLayer::kTabWeapons);
        Director::getInstance()->mainLoop();
    }
    // Two tabs a round.
    state.counters["per_tab"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Counts the weapons tab, the last one shown.
    state.counters["cells"] = static_cast<double>(pack->getList()->getItemCount());
}
BENCHMARK(BM_BackpackTabOpen)->Unit(benchmark::kMillisecond);

void BM_BackpackScroll(benchmark::State& state)
{
    ShopBench bench;
    Scene* scene = nullptr;
    BackpackLayer* pack = openWindow<BackpackLayer>(&scene);
    // No tab is chosen first, so this scrolls the grid the window opens with; the cells counter
    // tells its size.
    for (auto _ : state) scrollGrid(pack->getList(), state);
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kScrollFrames,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cells"] = static_cast<double>(pack->getList()->getItemCount());
}
BENCHMARK(BM_BackpackScroll)->Unit(benchmark::kMillisecond);
} // namespace
