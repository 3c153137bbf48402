// The list view controller in a headless scene: its rows, what a touch picks, what it tells the
// owner and plays, the guide advance, paging and the release of its items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenTest.h"
#include "net/PlayerInfo.h"
#include "shell/BaseLayer.h"
#include "shell/ButtonSprite.h"
#include "shell/CellListCtronller.h"
#include "shell/GuideGlobals.h"
#include "tables/TablesManager.h"

USING_NS_CC;
using namespace cocos2d::extension;

namespace {

// The screen that owns the list; it records the tags it hears and may act on the list then.
class ListOwner : public BaseLayer {
public:
    CREATE_FUNC(ListOwner);
    int onListCellTouched(int tag) override
    {
        touched.push_back(tag);
        if (onTouch) onTouch(tag);
        return BaseLayer::onListCellTouched(tag);
    }
    std::vector<int> touched;
    std::function<void(int)> onTouch;
};

constexpr float kCellWidth = 90;
constexpr float kCellHeight = 60;
// Wider than three columns of cells: a strip on the right holds no item.
const Size kViewSize(300, 180);
const Vec2 kListPosition(100, 120);

class CellListTest : public ScreenTest {
protected:
    ListOwner* screen = nullptr;
    CellListCtronller* list = nullptr;

    // A list of `count` items (tags 100, 101, ...) in `columns` columns, in a running scene.
    void build(int count, int columns, int direction = CellListCtronller::kDirectionVertical)
    {
        Scene* scene = Scene::create();
        screen = ListOwner::create();
        scene->addChild(screen, 2, 30);
        list = CellListCtronller::create(kViewSize);
        list->setupTable(22, direction, kCellWidth, kCellHeight, columns);
        list->setPosition(kListPosition);
        list->owner = screen;
        screen->addChild(list, 5);
        for (int i = 0; i < count; ++i) list->addItem(makeItem(100 + i, i));
        HeadlessDirector::runScene(scene);
    }

    // As a screen builds one: a zeroed item, a retained node with its selection button.
    static _CellInfo* makeItem(int tag, int itemId)
    {
        auto* item = new _CellInfo();
        item->itemId = itemId;
        Node* node = Node::create();
        node->setContentSize(Size(kCellWidth - 10, kCellHeight - 10));
        node->setTag(tag);
        ButtonSprite* button =
            ButtonSprite::create("comm/chat/dialog_friend_box.png", "comm/friend/friend_box3.png", "");
        button->setScale(0.3f);
        node->addChild(button, 3, CellListCtronller::kSelectionButtonTag);
        node->retain();
        item->node = node;
        return item;
    }

    // The scene point at the middle of a grid place of a vertical list scrolled to its top.
    Vec2 placePoint(int row, int column) const
    {
        return list->convertToWorldSpace(
            Vec2(column * kCellWidth + kCellWidth / 2, kViewSize.height - row * kCellHeight - kCellHeight / 2));
    }

    int buttonState(int index) const
    {
        Node* node = list->getItem(size_t(index))->node;
        return static_cast<ButtonSprite*>(node->getChildByTag(CellListCtronller::kSelectionButtonTag))->getState();
    }

    size_t clicks() const
    {
        size_t n = 0;
        for (const auto& call : audio->effectsPlayed())
            if (call.path == "data/res/sounds/sfx_cell.wav") ++n;
        return n;
    }
};

} // namespace

TEST_F(CellListTest, SevenItemsInThreeColumnsMakeThreeRowsTheLastHoldingOneAtTheLeft)
{
    build(7, 3);
    TableView* table = list->getTableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(list->numberOfCellsInTableView(table), 3);
    const float x[] = {0, kCellWidth, 2 * kCellWidth};
    for (int row = 0; row < 3; ++row) {
        TableViewCell* cell = table->cellAtIndex(row);
        ASSERT_NE(cell, nullptr) << row;
        const size_t expected = row < 2 ? 3u : 1u;
        ASSERT_EQ(cell->getChildrenCount(), expected) << row;
        for (size_t k = 0; k < expected; ++k) {
            Node* node = list->getItem(size_t(row) * 3 + k)->node;
            EXPECT_EQ(node->getParent(), cell);
            EXPECT_EQ(node->getPosition(), Vec2(x[k], 0)) << row << "," << k;
            EXPECT_EQ(node->getAnchorPoint(), Vec2::ZERO);
        }
    }
    // Rows span the view; the first row is at the top.
    EXPECT_EQ(list->tableCellSizeForIndex(table, 0), Size(kViewSize.width, kCellHeight));
    EXPECT_GT(table->cellAtIndex(0)->getPositionY(), table->cellAtIndex(2)->getPositionY());
}

TEST_F(CellListTest, RowsComeFromTheItemsNotFromTheAnnouncedCount)
{
    // 22 announced, 30 held, one column: the last row exists and a touch there reaches its item.
    build(30, 1);
    TableView* table = list->getTableView();
    EXPECT_EQ(list->numberOfCellsInTableView(table), 30);
    list->setContentOffset(table->maxContainerOffset()); // scrolled to the end
    HeadlessDirector::step(1);
    ASSERT_NE(table->cellAtIndex(29), nullptr);
    tapAt(list->convertToWorldSpace(Vec2(kCellWidth / 2, kCellHeight / 2)));
    EXPECT_EQ(screen->touched, std::vector<int>{129});
}

TEST_F(CellListTest, EmptyListHasNoRowsAndNoSelection)
{
    build(0, 3);
    EXPECT_EQ(list->numberOfCellsInTableView(list->getTableView()), 0);
    EXPECT_EQ(list->getSelectedItem(), nullptr);
    // Before any touch a filled list's selection is its first item.
    list->addItem(makeItem(100, 7));
    ASSERT_NE(list->getSelectedItem(), nullptr);
    EXPECT_EQ(list->getSelectedItem()->itemId, 7);
}

TEST_F(CellListTest, TouchPicksTheItemUnderItAndNothingBesideTheGrid)
{
    build(7, 3);
    struct Case {
        const char* what;
        Vec2 point;
        int tag;  // what the owner hears; -1 nothing
    };
    const Case cases[] = {
        {"first item", placePoint(0, 0), 100},
        {"middle of the second row", placePoint(1, 1), 104},
        {"the last item, alone in its row", placePoint(2, 0), 106},
        {"past the last item of the last row", placePoint(2, 1), -1},
        // Right of the third column inside the view: not the first item of the next row.
        {"right of the last column", list->convertToWorldSpace(Vec2(3 * kCellWidth + 15, kViewSize.height - 30)), -1},
    };
    for (const auto& c : cases) {
        screen->touched.clear();
        audio->clear();
        const int before = list->getSelectedIndex();
        tapAt(c.point);
        if (c.tag < 0) {
            EXPECT_TRUE(screen->touched.empty()) << c.what;
            EXPECT_EQ(clicks(), 0u) << c.what;
            EXPECT_EQ(list->getSelectedIndex(), before) << c.what;
        } else {
            EXPECT_EQ(screen->touched, std::vector<int>{c.tag}) << c.what;
            EXPECT_EQ(screen->getSelectedCellTag(), c.tag) << c.what;
            EXPECT_EQ(clicks(), 1u) << c.what;
            EXPECT_EQ(list->getSelectedItem()->node->getTag(), c.tag) << c.what;
        }
    }
}

TEST_F(CellListTest, OnlyTheTouchedItemShowsPressedAndAMissReleasesIt)
{
    build(7, 3);
    tapAt(placePoint(0, 2));
    tapAt(placePoint(1, 2)); // item 5
    for (int i = 0; i < 7; ++i) EXPECT_EQ(buttonState(i), i == 5 ? 1 : 0) << i;
    tapAt(placePoint(2, 2)); // no item there: the buttons are released, the selection stays
    for (int i = 0; i < 7; ++i) EXPECT_EQ(buttonState(i), 0) << i;
    EXPECT_EQ(list->getSelectedIndex(), 5);
}

TEST_F(CellListTest, RebuildForgetsTheSelection)
{
    build(7, 3);
    tapAt(placePoint(1, 1));
    ASSERT_EQ(list->getSelectedItem()->itemId, 4);
    list->clearItems();
    for (int i = 0; i < 7; ++i) list->addItem(makeItem(200 + i, 10 + i));
    // A delete or gift now must not act on whatever sits at the old place.
    EXPECT_EQ(list->getSelectedItem(), nullptr);
    tapAt(placePoint(0, 1));
    ASSERT_NE(list->getSelectedItem(), nullptr);
    EXPECT_EQ(list->getSelectedItem()->itemId, 11);
}

TEST_F(CellListTest, OwnerMayRebuildTheListWhileItHearsTheTouch)
{
    build(7, 3);
    screen->onTouch = [this](int) {
        list->clearItems();
        list->addItem(makeItem(300, 0));
    };
    tapAt(placePoint(1, 0));
    EXPECT_EQ(screen->touched, std::vector<int>{103});
    EXPECT_EQ(list->getItemCount(), 1u);
    EXPECT_EQ(buttonState(0), 0); // the new item was not the one touched
}

TEST_F(CellListTest, GuideAdvancesOnlyForAListCellStepAndOnlyOnce)
{
    // Guide rows of the sample table by target kind: step 1 a control, 3 a list cell, 4 a panel.
    struct Case {
        int step;
        int kind;
        bool advances;
    };
    const Case cases[] = {{1, kGuideTargetControl, false}, {3, kGuideTargetListCell, true}, {4, kGuideTargetPanel, false}};
    build(7, 3);
    for (const auto& c : cases) {
        ASSERT_EQ(tables().GetGuideInfo(c.step)->stepType, c.kind);
        guideStepId = c.step;
        guideNextStepId = c.step + 1;
        guidePrevStepId = 0;
        guideStepArmed = 1;
        tapAt(placePoint(0, 0));
        tapAt(placePoint(0, 1));
        EXPECT_EQ(guideStepId, c.advances ? c.step + 1 : c.step) << c.step;
        EXPECT_EQ(guidePrevStepId, c.advances ? c.step : 0) << c.step;
        EXPECT_EQ(guideStepArmed, c.advances ? 0 : 1) << c.step;
    }
    // Not armed: a list-cell step stays.
    guideStepId = 3;
    guideStepArmed = 0;
    tapAt(placePoint(0, 0));
    EXPECT_EQ(guideStepId, 3);
}

TEST_F(CellListTest, PagingStaysBetweenTheEnds)
{
    build(20, 1); // 20 rows of 60 in a view of 180
    TableView* table = list->getTableView();
    const float top = table->minContainerOffset().y;
    const float end = table->maxContainerOffset().y;
    ASSERT_FLOAT_EQ(table->getContentOffset().y, top);

    list->scrollUp(); // already at the top
    HeadlessDirector::step(20);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, top);

    list->scrollDown();
    EXPECT_FLOAT_EQ(list->getSavedOffset().y, top + CellListCtronller::kPageStep);
    HeadlessDirector::step(20);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, top + CellListCtronller::kPageStep);
    for (int i = 0; i < 20; ++i) {
        list->scrollDown();
        HeadlessDirector::step(20);
    }
    EXPECT_FLOAT_EQ(table->getContentOffset().y, end);

    list->scrollToTop();
    EXPECT_FLOAT_EQ(table->getContentOffset().y, top);
}

TEST_F(CellListTest, PopupScaleWidensWhereATouchMayEnd)
{
    const Rect box(kListPosition, kViewSize);
    const Vec2 start = Vec2(kListPosition.x + kCellWidth / 2, kListPosition.y + kViewSize.height - 20);
    // Released right of the list's box: reported only when the popup scale reaches that far.
    const Vec2 end = Vec2(box.getMaxX() + 0.2f * kViewSize.width, start.y);
    struct Case {
        float scale;
        bool reported;
    };
    for (const Case c : {Case{1.0f, false}, Case{1.5f, true}}) {
        build(7, 3);
        list->setPopupScale(c.scale);
        EXPECT_FLOAT_EQ(list->getTableView()->getHitAreaScale(), c.scale);
        touchBeganAt(start);
        touchEndedAt(end);
        EXPECT_EQ(screen->touched, c.reported ? std::vector<int>{100} : std::vector<int>{}) << c.scale;
    }
}

TEST_F(CellListTest, HorizontalListPicksTheItemDrawnUnderTheTouch)
{
    build(5, 1, 2);
    TableView* table = list->getTableView();
    EXPECT_EQ(list->tableCellSizeForIndex(table, 0), Size(kCellWidth, kCellHeight));
    // Items stand half a cell in from their cell's start.
    Node* second = list->getItem(1)->node;
    EXPECT_EQ(second->getPosition(), Vec2(kCellWidth / 2, 0));
    tapAt(second->convertToWorldSpace(Vec2(10, 10)));
    EXPECT_EQ(screen->touched, std::vector<int>{101});
}

TEST_F(CellListTest, ItemsStillHeldAreReleasedWithTheList)
{
    build(4, 3);
    std::vector<Node*> nodes;
    for (size_t i = 0; i < 4; ++i) {
        nodes.push_back(list->getItem(i)->node);
        nodes.back()->retain(); // the test's own look at each node
    }
    list->removeFromParent(); // the screen forgets to clear it
    HeadlessDirector::step(2);  // removed nodes live to the end of the frame
    for (Node* node : nodes) {
        EXPECT_EQ(node->getReferenceCount(), 1u);
        EXPECT_EQ(node->getParent(), nullptr);
        node->release();
    }
}

TEST_F(CellListTest, OwnerMayStripTheListsChildrenBeforeItGoes)
{
    // A screen that takes its nodes apart child first must not leave the list with a freed table.
    build(4, 3);
    list->retain();
    list->removeAllChildren();
    list->removeFromParent();
    HeadlessDirector::step(2);
    list->release(); // the destructor runs here and must not touch a freed table
}

TEST_F(CellListTest, AMenuInsideAnItemStillAnswersAfterTheTableReloadsAndItsActionsStop)
{
    build(2, 1);
    int calls = 0;
    Node* node = list->getItem(0)->node;
    MenuItem* button = MenuItem::create([&](Ref*) { ++calls; });
    button->setContentSize(Size(30, 30));
    button->setPosition(Vec2(20, 20));
    Menu* menu = Menu::createWithItem(button);
    menu->setPosition(Vec2::ZERO);
    node->addChild(menu, 4);
    button->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    list->addItem(makeItem(102, 2)); // a reload moves every item node into a cell again
    HeadlessDirector::step(1);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0) << "what ran in the old cell stops";
    tapAt(button->convertToWorldSpace(Vec2(15, 15)));
    EXPECT_EQ(calls, 1);
}
