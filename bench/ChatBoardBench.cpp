// The chat board with 1,000 lines, scrolled from the newest to the oldest and back over 600
// frames. Reports the logic cost of a frame (update and the rows rebuilt as they come into
// sight) and the most table cells alive at once. Aim: under 0.3 ms per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ScrollBench.h"
#include "cocos2d.h"
#include "extensions/cocos-ext.h"
#include "windows/ChatBoardLayer.h"

USING_NS_CC;
using namespace cocos2d::extension;

namespace {

constexpr int kLines = 1000;
constexpr int kFrames = 600;
const Size kView(378, 280);

void BM_ChatBoardScroll(benchmark::State& state)
{
    Director* director = Director::getInstance();
    director->reset();
    director->setOpenGLView(GLView::create("bench"));
    Scene* scene = Scene::create();
    ChatBoardLayer* board = ChatBoardLayer::create(kView);
    board->setMinRows(14);
    scene->addChild(board);
    for (int i = 0; i < kLines; ++i)
        board->addMessage("line " + std::to_string(i) + " of the world channel", i % 3 ? "Ann" : "Bob", 1 + i % 5);
    director->runWithScene(scene);
    director->mainLoop();

    TableView* table = board->getTableView();
    const size_t mostCells =
        scrollThereAndBack(state, table, kFrames, [&](const Vec2& offset) { board->restoreOffset(offset); });
    state.counters["most_live_cells"] = static_cast<double>(mostCells);
    state.counters["cell_limit"] = std::ceil(kView.height / ChatBoardLayer::kRowHeight) + 1;
    director->reset();
}
BENCHMARK(BM_ChatBoardScroll)->Unit(benchmark::kMillisecond);

} // namespace
