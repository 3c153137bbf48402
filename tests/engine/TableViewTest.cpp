// Scroll and table views driven by injected touches and fixed frames.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

#include "EngineTest.h"
#include "HeadlessRenderer.h"
#include "cocos2d.h"
#include "extensions/cocos-ext.h"

USING_NS_CC;
using namespace cocos2d::extension;

namespace {

const float kWinHeight = 640.0f;

// Touches in scene points (the helpers take screen points, y down).
void down(const Vec2& p) { HeadlessDirector::touchBegan(1, p.x, kWinHeight - p.y); }
void move(const Vec2& p) { HeadlessDirector::touchMoved(1, p.x, kWinHeight - p.y); }
void up(const Vec2& p) { HeadlessDirector::touchEnded(1, p.x, kWinHeight - p.y); }

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    ssize_t count = 10;
    Size cell = Size(100, 30);
    int made = 0;
    int reused = 0;
    std::vector<std::string> log;
    int scrolls = 0;

    ssize_t numberOfCellsInTableView(TableView*) override { return count; }
    Size tableCellSizeForIndex(TableView*, ssize_t) override { return cell; }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override
    {
        TableViewCell* c = table->dequeueCell();
        if (c) {
            ++reused;
        } else {
            c = TableViewCell::create();
            ++made;
        }
        c->setTag(int(idx));
        return c;
    }
    void tableCellTouched(TableView*, TableViewCell* c) override { log.push_back("touched " + idx(c)); }
    void tableCellHighlight(TableView*, TableViewCell* c) override { log.push_back("highlight " + idx(c)); }
    void tableCellUnhighlight(TableView*, TableViewCell* c) override { log.push_back("unhighlight " + idx(c)); }
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }

    static std::string idx(TableViewCell* c) { return std::to_string(c->getIdx()); }
};

class TableViewTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = HeadlessDirector::runScene(Scene::create());
    }

    TableView* makeTable(TableView::VerticalFillOrder order, Node* parent = nullptr)
    {
        TableView* table = TableView::create(&rows, Size(100, 100));
        table->setDelegate(&rows);
        table->setVerticalFillOrder(order);
        table->setPosition(Vec2(200, 200));
        (parent ? parent : static_cast<Node*>(scene))->addChild(table);
        table->reloadData();
        return table;
    }

    std::set<ssize_t> shown(TableView* table) const
    {
        std::set<ssize_t> out;
        for (Node* child : table->getContainer()->getChildren()) {
            auto* cell = dynamic_cast<TableViewCell*>(child);
            if (cell && cell->getIdx() != TableViewCell::INVALID_INDEX) out.insert(cell->getIdx());
        }
        return out;
    }

    Scene* scene = nullptr;
    Rows rows;
};

} // namespace

TEST_F(TableViewTest, FillOrderDecidesWhereIndexZeroSits)
{
    struct FillCase {
        TableView::VerticalFillOrder order;
        ssize_t count;
        float cell0Y;
        std::set<ssize_t> shownFirst;
    };
    const FillCase cases[] = {
        // Ten rows of 30 in a view of 100: the first layout shows the container's top.
        {TableView::VerticalFillOrder::BOTTOM_UP, 10, 0, {6, 7, 8, 9}},
        {TableView::VerticalFillOrder::TOP_DOWN, 10, 270, {0, 1, 2, 3}},
        // Two rows: the container is the view's height; rows sit at its bottom or its top.
        {TableView::VerticalFillOrder::BOTTOM_UP, 2, 0, {0, 1}},
        {TableView::VerticalFillOrder::TOP_DOWN, 2, 70, {0, 1}},
        {TableView::VerticalFillOrder::TOP_DOWN, 0, -1, {}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.order)) + " " + std::to_string(c.count));
        rows.count = c.count;
        TableView* table = makeTable(c.order);
        EXPECT_EQ(shown(table), c.shownFirst);
        if (TableViewCell* first = table->cellAtIndex(0)) {
            EXPECT_EQ(first->getPositionY(), c.cell0Y);
        }
        table->removeFromParent();
    }
}

TEST_F(TableViewTest, OffsetsRunBetweenMinimumAndMaximumAndCellsAreReused)
{
    TableView* table = makeTable(TableView::VerticalFillOrder::TOP_DOWN);
    EXPECT_EQ(table->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(table->minContainerOffset(), Vec2(0, -200));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -200));
    const int madeAtStart = rows.made;

    table->setContentOffset(Vec2(0, 0)); // the container's bottom: the last rows
    EXPECT_EQ(shown(table), (std::set<ssize_t>{6, 7, 8, 9}));
    table->setContentOffset(Vec2(0, -100));
    EXPECT_EQ(shown(table), (std::set<ssize_t>{3, 4, 5, 6}));
    EXPECT_EQ(rows.made, madeAtStart);
    EXPECT_GT(rows.reused, 0);
    EXPECT_GE(rows.scrolls, 2);

    // An animated move arrives after the bounce time, telling the delegate on the way.
    const int scrollsBefore = rows.scrolls;
    table->setContentOffset(Vec2(0, -200), true);
    HeadlessDirector::step(3);
    EXPECT_GT(table->getContentOffset().y, -200.0f);
    HeadlessDirector::step(10);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -200));
    EXPECT_GE(rows.scrolls - scrollsBefore, 9);
    EXPECT_EQ(shown(table), (std::set<ssize_t>{0, 1, 2, 3}));
}

TEST_F(TableViewTest, ReloadKeepsTheDistanceFromTheTop)
{
    TableView* table = makeTable(TableView::VerticalFillOrder::TOP_DOWN);
    table->setContentOffset(Vec2(0, -150)); // 50 below the top
    rows.count = 20;
    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -450));
    rows.count = 3; // shorter than the view: nothing to scroll
    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(shown(table), (std::set<ssize_t>{0, 1, 2}));
    EXPECT_EQ(table->dequeueCell() != nullptr, true);
}

TEST_F(TableViewTest, AHorizontalTableRunsLeftToRight)
{
    // A palette: cells 110 wide in a view of 100 x 100 at (200, 200).
    rows.cell = Size(110, 80);
    TableView* table = TableView::create(&rows, Size(100, 100));
    table->setDelegate(&rows);
    table->setDirection(ScrollView::Direction::HORIZONTAL);
    table->setPosition(Vec2(200, 200));
    scene->addChild(table);
    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(table->minContainerOffset(), Vec2(-1000, 0));
    EXPECT_EQ(shown(table), (std::set<ssize_t>{0}));
    table->setContentOffset(Vec2(-300, 0));
    EXPECT_EQ(shown(table), (std::set<ssize_t>{2, 3}));
    EXPECT_EQ(table->cellAtIndex(3)->getPosition(), Vec2(330, 0));

    // x 250 in the view: container x 350, cell 3; across is the vertical coordinate.
    HeadlessDirector::tap(1, 250, kWinHeight - 220);
    EXPECT_EQ(rows.log.back(), "touched 3");
    EXPECT_FLOAT_EQ(table->getLastTouchAcross(), 20.0f);
    EXPECT_FLOAT_EQ(table->getLastTouchAlong(), 350.0f);
}

TEST_F(TableViewTest, ATapOnACellHighlightsAndReportsIt)
{
    TableView* table = makeTable(TableView::VerticalFillOrder::TOP_DOWN);
    // Row 1 of a top-down table spans y 40..70 of the view (container top at the view's top).
    down(Vec2(230, 255));
    EXPECT_EQ(rows.log, std::vector<std::string>{"highlight 1"});
    EXPECT_FLOAT_EQ(table->getLastTouchAcross(), 30.0f);
    EXPECT_FLOAT_EQ(table->getLastTouchAlong(), 255.0f);
    up(Vec2(231, 256));
    EXPECT_EQ(rows.log, (std::vector<std::string>{"highlight 1", "unhighlight 1", "touched 1"}));

    // Outside the view the table takes no touch.
    rows.log.clear();
    down(Vec2(150, 250));
    up(Vec2(150, 250));
    EXPECT_TRUE(rows.log.empty());
}

TEST_F(TableViewTest, ADragCancelsTheCellTouchAndScrollsWithBounce)
{
    TableView* table = makeTable(TableView::VerticalFillOrder::TOP_DOWN);
    down(Vec2(250, 250));
    move(Vec2(250, 253)); // under the drag threshold: still a tap
    EXPECT_EQ(rows.log, std::vector<std::string>{"highlight 1"});
    move(Vec2(250, 230));
    EXPECT_EQ(rows.log, (std::vector<std::string>{"highlight 1", "unhighlight 1"}));
    // Dragging down past the top stretches beyond the minimum offset.
    move(Vec2(250, 200));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -250));
    up(Vec2(250, 200));
    EXPECT_EQ(rows.log.size(), 2u);
    HeadlessDirector::step(30);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -200));
    EXPECT_FALSE(table->isDragging());

    // A flick upwards glides on after the finger lifts, and stops inside the ends.
    down(Vec2(250, 220));
    move(Vec2(250, 240));
    move(Vec2(250, 250));
    up(Vec2(250, 250));
    const float released = table->getContentOffset().y;
    HeadlessDirector::step(1);
    EXPECT_GT(table->getContentOffset().y, released);
    HeadlessDirector::step(200);
    EXPECT_GE(table->getContentOffset().y, -200.0f);
    EXPECT_LE(table->getContentOffset().y, 0.0f);
}

TEST_F(TableViewTest, ANonBounceableViewStopsAtItsEnds)
{
    TableView* table = makeTable(TableView::VerticalFillOrder::TOP_DOWN);
    table->setBounceable(false);
    down(Vec2(250, 250));
    move(Vec2(250, 200));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -200));
    move(Vec2(250, 600));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    up(Vec2(250, 600));
    table->setContentOffset(Vec2(0, 50));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
}

TEST_F(TableViewTest, TheHitAreaScaleWidensWhereATouchMayEnd)
{
    // A popup shown enlarged by 1.5 around its bottom-left corner at (100, 100): the table's
    // box (200, 200, 100 x 100 in the popup) covers (400..550, 400..550) on screen.
    struct HitCase {
        float hitScale;
        Vec2 end;
        bool reported;
    };
    const HitCase cases[] = {
        {1.0f, Vec2(420, 470), true},  // inside the unscaled box (400..500)
        {1.0f, Vec2(530, 470), false}, // on the table on screen, outside the unscaled box
        {1.5f, Vec2(530, 470), true},
        {1.5f, Vec2(560, 470), false},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.hitScale) + " " + std::to_string(c.end.x));
        auto* popup = Node::create();
        popup->setPosition(Vec2(100, 100));
        popup->setScale(1.5f);
        scene->addChild(popup);
        TableView* table = makeTable(TableView::VerticalFillOrder::TOP_DOWN, popup);
        table->setHitAreaScale(c.hitScale);
        rows.log.clear();
        down(Vec2(420, 470));
        // Lifted elsewhere without a drag: jump there in one go, as a finger lifting would.
        HeadlessDirector::touchEnded(1, c.end.x, kWinHeight - c.end.y);
        EXPECT_EQ(rows.log.back() == "touched 1", c.reported) << rows.log.back();
        popup->removeFromParent();
    }
}

namespace {

// Red channel of the frame at scene point (x, y).
int redAt(SDL_Surface* frame, int x, int y)
{
    const auto* row = static_cast<const Uint8*>(frame->pixels) + (frame->h - 1 - y) * frame->pitch;
    return row[x * 4];
}

} // namespace

TEST(ScrollViewDrawing, ContentIsClippedToTheViewUnlessClippingIsOff)
{
    for (bool clipping : {true, false}) {
        SCOPED_TRACE(clipping);
        HeadlessRenderer hr(160, 120);
        Scene* scene = Scene::create();
        ScrollView* view = ScrollView::create(Size(40, 30));
        view->setPosition(Vec2(50, 40));
        view->getContainer()->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 200, 200));
        view->setContentSize(Size(200, 200));
        view->setClippingToBounds(clipping);
        scene->addChild(view);
        hr.show(scene);
        SDL_Surface* frame = hr.frame();
        EXPECT_EQ(redAt(frame, 60, 50), 255);      // inside the view
        EXPECT_EQ(redAt(frame, 120, 100), clipping ? 0 : 255); // container beyond the view
        SDL_FreeSurface(frame);
    }
}
