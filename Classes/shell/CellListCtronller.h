// The one scrolling list of the game: server, room, shop, backpack, mail, friend, chat, task,
// gift and help lists. It lays the owner's item nodes out in rows of a fixed number of columns
// in a table view, and on a touch tells the owner (BaseLayer::onListCellTouched with the item
// node's tag), marks the item selected (its child with tag 10, a ButtonSprite, pressed), plays
// the list click and advances the guide when it waits for a list cell.
//
// The owner builds every item node once; the list only places, reports and releases them: a row
// shown again moves the same nodes into whichever table cell shows the row, so only the cells
// in sight (and their item nodes) are in the scene.
//
// Use: create, setupTable, set the owner (and setPopupScale inside an enlarged popup), then
// addItem for each item.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "extensions/cocos-ext.h"
#include "shell/_CellInfo.h"

class BaseLayer;

class CellListCtronller : public cocos2d::Layer,
                          public cocos2d::extension::TableViewDataSource,
                          public cocos2d::extension::TableViewDelegate {
public:
    // The child of an item node that shows the item selected.
    static constexpr int kSelectionButtonTag = 10;
    static constexpr int kDirectionVertical = 1;
    static constexpr int kClickSound = 9201;
    // The distance scrollUp and scrollDown move, in design units.
    static constexpr float kPageStep = 100.0f;

    static CellListCtronller* create(const cocos2d::Size& viewSize);
    // Adds the button that shows an item node selected (its images for normal, selected and
    // third state) at `at` on the node; nothing when the normal image cannot be loaded.
    static void addSelectionFrame(cocos2d::Node* node, const std::string& normal, const std::string& selected,
                                  const std::string& third, const cocos2d::Vec2& at, int z);
    ~CellListCtronller() override;

    // Stores the layout and makes the table view: vertical for direction code 1 (every screen's
    // list), horizontal otherwise; rows top-down. Called once, right after create.
    void setupTable(int countHint, int direction, float cellWidth, float cellHeight, int columns);
    // The same layout values without a new table; the next reload (addItem) uses them.
    void setLayout(int countHint, int direction, float cellWidth, float cellHeight, int columns);
    void setCellHeight(float height) { _cellHeight = height; }
    // The list's release area grows with the popup it is shown in. After setupTable.
    void setPopupScale(float scale);

    // Appends the item (the list owns it from now on) and reloads the table.
    void addItem(_CellInfo* item);
    // Releases every item node and item, forgets the selection, reloads the table.
    void clearItems();
    // The item the player picked last, or null: none picked since the list was filled again,
    // or the index outside the items. Before any touch it is the first item.
    _CellInfo* getSelectedItem() const;
    int getSelectedIndex() const { return _selectedIndex; }
    // Every item's selection button (child tag 10) back to its normal look.
    void resetCellButtons();

    cocos2d::Vec2 getSavedOffset() const { return _savedOffset; }
    void setContentOffset(const cocos2d::Vec2& offset);
    void scrollToTop();
    // One page (100 design units) towards the first rows / the last rows, animated, never
    // past the ends.
    void scrollUp();
    void scrollDown();

    // Kept for the owners; the list does not read them.
    void setWindowId(int windowId) { _windowId = windowId; }
    int getWindowId() const { return _windowId; }
    void setSelectionTarget(void* target) { _selectionTarget = target; }
    void* getSelectionTarget() const { return _selectionTarget; }
    void setFlag(unsigned char flag) { _flag = flag; }
    unsigned char getFlag() const { return _flag; }
    void setItemScale(float scale) { _itemScale = scale; }
    float getItemScale() const { return _itemScale; }

    // The screen that hears the touches; screens set it right after creating the list.
    BaseLayer* owner = nullptr;

    cocos2d::extension::TableView* getTableView() const { return _tableView; }
    size_t getItemCount() const { return _items.size(); }
    _CellInfo* getItem(size_t index) const { return index < _items.size() ? _items[index].get() : nullptr; }
    int getColumns() const { return _columns; }
    float getCellWidth() const { return _cellWidth; }
    float getCellHeight() const { return _cellHeight; }
    int getTouchedRow() const { return _touchedRow; }

    // Table view data source and delegate.
    void scrollViewDidScroll(cocos2d::extension::ScrollView* view) override {}
    void scrollViewDidZoom(cocos2d::extension::ScrollView* view) override {}
    void tableCellTouched(cocos2d::extension::TableView* table, cocos2d::extension::TableViewCell* cell) override;
    // Takes the item nodes out before the table cleans the cell up, so they keep their touch
    // listeners for the cell that shows them next.
    void tableCellWillRecycle(cocos2d::extension::TableView* table, cocos2d::extension::TableViewCell* cell) override;
    cocos2d::Size tableCellSizeForIndex(cocos2d::extension::TableView* table, ssize_t idx) override;
    cocos2d::extension::TableViewCell* tableCellAtIndex(cocos2d::extension::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(cocos2d::extension::TableView* table) override;

private:
    CellListCtronller() = default;
    bool initWithViewSize(const cocos2d::Size& viewSize);
    void releaseItems();
    // The item index of a touch on a row, or -1 when it falls beside every item of the row.
    int itemIndexForTouch(int row) const;
    void moveOffsetBy(float dy);

    float _popupScale = 1.0f;
    cocos2d::Vec2 _savedOffset;
    int _columns = 1;
    int _countHint = 0;      // what callers pass (22); never read: the rows come from the items
    int _touchedRow = -1;
    float _cellWidth = 0;
    float _cellHeight = 90.0f;
    int _direction = kDirectionVertical;
    cocos2d::extension::TableView* _tableView = nullptr; // a child, also held by the list
    cocos2d::Size _viewSize;
    std::vector<std::unique_ptr<_CellInfo>> _items;
    void* _selectionTarget = nullptr;
    int _selectedIndex = 0;
    unsigned char _flag = 0;
    int _windowId = 0;
    float _itemScale = 1.0f;
};
