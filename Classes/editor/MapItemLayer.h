// A palette of the map editor: a horizontal strip of picture cells (scenes, sizes or
// obstacles) in a table view; a tapped cell hands its kind and row id to the canvas. It has no
// touch listener of its own: the table view takes the touches.
#pragma once
#include <memory>
#include <vector>

#include "cocos2d.h"
#include "editor/_CellDataInfo.h"
#include "extensions/cocos-ext.h"

class MapItemLayer : public cocos2d::Layer,
                     public cocos2d::extension::TableViewDataSource,
                     public cocos2d::extension::TableViewDelegate {
public:
    static constexpr int kTableTag = 11;
    static constexpr float kCellWidth = 110;
    static constexpr float kCellHeight = 80;
    static constexpr float kSideMargin = 100; // the strip is this much narrower than the window

    static MapItemLayer* create(int paletteKind);
    ~MapItemLayer() override;
    bool init() override;
    void update(float dt) override {}

    // Appends the item (the palette owns it from now on) and reloads the table.
    void addItem(_CellDataInfo* item);
    // Releases every item's picture and forgets the items; the next addItem reloads.
    void clearItems();

    int getPaletteKind() const { return _paletteKind; }
    static constexpr cocos2d::Color3B kChosenColour{255, 214, 90};
    size_t getItemCount() const { return _items.size(); }
    const _CellDataInfo* getItem(size_t index) const { return index < _items.size() ? _items[index].get() : nullptr; }
    cocos2d::extension::TableView* getTableView() const { return _tableView; }
    // What a touched cell of the index does: the choice to the canvas (when the editor's canvas
    // and panel are both on screen and the index names an item).
    void chooseItem(ssize_t index);

    cocos2d::Size cellSizeForTable(cocos2d::extension::TableView* table) override;
    cocos2d::extension::TableViewCell* tableCellAtIndex(cocos2d::extension::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(cocos2d::extension::TableView* table) override;
    void tableCellTouched(cocos2d::extension::TableView* table, cocos2d::extension::TableViewCell* cell) override;
    void scrollViewDidScroll(cocos2d::extension::ScrollView* view) override {}
    void scrollViewDidZoom(cocos2d::extension::ScrollView* view) override {}

private:
    void markChosen(ssize_t index);
    explicit MapItemLayer(int paletteKind) : _paletteKind(paletteKind) {}

    int _paletteKind;
    std::vector<std::unique_ptr<_CellDataInfo>> _items;
    cocos2d::extension::TableView* _tableView = nullptr; // a child
};
