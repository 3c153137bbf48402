// A long list scrolled: 1,000 items in one column, moved every frame from the top to the end
// and back for 600 frames. Reports the logic cost of a frame (update, cell reuse, touch-free)
// and the most table cells alive at once, which must stay at what the view shows plus one row.
// Aim: under 0.3 ms per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "ScrollBench.h"
#include "cocos2d.h"
#include "extensions/cocos-ext.h"
#include "shell/CellListCtronller.h"

USING_NS_CC;
using namespace cocos2d::extension;

namespace {

constexpr int kItems = 1000;
constexpr int kFrames = 600;
constexpr float kCellHeight = 60;
const Size kView(400, 480);

_CellInfo* makeItem(int i)
{
    auto* item = new _CellInfo();
    item->itemId = i;
    Node* node = Node::create();
    node->setContentSize(Size(380, 56));
    node->setTag(i);
    for (int k = 0; k < 3; ++k) node->addChild(Node::create(), k); // a row's picture, button and text
    node->retain();
    item->node = node;
    return item;
}

void BM_CellListScroll(benchmark::State& state)
{
    Director* director = Director::getInstance();
    director->reset();
    director->setOpenGLView(GLView::create("bench"));
    Scene* scene = Scene::create();
    CellListCtronller* list = CellListCtronller::create(kView);
    list->setupTable(22, CellListCtronller::kDirectionVertical, kView.width, kCellHeight, 1);
    scene->addChild(list);
    for (int i = 0; i < kItems; ++i) list->addItem(makeItem(i));
    director->runWithScene(scene);
    director->mainLoop();

    TableView* table = list->getTableView();
    const size_t mostCells =
        scrollThereAndBack(state, table, kFrames, [&](const Vec2& offset) { list->setContentOffset(offset); });
    state.counters["most_live_cells"] = static_cast<double>(mostCells);
    state.counters["cell_limit"] = std::ceil(kView.height / kCellHeight) + 1;
    director->reset();
}
BENCHMARK(BM_CellListScroll)->Unit(benchmark::kMillisecond);

} // namespace
